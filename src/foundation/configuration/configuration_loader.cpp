#include "foundation/configuration/configuration_loader.hpp"

#include <array>
#include <string_view>

#include "foundation/configuration/assets_configuration.hpp"
#include "foundation/configuration/audio_configuration.hpp"
#include "foundation/configuration/color_theme.hpp"
#include "foundation/configuration/editor_configuration.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/configuration/gui_configuration.hpp"
#include "foundation/configuration/levels_configuration.hpp"
#include "foundation/configuration/network_configuration.hpp"

namespace tilerise {
namespace {

constexpr std::array<std::string_view, 8> kClasses = {
    GameplayConfiguration::kClassName,
    LevelsConfiguration::kClassName,
    GUIConfiguration::kClassName,
    AssetsConfiguration::kClassName,
    ColorTheme::kClassName,
    AudioConfiguration::kClassName,
    EditorConfiguration::kClassName,
    NetworkConfiguration::kClassName,
};

}  // namespace

void LoadAllConfigurations(const Overrides& overrides) {
    for (const ConfigOverride& o : overrides) {
        bool known = false;
        for (std::string_view cls : kClasses)
            known = known || cls == o.className;
        if (!known)
            throw rt::ConfigError("override " + o.className + "." + o.field + "=" + o.value +
                                  ": no configuration class named " + o.className);
    }

    const ConfigurationLoad load{&overrides, /*missingIsDefaults=*/true};
    // Loaded into locals first: a start-up that fails leaves no half-set state.
    auto gameplay =
        Configuration::LoadAsset<GameplayConfiguration>(GameplayConfiguration::kClassName, load);
    auto levels =
        Configuration::LoadAsset<LevelsConfiguration>(LevelsConfiguration::kClassName, load);
    auto gui = Configuration::LoadAsset<GUIConfiguration>(GUIConfiguration::kClassName, load);
    auto assets =
        Configuration::LoadAsset<AssetsConfiguration>(AssetsConfiguration::kClassName, load);
    auto audio = Configuration::LoadAsset<AudioConfiguration>(AudioConfiguration::kClassName, load);
    auto editor =
        Configuration::LoadAsset<EditorConfiguration>(EditorConfiguration::kClassName, load);
    auto network =
        Configuration::LoadAsset<NetworkConfiguration>(NetworkConfiguration::kClassName, load);

    GameplayConfiguration::SetInstance(std::move(gameplay));
    LevelsConfiguration::SetInstance(std::move(levels));
    GUIConfiguration::SetInstance(std::move(gui));
    AssetsConfiguration::SetInstance(std::move(assets));
    AudioConfiguration::SetInstance(std::move(audio));
    EditorConfiguration::SetInstance(std::move(editor));
    NetworkConfiguration::SetInstance(std::move(network));
}

void ForgetConfigurations() {
    GameplayConfiguration::SetInstance(nullptr);
    LevelsConfiguration::SetInstance(nullptr);
    GUIConfiguration::SetInstance(nullptr);
    AssetsConfiguration::SetInstance(nullptr);
    AudioConfiguration::SetInstance(nullptr);
    EditorConfiguration::SetInstance(nullptr);
    NetworkConfiguration::SetInstance(nullptr);
}

}  // namespace tilerise
