#include "gameflow/player_progress_helper.hpp"

#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/log/log.hpp"
#include "platform/storage/base64.hpp"
#include "platform/storage/bounded_json.hpp"
#include "platform/storage/paths.hpp"
#include "platform/storage/persistent_data.hpp"

namespace tilerise {

namespace {

std::optional<std::string>& SavePathSlot() {
    static std::optional<std::string> path;
    return path;
}

// Set when the file on disk must not be written over this session.
bool& SavesOff() {
    static bool off = false;
    return off;
}

constexpr int kBackupsKept = 5;

// Why a file that is there gave no record, for the log line.
std::string Problem(const std::optional<std::string>& decoded, const nlohmann::ordered_json& json) {
    if (!decoded) return "it is not Base64";
    if (json.is_discarded()) return "it is not JSON";
    return "it does not hold a JSON object";
}

}  // namespace

std::string Encryptor::EncryptBase64(const std::string& value) {
    if (value.empty()) return "";
    try {
        return rt::Base64::Encode(value);
    } catch (...) {
        return "";
    }
}

std::string Encryptor::DecryptBase64(const std::string& value) {
    try {
        return rt::Base64::Decode(value).value_or("");
    } catch (...) {
        return "";
    }
}

const std::string& PlayerProgressHelper::SaveFilePath() {
    auto& slot = SavePathSlot();
    if (!slot) slot = rt::Paths::Join(rt::PersistentData::Path(), "qzpp");
    return *slot;
}

void PlayerProgressHelper::ResetSaveFilePathForTests() {
    SavePathSlot().reset();
    SavesOff() = false;
}

std::optional<std::string> PlayerProgressHelper::ReadProblem() {
    const std::string& path = SaveFilePath();
    const rt::Files::ReadResult read = rt::Files::Read(path, rt::Files::kRecordCap);
    if (read.status != rt::Files::ReadStatus::Failed) return std::nullopt;
    return "Cannot read the save file " + path + ": " + read.error;
}

PlayerProgress PlayerProgressHelper::ReadPlayerProgress() {
    const std::string path = SaveFilePath();
    // No record of ours comes near the cap: a bigger file is damage, kept aside unread.
    const rt::Files::ReadResult read = rt::Files::Read(path, rt::Files::kRecordCap);
    if (read.status == rt::Files::ReadStatus::Failed) {
        // The bytes may be fine; only getting at them failed. Nothing is moved
        // and nothing written, so the record is there once the fault is gone.
        SavesOff() = true;
        rt::Log::Error("Cannot read the save file " + path + ": " + read.error +
                       "; playing on a fresh record and not saving this session");
        return PlayerProgress{};
    }
    if (read.status == rt::Files::ReadStatus::Ok ||
        read.status == rt::Files::ReadStatus::TooLarge) {
        const bool tooLarge = read.status == rt::Files::ReadStatus::TooLarge;
        const std::optional<std::string> decoded =
            tooLarge ? std::nullopt : rt::Base64::Decode(read.text);
        nlohmann::ordered_json json = nlohmann::ordered_json::value_t::discarded;
        // A record nests five levels; a file nested far deeper is damaged, and
        // reading it whole could cost gigabytes.
        if (decoded && !decoded->empty())
            json = rt::ParseBoundedJson<nlohmann::ordered_json>(*decoded).value_or(
                nlohmann::ordered_json::value_t::discarded);
        if (json.is_object()) return PlayerProgress::FromJson(json);

        // An empty file holds nothing to keep.
        const bool holdsNothing = decoded && decoded->empty();
        if (!holdsNothing) {
            std::string backup;
            std::string error;
            if (!rt::Files::KeepAside(path, ".bak", kBackupsKept, &backup, &error)) {
                // Any save now would destroy the only copy.
                SavesOff() = true;
                rt::Log::Warning("Save file " + path + " is unreadable (" +
                                 (tooLarge ? read.error : Problem(decoded, json)) +
                                 ") and could not be kept aside: " + error +
                                 "; playing on a fresh record and not saving this session");
                return PlayerProgress{};
            }
            rt::Log::Warning("Save file " + path + " is unreadable (" +
                             (tooLarge ? read.error : Problem(decoded, json)) + "); kept it as " +
                             backup + " and started a fresh record");
        }
    }
    PlayerProgress fresh;
    SavePlayerProgress(&fresh);
    return fresh;
}

bool PlayerProgressHelper::SavePlayerProgress(const PlayerProgress* progress) {
    if (progress == nullptr || SavesOff()) return false;
    const std::string text = Encryptor::EncryptBase64(progress->ToJson().dump());
    std::string error;
    if (!rt::Files::WriteAllTextAtomic(SaveFilePath(), text, &error)) {
        rt::Log::Error("Could not write the save file " + SaveFilePath() + ": " + error);
        return false;
    }
    return true;
}

}  // namespace tilerise
