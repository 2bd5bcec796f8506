#pragma once

#include <optional>
#include <string_view>

namespace rt {

// Named easing functions: each maps the elapsed fraction t in [0, 1] of a tween
// to the fraction of the way from start to end value it should show.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InQuart,
    OutQuart,
    OutBack,
};

// What a tween uses when it names no ease; sequences are linear unless told.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float ApplyEase(Ease ease, float t);

// "OutQuad" -> Ease::OutQuad; configuration names eases by these words.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace rt
