#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
class Base64 {
  public:
    static std::string Encode(std::string_view bytes);

    // The bytes, or nothing when the text is not canonical Base64: a character
    // outside the alphabet, a length that is not a multiple of four, padding
    // anywhere but the end, or non-zero bits in the padded group. ASCII
    // whitespace before and after the text is accepted (an editor may add a
    // final newline to a hand-edited file); whitespace inside it is not.
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace rt
