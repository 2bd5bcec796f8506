#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>

namespace rt {

class InputAction;
class InputActionMap;
class InputSystem;

enum class InputActionType {
    Button,  // pressed or not; bindings may carry an interaction
    Value,   // follows its controls' value (a position, say)
};

enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

// The concrete device controls a binding path can resolve to.
enum class InputControl : uint8_t {
    MouseLeft,
    MouseRight,
    MouseMiddle,
    MousePosition,
    TouchPress,
    TouchPosition,
    Count
};

// What a binding does with its control's presses.
enum class InputInteraction {
    Default,  // a button performs as soon as it is pressed, cancels on release
    Tap,      // performs on a release within `duration` of the press
};

// One path an action listens to, e.g. "<Mouse>/leftButton" with "tap".
struct InputBinding {
    static constexpr float kDefaultTapDuration = 0.2f;
    static constexpr float kDefaultPressPoint = 0.5f;

    std::string path;
    std::string interactions;
    uint32_t controls = 0;  // bit per InputControl the path matches
    InputInteraction interaction = InputInteraction::Default;
    float duration = kDefaultTapDuration;
    float pressPoint = kDefaultPressPoint;

    bool Matches(InputControl control) const {
        return (controls & (1u << static_cast<unsigned>(control))) != 0;
    }

    // Reads a path and an interaction string; throws std::invalid_argument on
    // anything it does not know, so a typo fails loudly where the map is built.
    static InputBinding Parse(const std::string& path, const std::string& interactions);
};

// Handed to action callbacks: which action, which phase, and the value of the
// control that caused it. Buttons read as (0 or 1, 0).
class CallbackContext {
  public:
    InputAction& action() const { return *action_; }
    InputActionPhase phase() const { return phase_; }
    bool started() const { return phase_ == InputActionPhase::Started; }
    bool performed() const { return phase_ == InputActionPhase::Performed; }
    bool canceled() const { return phase_ == InputActionPhase::Canceled; }
    // Real time of the event, and of the press that began the interaction.
    double time() const { return time_; }
    double startTime() const { return startTime_; }
    double duration() const { return time_ - startTime_; }
    const std::string& control() const { return *path_; }

    template <class T>
    T ReadValue() const {
        static_assert(std::is_same_v<T, glm::vec2> || std::is_same_v<T, float>,
                      "input values are read as glm::vec2 or float");
        if constexpr (std::is_same_v<T, glm::vec2>) {
            return value_;
        } else {
            return value_.x;
        }
    }
    bool ReadValueAsButton() const;

  private:
    friend class InputAction;
    InputAction* action_ = nullptr;
    const std::string* path_ = nullptr;
    InputActionPhase phase_ = InputActionPhase::Waiting;
    glm::vec2 value_{0.0f};
    float pressPoint_ = InputBinding::kDefaultPressPoint;
    double time_ = 0.0;
    double startTime_ = 0.0;
};

using InputCallbackId = uint64_t;

// The handlers of one phase. Adding returns an id to remove with; removing or
// adding while the list is being called is safe (a handler removed mid-call is
// not called afterwards). A handler's exception is logged and the rest still run.
class InputCallbacks {
  public:
    using Handler = std::function<void(const CallbackContext&)>;

    InputCallbacks() = default;
    ~InputCallbacks();
    InputCallbacks(const InputCallbacks&) = delete;
    InputCallbacks& operator=(const InputCallbacks&) = delete;

    InputCallbackId Add(Handler handler);
    InputCallbackId operator+=(Handler handler) { return Add(std::move(handler)); }
    bool Remove(InputCallbackId id);
    void operator-=(InputCallbackId id) { Remove(id); }
    size_t size() const { return entries_->size(); }
    bool empty() const { return entries_->empty(); }

    void Invoke(const CallbackContext& context) const;

  private:
    struct Entry {
        InputCallbackId id;
        std::shared_ptr<Handler> handler;
    };
    // Shared so that a call in progress survives its list being destroyed.
    std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
    InputCallbackId next_ = 1;
};

// A named action of a map. Its callbacks fire from InputSystem::Process while
// the map is enabled.
class InputAction {
  public:
    using CallbackContext = rt::CallbackContext;

    InputAction(InputActionMap& map, std::string name, InputActionType type);
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    InputActionType type() const { return type_; }
    InputActionMap& actionMap() const { return *map_; }
    bool enabled() const;
    InputActionPhase phase() const { return phase_; }

    // Chainable: action.AddBinding("<Touchscreen>/press").AddBinding(...).
    InputAction& AddBinding(const std::string& path, const std::string& interactions = "");
    const std::vector<InputBinding>& bindings() const { return bindings_; }

    InputCallbacks started;
    InputCallbacks performed;
    InputCallbacks canceled;

    // The current value of the bound control that changed most recently (for a
    // pointer position: where the pointer is now), whether or not anything fired.
    template <class T>
    T ReadValue() const {
        static_assert(std::is_same_v<T, glm::vec2> || std::is_same_v<T, float>,
                      "input values are read as glm::vec2 or float");
        if constexpr (std::is_same_v<T, glm::vec2>) {
            return CurrentValue();
        } else {
            return CurrentValue().x;
        }
    }
    bool IsPressed() const;

  private:
    friend class InputActionMap;
    friend class InputSystem;

    struct BindingState {
        bool pressed = false;
        bool tapPending = false;
        double pressTime = 0.0;
    };

    glm::vec2 CurrentValue() const;
    // A bound control changed. Returns false once the map is gone or switched
    // off by a callback, so the caller stops touching it.
    bool OnControlChanged(size_t binding, glm::vec2 value, double time);
    bool CheckTimeouts(double time);
    bool Fire(InputActionPhase phase, size_t binding, glm::vec2 value, double time,
              double startTime);
    void ResetState(InputActionPhase phase);

    InputActionMap* map_;
    std::string name_;
    InputActionType type_;
    InputActionPhase phase_ = InputActionPhase::Disabled;
    std::vector<InputBinding> bindings_;
    std::vector<BindingState> states_;
};

}  // namespace rt
