#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/services/haptics.hpp"
#include "platform/services/http_client.hpp"
#include "platform/services/reachability.hpp"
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
