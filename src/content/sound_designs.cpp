#include "content/sound_designs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "interface/sound_names.hpp"
#include "platform/audio/sound_recipe.hpp"

namespace tilerise {
namespace {

using Wave = rt::SoundNote::Wave;

// Equal temperament from the MIDI note number (69 = A4 = 440 Hz).
float Pitch(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

constexpr int kD4 = 62;
constexpr int kC5 = 72;
constexpr int kD5 = 74;
constexpr int kE5 = 76;
constexpr int kG5 = 79;
constexpr int kA5 = 81;
constexpr int kC6 = 84;
constexpr int kE6 = 88;
constexpr int kA6 = 93;

// A tone with a 5 ms rise that holds until its release begins.
rt::SoundNote Tone(Wave wave, float start, float duration, float frequency, float release,
                   float gain) {
    rt::SoundNote note;
    note.wave = wave;
    note.start = start;
    note.duration = duration;
    note.frequency = frequency;
    note.attack = 0.005f;
    note.release = release;
    note.gain = gain;
    return note;
}

// The soft edge of a click: a short burst of noise, low-passed so it thuds
// rather than hisses.
rt::SoundNote Click(float duration, float lowpass, float gain) {
    rt::SoundNote note = Tone(Wave::Noise, 0.0f, duration, 0.0f, duration - 0.005f, gain);
    note.lowpass = lowpass;
    return note;
}

rt::SoundRecipe Effect(std::string_view name, std::vector<rt::SoundNote> notes) {
    rt::SoundRecipe recipe;
    recipe.name = std::string(name);
    recipe.notes = std::move(notes);
    return recipe;
}

// The merge is pitched at C5: the director shifts it up the major pentatonic
// scale one step per merge of a chain, so the first merge sounds the scale's
// root.
std::vector<rt::SoundRecipe> Effects() {
    std::vector<rt::SoundRecipe> effects;
    effects.push_back(Effect(
        SoundName::Tap,
        {Tone(Wave::Sine, 0.0f, 0.09f, Pitch(kA5), 0.085f, 0.14f), Click(0.03f, 3500.0f, 0.05f)}));
    // Low and dull: it answers without sounding like progress.
    rt::SoundNote tick = Tone(Wave::Triangle, 0.0f, 0.09f, 150.0f, 0.085f, 0.16f);
    tick.frequencyEnd = 120.0f;
    tick.lowpass = 700.0f;
    effects.push_back(Effect(SoundName::Refused, {tick, Click(0.03f, 500.0f, 0.04f)}));
    rt::SoundNote shine = Tone(Wave::Triangle, 0.0f, 0.12f, Pitch(kC6), 0.11f, 0.05f);
    shine.lowpass = 4000.0f;
    effects.push_back(
        Effect(SoundName::Merge, {Tone(Wave::Sine, 0.0f, 0.2f, Pitch(kC5), 0.18f, 0.15f), shine}));
    effects.push_back(
        Effect(SoundName::Biggest, {Tone(Wave::Triangle, 0.0f, 0.15f, Pitch(kG5), 0.13f, 0.11f),
                                    Tone(Wave::Triangle, 0.1f, 0.26f, Pitch(kC6), 0.2f, 0.13f)}));
    // A soft fall: the small numbers drop off the board.
    rt::SoundNote swish = Click(0.25f, 1500.0f, 0.06f);
    swish.attack = 0.02f;
    swish.release = 0.2f;
    rt::SoundNote fall = Tone(Wave::Sine, 0.0f, 0.22f, Pitch(kD5), 0.18f, 0.11f);
    fall.frequencyEnd = Pitch(kD4);
    effects.push_back(Effect(SoundName::Eliminate, {swish, fall}));
    effects.push_back(
        Effect(SoundName::Energy, {Tone(Wave::Sine, 0.0f, 0.1f, Pitch(kE6), 0.09f, 0.09f),
                                   Tone(Wave::Sine, 0.06f, 0.14f, Pitch(kA6), 0.12f, 0.08f)}));
    // A gentle falling third, E to C: over, not scolded.
    effects.push_back(
        Effect(SoundName::Lose, {Tone(Wave::Triangle, 0.0f, 0.3f, Pitch(kE5), 0.2f, 0.12f),
                                 Tone(Wave::Triangle, 0.25f, 0.45f, Pitch(kC5), 0.2f, 0.12f)}));
    effects.push_back(Effect(
        SoundName::Button,
        {Tone(Wave::Sine, 0.0f, 0.08f, 660.0f, 0.075f, 0.1f), Click(0.02f, 2500.0f, 0.035f)}));
    return effects;
}

// Four bars of I-vi-IV-V in C at 80 beats a minute: a low pad under each bar
// and a plucked arpeggio of its chord in eighths. Every note ends inside its
// bar, so the loop closes on silence and repeats without a seam.
rt::SoundRecipe Music() {
    constexpr float kBeat = 60.0f / 80.0f;
    constexpr float kBar = 4.0f * kBeat;
    struct Chord {
        int root;                  // the pad's lower note
        std::array<int, 4> tones;  // the arpeggio's, low to high
    };
    const std::array<Chord, 4> chords = {{
        {60, {60, 64, 67, 72}},  // C
        {57, {57, 60, 64, 69}},  // A minor
        {53, {53, 57, 60, 65}},  // F
        {55, {55, 59, 62, 67}},  // G
    }};
    // The arpeggio's beats within a bar and the chord tone on each.
    const std::array<std::pair<float, int>, 6> pattern = {
        {{0.0f, 0}, {1.0f, 2}, {1.5f, 1}, {2.0f, 3}, {3.0f, 2}, {3.5f, 1}}};

    rt::SoundRecipe music;
    music.name = std::string(SoundName::Music);
    music.loop = true;
    music.length = kBar * static_cast<float>(chords.size());
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& chord = chords[bar];
        const float at = kBar * static_cast<float>(bar);
        for (const int interval : {0, 7}) {
            rt::SoundNote pad = Tone(Wave::Sine, at, kBar, Pitch(chord.root + interval), 0.9f,
                                     interval == 0 ? 0.016f : 0.01f);
            pad.attack = 0.35f;
            music.notes.push_back(pad);
        }
        for (const auto& [beat, tone] : pattern) {
            // The bar's last pluck is cut to its end rather than ringing over.
            const float start = at + beat * kBeat;
            const float ring = std::min(0.6f, at + kBar - start);
            rt::SoundNote pluck =
                Tone(Wave::Triangle, start, ring,
                     Pitch(chord.tones[static_cast<std::size_t>(tone)]), ring - 0.05f, 0.022f);
            pluck.lowpass = 2400.0f;
            music.notes.push_back(pluck);
        }
    }
    return music;
}

}  // namespace

void RegisterSoundDesigns() {
    for (rt::SoundRecipe& effect : Effects())
        rt::SoundRecipes::Register(std::move(effect));
    rt::SoundRecipes::Register(Music());
}

}  // namespace tilerise
