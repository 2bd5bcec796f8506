#pragma once

#include <string>
#include <vector>

namespace rt {
class World;
}

namespace tilerise::host {

// The game at a glance, read from whatever the loaded scenes hold: what the
// script runner's state dump and the page's state probe report. Whatever the
// scene lacks (no board on the consent screen) reads as zero, false or "none".
struct GameGlance {
    int scene = -1;
    std::string state = "none";  // the game state's name
    int energy = 0;
    int score = 0;
    int best = 0;
    int daily = 0;
    int level = 0;  // as the player sees it, from 1
    bool tutorialDone = false;
    bool inputEnabled = false;         // the board's controls are switched on
    bool inputLocked = false;          // and the interface has not locked them
    std::vector<std::string> screens;  // open screens by type name, in opening order
    bool consentOpen = false;
    int biggest = 0;
};

GameGlance TakeGlance(rt::World& world);

}  // namespace tilerise::host
