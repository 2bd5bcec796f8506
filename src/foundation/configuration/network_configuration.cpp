#include "foundation/configuration/network_configuration.hpp"

#include <cmath>

#include "platform/text/format.hpp"

namespace tilerise {
namespace {

constexpr float kLongestRequestTimeout = 600.0f;

}  // namespace

void NetworkConfiguration::ReadFields(rt::ConfigReader& reader, const ConfigurationLoad&) {
    reader.Read("TimeServiceHost", TimeServiceHost);
    reader.Read("RequestTimeout", RequestTimeout);
    reader.Read("AllowPlayingWithoutInternet", AllowPlayingWithoutInternet);

    if (TimeServiceHost.empty()) reader.Fail("TimeServiceHost", "must not be empty");
    if (TimeServiceHost.find_first_of("/ ") != std::string::npos)
        reader.Fail("TimeServiceHost", "must be a host name, without scheme or path (got \"" +
                                           TimeServiceHost + "\")");
    // Zero would mean "no limit" to the transfer, which is what the setting exists to prevent.
    if (!(RequestTimeout > 0.0f))
        reader.Fail("RequestTimeout",
                    "must be more than 0 seconds (got " + std::to_string(RequestTimeout) + ")");
    // Past ten minutes the milliseconds stop meaning anything: a huge value
    // would end up as no time-out at all.
    if (RequestTimeout > kLongestRequestTimeout)
        reader.Fail("RequestTimeout",
                    rt::Format("must be at most 600 seconds (got {})", RequestTimeout));
}

std::string NetworkConfiguration::TimeRequestURI() const {
    return "https://" + TimeServiceHost + std::string(kTimePath);
}

long NetworkConfiguration::RequestTimeoutMilliseconds() const {
    return std::lround(static_cast<double>(RequestTimeout) * 1000.0);
}

}  // namespace tilerise
