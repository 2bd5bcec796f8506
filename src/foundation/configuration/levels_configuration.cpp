#include "foundation/configuration/levels_configuration.hpp"

namespace tilerise {

void LevelsConfiguration::ReadFields(rt::ConfigReader& reader, const ConfigurationLoad&) {
    reader.ReadWith("AllLevels", AllLevels, config_fields::TemplateList);
    reader.Read("LevelRepeatStartIndex", LevelRepeatStartIndex);
    reader.Read("Width", Width);
    reader.Read("Height", Height);

    reader.RequireBetween("Width", Width, 1, kMaxSide);
    reader.RequireBetween("Height", Height, 1, kMaxSide);
}

rt::Prefab LevelsConfiguration::GetReapitingLevel(int levelProgress) const {
    const int n = static_cast<int>(AllLevels.size());
    const int s = LevelRepeatStartIndex;
    // Each of these would index outside the list or divide by zero.
    if (n == 0 || levelProgress < 0) return {};
    if (levelProgress < n) return AllLevels[static_cast<std::size_t>(levelProgress % n)];
    if (s < 0 || s >= n) return {};
    return AllLevels[static_cast<std::size_t>(s + (levelProgress - s) % (n - s))];
}

}  // namespace tilerise
