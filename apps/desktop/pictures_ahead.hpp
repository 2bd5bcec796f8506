#pragma once

#include <SDL.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tilerise::desktop {

// The pictures the first screens show, painted on a thread of their own while
// the window and the game start, so the first frame does not wait for them.
// Only their pixels are painted there; the renderer makes the textures.
class PicturesAhead {
  public:
    explicit PicturesAhead(std::vector<std::string> names);
    ~PicturesAhead();
    PicturesAhead(const PicturesAhead&) = delete;
    PicturesAhead& operator=(const PicturesAhead&) = delete;

    // The picture's pixels, once (the caller frees them), waiting for them if
    // they are still being painted; null for a name not painted here or taken.
    SDL_Surface* Take(const std::string& name);

  private:
    struct Slot {
        std::string name;
        SDL_Surface* surface = nullptr;
        bool done = false;
        bool taken = false;
    };

    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable painted_;
    std::thread painter_;
};

}  // namespace tilerise::desktop
