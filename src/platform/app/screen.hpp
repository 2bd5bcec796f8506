#pragma once

#include <glm/vec2.hpp>

namespace rt {

// A rectangle in screen pixels, origin at the bottom-left.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// What the front-end tells the runtime about its screen and what the game asks of
// the frame pacing.
struct ScreenInfo {
    int width = 1080;
    int height = 1920;
    float dpi = 160.0f;
    int refreshRate = 60;
    PixelRect safeArea{0, 0, 1080, 1920};
    // The system asks for less movement on screen (an accessibility setting the
    // front-end reads, or its own switch); the game decides what that drops.
    bool reducedMotion = false;
};

struct ApplicationSettings {
    int targetFrameRate = -1;  // -1: the platform default
    int vSyncCount = 1;
    bool quitRequested = false;
};

// Static access for game code, like the engine's Screen and Application.
class Screen {
  public:
    static int width();
    static int height();
    static float dpi();
    static PixelRect safeArea();
    static int refreshRate();
};

class Application {
  public:
    static void SetTargetFrameRate(int fps);
    static int targetFrameRate();
    static void SetVSyncCount(int count);
    static int vSyncCount();
    // Asks the front-end to run the quit moment at the end of this frame.
    static void Quit();
};

}  // namespace rt
