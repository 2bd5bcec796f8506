#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace rt {

// How wide text is and how tall its lines are, at a size in canvas units. The
// front-end with real fonts installs its own; the headless default is monospace
// so layouts are the same on every machine.
class ITextMetrics {
  public:
    virtual ~ITextMetrics() = default;
    virtual float Width(std::string_view utf8, float size) const = 0;
    virtual float LineHeight(float size) const = 0;
    // An inline sprite is as wide as it is tall: one em by default.
    virtual float SpriteWidth(float size) const { return size; }
};

// 0.55 em per code point, 1.2 em lines.
class HeadlessTextMetrics final : public ITextMetrics {
  public:
    static constexpr float kAdvance = 0.55f;
    static constexpr float kLineHeight = 1.2f;
    float Width(std::string_view utf8, float size) const override;
    float LineHeight(float size) const override { return kLineHeight * size; }
};

class TextMetrics {
  public:
    // The installed metrics, or the headless ones.
    static const ITextMetrics& Current();
    // Null puts the headless metrics back.
    static void Install(std::shared_ptr<const ITextMetrics> metrics);
    // Rises with every Install: a layout measured under one generation holds
    // until the fonts change.
    static uint64_t Generation();
};

// Code points in UTF-8 text: every byte that does not continue a sequence.
int CountCodePoints(std::string_view utf8);

}  // namespace rt
