#pragma once

#include <string>

#include "platform/ui/ui_graphic.hpp"

namespace rt {

// A picture stretched over its RectTransform, tinted by color.
class UiImage : public UiGraphic {
  public:
    std::string sprite;  // the picture's name in the asset store; empty: a plain rectangle
};

}  // namespace rt
