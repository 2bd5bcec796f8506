#pragma once

#include <cstddef>
#include <random>
#include <string>

// Texts no reader of outside input should trip on, made in the test rather than
// committed (the big ones are megabytes).
namespace bad_text {

// n arrays inside one another, closed or left open.
inline std::string NestedArrays(std::size_t n, bool closed = true) {
    return std::string(n, '[') + (closed ? std::string(n, ']') : std::string());
}

// Bytes from a fixed seed, so a failure is reproducible.
inline std::string Garbage(std::size_t bytes, unsigned seed = 42) {
    std::mt19937 random(seed);
    std::string text(bytes, '\0');
    for (char& c : text)
        c = static_cast<char>(random() & 0xFF);
    return text;
}

inline constexpr std::size_t kFiftyMegabytes = 50u << 20;
inline const std::string kBom = "\xEF\xBB\xBF";

}  // namespace bad_text
