/*
 * Supplies the network clock tests with a recorder of notifications, a way to build a clock and a
 * well-formed answer. The notification lists are static members of InternetTime, so the recorder
 * needs no clock or world: it subscribes when constructed and unsubscribes when destroyed. It
 * therefore hears whichever clock fires during its lifetime.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.hpp"
#include "platform/time/date_time.hpp"
#include "services/internet_time.hpp"

namespace tilerise_test {

// Listens on all five notifications of the network clock and records who was
// called with what, in order.
class NotificationProbe {
  public:
    // Comparing name and time memberwise lets a test check a whole list of calls, including their
    // order and number, in one expectation.
    struct Call {
        std::string name;
        rt::DateTime time;
        friend bool operator==(const Call&, const Call&) = default;
    };

    NotificationProbe() {
        using tilerise::InternetTime;
        Listen(InternetTime::OnUpdateDoubleEarningFinishTime, "UpdateDoubleEarningFinishTime");
        Listen(InternetTime::OnLoadDoubleEarningFinishTime, "LoadDoubleEarningFinishTime");
        Listen(InternetTime::OnCheckOfflineEarning, "CheckOfflineEarning");
        Listen(InternetTime::OnGetPassedTime, "GetPassedTime");
        Listen(InternetTime::OnSaveDateTime, "SaveDateTime");
    }
    ~NotificationProbe() {
        for (auto& [list, id] : subscriptions_)
            list->RemoveListener(id);
    }
    // The listeners capture this, so a copy would receive no calls of its own, and its destructor
    // would remove the same ids a second time.
    NotificationProbe(const NotificationProbe&) = delete;
    NotificationProbe& operator=(const NotificationProbe&) = delete;

    std::vector<Call> calls;

  private:
    void Listen(tilerise::InternetTime::Notification& list, std::string name) {
        // The name is captured by value because the listener outlives this call.
        int id = list.AddListener([this, name](rt::DateTime time) {
            calls.push_back({name, time});
        });
        subscriptions_.push_back({&list, id});
    }
    // An id is kept with the list that issued it, since removal has to go to that same list.
    std::vector<std::pair<tilerise::InternetTime::Notification*, int>> subscriptions_;
};

inline tilerise::InternetTime* MakeClock(rt::World& world, const std::string& uri,
                                         const std::string& name = "InternetTime") {
    // The address is set inside the build callback, before the caller gets the clock and can send
    // a request. The world owns the clock, so the pointer is good until its object is destroyed.
    return world.Build([&] {
        auto* clock = world.CreateGameObject(name)->AddComponent<tilerise::InternetTime>();
        clock->_requestURI = uri;
        return clock;
    });
}

inline rt::DateTime At(int y, int mo, int d, int h, int mi, int s, int ms) {
    return rt::DateTime{y, mo, d, h, mi, s, ms};
}

inline constexpr const char* kGoodAnswer =
    R"({"year":2023,"month":12,"day":28,"hour":11,"minute":22,"seconds":50,)"
    R"("milliSeconds":360,"dateTime":"2023-12-28T11:22:50.360864","date":"12/28/2023",)"
    R"("time":"11:22","timeZone":"Greenwich","dayOfWeek":"Thursday","dstActive":false})";

}  // namespace tilerise_test
