#pragma once

#include "interface/gui_screen_type.hpp"
#include "platform/core/component.hpp"

namespace tilerise {

// The component on the root of every screen template. For now it carries only its
// kind, which is what the screen templates are looked up by.
class GUIScreen : public rt::Component {
  public:
    tilerise::GUIScreenType GUIScreenType = tilerise::GUIScreenType::Gameplay;
};

}  // namespace tilerise
