// tilerise: the desktop front-end. For now it opens the portrait window and runs
// the game's scenes on the measured frame time; drawing the board comes with the
// desktop renderer.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "content/scenes.hpp"
#include "foundation/configuration/configuration_loader.hpp"
#include "platform/assets/asset_store.hpp"
#include "platform/assets/config_reader.hpp"
#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/random/random.hpp"
#include "platform/storage/persistent_data.hpp"

namespace {

struct DesktopOptions {
    std::string dataDir;
    unsigned seed = 0;
    bool seeded = false;
    std::string window = "540x960";
    long long frames = -1;  // -1: until the window closes
};

}  // namespace

int main(int argc, char** argv) {
    DesktopOptions o;
    CLI::App app{"Tilerise"};
    app.add_option("--data-dir", o.dataDir, "persistent data folder");
    auto* seedOpt = app.add_option("--seed", o.seed, "seed of the random source");
    app.add_option("--window", o.window, "window size WxH")->capture_default_str();
    app.add_option("--frames", o.frames, "run this many frames, then quit");
    CLI11_PARSE(app, argc, argv);
    o.seeded = seedOpt->count() > 0;

    int width = 540;
    int height = 960;
    if (std::sscanf(o.window.c_str(), "%dx%d", &width, &height) != 2 || width < 1 || height < 1) {
        std::cerr << "tilerise: --window wants WxH\n";
        return 2;
    }

    if (!o.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.dataDir, ec);
        if (ec) {
            std::cerr << "tilerise: cannot use the data folder " << o.dataDir << ": "
                      << ec.message() << "\n";
            return 1;
        }
        rt::PersistentData::SetPath(o.dataDir);
    }
    // The assets next to the executable when installed, else the source tree's.
    rt::AssetStore::SetFallbackRoot(TILERISE_ASSETS_DIR);
    tilerise::RegisterTemplates();
    try {
        tilerise::LoadAllConfigurations();
    } catch (const rt::ConfigError& e) {
        std::cerr << "tilerise: " << e.what() << "\n";
        return 1;
    }

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "tilerise: cannot start the video system: " << SDL_GetError() << "\n";
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("Tilerise", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        std::cerr << "tilerise: cannot open a window: " << SDL_GetError() << "\n";
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);

    rt::Random::InitState(
        o.seeded
            ? o.seed
            : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    rt::World world;
    {
        int pw = width;
        int ph = height;
        if (renderer != nullptr) SDL_GetRendererOutputSize(renderer, &pw, &ph);
        world.screen().width = pw;
        world.screen().height = ph;
        world.screen().safeArea = {0, 0, static_cast<float>(pw), static_cast<float>(ph)};
    }
    tilerise::RegisterScenes(world);
    world.Start(tilerise::kGameScene);

    auto last = std::chrono::steady_clock::now();
    bool running = true;
    long long frame = 0;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_WINDOWEVENT) {
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    if (!world.IsApplicationPaused()) world.SetApplicationPaused(true);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    if (world.IsApplicationPaused()) world.SetApplicationPaused(false);
                }
            }
        }
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        world.Step(dt);
        if (world.application().quitRequested) running = false;
        if (renderer != nullptr) {
            SDL_SetRenderDrawColor(renderer, 0x1b, 0x2a, 0x4a, 0xff);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        }
        if (o.frames >= 0 && ++frame >= o.frames) running = false;
        SDL_Delay(1);
    }
    world.Quit();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
