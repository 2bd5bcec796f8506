#include "pictures_ahead.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sdl_pictures.hpp"

namespace tilerise::desktop {
namespace {

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = static_cast<const char*>(a->pixels) + y * a->pitch;
        const auto* rb = static_cast<const char*>(b->pixels) + y * b->pitch;
        if (std::memcmp(ra, rb, static_cast<size_t>(a->w) * a->format->BytesPerPixel) != 0)
            return false;
    }
    return true;
}

TEST(PicturesAhead, HandsOverThePixelsPaintedOnTheSpotEachOnce) {
    PicturesAhead ahead({"hand", "disc", "icons:4"});
    for (const std::string name : {"disc", "hand", "icons:4"}) {
        SCOPED_TRACE(name);
        SDL_Surface* early = ahead.Take(name);
        SDL_Surface* now = PaintPicture(name);
        ASSERT_NE(early, nullptr);
        ASSERT_NE(now, nullptr);
        EXPECT_TRUE(SamePixels(early, now));
        SDL_FreeSurface(early);
        SDL_FreeSurface(now);
        EXPECT_EQ(ahead.Take(name), nullptr) << "taken twice";
    }
    EXPECT_EQ(ahead.Take("spark"), nullptr) << "not painted ahead";
}

TEST(PicturesAhead, PicturesNotTakenAreLetGo) {
    // Leaves them to the destructor (the leak checker of the sanitised build
    // sees any left behind), while the painter may still be at work.
    PicturesAhead ahead({"spark", "hand", "disc"});
    SDL_Surface* hand = ahead.Take("hand");
    ASSERT_NE(hand, nullptr);
    SDL_FreeSurface(hand);
}

}  // namespace
}  // namespace tilerise::desktop
