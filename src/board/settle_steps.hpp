#pragma once

#include <vector>

#include "platform/sequence/sequence.hpp"

namespace tilerise {

class GridNode;

// What settling hands on to the layers above the board.
//
// The grid owns the fall, but what a fall leads to is decided higher up: the
// rules merge what the landed tiles now touch, and the game flow owns the
// tutorial, whose merges advance it instead of sliding. Naming those managers
// here would tie the board to everything above it, so the board declares the two
// steps it needs and their owners implement them. The grid looks them up among
// the scene's components each time a pass needs them, the way a manager's
// instance is found, so nothing has to be wired at set-up and whichever owner is
// in the scene (or none, in a test of the board alone) is the one asked.

// The cascade after a fall (the merge manager).
class CascadeStep {
  public:
    virtual ~CascadeStep() = default;
    // Merges what the tiles that landed on these nodes now touch, wave after
    // wave, until nothing merges; the next slide pass waits for its end.
    virtual rt::Sequence AfterFallMerge(std::vector<GridNode*> fallingNodes) = 0;
};

// The first-run tutorial (the game manager, which owns the player's record).
class TutorialSteps {
  public:
    virtual ~TutorialSteps() = default;
    virtual bool TutorialDone() const = 0;
    // The tutorial's last merge has been shown: mark it done and start the real level.
    virtual void FinishTutorial() = 0;
};

}  // namespace tilerise
