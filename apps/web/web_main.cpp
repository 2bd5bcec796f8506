// tilerise in the browser: the page (front.js) loads the font and brings the
// data folder in from the browser's storage before main runs; from then on this
// file steps the world once per animation frame, hands the draw list to the
// page's canvas rasteriser in one call, feeds the pointer into the game and
// flushes the data folder back to storage whenever the game has written to it.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "draw_packer.hpp"
#include "foundation/configuration/network_configuration.hpp"
#include "foundation/helpers/reduced_motion.hpp"
#include "gameflow/game_manager.hpp"
#include "host/cell_probe.hpp"
#include "host/frame_stats.hpp"
#include "host/game_glance.hpp"
#include "host/replay_opening.hpp"
#include "host/screen_buttons.hpp"
#include "host/startup.hpp"
#include "host/ui_probe.hpp"
#include "interface/replay_bar.hpp"
#include "platform/audio/sound_recipe.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log/log.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/vector_picture.hpp"
#include "platform/services/file_analytics.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/persistent_data.hpp"
#include "web_services.hpp"

namespace {

using namespace tilerise::web;
namespace host = tilerise::host;

// Where the page mounts the browser-backed folder and embeds the assets.
constexpr const char* kDataFolder = "/persistent";
constexpr const char* kAssetsFolder = "/assets";

// clang-format off
EM_JS(void, JsDraw, (const float* numbers, int count, const char* bytes, int byteCount), {
    tileriseWeb.draw(HEAPF32.subarray(numbers >> 2, (numbers >> 2) + count),
                     HEAPU8.subarray(bytes, bytes + byteCount));
});
EM_JS(void, JsPictures, (const float* numbers, int count, const char* bytes, int byteCount), {
    tileriseWeb.pictures(HEAPF32.subarray(numbers >> 2, (numbers >> 2) + count),
                         HEAPU8.subarray(bytes, bytes + byteCount));
});
EM_JS(void, JsSyncOut, (), { tileriseWeb.syncOut(); });
EM_JS(void, JsMeasureScreen, (), { tileriseWeb.resize(); });
EM_JS(void, JsStarted, (), { tileriseWeb.started(); });
// The browser's languages, best first, comma-separated; the length written.
EM_JS(int, JsLanguages, (char* out, int size), {
    const list = navigator.languages && navigator.languages.length ? navigator.languages
                                                                   : [navigator.language || ""];
    const text = list.join(",");
    stringToUTF8(text, out, size);
    return Math.min(lengthBytesUTF8(text), size - 1);
});
// clang-format on

// navigator.languages as the start-up's system languages.
std::vector<std::string> BrowserLanguages() {
    std::array<char, 512> buffer{};
    const int length = JsLanguages(buffer.data(), static_cast<int>(buffer.size()));
    std::vector<std::string> out;
    std::string item;
    for (int i = 0; i <= length; ++i) {
        const char c = i < length ? buffer[static_cast<size_t>(i)] : ',';
        if (c != ',') {
            item.push_back(c);
        } else if (!item.empty()) {
            out.push_back(item);
            item.clear();
        }
    }
    return out;
}

struct PointerEvent {
    enum class Kind { Touch, MouseButton, MouseMove };
    Kind kind;
    bool down = false;
    glm::vec2 position{0, 0};  // list pixels, origin at the bottom-left
    int button = 0;
};

class WebApp {
  public:
    bool Start();
    void Frame();
    void Resize(int width, int height, float dpr, float top, float right, float bottom, float left);
    void QueuePointer(PointerEvent event) { pointer_.push_back(event); }
    void QueueKey(rt::KeyCode key, bool down) {
        if (world_) world_->input().QueueKey(key, down);
    }
    void Pause(bool paused);
    void Stop(bool save);
    void SetReducedMotion(bool on);
    void FlushStorage();

    rt::World* world() { return world_.get(); }
    int height() const { return height_; }
    long long frames() const { return frame_; }
    long long redraws() const { return redraws_; }
    std::string FrameStats() const;
    void ResetFrameStats() { cpu_.Clear(); }
    // Frames whose list held a burst's mote or a spark: what reduced motion drops.
    long long burstFrames() const { return burstFrames_; }
    // A replay from the address, played once the game scene is up.
    void OpenReplay(std::string text) {
        replayOpening_ = std::make_unique<host::ReplayOpening>(std::move(text), 1.0f);
    }

  private:
    void InstallServices();
    void FlushPointer();

    std::unique_ptr<rt::World> world_;
    rt::DrawList list_;
    PackedFrame packed_;
    // The frame on the canvas; a new one equal to it is not drawn again.
    PackedFrame shown_;
    long long redraws_ = 0;
    bool redrawDue_ = true;  // a resized or uncovered canvas no longer shows shown_
    // A vector, not a deque: filled and emptied once a frame, and the module
    // then carries no deque.
    std::vector<PointerEvent> pointer_;
    host::FrameStats cpu_;
    std::unique_ptr<host::ReplayOpening> replayOpening_;
    long long frame_ = 0;
    double last_ = 0;
    int width_ = 1;
    int height_ = 1;
    unsigned long long flushedGeneration_ = 0;
    bool stopped_ = false;
    bool reducedMotion_ = false;  // the page's media query, kept until the world exists
    long long burstFrames_ = 0;
};

WebApp app;
std::string answer;  // the last JSON handed to the page

bool WebApp::Start() {
    world_ = std::make_unique<rt::World>();
    host::StartOptions start;
    start.dataFolder = kDataFolder;
    start.assetsFolder = kAssetsFolder;
    start.seed = host::SeedFromClock();
    start.systemLanguages = BrowserLanguages();
    host::FrontEndSetup page;
    page.installServices = [this] { InstallServices(); };
    // The page answers through Resize before the first scene is built.
    page.measureScreen = [](rt::World&) { JsMeasureScreen(); };
    if (auto failure = host::StartGame(*world_, start, page)) {
        rt::Log::Error("tilerise: " + failure->reason);
        // No half-started world for the frame loop and the probes to find.
        world_.reset();
        return false;
    }
    // The game's pictures, registered while it started, go to the canvas once:
    // the page draws them from the same table the desktop does.
    std::vector<float> numbers;
    std::string bytes;
    rt::PackPictures(rt::VectorPictures::All(), numbers, bytes);
    JsPictures(numbers.data(), static_cast<int>(numbers.size()), bytes.data(),
               static_cast<int>(bytes.size()));
    last_ = emscripten_get_now();
    flushedGeneration_ = 0;  // the start-up writes go out with the first frame
    return true;
}

void WebApp::InstallServices() {
    rt::TextMetrics::Install(std::make_shared<WebTextMetrics>());
    rt::Services::SetHaptics(std::make_shared<WebHaptics>());
    rt::Services::SetUrlOpener(std::make_shared<WebUrlOpener>());
    rt::Services::SetShareSheet(std::make_shared<WebShareSheet>());
    rt::Services::SetAnalytics(
        std::make_shared<rt::FileAnalytics>(rt::FileAnalytics::DefaultPath()));
    rt::Services::SetHttp(std::make_shared<WebHttpClient>(
        static_cast<int>(tilerise::NetworkConfiguration::instance().RequestTimeoutMilliseconds())));
    rt::Services::SetReachability(std::make_shared<WebReachability>());
    rt::Services::SetAudio(std::make_shared<WebAudio>());
}

void WebApp::Resize(int width, int height, float dpr, float top, float right, float bottom,
                    float left) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    if (!world_) return;
    auto& screen = world_->screen();
    screen.width = width_;
    screen.height = height_;
    // A CSS pixel is about a 160th of an inch on a phone.
    screen.dpi = 160.0f * std::max(dpr, 0.5f);
    screen.refreshRate = 60;
    const float w = static_cast<float>(width_);
    const float h = static_cast<float>(height_);
    left = std::clamp(left, 0.0f, w);
    right = std::clamp(right, 0.0f, w - left);
    bottom = std::clamp(bottom, 0.0f, h);
    top = std::clamp(top, 0.0f, h - bottom);
    screen.safeArea = {left, bottom, w - left - right, h - top - bottom};
    screen.reducedMotion = reducedMotion_;
    redrawDue_ = true;
}

// The page reports the media query before the world is made (the first
// measure carries it in) and again whenever the player changes it.
void WebApp::SetReducedMotion(bool on) {
    reducedMotion_ = on;
    if (world_) world_->screen().reducedMotion = on;
}

// The page's pointer events since the last frame, in order; the input system
// keeps a tap that began and ended between two frames as a press and a release.
void WebApp::FlushPointer() {
    rt::InputSystem& input = world_->input();
    for (const PointerEvent& e : pointer_) {
        if (e.kind == PointerEvent::Kind::Touch) {
            input.QueueTouch(e.down, e.position);
        } else if (e.kind == PointerEvent::Kind::MouseButton) {
            input.QueueMouseButton(e.down, e.position,
                                   std::clamp(e.button, 0, rt::InputSystem::kMouseButtons - 1));
        } else {
            input.QueueMouseMove(e.position);
        }
    }
    pointer_.clear();
}

void WebApp::Frame() {
    if (!world_ || stopped_) return;
    const double start = emscripten_get_now();
    FlushPointer();
    world_->Step((start - last_) / 1000.0);
    if (replayOpening_) replayOpening_->Poll(*world_);
    last_ = start;
    rt::BuildDrawList(*world_, list_);
    // The runtime draws a burst's motes as discs; the energy flies as sparks.
    if (std::any_of(list_.commands.begin(), list_.commands.end(), [](const rt::DrawCommand& c) {
            return c.kind == rt::DrawCommand::Kind::Image &&
                   (c.texture == "disc" || c.texture == "spark");
        }))
        ++burstFrames_;
    PackDrawList(list_, packed_);
    // A settled board draws the same picture frame after frame: the world has
    // stepped (its timers run), but the canvas already shows it.
    if (redrawDue_ || !SamePicture(packed_, shown_)) {
        JsDraw(packed_.numbers.data(), static_cast<int>(packed_.numbers.size()),
               packed_.bytes.data(), static_cast<int>(packed_.bytes.size()));
        std::swap(packed_, shown_);
        redrawDue_ = false;
        ++redraws_;
    }
    cpu_.Add(emscripten_get_now() - start);
    if (++frame_ == 1) JsStarted();
    if (world_->application().quitRequested) {
        // A page cannot close itself; it runs the quit moment and stands still.
        world_->Quit();
        stopped_ = true;
        emscripten_cancel_main_loop();
    }
    FlushStorage();
}

void WebApp::FlushStorage() {
    const unsigned long long generation = rt::PersistentData::WriteGeneration();
    if (generation == flushedGeneration_) return;
    flushedGeneration_ = generation;
    JsSyncOut();
}

void WebApp::Pause(bool paused) {
    if (!world_ || stopped_) return;
    if (paused != world_->IsApplicationPaused()) world_->SetApplicationPaused(paused);
    // The page may be gone before the next frame: the save goes out now.
    if (paused) FlushStorage();
    // Back from the background: the time away is no frame time, and the
    // browser may have dropped the canvas's pixels meanwhile.
    if (!paused) {
        last_ = emscripten_get_now();
        redrawDue_ = true;
    }
}

// Another tab takes the game over: this one saves as at the pause moment and
// then stands still for good, so nothing it holds can overwrite the other's
// run. Without the save when the other had to take the game unasked (this tab
// was frozen): what it would write now is older than what the other plays.
void WebApp::Stop(bool save) {
    if (!world_ || stopped_) return;
    if (save) {
        if (!world_->IsApplicationPaused()) world_->SetApplicationPaused(true);
        FlushStorage();
    }
    stopped_ = true;
    emscripten_cancel_main_loop();
}

std::string WebApp::FrameStats() const {
    const host::FrameStats::Summary stats = cpu_.Summarise();
    nlohmann::ordered_json out;
    out["frames"] = stats.frames;
    out["medianMs"] = stats.medianMs;
    out["p99Ms"] = stats.p99Ms;
    out["maxMs"] = stats.maxMs;
    return out.dump();
}

// state() of the page contract: the game at a glance, under the page's names.
std::string StateJson(rt::World& world) {
    const host::GameGlance glance = host::TakeGlance(world);
    nlohmann::ordered_json out;
    out["scene"] = glance.scene;
    out["state"] = glance.state;
    out["taps"] = glance.energy;
    out["score"] = glance.score;
    out["best"] = glance.best;
    out["level"] = glance.level;
    out["tutorialDone"] = glance.tutorialDone;
    out["screens"] = glance.screens;
    out["consentOpen"] = glance.consentOpen;
    out["biggest"] = glance.biggest;
    out["input"] = glance.inputEnabled;  // the board takes taps: the game calls it at rest
    return out.dump();
}

void RunFrame() {
    app.Frame();
}

glm::vec2 FromPage(float x, float y) {
    // The page's pixels grow downwards; the list's upwards.
    return {x, static_cast<float>(app.height()) - y};
}

const char* Answer(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

}  // namespace

// --- called by the page ---------------------------------------------------------
extern "C" {

EMSCRIPTEN_KEEPALIVE void tilerise_resize(int width, int height, float dpr, float top, float right,
                                          float bottom, float left) {
    app.Resize(width, height, dpr, top, right, bottom, left);
}

// Pointer positions in canvas pixels, origin at the top-left.
EMSCRIPTEN_KEEPALIVE void tilerise_touch(int down, float x, float y) {
    app.QueuePointer({PointerEvent::Kind::Touch, down != 0, FromPage(x, y), 0});
}

EMSCRIPTEN_KEEPALIVE void tilerise_mouse_button(int down, float x, float y, int button) {
    app.QueuePointer({PointerEvent::Kind::MouseButton, down != 0, FromPage(x, y), button});
}

EMSCRIPTEN_KEEPALIVE void tilerise_mouse_move(float x, float y) {
    app.QueuePointer({PointerEvent::Kind::MouseMove, false, FromPage(x, y), 0});
}

// The page's key numbers (front.js keeps the same table): 1 Escape (the
// phone's back), 2 Space, 3 Return, 4 Tab, 5-8 the arrows up, down, left,
// right, 9 and 10 the left and right Shift, 11 Backspace, 12-37 A-Z, 38-47 the
// digits 0-9, 48-59 F1-F12.
EMSCRIPTEN_KEEPALIVE void tilerise_key(int key, int down) {
    static const rt::KeyCode kNamed[] = {
        rt::KeyCode::None,      rt::KeyCode::Escape,     rt::KeyCode::Space,
        rt::KeyCode::Return,    rt::KeyCode::Tab,        rt::KeyCode::UpArrow,
        rt::KeyCode::DownArrow, rt::KeyCode::LeftArrow,  rt::KeyCode::RightArrow,
        rt::KeyCode::LeftShift, rt::KeyCode::RightShift, rt::KeyCode::Backspace};
    constexpr int kNamedCount = static_cast<int>(sizeof kNamed / sizeof kNamed[0]);
    auto from = [](rt::KeyCode first, int offset) {
        return static_cast<rt::KeyCode>(static_cast<int>(first) + offset);
    };
    rt::KeyCode code = rt::KeyCode::None;
    if (key > 0 && key < kNamedCount) code = kNamed[key];
    if (key >= 12 && key < 38) code = from(rt::KeyCode::A, key - 12);
    if (key >= 38 && key < 48) code = from(rt::KeyCode::Alpha0, key - 38);
    if (key >= 48 && key < 60) code = from(rt::KeyCode::F1, key - 48);
    if (code != rt::KeyCode::None) app.QueueKey(code, down != 0);
}

EMSCRIPTEN_KEEPALIVE void tilerise_pause(int paused) {
    app.Pause(paused != 0);
}

EMSCRIPTEN_KEEPALIVE void tilerise_stop(int save) {
    app.Stop(save != 0);
}

EMSCRIPTEN_KEEPALIVE void tilerise_set_reduced_motion(int on) {
    app.SetReducedMotion(on != 0);
}

EMSCRIPTEN_KEEPALIVE void tilerise_set_online(int online, int cellular) {
    WebReachability::Set(online != 0, cellular != 0);
}

EMSCRIPTEN_KEEPALIVE void tilerise_http_answer(int id, int status, const char* body, int length,
                                               const char* error) {
    WebHttpClient* client = WebHttpClient::Current();
    if (client == nullptr) return;
    std::string text(body != nullptr ? body : "",
                     body != nullptr ? static_cast<size_t>(length) : 0);
    const std::string why = error != nullptr ? error : "";
    if (why.empty() && status >= 200 && status < 300) {
        client->Answer(id, rt::HttpResult::Success(std::move(text), status));
    } else {
        client->Answer(
            id, rt::HttpResult::Failure(why.empty() ? "HTTP status " + std::to_string(status) : why,
                                        status, std::move(text)));
    }
}

EMSCRIPTEN_KEEPALIVE void tilerise_share_answer(int id, int outcome) {
    if (WebShareSheet* sheet = WebShareSheet::Current()) sheet->Answer(id, outcome);
}

EMSCRIPTEN_KEEPALIVE int tilerise_frame() {
    return static_cast<int>(app.frames());
}

// The frames whose picture differed from the one before and went to the canvas.
EMSCRIPTEN_KEEPALIVE int tilerise_redraws() {
    return static_cast<int>(app.redraws());
}

EMSCRIPTEN_KEEPALIVE int tilerise_scene() {
    return app.world() != nullptr ? app.world()->ActiveScene() : -1;
}

EMSCRIPTEN_KEEPALIVE const char* tilerise_cells() {
    return Answer(app.world() != nullptr
                      ? host::CellsOnPicture(app.height(), host::kFaceCentre).dump()
                      : "[]");
}

EMSCRIPTEN_KEEPALIVE const char* tilerise_buttons() {
    return Answer(app.world() != nullptr ? host::ButtonsOnPicture(*app.world(), app.height()).dump()
                                         : "[]");
}

EMSCRIPTEN_KEEPALIVE const char* tilerise_ui() {
    return Answer(app.world() != nullptr ? host::UiOnPicture(*app.world(), app.height()).dump()
                                         : "{}");
}

EMSCRIPTEN_KEEPALIVE const char* tilerise_cell_rects() {
    return Answer(app.world() != nullptr
                      ? host::CellRectsOnPicture(*app.world(), app.height()).dump()
                      : "[]");
}

EMSCRIPTEN_KEEPALIVE const char* tilerise_state() {
    return Answer(app.world() != nullptr ? StateJson(*app.world()) : "{}");
}

// Whether the game now plays with reduced motion (the page's query or the
// player's choice), and the frames that drew a burst so far.
EMSCRIPTEN_KEEPALIVE const char* tilerise_motion() {
    if (app.world() == nullptr) return Answer("{}");
    nlohmann::ordered_json out;
    out["reduced"] = tilerise::ReducedMotion();
    out["burstFrames"] = app.burstFrames();
    return Answer(out.dump());
}

// The record's replays and the playback, as the driver's `dump replay` gives them.
EMSCRIPTEN_KEEPALIVE const char* tilerise_replay() {
    return Answer(app.world() != nullptr ? host::ReplayGlanceJson(*app.world()) : "{}");
}

// Plays a replay now: {"error": the one line} or {"error": null}.
EMSCRIPTEN_KEEPALIVE const char* tilerise_play_replay(const char* text, float speed) {
    nlohmann::ordered_json out;
    out["error"] = nullptr;
    auto* game =
        app.world() != nullptr ? app.world()->FindObjectOfType<tilerise::GameManager>() : nullptr;
    if (game == nullptr) {
        out["error"] = "the game scene is not up";
    } else if (auto error = game->PlayReplay(text, speed)) {
        out["error"] = *error;
    }
    return Answer(out.dump());
}

// The address's replay: played once the game scene is up (after the consent
// question on a first start).
EMSCRIPTEN_KEEPALIVE void tilerise_open_replay(const char* text) {
    app.OpenReplay(text);
}

// The page's own address (origin and path), for the links the game shares.
EMSCRIPTEN_KEEPALIVE void tilerise_set_link_base(const char* base) {
    tilerise::SetReplayLinkBase(base);
}

EMSCRIPTEN_KEEPALIVE const char* tilerise_frame_stats() {
    return Answer(app.FrameStats());
}

EMSCRIPTEN_KEEPALIVE void tilerise_reset_frame_stats() {
    app.ResetFrameStats();
}

EMSCRIPTEN_KEEPALIVE void tilerise_audio_started() {
    if (WebAudio* audio = WebAudio::Current()) audio->ContextStarted();
}

// The probe's sound: plays the named recipe; with a frequency, first makes it
// one plain tone of that frequency, length and gain (a test's own sound).
EMSCRIPTEN_KEEPALIVE void tilerise_play_sound(const char* name, float frequency, float seconds,
                                              float gain) {
    if (frequency > 0.0f && seconds > 0.0f) {
        rt::SoundRecipe tone;
        tone.name = name;
        rt::SoundNote note;
        note.frequency = frequency;
        note.duration = seconds;
        note.release = 0.6f * seconds;
        note.gain = gain;
        tone.notes.push_back(note);
        rt::SoundRecipes::Register(std::move(tone));
    }
    rt::Services::Audio().Play(name);
}

}  // extern "C"

int main() {
    if (!app.Start()) return 1;
    // The browser's animation frames pace the loop; main returns and the page lives on.
    emscripten_set_main_loop(RunFrame, 0, false);
    return 0;
}
