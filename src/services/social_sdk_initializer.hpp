#pragma once

#include "platform/core/component.hpp"

namespace tilerise {

// Starts the social SDK (or reports an app activation when it is already up)
// and stops game time while the SDK's own interface covers the game.
class SocialSdkInitializer : public rt::Component {
  public:
    // The SDK's callbacks. They touch nothing of this component, so they stay
    // safe after it is gone (the SDK keeps them for the whole launch).
    static void InitCallback();
    static void OnGameVisibilityChanged(bool isGameShown);

  protected:
    void Awake() override;
};

}  // namespace tilerise
