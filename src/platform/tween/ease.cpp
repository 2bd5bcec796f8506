#include "platform/tween/ease.hpp"

#include <array>
#include <utility>

namespace rt {

float ApplyEase(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            if (t < 0.5f) return 2.0f * t * t;
            return -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1.0f;
            return -(u * u * u * u - 1.0f);
        }
        case Ease::OutBack: {
            // Overshoots the end by about 10 % before settling on it.
            constexpr float kOvershoot = 1.70158f;
            float u = t - 1.0f;
            return u * u * ((kOvershoot + 1.0f) * u + kOvershoot) + 1.0f;
        }
    }
    return t;
}

namespace {

constexpr std::array<std::pair<Ease, std::string_view>, 9> kNames{{
    {Ease::Linear, "Linear"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},
    {Ease::OutBack, "OutBack"},
}};

}  // namespace

std::optional<Ease> EaseFromName(std::string_view name) {
    for (const auto& [ease, text] : kNames) {
        if (text == name) return ease;
    }
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    for (const auto& [e, text] : kNames) {
        if (e == ease) return text;
    }
    return "Linear";
}

}  // namespace rt
