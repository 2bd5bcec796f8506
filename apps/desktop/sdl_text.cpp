#include "sdl_text.hpp"

#include <algorithm>
#include <cmath>

#include "platform/log/log.hpp"

namespace tilerise::desktop {

FontSet::~FontSet() {
    for (auto& [size, font] : fonts_)
        TTF_CloseFont(font);
}

int FontSet::PixelSize(float size) {
    return std::clamp(static_cast<int>(std::lround(size)), 1, 1000);
}

TTF_Font* FontSet::At(int pixels) {
    auto it = fonts_.find(pixels);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path_.c_str(), pixels);
    if (font == nullptr) {
        if (!reported_) rt::Log::Error("Cannot open the font " + path_ + ": " + TTF_GetError());
        reported_ = true;
        return nullptr;
    }
    fonts_.emplace(pixels, font);
    return font;
}

float SdlTextMetrics::Width(std::string_view utf8, float size) const {
    if (utf8.empty() || size <= 0) return 0;
    const int pixels = FontSet::PixelSize(size);
    TTF_Font* font = fonts_->At(pixels);
    std::string text(utf8);
    int w = 0;
    int h = 0;
    if (font == nullptr || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) {
        return rt::HeadlessTextMetrics{}.Width(utf8, size);
    }
    // Drawn at the whole pixel size, so a fractional size scales the measure.
    return static_cast<float>(w) * size / static_cast<float>(pixels);
}

}  // namespace tilerise::desktop
