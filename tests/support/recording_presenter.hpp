#pragma once

#include <functional>

#include "foundation/configuration/gui_screen_type.hpp"
#include "rules/run_presenter.hpp"

namespace tilerise_support {

// Stands in for the game scene's presenter: each request goes to the callback
// a test sets (none set, the request does nothing). The reward screen arrives
// as the two steps it is made of, the screen of that kind and then its number.
class RecordingPresenter final : public tilerise::RunPresenter {
  public:
    std::function<void(tilerise::GUIScreenType)> openScreen;
    std::function<void(int)> setupNewHighestNumber;
    std::function<void()> hideTutorialHand;
    std::function<void()> levelStart;
    std::function<void()> levelFail;
    std::function<void()> tapRefused;

    void ShowNewHighestNumber(int number) override {
        if (openScreen) openScreen(tilerise::GUIScreenType::HighestNumberRV);
        if (setupNewHighestNumber) setupNewHighestNumber(number);
    }
    void HideTutorialHand() override {
        if (hideTutorialHand) hideTutorialHand();
    }
    void ShowLoseScreen() override {
        if (openScreen) openScreen(tilerise::GUIScreenType::GameoverLose);
    }
    void RunStarted() override {
        if (levelStart) levelStart();
    }
    void RunLost() override {
        if (levelFail) levelFail();
    }
    void TapRefused() override {
        if (tapRefused) tapRefused();
    }
};

}  // namespace tilerise_support
