#pragma once

#include <string>
#include <string_view>

#include "foundation/configuration/configuration.hpp"

namespace tilerise {

// Where the network clock asks for the time, and how long a request may take.
class NetworkConfiguration final : public ConfigurationAsset<NetworkConfiguration> {
  public:
    static constexpr std::string_view kClassName = "NetworkConfiguration";
    static constexpr std::string_view kTimePath = "/api/Time/current/zone?timeZone=Greenwich";

    std::string TimeServiceHost = "timeapi.io";
    float RequestTimeout = 15.0f;  // seconds; a request still open after this fails

    void ReadFields(rt::ConfigReader& reader, const ConfigurationLoad& load);

    // "https://<host>/api/Time/current/zone?timeZone=Greenwich"
    std::string TimeRequestURI() const;
    long RequestTimeoutMilliseconds() const;
};

}  // namespace tilerise
