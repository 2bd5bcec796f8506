#include "host/frame_stats.hpp"

#include <algorithm>
#include <functional>

#include "platform/math/heap_sort.hpp"

namespace tilerise::host {

FrameStats::Summary FrameStats::Summarise() const {
    Summary out;
    if (samples_.empty()) return out;
    std::vector<double> sorted = samples_;
    rt::HeapSort(sorted.begin(), sorted.end(), std::less<>());
    auto at = [&](double q) {
        return sorted[std::min(sorted.size() - 1,
                               static_cast<size_t>(q * static_cast<double>(sorted.size())))];
    };
    out.frames = sorted.size();
    out.medianMs = at(0.5);
    out.p99Ms = at(0.99);
    out.maxMs = sorted.back();
    return out;
}

}  // namespace tilerise::host
