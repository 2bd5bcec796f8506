/*
 * Turns queued commands into sound on the device's side. Callers' requests go through Post into
 * inbox_, the list guarded by the lock; each Fill swaps that list out, applies it in order to the
 * voices and tracks, then mixes one mono buffer. Effects are summed first, voice by voice, because
 * they decide how far the music dips; music, pause fade and limiter follow sample by sample.
 * Levels, positions and envelopes carry over from one buffer to the next, so the result does not
 * depend on a fade fitting in one buffer.
 */
#include "platform/audio/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rt {
namespace {

// Per-sample step of a linear ramp over the seconds (a whole ramp at once when
// there is no time to ramp over).
float RampStep(float seconds, int sampleRate) {
    // With the default 0.005 s at 44100 Hz this is 220.5 samples, a step of about 0.0045, so a
    // full fade ends on the 221st sample.
    const float samples = seconds * static_cast<float>(sampleRate);
    return samples > 1.0f ? 1.0f / samples : 1.0f;
}

// Per-sample coefficient of a one-pole smoother with the time constant.
float SmoothCoefficient(float seconds, int sampleRate) {
    // Each step covers this fraction of the remaining distance, so about 63% of a change is done
    // after the time constant. A result of 1 jumps straight to the target.
    const float samples = seconds * static_cast<float>(sampleRate);
    return samples > 1.0f ? 1.0f - std::exp(-1.0f / samples) : 1.0f;
}

constexpr std::size_t kLeavingTracks = 4;

}  // namespace

Mixer::Mixer() : Mixer(Settings{}) {}

Mixer::Mixer(const Settings& settings) : settings_(settings) {
    const int rate = std::max(settings_.sampleRate, 1);
    stopStep_ = RampStep(settings_.stopFadeSeconds, rate);
    musicStep_ = RampStep(settings_.musicFadeSeconds, rate);
    // A new gain for the playing track glides over about 10 ms, so it never clicks.
    gainGlide_ = SmoothCoefficient(0.01f, rate);
    duckAttack_ = SmoothCoefficient(settings_.duckAttackSeconds, rate);
    duckRelease_ = SmoothCoefficient(settings_.duckReleaseSeconds, rate);
    const float releaseSamples = settings_.limitReleaseSeconds * static_cast<float>(rate);
    // Unlike the smoothers above, this is the share of the envelope kept per sample: 0.12 s at
    // 44100 Hz is 5292 samples, about 0.99981. Zero makes the envelope drop at once.
    limitRelease_ = releaseSamples > 1.0f ? std::exp(-1.0f / releaseSamples) : 0.0f;
    // Room enough that the device thread never allocates in a normal game.
    const auto voices = static_cast<std::size_t>(std::max(settings_.maxVoices, 1));
    // Twice the limit, because voices that are fading out stay in the list beside the sounding
    // ones. Apply holds to the same bound, so adding a voice does not reallocate.
    voices_.reserve(2 * voices);
    leaving_.reserve(kLeavingTracks);
    inbox_.reserve(64);
    taken_.reserve(64);
    scratch_.resize(4096);
}

void Mixer::Post(Command command) {
    const std::lock_guard lock(inboxMutex_);
    inbox_.push_back(std::move(command));
}

void Mixer::Play(std::shared_ptr<const SoundClip> clip, float gain) {
    // Nothing inaudible is queued, so it cannot cut an older voice short or duck the music.
    if (clip == nullptr || clip->samples.empty() || gain <= 0.0f) return;
    Post({Command::Kind::Play, std::move(clip), gain});
}

void Mixer::SetMusic(std::shared_ptr<const SoundClip> clip, float gain) {
    // TrackSample indexes the samples without a size check, so a track must never hold an empty
    // clip. As nullptr it simply fades the music out.
    if (clip != nullptr && clip->samples.empty()) clip = nullptr;
    Post({Command::Kind::Music, std::move(clip), gain});
}

void Mixer::SetPaused(bool paused) {
    Post({paused ? Command::Kind::Pause : Command::Kind::Resume, nullptr, 0.0f});
}

void Mixer::StopEffects() {
    Post({Command::Kind::StopEffects, nullptr, 0.0f});
}

void Mixer::TakeCommands() {
    {
        const std::lock_guard lock(inboxMutex_);
        // taken_ was cleared at the end of the last call, so the inbox gets back an empty list
        // with its capacity intact. The commands are then applied outside the lock.
        std::swap(inbox_, taken_);
    }
    for (Command& command : taken_)
        Apply(command);
    // Dropping the clips here may free one the cache has let go; rare, and
    // cheaper than handing them back.
    taken_.clear();
}

void Mixer::Apply(Command& command) {
    switch (command.kind) {
        case Command::Kind::Play: {
            // An effect asked for during a pause is dropped, not saved for the resume.
            if (paused_) return;
            const auto limit = static_cast<std::size_t>(std::max(settings_.maxVoices, 1));
            std::size_t sounding = 0;
            // Voices already fading do not count against the limit, otherwise one burst would cut
            // more voices than needed.
            for (const Voice& voice : voices_)
                sounding += voice.stopping ? 0 : 1;
            if (sounding >= limit) {
                // The oldest sounding voice gives way, fading.
                for (Voice& voice : voices_) {
                    // New voices go to the back and erasing keeps the order, so the first one not
                    // yet stopping is the oldest.
                    if (!voice.stopping) {
                        voice.stopping = true;
                        break;
                    }
                }
            }
            // A burst within one buffer can pile up fading voices, which are only removed after
            // mixing. With a limit of 24, a play that finds 48 in the list is dropped.
            if (voices_.size() >= 2 * limit) return;
            voices_.push_back({std::move(command.clip), 0, command.gain, 1.0f, false});
            return;
        }
        case Command::Kind::Music: {
            const bool audible = command.clip != nullptr && command.gain > 0.0f;
            // The same track is recognised by its clip pointer, not its name. It keeps its
            // position, and if it was fading out it climbs back from its present level instead of
            // restarting.
            if (command.clip != nullptr && command.clip == music_.clip) {
                // On a fade-out the old gain stays, leaving the fall to the level alone; gliding
                // the gain to zero as well would shorten the fade.
                if (audible) music_.gainTarget = command.gain;
                music_.target = audible ? 1.0f : 0.0f;
                return;
            }
            if (music_.clip != nullptr) {
                if (leaving_.size() >= kLeavingTracks) {
                    // Too many fading at once: the quietest goes.
                    auto quietest = std::min_element(leaving_.begin(), leaving_.end(),
                                                     [](const Track& a, const Track& b) {
                                                         // Loudness is the fade times the caller's gain: a
                                                         // track at level 0.5 and gain 0.2 (0.1) goes before
                                                         // one at 0.2 and 0.8 (0.16).
                                                         return a.level * a.gain < b.level * b.gain;
                                                     });
                    leaving_.erase(quietest);
                }
                music_.target = 0.0f;
                leaving_.push_back(std::move(music_));
            }
            // Moving the track out empties only its clip pointer; position, gain and level would
            // otherwise carry over into the next track.
            music_ = Track{};
            if (audible) {
                music_.clip = std::move(command.clip);
                // The gain can start at its final value because the level starts at 0 and provides
                // the fade-in.
                music_.gain = command.gain;
                music_.gainTarget = command.gain;
                music_.target = 1.0f;
            }
            return;
        }
        case Command::Kind::Pause:
            paused_ = true;
            // From silence there is nothing to fade: held at once, so music
            // asked for while paused is not heard even for the fade's length.
            if (voices_.empty() && music_.clip == nullptr && leaving_.empty()) pauseLevel_ = 0.0f;
            // Effects are cut for good by a pause, while the music keeps its track and place.
            for (Voice& voice : voices_)
                voice.stopping = true;
            return;
        case Command::Kind::Resume:
            paused_ = false;
            return;
        case Command::Kind::StopEffects:
            for (Voice& voice : voices_)
                voice.stopping = true;
            return;
    }
}

float Mixer::TrackSample(Track& track) {
    const std::vector<float>& samples = track.clip->samples;
    const float sample = samples[track.position] * track.gain * track.level;
    if (++track.position >= samples.size()) track.position = track.clip->loop ? 0 : samples.size();
    return sample;
}

// Renders mono for both Fill overloads. Commands are taken first, so they act from the first
// sample of this buffer.
void Mixer::MixMono(float* out, int frames) {
    TakeCommands();
    const auto count = static_cast<std::size_t>(std::max(frames, 0));
    std::fill(out, out + count, 0.0f);

    // Effects, voice by voice.
    bool effectsSounding = false;
    for (Voice& voice : voices_) {
        const std::vector<float>& samples = voice.clip->samples;
        // A voice being cut no longer holds the music down. The choice is made once per buffer, so
        // a voice ending partway still ducks the rest of it.
        if (!voice.stopping) effectsSounding = true;
        for (std::size_t i = 0; i < count && voice.position < samples.size(); ++i) {
            if (voice.stopping) {
                voice.fade -= stopStep_;
                if (voice.fade <= 0.0f) {
                    voice.fade = 0.0f;
                    break;
                }
            }
            out[i] += samples[voice.position++] * voice.gain * voice.fade;
        }
    }
    std::erase_if(voices_, [](const Voice& voice) {
        return voice.fade <= 0.0f || voice.position >= voice.clip->samples.size();
    });

    // Music under them, then the pause's fade and the limiter over the whole.
    const float duckTarget = effectsSounding ? settings_.duckLevel : 1.0f;
    const float duckRate = effectsSounding ? duckAttack_ : duckRelease_;
    const float threshold = settings_.limitThreshold;
    for (std::size_t i = 0; i < count; ++i) {
        // The hold waits for the pause fade to reach zero; until then the music still advances
        // beneath the fade.
        if (paused_ && pauseLevel_ <= 0.0f) {
            // Held: nothing advances, so the music resumes where it stopped.
            std::fill(out + i, out + count, 0.0f);
            break;
        }
        duck_ += duckRate * (duckTarget - duck_);
        float music = 0.0f;
        if (music_.clip != nullptr) {
            // Clamping to the target lets the level land on it exactly, with no hunting around it,
            // and lets the end of a fade-out be tested against zero.
            if (music_.level < music_.target)
                music_.level = std::min(music_.target, music_.level + musicStep_);
            else if (music_.level > music_.target)
                music_.level = std::max(music_.target, music_.level - musicStep_);
            music_.gain += gainGlide_ * (music_.gainTarget - music_.gain);
            music += TrackSample(music_);
        }
        for (Track& track : leaving_) {
            // Leaving tracks fall by the same step the new one rises by, so in a plain crossfade
            // the two levels add up to 1.
            track.level = std::max(0.0f, track.level - musicStep_);
            music += TrackSample(track);
        }
        // Only the music is ducked; effects keep their full level.
        float sample = out[i] + music * duck_;
        pauseLevel_ = paused_ ? std::max(0.0f, pauseLevel_ - stopStep_)
                              : std::min(1.0f, pauseLevel_ + stopStep_);
        sample *= pauseLevel_;
        // A limiter with an instant attack: the envelope is never below the
        // sample, so the output never passes the threshold.
        limitEnvelope_ = std::max(std::fabs(sample), limitEnvelope_ * limitRelease_);
        // With the threshold at 0.89, a sample of 1.5 lifts the envelope to 1.5 and leaves as
        // 0.89. Later samples stay turned down until the envelope has decayed to the threshold.
        if (limitEnvelope_ > threshold) sample *= threshold / limitEnvelope_;
        out[i] = sample;
    }
    std::erase_if(leaving_, [](const Track& track) {
        return track.level <= 0.0f || track.position >= track.clip->samples.size();
    });
    // Level and target must both be zero: a track asked for during a held pause still has level 0
    // but a target of 1, and has to survive until the resume.
    if (music_.clip != nullptr && ((music_.level <= 0.0f && music_.target <= 0.0f) ||
                                   music_.position >= music_.clip->samples.size()))
        music_ = Track{};
}

void Mixer::Fill(float* out, int frames, int channels) {
    // Returning before MixMono leaves the queued commands for the next call that has frames to
    // fill.
    if (frames <= 0 || channels <= 0) return;
    const auto count = static_cast<std::size_t>(frames);
    if (channels == 1) {
        MixMono(out, frames);
        return;
    }
    // Grows only for a request beyond the largest so far, initially 4096 frames, and keeps that
    // size.
    if (scratch_.size() < count) scratch_.resize(count);
    MixMono(scratch_.data(), frames);
    const auto width = static_cast<std::size_t>(channels);
    // Samples are interleaved: in stereo, frame 3 fills out[6] and out[7].
    for (std::size_t i = 0; i < count; ++i)
        std::fill(out + i * width, out + (i + 1) * width, scratch_[i]);
}

void Mixer::Fill(std::int16_t* out, int frames, int channels) {
    if (frames <= 0 || channels <= 0) return;
    const auto count = static_cast<std::size_t>(frames);
    if (scratch_.size() < count) scratch_.resize(count);
    MixMono(scratch_.data(), frames);
    const auto width = static_cast<std::size_t>(channels);
    for (std::size_t i = 0; i < count; ++i) {
        // The limiter threshold is a setting and may exceed 1, so the clamp keeps the conversion
        // within 16 bits.
        const float clamped = std::clamp(scratch_[i], -1.0f, 1.0f);
        // The scale is symmetric: -1 becomes -32767, and 0.89 becomes 29163.
        const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        std::fill(out + i * width, out + (i + 1) * width, value);
    }
}

}  // namespace rt
