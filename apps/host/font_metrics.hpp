#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/ui/text_metrics.hpp"

namespace tilerise::host {

// The game font's own advance widths, read from its TrueType file, so that a
// run without a window measures text as wide as the window draws it (kerning
// aside, which only ever narrows a line): a caption that runs out of its button
// does so headless too. Lines are 1.2 em, as the front-ends draw them.
class FontAdvanceMetrics final : public rt::ITextMetrics {
  public:
    // Null when the file is missing or is no TrueType font with a Unicode map.
    static std::shared_ptr<FontAdvanceMetrics> Load(const std::filesystem::path& ttf);

    float Width(std::string_view utf8, float size) const override;
    float LineHeight(float size) const override { return 1.2f * size; }

    // The advance of one code point in em; the missing-glyph box's for one the
    // font lacks.
    float Advance(char32_t codePoint) const;

  private:
    std::unordered_map<char32_t, float> advances_;  // em
    float missing_ = 0.0f;                          // glyph 0's advance, em
};

}  // namespace tilerise::host
