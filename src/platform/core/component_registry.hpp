#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

#include "platform/core/component.hpp"

namespace rt {

// The components of one sort that are active (enabled, on an object active in the
// hierarchy), visited in the order a scan of every object would find them:
// objects by creation, then each object's components in the order they were added.
//
// Joining and leaving are cheap and safe while a visit runs, and keep the visit
// to the members it started with:
//   - a component that joins waits in a list of its own, which the visit does not
//     reach; the next Settle merges it in at its place;
//   - one that leaves stays at its place, marked as out, and is skipped; if it
//     joins again before the next Settle it is simply marked back in, so a visit
//     that has not reached it yet still does;
//   - a component that is freed has its entry cleared at once.
// Settle (run by Visit before it starts, never inside one) drops what left and
// merges what waits: a pass over the entries, only when something changed.
class ComponentRegistry {
  public:
    // channel: which of a component's two places this registry uses (0 for the
    // updates, 1 for the registry of its kind).
    explicit ComponentRegistry(int channel) : channel_(channel) {}
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    void Join(Component& c);
    void Leave(Component& c);
    // c is about to be freed.
    void Forget(Component& c);
    bool Contains(const Component& c) const { return c.listed_[channel_]; }

    // Calls fn(Component&) on each member in order. fn may join, leave or free
    // components (see above); it must not start another visit of this registry.
    template <class F>
    void Visit(F&& fn) {
        Settle();
        ++visiting_;
        struct End {
            int* depth;
            ~End() { --*depth; }
        } end{&visiting_};
        // Entries only ever get cleared during a visit: the size stays put.
        for (size_t i = 0; i < entries_.size(); ++i) {
            Component* c = entries_[i];
            if (c != nullptr && c->listed_[channel_]) fn(*c);
        }
    }

    // Members right now, in order (settles first).
    std::vector<Component*> Members();

  private:
    void Settle();
    static bool Earlier(const Component* a, const Component* b) { return a->order_ < b->order_; }

    int channel_;
    std::vector<Component*> entries_;  // in order; null where freed
    std::vector<Component*> waiting_;  // joined since the last Settle, any order
    std::vector<Component*> merged_;   // scratch of Settle
    int visiting_ = 0;
    bool dirty_ = false;
};

}  // namespace rt
