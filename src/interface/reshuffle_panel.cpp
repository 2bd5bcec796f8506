#include "interface/reshuffle_panel.hpp"

#include "board/grid_manager.hpp"
#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/replay_recorder.hpp"
#include "interface/replay_bar.hpp"
#include "interface/toast.hpp"
#include "interface/watch_offer.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/button.hpp"

namespace tilerise {

namespace {
// The button comes back this long after a reshuffle even if tiles still move.
constexpr float kUnlockDelay = 0.2f;

bool InDaily() {
    return GameManager::instance()->CurrentRunKind() == RunKind::Daily;
}

// The daily board has no shuffle: the free one stays the endless run's.
bool HasFreeReshuffle() {
    return !InDaily() && GameManager::instance()->Progress.FreeReshuffle > 0;
}
}  // namespace

void ReshufflePanel::Awake() {
    if (ReshuffleButton != nullptr) {
        ReshuffleButton->onClick.AddListener([this] { OnReshuffleButtonClick(); });
    }
    OnReshuffleUpdated();
}

void ReshufflePanel::OnEnable() {
    Messenger::AddListener(Message::OnBoardReady, this, &ReshufflePanel::OnBoardReady);
    Messenger::AddListener(Message::OnGridUpdate, this, &ReshufflePanel::OnGridUpdate);
    Messenger::AddListener(Message::OnReshuffleUpdated, this, &ReshufflePanel::OnReshuffleUpdated);
}

void ReshufflePanel::OnDisable() {
    Messenger::RemoveListener(Message::OnBoardReady, this, &ReshufflePanel::OnBoardReady);
    Messenger::RemoveListener(Message::OnGridUpdate, this, &ReshufflePanel::OnGridUpdate);
    Messenger::RemoveListener(Message::OnReshuffleUpdated, this,
                              &ReshufflePanel::OnReshuffleUpdated);
}

void ReshufflePanel::Update() {
    OnReshuffleUpdated();
}

void ReshufflePanel::OnReshuffleUpdated() {
    // 0: a free reshuffle is stored; 1: none, a video on offer; 2: none, nothing on offer.
    const int look = HasFreeReshuffle() ? 0 : (WatchOfferAvailable() ? 1 : 2);
    if (look == look_) return;
    look_ = look;
    if (RVIconGO != nullptr) RVIconGO->SetActive(look == 1);
    if (ReshuffleButton != nullptr) ShowAsAvailable(ReshuffleButton->gameObject(), look != 2);
}

void ReshufflePanel::OnGridUpdate(GridNode* /*node*/, int /*value*/) {
    if (ReshuffleButton != nullptr) ReshuffleButton->interactable = false;
}

void ReshufflePanel::OnBoardReady() {
    if (ReshuffleButton != nullptr) ReshuffleButton->interactable = true;
}

void ReshufflePanel::OnReshuffleButtonClick() {
    // During a replay these buttons are the playback's.
    if (!ReplayHandsOnScreen::RunButtonsTakePress()) return;
    if (!HasFreeReshuffle()) {
        if (InDaily()) {
            Toast::Show(world(), kDailyNoShuffleText);
        } else if (!WatchOfferAvailable()) {
            Toast::Show(world(), kNoReshuffleText);
        }
        return;
    }
    if (ReshuffleButton != nullptr) ReshuffleButton->interactable = false;
    GameManager::instance()->SpendFreeReshuffle();
    ReplayRecorder::NoteStep(model::ReplayStep::Kind::Reshuffle);
    Messenger::Broadcast(Message::OnReshuffleUpdated);
    GridManager::instance()->Reshuffle();
    rt::Tweens::DelayedCall(
        kUnlockDelay, [this] { OnBoardReady(); }, /*realTime=*/true)
        .SetOwner(*this);
}

}  // namespace tilerise
