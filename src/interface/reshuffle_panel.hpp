#pragma once

#include "platform/core/component.hpp"

namespace rt {
class Button;
}

namespace tilerise {

class GridNode;

// The reshuffle button: spends the stored free reshuffle; locked while a move
// is being resolved.
class ReshufflePanel : public rt::Component {
  public:
    rt::Button* ReshuffleButton = nullptr;
    rt::GameObject* RVIconGO = nullptr;  // shown while no free reshuffle is stored

    // "OnReshuffleUpdated".
    void OnReshuffleUpdated();
    // "OnGridUpdate".
    void OnGridUpdate(GridNode* node, int value);
    // "OnBoardReady".
    void OnBoardReady();
    void OnReshuffleButtonClick();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tilerise
