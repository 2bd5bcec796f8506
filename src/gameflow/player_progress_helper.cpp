#include "gameflow/player_progress_helper.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/log/log.hpp"
#include "platform/storage/base64.hpp"
#include "platform/storage/bounded_json.hpp"
#include "platform/storage/persistent_data.hpp"

namespace tilerise {

namespace {

std::optional<std::string>& SavePathSlot() {
    static std::optional<std::string> path;
    return path;
}

// Why a file that is there gave no record, for the log line.
std::string Problem(const std::optional<std::string>& raw,
                    const std::optional<std::string>& decoded, const nlohmann::ordered_json& json) {
    if (!raw) return "it cannot be read";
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
    if (!slot) slot = (rt::PersistentData::Path() / "qzpp").string();
    return *slot;
}

void PlayerProgressHelper::ResetSaveFilePathForTests() {
    SavePathSlot().reset();
}

PlayerProgress PlayerProgressHelper::ReadPlayerProgress() {
    const std::filesystem::path path = SaveFilePath();
    // A folder in the way is not a save file; the write below reports it.
    if (rt::Files::Exists(path)) {
        const std::optional<std::string> raw = rt::Files::ReadAllText(path, rt::Files::kRecordCap);
        std::optional<std::string> decoded;
        if (raw) decoded = rt::Base64::Decode(*raw);
        nlohmann::ordered_json json = nlohmann::ordered_json::value_t::discarded;
        // A record nests five levels; a file nested far deeper is damaged, and
        // reading it whole could cost gigabytes.
        if (decoded && !decoded->empty())
            json = rt::ParseBoundedJson<nlohmann::ordered_json>(*decoded).value_or(
                nlohmann::ordered_json::value_t::discarded);
        if (json.is_object()) return PlayerProgress::FromJson(json);

        // An empty file holds nothing to keep.
        const bool holdsNothing = raw && decoded && decoded->empty();
        if (!holdsNothing) {
            const std::filesystem::path backup = path.string() + ".bak";
            std::error_code ec;
            std::filesystem::rename(path, backup, ec);
            if (ec) {
                // Writing the fresh record now would destroy the only copy.
                rt::Log::Error("Save file " + path.string() + " is unreadable (" +
                               Problem(raw, decoded, json) + ") and could not be kept as " +
                               backup.string() + ": " + ec.message() +
                               "; playing on a fresh record without replacing it");
                return PlayerProgress{};
            }
            rt::Log::Warning("Save file " + path.string() + " is unreadable (" +
                             Problem(raw, decoded, json) + "); kept it as " + backup.string() +
                             " and started a fresh record");
        }
    }
    PlayerProgress fresh;
    SavePlayerProgress(&fresh);
    return fresh;
}

bool PlayerProgressHelper::SavePlayerProgress(const PlayerProgress* progress) {
    if (progress == nullptr) return false;
    const std::string text = Encryptor::EncryptBase64(progress->ToJson().dump());
    std::string error;
    if (!rt::Files::WriteAllTextAtomic(SaveFilePath(), text, &error)) {
        rt::Log::Error("Could not write the save file " + SaveFilePath() + ": " + error);
        return false;
    }
    return true;
}

}  // namespace tilerise
