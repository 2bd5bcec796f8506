#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/font_metrics.hpp"
#include "platform/ui/text_metrics.hpp"

namespace {

const std::filesystem::path kFont =
    std::filesystem::path(TILERISE_ASSETS_DIR) / "fonts" / "DejaVuSans-Bold.ttf";

// The game font read from its file: proportional, additive and in proportion
// to the size, and wider than the fixed-width stand-in for capitals, which is
// why a caption can fit headless and still run out of its button in a window.
TEST(FontMetrics, TheGameFontsAdvancesAreProportional) {
    const auto font = tilerise::host::FontAdvanceMetrics::Load(kFont);
    ASSERT_NE(font, nullptr);
    EXPECT_LT(font->Width("iiii", 40), font->Width("WWWW", 40));
    EXPECT_NEAR(font->Width("SHUFFLE", 60), 2 * font->Width("SHUFFLE", 30), 1e-3);
    EXPECT_NEAR(font->Width("NEW GAME", 50), font->Width("NEW ", 50) + font->Width("GAME", 50),
                1e-3);
    EXPECT_GT(font->Width("SHUFFLE", 60), rt::HeadlessTextMetrics{}.Width("SHUFFLE", 60));
    EXPECT_FLOAT_EQ(font->LineHeight(50), 60.0f);
    // Two-byte and three-byte UTF-8 read as one code point each.
    EXPECT_NEAR(font->Width("\xC3\xA9", 10), 10 * font->Advance(U'\u00E9'), 1e-4);
    EXPECT_NEAR(font->Width("\xE2\x80\xA6", 10), 10 * font->Advance(U'\u2026'), 1e-4);
    EXPECT_GT(font->Advance(U'\u00E9'), 0.0f);
    // A code point the font lacks is as wide as its missing-glyph box.
    EXPECT_FLOAT_EQ(font->Advance(U'\U0001F600'), font->Advance(U'\uFFFF'));
}

TEST(FontMetrics, AFileThatIsNoFontGivesNone) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "tilerise-font-metrics-test";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::ifstream in(kFont, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 1000u);
    const Case cases[] = {
        {"empty", ""},
        {"text", "not a font at all"},
        {"only the table directory", whole.substr(0, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir / "font.ttf";
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(tilerise::host::FontAdvanceMetrics::Load(path), nullptr);
    }
    EXPECT_EQ(tilerise::host::FontAdvanceMetrics::Load(dir / "missing.ttf"), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
