#include "sdl_text.hpp"

#include <algorithm>
#include <cmath>

#include "platform/log/log.hpp"
#include "ttf_library.hpp"

namespace tilerise::desktop {

FontSet::~FontSet() {
    // A font opened means the library is loaded; none opened, none to wait for.
    if (fonts_.empty()) return;
    const TtfLibrary* ttf = TtfLibrary::Get();
    for (auto& [size, font] : fonts_)
        ttf->closeFont(font);
}

// Every font size opened costs a face and its caches, and animated labels sweep
// through many sizes: above 16 px the sizes come in steps of 4, and the drawing
// scales the few pixels that are left.
int FontSet::PixelSize(float size) {
    int pixels = std::clamp(static_cast<int>(std::lround(size)), 1, 1000);
    if (pixels > 16) pixels = (pixels + 2) / 4 * 4;
    return pixels;
}

TTF_Font* FontSet::At(int pixels) {
    auto it = fonts_.find(pixels);
    if (it != fonts_.end()) return it->second;
    std::string why;
    const TtfLibrary* ttf = TtfLibrary::Get(&why);
    TTF_Font* font = ttf != nullptr ? ttf->openFont(path_.c_str(), pixels) : nullptr;
    if (font == nullptr) {
        if (ttf != nullptr) why = TTF_GetError();
        if (!reported_) rt::Log::Error("Cannot open the font " + path_ + ": " + why);
        reported_ = true;
        return nullptr;
    }
    fonts_.emplace(pixels, font);
    return font;
}

float SdlTextMetrics::Width(std::string_view utf8, float size) const {
    if (utf8.empty() || size <= 0) return 0;
    // Measured at one size and scaled, so layout opens no faces of its own.
    const int pixels = kMeasurePixels;
    TTF_Font* font = fonts_->At(pixels);
    std::string text(utf8);
    int w = 0;
    int h = 0;
    if (font == nullptr || TtfLibrary::Get()->sizeUtf8(font, text.c_str(), &w, &h) != 0) {
        return rt::HeadlessTextMetrics{}.Width(utf8, size);
    }
    // Drawn at the whole pixel size, so a fractional size scales the measure.
    return static_cast<float>(w) * size / static_cast<float>(pixels);
}

}  // namespace tilerise::desktop
