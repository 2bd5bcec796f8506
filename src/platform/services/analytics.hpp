#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class ProgressionStatus { Start, Fail, Complete };

const char* ProgressionStatusName(ProgressionStatus status);  // "Start", "Fail", "Complete"

// The analytics service client. Calls report nothing back: a failing service
// must not affect play.
class IAnalytics {
  public:
    virtual ~IAnalytics() = default;
    virtual void Initialize() = 0;
    virtual void Progression(ProgressionStatus status, std::string_view name) = 0;
    // A design event with one custom field "value", not merged with the
    // client's global fields.
    virtual void Design(std::string_view eventName, int value) = 0;
};

// One call as the headless client recorded it.
struct AnalyticsCall {
    enum class Kind { Initialize, Progression, Design };
    Kind kind = Kind::Initialize;
    ProgressionStatus status = ProgressionStatus::Start;  // Progression only
    std::string name;                                     // progression or event name
    int value = 0;                                        // Design only

    bool operator==(const AnalyticsCall&) const = default;
};

class HeadlessAnalytics : public IAnalytics {
  public:
    using Observer = std::function<void(const AnalyticsCall&)>;

    void Initialize() override;
    void Progression(ProgressionStatus status, std::string_view name) override;
    void Design(std::string_view eventName, int value) override;

    const std::vector<AnalyticsCall>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

  private:
    void Record(AnalyticsCall call);

    std::vector<AnalyticsCall> calls_;
    Observer observer_;
};

}  // namespace rt
