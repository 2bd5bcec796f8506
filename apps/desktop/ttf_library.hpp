#pragma once

#include <SDL_ttf.h>

#include <string>

namespace tilerise::desktop {

// SDL_ttf, opened at run time rather than linked: it brings FreeType,
// HarfBuzz, GLib and their own libraries with it, and mapping and binding
// them all before main would hold up the window. OpenAhead starts loading it
// on a thread of its own while the window opens; the first Get waits for it.
struct TtfLibrary {
    int (*init)() = nullptr;
    void (*quit)() = nullptr;
    TTF_Font* (*openFont)(const char* file, int pixels) = nullptr;
    void (*closeFont)(TTF_Font* font) = nullptr;
    int (*sizeUtf8)(TTF_Font* font, const char* text, int* w, int* h) = nullptr;
    SDL_Surface* (*renderUtf8Blended)(TTF_Font* font, const char* text, SDL_Color fg) = nullptr;

    // Not before SDL_Init: that may fork, and a child forked while this
    // thread holds the loader's lock would wait for it for ever.
    static void OpenAhead();
    // The library's calls (opened now if nothing opened them ahead), or null
    // with the reason in *why when it cannot be loaded.
    static const TtfLibrary* Get(std::string* why = nullptr);
};

}  // namespace tilerise::desktop
