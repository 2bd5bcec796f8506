#pragma once

#include "platform/core/component.hpp"

namespace tilerise {

// Keeps an interface rectangle just under the board, wherever the camera's
// zoom and the screen's shape put the board: its top edge `gap` canvas units
// below the lowest point the board's tiles are drawn at, less `cells` more
// board cells (room for what stands under the board, as the tutorial's hand),
// yet never lower than `floor` units above its parent's bottom edge (the safe
// area's). Without a board it stays where it was authored.
class BelowBoard : public rt::Component {
  public:
    float gap = 40.0f;
    float cells = 0.0f;
    float floor = 40.0f;

  protected:
    void Update() override;
};

}  // namespace tilerise
