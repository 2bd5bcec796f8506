#include "platform/render/camera.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/world.hpp"

namespace rt {

Camera* Camera::main() {
    World* world = World::CurrentOrNull();
    return world != nullptr ? MainOf(*world) : nullptr;
}

Camera* Camera::MainOf(const World& world) {
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    world.registry(World::Registry::Cameras).Visit([&](Component& c) {
        auto& camera = static_cast<Camera&>(c);
        if (tagged == nullptr && camera.gameObject().CompareTag("MainCamera")) tagged = &camera;
        if (first == nullptr) first = &camera;
    });
    return tagged != nullptr ? tagged : first;
}

int Camera::pixelWidth() const {
    return std::max(1, world().screen().width);
}

int Camera::pixelHeight() const {
    return std::max(1, world().screen().height);
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const Transform& t = transform();
    const glm::vec3 d = world - t.position();
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    return {glm::dot(d, t.right()) / (2.0f * halfWidth) + 0.5f,
            glm::dot(d, t.up()) / (2.0f * halfHeight) + 0.5f, glm::dot(d, t.forward())};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Transform& t = transform();
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    return t.position() + t.right() * ((viewport.x - 0.5f) * 2.0f * halfWidth) +
           t.up() * ((viewport.y - 0.5f) * 2.0f * halfHeight) + t.forward() * viewport.z;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint({screen.x / static_cast<float>(pixelWidth()),
                                 screen.y / static_cast<float>(pixelHeight()), screen.z});
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    return Ray(ScreenToWorldPoint({screen, nearClipPlane}), transform().forward());
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    return ScreenPointToRay(glm::vec2(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    return Ray(ViewportToWorldPoint({viewport, nearClipPlane}), transform().forward());
}

}  // namespace rt
