#include "interface/show_combo.hpp"

#include <algorithm>
#include <cmath>

#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "foundation/helpers/reduced_motion.hpp"
#include "foundation/messaging/messenger.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_shape.hpp"
#include "platform/text/format.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise {

namespace {
// Straight up: a drift to the side ran the label over the next column, where
// tiles fall into the cells the merge emptied.
const glm::vec3 kRise{0.0f, 160.0f, 0.0f};  // screen pixels
constexpr float kRiseTime = 1.0f;
// A block's width and height on the board, in cells, when it has no shape.
constexpr float kFaceSize = 0.9f;
}  // namespace

std::string ShowCombo::Format(int combo) {
    return rt::Format("x{0}", combo);
}

void ShowCombo::Awake() {
    cam = rt::Camera::main();
    if (comboTexts.empty()) {
        for (rt::GameObject* go : comboObjects) {
            comboTexts.push_back(go != nullptr ? go->GetComponentInChildren<rt::UiText>(true)
                                               : nullptr);
        }
    }
}

void ShowCombo::OnEnable() {
    Messenger::AddListener(Message::OnCombo, this, &ShowCombo::DisplayCombo);
}

void ShowCombo::OnDisable() {
    Messenger::RemoveListener(Message::OnCombo, this, &ShowCombo::DisplayCombo);
}

glm::vec3 ShowCombo::KeptOnScreen(const rt::RectTransform& rect, glm::vec3 at) const {
    const rt::UiRect box = rect.ScreenRect();
    // Where the rectangle's corner lies from the point it is placed by.
    const glm::vec2 corner = glm::vec2(box.x, box.y) - glm::vec2(rect.position());
    const auto& screen = world().screen();
    auto keep = [](float v, float lo, float hi) { return std::clamp(v, lo, std::max(lo, hi)); };
    at.x = keep(at.x, -corner.x, static_cast<float>(screen.width) - box.width - corner.x);
    at.y = keep(at.y, -corner.y, static_cast<float>(screen.height) - box.height - corner.y);
    return at;
}

const Tile* ShowCombo::TileAt(const glm::vec3& at) const {
    // The cell's own tile first: the tiles merged into it may still be there.
    for (const GridNode* node : world().FindObjectsOfType<GridNode>()) {
        const glm::vec3& p = node->Position();
        if (node->GetTile() != nullptr && std::abs(p.x - at.x) < 0.5f &&
            std::abs(p.y - at.y) < 0.5f)
            return node->GetTile();
    }
    for (const Tile* tile : world().FindObjectsOfType<Tile>()) {
        const glm::vec3 p = tile->transform().position();
        if (std::abs(p.x - at.x) < 0.5f && std::abs(p.y - at.y) < 0.5f) return tile;
    }
    return nullptr;
}

ShowCombo::Face ShowCombo::FaceOnScreen(const rt::Camera& camera, const Tile& tile) {
    glm::vec3 size{kFaceSize, kFaceSize, Tile::BlockDepth(tile.Number)};
    glm::vec3 offset{0.0f};
    if (const auto* shape = tile.GetComponent<rt::MeshShape>()) {
        size = shape->size;
        offset = shape->offset;
    }
    // From the tile's place, not its scale: the merge's pop does not carry the
    // label with it.
    return FaceAt(camera, tile.transform().position(), size, offset);
}

ShowCombo::Face ShowCombo::FaceAt(const rt::Camera& camera, const glm::vec3& place,
                                  const glm::vec3& size, const glm::vec3& offset) {
    const glm::vec3 centre = place + offset + glm::vec3(0.0f, 0.0f, -size.z);
    const glm::vec3 half{0.5f * size.x, 0.5f * size.y, 0.0f};
    return {camera.WorldToScreenPoint(centre).x, camera.WorldToScreenPoint(centre - half).y,
            camera.WorldToScreenPoint(centre).y, camera.WorldToScreenPoint(centre + half).y};
}

ShowCombo::Placing ShowCombo::OverTheTile(const rt::RectTransform& rect, const rt::Camera& camera,
                                          const glm::vec3& tile) const {
    const rt::UiRect box = rect.ScreenRect();
    // Where the rectangle's corner lies from the point it is placed by.
    const glm::vec2 corner = glm::vec2(box.x, box.y) - glm::vec2(rect.position());
    auto at = [&](float x, float foot) {
        return glm::vec3(x - 0.5f * box.width - corner.x, foot - corner.y, rect.position().z);
    };
    const Tile* merged = TileAt(tile);
    if (merged == nullptr) {
        // No block drawn there: the cell's upper edge on the board's plane.
        const glm::vec3 centre = camera.WorldToScreenPoint(tile);
        const glm::vec3 top = camera.WorldToScreenPoint(tile + glm::vec3(0.0f, 0.5f, 0.0f));
        const glm::vec3 start = at(centre.x, std::max(top.y, centre.y));
        return {start, start + kRise};
    }
    const Face face = FaceOnScreen(camera, *merged);
    // A tile comes to stand above (the refill drops one into the cell the
    // merge emptied, under the rising label), and the numbers sit on the lower
    // half of each face: the label keeps to the clear band between the two
    // numbers, from the middle of the merged face up to the foot of the face
    // above, and rises only within it. The face above is taken at the
    // shallowest block's depth, whose face is drawn lowest; where it is drawn
    // below the merged face's top edge, the merged block (standing nearer)
    // hides that part of it.
    const float foot = face.middle;
    const Face above =
        FaceAt(camera, tile + glm::vec3(0.0f, 1.0f, 0.0f),
               glm::vec3(kFaceSize, kFaceSize, Tile::BlockDepth(1)), glm::vec3(0.0f));
    const float ceiling = std::max(above.bottom, face.top);
    return {at(face.x, foot), at(face.x, std::max(foot, ceiling - box.height))};
}

void ShowCombo::DisplayCombo(int combo, const glm::vec3& position) {
    for (size_t i = 0; i < comboObjects.size(); ++i) {
        rt::GameObject* go = comboObjects[i];
        if (go == nullptr || go->activeInHierarchy()) continue;
        const std::string text = Format(combo);
        if (i < comboTexts.size() && comboTexts[i] != nullptr) comboTexts[i]->SetText(text);
        // The label's outline copies say the same.
        for (rt::UiText* copy : go->GetComponentsInChildren<rt::UiText>(true))
            copy->SetText(text);
        go->SetActive(true);
        auto* rect = go->GetComponent<rt::RectTransform>();
        if (rect == nullptr) return;
        if (cam == nullptr) cam = rt::Camera::main();
        Placing placing{rect->position(), rect->position() + kRise};
        if (cam != nullptr) placing = OverTheTile(*rect, *cam, position);
        // The whole label stays on the screen from its start to the end of its
        // rise: a combo by the right edge or the top rises along it, not off it.
        const glm::vec3 start = KeptOnScreen(*rect, placing.start);
        const glm::vec3 end = KeptOnScreen(*rect, start + (placing.end - placing.start));
        rect->SetPosition(start);
        rt::Ref<rt::GameObject> label(go);
        auto hide = [label] {
            if (rt::GameObject* done = label.Get()) done->SetActive(false);
        };
        // A label that faded last time (in reduced motion) shows whole again.
        auto* group = go->GetComponent<rt::CanvasGroup>();
        if (group != nullptr) group->alpha = 1.0f;
        if (!ReducedMotion()) {
            rt::Tweens::Move(*rect, end, kRiseTime).OnComplete(hide);
            return;
        }
        // Reduced motion: the label stands still where it starts and fades out
        // over the last third of the time it would have risen.
        if (group == nullptr) group = go->AddComponent<rt::CanvasGroup>();
        group->blocksRaycasts = false;
        rt::Tweens::Fade(*group, 0.0f, kRiseTime / 3.0f)
            .SetDelay(kRiseTime * 2.0f / 3.0f)
            .OnComplete(hide);
        return;
    }
}

}  // namespace tilerise
