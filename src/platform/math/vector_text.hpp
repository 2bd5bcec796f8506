#pragma once

#include <string>

#include <glm/vec3.hpp>

namespace rt {

// The default text form of a 3-vector: "(0.00, 0.50, 0.00)", two decimals each,
// independent of the locale. Scene object names are built from it.
std::string ToString(const glm::vec3& value);

}  // namespace rt
