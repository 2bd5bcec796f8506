#include "platform/ui/event_system.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input_system.hpp"
#include "platform/math/insertion_sort.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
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

std::vector<Button*> EventSystem::FocusOrder(const World& world) {
    std::vector<Canvas*> canvases = Canvas::AllByDrawOrder(world);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const Canvas* canvas = *it;
        if (canvas->gameObject().GetComponent<Canvas>() != canvas) continue;
        std::vector<Button*> found;
        for (Component* c : canvas->Drawables()) {
            if (!c->IsKind(kinds::kUiGraphic) || !c->isActiveAndEnabled()) continue;
            Button* button = c->gameObject().GetComponentInParent<Button>();
            if (button == nullptr || std::find(found.begin(), found.end(), button) != found.end())
                continue;
            if (!button->isActiveAndEnabled() || !button->IsInteractable() ||
                !button->IsHitTestable())
                continue;
            const auto* rect = button->GetComponent<RectTransform>();
            if (rect == nullptr || rect->ScreenRect().width <= 0.0f ||
                rect->ScreenRect().height <= 0.0f)
                continue;
            found.push_back(button);
        }
        if (found.empty()) continue;
        // Reading order: rows from the top (a button joins a row when its
        // middle is within the row's first button's height), then left to right.
        auto rectOf = [](const Button* b) {
            return b->GetComponent<RectTransform>()->ScreenRect();
        };
        // A screen's few buttons: the small stable sort the module already has.
        InsertionSort(found.begin(), found.end(), [&](const Button* a, const Button* b) {
            return rectOf(a).center().y > rectOf(b).center().y;
        });
        std::vector<std::pair<int, Button*>> rows;
        float rowTop = 0.0f, rowHalf = 0.0f;
        int row = -1;
        for (Button* button : found) {
            const UiRect r = rectOf(button);
            if (row < 0 || r.center().y < rowTop - rowHalf) {
                ++row;
                rowTop = r.center().y;
                rowHalf = r.height / 2;
            }
            rows.emplace_back(row, button);
        }
        InsertionSort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first < b.first;
            return rectOf(a.second).x < rectOf(b.second).x;
        });
        for (size_t i = 0; i < rows.size(); ++i)
            found[i] = rows[i].second;
        return found;
    }
    return {};
}

Button* EventSystem::focused() const {
    Button* button = focused_.Get();
    if (button == nullptr) return nullptr;
    const std::vector<Button*> order = FocusOrder(world());
    return std::find(order.begin(), order.end(), button) != order.end() ? button : nullptr;
}

Button* EventSystem::MoveFocus(int step) {
    const std::vector<Button*> order = FocusOrder(world());
    if (order.empty()) {
        ClearFocus();
        return nullptr;
    }
    const auto n = static_cast<int>(order.size());
    const auto at = std::find(order.begin(), order.end(), focused_.Get());
    int index = 0;
    if (at == order.end()) {
        index = step > 0 ? 0 : n - 1;
    } else {
        index = ((static_cast<int>(at - order.begin()) + step) % n + n) % n;
    }
    ShowFocusOn(order[static_cast<size_t>(index)]);
    return focused_.Get();
}

void EventSystem::ClearFocus() {
    ShowFocusOn(nullptr);
}

bool EventSystem::PressFocused() {
    Button* button = focused();
    if (button == nullptr || !isActiveAndEnabled()) return false;
    // The key's press shows as a finger's would, for the same short moment.
    EndPressedLook(true);
    button->ShowPressed(true);
    shownPressed_ = button;
    pressedLookReleased_ = true;
    pressedLookUntil_ = world().clock().realTime + kPressedLookSeconds;
    return Press(*button);
}

void EventSystem::ShowFocusOn(Button* button) {
    if (GameObject* old = outline_.Get(); old != nullptr && button != focused_.Get()) {
        world().Destroy(old);
        outline_.Reset();
    }
    focused_ = button;
    if (button == nullptr || outline_) return;
    // Four bars round the button, as its children: they follow its layout and
    // its fades, sink with its pressed look, and take no pointer hits.
    GameObject* outline = world().CreateGameObject("FocusOutline", &button->transform());
    auto* frame = outline->AddComponent<RectTransform>();
    frame->anchorMin = {0.0f, 0.0f};
    frame->anchorMax = {1.0f, 1.0f};
    frame->sizeDelta = glm::vec2(2.0f * focusMargin);
    frame->anchoredPosition = {0.0f, 0.0f};
    struct Bar {
        glm::vec2 anchorMin, anchorMax, size;
    };
    const Bar bars[] = {{{0, 1}, {1, 1}, {0, focusWidth}},
                        {{0, 0}, {1, 0}, {0, focusWidth}},
                        {{0, 0}, {0, 1}, {focusWidth, 0}},
                        {{1, 0}, {1, 1}, {focusWidth, 0}}};
    for (const Bar& bar : bars) {
        GameObject* side = world().CreateGameObject("Bar", &outline->transform());
        auto* rect = side->AddComponent<RectTransform>();
        rect->anchorMin = bar.anchorMin;
        rect->anchorMax = bar.anchorMax;
        rect->pivot = {bar.anchorMin.x == bar.anchorMax.x ? bar.anchorMin.x : 0.5f,
                       bar.anchorMin.y == bar.anchorMax.y ? bar.anchorMin.y : 0.5f};
        rect->anchoredPosition = {0.0f, 0.0f};
        rect->sizeDelta = bar.size;
        auto* image = side->AddComponent<UiImage>();
        image->color = focusColor;
        image->raycastTarget = false;
    }
    outline_ = outline;
}

void EventSystem::Update() {
    // Even a tap within one frame shows its press for a moment.
    EndPressedLook(false);
    // A focused button that keys can no longer reach (its screen closed) lets go.
    if (focused_ && focused() == nullptr) ClearFocus();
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
