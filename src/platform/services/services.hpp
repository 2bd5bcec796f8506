#pragma once

#include <memory>

#include "platform/services/advertising_sdk.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/audio.hpp"
#include "platform/services/haptics.hpp"
#include "platform/services/http_client.hpp"
#include "platform/services/reachability.hpp"
#include "platform/services/share_sheet.hpp"
#include "platform/services/social_sdk.hpp"
#include "platform/services/storage_kit.hpp"
#include "platform/services/url_opener.hpp"

namespace rt {

// Where game code finds the outside facilities. The front-end installs its
// implementations at start-up; until then (and in tests and the headless
// driver) each is a headless one that only records what was asked.
// Main thread only.
class Services {
  public:
    // The installed haptics while they are switched on; a device that stays
    // still while the player has switched them off, so no caller has to ask.
    static IHaptics& Haptics();
    static IAudio& Audio();
    static IHttpClient& Http();
    static IReachability& Reachability();
    static IConnectivityQuery& ConnectivityQuery();
    static IAnalytics& Analytics();
    static IAdvertisingSdk& Advertising();
    static ISocialSdk& Social();
    static IObscuredStorageKit& StorageKit();
    static IUrlOpener& UrlOpener();
    static IShareSheet& ShareSheet();

    // Installing nullptr puts a fresh headless implementation back.
    static void SetHaptics(std::shared_ptr<IHaptics> service);
    static void SetAudio(std::shared_ptr<IAudio> service);
    static void SetHttp(std::shared_ptr<IHttpClient> service);
    static void SetReachability(std::shared_ptr<IReachability> service);
    static void SetConnectivityQuery(std::shared_ptr<IConnectivityQuery> service);
    static void SetAnalytics(std::shared_ptr<IAnalytics> service);
    static void SetAdvertising(std::shared_ptr<IAdvertisingSdk> service);
    static void SetSocial(std::shared_ptr<ISocialSdk> service);
    static void SetStorageKit(std::shared_ptr<IObscuredStorageKit> service);
    static void SetUrlOpener(std::shared_ptr<IUrlOpener> service);
    static void SetShareSheet(std::shared_ptr<IShareSheet> service);

    // The player's haptics switch, on until told otherwise (and after Reset).
    static void SetHapticsEnabled(bool enabled);
    static bool HapticsEnabled();

    // Delivers the answers and notices that arrived since the last call (HTTP
    // answers, SDK callbacks). The frame loop calls it once per frame, so
    // callbacks run inside a frame on the main thread.
    static void Pump();

    // Every service back to a fresh headless implementation.
    static void Reset();
};

}  // namespace rt
