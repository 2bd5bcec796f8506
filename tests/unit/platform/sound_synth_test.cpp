#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/audio/sound_recipe.hpp"
#include "platform/audio/synth.hpp"

namespace {

using rt::SoundNote;
using rt::SoundRecipe;
using Wave = SoundNote::Wave;

constexpr int kRate = 44100;

SoundRecipe OneNote(SoundNote note, std::string name = "note") {
    SoundRecipe recipe;
    recipe.name = std::move(name);
    recipe.notes.push_back(note);
    return recipe;
}

// The largest magnitude among samples [from, to) seconds.
float PeakBetween(const std::vector<float>& samples, double from, double to) {
    const auto first = static_cast<std::size_t>(from * kRate);
    const auto last = std::min(samples.size(), static_cast<std::size_t>(to * kRate));
    float peak = 0.0f;
    for (std::size_t i = first; i < last; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// Frequency from the rising zero crossings within [from, to) seconds.
double FrequencyBetween(const std::vector<float>& samples, double from, double to) {
    const auto first = static_cast<std::size_t>(from * kRate);
    const auto last = std::min(samples.size(), static_cast<std::size_t>(to * kRate));
    std::vector<double> crossings;
    for (std::size_t i = first + 1; i < last; ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            const double fraction = -samples[i - 1] / (samples[i] - samples[i - 1]);
            crossings.push_back(static_cast<double>(i - 1) + fraction);
        }
    }
    if (crossings.size() < 2) return 0.0;
    return kRate * static_cast<double>(crossings.size() - 1) / (crossings.back() - crossings[0]);
}

struct WaveCase {
    const char* name;
    Wave wave;
};

class RenderedWave : public ::testing::TestWithParam<WaveCase> {};

// Every wave peaks at the note's gain once the attack is over, starts and ends
// in silence, and follows its envelope: half way up the attack at half its
// length, a quarter (the squared fall) half way through the release.
TEST_P(RenderedWave, PeaksAtItsGainAndFollowsItsEnvelope) {
    SoundNote note;
    note.wave = GetParam().wave;
    note.frequency = 441.0f;
    note.duration = 0.15f;
    note.attack = 0.005f;
    note.release = 0.1f;
    note.gain = 0.25f;
    const rt::SoundClip clip = rt::RenderSound(OneNote(note), kRate);
    const std::vector<float>& s = clip.samples;

    ASSERT_EQ(s.size(), static_cast<std::size_t>(0.15 * kRate));
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_LT(std::fabs(s.back()), 0.001f);
    EXPECT_NEAR(PeakBetween(s, 0.0, 0.15), 0.25f, 0.01f);
    EXPECT_LE(PeakBetween(s, 0.0, 0.15), 0.25f + 1e-5f);
    EXPECT_NEAR(PeakBetween(s, 0.005, 0.05), 0.25f, 0.01f);  // the sustain
    // The attack: no louder than its ramp allows.
    EXPECT_LE(PeakBetween(s, 0.0, 0.0025), 0.125f + 1e-3f);
    // Half way through the release (0.1 s): a quarter of the peak at most, and
    // above it a little earlier.
    EXPECT_LE(PeakBetween(s, 0.1, 0.15), 0.0625f + 1e-3f);
    EXPECT_GT(PeakBetween(s, 0.06, 0.1), 0.07f);
}

INSTANTIATE_TEST_SUITE_P(Waves, RenderedWave,
                         ::testing::Values(WaveCase{"Sine", Wave::Sine},
                                           WaveCase{"Triangle", Wave::Triangle},
                                           WaveCase{"Square", Wave::Square},
                                           WaveCase{"Saw", Wave::Saw}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(RenderSound, NotesPlaceInTimeAndTheClipEndsWithTheLast) {
    SoundNote early;
    early.duration = 0.05f;
    SoundNote late = early;
    late.start = 0.2f;
    SoundRecipe recipe = OneNote(early);
    recipe.notes.push_back(late);
    const rt::SoundClip clip = rt::RenderSound(recipe, kRate);

    EXPECT_EQ(clip.samples.size(), static_cast<std::size_t>(0.25 * kRate));
    EXPECT_GT(PeakBetween(clip.samples, 0.0, 0.05), 0.2f);
    EXPECT_EQ(PeakBetween(clip.samples, 0.051, 0.2), 0.0f);
    EXPECT_GT(PeakBetween(clip.samples, 0.2, 0.25), 0.2f);
}

// The pitch glides evenly from the start frequency to the end one, and a shift
// in semitones moves both.
struct GlideCase {
    const char* name;
    float semitones;
};

class Glide : public ::testing::TestWithParam<GlideCase> {};

TEST_P(Glide, RunsFromTheStartFrequencyToTheEndOne) {
    SoundNote note;
    note.frequency = 440.0f;
    note.frequencyEnd = 880.0f;
    note.duration = 1.0f;
    note.attack = 0.001f;
    note.release = 0.001f;
    const float shift = std::exp2(GetParam().semitones / 12.0f);
    const rt::SoundClip clip = rt::RenderSound(OneNote(note), kRate, GetParam().semitones);

    // An even slide in pitch: 2^(t) times the start at t seconds of a one-second
    // octave.
    for (const double at : {0.05, 0.5, 0.95}) {
        const double expected = 440.0 * std::exp2(at) * shift;
        EXPECT_NEAR(FrequencyBetween(clip.samples, at - 0.04, at + 0.04), expected, expected * 0.01)
            << "at " << at << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Shifts, Glide,
                         ::testing::Values(GlideCase{"Unshifted", 0.0f},
                                           GlideCase{"OctaveUp", 12.0f}, GlideCase{"FifthUp", 7.0f},
                                           GlideCase{"OctaveDown", -12.0f}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Noise is seeded: the same recipe renders the same samples every time, another
// name other ones, and a low-pass takes the hiss out (far smaller steps from
// sample to sample).
TEST(RenderSound, NoiseIsReproducibleAndTheLowPassSmoothsIt) {
    SoundNote hiss;
    hiss.wave = Wave::Noise;
    hiss.duration = 0.1f;
    hiss.gain = 0.5f;
    const rt::SoundClip once = rt::RenderSound(OneNote(hiss, "hiss"), kRate);
    const rt::SoundClip again = rt::RenderSound(OneNote(hiss, "hiss"), kRate);
    const rt::SoundClip other = rt::RenderSound(OneNote(hiss, "other hiss"), kRate);
    EXPECT_EQ(once.samples, again.samples);
    EXPECT_NE(once.samples, other.samples);
    EXPECT_GT(PeakBetween(once.samples, 0.0, 0.1), 0.3f);

    SoundNote muffled = hiss;
    muffled.lowpass = 300.0f;
    const rt::SoundClip soft = rt::RenderSound(OneNote(muffled, "hiss"), kRate);
    auto meanStep = [](const std::vector<float>& s) {
        double sum = 0.0;
        for (std::size_t i = 1; i < s.size(); ++i)
            sum += std::fabs(s[i] - s[i - 1]);
        return sum / static_cast<double>(s.size());
    };
    EXPECT_LT(meanStep(soft.samples), meanStep(once.samples) * 0.1);
    EXPECT_GT(PeakBetween(soft.samples, 0.0, 0.1), 0.01f);
}

// A looped clip lasts its length, and a note running past the end carries on at
// the start, so the loop's seam is as smooth as any other sample.
TEST(RenderSound, ALoopWrapsItsNotesRoundTheSeam) {
    SoundNote note;
    note.frequency = 220.0f;
    note.start = 0.3f;
    note.duration = 0.2f;
    note.release = 0.05f;
    SoundRecipe recipe = OneNote(note);
    recipe.loop = true;
    recipe.length = 0.4f;
    const rt::SoundClip clip = rt::RenderSound(recipe, kRate);

    ASSERT_EQ(clip.samples.size(), static_cast<std::size_t>(0.4 * kRate));
    EXPECT_TRUE(clip.loop);
    EXPECT_GT(PeakBetween(clip.samples, 0.0, 0.05), 0.2f);  // the note's tail
    const float seam = std::fabs(clip.samples.front() - clip.samples.back());
    EXPECT_LT(seam, 2.0f * 3.1416f * 220.0f / kRate * 0.25f * 1.1f);
}

TEST(SoundClipCache, RendersOncePerRecipeAndShiftAndAfreshForNewNotes) {
    rt::SoundRecipes::Clear();
    SoundNote note;
    rt::SoundRecipes::Register(OneNote(note, "ping"));
    rt::SoundClipCache cache(kRate);

    const auto first = cache.Get("ping", 0.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.Get("ping", 0.0f), first);
    const auto up = cache.Get("ping", 2.0f);
    EXPECT_NE(up, first);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Get("no such sound", 0.0f), nullptr);

    note.frequency = 660.0f;
    rt::SoundRecipes::Register(OneNote(note, "ping"));
    const auto renewed = cache.Get("ping", 0.0f);
    EXPECT_NE(renewed, first);
    EXPECT_NE(renewed->samples, first->samples);
    EXPECT_EQ(cache.Size(), 2u);
    rt::SoundRecipes::Clear();
}

}  // namespace
