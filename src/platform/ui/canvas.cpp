#include "platform/ui/canvas.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"

namespace rt {

float Canvas::scaleFactor() const {
    // A nested canvas lives in its root's units.
    const Canvas* root = this;
    for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    }
    float width = static_cast<float>(world().screen().width);
    if (root->referenceResolution.x <= 0.0f || width <= 0.0f) return 1.0f;
    return width / root->referenceResolution.x;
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
    for (Canvas* c : world.FindObjectsOfType<Canvas>()) {
        if (c->isActiveAndEnabled()) out.push_back(c);
    }
    // Found in creation order; stable keeps it among equal orders.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

}  // namespace rt
