#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/mixer.hpp"
#include "platform/audio/synth.hpp"
#include "platform/services/audio.hpp"

namespace tilerise::desktop {

// The speakers through SDL. Nothing of SDL's audio starts until the first sound
// is asked for: a run that plays nothing never loads the sound system, and the
// window opens as fast without it. Then one device opens, its callback mixing
// on SDL's audio thread; this thread renders clips (once each) and posts
// commands to the mixer, never waiting on the device. A device that will not
// open leaves the game silent, with one line in the log.
class SdlAudio final : public rt::IAudio {
  public:
    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void Play(std::string_view sound, float gain, float semitones) override;
    void SetMusic(std::string_view sound, float gain) override;
    void SetPaused(bool paused) override;
    int VoicesStarted() const override { return voicesStarted_; }
    // The window hidden, minimised or in the background: silent like a pause,
    // but kept apart from the game's own, so that the game resuming behind a
    // hidden window is not heard, nor a paused game when the window returns.
    void SetHidden(bool hidden);

    // Whether a device is open (after the first sound, on a machine that has one).
    bool DeviceOpen() const { return device_ != 0; }
    int SampleRate() const { return cache_ ? cache_->SampleRate() : 0; }
    int Channels() const { return channels_; }

  private:
    // Opens the device the first time; true while one is open.
    bool Open();
    static void Callback(void* self, Uint8* stream, int length);
    bool Silent() const { return paused_ || hidden_; }

    bool tried_ = false;
    bool subsystem_ = false;
    bool paused_ = false;
    bool hidden_ = false;
    int voicesStarted_ = 0;
    int channels_ = 0;
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<rt::SoundClipCache> cache_;
    std::unique_ptr<rt::Mixer> mixer_;
};

}  // namespace tilerise::desktop
