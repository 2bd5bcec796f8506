#pragma once

#include <array>
#include <string_view>

namespace tilerise {

// The names of the game's sounds, as the sound director plays them and the
// content registers their recipes: one list, so a sound cannot be played under
// a name nothing was made for.
struct SoundName {
    static constexpr std::string_view Tap = "tap";              // a tap the rules took
    static constexpr std::string_view Refused = "refused";      // a tap the rules turned down
    static constexpr std::string_view Merge = "merge";          // one merge; pitched per step
    static constexpr std::string_view Biggest = "biggest";      // a new biggest number
    static constexpr std::string_view Eliminate = "eliminate";  // small numbers leave the board
    static constexpr std::string_view Energy = "energy";        // energy reaches the counter
    static constexpr std::string_view Lose = "lose";            // the lose screen opens
    static constexpr std::string_view Button = "button";        // any button of a screen
    static constexpr std::string_view Music = "music";          // the loop under play

    // Every effect the director may start (the music is not one of them).
    static constexpr std::array<std::string_view, 8> kEffects = {Tap,       Refused, Merge, Biggest,
                                                                 Eliminate, Energy,  Lose,  Button};
};

}  // namespace tilerise
