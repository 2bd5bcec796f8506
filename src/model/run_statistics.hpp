#pragma once

#include <cstddef>
#include <vector>

namespace tilerise::model {

// What the player has done over all runs, kept in the record.
struct RunSummary {
    int score = 0;
    int biggestTile = 0;
    // Days since 2026-01-01 of the day the run ended (local date).
    int day = 0;

    friend bool operator==(const RunSummary&, const RunSummary&) = default;
};

struct RunStatistics {
    static constexpr std::size_t kRecentRuns = 50;

    int runsPlayed = 0;
    long long totalMerges = 0;
    // The longest merge chain of any run (combo level reached).
    int bestChain = 0;
    // Seconds of play (game time in a run, not counting paused or hidden time).
    double secondsPlayed = 0.0;
    // The last kRecentRuns runs, oldest first.
    std::vector<RunSummary> recent;

    friend bool operator==(const RunStatistics&, const RunStatistics&) = default;
};

// A finished run counted: one more run, its summary appended (the oldest
// dropped past kRecentRuns).
void AddFinishedRun(RunStatistics& stats, const RunSummary& run);
// Index into recent of the best score (the earliest of equal bests); none when
// recent is empty.
int BestRecentIndex(const RunStatistics& stats);

}  // namespace tilerise::model
