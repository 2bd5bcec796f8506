// The time service's answer body, then its dateTime text as the clock reads it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/date_time.hpp"
#include "services/internet_time.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::string why;
    const std::optional<tilerise::RealTime> answer = tilerise::RealTime::Parse(body, &why);
    if (answer) (void)rt::DateTime::Parse(answer->dateTime);
    // The date parser on its own too, so it sees text no JSON string would carry.
    (void)rt::DateTime::Parse(body);
    return 0;
}
