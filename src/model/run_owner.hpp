#pragma once

namespace tilerise::model {

// What the rules need from whoever owns the run: a few flags of the player's
// record, the board save and the end of a run. The rules never hold the record
// themselves; the owner hands this down when it is set up.
class RunOwner {
  public:
    virtual ~RunOwner() = default;

    virtual bool TutorialDone() const = 0;
    // Copies the board into the record when the owner's own conditions allow.
    virtual void SaveBoard() = 0;
    // The taps have run out: the lose window, with the run still in play.
    virtual void ShowLoseWindow() = 0;
    // Keeps the biggest tile number ever reached.
    virtual void RecordTileNumber(int number) = 0;
    virtual void SetFreeReshuffles(int count) = 0;
    // The daily best as saved, with the day of the year it belongs to.
    virtual int SavedDayOfYear() const = 0;
    virtual int SavedDailyBest() const = 0;
    virtual void SetSavedDayOfYear(int dayOfYear) = 0;
    // Whether this run earns rewards (a new biggest number's energy and free
    // reshuffle); a run with fixed taps earns none.
    virtual bool GrantsRewards() const { return true; }
};

}  // namespace tilerise::model
