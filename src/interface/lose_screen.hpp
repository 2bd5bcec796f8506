#pragma once

#include "platform/core/component.hpp"

namespace rt {
class Button;
class UiText;
}  // namespace rt

namespace tilerise {

// The screen shown when the taps run out. At creation it shows the run's score
// against the best and marks the record, so a relaunch from here starts a fresh
// run; its skip ends the run and, a quarter second later, starts the next.
class LoseScreen : public rt::Component {
  public:
    rt::Button* WatchRVButton = nullptr;  // no handler bound here
    rt::UiText* RVText = nullptr;
    rt::UiText* ScoreText = nullptr;
    rt::Button* SkipButton = nullptr;

    void OnWatchRV();
    // Ends the run once: presses after the first are ignored, so a double tap
    // cannot lose the run twice or start two boards.
    void OnSkip();

  protected:
    void Awake() override;

  private:
    bool skipped_ = false;
};

}  // namespace tilerise
