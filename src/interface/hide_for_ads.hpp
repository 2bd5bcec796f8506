#pragma once

#include "platform/core/component.hpp"

namespace tilerise {

// Marks a control that an advertising overlay would hide or make unclickable.
// Nothing in the game reads it yet; templates carry it for that day.
class QZ_HideForAds : public rt::Component {
  public:
    bool MakeInvisible = true;
    bool MakeUnclickable = true;
};

}  // namespace tilerise
