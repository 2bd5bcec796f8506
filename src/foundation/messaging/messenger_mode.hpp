#pragma once

#include <cstdint>

namespace tilerise {

// Whether a broadcast insists on being heard. The game never asks for
// REQUIRE_LISTENER; it is there to catch a missing subscriber while debugging.
enum class MessengerMode : int32_t {
    DONT_REQUIRE_LISTENER = 0,
    REQUIRE_LISTENER = 1,
};

}  // namespace tilerise
