#include "desktop_options.hpp"

#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "host/replay_opening.hpp"

namespace tilerise::desktop {

std::optional<DesktopOptions> ParseDesktopOptions(int argc, char** argv, int* exitCode) {
    DesktopOptions o;
    std::string window = "540x960";
    CLI::App app{"Tilerise"};
    app.set_version_flag("--version", "tilerise " TILERISE_VERSION);
    app.add_option("--data-dir", o.dataDir, "persistent data folder");
    app.add_option("--assets", o.assetsDir,
                   "assets folder holding _Configuration/ and fonts/ (default: the installed "
                   "one beside the program, else the source tree's)");
    auto* seed = app.add_option("--seed", o.seed, "seed of the random source");
    app.add_option("--window", window, "window size WxH")->capture_default_str();
    app.add_flag("--fullscreen", o.fullscreen, "fill the desktop");
    auto* shot =
        app.add_option("--screenshot", o.screenshot, "save a PNG after the frames, then exit");
    auto* frames = app.add_option("--frames", o.frames, "draw this many frames, then exit");
    app.add_option("--script", o.script, "drive the window with a script of the headless driver");
    app.add_flag("--dump-cells", o.dumpCells,
                 "print where each board cell is drawn (with --screenshot)");
    app.add_flag("--frame-stats", o.frameStats, "print the CPU time per frame at exit");
    app.add_flag("--reduced-motion", o.reducedMotion,
                 "reduced motion: no trails, bursts, shakes or punches; tiles move faster");
    app.add_option("--lang", o.language,
                   "language of the texts: a code with a table in the assets' strings/ (en, de, "
                   "es); over the language chosen in the game and the system's");
    auto* renderer = app.add_option("--renderer", o.renderer,
                                    "SDL render driver: software, opengl, opengles2, ... or auto "
                                    "for SDL's own choice (default: SDL's where the machine has "
                                    "a GPU, else software; SDL_RENDER_DRIVER also chooses)");
    std::string replayFile;
    app.add_option("--replay", replayFile,
                   "play the replay in FILE (its text, or a whole link with #replay=) once the "
                   "game scene is up");
    app.add_option("--replay-speed", o.replaySpeed, "speed of that playback: 1 or 2")
        ->check(CLI::IsMember({1.0f, 2.0f}))
        ->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        *exitCode = app.exit(e);
        return std::nullopt;
    }
    o.seeded = seed->count() > 0;
    o.rendererChosen = renderer->count() > 0;
    if (std::sscanf(window.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 1 ||
        o.height < 1 || o.width > 16384 || o.height > 16384) {
        std::cerr << "tilerise: --window wants WxH, got '" << window << "'\n";
        *exitCode = 2;
        return std::nullopt;
    }
    if (frames->count() > 0 && o.frames < 1) {
        std::cerr << "tilerise: --frames wants a count >= 1\n";
        *exitCode = 2;
        return std::nullopt;
    }
    if (!replayFile.empty()) {
        o.replay = host::ReadReplayFile(replayFile);
        if (!o.replay) {
            std::cerr << "tilerise: cannot read the replay file '" << replayFile << "'\n";
            *exitCode = 2;
            return std::nullopt;
        }
    }
    if (shot->count() > 0 && o.frames < 0 && o.script.empty()) o.frames = 1;
    *exitCode = 0;
    return o;
}

}  // namespace tilerise::desktop
