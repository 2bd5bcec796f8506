#pragma once

#include "platform/core/component.hpp"

namespace tilerise {

// Starts the advertising SDK once per launch and lives across scene loads. The
// player's consent answer only reaches it as a log line: the SDK is not told.
class AdsInitializer : public rt::Component {
  public:
    // "OnAdsPersonalizationDone".
    void OnAdsPersonalizationDone(bool agreed);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tilerise
