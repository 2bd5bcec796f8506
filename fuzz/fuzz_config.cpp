// A configuration file's text through the same steps as loading one from the
// assets: JSON parse, then each configuration class's strict field reader. A bad
// file may only ever end in rt::ConfigError.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "content/scenes.hpp"
#include "foundation/configuration/assets_configuration.hpp"
#include "foundation/configuration/audio_configuration.hpp"
#include "foundation/configuration/color_theme.hpp"
#include "foundation/configuration/configuration.hpp"
#include "foundation/configuration/editor_configuration.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/configuration/gui_configuration.hpp"
#include "foundation/configuration/levels_configuration.hpp"
#include "foundation/configuration/network_configuration.hpp"
#include "platform/assets/asset_store.hpp"
#include "platform/assets/config_reader.hpp"

namespace {

template <class T>
void ReadAs(const nlohmann::ordered_json& json) {
    const std::string fileName = std::string(T::kClassName) + ".json";
    try {
        T asset;
        rt::ConfigReader reader(fileName, json);
        asset.ReadFields(reader, tilerise::ConfigurationLoad{});
        reader.Finish();
    } catch (const rt::ConfigError&) {
        // The documented answer to a bad file.
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // So that the files' template names resolve as they do in the game.
    tilerise::RegisterTemplates();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::ordered_json json;
    try {
        json = rt::AssetStore::ParseConfiguration("Fuzzed", text);
    } catch (const rt::ConfigError&) {
        return 0;
    }
    ReadAs<tilerise::AssetsConfiguration>(json);
    ReadAs<tilerise::AudioConfiguration>(json);
    ReadAs<tilerise::ColorTheme>(json);
    ReadAs<tilerise::EditorConfiguration>(json);
    ReadAs<tilerise::GameplayConfiguration>(json);
    ReadAs<tilerise::GUIConfiguration>(json);
    ReadAs<tilerise::LevelsConfiguration>(json);
    ReadAs<tilerise::NetworkConfiguration>(json);
    return 0;
}
