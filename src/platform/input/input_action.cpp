#include "platform/input/input_action.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <stdexcept>
#include <string_view>

#include <glm/geometric.hpp>

#include "platform/input/input_action_map.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log/log.hpp"
#include "platform/math/parse_float.hpp"

namespace rt {
namespace {

// Frame times are sums of 1/60 steps; without a little slack a 12-frame press
// would miss the 0.2 s tap window by a rounding error.
constexpr double kTimeSlack = 1e-6;

constexpr uint32_t Bit(InputControl control) {
    return 1u << static_cast<unsigned>(control);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

uint32_t ControlsOf(const std::string& path) {
    const std::string p = Lower(path);
    if (p == "<touchscreen>/press" || p == "<touchscreen>/primarytouch/press")
        return Bit(InputControl::TouchPress);
    if (p == "<touchscreen>/position" || p == "<touchscreen>/primarytouch/position")
        return Bit(InputControl::TouchPosition);
    if (p == "<mouse>/leftbutton") return Bit(InputControl::MouseLeft);
    if (p == "<mouse>/rightbutton") return Bit(InputControl::MouseRight);
    if (p == "<mouse>/middlebutton") return Bit(InputControl::MouseMiddle);
    if (p == "<mouse>/position") return Bit(InputControl::MousePosition);
    // A pointer is whichever of the mouse and the touch screen is in use.
    if (p == "<pointer>/position")
        return Bit(InputControl::MousePosition) | Bit(InputControl::TouchPosition);
    if (p == "<pointer>/press") return Bit(InputControl::MouseLeft) | Bit(InputControl::TouchPress);
    throw std::invalid_argument("unknown input binding path \"" + path + "\"");
}

float ParseNumber(std::string_view text, const std::string& whole) {
    text = Trim(text);
    float value = 0.0f;
    if (!ParseFloat(text, value) || !(value > 0.0f))
        throw std::invalid_argument("bad number in input interaction \"" + whole + "\"");
    return value;
}

void ParseInteraction(const std::string& whole, InputBinding& binding) {
    std::string_view text = Trim(whole);
    if (!text.empty() && text.back() == ';') text.remove_suffix(1);
    if (text.empty()) return;
    if (text.find(';') != std::string_view::npos)
        throw std::invalid_argument("one interaction per binding: \"" + whole + "\"");

    std::string_view params;
    size_t open = text.find('(');
    std::string name = Lower(Trim(text.substr(0, open)));
    if (open != std::string_view::npos) {
        if (text.back() != ')')
            throw std::invalid_argument("unclosed input interaction \"" + whole + "\"");
        params = text.substr(open + 1, text.size() - open - 2);
    }
    if (name == "tap") {
        binding.interaction = InputInteraction::Tap;
    } else if (name == "press") {
        binding.interaction = InputInteraction::Default;
    } else {
        throw std::invalid_argument("unknown input interaction \"" + whole + "\"");
    }

    while (!Trim(params).empty()) {
        size_t comma = params.find(',');
        std::string_view item = params.substr(0, comma);
        params = comma == std::string_view::npos ? std::string_view() : params.substr(comma + 1);
        size_t eq = item.find('=');
        if (eq == std::string_view::npos)
            throw std::invalid_argument("bad input interaction parameter in \"" + whole + "\"");
        std::string key = Lower(Trim(item.substr(0, eq)));
        float value = ParseNumber(item.substr(eq + 1), whole);
        if (key == "duration" && binding.interaction == InputInteraction::Tap) {
            binding.duration = value;
        } else if (key == "presspoint" && value <= 1.0f) {
            binding.pressPoint = value;
        } else {
            throw std::invalid_argument("bad input interaction parameter in \"" + whole + "\"");
        }
    }
}

}  // namespace

InputBinding InputBinding::Parse(const std::string& path, const std::string& interactions) {
    InputBinding binding;
    binding.path = path;
    binding.interactions = interactions;
    binding.controls = ControlsOf(path);
    ParseInteraction(interactions, binding);
    return binding;
}

bool CallbackContext::ReadValueAsButton() const {
    return glm::length(value_) >= pressPoint_;
}

// --- callbacks --------------------------------------------------------------------

InputCallbacks::~InputCallbacks() {
    // A list being called when its owner goes away calls nothing more.
    entries_->clear();
}

InputCallbackId InputCallbacks::Add(Handler handler) {
    InputCallbackId id = next_++;
    entries_->push_back({id, std::make_shared<Handler>(std::move(handler))});
    return id;
}

bool InputCallbacks::Remove(InputCallbackId id) {
    auto& list = *entries_;
    auto it = std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void InputCallbacks::Invoke(const CallbackContext& context) const {
    // Hold the list itself so handlers may remove entries or destroy the owner.
    std::shared_ptr<std::vector<Entry>> keep = entries_;
    const std::vector<Entry> snapshot = *keep;
    for (const Entry& entry : snapshot) {
        bool registered = std::any_of(keep->begin(), keep->end(),
                                      [&](const Entry& e) { return e.id == entry.id; });
        if (!registered) continue;
        try {
            (*entry.handler)(context);
        } catch (const std::exception& e) {
            Log::Error("Exception in input callback of " + context.action().name() + ": " +
                       e.what());
        }
    }
}

// --- action -------------------------------------------------------------------------

InputAction::InputAction(InputActionMap& map, std::string name, InputActionType type)
    : map_(&map), name_(std::move(name)), type_(type) {}

bool InputAction::enabled() const {
    return map_->enabled();
}

InputAction& InputAction::AddBinding(const std::string& path, const std::string& interactions) {
    bindings_.push_back(InputBinding::Parse(path, interactions));
    states_.emplace_back();
    return *this;
}

glm::vec2 InputAction::CurrentValue() const {
    const InputSystem* system = map_->system();
    if (system == nullptr) return glm::vec2(0.0f);
    uint64_t bestSerial = 0;
    glm::vec2 best(0.0f);
    for (const InputBinding& binding : bindings_) {
        for (size_t c = 0; c < static_cast<size_t>(InputControl::Count); ++c) {
            auto control = static_cast<InputControl>(c);
            if (!binding.Matches(control)) continue;
            uint64_t serial = system->ControlSerial(control);
            if (serial > bestSerial) {
                bestSerial = serial;
                best = system->ControlValue(control);
            }
        }
    }
    return best;
}

bool InputAction::IsPressed() const {
    return std::any_of(states_.begin(), states_.end(),
                       [](const BindingState& s) { return s.pressed; });
}

void InputAction::ResetState(InputActionPhase phase) {
    phase_ = phase;
    std::fill(states_.begin(), states_.end(), BindingState{});
}

bool InputAction::Fire(InputActionPhase phase, size_t binding, glm::vec2 value, double time,
                       double startTime) {
    std::weak_ptr<char> life = map_->life_;
    phase_ = phase;
    CallbackContext context;
    context.action_ = this;
    context.path_ = &bindings_[binding].path;
    context.phase_ = phase;
    context.value_ = value;
    context.pressPoint_ = bindings_[binding].pressPoint;
    context.time_ = time;
    context.startTime_ = startTime;
    const InputCallbacks& list = phase == InputActionPhase::Started     ? started
                                 : phase == InputActionPhase::Performed ? performed
                                                                        : canceled;
    list.Invoke(context);
    return !life.expired() && map_->enabled_;
}

bool InputAction::OnControlChanged(size_t binding, glm::vec2 value, double time) {
    const InputBinding& bind = bindings_[binding];
    BindingState& state = states_[binding];
    const float magnitude = glm::length(value);

    if (type_ == InputActionType::Value && bind.interaction == InputInteraction::Default) {
        // A value action follows its control: any change performs, a return to
        // zero cancels.
        bool active = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
        if (magnitude == 0.0f) {
            if (!active) return true;
            if (!Fire(InputActionPhase::Canceled, binding, value, time, state.pressTime))
                return false;
            phase_ = InputActionPhase::Waiting;
            return true;
        }
        if (!active) {
            state.pressTime = time;
            if (!Fire(InputActionPhase::Started, binding, value, time, time)) return false;
        }
        return Fire(InputActionPhase::Performed, binding, value, time, state.pressTime);
    }

    const bool pressed = magnitude >= bind.pressPoint;
    if (pressed == state.pressed) return true;
    state.pressed = pressed;

    if (bind.interaction == InputInteraction::Tap) {
        if (pressed) {
            state.tapPending = true;
            state.pressTime = time;
            return Fire(InputActionPhase::Started, binding, value, time, time);
        }
        if (!state.tapPending) return true;  // already timed out while held
        state.tapPending = false;
        bool quick = time - state.pressTime <= static_cast<double>(bind.duration) + kTimeSlack;
        if (!Fire(quick ? InputActionPhase::Performed : InputActionPhase::Canceled, binding, value,
                  time, state.pressTime))
            return false;
        phase_ = InputActionPhase::Waiting;
        return true;
    }

    if (pressed) {
        state.pressTime = time;
        if (!Fire(InputActionPhase::Started, binding, value, time, time)) return false;
        return Fire(InputActionPhase::Performed, binding, value, time, time);
    }
    if (!Fire(InputActionPhase::Canceled, binding, value, time, state.pressTime)) return false;
    phase_ = InputActionPhase::Waiting;
    return true;
}

bool InputAction::CheckTimeouts(double time) {
    for (size_t b = 0; b < bindings_.size(); ++b) {
        const InputBinding& bind = bindings_[b];
        BindingState& state = states_[b];
        if (!state.tapPending) continue;
        if (time - state.pressTime <= static_cast<double>(bind.duration) + kTimeSlack) continue;
        // Held too long to be a tap: give up now rather than wait for the release.
        state.tapPending = false;
        if (!Fire(InputActionPhase::Canceled, b, glm::vec2(1.0f, 0.0f), time, state.pressTime))
            return false;
        phase_ = InputActionPhase::Waiting;
    }
    return true;
}

}  // namespace rt
