// The desktop's speakers played into SDL's disk driver, which writes every
// sample the device would have sounded into a file: what the player would hear,
// read back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/sound_recipe.hpp"
#include "platform/log/log.hpp"
#include "sdl_audio.hpp"
#include "unit/platform/temp_folder.hpp"

namespace tilerise::desktop {
namespace {

constexpr float kPingSeconds = 0.15f;

class DiskAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        file_ = folder_.path() / "speakers.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        rt::SoundRecipes::Clear();
        rt::SoundRecipe ping;
        ping.name = "ping";
        rt::SoundNote note;
        note.frequency = 660.0f;
        note.duration = kPingSeconds;
        note.gain = 0.5f;
        ping.notes.push_back(note);
        rt::SoundRecipes::Register(ping);
        rt::SoundRecipe pad;
        pad.name = "pad";
        pad.loop = true;
        pad.length = 0.5f;
        note.frequency = 220.0f;
        note.duration = 0.5f;
        pad.notes.push_back(note);
        rt::SoundRecipes::Register(pad);
    }
    void TearDown() override {
        rt::SoundRecipes::Clear();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }

    // The file's samples (32-bit floats, the format the back-end asks for).
    std::vector<float> ReadBack() const {
        std::ifstream in(file_, std::ios::binary);
        std::vector<float> samples;
        float sample = 0.0f;
        while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
            samples.push_back(sample);
        return samples;
    }

    tilerise_test::TempFolder folder_;
    std::filesystem::path file_;
};

float PeakOf(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

// Pausing, silence and unknown sounds need no speakers: SDL's audio is never
// started for them.
TEST_F(DiskAudio, NothingOfSdlAudioStartsBeforeTheFirstSound) {
    {
        SdlAudio audio;
        audio.SetPaused(true);
        audio.SetPaused(false);
        audio.SetMusic("", 0.0f);
        audio.SetMusic("pad", 0.0f);
        audio.Play("no such sound", 1.0f, 0.0f);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_FALSE(audio.DeviceOpen());
        EXPECT_EQ(audio.VoicesStarted(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(file_));
}

// The first sound opens the device; what it writes is the sound, under full
// scale, in every channel alike, then silence; closing stops SDL's audio again.
TEST_F(DiskAudio, APlayedSoundIsHeardThenSilence) {
    int rate = 0;
    int channels = 0;
    {
        SdlAudio audio;
        audio.Play("ping", 1.0f, 0.0f);
        ASSERT_TRUE(audio.DeviceOpen());
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_EQ(audio.VoicesStarted(), 1);
        rate = audio.SampleRate();
        channels = audio.Channels();
        SDL_Delay(500);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    ASSERT_GT(rate, 0);
    ASSERT_GT(channels, 0);
    const std::vector<float> samples = ReadBack();
    const auto frame = static_cast<std::size_t>(channels);
    // The device may sound a buffer of silence before the voice reaches it (a
    // busy machine opens it late), so the ping is measured from its onset.
    const auto onset = static_cast<std::size_t>(
        std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; }) -
        samples.begin());
    const auto pingEnd =
        onset + static_cast<std::size_t>(kPingSeconds * static_cast<float>(rate)) * frame;
    ASSERT_GT(samples.size(), pingEnd + pingEnd / 2);

    const float peak = PeakOf(samples, onset, pingEnd);
    EXPECT_GT(peak, 0.45f);
    EXPECT_LT(peak, 0.9f);
    EXPECT_EQ(PeakOf(samples, pingEnd, samples.size()), 0.0f);
    for (std::size_t i = 0; i + frame <= samples.size(); i += frame)
        for (std::size_t c = 1; c < frame; ++c)
            ASSERT_EQ(samples[i + c], samples[i]) << i;
}

// Music asked for while the game is paused opens the device but is not heard.
TEST_F(DiskAudio, MusicWhilePausedIsSilent) {
    {
        SdlAudio audio;
        audio.SetPaused(true);
        audio.SetMusic("pad", 1.0f);
        audio.Play("ping", 1.0f, 0.0f);
        ASSERT_TRUE(audio.DeviceOpen());
        EXPECT_EQ(audio.VoicesStarted(), 0);
        SDL_Delay(200);
    }
    const std::vector<float> samples = ReadBack();
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(PeakOf(samples, 0, samples.size()), 0.0f);
}

// The game's pause and the window's hiding are held apart: the game resuming
// behind a hidden window is not heard, nor a paused game once the window is
// back; only both over lets the music through.
TEST_F(DiskAudio, APauseAndAHiddenWindowEachKeepItSilent) {
    int rate = 0;
    std::size_t silentFor = 0;
    {
        SdlAudio audio;
        audio.SetHidden(true);
        audio.SetMusic("pad", 1.0f);
        audio.SetPaused(true);
        audio.SetPaused(false);  // the game resumes; the window is still hidden
        audio.Play("ping", 1.0f, 0.0f);
        EXPECT_EQ(audio.VoicesStarted(), 0);
        SDL_Delay(150);
        audio.SetPaused(true);
        audio.SetHidden(false);  // the window is back; the game is still paused
        SDL_Delay(150);
        rate = audio.SampleRate();
        silentFor =
            static_cast<std::size_t>(0.25 * rate) * static_cast<std::size_t>(audio.Channels());
        audio.SetPaused(false);
        SDL_Delay(300);
    }
    const std::vector<float> samples = ReadBack();
    ASSERT_GT(samples.size(), silentFor);
    EXPECT_EQ(PeakOf(samples, 0, silentFor), 0.0f);
    EXPECT_GT(PeakOf(samples, silentFor, samples.size()), 0.1f);
}

// No device: the game goes on silent, the log says so once, and the voices
// still count (the probes read the same on every machine).
TEST_F(DiskAudio, ADeviceThatWillNotOpenLeavesTheGameSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const rt::LogCapture log;
    SdlAudio audio;
    audio.Play("ping", 1.0f, 0.0f);
    audio.SetMusic("pad", 1.0f);
    audio.Play("ping", 1.0f, 2.0f);
    EXPECT_FALSE(audio.DeviceOpen());
    EXPECT_EQ(audio.VoicesStarted(), 2);
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const rt::LogCapture::Line& line) {
                                return line.text.rfind("Sound:", 0) == 0;
                            }),
              1);
}

}  // namespace
}  // namespace tilerise::desktop
