#include "rules/tap_manager.hpp"

#include <algorithm>

#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/tile.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/outbound.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/services/haptics.hpp"
#include "platform/services/services.hpp"

namespace tilerise {

void TapManager::OnEnable() {
    Messenger::AddListener(Message::OnClick, this, &TapManager::CheckTap);
    Messenger::AddListener(Message::OnEnergyUpdate, this, &TapManager::UpdateEnergy);
    Messenger::AddListener(Message::OnNewBiggestNumber, this, &TapManager::OnNewBiggestNumber);
}

void TapManager::OnDisable() {
    Messenger::RemoveListener(Message::OnClick, this, &TapManager::CheckTap);
    Messenger::RemoveListener(Message::OnEnergyUpdate, this, &TapManager::UpdateEnergy);
    Messenger::RemoveListener(Message::OnNewBiggestNumber, this, &TapManager::OnNewBiggestNumber);
}

void TapManager::CheckTap(const rt::RaycastHit& hit) {
    if (!hit) return;
    rt::GameObject* hitObject = hit.gameObject();
    GridNode* node = hitObject != nullptr ? hitObject->GetComponentInParent<GridNode>() : nullptr;
    if (!AcceptsTap(node)) return;

    rt::Services::Haptics().Pulse(rt::HapticStrength::Light);
    --energyLeft;
    if (energyLeft == 0) messageFromHere = true;
    Messenger::Broadcast(Message::OnEnergyUpdate, energyLeft);
    Messenger::Broadcast<GridNode*, int>(Message::OnGridUpdate, node, energyLeft);
    Messenger::Broadcast(Message::OnUpdateColliders);
}

bool TapManager::AcceptsTap(const GridNode* node) const {
    if (node == nullptr || node->GetTile() == nullptr) return false;
    const Tile* tile = node->GetTile();

    // The biggest number on the board cannot be raised by a tap.
    bool anyActive = false;
    int biggest = 0;
    for (Tile* active : ObjectPooler::instance()->GetActiveTiles()) {
        biggest = anyActive ? std::max(biggest, active->Number) : active->Number;
        anyActive = true;
    }
    if (anyActive && tile->Number == biggest) return false;

    if (!GameManager::instance()->Progress.tutorialDone &&
        (tile->Number == 2 || tile->Number == 6)) {
        return false;
    }
    return true;
}

void TapManager::UpdateEnergy(int value) {
    const int old = energyLeft;
    if (value == 0 && !messageFromHere) GameManager::instance()->OnLevelLose_ShowWindow();
    messageFromHere = false;
    energyLeft = value;
    if (old >= value) Messenger::Broadcast(Message::OnEnergyVisualsUpdate, false);
}

void TapManager::OnNewBiggestNumber(int number, bool newHighest) {
    GameManager* gameManager = GameManager::instance();
    if (number > 3 && gameManager->Progress.tutorialDone && newHighest) {
        AddReshuffle();
        Outbound::OpenScreen(GUIScreenType::HighestNumberRV);
        Outbound::SetupNewHighestNumber(number);
        gameManager->UpdateTileNumberRecord(number);
    }
    const GameplayConfiguration& config = GameplayConfiguration::instance();
    if (!config.AddMovesForNewHighestNumber || !newHighest) return;
    const int reward = config.AddMovesEqualToHighestNumber ? number : config.AddMovesForNewHighest;
    Messenger::Broadcast(Message::OnEnergyUpdate, energyLeft + reward);
}

void TapManager::AddOneEnergy() {
    messageFromHere = false;
    Messenger::Broadcast(Message::OnEnergyUpdate, energyLeft + 1);
}

void TapManager::AddEnergyFromRVOrIAP(int amount) {
    messageFromHere = false;
    StartEnergyGrant(amount);
}

void TapManager::StartEnergyGrant(int amount) {
    std::erase_if(energyGrants_, [this](rt::SequenceId id) { return !IsCoroutineRunning(id); });
    energyGrants_.push_back(StartCoroutine(AddEnergyInSequence(amount)));
}

bool TapManager::GrantingEnergy() const {
    return std::any_of(energyGrants_.begin(), energyGrants_.end(),
                       [this](rt::SequenceId id) { return IsCoroutineRunning(id); });
}

rt::Sequence TapManager::AddEnergyInSequence(int amount) {
    for (int i = 0; i < amount; ++i) {
        Messenger::Broadcast(Message::OnEnergyUpdate, energyLeft + 1);
        Messenger::Broadcast(Message::OnEnergyVisualsUpdate, true);
        co_await rt::Wait(0.35f);
    }
}

void TapManager::AddReshuffle() {
    GameManager::instance()->Progress.FreeReshuffle = 1;
    Messenger::Broadcast(Message::OnReshuffleUpdated);
}

void TapManager::DEV_AddEnergyRV() {
    messageFromHere = false;
    StartEnergyGrant(5);
}

}  // namespace tilerise
