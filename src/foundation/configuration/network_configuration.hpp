#pragma once

#include <string>
#include <string_view>

#include "foundation/configuration/configuration.hpp"

namespace tilerise {

// Where the network clock asks for the time, how long a request may take, and
// whether play needs a network at all.
class NetworkConfiguration final : public ConfigurationAsset<NetworkConfiguration> {
  public:
    static constexpr std::string_view kClassName = "NetworkConfiguration";
    static constexpr std::string_view kTimePath = "/api/Time/current/zone?timeZone=Greenwich";

    std::string TimeServiceHost = "timeapi.io";
    float RequestTimeout = 15.0f;  // seconds; a request still open after this fails
    // Nothing in the game needs a network to play (there is no advertising), so
    // the shipped game plays offline. False brings back the connectivity gate
    // that stops the clock and the panel that locks the controls while offline.
    bool AllowPlayingWithoutInternet = true;

    void ReadFields(rt::ConfigReader& reader, const ConfigurationLoad& load);

    // "https://<host>/api/Time/current/zone?timeZone=Greenwich"
    std::string TimeRequestURI() const;
    long RequestTimeoutMilliseconds() const;
};

}  // namespace tilerise
