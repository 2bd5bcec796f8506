#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/component.hpp"
#include "platform/ui/ui_rect.hpp"

namespace rt {

class World;

// The root of a screen-space overlay interface. It covers the whole screen; its
// units are screen pixels divided by scaleFactor(), which matches the reference
// resolution on width (a 1080-wide reference on a 540-wide screen is 0.5). A
// higher sortingOrder draws on top and receives pointer hits first.
class Canvas : public Component {
  public:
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
};

}  // namespace rt
