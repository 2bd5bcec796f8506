#include "services/social_sdk_initializer.hpp"

#include "platform/log/log.hpp"
#include "platform/services/services.hpp"
#include "platform/time/time.hpp"

namespace tilerise {

void SocialSdkInitializer::Awake() {
    rt::ISocialSdk& sdk = rt::Services::Social();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
    } else {
        sdk.Init(&SocialSdkInitializer::InitCallback,
                 &SocialSdkInitializer::OnGameVisibilityChanged);
    }
}

void SocialSdkInitializer::InitCallback() {
    rt::ISocialSdk& sdk = rt::Services::Social();
    if (sdk.IsInitialized()) {
        rt::Log::Info("SocialSdkInitializer: social SDK initialised");
        sdk.ActivateApp();
    } else {
        rt::Log::Info("SocialSdkInitializer: failed to initialise the social SDK");
    }
}

void SocialSdkInitializer::OnGameVisibilityChanged(bool isGameShown) {
    // Game time stands still while the SDK's interface is in front.
    rt::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

}  // namespace tilerise
