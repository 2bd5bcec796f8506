#include "rules/run_owner_link.hpp"

#include "foundation/singleton/scene_lookup.hpp"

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
    model::RunOwner* owner = FindInScene<model::RunOwner>();
    return owner != nullptr ? *owner : none;
}

}  // namespace tilerise
