#pragma once

#include "model/run_owner.hpp"

namespace tilerise {

// The game manager as the rules see it: its record's flags, its board save and
// its lose window. Each call goes to the game manager of the moment, found as
// anyone else finds it, so the object itself lives for the whole process.
model::RunOwner& GameRunOwner();

}  // namespace tilerise
