#include "content/scene_presenter.hpp"

#include <algorithm>
#include <cstdint>

#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "interface/gui_manager.hpp"
#include "interface/sound_director.hpp"
#include "interface/tutorial.hpp"
#include "platform/core/world.hpp"
#include "services/analytics_manager.hpp"

namespace tilerise {
namespace {

// The live one of its kind, or none; never creates one. Requests come with
// every merge, so the one found is remembered per world while it is alive:
// switched off (the tutorial, once play starts) it answers nothing without the
// scene being searched again. Each of these is one of a kind in the scene.
template <class T>
T* Live(const rt::World& world) {
    static rt::Ref<T> found;
    static uint64_t foundIn = 0;
    if (foundIn != world.Id() || !found) {
        found = nullptr;
        foundIn = world.Id();
        for (T* candidate : world.FindObjectsOfType<T>()) {
            if (!found || candidate->isActiveAndEnabled()) found = candidate;
            if (candidate->isActiveAndEnabled()) break;
        }
    }
    T* one = found.Get();
    return one != nullptr && one->isActiveAndEnabled() ? one : nullptr;
}

constexpr Messenger::HandlerKey kRewardKey = 1;

}  // namespace

ScenePresenter::~ScenePresenter() {
    if (listening_) Messenger::RemoveListener<void()>(Message::OnBoardReady, this, kRewardKey);
}

void ScenePresenter::ShowNewHighestNumber(int number) {
    // Two new numbers in one chain announce the later, bigger one.
    pendingReward_ = std::max(pendingReward_, number);
    if (listening_) return;
    Messenger::AddListener(Message::OnBoardReady, this, kRewardKey,
                           [this] { OpenPendingReward(); });
    listening_ = true;
}

void ScenePresenter::OpenPendingReward() {
    const int number = pendingReward_;
    if (number == 0) return;
    pendingReward_ = 0;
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

void ScenePresenter::ShowDailyResult() {
    if (GUIManager* screens = Live<GUIManager>(*world_))
        screens->GetGUIScreen(GUIScreenType::DailyEnd, true, true);
}

void ScenePresenter::TapRefused() {
    if (SoundDirector* sounds = Live<SoundDirector>(*world_)) sounds->TapRefused();
}

}  // namespace tilerise
