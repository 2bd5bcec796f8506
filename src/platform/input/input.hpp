#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/input/key_code.hpp"

namespace rt {

// Direct device reads of the current world's input, for desktop tooling: "down"
// and "up" hold for the one frame whose input step saw the change.
// Buttons: 0 left, 1 right, 2 middle.
class Input {
  public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    // Pixels from the bottom-left; z is 0.
    static glm::vec3 mousePosition();
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKey(KeyCode key);
    // The keys that went down this frame, in the order they were struck.
    static const std::vector<KeyCode>& KeyPresses();
};

}  // namespace rt
