#include "interface/gameplay_screen.hpp"

#include <algorithm>

#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/helpers/reduced_motion.hpp"
#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/replay_recorder.hpp"
#include "interface/replay_bar.hpp"
#include "interface/toast.hpp"
#include "interface/watch_offer.hpp"
#include "model/energy_rules.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_particle_emitter.hpp"
#include "rules/rule_params_from_configuration.hpp"
#include "rules/tap_manager.hpp"

namespace tilerise {

void GameplayScreen::Awake() {
    if (AddEnergyButton != nullptr) {
        AddEnergyButton->onClick.AddListener([this] { OnAddEnergyButtonClick(); });
    }
}

void GameplayScreen::OnEnable() {
    Messenger::AddListener(Message::OnMergeComplete, this, &GameplayScreen::ShowEnergyParticle);
}

void GameplayScreen::Start() {
    SpawnOrigin();
    if (energyPI != nullptr) {
        energyPI->onLastParticleFinished.AddListener([this] { OnLastParticleFinish(); });
    }
    RefreshAddEnergyButton();
}

void GameplayScreen::Update() {
    RefreshAddEnergyButton();
}

void GameplayScreen::RefreshAddEnergyButton() {
    // 0: the free use is there; 1: spent, a video on offer; 2: spent, nothing on offer.
    // The daily board's taps are fixed: the button stays switched off there.
    const GameManager* manager = GameManager::instance();
    const int look = manager->CurrentRunKind() == RunKind::Daily ? 2
                     : !manager->Progress.FreeAddMovesUsed       ? 0
                     : WatchOfferAvailable()                     ? 1
                                                                 : 2;
    if (look == addEnergyLook_) return;
    addEnergyLook_ = look;
    if (plusIconGO != nullptr) plusIconGO->SetActive(look == 0);
    if (rvIconGO != nullptr) rvIconGO->SetActive(look == 1);
    if (AddEnergyButton != nullptr) ShowAsAvailable(AddEnergyButton->gameObject(), look != 2);
}

void GameplayScreen::OnDisable() {
    Messenger::RemoveListener(Message::OnMergeComplete, this, &GameplayScreen::ShowEnergyParticle);
    if (energyPI != nullptr) energyPI->onLastParticleFinished.RemoveAllListeners();
}

rt::GameObject* GameplayScreen::SpawnOrigin() {
    // Under the screen, so it goes with the screen instead of piling up a stray
    // object per run.
    if (coinSpawnGO == nullptr) coinSpawnGO = world().CreateGameObject("coinSpawnGO", &transform());
    return coinSpawnGO;
}

void GameplayScreen::ShowEnergyParticle(int energy, const glm::vec3& position) {
    rt::GameObject* origin = SpawnOrigin();
    origin->transform().SetPosition(position);
    if (energyPI != nullptr && ReducedMotion()) {
        // No spray; the energy still reaches the counter when the sparks would
        // have, so the count and its sound keep their moment.
        if (energy > 0) {
            rt::Tweens::DelayedCall(
                energyPI->lifetime, [this] { OnLastParticleFinish(); }, energyPI->useRealTime)
                .SetOwner(*this);
        }
    } else if (energyPI != nullptr) {
        if (!energyPI->bursts.empty()) energyPI->bursts.erase(energyPI->bursts.begin());
        // Enough sparks to read as a spray, never a swarm; no energy, no sparks.
        const int sparks = energy > 0 ? std::clamp(energy, kFewestSparks, kMostSparks) : 0;
        energyPI->bursts.push_back({0.0f, sparks});
        energyPI->emitFrom = &origin->transform();
        energyPI->Play();
    }
    TapManager* taps = TapManager::instance();
    switch (model::MergeRefundFor(RuleParamsFrom(GameplayConfiguration::instance()))) {
        case model::MergeRefund::MergeCount:
            taps->SetEnergy(model::AddEnergy(taps->EnergyLeft(), energy));
            break;
        case model::MergeRefund::OneUnit:
            taps->AddOneEnergy();
            break;
        case model::MergeRefund::None:
            break;
    }
}

void GameplayScreen::OnLastParticleFinish() {
    // The counter pulses as the particles reach it.
    Messenger::Broadcast(Message::OnEnergyVisualsUpdate, true);
}

void GameplayScreen::OnAddEnergyButtonClick() {
    // During a replay these buttons are the playback's.
    if (!ReplayHandsOnScreen::RunButtonsTakePress()) return;
    if (GameManager::instance()->CurrentRunKind() == RunKind::Daily) {
        Toast::Show(world(), kDailyNoExtraTapsText);
        return;
    }
    PlayerProgress& progress = GameManager::instance()->Progress;
    if (progress.FreeAddMovesUsed) {
        Messenger::Broadcast(Message::OnEnergyVisualsUpdate, true);
        if (!WatchOfferAvailable()) Toast::Show(world(), kAddEnergyUsedText);
        return;
    }
    TapManager::instance()->AddEnergyFromRVOrIAP(
        GameplayConfiguration::instance().GameplayAddEnergyReward);
    progress.FreeAddMovesUsed = true;
    ReplayRecorder::NoteStep(model::ReplayStep::Kind::AddEnergy);
    RefreshAddEnergyButton();
}

}  // namespace tilerise
