#pragma once

#include "platform/core/component.hpp"

namespace tilerise {

// Keeps the board's drawing under the display at the top of the screen: each
// frame it sets the scene's clip (the one on the tiles' pool) to the lowest
// edge of this panel and of everything shown in it, so tiles falling in from
// above enter at the display's lower edge instead of running through the
// score and the energy counter. Switched off (its screen closed), it lets the
// board draw everywhere again.
class BoardUnderHud : public rt::Component {
  protected:
    void Update() override;
    void OnDisable() override;
};

}  // namespace tilerise
