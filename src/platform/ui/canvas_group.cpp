#include "platform/ui/canvas_group.hpp"

#include "platform/core/game_object.hpp"

namespace rt {
namespace {

// Calls fn on every enabled group from the object up, stopping above an
// object whose enabled group ignores its parents. fn returns false to stop.
template <class F>
void ForEachGroup(const GameObject& object, F&& fn) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        bool stopAbove = false;
        for (const CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!fn(*g)) return;
            stopAbove = stopAbove || g->ignoreParentGroups;
        }
        if (stopAbove) return;
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
    bool yes = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        yes = g.interactable;
        return yes;
    });
    return yes;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object) {
    bool yes = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        yes = g.blocksRaycasts;
        return yes;
    });
    return yes;
}

}  // namespace rt
