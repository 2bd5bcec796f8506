#pragma once

#include "platform/core/component.hpp"

namespace rt {

class GameObject;

class CanvasGroup;
template <>
struct ComponentKindOf<CanvasGroup> {
    static constexpr uint32_t value = kinds::kCanvasGroup;
};

// A view group: opacity, interactivity and hit testing for an interface subtree.
// Only enabled groups count; the effective values combine the object's own
// groups with every ancestor's, up to a group that ignores its parents.
class CanvasGroup : public Component {
  public:
    CanvasGroup() { AddKinds(kinds::kCanvasGroup); }

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Product of the alphas of the groups on the object and above it.
    static float EffectiveAlpha(const GameObject& object);
    // False when any of those groups is not interactable.
    static bool EffectiveInteractable(const GameObject& object);
    // False when any of those groups lets pointer hits pass through.
    static bool EffectiveBlocksRaycasts(const GameObject& object);
};

}  // namespace rt
