#include "platform/services/services.hpp"

#include <utility>

namespace rt {
namespace {

// What Haptics() hands out while the player has them switched off.
class StillHaptics final : public IHaptics {
  public:
    void Pulse(HapticStrength /*strength*/) override {}
};

struct Registry {
    std::shared_ptr<IHaptics> haptics = std::make_shared<HeadlessHaptics>();
    std::shared_ptr<IAudio> audio = std::make_shared<HeadlessAudio>();
    std::shared_ptr<IHttpClient> http = std::make_shared<HeadlessHttpClient>();
    std::shared_ptr<IReachability> reachability = std::make_shared<HeadlessReachability>();
    std::shared_ptr<IConnectivityQuery> connectivity =
        std::make_shared<ReachabilityConnectivityQuery>();
    std::shared_ptr<IAnalytics> analytics = std::make_shared<HeadlessAnalytics>();
    std::shared_ptr<IAdvertisingSdk> advertising = std::make_shared<HeadlessAdvertisingSdk>();
    std::shared_ptr<ISocialSdk> social = std::make_shared<HeadlessSocialSdk>();
    std::shared_ptr<IObscuredStorageKit> storageKit =
        std::make_shared<HeadlessObscuredStorageKit>();
    std::shared_ptr<IUrlOpener> urlOpener = std::make_shared<HeadlessUrlOpener>();
    std::shared_ptr<IShareSheet> shareSheet = std::make_shared<HeadlessShareSheet>();
    bool hapticsEnabled = true;
};

Registry& Get() {
    static Registry registry;
    return registry;
}

template <class Interface, class Headless>
void Install(std::shared_ptr<Interface>& slot, std::shared_ptr<Interface> service) {
    slot = service ? std::move(service) : std::make_shared<Headless>();
}

}  // namespace

IHaptics& Services::Haptics() {
    static StillHaptics still;
    return Get().hapticsEnabled ? *Get().haptics : still;
}
IAudio& Services::Audio() {
    return *Get().audio;
}
IHttpClient& Services::Http() {
    return *Get().http;
}
IReachability& Services::Reachability() {
    return *Get().reachability;
}
IConnectivityQuery& Services::ConnectivityQuery() {
    return *Get().connectivity;
}
IAnalytics& Services::Analytics() {
    return *Get().analytics;
}
IAdvertisingSdk& Services::Advertising() {
    return *Get().advertising;
}
ISocialSdk& Services::Social() {
    return *Get().social;
}
IObscuredStorageKit& Services::StorageKit() {
    return *Get().storageKit;
}
IUrlOpener& Services::UrlOpener() {
    return *Get().urlOpener;
}

void Services::SetHaptics(std::shared_ptr<IHaptics> service) {
    Install<IHaptics, HeadlessHaptics>(Get().haptics, std::move(service));
}
void Services::SetAudio(std::shared_ptr<IAudio> service) {
    Install<IAudio, HeadlessAudio>(Get().audio, std::move(service));
}
void Services::SetHttp(std::shared_ptr<IHttpClient> service) {
    Install<IHttpClient, HeadlessHttpClient>(Get().http, std::move(service));
}
void Services::SetReachability(std::shared_ptr<IReachability> service) {
    Install<IReachability, HeadlessReachability>(Get().reachability, std::move(service));
}
void Services::SetConnectivityQuery(std::shared_ptr<IConnectivityQuery> service) {
    Install<IConnectivityQuery, ReachabilityConnectivityQuery>(Get().connectivity,
                                                               std::move(service));
}
void Services::SetAnalytics(std::shared_ptr<IAnalytics> service) {
    Install<IAnalytics, HeadlessAnalytics>(Get().analytics, std::move(service));
}
void Services::SetAdvertising(std::shared_ptr<IAdvertisingSdk> service) {
    Install<IAdvertisingSdk, HeadlessAdvertisingSdk>(Get().advertising, std::move(service));
}
void Services::SetSocial(std::shared_ptr<ISocialSdk> service) {
    Install<ISocialSdk, HeadlessSocialSdk>(Get().social, std::move(service));
}
void Services::SetStorageKit(std::shared_ptr<IObscuredStorageKit> service) {
    Install<IObscuredStorageKit, HeadlessObscuredStorageKit>(Get().storageKit, std::move(service));
}
void Services::SetUrlOpener(std::shared_ptr<IUrlOpener> service) {
    Install<IUrlOpener, HeadlessUrlOpener>(Get().urlOpener, std::move(service));
}

IShareSheet& Services::ShareSheet() {
    return *Get().shareSheet;
}

void Services::SetShareSheet(std::shared_ptr<IShareSheet> service) {
    Install<IShareSheet, HeadlessShareSheet>(Get().shareSheet, std::move(service));
}

void Services::SetHapticsEnabled(bool enabled) {
    Get().hapticsEnabled = enabled;
}
bool Services::HapticsEnabled() {
    return Get().hapticsEnabled;
}

void Services::Pump() {
    // Held for the whole pump: a callback may install another implementation.
    auto http = Get().http;
    auto social = Get().social;
    auto storageKit = Get().storageKit;
    http->Pump();
    social->Pump();
    storageKit->Pump();
}

void Services::Reset() {
    Get() = Registry{};
}

}  // namespace rt
