#pragma once

#include <string>

#include "platform/ui/ui_graphic.hpp"

namespace rt {

class UiImage;
template <>
struct ComponentKindOf<UiImage> {
    static constexpr uint32_t value = kinds::kUiImage;
};

// A picture stretched over its RectTransform, tinted by color.
class UiImage : public UiGraphic {
  public:
    UiImage() { AddKinds(kinds::kUiImage); }

    std::string sprite;  // the picture's name in the asset store; empty: a plain rectangle
};

}  // namespace rt
