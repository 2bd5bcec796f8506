#include "services/storage_kit_initializer.hpp"

#include "foundation/messaging/messenger.hpp"
#include "platform/core/world.hpp"
#include "platform/services/services.hpp"

namespace tilerise {

void StorageKitInitializer::Awake() {
    world().DontDestroyOnLoad(&gameObject());
    rt::IObscuredStorageKit& kit = rt::Services::StorageKit();
    kit.Initialize();
    // The kit may signal after this component is gone: the handlers hold a Ref.
    rt::Ref<StorageKitInitializer> self(this);
    auto raise = [self] {
        if (StorageKitInitializer* me = self.Get()) me->dataIntegrityViolated = true;
    };
    kit.SetIntegrityHandlers(raise, raise);
}

void StorageKitInitializer::OnEnable() {
    Messenger::AddListener(Message::OnNoAdsRefresh, this, &StorageKitInitializer::OnNoAdsRefresh);
}

void StorageKitInitializer::OnDisable() {
    Messenger::RemoveListener(Message::OnNoAdsRefresh, this,
                              &StorageKitInitializer::OnNoAdsRefresh);
}

void StorageKitInitializer::OnNoAdsRefresh() {
    if (dataIntegrityViolated) ReportIntegrityViolation();
}

}  // namespace tilerise
