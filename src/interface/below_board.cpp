#include "interface/below_board.hpp"

#include <algorithm>
#include <limits>

#include <glm/vec3.hpp>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/rect_transform.hpp"

namespace tilerise {
namespace {

// The lowest screen height (pixels from the bottom) of the board's cells, `cells`
// lower: each cell's near edge on the board's plane and at the top face of its
// tile.
float BoardBottom(const rt::Camera& camera, const GridManager& grid, float cells) {
    float lowest = std::numeric_limits<float>::max();
    for (const GridNode* n : grid.Nodes) {
        const glm::vec3 p = n->Position() - glm::vec3(0.0f, cells, 0.0f);
        const float depth = n->GetTile() != nullptr ? Tile::BlockDepth(n->GetTile()->Number) : 0.0f;
        for (float x : {-0.5f, 0.5f}) {
            for (float z : {0.0f, -depth}) {
                const glm::vec3 s = camera.WorldToScreenPoint(p + glm::vec3(x, -0.5f, z));
                lowest = std::min(lowest, s.y);
            }
        }
    }
    return lowest;
}

}  // namespace

void BelowBoard::Update() {
    auto* rect = GetComponent<rt::RectTransform>();
    const rt::Camera* camera = rt::Camera::main();
    const GridManager* grid = FindInScene<GridManager>();
    if (rect == nullptr || camera == nullptr || grid == nullptr || grid->Nodes.empty()) return;
    const rt::UiRect now = rect->ScreenRect();
    const rt::UiRect local = rect->rect();
    // Screen pixels per canvas unit, read off the rectangle itself.
    const float scale = local.height > 0.0f ? now.height / local.height : 0.0f;
    if (scale <= 0.0f) return;
    float lift = BoardBottom(*camera, *grid, cells) - gap * scale - now.yMax();
    const rt::RectTransform* parent = rect->ParentRect();
    const float bottom = parent != nullptr ? parent->ScreenRect().yMin() : 0.0f;
    lift = std::max(lift, bottom + floor * scale - now.yMin());
    if (lift == 0.0f) return;
    const glm::vec3 pivot = rect->position();
    rect->SetPosition({pivot.x, pivot.y + lift, 0.0f});
}

}  // namespace tilerise
