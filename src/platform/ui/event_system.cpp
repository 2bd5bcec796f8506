#include "platform/ui/event_system.hpp"

#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input_system.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_graphic.hpp"
#include "platform/ui/ui_text.hpp"

namespace rt {
EventSystem* EventSystem::current() {
    World* w = World::CurrentOrNull();
    if (w == nullptr) return nullptr;
    EventSystem* first = nullptr;
    w->registry(World::Registry::EventSystems).Visit([&](Component& c) {
        if (first == nullptr) first = static_cast<EventSystem*>(&c);
    });
    return first;
}

bool EventSystem::Press(Button& button) {
    if (!isActiveAndEnabled()) return false;
    if (!button.IsInteractable() || !button.IsHitTestable()) return false;
    onPress.Invoke(button);
    button.onClick.Invoke();
    return true;
}

bool EventSystem::PressWithCurrent(Button& button) {
    EventSystem* es = current();
    return es != nullptr && es->Press(button);
}

UiGraphic* EventSystem::Raycast(const World& world, glm::vec2 screen, int64_t liveBefore) {
    // The graphics in drawing order, canvases by sort order (a second canvas on
    // one object has none of its own: the object's first canvas owns them).
    std::vector<UiGraphic*> drawn;
    for (const Canvas* canvas : Canvas::AllByDrawOrder(world)) {
        if (canvas->gameObject().GetComponent<Canvas>() != canvas) continue;
        for (Component* c : canvas->Drawables()) {
            if (c->IsKind(kinds::kUiGraphic)) drawn.push_back(static_cast<UiGraphic*>(c));
        }
    }
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        UiGraphic* g = *it;
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        if (g->liveSinceFrame() >= liveBefore) continue;
        const RectTransform* rect = g->GetComponent<RectTransform>();
        if (rect == nullptr || !rect->ScreenRect().Contains(screen)) continue;
        if (!CanvasGroup::EffectiveBlocksRaycasts(g->gameObject())) continue;
        return g;
    }
    return nullptr;
}

void EventSystem::EndPressedLook(bool now) {
    Button* shown = shownPressed_.Get();
    if (shown == nullptr) {
        shownPressed_.Reset();
        return;
    }
    if (!now && (!pressedLookReleased_ || world().clock().realTime < pressedLookUntil_)) return;
    shown->ShowPressed(false);
    shownPressed_.Reset();
}

void EventSystem::Update() {
    // Even a tap within one frame shows its press for a moment.
    EndPressedLook(false);
    InputSystem& input = world().input();
    // Down before up: a click within one frame still counts.
    if (input.GetMouseButtonDown(0)) PointerDown(input.mousePosition());
    if (input.GetMouseButtonUp(0)) PointerUp(input.mousePosition());
    // The finger's transitions, not its state at the frame's end: a tap that
    // began and ended between two frames is a press and a release here too.
    // Held since the last frame, a release comes before a new press.
    const bool wentDown = input.GetTouchDown();
    const bool wentUp = input.GetTouchUp();
    if (touchWasDown_ && wentUp) PointerUp(input.touchUpPosition());
    if (wentDown) PointerDown(input.touchDownPosition());
    if (!touchWasDown_ && wentDown && wentUp) PointerUp(input.touchUpPosition());
    touchWasDown_ = input.touchPressed();
}

void EventSystem::OnDisable() {
    // A press that began before the switch-off must not complete after it.
    pressed_.Reset();
    pressedGraphic_.Reset();
    pointerDown_ = false;
    touchWasDown_ = false;
    EndPressedLook(true);
}

void EventSystem::PointerDown(glm::vec2 screen) {
    // The press came in with this frame's input, before anything this frame
    // opened was drawn: it is aimed at the screen as it looked until now.
    pressFrame_ = world().clock().frameCount;
    UiGraphic* g = Raycast(world(), screen, pressFrame_);
    pressedGraphic_ = g;
    pressed_ = g != nullptr ? g->gameObject().GetComponentInParent<Button>() : nullptr;
    pointerDown_ = true;
    EndPressedLook(true);
    if (Button* button = pressed_.Get(); button != nullptr && button->IsInteractable()) {
        button->ShowPressed(true);
        shownPressed_ = button;
        pressedLookReleased_ = false;
        pressedLookUntil_ = world().clock().realTime + kPressedLookSeconds;
    }
}

void EventSystem::PointerUp(glm::vec2 screen) {
    if (!pointerDown_) return;
    pointerDown_ = false;
    pressedLookReleased_ = true;
    UiGraphic* g = Raycast(world(), screen);
    Button* pressed = pressed_.Get();
    UiGraphic* pressedGraphic = pressedGraphic_.Get();
    pressed_.Reset();
    pressedGraphic_.Reset();
    // Released over something that opened since the press went down (a screen
    // that came up under the held finger): the press was not meant for it. The
    // hit is taken over everything now on screen, so what the new screen covers
    // cannot be clicked through it either.
    if (g == nullptr || g->liveSinceFrame() >= pressFrame_) return;
    Ref<UiGraphic> hit = g;
    Button* button = g->gameObject().GetComponentInParent<Button>();
    if (button != nullptr && button == pressed) Press(*button);
    // The click's handlers may have destroyed or changed the label; ask again.
    UiGraphic* hitNow = hit.Get();
    if (auto* label = hitNow != nullptr && hitNow->IsKind(kinds::kUiText)
                          ? static_cast<UiText*>(hitNow)
                          : nullptr;
        label != nullptr && label == pressedGraphic) {
        if (!isActiveAndEnabled()) return;
        int link = label->FindIntersectingLink(screen);
        if (link >= 0) {
            std::string id = label->Links()[static_cast<size_t>(link)].id;
            label->onLinkClicked.Invoke(id);
        }
    }
}

}  // namespace rt
