#pragma once

#include <cstdint>

namespace rt {

// The clocks of one world, stepped by the front-end: game time follows the time
// scale, real time does not. Nothing in the runtime reads a wall clock.
struct Clock {
    double gameTime = 0.0;  // seconds of scaled time since the world started
    double realTime = 0.0;  // seconds of unscaled time since the world started
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    int64_t frameCount = 0;
    // Holds on game time (screens that stop the game behind them): while any is
    // taken the scale is 0, and the scale asked for meanwhile waits in heldScale.
    int holds = 0;
    float heldScale = 1.0f;

    void Advance(double dt) {
        unscaledDeltaTime = static_cast<float>(dt);
        deltaTime = static_cast<float>(dt * static_cast<double>(timeScale));
        realTime += dt;
        gameTime += dt * static_cast<double>(timeScale);
        ++frameCount;
    }
};

// Static access to the current world's clock, the way game code reads time.
class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static double time();
    static double realtimeSinceStartup();
    static float timeScale();
    // While game time is held, the new scale is kept for when the last hold goes.
    static void SetTimeScale(float scale);
    // Stops game time until every hold taken is released; holds nest, so two
    // screens that each stop the game can close in either order, and a scale
    // set in between is the one that applies afterwards.
    static void Hold();
    static void Release();
    static bool Held();
    static int64_t frameCount();
};

}  // namespace rt
