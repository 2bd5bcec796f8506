#include "foundation/configuration/network_configuration.hpp"

#include <cmath>

namespace tilerise {

void NetworkConfiguration::ReadFields(rt::ConfigReader& reader, const ConfigurationLoad&) {
    reader.Read("TimeServiceHost", TimeServiceHost);
    reader.Read("RequestTimeout", RequestTimeout);

    if (TimeServiceHost.empty()) reader.Fail("TimeServiceHost", "must not be empty");
    if (TimeServiceHost.find_first_of("/ ") != std::string::npos)
        reader.Fail("TimeServiceHost", "must be a host name, without scheme or path (got \"" +
                                           TimeServiceHost + "\")");
    // Zero would mean "no limit" to the transfer, which is what the setting exists to prevent.
    if (!(RequestTimeout > 0.0f))
        reader.Fail("RequestTimeout",
                    "must be more than 0 seconds (got " + std::to_string(RequestTimeout) + ")");
}

std::string NetworkConfiguration::TimeRequestURI() const {
    return "https://" + TimeServiceHost + std::string(kTimePath);
}

long NetworkConfiguration::RequestTimeoutMilliseconds() const {
    return std::lround(static_cast<double>(RequestTimeout) * 1000.0);
}

}  // namespace tilerise
