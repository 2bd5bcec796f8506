#include "platform/core/component_registry.hpp"
#include "platform/math/heap_sort.hpp"

#include <algorithm>
#include <iterator>

namespace rt {
void ComponentRegistry::Join(Component& c) {
    c.listed_[channel_] = true;
    if (c.place_[channel_] != -1) return;  // still at its place: back in
    waiting_.push_back(&c);
    c.place_[channel_] = -2 - static_cast<int32_t>(waiting_.size() - 1);
    dirty_ = true;
    // A registry nobody visits (no draw in the headless driver) must not grow
    // with every component that ever joined: settled once the waiting list
    // outgrows the entries by a good margin, which keeps it rare (a settle touches
    // every member) and its cost per join constant.
    if (visiting_ == 0 && waiting_.size() > entries_.size() + 4096) Settle();
}

void ComponentRegistry::Leave(Component& c) {
    if (!c.listed_[channel_]) return;
    c.listed_[channel_] = false;
    dirty_ = true;
}

void ComponentRegistry::Forget(Component& c) {
    const int32_t place = c.place_[channel_];
    if (place == -1 && !c.listed_[channel_]) return;
    if (place >= 0) {
        entries_[static_cast<size_t>(place)] = nullptr;
    } else if (place <= -2) {
        waiting_[static_cast<size_t>(-2 - place)] = nullptr;
    }
    c.place_[channel_] = -1;
    c.listed_[channel_] = false;
    dirty_ = true;
}

std::vector<Component*> ComponentRegistry::Members() {
    std::vector<Component*> out;
    Visit([&](Component& c) { out.push_back(&c); });
    return out;
}

void ComponentRegistry::Settle() {
    if (!dirty_ || visiting_ > 0) return;
    dirty_ = false;
    const int ch = channel_;
    auto keep = [ch](Component* c) {
        if (c == nullptr) return false;
        if (c->listed_[ch]) return true;
        c->place_[ch] = -1;
        return false;
    };
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](Component* c) { return !keep(c); }),
        entries_.end());
    waiting_.erase(
        std::remove_if(waiting_.begin(), waiting_.end(), [&](Component* c) { return !keep(c); }),
        waiting_.end());
    if (!waiting_.empty()) {
        HeapSort(waiting_.begin(), waiting_.end(), Earlier);
        merged_.clear();
        merged_.reserve(entries_.size() + waiting_.size());
        std::merge(entries_.begin(), entries_.end(), waiting_.begin(), waiting_.end(),
                   std::back_inserter(merged_), Earlier);
        entries_.swap(merged_);
        waiting_.clear();
    }
    for (size_t i = 0; i < entries_.size(); ++i)
        entries_[i]->place_[ch] = static_cast<int32_t>(i);
}

}  // namespace rt
