#include "sim_options.hpp"

#include <iostream>

#include <CLI/CLI.hpp>

#include "foundation/configuration/configuration.hpp"
#include "host/replay_opening.hpp"

namespace tilerise::sim {

std::optional<SimOptions> ParseOptions(int argc, char** argv, int* exitCode) {
    SimOptions options;
    host::HeadlessOptions& o = options.run;
    CLI::App app{
        "tilerise-sim: runs the game's scenes headless on a script and prints a trace "
        "as JSON lines"};
    std::string screen = "1080x1920";
    std::string date;
    app.add_option("--data-dir", o.dataDir,
                   "persistent data folder (default: a fresh temporary folder removed at exit)");
    app.add_option("--assets", o.assetsDir,
                   "assets folder holding _Configuration/ (default: the installed one beside the "
                   "program, else the source tree's)");
    app.set_version_flag("--version", "tilerise-sim " TILERISE_VERSION);
    app.add_option("--seed", o.seed, "seed of the random source")->capture_default_str();
    app.add_option("--fps", o.fps, "frames per second of the fixed frame time")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    app.add_option("--screen", screen, "screen size in pixels, WxH")->capture_default_str();
    app.add_option("--date", date, "local date and time at start, YYYY-MM-DDTHH:MM:SS");
    app.add_option("--set", o.sets,
                   "override a configuration field: Class.Field=VALUE (repeatable)")
        ->allow_extra_args(false);
    app.add_option("--scene", o.scene, "build index of the first scene")->capture_default_str();
    app.add_option("script,--script", options.script,
                   "script file ('-' or absent: standard input)");
    std::string safeArea;
    app.add_option("--safe-area", safeArea,
                   "insets of the screen's safe area in pixels, LEFT,TOP,RIGHT,BOTTOM "
                   "(default: the whole screen)");
    std::string metrics = "mono";
    app.add_option("--text-metrics", metrics,
                   "how text is measured: mono (the runtime's fixed-width stand-in) or font "
                   "(the game font's own advances, as the window draws it)")
        ->check(CLI::IsMember({"mono", "font"}))
        ->capture_default_str();
    app.add_option("--lang", o.language,
                   "language of the texts: a code with a table in the assets' strings/ (en, de, "
                   "es); over the language chosen in the game (default: that, else English)");
    app.add_flag("--check-invariants", o.checkInvariants,
                 "check the board, energy, score and save after every settled board; a broken "
                 "invariant is an error line and exit code 3");
    app.add_flag("--reduced-motion", o.reducedMotion,
                 "play as on a system asking for reduced motion: no trails, bursts, shakes or "
                 "punches; tiles move faster (the rules and their timing are unchanged)");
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
        *exitCode = app.exit(e) == 0 ? 0 : 2;
        return std::nullopt;
    }
    if (!replayFile.empty()) {
        o.replay = host::ReadReplayFile(replayFile);
        if (!o.replay) {
            std::cerr << "tilerise-sim: cannot read the replay file '" << replayFile << "'\n";
            *exitCode = 2;
            return std::nullopt;
        }
    }
    int w = 0;
    int h = 0;
    char x = 0;
    char extra = 0;
    if (std::sscanf(screen.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 1 ||
        h < 1 || w > 16384 || h > 16384) {
        std::cerr << "tilerise-sim: --screen wants WxH in pixels, got '" << screen << "'\n";
        *exitCode = 2;
        return std::nullopt;
    }
    o.screenWidth = w;
    o.screenHeight = h;
    if (!safeArea.empty()) {
        int l = -1, t = -1, r = -1, b = -1;
        char c1 = 0, c2 = 0, c3 = 0, more = 0;
        if (std::sscanf(safeArea.c_str(), "%d%c%d%c%d%c%d%c", &l, &c1, &t, &c2, &r, &c3, &b,
                        &more) != 7 ||
            c1 != ',' || c2 != ',' || c3 != ',' || l < 0 || t < 0 || r < 0 || b < 0 || l + r >= w ||
            t + b >= h) {
            std::cerr << "tilerise-sim: --safe-area wants LEFT,TOP,RIGHT,BOTTOM insets inside the "
                         "screen, got '"
                      << safeArea << "'\n";
            *exitCode = 2;
            return std::nullopt;
        }
        o.safeLeft = l;
        o.safeTop = t;
        o.safeRight = r;
        o.safeBottom = b;
    }
    o.fontMetrics = metrics == "font";
    if (!date.empty()) {
        o.date = rt::DateTime::Parse(date);
        if (!o.date) {
            std::cerr << "tilerise-sim: --date wants YYYY-MM-DDTHH:MM:SS, got '" << date << "'\n";
            *exitCode = 2;
            return std::nullopt;
        }
    }
    for (const auto& s : o.sets) {
        if (!ConfigOverride::Parse(s)) {
            std::cerr << "tilerise-sim: --set wants Class.Field=VALUE, got '" << s << "'\n";
            *exitCode = 2;
            return std::nullopt;
        }
    }
    *exitCode = 0;
    return options;
}

}  // namespace tilerise::sim
