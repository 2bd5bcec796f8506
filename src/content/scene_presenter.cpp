#include "content/scene_presenter.hpp"

#include "interface/gui_manager.hpp"
#include "interface/tutorial.hpp"
#include "platform/core/world.hpp"
#include "services/analytics_manager.hpp"

namespace tilerise {
namespace {

// The first live one of its kind; never creates one.
template <class T>
T* Live(const rt::World& world) {
    for (T* candidate : world.FindObjectsOfType<T>()) {
        if (candidate->isActiveAndEnabled()) return candidate;
    }
    return nullptr;
}

}  // namespace

void ScenePresenter::ShowNewHighestNumber(int number) {
    if (GUIManager* screens = Live<GUIManager>(*world_)) {
        screens->GetGUIScreen(GUIScreenType::HighestNumberRV, true, true);
        screens->SetupNewHighestNumber(number);
    }
}

void ScenePresenter::HideTutorialHand() {
    if (Tutorial* tutorial = Live<Tutorial>(*world_)) tutorial->HideHand();
}

void ScenePresenter::ShowLoseScreen() {
    if (GUIManager* screens = Live<GUIManager>(*world_))
        screens->GetGUIScreen(GUIScreenType::GameoverLose, true, true);
}

void ScenePresenter::RunStarted() {
    if (AnalyticsManager* analytics = Live<AnalyticsManager>(*world_)) analytics->LevelStartEvent();
}

void ScenePresenter::RunLost() {
    if (AnalyticsManager* analytics = Live<AnalyticsManager>(*world_)) analytics->LevelFailEvent();
}

}  // namespace tilerise
