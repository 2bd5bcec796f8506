// The least SDL2 program: a 540 x 960 window and renderer, one cleared frame,
// exit. The desktop's start-up time and memory are measured against it.
#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("min_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          540, 960, SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (renderer == nullptr) return 1;
    SDL_SetRenderDrawColor(renderer, 0x1b, 0x2a, 0x4a, 0xff);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (const char* stamp = std::getenv("TILERISE_LAUNCH_NS")) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const double ns = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) -
                          std::strtod(stamp, nullptr);
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        std::fprintf(stderr, "first_frame_ms %g\nrenderer %s\n", ns / 1e6, info.name);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
