#pragma once

#include <cstddef>
#include <vector>

namespace tilerise::host {

// Milliseconds per frame, kept for the figures a front-end reports: how many
// frames, the median, the 99th percentile and the slowest. A quantile q is the
// sample at index floor(q * count) of the sorted samples (the last one at most).
class FrameStats {
  public:
    struct Summary {
        size_t frames = 0;
        double medianMs = 0;
        double p99Ms = 0;
        double maxMs = 0;
    };

    // A long session stops recording at `limit` samples rather than growing
    // without end.
    explicit FrameStats(size_t limit = 1'000'000) : limit_(limit) {}

    void Add(double ms) {
        if (samples_.size() < limit_) samples_.push_back(ms);
    }
    void Clear() { samples_.clear(); }
    bool Empty() const { return samples_.empty(); }
    // All zero without a sample.
    Summary Summarise() const;

  private:
    size_t limit_;
    std::vector<double> samples_;
};

}  // namespace tilerise::host
