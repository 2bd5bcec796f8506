#pragma once

#include "platform/core/component.hpp"

namespace rt {
class Button;
}

namespace tilerise {

class GridNode;

// The reshuffle button: spends the stored free reshuffle; locked while a move
// is being resolved. With none stored it offers a video while an ad is ready,
// and otherwise looks switched off and says why when pressed.
class ReshufflePanel : public rt::Component {
  public:
    rt::Button* ReshuffleButton = nullptr;
    rt::GameObject* RVIconGO =
        nullptr;  // shown while no free reshuffle is stored and an ad is ready

    static constexpr const char* kNoReshuffleText = "toast.no_shuffle";
    static constexpr const char* kDailyNoShuffleText = "daily.no_shuffle";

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
    void Update() override;
    void OnDisable() override;

  private:
    int look_ = -1;  // what OnReshuffleUpdated last showed
};

}  // namespace tilerise
