#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace tilerise {

// Which of the city's building models a building template shows. The models
// themselves are drawn by the front-end from boxes and prisms; the game only
// picks one per tile number.
class BuildingDesign : public rt::Component {
  public:
    int design = 0;
    std::string designName;
};

}  // namespace tilerise
