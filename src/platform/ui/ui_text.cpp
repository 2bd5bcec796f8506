/*
 * Turns a label's markup into runs and places them as boxes inside the label's rectangle. Refresh
 * parses into a cache and runs again only when an input differs from the copy kept with the last
 * parse. Runs, Links and PlainText read that cache; Layout and PreferredSize go through Arrange,
 * which takes its runs from there too. Arrange stores nothing, so a new alignment takes effect on
 * the next call without a parse.
 */
#include "platform/ui/ui_text.hpp"

#include <algorithm>

#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text_metrics.hpp"

namespace rt {
namespace {

struct Line {
    std::vector<TextPiece> pieces;  // x from the line's start, y and height filled later
    float width = 0.0f;
    float height = 0.0f;
};

// Column and Row rely on TextAlignment listing its values row by row, three to a row: BottomLeft
// is 6, so 6 % 3 gives column 0 and 6 / 3 gives row 2.
int Column(TextAlignment a) {
    return static_cast<int>(a) % 3;  // 0 left, 1 centre, 2 right
}
int Row(TextAlignment a) {
    return static_cast<int>(a) / 3;  // 0 top, 1 middle, 2 bottom
}

}  // namespace

namespace {

// Width of the widest line and the height of all lines, as Arrange lays them out.
glm::vec2 Measure(const std::vector<TextRun>& runs, float fontSize) {
    const ITextMetrics& metrics = TextMetrics::Current();
    float widest = 0.0f, width = 0.0f, height = 0.0f, line = 0.0f;
    bool empty = true;
    for (const TextRun& run : runs) {
        if (run.lineBreak) {
            if (empty) line = std::max(line, metrics.LineHeight(run.size));
            widest = std::max(widest, width);
            height += line;
            width = line = 0.0f;
            empty = true;
            continue;
        }
        width +=
            run.sprite >= 0 ? metrics.SpriteWidth(run.size) : metrics.Width(run.text, run.size);
        line = std::max(line, metrics.LineHeight(run.size));
        empty = false;
    }
    // Text that ends in a break has one more, empty line, which takes the label's own size; with
    // no runs at all, height is still 0 and so is the result.
    if (empty && line == 0.0f && height > 0.0f) line = metrics.LineHeight(fontSize);
    return {std::max(widest, width), height + line};
}

}  // namespace

void UiText::Refresh() const {
    glm::vec2 area{0.0f};
    if (shrinkToFit) {
        if (const RectTransform* r = GetComponent<RectTransform>()) area = r->rect().size();
    }
    // The rectangle counts only while shrinkToFit is on; otherwise resizing the label costs no new
    // parse.
    if (parsedOnce_ && parsedText_ == text && parsedSize_ == fontSize && parsedColor_ == color &&
        parsedFit_ == shrinkToFit && (!shrinkToFit || parsedArea_ == area)) {
        return;
    }
    parsed_ = ParseMarkup(text, fontSize, color);
    // A rectangle with no width or height is skipped, as it would scale the text down to nothing.
    if (shrinkToFit && area.x > 0.0f && area.y > 0.0f) {
        // Widths and line heights grow in proportion to the size: one scale fits.
        const glm::vec2 natural = Measure(parsed_.runs, fontSize);
        float scale = 1.0f;
        if (natural.x > area.x) scale = area.x / natural.x;
        // Height is tested after the width's scale. Text of 200 by 50 in a box of 100 by 20 first
        // gets 0.5; its height is then 25, still over 20, so the scale becomes 20 / 50 = 0.4.
        if (natural.y * scale > area.y) scale = area.y / natural.y;
        if (scale < 1.0f) parsed_ = ParseMarkup(text, fontSize * scale, color);
    }
    parsedText_ = text;
    // The size asked for, not the shrunken one: the next call compares it with fontSize and would
    // otherwise parse every time.
    parsedSize_ = fontSize;
    parsedColor_ = color;
    parsedFit_ = shrinkToFit;
    parsedArea_ = area;
    parsedOnce_ = true;
}

const std::vector<TextRun>& UiText::Runs() const {
    Refresh();
    return parsed_.runs;
}

std::vector<TextLink> UiText::Links() const {
    Refresh();
    return parsed_.links;
}

const std::string& UiText::PlainText() const {
    Refresh();
    return parsed_.plainText;
}

UiText::Arranged UiText::Arrange() const {
    const ITextMetrics& metrics = TextMetrics::Current();
    const std::vector<TextRun>& runs = Runs();

    // Starts with one line so that lines.back() is valid from the first run on.
    std::vector<Line> lines(1);
    for (size_t i = 0; i < runs.size(); ++i) {
        const TextRun& run = runs[i];
        // Fetched anew for each run, because emplace_back below may move the lines in memory.
        Line& line = lines.back();
        if (run.lineBreak) {
            // A line with nothing on it still takes the break's height.
            if (line.pieces.empty())
                line.height = std::max(line.height, metrics.LineHeight(run.size));
            lines.emplace_back();
            continue;
        }
        float w =
            run.sprite >= 0 ? metrics.SpriteWidth(run.size) : metrics.Width(run.text, run.size);
        TextPiece piece;
        piece.run = static_cast<int>(i);
        piece.line = static_cast<int>(lines.size()) - 1;
        piece.box = {line.width, 0.0f, w, 0.0f};
        line.pieces.push_back(piece);
        line.width += w;
        line.height = std::max(line.height, metrics.LineHeight(run.size));
    }
    if (lines.back().pieces.empty() && lines.back().height == 0.0f) {
        lines.back().height = lines.size() > 1 ? metrics.LineHeight(fontSize) : 0.0f;
    }

    float blockHeight = 0.0f;
    for (const Line& l : lines)
        blockHeight += l.height;

    UiRect area;
    if (const RectTransform* r = GetComponent<RectTransform>()) area = r->rect();
    // y grows upwards: the block starts at its top edge and each line is placed below the one
    // before.
    float top = area.yMax();
    // A block 60 high centred on y = 0 starts at 30; three lines of 20 then have their bottoms at
    // 10, -10 and -30.
    if (Row(alignment) == 1) top = area.center().y + blockHeight * 0.5f;
    if (Row(alignment) == 2) top = area.yMin() + blockHeight;

    std::vector<TextPiece> out;
    for (const Line& l : lines) {
        float left = area.xMin();
        if (Column(alignment) == 1) left = area.center().x - l.width * 0.5f;
        if (Column(alignment) == 2) left = area.xMax() - l.width;
        float bottom = top - l.height;
        for (TextPiece p : l.pieces) {
            p.box.x += left;
            p.box.y = bottom;
            // Each piece gets the full height of its line, so a small run beside a large one can
            // be hit over the whole line.
            p.box.height = l.height;
            out.push_back(p);
        }
        top = bottom;
    }
    float widest = 0.0f;
    for (const Line& l : lines)
        widest = std::max(widest, l.width);
    return {std::move(out), {widest, blockHeight}};
}

std::vector<TextPiece> UiText::Layout() const {
    return Arrange().pieces;
}

glm::vec2 UiText::PreferredSize() const {
    return Arrange().size;
}

int UiText::FindIntersectingLink(glm::vec2 screenPoint) const {
    const RectTransform* r = GetComponent<RectTransform>();
    if (r == nullptr) return -1;
    glm::vec2 local = r->ScreenPointToLocalPoint(screenPoint);
    // Layout refreshes again, but with unchanged fields it keeps the same runs, so p.run is a
    // valid index here.
    const std::vector<TextRun>& runs = Runs();
    for (const TextPiece& p : Layout()) {
        int link = runs[static_cast<size_t>(p.run)].link;
        if (link >= 0 && p.box.Contains(local)) return link;
    }
    return -1;
}

}  // namespace rt
