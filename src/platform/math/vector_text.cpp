#include "platform/math/vector_text.hpp"

#include <fmt/format.h>

namespace rt {

std::string ToString(const glm::vec3& value) {
    // {fmt} never consults the locale unless asked, so this is invariant already.
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", value.x, value.y, value.z);
}

}  // namespace rt
