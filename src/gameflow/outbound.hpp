#pragma once

#include <functional>

#include "interface/gui_screen_type.hpp"

namespace tilerise {

// The game manager and the tap handler reach the screens, the tutorial and
// analytics through these hooks. Each does nothing until the code that owns the
// other end installs itself, so the board can be played (and tested) before any
// screen exists. Main thread only, like everything that calls them.
struct Outbound {
    static std::function<void(GUIScreenType)> openScreen;   // create, set up and open
    static std::function<void(int)> setupNewHighestNumber;  // the reward screen's Setup
    static std::function<void()> hideTutorialHand;
    static std::function<void()> levelStart;  // analytics: a run started
    static std::function<void()> levelFail;   // analytics: a run was lost

    static void OpenScreen(GUIScreenType type);
    static void SetupNewHighestNumber(int number);
    static void HideTutorialHand();
    static void LevelStart();
    static void LevelFail();

    // Every hook back to doing nothing.
    static void Reset();
};

}  // namespace tilerise
