#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace rt {

// A stretch of label text in one style. A sprite run draws picture `sprite` of
// the label's sprite sheet (its text is empty); a line-break run only breaks
// the line. link is an index into the label's links, or -1.
struct TextRun {
    std::string text;
    float size = 0.0f;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    int sprite = -1;
    int link = -1;
    bool lineBreak = false;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// A link's id and the characters it covers, inclusive. Characters are counted
// over the visible text: each code point, each sprite and each line break is
// one. An empty link has lastCharacter = firstCharacter - 1.
struct TextLink {
    std::string id;
    int firstCharacter = 0;
    int lastCharacter = -1;

    friend bool operator==(const TextLink&, const TextLink&) = default;
};

struct MarkupResult {
    std::vector<TextRun> runs;
    std::vector<TextLink> links;
    // The text without its tags (a line break as '\n', a sprite as U+FFFC).
    std::string plainText;
};

// Parses label markup into runs:
//   <size=120%> (of baseSize) or <size=40> (units) ... </size>
//   <color=#RRGGBB> or <color=#RRGGBBAA> ... </color>  (alpha: the smaller of
//       baseColor's and the tag's)
//   <br>   a line break (so is '\n')
//   <sprite=N>  picture N, untinted (white, baseColor's alpha), current size
//   <link="id"> or <link=id> ... </link>
// Tags nest; a closing tag ends the innermost open one of its kind and a stray
// one is dropped; tags left open end with the text. Anything else in angle
// brackets (unknown tags, bad values, a '<' with no '>') stays as text.
MarkupResult ParseMarkup(std::string_view markup, float baseSize, glm::vec4 baseColor);

}  // namespace rt
