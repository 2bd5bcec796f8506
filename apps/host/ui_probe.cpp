#include "host/ui_probe.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <unordered_set>

#include <glm/vec3.hpp>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "host/board_lattice.hpp"
#include "host/screen_buttons.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_shape.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_graphic.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise::host {
namespace {

// Two decimals: enough to see a pixel's overlap, short enough to read.
double Pixels(float v) {
    return static_cast<double>(std::lround(static_cast<double>(v) * 100.0)) / 100.0;
}

// A rectangle in screen pixels (origin bottom-left) as picture pixels (top-left).
nlohmann::ordered_json OnPicture(const rt::UiRect& r, int pictureHeight) {
    return {{"x", Pixels(r.x)},
            {"y", Pixels(static_cast<float>(pictureHeight) - r.yMax())},
            {"w", Pixels(r.width)},
            {"h", Pixels(r.height)}};
}

std::string PathOf(const rt::GameObject& object) {
    std::string path = object.name();
    for (const rt::Transform* t = object.transform().parent(); t != nullptr; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Whether a tap on the button's centre would press it now, as the event
// system decides on a real tap.
bool WouldDeliver(const rt::World& world, const rt::Button& button, const rt::UiRect& rect) {
    const rt::EventSystem* events = rt::EventSystem::current();
    if (events == nullptr || !events->isActiveAndEnabled()) return false;
    if (!button.IsInteractable() || !button.IsHitTestable()) return false;
    const rt::UiGraphic* hit = rt::EventSystem::Raycast(world, rect.center());
    return hit != nullptr && hit->gameObject().GetComponentInParent<rt::Button>() == &button;
}

// Where the label's laid-out text lands on screen; an empty rectangle at its
// pivot when nothing is laid out.
rt::UiRect TextOnScreen(const rt::UiText& label, const rt::RectTransform& rect) {
    const rt::UiRect local = rect.rect();
    const rt::UiRect screen = rect.ScreenRect();
    const float sx = local.width != 0.0f ? screen.width / local.width : 0.0f;
    const float sy = local.height != 0.0f ? screen.height / local.height : 0.0f;
    const glm::vec3 pivot = rect.position();
    float x0 = std::numeric_limits<float>::max(), y0 = x0;
    float x1 = std::numeric_limits<float>::lowest(), y1 = x1;
    for (const rt::TextPiece& p : label.Layout()) {
        x0 = std::min(x0, p.box.xMin());
        y0 = std::min(y0, p.box.yMin());
        x1 = std::max(x1, p.box.xMax());
        y1 = std::max(y1, p.box.yMax());
    }
    if (x0 > x1) return {pivot.x, pivot.y, 0.0f, 0.0f};
    return {pivot.x + x0 * sx, pivot.y + y0 * sy, (x1 - x0) * sx, (y1 - y0) * sy};
}

// The smallest screen rectangle around the tile's block: its base on the
// tile's plane and its top face by the block's depth towards the camera.
rt::UiRect BlockOnScreen(const rt::Camera& camera, const Tile& tile) {
    glm::vec3 size{0.9f, 0.9f, Tile::BlockDepth(tile.Number)};
    glm::vec3 offset{0.0f};
    if (const auto* shape = tile.GetComponent<rt::MeshShape>()) {
        size = shape->size;
        offset = shape->offset;
    }
    const rt::Transform& t = tile.transform();
    float x0 = std::numeric_limits<float>::max(), y0 = x0;
    float x1 = std::numeric_limits<float>::lowest(), y1 = x1;
    for (float sx : {-0.5f, 0.5f}) {
        for (float sy : {-0.5f, 0.5f}) {
            for (float z : {0.0f, -size.z}) {
                const glm::vec3 corner = offset + glm::vec3(sx * size.x, sy * size.y, z);
                const glm::vec3 p = camera.WorldToScreenPoint(t.TransformPoint(corner));
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

nlohmann::ordered_json UiOnPicture(rt::World& world, int pictureHeight) {
    const rt::ScreenInfo& screen = world.screen();
    const rt::UiRect safe{screen.safeArea.x, screen.safeArea.y, screen.safeArea.width,
                          screen.safeArea.height};
    nlohmann::ordered_json elements = nlohmann::ordered_json::array();
    for (const rt::Canvas* canvas : rt::Canvas::AllByDrawOrder(world)) {
        // A second canvas on one object owns nothing of its own.
        if (canvas->gameObject().GetComponent<rt::Canvas>() != canvas) continue;
        if (!canvas->gameObject().activeInHierarchy()) continue;
        for (rt::Component* c : canvas->Drawables()) {
            if (!c->IsKind(rt::kinds::kUiGraphic)) continue;
            const auto* graphic = static_cast<const rt::UiGraphic*>(c);
            const rt::GameObject& go = graphic->gameObject();
            const auto* rect = go.GetComponent<rt::RectTransform>();
            if (rect == nullptr || !graphic->isActiveAndEnabled()) continue;
            const float alpha = graphic->EffectiveAlpha();
            const rt::UiRect r = rect->ScreenRect();
            if (alpha <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) continue;
            nlohmann::ordered_json e;
            e["path"] = PathOf(go);
            e["rect"] = OnPicture(r, pictureHeight);
            e["alpha"] = Pixels(alpha);
            if (graphic->IsKind(rt::kinds::kUiText)) {
                const auto* label = static_cast<const rt::UiText*>(graphic);
                if (label->PlainText().empty()) continue;
                e["kind"] = "label";
                e["text"] = label->PlainText();
                e["textRect"] = OnPicture(TextOnScreen(*label, *rect), pictureHeight);
            } else if (const auto* button = go.GetComponent<rt::Button>()) {
                e["kind"] = "button";
                e["screen"] = ScreenOf(world, *button);
                e["delivered"] = WouldDeliver(world, *button, r);
            } else if (graphic->IsKind(rt::kinds::kUiImage)) {
                e["kind"] = "image";
            } else {
                continue;
            }
            elements.push_back(std::move(e));
        }
    }
    nlohmann::ordered_json out;
    out["screen"] = {{"w", screen.width}, {"h", screen.height}};
    out["safe"] = OnPicture(safe, pictureHeight);
    out["elements"] = std::move(elements);
    return out;
}

nlohmann::ordered_json CellRectsOnPicture(rt::World& world, int pictureHeight) {
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    const rt::Camera* camera = rt::Camera::main();
    if (camera == nullptr || world.FindObjectOfType<GridManager>() == nullptr) return cells;
    const auto& nodes = GridManager::instance()->Nodes;
    const BoardLattice lattice = LatticeOf(nodes);
    for (const GridNode* n : nodes) {
        const Tile* tile = n->GetTile();
        if (tile == nullptr || !tile->gameObject().activeInHierarchy()) continue;
        const LatticeCell cell = CellOf(lattice, *n);
        cells.push_back({{"cell", {cell.column, cell.row}},
                         {"number", tile->Number},
                         {"rect", OnPicture(BlockOnScreen(*camera, *tile), pictureHeight)}});
    }
    return cells;
}

}  // namespace tilerise::host
