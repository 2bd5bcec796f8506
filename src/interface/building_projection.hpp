#pragma once

#include <string>
#include <vector>

#include "platform/core/component.hpp"

namespace rt {
class TextLabel;
}

namespace tilerise {

// Shows the building picture of the biggest number on the board, captioned
// with that number; the pictures repeat once the list runs out.
class BuildingProjection : public rt::Component {
  public:
    std::vector<rt::GameObject*> buildingGO;
    // Says what the picture is: the building of the board's top number. Empty
    // until a picture is shown. Optional.
    rt::TextLabel* caption = nullptr;

    static std::string CaptionFor(int number);

    // "OnNewBiggestNumber": only a new highest number switches the picture.
    void OnNewBiggestNumber(int number, bool newHighest);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Show(int number);
    int shownNumber_ = 0;    // none yet
    int spawnerNumber_ = 0;  // the spawner's biggest number when last looked at
    bool looked_ = false;
};

}  // namespace tilerise
