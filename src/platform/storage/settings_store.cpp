#include "platform/storage/settings_store.hpp"

#include <limits>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/log/log.hpp"
#include "platform/storage/bounded_json.hpp"
#include "platform/storage/paths.hpp"
#include "platform/storage/persistent_data.hpp"

namespace rt {
namespace {

struct State {
    bool loaded = false;
    bool savesOff = false;  // the file on disk must not be written over
    std::string file;
    std::map<std::string, int, std::less<>> values;
};

State& Store() {
    static State state;
    return state;
}

// The values of a settings file, or the reason it is not one.
std::optional<std::map<std::string, int, std::less<>>> Parse(const std::string& text,
                                                             std::string& reason) {
    std::optional<nlohmann::ordered_json> parsed = ParseBoundedJson<nlohmann::ordered_json>(text);
    if (!parsed) {
        reason = "not valid JSON";
        return std::nullopt;
    }
    const nlohmann::ordered_json& doc = *parsed;
    if (!doc.is_object()) {
        reason = "not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, int, std::less<>> values;
    for (const auto& [key, member] : SortedMembers(doc)) {
        const nlohmann::ordered_json& value = *member;
        bool fits = false;
        if (value.is_number_unsigned()) {
            fits = value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
        } else if (value.is_number_integer()) {
            auto v = value.get<int64_t>();
            fits = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
        }
        if (!fits) {
            reason = "the value of \"" + std::string(key) + "\" is not a 32-bit integer";
            return std::nullopt;
        }
        values.emplace(key, value.get<int>());
    }
    return values;
}

State& Loaded() {
    State& s = Store();
    if (s.loaded) return s;
    s.loaded = true;
    s.file = Paths::Join(PersistentData::Path(), "settings.json");
    s.values.clear();

    s.savesOff = false;

    // A settings file is a few lines: one past the cap is damage, kept aside
    // unread rather than taken whole into memory.
    const Files::ReadResult read = Files::Read(s.file, Files::kRecordCap);
    if (read.status == Files::ReadStatus::Missing) return s;
    if (read.status == Files::ReadStatus::Failed) {
        s.savesOff = true;
        Log::Warning("Settings file '" + s.file + "' cannot be read (" + read.error +
                     "): starting with empty settings and leaving the file as it is");
        return s;
    }

    std::string reason = read.error;
    std::optional<std::map<std::string, int, std::less<>>> values;
    if (read.status == Files::ReadStatus::Ok) values = Parse(read.text, reason);
    if (values) {
        s.values = std::move(*values);
        return s;
    }

    std::string bad;
    std::string error;
    std::string kept;
    if (Files::KeepAside(s.file, ".bad", 5, &bad, &error)) {
        kept = "kept it as '" + bad + "'";
    } else {
        s.savesOff = true;
        kept = "could not move it aside (" + error + "); settings are not saved this session";
    }
    Log::Warning("Settings file '" + s.file + "' is unusable (" + reason +
                 "): starting with empty settings, " + kept);
    return s;
}

}  // namespace

int SettingsStore::GetInt(std::string_view key, int defaultValue) {
    const auto& values = Loaded().values;
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void SettingsStore::SetInt(std::string_view key, int value) {
    auto& values = Loaded().values;
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

bool SettingsStore::HasKey(std::string_view key) {
    const auto& values = Loaded().values;
    return values.find(key) != values.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
    auto& values = Loaded().values;
    if (auto it = values.find(key); it != values.end()) values.erase(it);
}

void SettingsStore::DeleteAll() {
    Loaded().values.clear();
}

bool SettingsStore::Save() {
    State& s = Loaded();
    if (s.savesOff) return false;
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const auto& [key, value] : s.values)
        doc[key] = value;
    std::string error;
    // Keys are the game's own constants; replacing a broken byte beats throwing.
    std::string text =
        doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (!Files::WriteAllTextAtomic(s.file, text, &error)) {
        Log::Warning("Settings not saved: " + error);
        return false;
    }
    return true;
}

std::optional<std::string> SettingsStore::ReadProblem() {
    const std::string file = Paths::Join(PersistentData::Path(), "settings.json");
    const Files::ReadResult read = Files::Read(file, Files::kRecordCap);
    if (read.status != Files::ReadStatus::Failed) return std::nullopt;
    return "Cannot read the settings file " + file + ": " + read.error;
}

std::string SettingsStore::FilePath() {
    return Loaded().file;
}

void SettingsStore::Reset() {
    Store() = State{};
}

}  // namespace rt
