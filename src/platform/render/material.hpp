#pragma once

#include <string>

#include <glm/vec4.hpp>

namespace rt {

// How a renderer paints: for now a name and a tint, rgba in [0, 1].
struct Material {
    std::string name;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace rt
