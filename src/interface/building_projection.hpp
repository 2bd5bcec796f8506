#pragma once

#include <vector>

#include "platform/core/component.hpp"

namespace tilerise {

// Shows the building picture of the biggest number reached on the board; the
// pictures repeat once the list runs out.
class BuildingProjection : public rt::Component {
  public:
    std::vector<rt::GameObject*> buildingGO;

    // "OnNewBiggestNumber": only a new highest number switches the picture.
    void OnNewBiggestNumber(int number, bool newHighest);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tilerise
