#pragma once

#include <string_view>
#include <vector>

#include "foundation/configuration/configuration.hpp"
#include "platform/core/prefab.hpp"
#include "platform/render/material.hpp"

namespace tilerise {

// The look of the board: the node and tile templates and one material per tile
// level (levels past the end of the list cycle through it). Not a Configuration:
// it is reached only through AssetsConfiguration::ColorThemeSO, which names its
// file.
class ColorTheme {
  public:
    static constexpr std::string_view kClassName = "ColorTheme";

    rt::Prefab GridNodePrefab;
    rt::Prefab TilePrefab;
    std::vector<rt::Material> TileMaterials;  // at least one

    void ReadFields(rt::ConfigReader& reader, const ConfigurationLoad& load);
};

}  // namespace tilerise
