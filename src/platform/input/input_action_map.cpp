#include "platform/input/input_action_map.hpp"

#include "platform/core/world.hpp"
#include "platform/input/input_system.hpp"

namespace rt {
namespace {

InputSystem* CurrentInput() {
    World* world = World::CurrentOrNull();
    return world != nullptr ? &world->input() : nullptr;
}

}  // namespace

InputActionMap::InputActionMap(std::string name)
    : name_(std::move(name)), system_(CurrentInput()) {}

InputActionMap::InputActionMap(std::string name, InputSystem& system)
    : name_(std::move(name)), system_(&system) {}

InputActionMap::~InputActionMap() {
    if (system_ != nullptr) system_->Unregister(*this);
}

InputAction& InputActionMap::AddAction(std::string name, InputActionType type) {
    actions_.push_back(std::make_unique<InputAction>(*this, std::move(name), type));
    InputAction& action = *actions_.back();
    action.ResetState(enabled_ ? InputActionPhase::Waiting : InputActionPhase::Disabled);
    return action;
}

InputAction* InputActionMap::FindAction(std::string_view name) const {
    for (const auto& action : actions_) {
        if (action->name() == name) return action.get();
    }
    return nullptr;
}

void InputActionMap::Enable() {
    if (enabled_) return;
    enabled_ = true;
    for (const auto& action : actions_)
        action->ResetState(InputActionPhase::Waiting);
    if (system_ != nullptr) system_->Register(*this);
}

void InputActionMap::Disable() {
    if (!enabled_) return;
    enabled_ = false;
    for (const auto& action : actions_)
        action->ResetState(InputActionPhase::Disabled);
    if (system_ != nullptr) system_->Unregister(*this);
}

}  // namespace rt
