#pragma once

#include <cstdint>

namespace tilerise {

class GameplayConfiguration;
class LevelsConfiguration;

// Which rules a replay was played under. The same taps replay to the same
// board only under the same rules, so a replay carries this and playback
// refuses one whose value is not the running game's.
//
// Bump kRulesVersion whenever the rules' code changes what a tap, a merge, a
// fall, a spawn or a reward does (anything the golden traces would show as a
// different board, score or energy): old replays then say plainly that they
// belong to another version instead of playing out a different game.
inline constexpr std::uint32_t kRulesVersion = 1;

// FNV-1a (32 bits) over the rules version and every configuration value that
// changes what the rules do: the rules' tuning (model::RuleParams), the energy
// rewards, the spawn range's subtractor and the board's size. Timings and
// looks are left out: they change how a run looks, never where it goes.
std::uint32_t ReplayFingerprint(const GameplayConfiguration& gameplay,
                                const LevelsConfiguration& levels);
// The same over the configuration as loaded now.
std::uint32_t ReplayFingerprint();

}  // namespace tilerise
