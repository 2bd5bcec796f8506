#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_action.hpp"

namespace rt {

class InputSystem;

// A named set of actions switched on and off together. While enabled it is
// registered with its world's input system and its actions see device events;
// a disabled map fires nothing. Destroying the map unregisters it.
class InputActionMap {
  public:
    // Attaches to the current world's input system (none: the map never fires).
    explicit InputActionMap(std::string name);
    InputActionMap(std::string name, InputSystem& system);
    ~InputActionMap();
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& name() const { return name_; }
    InputAction& AddAction(std::string name, InputActionType type = InputActionType::Button);
    InputAction* FindAction(std::string_view name) const;
    const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }

    // Enabling starts every action fresh: a press that began while the map was
    // off does not complete a tap after it is switched on.
    void Enable();
    void Disable();
    bool enabled() const { return enabled_; }
    InputSystem* system() const { return system_; }

  private:
    friend class InputAction;
    friend class InputSystem;

    std::string name_;
    InputSystem* system_ = nullptr;
    bool enabled_ = false;
    std::vector<std::unique_ptr<InputAction>> actions_;
    // Lets dispatch notice that a callback destroyed the map under it.
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

}  // namespace rt
