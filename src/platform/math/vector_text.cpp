#include "platform/math/vector_text.hpp"

#include "platform/text/format.hpp"

namespace rt {

std::string ToString(const glm::vec3& value) {
    // Format never consults the locale, so this is invariant already.
    return rt::Format("({:.2f}, {:.2f}, {:.2f})", value.x, value.y, value.z);
}

}  // namespace rt
