#pragma once

#include <limits>

#include "platform/physics/ray.hpp"
#include "platform/physics/raycast_hit.hpp"

namespace rt {

class World;

// Ray queries against the box colliders of the current world.
class Physics {
  public:
    static constexpr int kIgnoreRaycastLayer = 2;
    // Every layer except the one whose objects opt out of pointer rays.
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

    // The nearest live collider on an object whose layer is in layerMask, whose
    // entry point lies within maxDistance of the ray's origin. A collider the ray
    // starts inside is not hit. On a miss `out` is reset to an empty record.
    static bool Raycast(const Ray& ray, RaycastHit& out,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = kDefaultRaycastLayers);
    static bool Raycast(World& world, const Ray& ray, RaycastHit& out,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = kDefaultRaycastLayers);
};

}  // namespace rt
