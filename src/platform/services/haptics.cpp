#include "platform/services/haptics.hpp"

namespace rt {

const char* HapticStrengthName(HapticStrength strength) {
    switch (strength) {
        case HapticStrength::Light:
            return "Light";
        case HapticStrength::Medium:
            return "Medium";
        case HapticStrength::Heavy:
            return "Heavy";
    }
    return "Light";
}

void HeadlessHaptics::Pulse(HapticStrength strength) {
    pulses_.push_back(strength);
    if (observer_) observer_(strength);
}

}  // namespace rt
