#pragma once

#include <optional>
#include <string>

namespace tilerise::desktop {

struct DesktopOptions {
    std::string dataDir;    // empty: the default persistent data folder
    std::string assetsDir;  // empty: the asset store's search
    unsigned seed = 0;
    bool seeded = false;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    std::string screenshot;   // a PNG written after the frames, then exit
    long long frames = -1;    // -1: until the window closes
    std::string script;       // the headless driver's script, driving the window
    bool dumpCells = false;   // print where each board cell's top face is drawn
    bool frameStats = false;  // print the CPU time per frame at exit
    // SDL's render driver: "software" (SDL's own rasteriser straight into the
    // window), "opengl", "opengles2", ... or "auto" for SDL's choice; empty: the
    // game's choice (SDL's where the machine has a GPU, else software).
    std::string renderer;
    bool rendererChosen = false;  // named on the command line, over SDL_RENDER_DRIVER
    // Plays as a system asking for reduced motion would (SDL cannot tell).
    bool reducedMotion = false;
    std::string language;  // the texts' language; empty: the game's choice, else the system's
    // A replay to play once the game scene is up (the file's text), at 1x or 2x.
    std::optional<std::string> replay;
    float replaySpeed = 1.0f;
};

// Parses the command line; on a bad option prints to stderr and sets *exitCode
// (0 for --help).
std::optional<DesktopOptions> ParseDesktopOptions(int argc, char** argv, int* exitCode);

}  // namespace tilerise::desktop
