/*
 * Carries sound, vibration, links, sharing, HTTP, connectivity and text measuring from the game to
 * the browser through small EM_JS functions. Work that finishes later gets an integer id: its
 * callback is parked under that id until Answer takes it out, and HTTP results then wait once more
 * for Pump. Sound clips are also known by id, their index in handed_, so that list has to match
 * what the page's audio context holds.
 */
#include "web_services.hpp"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "platform/audio/sound_recipe.hpp"

namespace tilerise::web {
namespace {

// Not owned: the constructor sets it and the destructor clears it.
WebHttpClient* currentClient = nullptr;
// Reads as online and not cellular until the first WebReachability::Set.
bool online = true;
bool cellular = false;

// clang-format off
EM_JS(void, JsVibrate, (int ms), {
    if (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") {
        try { navigator.vibrate(ms); } catch (e) {}
    }
});

EM_JS(void, JsOpenUrl, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

EM_JS(void, JsShare, (int id, const char* text), {
    tileriseWeb.share(id, UTF8ToString(text));
});

EM_JS(void, JsHttpGet, (int id, const char* url, const char* headers, int timeoutMs), {
    tileriseWeb.httpGet(id, UTF8ToString(url), JSON.parse(UTF8ToString(headers)), timeoutMs);
});

EM_JS(double, JsMeasureText, (const char* text, int length, int pixels), {
    return tileriseWeb.measureText(UTF8ToString(text, length), pixels);
});
EM_JS(int, JsAudioRate, (), {
    return tileriseAudio.rate();
});

// samples is a byte address while HEAPF32 counts 4-byte floats, hence the shift: address 4096 is
// index 1024. subarray is a view into the module's memory, not a copy, and growing that memory can
// detach it.
EM_JS(void, JsAudioClip, (int id, const float* samples, int count, int rate, int loop), {
    tileriseAudio.clip(id, HEAPF32.subarray(samples >> 2, (samples >> 2) + count), rate, loop !== 0);
});

EM_JS(void, JsAudioPlay, (int id, float gain), {
    tileriseAudio.play(id, gain);
});

EM_JS(void, JsAudioMusic, (int id, float gain), {
    tileriseAudio.music(id, gain);
});

EM_JS(void, JsAudioPause, (int paused), {
    tileriseAudio.pause(paused !== 0);
});
// clang-format on

WebAudio* currentAudio = nullptr;

}  // namespace

WebAudio::WebAudio() {
    currentAudio = this;
}

WebAudio::~WebAudio() {
    // If a newer instance has already registered itself, destroying the older one must leave the
    // pointer alone.
    if (currentAudio == this) currentAudio = nullptr;
}

WebAudio* WebAudio::Current() {
    return currentAudio;
}

int WebAudio::ClipId(const rt::SoundRecipe& recipe, float semitones) {
    const int rate = JsAudioRate();
    if (rate <= 0) return -1;
    // Clips are rendered for one sample rate, so a new rate discards the cache and the ids
    // together, and numbering restarts at 0.
    if (!cache_ || cache_->SampleRate() != rate) {
        cache_ = std::make_unique<rt::SoundClipCache>(rate);
        handed_.clear();
    }
    std::shared_ptr<const rt::SoundClip> clip = cache_->Get(recipe, semitones);
    // Compares pointers, not samples: an id is reused only when the cache returns the very same
    // clip object.
    for (std::size_t id = 0; id < handed_.size(); ++id)
        if (handed_[id] == clip) return static_cast<int>(id);
    const auto id = static_cast<int>(handed_.size());
    JsAudioClip(id, clip->samples.data(), static_cast<int>(clip->samples.size()), rate,
                clip->loop ? 1 : 0);
    handed_.push_back(std::move(clip));
    return id;
}

void WebAudio::Play(std::string_view sound, float gain, float semitones) {
    const rt::SoundRecipe* recipe = rt::SoundRecipes::Find(sound);
    if (recipe == nullptr || paused_ || gain <= 0.0f) return;
    // Counted before the id is known, so an effect requested while the page has no context still
    // adds one.
    ++voicesStarted_;
    const int id = ClipId(*recipe, semitones);
    if (id >= 0) JsAudioPlay(id, gain);
}

void WebAudio::SetMusic(std::string_view sound, float gain) {
    // Stored before any early return, so that ContextStarted can ask again for music requested
    // without a context.
    music_ = std::string(sound);
    musicGain_ = gain;
    const rt::SoundRecipe* recipe = sound.empty() ? nullptr : rt::SoundRecipes::Find(sound);
    if (recipe == nullptr || gain <= 0.0f) {
        if (JsAudioRate() > 0) JsAudioMusic(-1, 0.0f);
        return;
    }
    const int id = ClipId(*recipe, 0.0f);
    if (id >= 0) JsAudioMusic(id, gain);
}

void WebAudio::SetPaused(bool paused) {
    // Play drops effects while this is set and does not queue them; SetMusic does not look at it.
    paused_ = paused;
    JsAudioPause(paused ? 1 : 0);
}

void WebAudio::ContextStarted() {
    // A new context holds none of the clips handed to an earlier one.
    handed_.clear();
    // The copy matters: SetMusic assigns music_ while still reading its string_view, which would
    // otherwise point into the string being replaced.
    if (!music_.empty() && musicGain_ > 0.0f) SetMusic(std::string(music_), musicGain_);
}

int WebHaptics::Milliseconds(rt::HapticStrength strength) {
    switch (strength) {
        case rt::HapticStrength::Light:
            return 10;
        case rt::HapticStrength::Medium:
            return 20;
        case rt::HapticStrength::Heavy:
            return 40;
    }
    return 10;
}

void WebHaptics::Pulse(rt::HapticStrength strength) {
    JsVibrate(Milliseconds(strength));
}

void WebUrlOpener::Open(std::string_view url) {
    JsOpenUrl(std::string(url).c_str());
}

namespace {
WebShareSheet* currentShareSheet = nullptr;
}  // namespace

WebShareSheet::WebShareSheet() {
    currentShareSheet = this;
}

WebShareSheet::~WebShareSheet() {
    if (currentShareSheet == this) currentShareSheet = nullptr;
}

WebShareSheet* WebShareSheet::Current() {
    return currentShareSheet;
}

void WebShareSheet::Share(std::string_view text, std::function<void(Outcome)> done) {
    const int id = nextId_++;
    waiting_[id] = std::move(done);
    // The temporary string lives until the call returns, and UTF8ToString has made a JavaScript
    // copy by then.
    JsShare(id, std::string(text).c_str());
}

void WebShareSheet::Answer(int id, int outcome) {
    const auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    // Taken out and erased before it runs, so the callback may call Share again, and a repeated
    // answer finds nothing.
    std::function<void(Outcome)> done = std::move(it->second);
    waiting_.erase(it);
    if (!done) return;
    done(outcome == 0 ? Outcome::Shared : outcome == 1 ? Outcome::Copied : Outcome::Failed);
}

WebHttpClient::WebHttpClient(int timeoutMs) : timeoutMs_(timeoutMs) {
    currentClient = this;
}

WebHttpClient::~WebHttpClient() {
    if (currentClient == this) currentClient = nullptr;
}

WebHttpClient* WebHttpClient::Current() {
    return currentClient;
}

void WebHttpClient::Get(std::string_view url, const rt::HttpHeaders& headers, Callback callback) {
    const int id = nextId_++;
    waiting_.emplace(id, std::move(callback));
    // An array of [name, value] pairs rather than an object keeps the headers' order and would
    // keep a repeated name.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [name, value] : headers)
        list.push_back({name, value});
    // Never answered inside Get: fetch resolves on a later turn of the page's loop.
    JsHttpGet(id, std::string(url).c_str(), list.dump().c_str(), timeoutMs_);
}

void WebHttpClient::Answer(int id, rt::HttpResult result) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    ready_.push_back({std::move(it->second), std::move(result)});
    waiting_.erase(it);
}

void WebHttpClient::Pump() {
    // A callback may start another request; that one waits for a later Pump.
    std::vector<Delivery> now;
    // The swap also keeps the loop's references valid, since anything added to ready_ meanwhile
    // goes into another vector.
    now.swap(ready_);
    for (Delivery& d : now)
        d.callback(d.result);
}

rt::NetworkReachability WebReachability::Status() const {
    // Offline wins, whatever the cellular flag says.
    if (!online) return rt::NetworkReachability::NotReachable;
    return cellular ? rt::NetworkReachability::ReachableViaCarrierDataNetwork
                    : rt::NetworkReachability::ReachableViaLocalAreaNetwork;
}

void WebReachability::Set(bool isOnline, bool isCellular) {
    online = isOnline;
    cellular = isCellular;
}

// The cache key is the text alone, because size only scales the result: a text 96 wide at 48
// pixels is 48 wide at size 24.
float WebTextMetrics::Width(std::string_view utf8, float size) const {
    if (utf8.empty() || size <= 0) return 0;
    std::string key(utf8);
    auto it = widths_.find(key);
    if (it == widths_.end()) {
        // A full cache is emptied whole, so texts still in use are simply measured again.
        if (widths_.size() >= kCacheLimit) widths_.clear();
        const auto w = static_cast<float>(
            JsMeasureText(key.data(), static_cast<int>(key.size()), kMeasurePixels));
        it = widths_.emplace(std::move(key), w).first;
    }
    return it->second * size / static_cast<float>(kMeasurePixels);
}

}  // namespace tilerise::web
