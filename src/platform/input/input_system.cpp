#include "platform/input/input_system.hpp"

#include <algorithm>

#include "platform/core/world.hpp"
#include "platform/input/input_action_map.hpp"

namespace rt {
namespace {

InputControl MouseButtonControl(int button) {
    switch (button) {
        case 1:
            return InputControl::MouseRight;
        case 2:
            return InputControl::MouseMiddle;
        default:
            return InputControl::MouseLeft;
    }
}

glm::vec2 ButtonValue(bool down) {
    return {down ? 1.0f : 0.0f, 0.0f};
}

// The maps to deliver one change to, taken before the first callback runs: a
// callback may switch maps on or off or destroy them.
struct Target {
    InputActionMap* map;
    std::weak_ptr<char> life;
};

}  // namespace

InputSystem::InputSystem(World& world) : world_(world) {}

InputSystem::~InputSystem() {
    // Maps that outlive their world stop talking to it.
    for (InputActionMap* map : maps_)
        map->system_ = nullptr;
}

void InputSystem::Register(InputActionMap& map) {
    if (std::find(maps_.begin(), maps_.end(), &map) == maps_.end()) maps_.push_back(&map);
}

void InputSystem::Unregister(InputActionMap& map) {
    maps_.erase(std::remove(maps_.begin(), maps_.end(), &map), maps_.end());
}

void InputSystem::QueueMouseButton(bool down, const glm::vec2& position, int button) {
    queue_.push_back({EventKind::MouseButton, down, position, button, KeyCode::None});
}

void InputSystem::QueueMouseMove(const glm::vec2& position) {
    queue_.push_back({EventKind::MouseMove, false, position, 0, KeyCode::None});
}

void InputSystem::QueueTouch(bool down, const glm::vec2& position) {
    queue_.push_back({EventKind::Touch, down, position, 0, KeyCode::None});
}

void InputSystem::QueueKey(KeyCode key, bool down) {
    queue_.push_back({EventKind::Key, down, glm::vec2(0.0f), 0, key});
}

void InputSystem::Process() {
    for (auto& flags : mouseButtons_)
        flags.down = flags.up = false;
    for (auto& flags : keys_)
        flags.down = flags.up = false;
    keyPresses_.clear();
    touch_.down = touch_.up = false;
    const double now = world_.clock().realTime;
    // Events a callback queues belong to the next frame.
    std::vector<Event> events;
    events.swap(queue_);
    for (const Event& event : events)
        Apply(event, now);
    CheckTimeouts(now);
}

void InputSystem::SetFlags(FrameFlags& flags, bool down) {
    if (down && !flags.held) {
        flags.held = true;
        flags.down = true;
    } else if (!down && flags.held) {
        flags.held = false;
        flags.up = true;
    }
}

void InputSystem::Apply(const Event& event, double time) {
    switch (event.kind) {
        case EventKind::MouseButton:
            if (event.button < 0 || event.button >= kMouseButtons) return;
            SetControl(InputControl::MousePosition, event.position, time);
            SetFlags(mouseButtons_[static_cast<size_t>(event.button)], event.down);
            SetControl(MouseButtonControl(event.button), ButtonValue(event.down), time);
            return;
        case EventKind::MouseMove:
            SetControl(InputControl::MousePosition, event.position, time);
            return;
        case EventKind::Touch:
            if (event.down && !touch_.held) touchDownAt_ = event.position;
            if (!event.down && touch_.held) touchUpAt_ = event.position;
            SetFlags(touch_, event.down);
            SetControl(InputControl::TouchPosition, event.position, time);
            SetControl(InputControl::TouchPress, ButtonValue(event.down), time);
            return;
        case EventKind::Key: {
            auto index = static_cast<size_t>(event.key);
            if (event.key == KeyCode::None || index >= keys_.size()) return;
            if (event.down && !keys_[index].held) keyPresses_.push_back(event.key);
            SetFlags(keys_[index], event.down);
            return;
        }
    }
}

void InputSystem::SetControl(InputControl control, glm::vec2 value, double time) {
    ControlState& state = controls_[static_cast<size_t>(control)];
    if (state.value == value) return;
    state.value = value;
    state.serial = ++serial_;

    std::vector<Target> targets;
    targets.reserve(maps_.size());
    for (InputActionMap* map : maps_)
        targets.push_back({map, map->life_});
    for (const Target& target : targets) {
        auto live = [&] {
            return !target.life.expired() && target.map->enabled_ && target.map->system_ == this;
        };
        for (size_t a = 0; live() && a < target.map->actions_.size(); ++a) {
            InputAction& action = *target.map->actions_[a];
            for (size_t b = 0; b < action.bindings_.size(); ++b) {
                if (!action.bindings_[b].Matches(control)) continue;
                if (!action.OnControlChanged(b, value, time)) break;
            }
        }
    }
}

void InputSystem::CheckTimeouts(double time) {
    std::vector<Target> targets;
    targets.reserve(maps_.size());
    for (InputActionMap* map : maps_)
        targets.push_back({map, map->life_});
    for (const Target& target : targets) {
        auto live = [&] {
            return !target.life.expired() && target.map->enabled_ && target.map->system_ == this;
        };
        for (size_t a = 0; live() && a < target.map->actions_.size(); ++a)
            target.map->actions_[a]->CheckTimeouts(time);
    }
}

bool InputSystem::GetMouseButton(int button) const {
    return button >= 0 && button < kMouseButtons && mouseButtons_[static_cast<size_t>(button)].held;
}

bool InputSystem::GetMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons && mouseButtons_[static_cast<size_t>(button)].down;
}

bool InputSystem::GetMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && mouseButtons_[static_cast<size_t>(button)].up;
}

bool InputSystem::GetKey(KeyCode key) const {
    auto index = static_cast<size_t>(key);
    return index < keys_.size() && keys_[index].held;
}

bool InputSystem::GetKeyDown(KeyCode key) const {
    auto index = static_cast<size_t>(key);
    return index < keys_.size() && keys_[index].down;
}

bool InputSystem::GetKeyUp(KeyCode key) const {
    auto index = static_cast<size_t>(key);
    return index < keys_.size() && keys_[index].up;
}

}  // namespace rt
