#include "platform/services/advertising_sdk.hpp"

#include "platform/log/log.hpp"

namespace rt {

void HeadlessAdvertisingSdk::Initialize() {
    ++initializeCount_;
    Log::Info("Advertising SDK stand-in: initialised; this build shows no ads");
}

}  // namespace rt
