// The save file as the game reads it: the file's text is Base64 of the record's
// JSON. Every byte string must either give a record or be turned away quietly.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "gameflow/player_progress.hpp"
#include "gameflow/player_progress_helper.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Documented never to throw.
    const std::string decoded = tilerise::Encryptor::DecryptBase64(text);
    if (decoded.empty()) return 0;
    const auto json = nlohmann::ordered_json::parse(decoded, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return 0;
    tilerise::PlayerProgress progress = tilerise::PlayerProgress::FromJson(json);
    progress.FillData();
    // What was read must save again: the record holds no text, so dump cannot meet
    // bad UTF-8.
    const std::string saved = tilerise::Encryptor::EncryptBase64(progress.ToJson().dump());
    if (saved.empty()) __builtin_trap();
    return 0;
}
