#include "platform/physics/physics.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"

namespace rt {
namespace {

// Entry of a ray into one box, tested in the box's local space: there the box is
// axis-aligned, and since the local direction is the world direction mapped by
// the same affine inverse, the ray parameter is still the world distance.
bool IntersectBox(BoxCollider& box, const Ray& ray, float maxDistance, RaycastHit& hit) {
    const glm::mat4 toWorld = box.transform().localToWorldMatrix();
    const glm::mat3 linear(toWorld);
    // A collapsed transform (zero scale on an axis) has no volume to hit.
    if (std::abs(glm::determinant(linear)) < 1e-12f) return false;
    const glm::mat4 toLocal = glm::inverse(toWorld);
    const glm::vec3 origin(toLocal * glm::vec4(ray.origin, 1.0f));
    const glm::vec3 dir(toLocal * glm::vec4(ray.direction, 0.0f));
    const glm::vec3 half = glm::abs(box.size) * 0.5f;
    const glm::vec3 lo = box.center - half;
    const glm::vec3 hi = box.center + half;

    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (dir[axis] == 0.0f) {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - origin[axis]) / dir[axis];
        float t2 = (hi[axis] - origin[axis]) / dir[axis];
        // Entering through the low face means travelling towards +axis.
        float sign = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = axis;
            enterSign = sign;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // Starting inside (or with the whole box behind) is not a hit.
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxDistance) return false;

    glm::vec3 localNormal(0.0f);
    localNormal[enterAxis] = enterSign;
    // Normals map with the inverse transpose so they stay perpendicular to the
    // faces under non-uniform scale.
    const glm::vec3 worldNormal = glm::transpose(glm::mat3(toLocal)) * localNormal;

    hit.collider = &box;
    hit.distance = tEnter;
    hit.point = ray.GetPoint(tEnter);
    hit.normal = glm::normalize(worldNormal);
    return true;
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& out, float maxDistance, int layerMask) {
    return Raycast(World::Current(), ray, out, maxDistance, layerMask);
}

bool Physics::Raycast(World& world, const Ray& ray, RaycastHit& out, float maxDistance,
                      int layerMask) {
    out = RaycastHit{};
    if (ray.direction == glm::vec3(0.0f) || std::isnan(maxDistance) || maxDistance < 0.0f)
        return false;
    RaycastHit best;
    world.registry(World::Registry::Colliders).Visit([&](Component& c) {
        auto& box = static_cast<BoxCollider&>(c);
        const int layer = box.gameObject().layer();
        if (layer < 0 || layer > 31) return;
        if ((static_cast<unsigned>(layerMask) & (1u << layer)) == 0) return;
        RaycastHit candidate;
        // Strictly nearer only: on a tie the earlier-created collider wins.
        float limit = best.collider != nullptr ? best.distance : maxDistance;
        if (IntersectBox(box, ray, limit, candidate) &&
            (best.collider == nullptr || candidate.distance < best.distance)) {
            best = candidate;
        }
    });
    if (best.collider == nullptr) return false;
    out = best;
    return true;
}

}  // namespace rt
