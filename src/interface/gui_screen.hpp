#pragma once

#include "foundation/configuration/gui_screen_type.hpp"
#include "platform/core/component.hpp"
#include "platform/ui/ui_event.hpp"

namespace rt {
class Canvas;
class CanvasGroup;
}  // namespace rt

namespace tilerise {

// The component on the root of every screen template. It prepares the screen
// hidden, fades it in and out, runs the template's hooks around those moments,
// locks board input while it is shown when asked to, and destroys its object
// once it has faded out.
//
// Every opener in the game calls SetupPopup before OpenPopup (the screen
// manager does both); opening or closing a screen that was never set up is a
// misuse and does nothing.
class GUIScreen : public rt::Component, public ScreenKindSource {
  public:
    // Found by this from below the interface.
    using FoundAs = rt::FoundAs<ScreenKindSource>;
    tilerise::GUIScreenType GUIScreenType = tilerise::GUIScreenType::Gameplay;
    tilerise::GUIScreenType ScreenKind() const override { return GUIScreenType; }
    int SortOrder = 100;                // given to the screen's canvas at set-up
    rt::Canvas* canvas = nullptr;       // found at set-up: on the object or below it
    rt::CanvasGroup* viewCG = nullptr;  // found at set-up on the object itself
    float ShowAnimTime = 0.3f;
    float CloseAnimTime = 0.3f;
    bool LockInputWhileOpen = false;
    bool ScreenIsInteractable = true;
    // Fades on the real clock: a screen that stops game time (settings), or
    // one that may open while it is stopped (the message box), still shows.
    bool FadesInRealTime = false;

    rt::UiEvent PreOpenEvent;
    rt::UiEvent PostOpenEvent;
    rt::UiEvent PreCloseEvent;
    rt::UiEvent PostCloseEvent;  // before the object is destroyed

    // Transparent, not interactive, not hit-testable.
    void SetupPopup();
    // Pre-open hooks and lock, interactive at once (when allowed), then the
    // fade-in; the post-open hooks when it has ended.
    void OpenPopup();
    // Pre-close hooks, inert at once, then the fade-out; after it the post-close
    // hooks, the unlock and the destruction of the screen object.
    void ClosePopup();
    // Closes now for delay <= 0, else after that many seconds of real time. It
    // leaves the manager's list alone.
    void ClosePopup(float delay);

    void ForceVisibility(bool visible);
    void LockInteractable();

    void OnPreShow();
    void OnPostShow();
    void OnPreClose();
    void OnPostClose();

  protected:
    void OnDestroy() override;

  private:
    // Another open screen still holds board input locked.
    bool AnotherLockingScreenOpen() const;
};

}  // namespace tilerise
