#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/ui_event.hpp"

namespace rt {

class Button;
class GameObject;
class UiGraphic;
class World;

class EventSystem;
template <>
struct ComponentKindOf<EventSystem> {
    static constexpr uint32_t value = kinds::kEventSystem;
};

// Delivers interface input to buttons and labels. While the component is
// switched off (or its object inactive) it delivers nothing at all.
//
// Pointer input is read from the world's input every frame: a press and a
// release of the left mouse button (or the primary touch) over the same button
// clicks it. The button is the one owning the topmost hit-testable graphic
// under the point: canvases by sort order, then drawing order within a canvas.
// A click over a label with a link under the point reports the link.
//
// A press belongs only to what was on screen when it went down: the game may
// answer the very input that carries the press (a tap on the board that ends
// the run opens the lose screen within the same frame), and a graphic that went
// live in the frame the press was read, or after it, neither takes that press
// nor its release.
class EventSystem : public Component {
  public:
    EventSystem() { AddKinds(kinds::kEventSystem); }

    // The first live event system of the current world, or null.
    static EventSystem* current();

    // Presses the button directly (as a tap on it would): delivered only when
    // this event system is live and the button is interactable and hit-testable.
    // Returns whether onClick ran.
    bool Press(Button& button);
    // Press through current(); false when there is none.
    static bool PressWithCurrent(Button& button);

    // Every press this event system delivers, whichever button and however it
    // came (a tap, a key, a script), just before that button's own onClick:
    // for what answers every button alike, such as its click sound.
    UiEventOf<Button&> onPress;

    // The topmost hit-testable graphic under a screen point, or null. With
    // liveBefore, graphics that went live in that frame or later are passed
    // over, as if not there yet.
    static UiGraphic* Raycast(const World& world, glm::vec2 screen, int64_t liveBefore = INT64_MAX);

    // --- keyboard focus: a button chosen by keys, pressed by a key ----------------
    // The buttons a key can reach: live, interactable and hit-testable, with a
    // rectangle on screen, on the top-most canvas that holds any, in reading
    // order (rows from the top, then left to right).
    static std::vector<Button*> FocusOrder(const World& world);
    // Moves the focus `step` buttons along FocusOrder, wrapping round; from no
    // focus, to the first (step > 0) or the last. Returns the focused button.
    Button* MoveFocus(int step);
    // The focused button while a key can still reach it, else null.
    Button* focused() const;
    void ClearFocus();
    // Presses the focused button as a tap on it would, held look included;
    // false without one (or when the press is not delivered).
    bool PressFocused();
    // The outline drawn round the focused button: its colour and how far it
    // stands out from the button's edge, and its width (canvas units).
    glm::vec4 focusColor{1.0f, 0.93f, 0.45f, 1.0f};
    float focusMargin = 8.0f;
    float focusWidth = 6.0f;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    void PointerDown(glm::vec2 screen);
    void PointerUp(glm::vec2 screen);

    // The button showing its held look, and when that look may end.
    void EndPressedLook(bool now);
    static constexpr double kPressedLookSeconds = 0.08;
    Ref<Button> shownPressed_;
    double pressedLookUntil_ = 0.0;
    bool pressedLookReleased_ = false;

    void ShowFocusOn(Button* button);
    Ref<Button> focused_;
    Ref<GameObject> outline_;

    Ref<Button> pressed_;
    Ref<UiGraphic> pressedGraphic_;
    int64_t pressFrame_ = 0;
    bool pointerDown_ = false;
    bool touchWasDown_ = false;
};

}  // namespace rt
