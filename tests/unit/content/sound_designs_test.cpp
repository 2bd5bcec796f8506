#include "content/sound_designs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/scenes.hpp"
#include "interface/sound_names.hpp"
#include "platform/audio/sound_recipe.hpp"

namespace {

using tilerise::SoundName;

// The guide's ceilings: effects peak about -12 dBFS, the music about -24.
const float kEffectPeak = std::pow(10.0f, -12.0f / 20.0f);
const float kMusicLoudest = std::pow(10.0f, -21.0f / 20.0f);
const float kMusicQuietest = std::pow(10.0f, -30.0f / 20.0f);

// The most the notes of a recipe add up to at any moment: a note's level is
// at most its gain from its start to its end, so the sum is largest at some
// note's start.
float LoudestMoment(const rt::SoundRecipe& recipe) {
    float loudest = 0.0f;
    for (const rt::SoundNote& at : recipe.notes) {
        float sum = 0.0f;
        for (const rt::SoundNote& note : recipe.notes) {
            if (note.start <= at.start && at.start < note.start + note.duration) sum += note.gain;
        }
        loudest = std::max(loudest, sum);
    }
    return loudest;
}

class SoundDesigns : public ::testing::Test {
  protected:
    // Through the game's own start-up registration, so a sound made but never
    // registered there fails here.
    void SetUp() override {
        rt::SoundRecipes::Clear();
        tilerise::RegisterTemplates();
    }
    void TearDown() override { rt::SoundRecipes::Clear(); }
};

TEST_F(SoundDesigns, EveryEffectThePlayerHearsIsAOneShotRecipeBelowThePeak) {
    for (const std::string_view name : SoundName::kEffects) {
        const rt::SoundRecipe* recipe = rt::SoundRecipes::Find(name);
        ASSERT_NE(recipe, nullptr) << name;
        EXPECT_FALSE(recipe->loop) << name;
        ASSERT_FALSE(recipe->notes.empty()) << name;
        // Every note counted, overlapping or not: nothing can clip before
        // the limiter, whatever the synthesiser does with the timing.
        float sum = 0.0f;
        for (const rt::SoundNote& note : recipe->notes)
            sum += note.gain;
        EXPECT_LE(sum, kEffectPeak) << name;
    }
}

TEST_F(SoundDesigns, EveryNoteIsAWholeEnvelopeOfAnAudibleTone) {
    for (const rt::SoundRecipe& recipe : rt::SoundRecipes::All()) {
        for (const rt::SoundNote& note : recipe.notes) {
            SCOPED_TRACE(recipe.name + " note at " + std::to_string(note.start));
            EXPECT_GT(note.gain, 0.0f);
            EXPECT_GE(note.start, 0.0f);
            // The rise and the fall fit inside the note: no note ends on a step.
            EXPECT_GT(note.release, 0.0f);
            EXPECT_LE(note.attack + note.release, note.duration + 1e-6f);
            if (note.wave != rt::SoundNote::Wave::Noise) {
                EXPECT_GE(note.frequency, 40.0f);
                EXPECT_LE(note.frequency, 8000.0f);
            }
            if (!recipe.loop) {
                // Quick and soft: a 5 ms rise, and nothing lingers.
                EXPECT_LE(note.attack, 0.03f);
                EXPECT_LE(note.release, 0.2f);
            }
        }
    }
}

TEST_F(SoundDesigns, TheMergeSoundsTheScaleRootSoStepsClimbFromC5) {
    const rt::SoundRecipe* merge = rt::SoundRecipes::Find(SoundName::Merge);
    ASSERT_NE(merge, nullptr);
    const auto loudest = std::max_element(
        merge->notes.begin(), merge->notes.end(),
        [](const rt::SoundNote& a, const rt::SoundNote& b) { return a.gain < b.gain; });
    EXPECT_NEAR(loudest->frequency, 523.25f, 0.05f);
    EXPECT_EQ(loudest->frequencyEnd, 0.0f);
}

TEST_F(SoundDesigns, TheMusicIsAQuietLoopWithEveryNoteInsideIt) {
    const rt::SoundRecipe* music = rt::SoundRecipes::Find(SoundName::Music);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop);
    // Several bars at 70 to 90 beats a minute.
    EXPECT_GE(music->length, 8.0f);
    ASSERT_GE(music->notes.size(), 8u);
    for (const rt::SoundNote& note : music->notes) {
        EXPECT_GE(note.start, 0.0f);
        EXPECT_LE(note.start + note.duration, music->length + 1e-4f) << note.start;
    }
    // The notes are spread over the loop, not bunched at its start.
    const auto last = std::max_element(
        music->notes.begin(), music->notes.end(),
        [](const rt::SoundNote& a, const rt::SoundNote& b) { return a.start < b.start; });
    EXPECT_GE(last->start, 0.75f * music->length);
    const float loudest = LoudestMoment(*music);
    EXPECT_LE(loudest, kMusicLoudest);
    EXPECT_GE(loudest, kMusicQuietest);
}

}  // namespace
