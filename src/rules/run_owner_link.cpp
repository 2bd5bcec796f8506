#include "rules/run_owner_link.hpp"

#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace tilerise {

namespace {

// A record as a first launch has it: the tutorial still to play, no day saved.
class NoRunOwner final : public model::RunOwner {
  public:
    bool TutorialDone() const override { return false; }
    void SaveBoard() override {}
    void ShowLoseWindow() override {}
    void RecordTileNumber(int /*number*/) override {}
    void SetFreeReshuffles(int /*count*/) override {}
    int SavedDayOfYear() const override { return -1; }
    int SavedDailyBest() const override { return 0; }
    void SetSavedDayOfYear(int /*dayOfYear*/) override {}
};

}  // namespace

model::RunOwner& RunOwnerLink::Current() {
    static NoRunOwner none;
    // The owner is asked for on every tap check, so the search is remembered: a
    // reference that knows when its component has gone, and the world it was in.
    static rt::Ref<rt::Component> found;
    static std::uint64_t foundIn = 0;
    rt::World& world = rt::World::Current();
    if (foundIn != world.Id() || !found) {
        model::RunOwner* owner = world.FindObjectOfType<model::RunOwner>();
        found = dynamic_cast<rt::Component*>(owner);
        foundIn = world.Id();
    }
    if (rt::Component* component = found.Get()) {
        if (auto* owner = dynamic_cast<model::RunOwner*>(component)) return *owner;
    }
    return none;
}

}  // namespace tilerise
