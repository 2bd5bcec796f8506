#include "sdl_audio.hpp"

#include <string>

#include "platform/audio/sound_recipe.hpp"
#include "platform/log/log.hpp"

namespace tilerise::desktop {
namespace {

constexpr int kWantedRate = 48000;
constexpr int kWantedChannels = 2;
// About 10 ms a buffer at 48 kHz: an effect is heard within a frame or so.
constexpr Uint16 kBufferFrames = 512;

}  // namespace

SdlAudio::~SdlAudio() {
    // Closing waits for a callback under way, so the mixer outlives it.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open() {
    if (tried_) return device_ != 0;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        rt::Log::Warning(std::string("Sound: no audio system, the game stays silent: ") +
                         SDL_GetError());
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_F32SYS;
    want.channels = kWantedChannels;
    want.samples = kBufferFrames;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts the samples to the device's format; the rate and the number
    // of channels are the device's own, so nothing is resampled.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        rt::Log::Warning(std::string("Sound: no audio device, the game stays silent: ") +
                         SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    channels_ = have.channels;
    cache_ = std::make_unique<rt::SoundClipCache>(have.freq);
    rt::Mixer::Settings settings;
    settings.sampleRate = have.freq;
    mixer_ = std::make_unique<rt::Mixer>(settings);
    mixer_->SetPaused(Silent());
    // The device starts paused: it runs from here, once the mixer is ready.
    device_ = device;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::Callback(void* self, Uint8* stream, int length) {
    auto& audio = *static_cast<SdlAudio*>(self);
    const int frameBytes = static_cast<int>(sizeof(float)) * audio.channels_;
    audio.mixer_->Fill(reinterpret_cast<float*>(stream), length / frameBytes, audio.channels_);
}

void SdlAudio::Play(std::string_view sound, float gain, float semitones) {
    const rt::SoundRecipe* recipe = rt::SoundRecipes::Find(sound);
    if (recipe == nullptr || Silent() || gain <= 0.0f) return;
    ++voicesStarted_;
    if (!Open()) return;
    mixer_->Play(cache_->Get(*recipe, semitones), gain);
}

void SdlAudio::SetMusic(std::string_view sound, float gain) {
    const rt::SoundRecipe* recipe = sound.empty() ? nullptr : rt::SoundRecipes::Find(sound);
    const bool audible = recipe != nullptr && gain > 0.0f;
    // Silence asked of a device never opened needs no device.
    if (!audible && device_ == 0) return;
    if (!Open()) return;
    mixer_->SetMusic(audible ? cache_->Get(*recipe, 0.0f) : nullptr, gain);
}

void SdlAudio::SetPaused(bool paused) {
    paused_ = paused;
    if (mixer_) mixer_->SetPaused(Silent());
}

void SdlAudio::SetHidden(bool hidden) {
    hidden_ = hidden;
    if (mixer_) mixer_->SetPaused(Silent());
}

}  // namespace tilerise::desktop
