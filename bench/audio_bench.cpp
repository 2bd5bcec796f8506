// The speakers' cost per 60 Hz frame: the mixer filling 735 stereo frames
// (1/60 s at 44.1 kHz), as SDL's audio thread asks for them, with music looping
// under 0, 4 or 16 effects; and the one-off cost of rendering a sound.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/mixer.hpp"
#include "platform/audio/synth.hpp"

namespace {

constexpr int kRate = 44100;
constexpr int kFrameSamples = kRate / 60;

rt::SoundRecipe Chime() {
    rt::SoundRecipe recipe;
    recipe.name = "chime";
    rt::SoundNote tone;
    tone.wave = rt::SoundNote::Wave::Triangle;
    tone.frequency = 784.0f;
    tone.frequencyEnd = 880.0f;
    tone.duration = 0.18f;
    tone.release = 0.15f;
    recipe.notes.push_back(tone);
    rt::SoundNote click;
    click.wave = rt::SoundNote::Wave::Noise;
    click.duration = 0.02f;
    click.release = 0.015f;
    click.gain = 0.05f;
    click.lowpass = 2000.0f;
    recipe.notes.push_back(click);
    return recipe;
}

rt::SoundRecipe Pad() {
    rt::SoundRecipe recipe;
    recipe.name = "pad";
    recipe.loop = true;
    recipe.length = 4.0f;
    for (int i = 0; i < 4; ++i) {
        rt::SoundNote note;
        note.frequency = 261.6f * static_cast<float>(i + 2) / 2.0f;
        note.start = static_cast<float>(i);
        note.duration = 1.5f;
        note.attack = 0.2f;
        note.release = 0.8f;
        note.gain = 0.06f;
        note.lowpass = 1200.0f;
        recipe.notes.push_back(note);
    }
    return recipe;
}

// Music plus `effects` voices kept sounding (a voice that ends is replaced).
void BM_MixOneFrame(benchmark::State& state) {
    const auto effects = static_cast<int>(state.range(0));
    rt::Mixer::Settings settings;
    settings.sampleRate = kRate;
    rt::Mixer mixer(settings);
    rt::SoundClipCache cache(kRate);
    const auto chime = cache.Get(Chime(), 0.0f);
    mixer.SetMusic(cache.Get(Pad(), 0.0f), 0.5f);
    std::vector<float> out(2 * static_cast<std::size_t>(kFrameSamples));
    for (auto _ : state) {
        for (int i = mixer.ActiveVoices(); i < effects; ++i)
            mixer.Play(chime, 1.0f);
        mixer.Fill(out.data(), kFrameSamples, 2);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrameSamples);
}
BENCHMARK(BM_MixOneFrame)->Arg(0)->Arg(4)->Arg(16);

// The same into 16-bit samples, for a device that wants them.
void BM_MixOneFrameInt16(benchmark::State& state) {
    rt::Mixer mixer;
    rt::SoundClipCache cache(kRate);
    const auto chime = cache.Get(Chime(), 0.0f);
    mixer.SetMusic(cache.Get(Pad(), 0.0f), 0.5f);
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(kFrameSamples));
    for (auto _ : state) {
        for (int i = mixer.ActiveVoices(); i < 16; ++i)
            mixer.Play(chime, 1.0f);
        mixer.Fill(out.data(), kFrameSamples, 2);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MixOneFrameInt16);

// A sound's first use: rendering it (a short effect, and the 4 s music loop).
void BM_RenderSound(benchmark::State& state) {
    const rt::SoundRecipe recipe = state.range(0) == 0 ? Chime() : Pad();
    for (auto _ : state) {
        rt::SoundClip clip = rt::RenderSound(recipe, kRate);
        benchmark::DoNotOptimize(clip.samples.data());
    }
}
BENCHMARK(BM_RenderSound)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
