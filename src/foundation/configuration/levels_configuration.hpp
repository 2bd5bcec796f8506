#pragma once

#include <string_view>
#include <vector>

#include "foundation/configuration/configuration.hpp"
#include "platform/core/prefab.hpp"

namespace tilerise {

// The board size of play (every board but the tutorial's is Width by Height) and
// a list of level templates that play does not use.
class LevelsConfiguration final : public ConfigurationAsset<LevelsConfiguration> {
  public:
    static constexpr std::string_view kClassName = "LevelsConfiguration";
    static constexpr int kMaxSide = 64;

    std::vector<rt::Prefab> AllLevels;
    int LevelRepeatStartIndex = 0;
    int Width = 0;   // board columns
    int Height = 0;  // board rows

    void ReadFields(rt::ConfigReader& reader, const ConfigurationLoad& load);

    // The level for a progress count: the list in order, then the levels from
    // LevelRepeatStartIndex on in a cycle. Empty when there is no such level (no
    // levels, a negative count, or a repeat start outside the list).
    rt::Prefab GetReapitingLevel(int levelProgress) const;
};

}  // namespace tilerise
