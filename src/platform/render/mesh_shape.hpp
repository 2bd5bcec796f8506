#pragma once

#include <glm/vec3.hpp>

#include "platform/core/component.hpp"

namespace rt {

class MeshShape;
template <>
struct ComponentKindOf<MeshShape> {
    static constexpr uint32_t value = kinds::kMeshShape;
};

// A solid drawn from flat faces, painted with the Renderer on the same object.
// The shape stands on its base at `offset` in the object's local space: it spans
// size.x along x and size.y along y around the offset, and rises size.z from
// the base towards -z (towards the camera).
class MeshShape : public Component {
  public:
    MeshShape() { AddKinds(kinds::kMeshShape); }

    enum class Kind {
        Box,
        RoundedBlock,  // a box with bevelled edges and corners
        Prism,         // a gable roof: ridge along x at the full height
        Pyramid,       // four slopes meeting at the apex
        Cylinder,      // an upright prism on a `segments`-sided base
        Dome,          // a half ellipsoid from stacked rings
    };

    Kind kind = Kind::Box;
    glm::vec3 size{1.0f, 1.0f, 1.0f};
    glm::vec3 offset{0.0f, 0.0f, 0.0f};
    float bevel = 0.08f;  // RoundedBlock: how far the edges are cut back
    int segments = 8;     // Cylinder and Dome: sides around
};

}  // namespace rt
