#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

// One voice of a sound: a tone (or a burst of noise) with its own envelope,
// placed in time within its sound. Everything the synthesiser needs is here, so
// a sound is a few numbers in the game's code rather than a file to ship.
struct SoundNote {
    enum class Wave { Sine, Triangle, Square, Saw, Noise };
    Wave wave = Wave::Sine;
    float start = 0.0f;         // seconds from the sound's start
    float duration = 0.1f;      // seconds from its start to the end of its release
    float frequency = 440.0f;   // Hz at the start (noise: ignored)
    float frequencyEnd = 0.0f;  // Hz at the end, gliding; 0 keeps the start frequency
    float attack = 0.005f;      // seconds rising from silence to the peak
    float release = 0.1f;       // seconds falling from the peak to silence at the end
    float gain = 0.25f;         // linear peak, 1 = full scale
    float lowpass = 0.0f;       // cutoff of a one-pole low-pass in Hz; 0 = none

    bool operator==(const SoundNote&) const = default;
};

// A named sound. A looped one (music) repeats every `length` seconds; a
// one-shot ends with its last note.
struct SoundRecipe {
    std::string name;
    std::vector<SoundNote> notes;
    bool loop = false;
    float length = 0.0f;  // loop period in seconds; one-shots: 0 (the last note's end)

    bool operator==(const SoundRecipe&) const = default;
};

// The sounds a game hands the audio back-ends, by name, in the order
// registered. Back-ends render a recipe to samples on its first use.
class SoundRecipes {
  public:
    // A recipe of a name already held replaces it in its place.
    static void Register(SoundRecipe recipe);
    static const SoundRecipe* Find(std::string_view name);
    static const std::vector<SoundRecipe>& All();
    static void Clear();
};

}  // namespace rt
