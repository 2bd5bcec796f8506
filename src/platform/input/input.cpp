#include "platform/input/input.hpp"

#include "platform/core/world.hpp"
#include "platform/input/input_system.hpp"

namespace rt {

bool Input::GetMouseButtonDown(int button) {
    return World::Current().input().GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return World::Current().input().GetMouseButtonUp(button);
}
bool Input::GetMouseButton(int button) {
    return World::Current().input().GetMouseButton(button);
}
glm::vec3 Input::mousePosition() {
    return glm::vec3(World::Current().input().mousePosition(), 0.0f);
}
bool Input::GetKeyDown(KeyCode key) {
    return World::Current().input().GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return World::Current().input().GetKeyUp(key);
}
bool Input::GetKey(KeyCode key) {
    return World::Current().input().GetKey(key);
}
const std::vector<KeyCode>& Input::KeyPresses() {
    return World::Current().input().KeyPresses();
}

}  // namespace rt
