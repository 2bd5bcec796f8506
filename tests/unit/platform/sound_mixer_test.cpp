#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.hpp"
#include "platform/audio/synth.hpp"

namespace {

using Clip = std::shared_ptr<const rt::SoundClip>;

constexpr int kRate = 44100;
constexpr int kBlock = 256;  // a device's buffer

int Frames(double seconds) {
    return static_cast<int>(seconds * kRate);
}

// A clip of a plain sine that starts and ends at zero (whole periods of
// sin(0..)), of the gain.
Clip Tone(float frequency, double seconds, float gain, bool loop = false) {
    rt::SoundRecipe recipe;
    recipe.name = "tone";
    rt::SoundNote note;
    note.frequency = frequency;
    note.duration = static_cast<float>(seconds);
    note.attack = 0.005f;
    note.release = 0.08f;
    note.gain = gain;
    recipe.notes.push_back(note);
    recipe.loop = loop;
    recipe.length = loop ? static_cast<float>(seconds) : 0.0f;
    return std::make_shared<const rt::SoundClip>(rt::RenderSound(recipe, kRate));
}

// A clip of one value throughout: levels read straight off the mix.
Clip Level(float value, double seconds, bool loop) {
    auto clip = std::make_shared<rt::SoundClip>();
    clip->samples.assign(static_cast<std::size_t>(Frames(seconds)), value);
    clip->sampleRate = kRate;
    clip->loop = loop;
    return clip;
}

// Mixes the seconds, block by block, into mono samples.
std::vector<float> MixFor(rt::Mixer& mixer, double seconds) {
    std::vector<float> out(static_cast<std::size_t>(Frames(seconds)));
    for (std::size_t at = 0; at < out.size(); at += kBlock) {
        const auto frames = static_cast<int>(std::min<std::size_t>(kBlock, out.size() - at));
        mixer.Fill(out.data() + at, frames, 1);
    }
    return out;
}

float Peak(const std::vector<float>& s) {
    float peak = 0.0f;
    for (const float v : s)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

float MaxJump(const std::vector<float>& s) {
    float jump = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i)
        jump = std::max(jump, std::fabs(s[i] - s[i - 1]));
    return jump;
}

TEST(Mixer, VoicesSoundTogetherAndEachEndsWithItsClip) {
    rt::Mixer mixer;
    mixer.Play(Level(0.1f, 0.1, false), 1.0f);
    mixer.Play(Level(0.1f, 0.05, false), 2.0f);
    const std::vector<float> out = MixFor(mixer, 0.2);
    EXPECT_NEAR(out[Frames(0.01)], 0.3f, 1e-6f);
    EXPECT_NEAR(out[Frames(0.07)], 0.1f, 1e-6f);
    EXPECT_EQ(out[Frames(0.15)], 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

// However many loud voices sound at once, the mix stays under full scale, in
// floats and in the device's integers; a single quiet voice passes untouched.
TEST(Mixer, TheLimiterKeepsSixteenLoudVoicesUnderFullScale) {
    rt::Mixer loud;
    const Clip blare = Tone(330.0f, 0.3, 1.0f);
    for (int i = 0; i < 16; ++i)
        loud.Play(blare, 1.0f);
    const std::vector<float> out = MixFor(loud, 0.3);
    EXPECT_GT(Peak(out), 0.8f);
    EXPECT_LE(Peak(out), loud.Config().limitThreshold + 1e-6f);

    rt::Mixer device;
    for (int i = 0; i < 16; ++i)
        device.Play(blare, 1.0f);
    std::vector<std::int16_t> stereo(2 * static_cast<std::size_t>(Frames(0.3)));
    for (int at = 0; at < Frames(0.3); at += kBlock)
        device.Fill(stereo.data() + 2 * at, std::min(kBlock, Frames(0.3) - at), 2);
    int peak = 0;
    for (std::size_t i = 0; i < stereo.size(); i += 2) {
        ASSERT_EQ(stereo[i], stereo[i + 1]) << "frame " << i / 2;
        peak = std::max(peak, std::abs(static_cast<int>(stereo[i])));
    }
    EXPECT_GT(peak, 26000);
    EXPECT_LT(peak, 32767);

    rt::Mixer quiet;
    const Clip soft = Tone(330.0f, 0.3, 0.25f);
    quiet.Play(soft, 1.0f);
    const std::vector<float> alone = MixFor(quiet, 0.3);
    for (std::size_t i = 0; i < soft->samples.size(); ++i)
        ASSERT_FLOAT_EQ(alone[i], soft->samples[i]) << "sample " << i;
}

// Whatever starts, ends or is cut short, the mix never jumps further from one
// sample to the next than the loudest tone in it does on its own.
struct ClickCase {
    const char* name;
    std::function<void(rt::Mixer&, std::vector<float>&)> play;
};

class NoClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(NoClick, TheMixNeverJumps) {
    rt::Mixer::Settings settings;
    settings.maxVoices = 4;
    rt::Mixer mixer(settings);
    std::vector<float> out;
    GetParam().play(mixer, out);
    ASSERT_GT(Peak(out), 0.2f) << "something must have sounded";
    // A 440 Hz sine at 0.5 steps at most 2*pi*440/44100*0.5 = 0.031 a sample.
    EXPECT_LT(MaxJump(out), 0.04f);
}

void Append(std::vector<float>& out, const std::vector<float>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

void VoiceStartsAndEnds(rt::Mixer& m, std::vector<float>& out) {
    Append(out, MixFor(m, 0.05));
    m.Play(Tone(440.0f, 0.2, 0.5f), 1.0f);
    Append(out, MixFor(m, 0.3));
}

void VoiceIsStopped(rt::Mixer& m, std::vector<float>& out) {
    m.Play(Tone(440.0f, 0.5, 0.5f), 1.0f);
    Append(out, MixFor(m, 0.1013));
    m.StopEffects();
    Append(out, MixFor(m, 0.1));
}

// Four voices at most here: a fifth cuts the first short.
void OldestVoiceGivesWay(rt::Mixer& m, std::vector<float>& out) {
    m.Play(Tone(440.0f, 0.5, 0.5f), 1.0f);
    Append(out, MixFor(m, 0.0517));
    for (int i = 0; i < 4; ++i)
        m.Play(Level(0.0f, 0.5, false), 1.0f);
    Append(out, MixFor(m, 0.1));
}

void GamePausesAndResumes(rt::Mixer& m, std::vector<float>& out) {
    m.SetMusic(Tone(440.0f, 1.0, 0.25f, true), 1.0f);
    m.Play(Tone(440.0f, 0.5, 0.25f), 1.0f);
    Append(out, MixFor(m, 0.7131));
    m.SetPaused(true);
    Append(out, MixFor(m, 0.1));
    m.SetPaused(false);
    Append(out, MixFor(m, 0.1));
}

void MusicChangesGain(rt::Mixer& m, std::vector<float>& out) {
    const Clip music = Tone(440.0f, 1.0, 0.5f, true);
    m.SetMusic(music, 0.2f);
    Append(out, MixFor(m, 0.7131));
    m.SetMusic(music, 1.0f);
    Append(out, MixFor(m, 0.2));
}

void MusicChangesTrack(rt::Mixer& m, std::vector<float>& out) {
    m.SetMusic(Tone(440.0f, 1.0, 0.5f, true), 1.0f);
    Append(out, MixFor(m, 0.7131));
    m.SetMusic(Tone(440.0f, 0.5, 0.5f, true), 1.0f);
    Append(out, MixFor(m, 0.5));
    m.SetMusic(nullptr, 0.0f);
    Append(out, MixFor(m, 1.0));
}

INSTANTIATE_TEST_SUITE_P(Moments, NoClick,
                         ::testing::Values(ClickCase{"AVoiceStartsAndEnds", VoiceStartsAndEnds},
                                           ClickCase{"AVoiceIsStopped", VoiceIsStopped},
                                           ClickCase{"TheOldestVoiceGivesWay", OldestVoiceGivesWay},
                                           ClickCase{"TheGamePausesAndResumes",
                                                     GamePausesAndResumes},
                                           ClickCase{"TheMusicChangesGain", MusicChangesGain},
                                           ClickCase{"TheMusicChangesTrack", MusicChangesTrack}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Pausing fades to silence within a few milliseconds, drops effects, holds the
// music's place, and resuming plays on from there.
TEST(Mixer, PauseIsSilentAndTheMusicResumesWhereItHeld) {
    rt::Mixer mixer;
    mixer.SetMusic(Tone(220.0f, 2.0, 0.25f, true), 1.0f);
    mixer.Play(Tone(440.0f, 1.0, 0.25f), 1.0f);
    MixFor(mixer, 0.5);
    mixer.SetPaused(true);
    const std::vector<float> fading = MixFor(mixer, 0.02);
    EXPECT_EQ(Peak(std::vector<float>(fading.begin() + Frames(0.006), fading.end())), 0.0f);
    const std::size_t held = mixer.MusicPosition();
    EXPECT_NEAR(static_cast<double>(held), 0.5 * kRate, 0.006 * kRate);

    mixer.Play(Tone(440.0f, 0.2, 0.25f), 1.0f);  // asked while paused: not heard
    EXPECT_EQ(Peak(MixFor(mixer, 0.5)), 0.0f);
    EXPECT_EQ(mixer.MusicPosition(), held);
    EXPECT_EQ(mixer.ActiveVoices(), 0);

    mixer.SetPaused(false);
    const std::vector<float> resumed = MixFor(mixer, 0.1);
    EXPECT_GT(Peak(resumed), 0.1f);
    EXPECT_EQ(mixer.MusicPosition(), held + static_cast<std::size_t>(Frames(0.1)));

    // Paused before anything sounded: music asked for then is not heard at all.
    rt::Mixer fresh;
    fresh.SetPaused(true);
    fresh.SetMusic(Tone(220.0f, 2.0, 0.25f, true), 1.0f);
    EXPECT_EQ(Peak(MixFor(fresh, 0.2)), 0.0f);
    EXPECT_EQ(fresh.MusicPosition(), static_cast<std::size_t>(0));
}

// The music dips to the duck level while an effect sounds and comes back after.
TEST(Mixer, MusicDucksUnderEffects) {
    rt::Mixer mixer;
    const float duck = mixer.Config().duckLevel;
    mixer.SetMusic(Level(0.2f, 1.0, true), 1.0f);
    std::vector<float> out = MixFor(mixer, 1.0);
    EXPECT_NEAR(out.back(), 0.2f, 1e-4f);

    mixer.Play(Level(0.0f, 0.5, false), 1.0f);  // a silent effect: only the duck shows
    out = MixFor(mixer, 0.5);
    EXPECT_LT(out[Frames(0.01)], 0.2f);
    EXPECT_GT(out[Frames(0.01)], 0.2f * duck);
    EXPECT_NEAR(out[Frames(0.45)], 0.2f * duck, 1e-3f);

    out = MixFor(mixer, 2.0);
    EXPECT_NEAR(out.back(), 0.2f, 1e-3f);
}

// A new track fades in from its start while the old one fades out; the same
// track asked again only changes its gain; none fades the music away.
TEST(Mixer, MusicFadesBetweenTracks) {
    rt::Mixer mixer;
    const Clip first = Level(0.1f, 1.0, true);
    mixer.SetMusic(first, 1.0f);
    MixFor(mixer, 1.0);
    mixer.SetMusic(Level(0.3f, 1.0, true), 1.0f);
    std::vector<float> out = MixFor(mixer, 1.0);
    const float fade = mixer.Config().musicFadeSeconds;
    EXPECT_NEAR(out[Frames(fade / 2)], 0.5f * 0.1f + 0.5f * 0.3f, 2e-3f);
    EXPECT_NEAR(out.back(), 0.3f, 1e-6f);
    EXPECT_EQ(mixer.MusicPosition(), static_cast<std::size_t>(0));  // a loop of 1 s, once round

    mixer.SetMusic(first, 0.5f);
    MixFor(mixer, 1.0);
    mixer.SetMusic(first, 2.0f);
    out = MixFor(mixer, 0.1);
    EXPECT_NEAR(out.back(), 0.2f, 1e-4f);

    mixer.SetMusic(nullptr, 0.0f);
    out = MixFor(mixer, 1.0);
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_FALSE(mixer.MusicPlaying());
}

}  // namespace
