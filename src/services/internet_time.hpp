#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/sequence/sequence.hpp"
#include "platform/time/date_time.hpp"
#include "platform/ui/ui_event.hpp"

namespace tilerise {

// The time service's answer; keys equal the field names. Only dateTime is used.
struct RealTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int seconds = 0;
    int milliSeconds = 0;
    std::string dateTime;
    std::string date;
    std::string time;
    std::string timeZone;
    std::string dayOfWeek;
    bool dstActive = false;

    // The answer's body as a record, or nullopt with the reason in *why when it
    // is not a JSON object. Fields absent or of another type keep their defaults.
    static std::optional<RealTime> Parse(std::string_view body, std::string* why);
};

// The network clock: asks the time service for the current time and answers the
// feature that asked through its own notification.
class InternetTime : public rt::Component {
  public:
    using Notification = rt::UiEventOf<rt::DateTime>;

    // One list per asking feature; AddListener / RemoveListener on each.
    static inline Notification OnUpdateDoubleEarningFinishTime;
    static inline Notification OnLoadDoubleEarningFinishTime;
    static inline Notification OnCheckOfflineEarning;
    static inline Notification OnGetPassedTime;
    static inline Notification OnSaveDateTime;

    rt::DateTime now;  // the last time received
    std::string _requestURI = DefaultRequestURI();

    static InternetTime* Instance() { return _instance.Get(); }
    static void SetInstance(InternetTime* clock) { _instance = clock; }

    // One request on behalf of caller; the answer goes to the notification of
    // the same name, if there is one.
    void GetInternetTime(const std::string& caller);
    // One request nobody is answered for.
    void Test();
    // The timed sequence of one request; ends when the answer has been handled.
    rt::Sequence APIRequest(std::string URI, std::string method, std::string caller);

    // The notification for a caller name; null for any other name.
    static Notification* NotificationFor(std::string_view caller);
    // The address the time service setting gives.
    static std::string DefaultRequestURI();

  protected:
    void Awake() override;

  private:
    static inline rt::Ref<InternetTime> _instance;
};

// Goes with the network clock; it has no fields and no behaviour.
class OfflineEarning : public rt::Component {};

}  // namespace tilerise
