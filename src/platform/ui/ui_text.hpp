#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/text_markup.hpp"
#include "platform/ui/ui_event.hpp"
#include "platform/ui/ui_graphic.hpp"
#include "platform/ui/ui_rect.hpp"

namespace rt {

enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};

// A laid-out piece of a label: part of run `run` on line `line`, its box
// relative to the label's pivot in canvas units.
struct TextPiece {
    int run = 0;
    int line = 0;
    UiRect box;
};

class UiText;
template <>
struct ComponentKindOf<UiText> {
    static constexpr uint32_t value = kinds::kUiText;
};

// A text label on a canvas. `text` is markup (see ParseMarkup); Runs() and
// Links() follow it, re-parsed whenever text, fontSize or color changed. Lines
// break only where the markup says; the text is placed in the RectTransform's
// rectangle by alignment, measured with TextMetrics::Current().
class UiText : public UiGraphic {
  public:
    UiText() { AddKinds(kinds::kUiText); }

    std::string text;
    float fontSize = 36.0f;  // canvas units
    TextAlignment alignment = TextAlignment::TopLeft;
    std::string spriteSheet;  // where <sprite=N> pictures come from
    // Draws the text smaller than fontSize (never larger) when its widest line
    // or its lines' height would not fit the rectangle, so that a caption set
    // at run time or measured with another font stays inside its box.
    bool shrinkToFit = false;

    // Reports the id of a link clicked through the event system.
    UiEventOf<const std::string&> onLinkClicked;

    void SetText(std::string markup) { text = std::move(markup); }
    const std::vector<TextRun>& Runs() const;
    std::vector<TextLink> Links() const;
    // The text without markup.
    const std::string& PlainText() const;

    // The pieces in drawing order.
    std::vector<TextPiece> Layout() const;
    // Width and height of the laid-out text, canvas units.
    glm::vec2 PreferredSize() const;
    // The index in Links() of the link under a screen point, or -1.
    int FindIntersectingLink(glm::vec2 screenPoint) const;

  private:
    struct Arranged {
        std::vector<TextPiece> pieces;
        glm::vec2 size{0.0f};
    };
    void Refresh() const;
    Arranged Arrange() const;

    mutable MarkupResult parsed_;
    mutable std::string parsedText_;
    mutable float parsedSize_ = -1.0f;
    mutable glm::vec4 parsedColor_{-1.0f};
    mutable bool parsedOnce_ = false;
    mutable bool parsedFit_ = false;
    mutable glm::vec2 parsedArea_{-1.0f};
};

}  // namespace rt
