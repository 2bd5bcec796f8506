#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/component.hpp"
#include "platform/ui/ui_rect.hpp"

namespace rt {

class World;

class Canvas;
template <>
struct ComponentKindOf<Canvas> {
    static constexpr uint32_t value = kinds::kCanvas;
};

// The root of a screen-space overlay interface. It covers the whole screen; its
// units are screen pixels divided by scaleFactor(), which fits the reference
// resolution inside the screen: the smaller of the width and height ratios (a
// 1080 x 1920 reference on a 540 x 1260 screen is 0.5, on a 1280 x 800 one 800 /
// 1920). A higher sortingOrder draws on top and receives pointer hits first.
class Canvas : public Component {
  public:
    Canvas() { AddKinds(kinds::kCanvas); }

    int sortingOrder = 0;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas rectangle in its own units, bottom-left at (0, 0).
    UiRect CanvasRect() const;
    // True when no canvas sits above this one (a nested canvas only re-sorts).
    bool isRootCanvas() const;

    // Live canvases of the current world: ascending sortingOrder, then creation order.
    static std::vector<Canvas*> AllByDrawOrder();
    static std::vector<Canvas*> AllByDrawOrder(const World& world);

    // The live interface drawables (kinds::kUiDrawable) of this canvas in drawing
    // order: depth first from its object, later siblings on top, each object's in
    // the order they were added. A nested canvas's subtree is left to it. Kept
    // until the world's layout version moves.
    const std::vector<Component*>& Drawables() const;

  private:
    mutable std::vector<Component*> drawables_;
    mutable uint64_t drawablesVersion_ = 0;
};

}  // namespace rt
