#pragma once

namespace tilerise::host {

// Whether the board is still settling, as the game announces it on the bus. A
// merge chain and a reshuffle take the controls away ("DisableInput") and give
// them back once the board has come to rest ("EnableInput"; after a refill also
// "OnBoardReady"). A level start runs from "PreGameplay" to "Gameplay" and
// replaces whatever board was settling, as at the end of the tutorial.
class RestWatch {
  public:
    RestWatch() = default;
    ~RestWatch() { Remove(); }
    RestWatch(const RestWatch&) = delete;
    RestWatch& operator=(const RestWatch&) = delete;

    void Install();
    void Remove();

    bool Settling() const { return boardSettling_ || levelStarting_; }

  private:
    bool installed_ = false;
    bool boardSettling_ = false;
    bool levelStarting_ = false;
};

}  // namespace tilerise::host
