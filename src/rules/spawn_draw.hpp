#pragma once

namespace tilerise {

// The arithmetic behind new tile numbers, kept apart from the spawner so the
// rule can be checked without a board. Values are zero-based: a tile given
// value v shows v + 1.
struct SpawnRange {
    int lower = 0;  // L: the smallest value that can spawn
    int upper = 3;  // U: one past the largest value that can spawn

    // The range for a board whose biggest number is `biggest`: U follows the
    // biggest number `subtractor` steps behind (never below 3) and L trails at
    // half of what U has gained over 3.
    static SpawnRange For(int biggest, int subtractor);
};

// The largest number the upkeep clears away: numbers at or below it can no
// longer spawn. The same as SpawnRange::For(...).lower.
int EliminationThreshold(int biggest, int subtractor);

// One spawn draw: a value uniform in [L, U), with L redrawn while a fresh
// uniform float in [0, 1] comes out below `redrawChance` (the share of the
// board already showing L + 1). Draws one int, then one float per time L
// comes up, and one more int per redraw.
int DrawSpawnValue(const SpawnRange& range, float redrawChance);

}  // namespace tilerise
