#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound_recipe.hpp"

namespace rt {

// A recipe rendered once: mono samples at one rate. A looped clip's last sample
// runs on into its first, so playing it round and round never clicks.
struct SoundClip {
    std::vector<float> samples;
    int sampleRate = 0;
    bool loop = false;
};

// Renders every note of the recipe, shifted by the semitones, into one clip.
// The noise is seeded from the recipe's name and the note's place, so the same
// recipe always renders to the same samples on every device.
SoundClip RenderSound(const SoundRecipe& recipe, int sampleRate, float semitones = 0.0f);

// Renders on first use and keeps the clip per (recipe, semitones); a recipe
// re-registered with other notes is rendered afresh. Main thread only: the
// clips it hands out are never changed, so the audio thread may read them.
class SoundClipCache {
  public:
    explicit SoundClipCache(int sampleRate) : sampleRate_(sampleRate) {}

    // The clip of the named recipe in the table, or nullptr for an unknown name.
    std::shared_ptr<const SoundClip> Get(std::string_view name, float semitones);
    std::shared_ptr<const SoundClip> Get(const SoundRecipe& recipe, float semitones);
    int SampleRate() const { return sampleRate_; }
    std::size_t Size() const { return entries_.size(); }

  private:
    struct Entry {
        SoundRecipe recipe;
        float semitones = 0.0f;
        std::shared_ptr<const SoundClip> clip;
    };
    int sampleRate_;
    std::vector<Entry> entries_;
};

}  // namespace rt
