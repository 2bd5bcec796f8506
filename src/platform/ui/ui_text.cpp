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

int Column(TextAlignment a) {
    return static_cast<int>(a) % 3;  // 0 left, 1 centre, 2 right
}
int Row(TextAlignment a) {
    return static_cast<int>(a) / 3;  // 0 top, 1 middle, 2 bottom
}

}  // namespace

void UiText::Refresh() const {
    if (parsedOnce_ && parsedText_ == text && parsedSize_ == fontSize && parsedColor_ == color) {
        return;
    }
    parsed_ = ParseMarkup(text, fontSize, color);
    parsedText_ = text;
    parsedSize_ = fontSize;
    parsedColor_ = color;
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

    std::vector<Line> lines(1);
    for (size_t i = 0; i < runs.size(); ++i) {
        const TextRun& run = runs[i];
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
    float top = area.yMax();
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
    const std::vector<TextRun>& runs = Runs();
    for (const TextPiece& p : Layout()) {
        int link = runs[static_cast<size_t>(p.run)].link;
        if (link >= 0 && p.box.Contains(local)) return link;
    }
    return -1;
}

}  // namespace rt
