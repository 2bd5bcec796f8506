#pragma once

#include "model/run_owner.hpp"

namespace tilerise {

// Where the rules reach the run's owner (the player record, the board save, the
// lose window) without knowing who that is: the first live component of the
// current world that implements model::RunOwner (the game manager), found the
// way a manager's instance is found and remembered per world. With none in the
// world the rules see a fresh record that saves and shows nothing.
class RunOwnerLink {
  public:
    static model::RunOwner& Current();
};

}  // namespace tilerise
