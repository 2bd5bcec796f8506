// tilerise: the desktop front-end. It opens the portrait window, feeds the
// pointer into the game, steps the world on the measured frame time and draws
// the runtime's draw list; the game itself lives in the runtime and the game code.
#include <SDL.h>
#include <SDL_ttf.h>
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
#include <thread>
#include <vector>

#include "content/scenes.hpp"
#include "desktop_cells.hpp"
#include "desktop_options.hpp"
#include "foundation/configuration/configuration_loader.hpp"
#include "foundation/configuration/network_configuration.hpp"
#include "platform/assets/asset_store.hpp"
#include "platform/assets/config_reader.hpp"
#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/random/random.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/services/curl_http_client.hpp"
#include "platform/services/file_analytics.hpp"
#include "platform/services/interface_reachability.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/persistent_data.hpp"
#include "png_writer.hpp"
#include "script.hpp"
#include "sdl_input.hpp"
#include "sdl_renderer.hpp"
#include "sdl_services.hpp"
#include "sdl_text.hpp"
#include "sim_driver.hpp"

namespace {

using namespace tilerise::desktop;
using Clock = std::chrono::steady_clock;

volatile sig_atomic_t stopSignal = 0;

void OnStopSignal(int) {
    stopSignal = 1;
    tilerise::sim::RequestStop();
}

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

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

std::string FontPath() {
    return (rt::AssetStore::Root() / "fonts" / "DejaVuSans-Bold.ttf").string();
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
    void Close();
    // One frame: events, the world's step, the draw list, present, the cap.
    void Frame();
    bool SaveScreenshot();
    int RunScript();

    DesktopOptions o_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    bool ttf_ = false;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<rt::World> world_;
    rt::DrawList list_;
    bool quit_ = false;
    bool fixedStep_ = false;  // scripted or captured runs step 1/60 s
    bool capped_ = true;
    bool shotFailed_ = false;
    long long frame_ = 0;
    Clock::time_point last_;
    Clock::time_point nextFrame_;
    std::vector<double> cpuMs_;
};

int Desktop::Open() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "tilerise: cannot start the video system: " << SDL_GetError() << "\n";
        return 1;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Tilerise", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o_.width,
                               o_.height, flags);
    if (window_ == nullptr) {
        std::cerr << "tilerise: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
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
    if (TTF_Init() != 0) {
        std::cerr << "tilerise: cannot start the font system: " << TTF_GetError() << "\n";
        return 1;
    }
    ttf_ = true;
    auto fonts = std::make_shared<FontSet>(FontPath());
    if (fonts->At(32) == nullptr) {
        std::cerr << "tilerise: cannot open the font " << FontPath() << "\n";
        return 1;
    }
    rt::TextMetrics::Install(std::make_shared<SdlTextMetrics>(fonts));
    renderer_ = std::make_unique<SdlRenderer>(sdl_, fonts);
    input_ = std::make_unique<SdlInput>(window_, sdl_);
    rt::Services::SetHaptics(std::make_shared<SdlHaptics>());
    rt::Services::SetUrlOpener(std::make_shared<SdlUrlOpener>());
    // Analytics stays on this machine: one line per call in the data folder.
    rt::Services::SetAnalytics(
        std::make_shared<rt::FileAnalytics>(rt::FileAnalytics::DefaultPath()));
    return 0;
}

void Desktop::Close() {
    world_.reset();
    renderer_.reset();
    rt::TextMetrics::Install(nullptr);
    rt::Services::Reset();
    if (ttf_) TTF_Quit();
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
    if (notice.pause && !world.IsApplicationPaused()) world.SetApplicationPaused(true);
    if (notice.resume && world.IsApplicationPaused()) world.SetApplicationPaused(false);
    if (notice.quit || stopSignal != 0) {
        quit_ = true;
        tilerise::sim::RequestStop();
        return;
    }

    const auto now = Clock::now();
    const double dt = fixedStep_ ? 1.0 / 60 : std::chrono::duration<double>(now - last_).count();
    last_ = now;
    world.Step(dt);
    const auto cpuStart = Clock::now();
    rt::BuildDrawList(world, list_);
    renderer_->Draw(list_);
    cpuMs_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - cpuStart).count());
    ++frame_;
    if (!o_.screenshot.empty() && o_.frames >= 0 && frame_ == o_.frames && o_.script.empty()) {
        if (!SaveScreenshot()) quit_ = true;
    }
    SDL_RenderPresent(sdl_);
    if (frame_ == 1) ReportFirstFrame();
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
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    std::string why;
    bool ok = shot != nullptr && SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                                      shot->pixels, shot->pitch) == 0;
    if (!ok) why = SDL_GetError();
    ok = ok && WritePng(shot, o_.screenshot, &why);
    if (!ok)
        std::cerr << "tilerise: cannot save the screenshot " << o_.screenshot << ": " << why
                  << "\n";
    if (ok && o_.dumpCells) DumpCells(std::cout, h);
    if (shot != nullptr) SDL_FreeSurface(shot);
    if (!ok) shotFailed_ = true;
    return ok;
}

int Desktop::RunScript() {
    std::ifstream file(o_.script);
    if (!file) {
        std::cerr << "tilerise: cannot open script '" << o_.script << "'\n";
        return 2;
    }
    tilerise::sim::SimOptions sim;
    sim.seed = o_.seed;
    sim.fps = 60;
    int errors = 0;
    {
        tilerise::sim::SimDriver driver(sim, std::cout, *world_, [this] { Frame(); });
        driver.Setup();
        std::string text;
        int number = 0;
        while (!quit_ && std::getline(file, text)) {
            if (!driver.Execute(tilerise::sim::ParseScriptLine(text, ++number))) break;
            std::cout.flush();  // whoever reads the trace sees each line as it happens
        }
        errors = driver.HadErrors() ? 2 : 0;
    }
    return errors;
}

int Desktop::Run() {
    if (int code = Open(); code != 0) return code;
    fixedStep_ = !o_.script.empty() || !o_.screenshot.empty();
    capped_ = o_.screenshot.empty();

    rt::Random::InitState(
        o_.seeded ? o_.seed : static_cast<uint32_t>(Clock::now().time_since_epoch().count()));
    tilerise::RegisterTemplates();
    try {
        tilerise::LoadAllConfigurations();
    } catch (const rt::ConfigError& e) {
        std::cerr << "tilerise: " << e.what() << "\n";
        return 1;
    }
    // The real network: HTTPS through curl, reachability from the interfaces.
    rt::CurlHttpOptions http;
    http.timeoutMs = tilerise::NetworkConfiguration::instance().RequestTimeoutMilliseconds();
    rt::Services::SetHttp(std::make_shared<rt::CurlHttpClient>(http));
    rt::Services::SetReachability(std::make_shared<rt::InterfaceReachability>());
    world_ = std::make_unique<rt::World>();
    input_->UpdateScreen(*world_);
    tilerise::RegisterScenes(*world_);
    // The consent question comes first when the game has it.
    world_->Start(world_->HasScene(tilerise::kConsentScene) ? tilerise::kConsentScene
                                                            : tilerise::kGameScene);
    last_ = Clock::now();
    nextFrame_ = last_;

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
    if (!world_->HasQuit()) world_->Quit();

    if (o_.frameStats && !cpuMs_.empty()) {
        std::vector<double> sorted = cpuMs_;
        std::sort(sorted.begin(), sorted.end());
        auto at = [&](double q) {
            return sorted[std::min(sorted.size() - 1,
                                   static_cast<size_t>(q * static_cast<double>(sorted.size())))];
        };
        std::cout << "{\"frames\":" << sorted.size() << ",\"cpu_ms_median\":" << at(0.5)
                  << ",\"cpu_ms_p99\":" << at(0.99) << "}\n";
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    int code = 0;
    auto options = ParseDesktopOptions(argc, argv, &code);
    if (!options) return code;
    if (!options->dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options->dataDir, ec);
        if (ec) {
            std::cerr << "tilerise: cannot use the data folder " << options->dataDir << ": "
                      << ec.message() << "\n";
            return 1;
        }
        rt::PersistentData::SetPath(options->dataDir);
    }
    InstallStopHandlers();
    Desktop desktop(*options);
    return desktop.Run();
}
