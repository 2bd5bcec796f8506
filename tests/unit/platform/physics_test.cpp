#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/geometric.hpp>

#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics.hpp"

namespace {

struct BoxSetup {
    std::string name;
    glm::vec3 position{0.0f};
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};
    glm::vec3 euler{0.0f};
    glm::vec3 scale{1.0f};
};

class PhysicsRaycast : public ::testing::Test {
  protected:
    rt::BoxCollider* Box(const BoxSetup& setup) {
        return world.Build([&] {
            auto* go = world.CreateGameObject(setup.name);
            go->transform().SetLocalPosition(setup.position);
            go->transform().SetLocalEulerAngles(setup.euler);
            go->transform().SetLocalScale(setup.scale);
            auto* box = go->AddComponent<rt::BoxCollider>();
            box->size = setup.size;
            box->center = setup.center;
            return box;
        });
    }

    // Straight down the view direction from in front of the board.
    static rt::Ray Forward(float x, float y) { return rt::Ray({x, y, -10.0f}, {0, 0, 1}); }

    static std::string HitName(const rt::RaycastHit& hit) {
        return hit.HitObject() != nullptr ? hit.HitObject()->name() : "<none>";
    }

    rt::World world;
};

TEST_F(PhysicsRaycast, NearestOfTwoBoxesWinsWhateverTheCreationOrder) {
    Box({.name = "far", .position = {0, 0, 3}});
    Box({.name = "near", .position = {0, 0, -2}});
    rt::RaycastHit hit;
    ASSERT_TRUE(rt::Physics::Raycast(Forward(0.1f, 0.2f), hit));
    EXPECT_EQ(HitName(hit), "near");
    EXPECT_FLOAT_EQ(hit.distance, 7.5f);  // enters the face at z = -2.5
    EXPECT_NEAR(glm::distance(hit.point, glm::vec3(0.1f, 0.2f, -2.5f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(hit.normal, glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
    EXPECT_EQ(hit.transform(), &hit.collider->transform());
}

// A cell's tap target reaches from the board plane towards the viewer; the ray
// meets its front face at z = -depth.
TEST_F(PhysicsRaycast, TapTargetIsMetAtItsDepth) {
    const float depth = 0.85f + 0.15f * 5.0f;
    Box({.name = "cell", .size = {1, 1, depth}, .center = {0, 0, -depth / 2}});
    rt::RaycastHit hit;
    ASSERT_TRUE(rt::Physics::Raycast(Forward(0.3f, -0.3f), hit));
    EXPECT_NEAR(hit.point.z, -depth, 1e-5f);
    EXPECT_FALSE(rt::Physics::Raycast(Forward(0.51f, 0.0f), hit));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.HitObject(), nullptr);
}

// Colliders that must be skipped, each with a live box behind it to catch the
// ray instead.
TEST_F(PhysicsRaycast, SkipsCollidersThatAreNotLive) {
    struct Case {
        const char* what;
        std::function<void(rt::BoxCollider&)> spoil;
    };
    const Case cases[] = {
        {"disabled collider", [](rt::BoxCollider& b) { b.SetEnabled(false); }},
        {"inactive object", [](rt::BoxCollider& b) { b.gameObject().SetActive(false); }},
        {"inactive parent",
         [](rt::BoxCollider& b) {
             auto* parent = b.world().CreateGameObject("parent");
             b.transform().SetParent(&parent->transform());
             parent->SetActive(false);
         }},
        {"ignore-raycast layer",
         [](rt::BoxCollider& b) { b.gameObject().SetLayer(rt::Physics::kIgnoreRaycastLayer); }},
        {"collapsed scale",
         [](rt::BoxCollider& b) {
             b.transform().SetLocalScale({1, 1, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::World fresh;
        rt::BoxCollider* front = nullptr;
        fresh.Build([&] {
            auto* go = fresh.CreateGameObject("front");
            front = go->AddComponent<rt::BoxCollider>();
            auto* back = fresh.CreateGameObject("back");
            back->transform().SetLocalPosition({0, 0, 5});
            back->AddComponent<rt::BoxCollider>();
        });
        c.spoil(*front);
        rt::RaycastHit hit;
        ASSERT_TRUE(rt::Physics::Raycast(Forward(0, 0), hit));
        EXPECT_EQ(HitName(hit), "back");
        EXPECT_FALSE(std::isnan(hit.distance));
    }
}

TEST_F(PhysicsRaycast, RayStartingInsideABoxPassesThroughIt) {
    Box({.name = "around", .size = {4, 4, 4}});
    Box({.name = "beyond", .position = {0, 0, 5}});
    rt::RaycastHit hit;
    ASSERT_TRUE(rt::Physics::Raycast(rt::Ray({0.5f, 0.5f, 0.0f}, {0, 0, 1}), hit));
    EXPECT_EQ(HitName(hit), "beyond");
    // Pointing away from everything: nothing, even though the ray is inside a box.
    EXPECT_FALSE(rt::Physics::Raycast(rt::Ray({0.5f, 0.5f, 0.0f}, {0, 0, -1}), hit));
}

TEST_F(PhysicsRaycast, BoxesBehindTheOriginOrBeyondMaxDistanceAreMissed) {
    Box({.name = "box", .position = {0, 0, 0}});
    rt::RaycastHit hit;
    EXPECT_FALSE(rt::Physics::Raycast(rt::Ray({0, 0, 5}, {0, 0, 1}), hit));
    EXPECT_FALSE(rt::Physics::Raycast(Forward(0, 0), hit, 9.0f));
    EXPECT_TRUE(rt::Physics::Raycast(Forward(0, 0), hit, 9.5f));
}

// Rotation and scale come from the transform, parents included: a point just
// outside the unrotated box lies inside the rotated or stretched one.
TEST_F(PhysicsRaycast, BoxesFollowTheirTransformsRotationAndScale) {
    struct Case {
        const char* what;
        BoxSetup setup;
        glm::vec2 at;
        bool hits;
        float entryZ;
        glm::vec3 normal;
    };
    const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2.0f;
    const Case cases[] = {
        // Turned about the view axis the square becomes a diamond reaching 0.707.
        {"45 deg about z, inside the corner",
         {.name = "box", .euler = {0, 0, 45}},
         {0.65f, 0},
         true,
         -0.5f,
         {0, 0, -1}},
        {"45 deg about z, beyond the corner",
         {.name = "box", .euler = {0, 0, 45}},
         {0.75f, 0},
         false,
         0,
         {}},
        {"stretched along x",
         {.name = "box", .scale = {3, 1, 1}},
         {1.4f, 0},
         true,
         -0.5f,
         {0, 0, -1}},
        {"stretched, outside", {.name = "box", .scale = {3, 1, 1}}, {1.6f, 0}, false, 0, {}},
        // The front face tips towards +y and is met further from the board.
        {"tilted 30 deg about x",
         {.name = "box", .euler = {30, 0, 0}},
         {0, 0},
         true,
         -0.5f / c30,
         {0, s30, -c30}},
        {"offset centre", {.name = "box", .center = {2, 0, 0}}, {2.4f, 0}, true, -0.5f, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::World fresh;
        fresh.Build([&] {
            auto* go = fresh.CreateGameObject("box");
            go->transform().SetLocalEulerAngles(c.setup.euler);
            go->transform().SetLocalScale(c.setup.scale);
            auto* box = go->AddComponent<rt::BoxCollider>();
            box->center = c.setup.center;
        });
        rt::RaycastHit hit;
        ASSERT_EQ(rt::Physics::Raycast(Forward(c.at.x, c.at.y), hit), c.hits);
        if (!c.hits) continue;
        EXPECT_NEAR(hit.point.z, c.entryZ, 1e-3f);
        EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-4f);
    }
}

// Under a non-uniform scale the normal must stay perpendicular to the face: a
// box turned 45 deg about z and stretched along its own x has its faces at a
// different slant than 45 deg.
TEST_F(PhysicsRaycast, NormalStaysPerpendicularUnderNonUniformScale) {
    rt::BoxCollider* box = nullptr;
    world.Build([&] {
        auto* parent = world.CreateGameObject("parent");
        parent->transform().SetLocalScale({2, 1, 1});
        auto* go = world.CreateGameObject("box", &parent->transform());
        go->transform().SetLocalEulerAngles({0, 0, 45});
        box = go->AddComponent<rt::BoxCollider>();
    });
    // Travelling along -x into the right-hand slanted faces.
    rt::RaycastHit hit;
    ASSERT_TRUE(rt::Physics::Raycast(rt::Ray({5, 0.1f, 0}, {-1, 0, 0}), hit));
    // Two points on the entered face: its edge directions must both be
    // perpendicular to the normal.
    glm::mat4 m = box->transform().localToWorldMatrix();
    glm::vec3 edgeA = glm::vec3(m * glm::vec4(0, 1, 0, 0));
    glm::vec3 edgeB = glm::vec3(m * glm::vec4(0, 0, 1, 0));
    glm::vec3 edgeC = glm::vec3(m * glm::vec4(1, 0, 0, 0));
    bool perpToXFace = std::abs(glm::dot(hit.normal, edgeA)) < 1e-4f &&
                       std::abs(glm::dot(hit.normal, edgeB)) < 1e-4f;
    bool perpToYFace = std::abs(glm::dot(hit.normal, edgeC)) < 1e-4f &&
                       std::abs(glm::dot(hit.normal, edgeB)) < 1e-4f;
    EXPECT_TRUE(perpToXFace || perpToYFace);
    EXPECT_GT(hit.normal.x, 0.0f);  // faces the ray
}

TEST_F(PhysicsRaycast, MissResetsTheRecordAndADegenerateRayHitsNothing) {
    Box({.name = "box"});
    rt::RaycastHit hit;
    ASSERT_TRUE(rt::Physics::Raycast(Forward(0, 0), hit));
    EXPECT_FALSE(rt::Physics::Raycast(Forward(5, 5), hit));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_FALSE(rt::Physics::Raycast(rt::Ray({0, 0, -10}, {0, 0, 0}), hit));
}

}  // namespace
