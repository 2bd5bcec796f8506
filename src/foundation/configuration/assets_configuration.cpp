#include "foundation/configuration/assets_configuration.hpp"

#include "platform/text/format.hpp"

namespace tilerise {

void AssetsConfiguration::ReadFields(rt::ConfigReader& reader, const ConfigurationLoad& load) {
    std::string themeName{kDefaultColorTheme};
    reader.ReadWith("ColorThemeSO", themeName, [](const nlohmann::ordered_json& v) {
        if (!v.is_string())
            throw rt::FieldError("must name a colour theme file (got " +
                                 rt::ConfigReader::Describe(v) + ")");
        auto name = v.get<std::string>();
        // A name, not a path: the theme lives beside this file.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
            name == "..")
            throw rt::FieldError("must be the name of a file in _Configuration (got " +
                                 rt::ConfigReader::Describe(v) + ")");
        return name;
    });
    reader.ReadWith("BuildingPrefabs", BuildingPrefabs, config_fields::TemplateList);
    reader.Read("ScaffoldingLifetime", ScaffoldingLifetime);

    reader.RequireNonNegative("ScaffoldingLifetime", ScaffoldingLifetime);
    // A tile reads ScaffoldingLifetime[building index] without a check.
    if (ScaffoldingLifetime.size() < BuildingPrefabs.size())
        reader.Fail("ScaffoldingLifetime",
                    rt::Format("needs an entry for each of the {} BuildingPrefabs (got {})",
                               BuildingPrefabs.size(), ScaffoldingLifetime.size()));

    // The theme is always read as present-or-defaults, so that a missing theme
    // file shows up as the empty TileMaterials it amounts to.
    ConfigurationLoad themeLoad = load;
    themeLoad.missingIsDefaults = true;
    ColorThemeSO = LoadAsset<ColorTheme>(themeName, themeLoad);
}

}  // namespace tilerise
