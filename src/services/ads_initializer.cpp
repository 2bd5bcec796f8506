#include "services/ads_initializer.hpp"

#include "foundation/messaging/messenger.hpp"
#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/services/services.hpp"

namespace tilerise {

void AdsInitializer::Awake() {
    world().DontDestroyOnLoad(&gameObject());
    rt::Services::Advertising().Initialize();
}

void AdsInitializer::OnEnable() {
    Messenger::AddListener(Message::OnAdsPersonalizationDone, this,
                           &AdsInitializer::OnAdsPersonalizationDone);
}

void AdsInitializer::OnDisable() {
    Messenger::RemoveListener(Message::OnAdsPersonalizationDone, this,
                              &AdsInitializer::OnAdsPersonalizationDone);
}

void AdsInitializer::OnAdsPersonalizationDone(bool agreed) {
    rt::Log::Info(std::string("AdsInitializer: ads personalisation ") +
                  (agreed ? "true" : "false"));
}

}  // namespace tilerise
