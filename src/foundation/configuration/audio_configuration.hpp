#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/configuration/configuration.hpp"

namespace tilerise {

// Sound clips by slot, each a list of clip names. Nothing in the game plays them yet.
class AudioConfiguration final : public ConfigurationAsset<AudioConfiguration> {
  public:
    static constexpr std::string_view kClassName = "AudioConfiguration";
    static constexpr int kSlotCount = 20;

    std::vector<std::string> _clipsArray_0;
    std::vector<std::string> _clipsArray_1;
    std::vector<std::string> _clipsArray_2;
    std::vector<std::string> _clipsArray_3;
    std::vector<std::string> _clipsArray_4;
    std::vector<std::string> _clipsArray_5;
    std::vector<std::string> _clipsArray_6;
    std::vector<std::string> _clipsArray_7;
    std::vector<std::string> _clipsArray_8;
    std::vector<std::string> _clipsArray_9;
    std::vector<std::string> _clipsArray_10;
    std::vector<std::string> _clipsArray_11;
    std::vector<std::string> _clipsArray_12;
    std::vector<std::string> _clipsArray_13;
    std::vector<std::string> _clipsArray_14;
    std::vector<std::string> _clipsArray_15;
    std::vector<std::string> _clipsArray_16;
    std::vector<std::string> _clipsArray_17;
    std::vector<std::string> _clipsArray_18;
    std::vector<std::string> _clipsArray_19;

    void ReadFields(rt::ConfigReader& reader, const ConfigurationLoad& load);

    // _clipsArray_<soundIndex> for 0 to 19; null for any other index.
    const std::vector<std::string>* GetSoundArray(int soundIndex) const;

  private:
    using Slot = std::vector<std::string> AudioConfiguration::*;
    static const std::array<Slot, kSlotCount>& Slots();
};

}  // namespace tilerise
