/*
 * Renders recipes into mono sample buffers and keeps the results for reuse. RenderSound sizes a
 * buffer, then adds each note to it: an oscillator or noise, through a low-pass, shaped by the
 * envelope. The cache looks a clip up by recipe name and semitones, and renders again only when
 * the recipe under that name has changed.
 */
#include "platform/audio/synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// FNV-1a: a stable seed from a name, the same on every platform.
std::uint32_t SeedOf(std::string_view name, std::size_t noteIndex) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    // Mixing in the index gives each noise note of a sound its own sequence.
    hash ^= static_cast<std::uint32_t>(noteIndex) * 0x9E3779B9u;
    // xorshift never leaves a state of zero, which would turn the noise into a constant.
    return hash == 0 ? 1u : hash;
}

// xorshift32 mapped to [-1, 1).
float NextNoise(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The top 24 bits fit a float exactly: 0 maps to -1 and 16777215 to just under 1.
    return static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// One period of each wave at phase [0, 1).
float WaveAt(SoundNote::Wave wave, float phase) {
    switch (wave) {
        case SoundNote::Wave::Sine:
            return std::sin(kTwoPi * phase);
        case SoundNote::Wave::Triangle:
            // Rises from -1 at phase 0 to 1 at phase 0.5, then falls back.
            return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
        case SoundNote::Wave::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case SoundNote::Wave::Saw:
            return 2.0f * phase - 1.0f;
        case SoundNote::Wave::Noise:
            break;
    }
    return 0.0f;
}

// Linear rise over the attack, then a squared fall over the release that meets
// zero exactly at the note's end, so the note starts and ends in silence. A
// note too short for both shares its length between them.
float EnvelopeAt(const SoundNote& note, float t) {
    const float duration = std::max(note.duration, 0.0f);
    float attack = std::max(note.attack, 0.0f);
    float release = std::max(note.release, 0.0f);
    if (attack + release > duration && attack + release > 0.0f) {
        // For example, 0.05 s of attack and 0.15 s of release in a 0.1 s note are halved to 0.025
        // and 0.075.
        const float scale = duration / (attack + release);
        attack *= scale;
        release *= scale;
    }
    if (t < 0.0f || t >= duration) return 0.0f;
    float level = 1.0f;
    if (attack > 0.0f && t < attack) level = t / attack;
    const float untilEnd = duration - t;
    if (release > 0.0f && untilEnd < release) {
        // Halfway through the release the level is 0.25, not 0.5.
        const float fall = untilEnd / release;
        level = std::min(level, fall * fall);
    }
    return level;
}

float ClipSeconds(const SoundRecipe& recipe) {
    // A loop's period wins over its notes, which may ring past it; RenderNote wraps them round.
    if (recipe.loop && recipe.length > 0.0f) return recipe.length;
    float end = 0.0f;
    for (const SoundNote& note : recipe.notes)
        end = std::max(end, std::max(note.start, 0.0f) + std::max(note.duration, 0.0f));
    return end;
}

void RenderNote(const SoundNote& note, std::uint32_t seed, float pitch, int sampleRate,
                std::vector<float>& out, bool wrap) {
    const auto total = static_cast<std::ptrdiff_t>(out.size());
    if (total == 0 || note.duration <= 0.0f) return;
    const auto first = static_cast<std::ptrdiff_t>(std::lround(note.start * sampleRate));
    const auto count = static_cast<std::ptrdiff_t>(std::lround(note.duration * sampleRate));
    const float rate = static_cast<float>(sampleRate);
    const float from = note.frequency * pitch;
    const float to = (note.frequencyEnd > 0.0f ? note.frequencyEnd : note.frequency) * pitch;
    // The glide is exponential in frequency: an even slide in pitch.
    const float ratio = from > 0.0f && to > 0.0f ? to / from : 1.0f;
    const float lowpass =
        note.lowpass > 0.0f ? 1.0f - std::exp(-kTwoPi * note.lowpass / rate) : 1.0f;
    // The glide as a step per sample multiplied in (kept in double so a long
    // note lands on its end frequency), rather than a power per sample.
    const double glide = std::pow(static_cast<double>(ratio), 1.0 / static_cast<double>(count));
    // Counted in cycles per sample: 440 Hz at 44100 Hz is about 0.00998.
    double step = static_cast<double>(from) / rate;
    std::uint32_t noise = seed;
    double phase = 0.0;
    float filtered = 0.0f;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        float raw = 0.0f;
        if (note.wave == SoundNote::Wave::Noise) {
            raw = NextNoise(noise);
        } else {
            raw = WaveAt(note.wave, static_cast<float>(phase));
            phase += step;
            // Keeps the phase within one period even when a step exceeds a whole cycle.
            phase -= std::floor(phase);
            step *= glide;
        }
        // A coefficient of 1 passes the wave unchanged. Filtering comes before the envelope, so
        // the filter's memory cannot blur the silent start and end.
        filtered += lowpass * (raw - filtered);
        std::ptrdiff_t at = first + i;
        if (at >= total) {
            // Start and duration are rounded separately from the total, so a one-shot's last note
            // can overrun by a sample.
            if (!wrap) break;
            at %= total;
        }
        out[static_cast<std::size_t>(at)] += filtered * EnvelopeAt(note, t) * note.gain;
    }
}

}  // namespace

SoundClip RenderSound(const SoundRecipe& recipe, int sampleRate, float semitones) {
    SoundClip clip;
    clip.sampleRate = sampleRate;
    clip.loop = recipe.loop;
    // The clip stays empty, which the mixer ignores.
    if (sampleRate <= 0) return clip;
    const float seconds = ClipSeconds(recipe);
    clip.samples.assign(static_cast<std::size_t>(std::lround(seconds * sampleRate)), 0.0f);
    // 12 semitones double the frequencies and -12 halve them; timing and noise are unaffected.
    const float pitch = std::exp2(semitones / 12.0f);
    for (std::size_t i = 0; i < recipe.notes.size(); ++i)
        RenderNote(recipe.notes[i], SeedOf(recipe.name, i), pitch, sampleRate, clip.samples,
                   recipe.loop);
    return clip;
}

std::shared_ptr<const SoundClip> SoundClipCache::Get(std::string_view name, float semitones) {
    const SoundRecipe* recipe = SoundRecipes::Find(name);
    return recipe != nullptr ? Get(*recipe, semitones) : nullptr;
}

std::shared_ptr<const SoundClip> SoundClipCache::Get(const SoundRecipe& recipe, float semitones) {
    for (Entry& entry : entries_) {
        if (entry.recipe.name != recipe.name || entry.semitones != semitones) continue;
        // Same name but different content: the entry is rendered anew, while holders of the old
        // clip keep it alive through their shared pointer.
        if (!(entry.recipe == recipe)) {
            entry.recipe = recipe;
            entry.clip =
                std::make_shared<const SoundClip>(RenderSound(recipe, sampleRate_, semitones));
        }
        // Returning the same pointer for an unchanged recipe is what lets Mixer::SetMusic
        // recognise a track already playing.
        return entry.clip;
    }
    auto clip = std::make_shared<const SoundClip>(RenderSound(recipe, sampleRate_, semitones));
    // Semitones are compared exactly, so every distinct value adds an entry.
    entries_.push_back({recipe, semitones, clip});
    return clip;
}

}  // namespace rt
