#include "platform/services/analytics.hpp"

namespace rt {

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Fail:
            return "Fail";
        case ProgressionStatus::Complete:
            return "Complete";
    }
    return "Start";
}

void HeadlessAnalytics::Initialize() {
    Record({AnalyticsCall::Kind::Initialize, ProgressionStatus::Start, "", 0});
}

void HeadlessAnalytics::Progression(ProgressionStatus status, std::string_view name) {
    Record({AnalyticsCall::Kind::Progression, status, std::string(name), 0});
}

void HeadlessAnalytics::Design(std::string_view eventName, int value) {
    Record({AnalyticsCall::Kind::Design, ProgressionStatus::Start, std::string(eventName), value});
}

void HeadlessAnalytics::Record(AnalyticsCall call) {
    calls_.push_back(call);
    // The observer gets its own copy: it may call back into the client.
    if (observer_) observer_(call);
}

}  // namespace rt
