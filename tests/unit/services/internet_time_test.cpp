/*
 * Exercises the network clock from request to notification against a headless HTTP client. A test
 * builds a clock, asks for the time under a caller name, hands the client an answer by request
 * index and steps the world so that the result can reach the probe. Good answers set the clock's
 * time and notify the list that matches the caller, while bad ones leave both alone and log a
 * reason. The last test covers reading the network configuration, without a world or a client.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/configuration/network_configuration.hpp"
#include "platform/assets/config_reader.hpp"
#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/services/services.hpp"
#include "services/internet_time.hpp"
#include "unit/services/network_clock_fixture.hpp"

namespace {

using tilerise::InternetTime;
using tilerise_test::At;
using tilerise_test::kGoodAnswer;
using tilerise_test::MakeClock;
using tilerise_test::NotificationProbe;
using Call = NotificationProbe::Call;

constexpr const char* kUri = "https://time.test/api/Time/current/zone?timeZone=Greenwich";

// TearDown runs before the members are destroyed, so the services are reset while the world and
// the probe still exist. The probe is declared after the world and therefore unsubscribes before
// the world goes.
class NetworkClock : public ::testing::Test {
  protected:
    // The reset clears what an earlier test may have installed. The client has to be in place
    // before a clock sends its first request.
    void SetUp() override {
        rt::Services::Reset();
        rt::Services::SetHttp(http);
    }
    void TearDown() override { rt::Services::Reset(); }

    // Responding to a request does not by itself complete it for the clock, so tests step a few
    // frames afterwards to let the waiting sequence run to its end.
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0 / 60);
    }

    // Shared with the service registry; the test keeps its own pointer to inspect the requests and
    // to supply their answers.
    std::shared_ptr<rt::HeadlessHttpClient> http = std::make_shared<rt::HeadlessHttpClient>();
    rt::World world;
    NotificationProbe probe;
    rt::LogCapture log;
};

TEST_F(NetworkClock, AsksTheServiceWithAJsonGetOnTheConfiguredAddress) {
    InternetTime* clock = MakeClock(world, kUri);
    clock->GetInternetTime("GetPassedTime");
    // No frame has been stepped yet, so the request must go out within the GetInternetTime call
    // itself.
    ASSERT_EQ(http->Requests().size(), 1u);
    EXPECT_EQ(http->Requests()[0].url, kUri);
    EXPECT_EQ(http->Requests()[0].headers, (rt::HttpHeaders{{"Content-Type", "application/json"}}));
    clock->Test();
    EXPECT_EQ(http->Requests().size(), 2u);
    EXPECT_EQ(http->Requests()[1].url, kUri);
}

TEST_F(NetworkClock, TheDefaultAddressIsTheTimeServiceOnTheConfiguredHost) {
    // The host is changed on a local configuration, which leaves the shared instance used by the
    // clock check below untouched.
    tilerise::NetworkConfiguration config;
    config.TimeServiceHost = "clock.example";
    EXPECT_EQ(config.TimeRequestURI(),
              "https://clock.example/api/Time/current/zone?timeZone=Greenwich");
    InternetTime* clock = MakeClock(world, InternetTime::DefaultRequestURI());
    EXPECT_EQ(clock->_requestURI, tilerise::NetworkConfiguration::instance().TimeRequestURI());
    EXPECT_EQ(clock->_requestURI.rfind("https://", 0), 0u);
}

// One caller name handed to GetInternetTime and the notification it should lead to.
struct Routing {
    std::string caller;
    std::optional<std::string> notified;  // none: nobody is called
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const Routing& c, std::ostream* os) {
    *os << "caller \"" << c.caller << '"';
}

class NetworkClockRouting : public NetworkClock, public ::testing::WithParamInterface<Routing> {};

TEST_P(NetworkClockRouting, AGoodAnswerGoesOnlyToTheCallersNotificationOnce) {
    InternetTime* clock = MakeClock(world, kUri);
    clock->GetInternetTime(GetParam().caller);
    Frames();
    EXPECT_TRUE(probe.calls.empty()) << "answered before the service did";

    ASSERT_TRUE(http->Respond(0, rt::HttpResult::Success(kGoodAnswer)));
    // Runs more frames than the default so that a repeated notification would have time to appear
    // and break the comparison of the whole call list.
    Frames(5);
    // The answer's dateTime ends in 50.360864 seconds, and the expected 360 milliseconds is the
    // fraction cut off, not the 361 that rounding would give.
    const rt::DateTime expected = At(2023, 12, 28, 11, 22, 50, 360);
    // Holds for unknown callers too: the caller name selects who is notified, not whether the
    // clock takes over the time.
    EXPECT_EQ(clock->now, expected);
    if (GetParam().notified) {
        EXPECT_EQ(probe.calls, (std::vector<Call>{{*GetParam().notified, expected}}));
    } else {
        EXPECT_TRUE(probe.calls.empty());
    }
    EXPECT_FALSE(log.Contains("Error While Sending"));
}

INSTANTIATE_TEST_SUITE_P(
    Callers, NetworkClockRouting,
    ::testing::Values(Routing{"UpdateDoubleEarningFinishTime", "UpdateDoubleEarningFinishTime"},
                      Routing{"LoadDoubleEarningFinishTime", "LoadDoubleEarningFinishTime"},
                      Routing{"CheckOfflineEarning", "CheckOfflineEarning"},
                      Routing{"GetPassedTime", "GetPassedTime"},
                      Routing{"SaveDateTime", "SaveDateTime"},
                      Routing{"getpassedtime", std::nullopt},  // names are case-sensitive
                      Routing{"DailyBonus", std::nullopt}, Routing{"", std::nullopt}),
    [](const ::testing::TestParamInfo<Routing>& p) {
        // Lower case apart: the names differ from the right ones only in case.
        const std::string& caller = p.param.caller;
        // GoogleTest does not accept an empty parameter name, so the empty caller gets one of its
        // own. An unlisted caller such as DailyBonus becomes Unknown_DailyBonus.
        if (caller.empty()) return std::string("NoCaller");
        return p.param.notified ? caller : "Unknown_" + caller;
    });

// One failing answer and the reason it should log. The label doubles as the test name, so it must
// be unique and free of spaces and punctuation.
struct BadAnswer {
    std::string label;
    rt::HttpResult result;
    std::string logged;  // what follows "Error While Sending: "
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const BadAnswer& c, std::ostream* os) {
    *os << c.label;
}

class NetworkClockFailure : public NetworkClock, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(NetworkClockFailure, LogsTheReasonAndAnswersNobody) {
    InternetTime* clock = MakeClock(world, kUri);
    // A recognisable time set beforehand, so that a failed request that still wrote to the clock
    // would show up.
    const rt::DateTime before = At(2020, 1, 2, 3, 4, 5, 6);
    clock->now = before;
    clock->GetInternetTime("GetPassedTime");
    ASSERT_TRUE(http->Respond(0, GetParam().result));
    Frames(5);

    EXPECT_TRUE(probe.calls.empty());
    EXPECT_EQ(clock->now, before);
    EXPECT_TRUE(log.Contains("Error While Sending: " + GetParam().logged))
        << (log.Lines().empty() ? "(nothing logged)" : log.Lines().back().text);
    // Sequences are matched by the address of their owning component. Zero means the failed
    // request left nothing waiting in the scheduler.
    EXPECT_EQ(world.scheduler().CountOwned([&](const rt::Component& c) { return &c == clock; }), 0u)
        << "the request's sequence should have ended";
}

// The rows move from transport errors to broken JSON to unusable content. ErrorStatus carries a
// JSON body as well, yet the status is what gets reported. The date 2023-02-30 has the right shape
// but does not exist, and it is rejected rather than rolled over into March.
INSTANTIATE_TEST_SUITE_P(
    Answers, NetworkClockFailure,
    ::testing::Values(
        BadAnswer{"ErrorStatus",
                  rt::HttpResult::Failure("HTTP status 503", 503, R"({"dateTime":"x"})"),
                  "HTTP status 503"},
        BadAnswer{"NoConnection", rt::HttpResult::Failure("Could not resolve host: time.test"),
                  "Could not resolve host: time.test"},
        BadAnswer{"BrokenBody", rt::HttpResult::Success("<html>Service Unavailable"),
                  "the answer is not JSON"},
        BadAnswer{"TruncatedBody", rt::HttpResult::Success(R"({"dateTime":"2023-12-28T11:2)"),
                  "the answer is not JSON"},
        BadAnswer{"NotAnObject", rt::HttpResult::Success("[2023, 12, 28]"),
                  "the answer is not a JSON object"},
        BadAnswer{"MissingDateTime", rt::HttpResult::Success(R"({"year":2023,"month":12})"),
                  "the answer has no dateTime"},
        BadAnswer{"DateTimeNotText", rt::HttpResult::Success(R"({"dateTime":20231228})"),
                  "the answer has no dateTime"},
        BadAnswer{"DateTimeUnparsable", rt::HttpResult::Success(R"({"dateTime":"yesterday"})"),
                  "the answer's dateTime \"yesterday\" is not a date and time"},
        BadAnswer{"DateTimeOutOfRange",
                  rt::HttpResult::Success(R"({"dateTime":"2023-02-30T11:22:50"})"),
                  "the answer's dateTime \"2023-02-30T11:22:50\" is not a date and time"}),
    [](const auto& p) { return p.param.label; });

// Each request has to remember its own caller. A single shared caller field would hold "Nobody" by
// the time the first answer arrives, and no notification would go out.
TEST_F(NetworkClock, RequestsInFlightTogetherEachAnswerTheirOwnCaller) {
    InternetTime* clock = MakeClock(world, kUri);
    clock->GetInternetTime("SaveDateTime");
    clock->GetInternetTime("CheckOfflineEarning");
    clock->GetInternetTime("Nobody");
    ASSERT_EQ(http->Requests().size(), 3u);

    // Answered out of order: the second first, then the first; the third never.
    http->Respond(1, rt::HttpResult::Success(R"({"dateTime":"2024-01-01T00:00:01"})"));
    // Stepping between the two answers fixes the order of the notifications, so the recorded calls
    // follow arrival rather than asking order.
    Frames();
    http->Respond(0, rt::HttpResult::Success(R"({"dateTime":"2024-01-01T00:00:02.5"})"));
    Frames();
    EXPECT_EQ(probe.calls, (std::vector<Call>{{"CheckOfflineEarning", At(2024, 1, 1, 0, 0, 1, 0)},
                                              {"SaveDateTime", At(2024, 1, 1, 0, 0, 2, 500)}}));
    // The answer that arrives last wins, although its request was sent first. The fraction .5 is
    // read as 500 milliseconds.
    EXPECT_EQ(clock->now, At(2024, 1, 1, 0, 0, 2, 500));
}

TEST_F(NetworkClock, ASecondClockRemovesItsOwnObject) {
    InternetTime* first = MakeClock(world, kUri, "First");
    InternetTime* second = MakeClock(world, kUri, "Second");
    EXPECT_EQ(InternetTime::Instance(), first);
    EXPECT_NE(second, nullptr);
    // The surplus clock still exists when MakeClock returns and is gone after this frame. From
    // here the test looks objects up by name and no longer uses the second pointer.
    Frames(1);
    EXPECT_EQ(world.Find("Second"), nullptr);
    EXPECT_NE(world.Find("First"), nullptr);
    EXPECT_EQ(InternetTime::Instance(), first);
}

TEST_F(NetworkClock, AClockGoneBeforeTheAnswerIsNotCalled) {
    InternetTime* clock = MakeClock(world, kUri);
    clock->GetInternetTime("GetPassedTime");
    world.Destroy(&clock->gameObject());
    // Completes the destruction before the answer comes in. The notification lists outlive the
    // clock, so the probe would still record a stray call.
    Frames(1);
    EXPECT_EQ(InternetTime::Instance(), nullptr);
    http->Respond(0, rt::HttpResult::Success(kGoodAnswer));
    Frames(3);
    EXPECT_TRUE(probe.calls.empty());
}

TEST(NetworkConfigurationFile, RejectsATimeOutThatWouldNeverEndAndAHostWithAPath) {
    struct Case {
        nlohmann::ordered_json file;
        std::string error;  // empty: loads
    };
    const std::vector<Case> cases = {
        {{{"TimeServiceHost", "clock.example"}, {"RequestTimeout", 2.5}}, ""},
        {{{"RequestTimeout", 0}}, "RequestTimeout: must be more than 0 seconds"},
        {{{"RequestTimeout", -1}}, "RequestTimeout: must be more than 0 seconds"},
        {{{"TimeServiceHost", ""}}, "TimeServiceHost: must not be empty"},
        {{{"TimeServiceHost", "https://clock.example/api"}}, "TimeServiceHost: must be a host"},
        {{{"TimeServiceHost", 7}}, "TimeServiceHost"},
    };
    for (const Case& c : cases) {
        tilerise::NetworkConfiguration config;
        rt::ConfigReader reader("NetworkConfiguration.json", c.file);
        // Just the first row loads. Its 2.5 seconds must come out as 2500 milliseconds.
        if (c.error.empty()) {
            config.ReadFields(reader, {});
            EXPECT_EQ(config.TimeServiceHost, "clock.example");
            EXPECT_EQ(config.RequestTimeoutMilliseconds(), 2500);
            continue;
        }
        try {
            config.ReadFields(reader, {});
            // Reached when ReadFields accepts a bad file. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << c.file.dump() << " loaded";
        } catch (const rt::ConfigError& e) {
            // A substring match, so the row with a number as host checks no more than that the
            // message names the field.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos)
                << c.file.dump() << ": " << e.what();
        }
    }
    const tilerise::NetworkConfiguration defaults;
    // Each row filled its own configuration, so this fresh one shows the built-in time-out of 15
    // seconds.
    EXPECT_EQ(defaults.RequestTimeoutMilliseconds(), 15000);
}

}  // namespace
