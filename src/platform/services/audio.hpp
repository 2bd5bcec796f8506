#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

class HeadlessAudio;

// The speakers. Game code names a sound of the recipe table (see
// platform/audio/sound_recipe.hpp); the back-end renders, mixes and plays it
// without ever blocking the frame. A back-end that cannot open a device stays
// silent and keeps answering.
class IAudio {
  public:
    virtual ~IAudio() = default;
    // Starts one effect. gain multiplies the recipe's own; semitones shifts the
    // pitch of every note (a combo's rising steps).
    virtual void Play(std::string_view sound, float gain = 1.0f, float semitones = 0.0f) = 0;
    // Loops a recipe as the music at the gain, fading from whatever played;
    // an empty name or a gain of 0 fades the music out.
    virtual void SetMusic(std::string_view sound, float gain) = 0;
    // While paused nothing is heard: effects stop and the music holds its place.
    virtual void SetPaused(bool paused) = 0;
    // Effects started so far (a probe's count of voices).
    virtual int VoicesStarted() const = 0;
    // The headless back-end, which keeps a record of what was asked; null for
    // real speakers.
    virtual const HeadlessAudio* Recorder() const { return nullptr; }
};

// No speakers: remembers what was asked.
class HeadlessAudio : public IAudio {
  public:
    struct Played {
        std::string sound;
        float gain = 1.0f;
        float semitones = 0.0f;
    };

    void Play(std::string_view sound, float gain, float semitones) override;
    void SetMusic(std::string_view sound, float gain) override;
    void SetPaused(bool paused) override { paused_ = paused; }
    int VoicesStarted() const override { return static_cast<int>(played_.size()); }
    const HeadlessAudio* Recorder() const override { return this; }

    const std::vector<Played>& PlayedSounds() const { return played_; }
    const std::string& Music() const { return music_; }
    float MusicGain() const { return musicGain_; }
    bool Paused() const { return paused_; }
    void Clear() { played_.clear(); }

  private:
    std::vector<Played> played_;
    std::string music_;
    float musicGain_ = 0.0f;
    bool paused_ = false;
};

}  // namespace rt
