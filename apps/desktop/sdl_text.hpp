#pragma once

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/text_metrics.hpp"

namespace tilerise::desktop {

// The one typeface at every pixel size asked for, opened on first use. Sizes are
// whole pixels: the labels' layout and the drawn text use the same ones.
class FontSet {
  public:
    explicit FontSet(std::string path) : path_(std::move(path)) {}
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Null when the file cannot be opened (the reason is logged once).
    TTF_Font* At(int pixels);
    static int PixelSize(float size);

  private:
    std::string path_;
    std::map<int, TTF_Font*> fonts_;
    bool reported_ = false;
};

// The labels measure with the font that draws them.
class SdlTextMetrics final : public rt::ITextMetrics {
  public:
    static constexpr int kMeasurePixels = 48;

    explicit SdlTextMetrics(std::shared_ptr<FontSet> fonts) : fonts_(std::move(fonts)) {}
    float Width(std::string_view utf8, float size) const override;
    float LineHeight(float size) const override { return 1.2f * size; }

  private:
    std::shared_ptr<FontSet> fonts_;
};

}  // namespace tilerise::desktop
