#pragma once

#include <glm/vec2.hpp>

#include "platform/core/component.hpp"

namespace rt {

// The layout rectangle of an interface object, in pixels of its canvas. Anchors
// are fractions of the parent rectangle ((0, 0) its bottom-left); the pivot is a
// fraction of this rectangle; anchoredPosition places the pivot relative to the
// anchors, and sizeDelta is the size beyond the anchors' span.
class RectTransform : public Component {
  public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
};

}  // namespace rt
