#include "rules/tap_manager.hpp"

#include <optional>
#include <vector>

#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/tile.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/messaging/messenger.hpp"
#include "model/energy_rules.hpp"
#include "model/tap_rules.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/services/haptics.hpp"
#include "platform/services/services.hpp"
#include "rules/rule_params_from_configuration.hpp"
#include "rules/run_owner_link.hpp"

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

bool TapManager::AcceptsTap(const GridNode* node) const {
    if (node == nullptr || node->GetTile() == nullptr) return false;
    std::vector<int> activeNumbers;
    for (const Tile* active : ObjectPooler::instance()->GetActiveTiles())
        activeNumbers.push_back(active->Number);
    return model::AcceptsTap(node->GetTile()->Number, activeNumbers,
                             RunOwnerLink::Current().TutorialDone());
}

void TapManager::CheckTap(const rt::RaycastHit& hit) {
    if (!hit) return;
    rt::GameObject* hitObject = hit.gameObject();
    GridNode* node = hitObject != nullptr ? hitObject->GetComponentInParent<GridNode>() : nullptr;
    if (!AcceptsTap(node)) {
        // A refused tile still answers, so a player never thinks the game froze.
        if (node != nullptr && node->GetTile() != nullptr) {
            node->GetTile()->Shake();
            rt::Services::Haptics().Pulse(rt::HapticStrength::Light);
            if (presenter) presenter->TapRefused();
        }
        return;
    }

    // Tiles are about to move: no shake may put one back where it was.
    Tile::SettleShakes();
    rt::Services::Haptics().Pulse(rt::HapticStrength::Light);
    const model::TapSpend spent = model::SpendTap(energyLeft);
    if (spent.lastUnit) messageFromHere = true;
    SetEnergy(spent.energyLeft);
    Messenger::Broadcast<GridNode*, int>(Message::OnGridUpdate, node, energyLeft);
    Messenger::Broadcast(Message::OnUpdateColliders);
}

void TapManager::SetEnergy(int value) {
    announcing_.push_back({value, energyLeft, false});
    energyLeft = value;
    Messenger::Broadcast(Message::OnEnergyUpdate, value);
    announcing_.pop_back();
}

void TapManager::UpdateEnergy(int value) {
    // Our own change is already stored: judge it from the amount before it.
    int before = energyLeft;
    if (!announcing_.empty() && !announcing_.back().heard && announcing_.back().to == value) {
        announcing_.back().heard = true;
        before = announcing_.back().from;
    }
    const model::EnergyAnnouncement announced =
        model::AnnounceEnergy(before, value, messageFromHere);
    if (announced.endsRun) RunOwnerLink::Current().ShowLoseWindow();
    messageFromHere = false;
    energyLeft = value;
    if (announced.plainRefresh) Messenger::Broadcast(Message::OnEnergyVisualsUpdate, false);
}

void TapManager::OnNewBiggestNumber(int number, bool newHighest) {
    model::RunOwner& owner = RunOwnerLink::Current();
    if (model::OpensNewHighestReward(number, newHighest, owner.TutorialDone())) {
        if (owner.GrantsRewards()) AddReshuffle();
        if (presenter) presenter->ShowNewHighestNumber(number);
        owner.RecordTileNumber(number);
    }
    const std::optional<int> reward = model::NewHighestEnergyReward(
        number, newHighest, RuleParamsFrom(GameplayConfiguration::instance()));
    if (!reward || !owner.GrantsRewards()) return;
    SetEnergy(model::AddEnergy(energyLeft, *reward));
}

void TapManager::AddOneEnergy() {
    messageFromHere = false;
    SetEnergy(model::AddEnergy(energyLeft, 1));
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
        SetEnergy(model::AddEnergy(energyLeft, 1));
        Messenger::Broadcast(Message::OnEnergyVisualsUpdate, true);
        co_await rt::Wait(0.35f);
    }
}

void TapManager::AddReshuffle() {
    RunOwnerLink::Current().SetFreeReshuffles(model::kFreeReshufflesForNewHighest);
    Messenger::Broadcast(Message::OnReshuffleUpdated);
}

void TapManager::DEV_AddEnergyRV() {
    messageFromHere = false;
    StartEnergyGrant(5);
}

}  // namespace tilerise
