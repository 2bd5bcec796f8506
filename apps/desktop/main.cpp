// tilerise: the desktop front-end. It opens the portrait window, feeds the
// pointer into the game, steps the world on the measured frame time and draws
// the runtime's draw list; the game itself lives in the runtime and the game code.
#include <SDL.h>
#include <SDL_ttf.h>
#include <dlfcn.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "desktop_options.hpp"
#include "foundation/configuration/network_configuration.hpp"
#include "host/cell_probe.hpp"
#include "host/frame_stats.hpp"
#include "host/replay_opening.hpp"
#include "host/script_runner.hpp"
#include "host/startup.hpp"
#include "pictures_ahead.hpp"
#include "platform/assets/asset_store.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log/log.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/services/curl_http_client.hpp"
#include "platform/services/file_analytics.hpp"
#include "platform/services/interface_reachability.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/paths.hpp"
#include "png_writer.hpp"
#include "sdl_audio.hpp"
#include "sdl_input.hpp"
#include "sdl_renderer.hpp"
#include "sdl_services.hpp"
#include "sdl_share.hpp"
#include "sdl_text.hpp"
#include "ttf_library.hpp"
#include "window_icon.hpp"

namespace {

using namespace tilerise::desktop;
namespace host = tilerise::host;
using Clock = std::chrono::steady_clock;

// For the start-up comparison: milliseconds since the launcher's stamp.
void ReportFirstFrame() {
    const char* stamp = std::getenv("TILERISE_LAUNCH_NS");
    if (stamp == nullptr) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double ns = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) -
                      std::strtod(stamp, nullptr);
    std::cerr << "first_frame_ms " << ns / 1e6 << "\n";
}

// The title bar's and task bar's picture: the game's icon, compiled in, so a
// window manager that ignores the desktop entry still shows it.
void SetIcon(SDL_Window* window) {
    // SDL only reads the pixels; the surface does not own them.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(kWindowIconRgb), kWindowIconSize, kWindowIconSize, 24,
        kWindowIconSize * 3, SDL_PIXELFORMAT_RGB24);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// The world in play, for an end that never comes back to Run: when its
// connection to the X server breaks (the server gone, the session ended), the
// X library calls its I/O error handler and then exit(1), from inside whatever
// SDL call noticed, on this thread. SDL 2.26 sets no handler of its own and we
// do not link the X library; the handler is set through the copy SDL loaded.
// Ours runs the quit moment, so the game saves, then hands on to the one
// before (the library's own prints one line; the exit follows). It runs
// before exit, while everything the save needs is still alive; it touches
// only the world, as any call into the display would fail again.
rt::World* worldOnDisplayLoss = nullptr;
using IOErrorHandler = int (*)(void* display);
IOErrorHandler previousIOErrorHandler = nullptr;

int OnDisplayLost(void* display) {
    if (rt::World* world = std::exchange(worldOnDisplayLoss, nullptr); world != nullptr) {
        if (!world->HasQuit()) world->Quit();
    }
    return previousIOErrorHandler != nullptr ? previousIOErrorHandler(display) : 0;
}

void CatchDisplayLoss() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "x11") return;
    // Only the copy already loaded: a library loaded for this alone would be
    // another X client's, not the window's.
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == nullptr) return;
    using SetHandler = IOErrorHandler (*)(IOErrorHandler);
    auto set = reinterpret_cast<SetHandler>(::dlsym(x11, "XSetIOErrorHandler"));
    if (set != nullptr) previousIOErrorHandler = set(&OnDisplayLost);
    // The handle stays open: the library is SDL's for the whole run.
}

// What the consent window and the board show first, the dearest first.
const char* const kFirstPictures[] = {"disc", "icons:4", "spark", "hand"};

// The system's languages, best first ("de_CH", "en"); none where SDL cannot tell.
std::vector<std::string> PreferredLocales() {
    std::vector<std::string> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) return out;
    for (const SDL_Locale* l = locales; l->language != nullptr; ++l)
        out.push_back(l->country != nullptr ? std::string(l->language) + "_" + l->country
                                            : std::string(l->language));
    SDL_free(locales);
    return out;
}

std::string FontPath() {
    return rt::Paths::Join(rt::AssetStore::Root(), "fonts/DejaVuSans-Bold.ttf");
}

class Desktop {
  public:
    explicit Desktop(DesktopOptions options) : o_(std::move(options)) {}
    ~Desktop() { Close(); }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    int Run();

  private:
    int Open();
    void ChooseRenderer() const;
    void OpenGamepads();
    void Close();
    // One frame: events, the world's step, the draw list, present, the cap.
    void Frame();
    // F11: the whole display and back to the window's own size.
    void ToggleFullscreen();
    bool SaveScreenshot();
    int RunScript();
    // The device's services: haptics, the browser, analytics in the data folder
    // and the real network (HTTPS through curl, reachability from the interfaces).
    void InstallServices();

    DesktopOptions o_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    bool ttf_ = false;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlInput> input_;
    int windowedW_ = 0, windowedH_ = 0;  // the window's size before full screen
    std::unique_ptr<rt::World> world_;
    // Set only for a scripted window: the network a script can take offline.
    std::shared_ptr<rt::HeadlessReachability> scriptNet_;
    std::shared_ptr<SdlAudio> audio_;
    rt::DrawList list_;
    bool quit_ = false;
    bool fixedStep_ = false;  // scripted or captured runs step 1/60 s
    bool capped_ = true;
    bool shotFailed_ = false;
    long long frame_ = 0;
    long long presented_ = 0;
    // The draw list's revision last drawn: while the list stays at it, the
    // window already shows the picture (a settled board is not drawn again).
    uint64_t shown_ = 0;
    Clock::time_point last_;
    Clock::time_point nextFrame_;
    host::FrameStats cpu_;
    std::unique_ptr<host::ReplayOpening> replayOpening_;
};

int Desktop::Open() {
    // The font comes from the assets folder too, so the folder is chosen first.
    if (!o_.assetsDir.empty()) rt::AssetStore::SetRoot(o_.assetsDir);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "tilerise: cannot start the video system: " << SDL_GetError() << "\n";
        return 1;
    }
    // The first screens' pictures are painted, and the font library loaded,
    // while the window and the renderer open. Not sooner: SDL_Init may fork
    // (the session bus's launcher), and a child forked while another thread
    // holds a lock of the allocator's or the loader's waits for it for ever.
    TtfLibrary::OpenAhead();
    auto ahead = std::make_shared<PicturesAhead>(
        std::vector<std::string>(std::begin(kFirstPictures), std::end(kFirstPictures)));
    ChooseRenderer();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Tilerise", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o_.width,
                               o_.height, flags);
    if (window_ == nullptr) {
        std::cerr << "tilerise: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    SetIcon(window_);
    // No vertical sync: the frame cap paces the loop at the display's rate.
    sdl_ = SDL_CreateRenderer(window_, -1, 0);
    if (sdl_ == nullptr) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (sdl_ == nullptr) {
        std::cerr << "tilerise: cannot draw in the window: " << SDL_GetError() << "\n";
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_, &info);
    rt::Log::Info(std::string("Renderer: ") + info.name);
    std::string why;
    const TtfLibrary* ttf = TtfLibrary::Get(&why);
    if (ttf == nullptr || ttf->init() != 0) {
        std::cerr << "tilerise: cannot start the font system: "
                  << (ttf != nullptr ? TTF_GetError() : why) << "\n";
        return 1;
    }
    ttf_ = true;
    auto fonts = std::make_shared<FontSet>(FontPath());
    if (fonts->At(32) == nullptr) {
        std::cerr << "tilerise: cannot open the font " << FontPath() << "\n";
        return 1;
    }
    rt::TextMetrics::Install(std::make_shared<SdlTextMetrics>(fonts));
    renderer_ = std::make_unique<SdlRenderer>(sdl_, fonts, std::move(ahead));
    input_ = std::make_unique<SdlInput>(window_, sdl_);
    return 0;
}

// Once the first frame is shown (the subsystem takes 1.5-2 ms to start): the
// pads already plugged in arrive as added devices at the next events.
void Desktop::OpenGamepads() {
    // Gamepads are optional: without the subsystem the game plays on by keys.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        rt::Log::Info(std::string("No gamepads: ") + SDL_GetError());
}

void Desktop::ToggleFullscreen() {
    const Uint32 full = SDL_WINDOW_FULLSCREEN_DESKTOP;
    const bool isFull = (SDL_GetWindowFlags(window_) & full) == full;
    if (!isFull) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    if (SDL_SetWindowFullscreen(window_, isFull ? 0 : full) != 0) {
        rt::Log::Warning(std::string("Cannot change full screen: ") + SDL_GetError());
        return;
    }
    // Not every window manager (nor a display without one) gives the window its
    // old size back.
    if (isFull && windowedW_ > 0 && windowedH_ > 0)
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
    // The layout follows the new size from the next frame, drawn whole.
    input_->UpdateScreen(*world_);
    shown_ = 0;
    renderer_->Forget();
}

// Whether the machine has a GPU the GL drivers can draw with: a render node.
bool HasRenderNode() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

// Without a GPU, GL is drawn by a software GL driver: SDL's own software
// rasteriser drawing straight into the window then starts in less than half the
// time and a fifth of the memory (no GL driver and its compiler loaded) and
// spends less CPU per frame in all. With a GPU, the GPU draws: SDL's choice.
// docs/PERFORMANCE.md has the figures of each. A settled board is not drawn at
// all either way. The environment's SDL_RENDER_DRIVER wins over the default,
// --renderer over both.
void Desktop::ChooseRenderer() const {
    std::string driver = o_.renderer;
    if (driver.empty()) driver = HasRenderNode() ? "auto" : "software";
    if (driver == "auto") return;
    const SDL_HintPriority priority = o_.rendererChosen ? SDL_HINT_OVERRIDE : SDL_HINT_DEFAULT;
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, driver.c_str(), priority);
    // The window's pixels stay in plain memory shown by the display server,
    // rather than in a GL texture the software renderer would upload each frame.
    if (driver == "software")
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", priority);
}

void Desktop::InstallServices() {
    rt::Services::SetHaptics(std::make_shared<SdlHaptics>());
    audio_ = std::make_shared<SdlAudio>();
    rt::Services::SetAudio(audio_);
    rt::Services::SetUrlOpener(std::make_shared<SdlUrlOpener>());
    rt::Services::SetShareSheet(std::make_shared<SdlShareSheet>());
    // Analytics stays on this machine: one line per call in the data folder.
    rt::Services::SetAnalytics(
        std::make_shared<rt::FileAnalytics>(rt::FileAnalytics::DefaultPath()));
    rt::CurlHttpOptions http;
    http.timeoutMs = tilerise::NetworkConfiguration::instance().RequestTimeoutMilliseconds();
    rt::Services::SetHttp(std::make_shared<rt::CurlHttpClient>(http));
    auto interfaces = std::make_shared<rt::InterfaceReachability>();
    if (o_.script.empty()) {
        rt::Services::SetReachability(interfaces);
    } else {
        // A script may take the window offline (`net off`) to show what a
        // player sees then; until it does, the interfaces answer.
        scriptNet_ = std::make_shared<rt::HeadlessReachability>(interfaces);
        rt::Services::SetReachability(scriptNet_);
    }
}

void Desktop::Close() {
    worldOnDisplayLoss = nullptr;
    world_.reset();
    input_.reset();
    renderer_.reset();
    rt::TextMetrics::Install(nullptr);
    audio_.reset();
    rt::Services::Reset();
    if (ttf_) TtfLibrary::Get()->quit();
    ttf_ = false;
    if (sdl_ != nullptr) SDL_DestroyRenderer(sdl_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    sdl_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
}

void Desktop::Frame() {
    rt::World& world = *world_;
    SDL_Event event;
    WindowNotice notice;
    while (SDL_PollEvent(&event))
        input_->Handle(event, world, notice);
    if (notice.resized) input_->UpdateScreen(world);
    // A new size may come with a new window surface, its pixels not yet drawn:
    // the renderer draws the next frame whole rather than only what changed.
    if (notice.resized || notice.exposed) {
        shown_ = 0;
        renderer_->Forget();
    }
    if (notice.pause && !world.IsApplicationPaused()) world.SetApplicationPaused(true);
    if (notice.resume && world.IsApplicationPaused()) world.SetApplicationPaused(false);
    // Hidden or in the background, the game is not heard either.
    if (notice.pause && audio_) audio_->SetHidden(true);
    if (notice.resume && audio_) audio_->SetHidden(false);
    if (notice.quit || host::StopRequested()) {
        quit_ = true;
        host::RequestStop();
        return;
    }

    const auto now = Clock::now();
    const double dt = fixedStep_ ? 1.0 / 60 : std::chrono::duration<double>(now - last_).count();
    last_ = now;
    world.Step(dt);
    if (replayOpening_) replayOpening_->Poll(world);
    // F11 is the window's own: full screen and back, from a key or a script.
    if (world.input().GetKeyDown(rt::KeyCode::F11)) ToggleFullscreen();
    const auto cpuStart = Clock::now();
    rt::BuildDrawList(world, list_);
    const bool draw = list_.revision != shown_;
    if (draw) renderer_->Draw(list_);
    cpu_.Add(std::chrono::duration<double, std::milli>(Clock::now() - cpuStart).count());
    ++frame_;
    if (!o_.screenshot.empty() && o_.frames >= 0 && frame_ == o_.frames && o_.script.empty()) {
        if (!SaveScreenshot()) quit_ = true;
    }
    if (draw) {
        SDL_RenderPresent(sdl_);
        shown_ = list_.revision;
        ++presented_;
    }
    if (frame_ == 1) ReportFirstFrame();
    if (frame_ == 1) OpenGamepads();
    if (world.application().quitRequested) quit_ = true;

    if (!capped_) return;
    // The game asks for its frame rate; without an answer, the display's.
    const auto& app = world.application();
    const int fps = app.targetFrameRate > 0 ? app.targetFrameRate : world.screen().refreshRate;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(fps, 1)));
    nextFrame_ = std::max(nextFrame_ + period, Clock::now() - period);
    std::this_thread::sleep_until(nextFrame_);
}

bool Desktop::SaveScreenshot() {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    // A frame that changed nothing drew nothing: the picture is drawn again to be read.
    renderer_->Draw(list_);
    // Read a strip of rows at a time and hand them to the writer one by one: the
    // whole picture is never held in memory, on its way to the file or in it.
    constexpr int kStrip = 32;
    std::vector<unsigned char> strip;
    int stripTop = -1;
    auto row = [&](int y, unsigned char* rgba, std::string* error) {
        if (stripTop < 0 || y >= stripTop + kStrip) {
            stripTop = y;
            const int rows = std::min(kStrip, h - y);
            strip.resize(static_cast<size_t>(w) * 4 * static_cast<size_t>(rows));
            const SDL_Rect rect{0, y, w, rows};
            if (SDL_RenderReadPixels(sdl_, &rect, SDL_PIXELFORMAT_RGBA32, strip.data(), w * 4) !=
                0) {
                *error = SDL_GetError();
                return false;
            }
        }
        const auto offset = static_cast<size_t>(y - stripTop) * static_cast<size_t>(w) * 4;
        std::copy_n(strip.begin() + static_cast<std::ptrdiff_t>(offset), static_cast<size_t>(w) * 4,
                    rgba);
        return true;
    };
    std::string why;
    const bool ok = WritePng(w, h, row, o_.screenshot, &why);
    if (!ok)
        std::cerr << "tilerise: cannot save the screenshot " << o_.screenshot << ": " << why
                  << "\n";
    if (ok && o_.dumpCells) {
        for (const auto& cell : host::CellsOnPicture(h, host::kFaceClearCorner))
            std::cout << cell.dump() << "\n";
        std::cout.flush();
    }
    if (!ok) shotFailed_ = true;
    return ok;
}

int Desktop::RunScript() {
    std::ifstream file(o_.script);
    if (!file) {
        std::cerr << "tilerise: cannot open script '" << o_.script << "'\n";
        return 2;
    }
    host::RunnerSettings settings;
    settings.seed = o_.seed;
    settings.fps = 60;
    host::ScriptRunner runner(*world_, std::cout, settings, [this] { Frame(); });
    runner.UseHeadlessNetwork(scriptNet_);
    runner.RunLines(file);
    // A script that ends with `quit` ends the window too, through the quit moment.
    if (runner.QuitAsked()) quit_ = true;
    return runner.HadErrors() ? 2 : 0;
}

int Desktop::Run() {
    if (int code = Open(); code != 0) return code;
    fixedStep_ = !o_.script.empty() || !o_.screenshot.empty();
    capped_ = o_.screenshot.empty();

    world_ = std::make_unique<rt::World>();
    if (o_.replay)
        replayOpening_ = std::make_unique<host::ReplayOpening>(*o_.replay, o_.replaySpeed);
    host::StartOptions start;
    start.dataFolder = o_.dataDir;
    start.assetsFolder = o_.assetsDir;
    start.seed = o_.seeded ? o_.seed : host::SeedFromClock();
    start.language = o_.language;
    start.systemLanguages = PreferredLocales();
    host::FrontEndSetup device;
    device.installServices = [this] { InstallServices(); };
    device.measureScreen = [this](rt::World& world) {
        input_->UpdateScreen(world);
        // SDL has no word for the system's own setting: the switch stands in.
        world.screen().reducedMotion = o_.reducedMotion;
    };
    if (auto failure = host::StartGame(*world_, start, device)) {
        std::cerr << "tilerise: " << failure->reason << "\n";
        // A player who started from a menu sees no terminal; a scripted or
        // captured run has nobody to close the box.
        if (failure->folderInUse && o_.script.empty() && o_.screenshot.empty())
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tilerise", failure->reason.c_str(),
                                     window_);
        return failure->exitCode;
    }
    last_ = Clock::now();
    nextFrame_ = last_;
    CatchDisplayLoss();
    worldOnDisplayLoss = world_.get();

    int code = 0;
    if (!o_.script.empty()) {
        code = RunScript();
        // After the script: the frames asked for, the picture, or play on.
        const long long more = o_.frames > 0 ? o_.frames : (o_.screenshot.empty() ? -1 : 1);
        for (long long i = 0; !quit_ && (more < 0 || i < more); ++i)
            Frame();
        if (!quit_ && !o_.screenshot.empty() && !SaveScreenshot()) code = 1;
    } else {
        while (!quit_ && (o_.frames < 0 || frame_ < o_.frames))
            Frame();
    }
    if (shotFailed_) code = 1;
    // The quit moment: the game saves.
    worldOnDisplayLoss = nullptr;
    if (!world_->HasQuit()) world_->Quit();

    if (o_.frameStats && !cpu_.Empty()) {
        const host::FrameStats::Summary stats = cpu_.Summarise();
        std::cout << "{\"frames\":" << stats.frames << ",\"presented\":" << presented_
                  << ",\"cpu_ms_median\":" << stats.medianMs << ",\"cpu_ms_p99\":" << stats.p99Ms
                  << "}\n";
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    int code = 0;
    auto options = ParseDesktopOptions(argc, argv, &code);
    if (!options) return code;
    host::InstallStopSignals();
    {
        // The terminal or the display going away is a quit like any other: the
        // quit moment runs and saves instead of the session being lost.
        struct sigaction stop {};
        sigaction(SIGTERM, nullptr, &stop);
        sigaction(SIGHUP, &stop, nullptr);
    }
    Desktop desktop(*options);
    return desktop.Run();
}
