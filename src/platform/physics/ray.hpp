#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace rt {

// A half-line. The direction is kept at unit length so that a distance along the
// ray is a distance in world units.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const glm::vec3& o, const glm::vec3& d) : origin(o), direction(Normalised(d)) {}

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }

  private:
    static glm::vec3 Normalised(const glm::vec3& d) {
        float len = glm::length(d);
        return len > 0.0f ? d / len : glm::vec3(0.0f);
    }
};

}  // namespace rt
