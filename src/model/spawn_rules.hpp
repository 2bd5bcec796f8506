#pragma once

#include <optional>
#include <vector>

#include "model/board.hpp"
#include "model/random_source.hpp"

namespace tilerise::model {

// How new tile numbers are chosen and when small numbers leave the board. Values
// are zero-based levels: a tile given level v shows v + 1.

// Play always starts from this biggest number: a fresh board holds one 3, and
// entering play forgets whatever board came before.
inline constexpr int kStartingBiggestNumber = 3;

// The range a refill draws from.
struct SpawnRange {
    int lower = 0;  // L: the smallest level that can spawn
    int upper = 3;  // U: one past the largest level that can spawn

    // The range for a board whose biggest number is `biggest`: U follows the
    // biggest number `subtractor` steps behind (never below 3) and L trails at
    // half of what U has gained over 3.
    static SpawnRange For(int biggest, int subtractor);

    friend bool operator==(const SpawnRange&, const SpawnRange&) = default;
};

// The largest of `numbers`, nothing for an empty list.
std::optional<int> LargestNumber(const std::vector<int>& numbers);

// The largest number the upkeep clears away: numbers at or below it can no
// longer spawn. The same as SpawnRange::For(...).lower.
int EliminationThreshold(int biggest, int subtractor);

// The cells (indices into `board`) whose tiles show `threshold` or less, in
// board order; empty cells are never cleared.
std::vector<int> CellsToEliminate(const Board& board, int threshold);

// The share of `activeNumbers` showing the lowest spawnable number (L + 1): how
// likely a drawn L is put back. 0 for no active tiles.
float RedrawChance(const std::vector<int>& activeNumbers, const SpawnRange& range);

// One spawn draw: a level uniform in [L, U), with L redrawn while a fresh
// uniform float in [0, 1] comes out below `redrawChance`. Draws one int, then
// one float per time L comes up, and one more int per redraw.
int DrawSpawnValue(const SpawnRange& range, float redrawChance, RandomSource& random);

// A refill's draw for one cell, from the numbers of every active tile. Those
// include the tile just taken for the cell, still carrying the number of its
// last use (0 if it was never used), and the tiles dropped earlier in the same
// refill: they all count, towards the biggest number and towards the share.
struct RefillDraw {
    int biggest = 0;  // the biggest number among them (never below 0)
    int value = 0;    // the level the new tile takes
};
RefillDraw DrawRefillValue(const std::vector<int>& activeNumbers, int subtractor,
                           RandomSource& random);

// The level a fresh tile of the opening board draws for itself, below its
// `maxNumber` and at most ten levels under it.
int DrawOpeningLevel(int maxNumber, RandomSource& random);

// Which of the opening board's `cellCount` cells is raised to show the
// starting biggest number. One int draw.
int DrawOpeningBiggestCell(int cellCount, RandomSource& random);

// The first tutorial board, top row first, each row left to right: 2 2 / 2 1,
// so only the 1 can be tapped and raising it merges all four. As many levels
// as the board has cells, up to four.
std::vector<int> FirstTutorialLevels(int cellCount);

// What the refill after the first tutorial merge gives every empty cell: 6s
// beside the merged 3, which the second lesson raises to 6.
inline constexpr int kTutorialRefillLevel = 5;

// True when a raise to `number` goes past the biggest number known to the
// rules. The known value is not moved by the check, so every raise past it
// counts until the next refill or elimination recomputes it from the board.
bool IsNewBiggestNumber(int knownBiggest, int number);

}  // namespace tilerise::model
