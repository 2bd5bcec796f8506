#include "services/internet_time.hpp"

#include <memory>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "foundation/configuration/network_configuration.hpp"
#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/bounded_json.hpp"

namespace tilerise {
namespace {

constexpr std::string_view kErrorPrefix = "Error While Sending: ";

template <class T>
void Take(const nlohmann::ordered_json& object, const char* key, T& out) {
    auto it = object.find(key);
    if (it == object.end()) return;
    if constexpr (std::is_same_v<T, int>) {
        if (it->is_number_integer()) out = it->get<int>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) out = it->get<bool>();
    } else {
        if (it->is_string()) out = it->get<std::string>();
    }
}

void LogFailure(std::string_view why) {
    rt::Log::Error(std::string(kErrorPrefix) + std::string(why));
}

}  // namespace

std::optional<RealTime> RealTime::Parse(std::string_view body, std::string* why) {
    std::optional<nlohmann::ordered_json> parsed =
        rt::ParseBoundedJson<nlohmann::ordered_json>(body);
    if (!parsed) {
        if (why != nullptr) *why = "the answer is not JSON";
        return std::nullopt;
    }
    const nlohmann::ordered_json& json = *parsed;
    if (!json.is_object()) {
        if (why != nullptr) *why = "the answer is not a JSON object";
        return std::nullopt;
    }
    RealTime r;
    Take(json, "year", r.year);
    Take(json, "month", r.month);
    Take(json, "day", r.day);
    Take(json, "hour", r.hour);
    Take(json, "minute", r.minute);
    Take(json, "seconds", r.seconds);
    Take(json, "milliSeconds", r.milliSeconds);
    Take(json, "dateTime", r.dateTime);
    Take(json, "date", r.date);
    Take(json, "time", r.time);
    Take(json, "timeZone", r.timeZone);
    Take(json, "dayOfWeek", r.dayOfWeek);
    Take(json, "dstActive", r.dstActive);
    return r;
}

std::string InternetTime::DefaultRequestURI() {
    return NetworkConfiguration::instance().TimeRequestURI();
}

void InternetTime::Awake() {
    if (_instance && _instance.Get() != this) {
        world().Destroy(&gameObject());
        return;
    }
    _instance = this;
}

void InternetTime::GetInternetTime(const std::string& caller) {
    StartCoroutine(APIRequest(_requestURI, "GET", caller));
}

void InternetTime::Test() {
    StartCoroutine(APIRequest(_requestURI, "GET", ""));
}

InternetTime::Notification* InternetTime::NotificationFor(std::string_view caller) {
    if (caller == "UpdateDoubleEarningFinishTime") return &OnUpdateDoubleEarningFinishTime;
    if (caller == "LoadDoubleEarningFinishTime") return &OnLoadDoubleEarningFinishTime;
    if (caller == "CheckOfflineEarning") return &OnCheckOfflineEarning;
    if (caller == "GetPassedTime") return &OnGetPassedTime;
    if (caller == "SaveDateTime") return &OnSaveDateTime;
    return nullptr;
}

rt::Sequence InternetTime::APIRequest(std::string URI, std::string method, std::string caller) {
    if (method != "GET") {
        LogFailure("unsupported method " + method);
        co_return;
    }
    // The answer outlives this sequence if the object goes away mid-request.
    auto answer = std::make_shared<std::optional<rt::HttpResult>>();
    rt::Services::Http().Get(URI, {{"Content-Type", "application/json"}},
                             [answer](const rt::HttpResult& result) { *answer = result; });
    while (!answer->has_value())
        co_await rt::NextFrame();

    const rt::HttpResult& result = **answer;
    if (!result.ok) {
        LogFailure(result.error);
        co_return;
    }
    // A garbled answer must not reach a feature as a time, nor move `now`.
    std::string why;
    std::optional<RealTime> record = RealTime::Parse(result.body, &why);
    if (!record) {
        LogFailure(why);
        co_return;
    }
    if (record->dateTime.empty()) {
        LogFailure("the answer has no dateTime");
        co_return;
    }
    std::optional<rt::DateTime> parsed = rt::DateTime::Parse(record->dateTime);
    if (!parsed) {
        LogFailure("the answer's dateTime \"" + record->dateTime + "\" is not a date and time");
        co_return;
    }
    now = *parsed;
    if (Notification* notification = NotificationFor(caller)) notification->Invoke(now);
}

}  // namespace tilerise
