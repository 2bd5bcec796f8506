#pragma once

#include "platform/core/component.hpp"

namespace rt {

// A view group: opacity, interactivity and hit testing for an interface subtree.
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace rt
