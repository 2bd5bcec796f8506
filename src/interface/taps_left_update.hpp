#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace rt {
class RectTransform;
class UiText;
}  // namespace rt

namespace tilerise {

// The taps-left counter of the gameplay screen, with a pulse when asked.
class TapsLeftUpdate : public rt::Component {
  public:
    rt::RectTransform* energyRT = nullptr;  // the label's rectangle, taken when created

    // "OnEnergyVisualsUpdate": redraws from the tap handler's energy; a value
    // below 0 is not drawn.
    void UpdateText(bool withAnim);

    static std::string Format(int energy);

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

  private:
    rt::UiText* label_ = nullptr;
};

}  // namespace tilerise
