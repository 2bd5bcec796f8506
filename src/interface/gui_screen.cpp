#include "interface/gui_screen.hpp"

#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "interface/gui_manager.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"

namespace tilerise {

void GUIScreen::SetupPopup() {
    canvas = GetComponentInChildren<rt::Canvas>(true);
    if (canvas != nullptr) canvas->sortingOrder = SortOrder;
    viewCG = GetComponent<rt::CanvasGroup>();
    if (viewCG == nullptr) return;
    viewCG->alpha = 0.0f;
    viewCG->interactable = false;
    viewCG->blocksRaycasts = false;
}

void GUIScreen::OpenPopup() {
    if (viewCG == nullptr) return;
    OnPreShow();
    if (ScreenIsInteractable) {
        viewCG->interactable = true;
        viewCG->blocksRaycasts = true;
    }
    rt::Tweens::Fade(*viewCG, 1.0f, ShowAnimTime).SetUpdate(FadesInRealTime).OnComplete([this] {
        OnPostShow();
    });
}

void GUIScreen::ClosePopup() {
    if (viewCG == nullptr) return;
    OnPreClose();
    LockInteractable();
    rt::Tweens::Fade(*viewCG, 0.0f, CloseAnimTime).SetUpdate(FadesInRealTime).OnComplete([this] {
        OnPostClose();
    });
}

void GUIScreen::ClosePopup(float delay) {
    if (delay <= 0.0f) {
        ClosePopup();
        return;
    }
    rt::Tweens::DelayedCall(
        delay, [this] { ClosePopup(); }, true)
        .SetOwner(*this);
}

void GUIScreen::ForceVisibility(bool visible) {
    if (viewCG != nullptr) viewCG->alpha = visible ? 1.0f : 0.0f;
}

void GUIScreen::LockInteractable() {
    if (viewCG == nullptr) return;
    viewCG->interactable = false;
    viewCG->blocksRaycasts = false;
}

void GUIScreen::OnPreShow() {
    PreOpenEvent.Invoke();
    if (LockInputWhileOpen) Messenger::Broadcast(Message::LockInput, true);
}

void GUIScreen::OnPostShow() {
    PostOpenEvent.Invoke();
}

void GUIScreen::OnPreClose() {
    PreCloseEvent.Invoke();
}

void GUIScreen::OnPostClose() {
    PostCloseEvent.Invoke();
    if (LockInputWhileOpen && !AnotherLockingScreenOpen())
        Messenger::Broadcast(Message::LockInput, false);
    world().Destroy(&gameObject());
}

bool GUIScreen::AnotherLockingScreenOpen() const {
    // A box over settings must not hand the board back while settings stay up.
    GUIManager* manager = world().FindObjectOfType<GUIManager>(true);
    if (manager == nullptr) return false;
    for (const GUIScreen* screen : manager->AllOpenedUIScreens) {
        if (screen != this && screen->LockInputWhileOpen) return true;
    }
    return false;
}

void GUIScreen::OnDestroy() {
    // A screen that goes without passing through RemoveGUIScreen (a delayed close
    // whose caller forgot the list, a scene change) must not stay listed: the
    // list would point at a destroyed object.
    if (GUIManager* manager = world().FindObjectOfType<GUIManager>(true)) manager->Forget(this);
}

}  // namespace tilerise
