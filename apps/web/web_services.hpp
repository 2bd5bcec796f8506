#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/synth.hpp"
#include "platform/services/audio.hpp"
#include "platform/services/haptics.hpp"
#include "platform/services/http_client.hpp"
#include "platform/services/reachability.hpp"
#include "platform/services/share_sheet.hpp"
#include "platform/services/url_opener.hpp"
#include "platform/ui/text_metrics.hpp"

namespace tilerise::web {

// Pulses through the Vibration API where the browser has one; nothing elsewhere.
class WebHaptics final : public rt::IHaptics {
  public:
    void Pulse(rt::HapticStrength strength) override;
    static int Milliseconds(rt::HapticStrength strength);
};

// A new tab, with no way back to this page from it.
class WebUrlOpener final : public rt::IUrlOpener {
  public:
    void Open(std::string_view url) override;
};

// The page's share (front.js): the phone's share sheet where there is one,
// else the clipboard. The page answers later into Answer(); one sheet at a time
// finds it through Current().
class WebShareSheet final : public rt::IShareSheet {
  public:
    WebShareSheet();
    ~WebShareSheet() override;
    WebShareSheet(const WebShareSheet&) = delete;
    WebShareSheet& operator=(const WebShareSheet&) = delete;

    void Share(std::string_view text, std::function<void(Outcome)> done) override;
    // 0 shared, 1 copied, anything else failed; unknown ids are ignored.
    void Answer(int id, int outcome);
    static WebShareSheet* Current();

  private:
    int nextId_ = 1;
    std::map<int, std::function<void(Outcome)>> waiting_;
};

// The page's Web Audio (web_audio.js). The browser allows sound only after a
// gesture, so the page makes its audio context at the player's first touch or
// key; until then nothing is heard and nothing is rendered. Each recipe is
// rendered here with the runtime's synthesiser at the context's rate, once,
// and handed to the page as a buffer that every voice of it then plays.
class WebAudio final : public rt::IAudio {
  public:
    WebAudio();
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    void Play(std::string_view sound, float gain, float semitones) override;
    void SetMusic(std::string_view sound, float gain) override;
    void SetPaused(bool paused) override;
    int VoicesStarted() const override { return voicesStarted_; }

    // The page made its context (again, after a page back from the cache):
    // clips are handed over afresh, and music asked for before then starts.
    void ContextStarted();
    static WebAudio* Current();

  private:
    // The page's id of the clip, rendered and handed over on first use; -1
    // while the page has no context.
    int ClipId(const rt::SoundRecipe& recipe, float semitones);

    std::unique_ptr<rt::SoundClipCache> cache_;
    std::vector<std::shared_ptr<const rt::SoundClip>> handed_;  // by id
    std::string music_;
    float musicGain_ = 0.0f;
    bool paused_ = false;
    int voicesStarted_ = 0;
};

// GET through fetch. The page answers asynchronously into Answer(); the answer
// waits there until the frame's Pump, so callbacks run inside a frame as the
// contract asks. One client at a time: the page's answers find it through
// Current().
class WebHttpClient final : public rt::IHttpClient {
  public:
    explicit WebHttpClient(int timeoutMs);
    ~WebHttpClient() override;
    WebHttpClient(const WebHttpClient&) = delete;
    WebHttpClient& operator=(const WebHttpClient&) = delete;

    void Get(std::string_view url, const rt::HttpHeaders& headers, Callback callback) override;
    void Pump() override;

    // Called by the page once per request; unknown ids are ignored.
    void Answer(int id, rt::HttpResult result);
    static WebHttpClient* Current();

  private:
    struct Delivery {
        Callback callback;
        rt::HttpResult result;
    };
    int timeoutMs_;
    int nextId_ = 1;
    std::map<int, Callback> waiting_;
    std::vector<Delivery> ready_;
};

// navigator.onLine, kept up to date by the page's online and offline events; a
// cellular connection (where the browser says so) reads as carrier data.
class WebReachability final : public rt::IReachability {
  public:
    rt::NetworkReachability Status() const override;
    static void Set(bool online, bool cellular);
};

// Widths from the canvas's measureText with the shipped font, measured once at
// one size and scaled; the page loads the font before the game starts.
class WebTextMetrics final : public rt::ITextMetrics {
  public:
    static constexpr int kMeasurePixels = 48;
    static constexpr size_t kCacheLimit = 4096;

    float Width(std::string_view utf8, float size) const override;
    float LineHeight(float size) const override { return 1.2f * size; }

  private:
    mutable std::unordered_map<std::string, float> widths_;
};

}  // namespace tilerise::web
