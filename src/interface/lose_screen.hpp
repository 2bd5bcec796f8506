#pragma once

#include "interface/watch_offer.hpp"
#include "platform/core/component.hpp"

namespace rt {
class Button;
class RectTransform;
class UiText;
}  // namespace rt

namespace tilerise {

// The screen shown when the taps run out. At creation it shows the run's score
// against the best and marks the record, so a relaunch from here starts a fresh
// run; its skip ends the run and, a quarter second later, starts the next. Its
// watch-a-video button shows only while an ad is ready.
class LoseScreen : public rt::Component {
  public:
    rt::Button* WatchRVButton = nullptr;  // no handler bound here
    rt::UiText* RVText = nullptr;
    rt::UiText* ScoreText = nullptr;
    rt::Button* SkipButton = nullptr;
    rt::RectTransform* Card = nullptr;  // shortened by WatchRoom while the watch button hides
    float WatchRoom = 0.0f;

    void OnWatchRV();
    // Ends the run once: presses after the first are ignored, so a double tap
    // cannot lose the run twice or start two boards.
    void OnSkip();

    const WatchOffer& Offer() const { return offer_; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    bool skipped_ = false;
    WatchOffer offer_;
};

}  // namespace tilerise
