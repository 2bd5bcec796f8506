#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.hpp"
#include "platform/ui/ui_rect.hpp"

namespace rt {

class Canvas;

class RectTransform;
template <>
struct ComponentKindOf<RectTransform> {
    static constexpr uint32_t value = kinds::kRectTransform;
};

// The layout rectangle of an interface object, in units of its canvas. Anchors
// are fractions of the parent rectangle ((0, 0) its bottom-left); the pivot is a
// fraction of this rectangle; anchoredPosition places the pivot relative to the
// anchors, and sizeDelta is the size beyond the anchors' span. These fields are
// the source of truth; everything else is derived from them on demand.
//
// The parent rectangle is the nearest ancestor's RectTransform, or, at the top,
// the canvas: the whole screen in canvas units (screen pixels / scaleFactor).
// The object's transform scale (x, y) scales this rectangle and its children
// about the pivot; rotation is not part of the layout.
class RectTransform : public Component {
  public:
    RectTransform() { AddKinds(kinds::kRectTransform); }

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The rectangle relative to the pivot, in this rectangle's units.
    UiRect rect() const;
    // The pivot in screen pixels (z is 0): the world position of an interface
    // object on an overlay canvas.
    glm::vec3 position() const;
    // Moves anchoredPosition so that the pivot lands on this screen point (z ignored).
    void SetPosition(const glm::vec3& screen);
    // The rectangle in screen pixels.
    UiRect ScreenRect() const;
    // A screen point relative to the pivot, in this rectangle's units.
    glm::vec2 ScreenPointToLocalPoint(glm::vec2 screen) const;
    // The rectangle this one is laid out in; null at the top (the canvas).
    RectTransform* ParentRect() const;
    // The canvas this rectangle is drawn on: the nearest one above (or on) it.
    Canvas* canvas() const;

    // Convenience for layout code: the four anchors at once.
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent exactly.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        anchoredPosition = {0, 0};
        sizeDelta = {0, 0};
    }
};

}  // namespace rt
