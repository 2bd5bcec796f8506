#pragma once

#include <glm/vec3.hpp>

#include "platform/core/component.hpp"

namespace rt {
class Button;
class UiParticleEmitter;
}  // namespace rt

namespace tilerise {

// The gameplay screen's own part: the energy burst from a finished merge to the
// taps counter with its taps reward, and the add-energy button with its one free
// use per player. Once that use is spent the button offers a video while an ad
// is ready, and otherwise looks switched off and says why when pressed.
class GameplayScreen : public rt::Component {
  public:
    rt::Button* AddEnergyButton = nullptr;
    // How many sparks a merge's energy flies to the counter as.
    static constexpr int kFewestSparks = 5;
    static constexpr int kMostSparks = 8;
    rt::UiParticleEmitter* energyPI = nullptr;
    rt::GameObject* coinSpawnGO = nullptr;  // made on the first frame
    rt::GameObject* rvIconGO = nullptr;     // shown once the free use is spent
    rt::GameObject* plusIconGO = nullptr;   // shown while the free use is there

    // "OnMergeComplete".
    void ShowEnergyParticle(int energy, const glm::vec3& position);
    void OnLastParticleFinish();
    void OnAddEnergyButtonClick();

    static constexpr const char* kAddEnergyUsedText = "toast.free_refill_used";
    static constexpr const char* kDailyNoExtraTapsText = "daily.no_extra_taps";

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    rt::GameObject* SpawnOrigin();
    // Icons and look of the add-energy button for the free use and the SDK's answer.
    void RefreshAddEnergyButton();

    int addEnergyLook_ = -1;  // what RefreshAddEnergyButton last showed
};

}  // namespace tilerise
