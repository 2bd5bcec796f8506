#include "gameflow/game_run_owner.hpp"

#include "gameflow/game_manager.hpp"

namespace tilerise {

namespace {

class GameManagerRunOwner final : public model::RunOwner {
  public:
    bool TutorialDone() const override { return GameManager::instance()->Progress.tutorialDone; }
    void SaveBoard() override { GameManager::instance()->SaveLevelData(); }
    void ShowLoseWindow() override { GameManager::instance()->OnLevelLose_ShowWindow(); }
    void RecordTileNumber(int number) override {
        GameManager::instance()->UpdateTileNumberRecord(number);
    }
    void SetFreeReshuffles(int count) override {
        GameManager::instance()->Progress.FreeReshuffle = count;
    }
    int SavedDayOfYear() const override { return GameManager::instance()->Progress.dayOfYear; }
    int SavedDailyBest() const override { return GameManager::instance()->Progress.dailyBestScore; }
    void SetSavedDayOfYear(int dayOfYear) override {
        GameManager::instance()->Progress.dayOfYear = dayOfYear;
    }
};

}  // namespace

model::RunOwner& GameRunOwner() {
    static GameManagerRunOwner owner;
    return owner;
}

}  // namespace tilerise
