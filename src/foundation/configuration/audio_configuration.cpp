#include "foundation/configuration/audio_configuration.hpp"

namespace tilerise {

const std::array<AudioConfiguration::Slot, AudioConfiguration::kSlotCount>&
AudioConfiguration::Slots() {
    static const std::array<Slot, kSlotCount> slots = {
        &AudioConfiguration::_clipsArray_0,  &AudioConfiguration::_clipsArray_1,
        &AudioConfiguration::_clipsArray_2,  &AudioConfiguration::_clipsArray_3,
        &AudioConfiguration::_clipsArray_4,  &AudioConfiguration::_clipsArray_5,
        &AudioConfiguration::_clipsArray_6,  &AudioConfiguration::_clipsArray_7,
        &AudioConfiguration::_clipsArray_8,  &AudioConfiguration::_clipsArray_9,
        &AudioConfiguration::_clipsArray_10, &AudioConfiguration::_clipsArray_11,
        &AudioConfiguration::_clipsArray_12, &AudioConfiguration::_clipsArray_13,
        &AudioConfiguration::_clipsArray_14, &AudioConfiguration::_clipsArray_15,
        &AudioConfiguration::_clipsArray_16, &AudioConfiguration::_clipsArray_17,
        &AudioConfiguration::_clipsArray_18, &AudioConfiguration::_clipsArray_19,
    };
    return slots;
}

void AudioConfiguration::ReadFields(rt::ConfigReader& reader, const ConfigurationLoad&) {
    for (int i = 0; i < kSlotCount; ++i)
        reader.Read("_clipsArray_" + std::to_string(i),
                    this->*Slots()[static_cast<std::size_t>(i)]);
}

const std::vector<std::string>* AudioConfiguration::GetSoundArray(int soundIndex) const {
    if (soundIndex < 0 || soundIndex >= kSlotCount) return nullptr;
    return &(this->*Slots()[static_cast<std::size_t>(soundIndex)]);
}

}  // namespace tilerise
