#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/synth.hpp"

namespace rt {

// Mixes rendered clips into a device's buffers. The game's thread posts
// commands (Play, SetMusic, SetPaused), which only append to a small
// lock-guarded list; the device's thread takes that list at the start of each
// Fill, so neither ever waits on the other for longer than a push or a swap.
//
// What it promises the ear: every voice starts and ends at zero (the clip's
// envelope, or a few milliseconds' fade when it is cut short), music fades
// between tracks and dips under effects, pause fades to silence and holds the
// music's place, and a limiter keeps the peak under full scale however many
// voices sound together.
class Mixer {
  public:
    struct Settings {
        int sampleRate = 44100;
        int maxVoices = 24;              // a further voice cuts the oldest short
        float stopFadeSeconds = 0.005f;  // a voice cut short, or pause
        float musicFadeSeconds = 0.6f;   // between tracks, in and out
        float duckLevel = 0.45f;         // music's gain while effects sound
        float duckAttackSeconds = 0.03f;
        float duckReleaseSeconds = 0.35f;
        float limitThreshold = 0.89f;  // about -1 dBFS: the mix never goes above
        float limitReleaseSeconds = 0.12f;
    };

    Mixer();
    explicit Mixer(const Settings& settings);

    // Game thread.
    void Play(std::shared_ptr<const SoundClip> clip, float gain);
    // A clip already playing as the music only changes its gain; nullptr or a
    // gain of 0 fades the music out.
    void SetMusic(std::shared_ptr<const SoundClip> clip, float gain);
    void SetPaused(bool paused);
    // Cuts every effect short (with its fade).
    void StopEffects();

    // Device thread: `frames` frames of `channels` interleaved samples, the
    // mono mix copied to each channel.
    void Fill(float* out, int frames, int channels);
    void Fill(std::int16_t* out, int frames, int channels);

    // Device thread (or a test): what is sounding after the last Fill.
    int ActiveVoices() const { return static_cast<int>(voices_.size()); }
    bool MusicPlaying() const { return music_.clip != nullptr; }
    // Where the music is in its clip, in samples.
    std::size_t MusicPosition() const { return music_.position; }
    const Settings& Config() const { return settings_; }

  private:
    struct Command {
        enum class Kind { Play, Music, Pause, Resume, StopEffects };
        Kind kind = Kind::Play;
        std::shared_ptr<const SoundClip> clip;
        float gain = 0.0f;
    };
    struct Voice {
        std::shared_ptr<const SoundClip> clip;
        std::size_t position = 0;
        float gain = 1.0f;
        float fade = 1.0f;  // 1 while sounding; falls to 0 when cut short
        bool stopping = false;
    };
    struct Track {
        std::shared_ptr<const SoundClip> clip;
        std::size_t position = 0;
        float gain = 0.0f;        // the caller's, as heard now
        float gainTarget = 0.0f;  // the caller's, as last asked
        float level = 0.0f;       // the fade's, 0..1
        float target = 0.0f;      // where the fade heads
    };

    void Post(Command command);
    void TakeCommands();
    void Apply(Command& command);
    void MixMono(float* out, int frames);
    static float TrackSample(Track& track);

    Settings settings_;
    std::mutex inboxMutex_;
    std::vector<Command> inbox_;
    std::vector<Command> taken_;
    std::vector<Voice> voices_;
    Track music_;
    std::vector<Track> leaving_;  // tracks fading out while the next fades in
    std::vector<float> scratch_;
    float stopStep_ = 1.0f;
    float musicStep_ = 1.0f;
    float gainGlide_ = 1.0f;
    float duck_ = 1.0f;
    float duckAttack_ = 1.0f;
    float duckRelease_ = 1.0f;
    float limitEnvelope_ = 0.0f;
    float limitRelease_ = 0.0f;
    float pauseLevel_ = 1.0f;
    bool paused_ = false;
};

}  // namespace rt
