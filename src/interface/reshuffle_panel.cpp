#include "interface/reshuffle_panel.hpp"

#include "board/grid_manager.hpp"
#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/button.hpp"

namespace tilerise {

namespace {
// The button comes back this long after a reshuffle even if tiles still move.
constexpr float kUnlockDelay = 0.2f;

bool HasFreeReshuffle() {
    return GameManager::instance()->Progress.FreeReshuffle > 0;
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

void ReshufflePanel::OnReshuffleUpdated() {
    if (RVIconGO != nullptr) RVIconGO->SetActive(!HasFreeReshuffle());
}

void ReshufflePanel::OnGridUpdate(GridNode* /*node*/, int /*value*/) {
    if (ReshuffleButton != nullptr) ReshuffleButton->interactable = false;
}

void ReshufflePanel::OnBoardReady() {
    if (ReshuffleButton != nullptr) ReshuffleButton->interactable = true;
}

void ReshufflePanel::OnReshuffleButtonClick() {
    if (!HasFreeReshuffle()) return;
    if (ReshuffleButton != nullptr) ReshuffleButton->interactable = false;
    GameManager::instance()->SpendFreeReshuffle();
    Messenger::Broadcast(Message::OnReshuffleUpdated);
    GridManager::instance()->Reshuffle();
    rt::Tweens::DelayedCall(
        kUnlockDelay, [this] { OnBoardReady(); }, /*realTime=*/true)
        .SetOwner(*this);
}

}  // namespace tilerise
