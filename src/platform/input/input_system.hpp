#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/input_action.hpp"
#include "platform/input/key_code.hpp"

namespace rt {

class World;
class InputActionMap;

// Device input of one world. The front-end queues device events as they come;
// Process(), first thing in every frame, applies them in order: device state
// changes, the enabled maps' actions fire their callbacks synchronously, and
// the per-frame "went down / went up" flags are set for this frame.
// Times are the world's real time of the frame that applies an event.
class InputSystem {
  public:
    static constexpr int kMouseButtons = 3;  // left, right, middle

    explicit InputSystem(World& world);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void Process();

    // --- fed by the front-end (screen pixels, origin at the bottom-left) ---------
    // The pointer moves to `position`, then the button changes.
    void QueueMouseButton(bool down, const glm::vec2& position, int button = 0);
    void QueueMouseMove(const glm::vec2& position);
    // The primary touch: moves to `position`, then goes down or up. A down while
    // already down is a drag.
    void QueueTouch(bool down, const glm::vec2& position);
    void QueueKey(KeyCode key, bool down);

    // --- device state as of the last Process() ----------------------------------
    glm::vec2 mousePosition() const { return ControlValue(InputControl::MousePosition); }
    glm::vec2 touchPosition() const { return ControlValue(InputControl::TouchPosition); }
    bool touchPressed() const { return ControlValue(InputControl::TouchPress).x > 0.0f; }
    // The primary touch went down / up during the last Process(): both are set
    // for a tap that began and ended between two frames. The positions are
    // those of the last such transition.
    bool GetTouchDown() const { return touch_.down; }
    bool GetTouchUp() const { return touch_.up; }
    glm::vec2 touchDownPosition() const { return touchDownAt_; }
    glm::vec2 touchUpPosition() const { return touchUpAt_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    // Every key that went down during the last Process(), in the order the
    // strokes came: two quick strokes between frames are two presses here.
    const std::vector<KeyCode>& KeyPresses() const { return keyPresses_; }

    glm::vec2 ControlValue(InputControl control) const {
        return controls_[static_cast<size_t>(control)].value;
    }
    // Rises each time the control changes; 0 if it never has.
    uint64_t ControlSerial(InputControl control) const {
        return controls_[static_cast<size_t>(control)].serial;
    }
    size_t RegisteredMapCount() const { return maps_.size(); }

  private:
    friend class InputActionMap;

    enum class EventKind { MouseButton, MouseMove, Touch, Key };
    struct Event {
        EventKind kind;
        bool down = false;
        glm::vec2 position{0.0f};
        int button = 0;
        KeyCode key = KeyCode::None;
    };
    struct ControlState {
        glm::vec2 value{0.0f};
        uint64_t serial = 0;
    };
    struct FrameFlags {
        bool held = false;
        bool down = false;
        bool up = false;
    };

    void Register(InputActionMap& map);
    void Unregister(InputActionMap& map);
    void Apply(const Event& event, double time);
    void SetControl(InputControl control, glm::vec2 value, double time);
    void CheckTimeouts(double time);
    static void SetFlags(FrameFlags& flags, bool down);

    World& world_;
    std::vector<Event> queue_;
    std::vector<InputActionMap*> maps_;
    std::array<ControlState, static_cast<size_t>(InputControl::Count)> controls_{};
    uint64_t serial_ = 0;
    std::array<FrameFlags, kMouseButtons> mouseButtons_{};
    std::array<FrameFlags, static_cast<size_t>(KeyCode::Count)> keys_{};
    std::vector<KeyCode> keyPresses_;
    FrameFlags touch_{};
    glm::vec2 touchDownAt_{0.0f};
    glm::vec2 touchUpAt_{0.0f};
};

}  // namespace rt
