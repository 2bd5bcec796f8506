#pragma once

namespace tilerise {

// What the run asks of the world around the board: the screens, the tutorial's
// pointing hand and analytics. The rules and the game manager hold one handed
// in when the game scene is built; without one (a board played in a test, or
// before the scene is up) those requests do nothing, so the board can be
// played before any screen exists.
class RunPresenter {
  public:
    virtual ~RunPresenter() = default;

    // A new highest number: its reward screen, opened and set up for it.
    virtual void ShowNewHighestNumber(int number) = 0;
    // A merge chain begins: the tutorial's hand has done its job.
    virtual void HideTutorialHand() = 0;
    // The taps have run out: the lose screen, while the run is still in play.
    virtual void ShowLoseScreen() = 0;
    // Analytics: a run started; a run was lost.
    virtual void RunStarted() = 0;
    virtual void RunLost() = 0;
    // A tap on a tile the rules turned down: it answers with a sound of its
    // own, so the player hears the game took the touch.
    virtual void TapRefused() {}
    // The day's daily board has a result to show (it just ended, or the
    // player asked for it again).
    virtual void ShowDailyResult() {}
};

}  // namespace tilerise
