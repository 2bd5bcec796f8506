#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/core/component.hpp"

namespace rt {

class TextLabel;
template <>
struct ComponentKindOf<TextLabel> {
    static constexpr uint32_t value = kinds::kTextLabel;
};

// Text standing in the scene (not on an interface canvas), placed by its object.
class TextLabel : public Component {
  public:
    TextLabel() { AddKinds(kinds::kTextLabel); }

    std::string text;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float fontSize = 1.0f;  // world units per line
};

}  // namespace rt
