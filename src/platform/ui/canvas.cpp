#include "platform/ui/canvas.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/math/insertion_sort.hpp"

namespace rt {

float Canvas::scaleFactor() const {
    // A nested canvas lives in its root's units.
    const Canvas* root = this;
    for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    }
    const float width = static_cast<float>(world().screen().width);
    const float height = static_cast<float>(world().screen().height);
    const glm::vec2 reference = root->referenceResolution;
    if (reference.x <= 0.0f || width <= 0.0f) return 1.0f;
    // The axis with less room than the reference decides, so that a layout
    // authored for the reference fits on any screen: a screen taller than it
    // gains canvas height, a wider one canvas width.
    const float byWidth = width / reference.x;
    if (reference.y <= 0.0f || height <= 0.0f) return byWidth;
    return std::min(byWidth, height / reference.y);
}

UiRect Canvas::CanvasRect() const {
    float s = scaleFactor();
    const ScreenInfo& screen = world().screen();
    return {0.0f, 0.0f, static_cast<float>(screen.width) / s,
            static_cast<float>(screen.height) / s};
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>() != nullptr) return false;
    }
    return true;
}

std::vector<Canvas*> Canvas::AllByDrawOrder() {
    World* w = World::CurrentOrNull();
    return w != nullptr ? AllByDrawOrder(*w) : std::vector<Canvas*>{};
}

std::vector<Canvas*> Canvas::AllByDrawOrder(const World& world) {
    std::vector<Canvas*> out;
    world.registry(World::Registry::Canvases).Visit([&](Component& c) {
        out.push_back(static_cast<Canvas*>(&c));
    });
    // Found in creation order; stable keeps it among equal orders.
    InsertionSort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

namespace {

void CollectDrawables(const GameObject& go, bool isRoot, std::vector<Component*>& out) {
    // The root is a live canvas's object; below it, active in the hierarchy is
    // active itself.
    if (!isRoot && !go.activeSelf()) return;
    if (!isRoot && go.GetComponent<Canvas>() != nullptr) return;
    for (const auto& c : go.components()) {
        if (c->IsKind(kinds::kUiDrawable) && c->enabled()) out.push_back(c.get());
    }
    for (const Transform* child : go.transform().children())
        CollectDrawables(child->gameObject(), false, out);
}

}  // namespace

const std::vector<Component*>& Canvas::Drawables() const {
    const uint64_t version = world().LayoutVersion();
    if (drawablesVersion_ != version) {
        drawables_.clear();
        CollectDrawables(gameObject(), true, drawables_);
        drawablesVersion_ = version;
    }
    return drawables_;
}

}  // namespace rt
