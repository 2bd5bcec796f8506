#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/camera.hpp"

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

rt::Camera* AddCamera(rt::World& world, const std::string& name, glm::vec3 position,
                      glm::vec3 euler, float size) {
    return world.Build([&] {
        auto* go = world.CreateGameObject(name);
        go->transform().SetLocalPosition(position);
        go->transform().SetLocalEulerAngles(euler);
        auto* camera = go->AddComponent<rt::Camera>();
        camera->orthographicSize = size;
        return camera;
    });
}

TEST(Camera, UntiltedCameraMapsTheViewRectangleOntoTheScreen) {
    rt::World world;
    world.screen().width = 1080;
    world.screen().height = 1920;
    rt::Camera* cam = AddCamera(world, "cam", {0, 0, -10}, {0, 0, 0}, 5.0f);
    const float halfWidth = 5.0f * 1080.0f / 1920.0f;
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {540, 960, 10}, 1e-3f);
    // Bottom-left origin: +x is right, +y is up.
    ExpectNear(cam->WorldToScreenPoint({-halfWidth, -5, 2}), {0, 0, 12}, 1e-3f);
    ExpectNear(cam->WorldToScreenPoint({halfWidth, 5, 0}), {1080, 1920, 10}, 1e-3f);
    ExpectNear(cam->WorldToViewportPoint({halfWidth / 2, 0, 0}), {0.75f, 0.5f, 10}, 1e-5f);
}

struct ScreenSize {
    int width;
    int height;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const ScreenSize& c, std::ostream* os) {
    *os << c.width << " x " << c.height;
}

class TiltedCamera : public ::testing::TestWithParam<ScreenSize> {
  protected:
    void SetUp() override {
        world.screen().width = GetParam().width;
        world.screen().height = GetParam().height;
        // Looking along +z at the board, tipped so the blocks show a side.
        cam = AddCamera(world, "Main Camera", {0.3f, -4.0f, -12.0f}, {-15, 5, 3}, 6.5f);
    }
    rt::World world;
    rt::Camera* cam = nullptr;
};

TEST_P(TiltedCamera, WorldAndScreenPointsRoundTrip) {
    const glm::vec3 points[] = {
        {0, 0, 0}, {-1.5f, 2.5f, 0}, {2, -2.5f, -1.6f}, {0.5f, 0.5f, -2.35f}};
    for (const glm::vec3& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z);
        const glm::vec3 screen = cam->WorldToScreenPoint(p);
        ExpectNear(cam->ScreenToWorldPoint(screen), p, 1e-4f);
        const glm::vec3 viewport = cam->WorldToViewportPoint(p);
        ExpectNear(cam->ViewportToWorldPoint(viewport), p, 1e-4f);
        EXPECT_NEAR(screen.x, viewport.x * static_cast<float>(GetParam().width), 1e-2f);
        EXPECT_NEAR(screen.y, viewport.y * static_cast<float>(GetParam().height), 1e-2f);
        // z is the distance along the camera's forward.
        const rt::Transform& t = cam->transform();
        EXPECT_NEAR(screen.z, glm::dot(p - t.position(), t.forward()), 1e-4f);
    }
    // The point straight ahead of the camera is the screen centre.
    const rt::Transform& t = cam->transform();
    ExpectNear(cam->WorldToScreenPoint(t.position() + t.forward() * 7.0f),
               {GetParam().width / 2.0f, GetParam().height / 2.0f, 7.0f}, 1e-2f);
}

TEST_P(TiltedCamera, ScreenPointRayStartsOnTheNearPlaneAndHitsTheBoxUnderIt) {
    // A 3 x 3 board of cell tap targets of different depths.
    world.Build([&] {
        int n = 0;
        for (int y = -1; y <= 1; ++y) {
            for (int x = -1; x <= 1; ++x) {
                float depth = 0.85f + 0.15f * static_cast<float>(++n);
                auto* go =
                    world.CreateGameObject("cell " + std::to_string(x) + "," + std::to_string(y));
                go->transform().SetLocalPosition({x, y, 0});
                auto* box = go->AddComponent<rt::BoxCollider>();
                box->size = {1, 1, depth};
                box->center = {0, 0, -depth / 2};
            }
        }
    });
    const rt::Transform& t = cam->transform();
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            const std::string name = "cell " + std::to_string(x) + "," + std::to_string(y);
            SCOPED_TRACE(name);
            // Aim at the middle of the cell's front face, where the viewer sees it.
            rt::GameObject* cell = world.Find(name);
            const auto* box = cell->GetComponent<rt::BoxCollider>();
            const glm::vec3 face = cell->transform().position() + glm::vec3(0, 0, -box->size.z);
            const glm::vec3 screen = cam->WorldToScreenPoint(face);
            const rt::Ray ray = cam->ScreenPointToRay(glm::vec2(screen));
            EXPECT_NEAR(glm::dot(ray.origin - t.position(), t.forward()), cam->nearClipPlane,
                        1e-4f);
            ExpectNear(ray.direction, t.forward(), 1e-6f);
            rt::RaycastHit hit;
            ASSERT_TRUE(rt::Physics::Raycast(ray, hit));
            EXPECT_EQ(hit.HitObject(), cell);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TiltedCamera,
                         ::testing::Values(ScreenSize{1080, 1920}, ScreenSize{1170, 2532}),
                         [](const auto& param) {
                             return std::to_string(param.param.width) + "By" +
                                    std::to_string(param.param.height);
                         });

TEST(Camera, MainPrefersTheTaggedLiveCamera) {
    rt::World world;
    EXPECT_EQ(rt::Camera::main(), nullptr);
    rt::Camera* first = AddCamera(world, "first", {}, {}, 5);
    rt::Camera* tagged = AddCamera(world, "tagged", {}, {}, 5);
    EXPECT_EQ(rt::Camera::main(), first);
    tagged->gameObject().SetTag("MainCamera");
    EXPECT_EQ(rt::Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(rt::Camera::main(), first);
    tagged->SetEnabled(true);
    first->gameObject().SetActive(false);
    tagged->gameObject().SetActive(false);
    EXPECT_EQ(rt::Camera::main(), nullptr);
}

TEST(Camera, ZeroSizedScreenKeepsTheMathsFinite) {
    rt::World world;
    world.screen().width = 0;
    world.screen().height = 0;
    rt::Camera* cam = AddCamera(world, "cam", {0, 0, -10}, {}, 5);
    const glm::vec3 p = cam->ScreenToWorldPoint({0, 0, 10});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

}  // namespace
