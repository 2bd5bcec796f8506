#include "host/font_metrics.hpp"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tilerise::host {
namespace {

// Big-endian reads that answer 0 past the end, so a cut file reads as empty
// tables instead of running off the buffer.
struct Bytes {
    const std::vector<unsigned char>& data;

    uint32_t U16(size_t at) const {
        if (at + 2 > data.size()) return 0;
        return (static_cast<uint32_t>(data[at]) << 8) | data[at + 1];
    }
    uint32_t U32(size_t at) const { return (U16(at) << 16) | U16(at + 2); }
};

std::optional<size_t> FindTable(const Bytes& b, const char (&tag)[5]) {
    const uint32_t count = b.U16(4);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t record = 12 + 16 * static_cast<size_t>(i);
        if (record + 16 > b.data.size()) return std::nullopt;
        bool same = true;
        for (size_t k = 0; k < 4; ++k)
            same = same && b.data[record + k] == static_cast<unsigned char>(tag[k]);
        if (same) return b.U32(record + 8);
    }
    return std::nullopt;
}

// Format 4 of the Unicode map: segments of code points onto glyph ids.
void ReadFormat4(const Bytes& b, size_t at, std::unordered_map<char32_t, uint32_t>& glyphs) {
    const uint32_t segments = b.U16(at + 6) / 2;
    const size_t ends = at + 14;
    const size_t starts = ends + 2 * segments + 2;
    const size_t deltas = starts + 2 * segments;
    const size_t offsets = deltas + 2 * segments;
    for (uint32_t s = 0; s < segments; ++s) {
        const uint32_t end = b.U16(ends + 2 * s);
        const uint32_t start = b.U16(starts + 2 * s);
        const uint32_t delta = b.U16(deltas + 2 * s);
        const uint32_t rangeOffset = b.U16(offsets + 2 * s);
        if (start > end || start == 0xFFFF) continue;
        for (uint32_t c = start; c <= end; ++c) {
            uint32_t glyph = 0;
            if (rangeOffset == 0) {
                glyph = (c + delta) & 0xFFFF;
            } else {
                const size_t slot = offsets + 2 * s + rangeOffset + 2 * (c - start);
                glyph = b.U16(slot);
                if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
            }
            if (glyph != 0) glyphs[static_cast<char32_t>(c)] = glyph;
        }
    }
}

// The next code point of UTF-8 text; a broken sequence counts as one unknown.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    int more = 0;
    char32_t c = lead;
    if (lead >= 0xF0) {
        more = 3;
        c = lead & 0x07;
    } else if (lead >= 0xE0) {
        more = 2;
        c = lead & 0x0F;
    } else if (lead >= 0xC0) {
        more = 1;
        c = lead & 0x1F;
    }
    for (; more > 0 && i < s.size(); --more) {
        const auto next = static_cast<unsigned char>(s[i]);
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (next & 0x3F);
        ++i;
    }
    return more > 0 ? 0xFFFD : c;
}

}  // namespace

std::shared_ptr<FontAdvanceMetrics> FontAdvanceMetrics::Load(const std::filesystem::path& ttf) {
    std::ifstream in(ttf, std::ios::binary);
    if (!in) return nullptr;
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const Bytes b{data};
    const auto head = FindTable(b, "head");
    const auto hhea = FindTable(b, "hhea");
    const auto hmtx = FindTable(b, "hmtx");
    const auto cmap = FindTable(b, "cmap");
    if (!head || !hhea || !hmtx || !cmap) return nullptr;
    const float unitsPerEm = static_cast<float>(b.U16(*head + 18));
    const uint32_t metrics = b.U16(*hhea + 34);
    if (unitsPerEm <= 0.0f || metrics == 0) return nullptr;

    std::unordered_map<char32_t, uint32_t> glyphs;
    const uint32_t subtables = b.U16(*cmap + 2);
    for (uint32_t i = 0; i < subtables; ++i) {
        const size_t record = *cmap + 4 + 8 * static_cast<size_t>(i);
        const uint32_t platform = b.U16(record);
        const uint32_t encoding = b.U16(record + 2);
        const size_t at = *cmap + b.U32(record + 4);
        // Windows' Unicode map of the basic plane.
        if (platform == 3 && encoding == 1 && b.U16(at) == 4) ReadFormat4(b, at, glyphs);
    }
    if (glyphs.empty()) return nullptr;

    auto advance = [&](uint32_t glyph) {
        // Glyphs past the last metric share its advance.
        const uint32_t index = glyph < metrics ? glyph : metrics - 1;
        return static_cast<float>(b.U16(*hmtx + 4 * static_cast<size_t>(index))) / unitsPerEm;
    };
    auto font = std::make_shared<FontAdvanceMetrics>();
    font->missing_ = advance(0);
    for (const auto& [c, glyph] : glyphs)
        font->advances_[c] = advance(glyph);
    return font;
}

float FontAdvanceMetrics::Advance(char32_t codePoint) const {
    const auto it = advances_.find(codePoint);
    return it != advances_.end() ? it->second : missing_;
}

float FontAdvanceMetrics::Width(std::string_view utf8, float size) const {
    float em = 0.0f;
    for (size_t i = 0; i < utf8.size();)
        em += Advance(NextCodePoint(utf8, i));
    return em * size;
}

}  // namespace tilerise::host
