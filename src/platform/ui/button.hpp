#pragma once

#include "platform/core/component.hpp"
#include "platform/ui/ui_event.hpp"

namespace rt {

class Button;
template <>
struct ComponentKindOf<Button> {
    static constexpr uint32_t value = kinds::kButton;
};

// A pressable control. The event system delivers presses; onClick runs its
// handlers in the order they were added.
class Button : public Component {
  public:
    Button() { AddKinds(kinds::kButton); }

    UiEvent onClick;
    bool interactable = true;

    // Its own flag, the component live, and every enabled view group on it and
    // above it interactable.
    bool IsInteractable() const;
    // Every enabled view group on it and above it lets pointer hits land.
    bool IsHitTestable() const;
};

}  // namespace rt
