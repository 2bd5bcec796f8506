#pragma once

#include <functional>
#include <vector>

namespace rt {

enum class HapticStrength { Light, Medium, Heavy };

const char* HapticStrengthName(HapticStrength strength);  // "Light", "Medium", "Heavy"

class IHaptics {
  public:
    virtual ~IHaptics() = default;
    virtual void Pulse(HapticStrength strength) = 0;
};

// No device to shake: remembers each pulse and tells the observer.
class HeadlessHaptics : public IHaptics {
  public:
    using Observer = std::function<void(HapticStrength)>;

    void Pulse(HapticStrength strength) override;

    const std::vector<HapticStrength>& Pulses() const { return pulses_; }
    void Clear() { pulses_.clear(); }
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

  private:
    std::vector<HapticStrength> pulses_;
    Observer observer_;
};

}  // namespace rt
