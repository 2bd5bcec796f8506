#include "platform/services/audio.hpp"

namespace rt {

void HeadlessAudio::Play(std::string_view sound, float gain, float semitones) {
    played_.push_back({std::string(sound), gain, semitones});
}

void HeadlessAudio::SetMusic(std::string_view sound, float gain) {
    music_ = gain > 0.0f ? std::string(sound) : std::string();
    musicGain_ = music_.empty() ? 0.0f : gain;
}

}  // namespace rt
