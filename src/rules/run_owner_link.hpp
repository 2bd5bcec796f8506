#pragma once

#include "model/run_owner.hpp"

namespace tilerise {

// Where the rules reach the run's owner (the player record, the board save, the
// lose window) without knowing who that is. The owner installs itself when it
// is set up; before that the rules see a fresh record that saves and shows
// nothing.
class RunOwnerLink {
  public:
    // The owner must outlive every later use; null goes back to the fresh record.
    static void Install(model::RunOwner* owner);
    static model::RunOwner& Current();

  private:
    static inline model::RunOwner* owner_ = nullptr;
};

}  // namespace tilerise
