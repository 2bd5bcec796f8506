#pragma once

namespace tilerise {

// Whether a tile's raise reaches a new biggest number, and what that earns, is
// for the rules above the board to decide and announce (the spawner, which
// keeps the biggest number). A tile finds the judge among the scene's
// components when it is raised and tells it the next number before showing it;
// with no judge in the scene (a test of the board alone) a raise earns nothing.
class TileRaiseJudge {
  public:
    virtual void OnTileRaise(int nextNumber) = 0;

  protected:
    ~TileRaiseJudge() = default;
};

}  // namespace tilerise
