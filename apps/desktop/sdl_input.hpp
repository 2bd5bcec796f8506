#pragma once

#include <SDL.h>

#include <vector>

namespace rt {
class World;
}

namespace tilerise::desktop {

// What the window did that the main loop must act on.
struct WindowNotice {
    bool quit = false;     // closed (the quit moment)
    bool resized = false;  // the drawable size may have changed
    bool pause = false;    // minimised or lost focus
    bool resume = false;   // restored or focused again
    bool exposed = false;  // the window's pixels were lost or uncovered: draw again
};

// Feeds SDL's pointer, touch, key and gamepad events (a pad's buttons as the
// keys they stand for) into the world's input system in
// drawable pixels with the origin at the bottom-left (a high-DPI window's mouse
// coordinates are in window points, so they are scaled), and reports the
// window's own moments.
class SdlInput {
  public:
    SdlInput(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Handles one event; true when it was the window's or an input device's.
    bool Handle(const SDL_Event& event, rt::World& world, WindowNotice& notice);
    // The screen, its safe area (the whole window) and the refresh rate follow
    // the drawable size and the display the window is on.
    void UpdateScreen(rt::World& world) const;

  private:
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::vector<SDL_GameController*> pads_;  // opened as SDL reports them
};

// The display's refresh rate in Hz, 60 when SDL cannot tell.
int DisplayRefreshRate(SDL_Window* window);

}  // namespace tilerise::desktop
