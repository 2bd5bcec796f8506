#pragma once

#include <glm/vec4.hpp>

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

    // How a held button looks, so a finger sees its press land: its picture a
    // shade darker and sunk a little (canvas units). The event system switches
    // the look on at the press and off a moment after the release.
    float pressedShade = 0.8f;
    float pressedDrop = 6.0f;
    void ShowPressed(bool pressed);
    bool showsPressed() const { return showsPressed_; }

  private:
    bool showsPressed_ = false;
    glm::vec4 restColor_{1.0f};
    glm::vec4 pressedColor_{1.0f};
};

}  // namespace rt
