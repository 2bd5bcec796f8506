#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/configuration/color_theme.hpp"
#include "foundation/configuration/configuration.hpp"
#include "platform/core/prefab.hpp"

namespace tilerise {

// The authored look: the colour theme and the building models shown on tiles.
class AssetsConfiguration final : public ConfigurationAsset<AssetsConfiguration> {
  public:
    static constexpr std::string_view kClassName = "AssetsConfiguration";
    // The theme file read when ColorThemeSO is not given.
    static constexpr std::string_view kDefaultColorTheme = "ColorTheme";

    // Named in JSON by the stem of its file in _Configuration ("ColorTheme" for
    // ColorTheme.json); loaded, checked and resolved together with this asset.
    std::shared_ptr<const ColorTheme> ColorThemeSO;
    std::vector<rt::Prefab> BuildingPrefabs;
    std::vector<float> ScaffoldingLifetime;  // seconds, indexed like BuildingPrefabs

    void ReadFields(rt::ConfigReader& reader, const ConfigurationLoad& load);
};

}  // namespace tilerise
