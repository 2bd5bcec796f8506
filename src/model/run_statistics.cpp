#include "model/run_statistics.hpp"

namespace tilerise::model {

void AddFinishedRun(RunStatistics& stats, const RunSummary& run) {
    ++stats.runsPlayed;
    stats.recent.push_back(run);
    if (stats.recent.size() > RunStatistics::kRecentRuns)
        stats.recent.erase(
            stats.recent.begin(),
            stats.recent.end() - static_cast<std::ptrdiff_t>(RunStatistics::kRecentRuns));
}

int BestRecentIndex(const RunStatistics& stats) {
    int best = -1;
    for (std::size_t i = 0; i < stats.recent.size(); ++i) {
        if (best < 0 || stats.recent[i].score > stats.recent[static_cast<std::size_t>(best)].score)
            best = static_cast<int>(i);
    }
    return best;
}

}  // namespace tilerise::model
