/*
 * Walks the panel's tree each frame, keeps the smallest bottom edge of its active rectangles and
 * writes that into the scene's clip; disabling puts the clip back to kNone.
 */
#include "interface/board_under_hud.hpp"

#include <algorithm>

#include "foundation/singleton/scene_lookup.hpp"
#include "platform/core/game_object.hpp"
#include "platform/render/scene_clip.hpp"
#include "platform/ui/rect_transform.hpp"

namespace tilerise {
namespace {

// The lowest screen height of the rectangle and of its shown descendants'.
float LowestEdge(const rt::GameObject& go, float lowest) {
    // An inactive object ends the descent here, so its whole subtree leaves the running minimum as
    // it was.
    if (!go.activeSelf()) return lowest;
    if (const auto* rect = go.GetComponent<rt::RectTransform>())
        lowest = std::min(lowest, rect->ScreenRect().yMin());
    for (const rt::Transform* child : go.transform().children())
        lowest = LowestEdge(child->gameObject(), lowest);
    return lowest;
}

}  // namespace

void BoardUnderHud::Update() {
    rt::SceneClip* clip = FindInScene<rt::SceneClip>();
    if (clip == nullptr) return;
    clip->top = LowestEdge(gameObject(), rt::SceneClip::kNone);
}

void BoardUnderHud::OnDisable() {
    if (rt::SceneClip* clip = FindInScene<rt::SceneClip>()) clip->top = rt::SceneClip::kNone;
}

}  // namespace tilerise
