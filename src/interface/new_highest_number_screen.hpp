#pragma once

#include "interface/watch_offer.hpp"
#include "platform/core/component.hpp"

#include <string>

namespace rt {
class Button;
class RectTransform;
class UiImage;
class UiText;
}  // namespace rt

namespace tilerise {

// Announces a new biggest number on the board. Play goes on underneath; the
// skip takes the screen away a quarter second later. Its watch-a-video button
// shows only while an ad is ready.
class NewHighestNumberScreen : public rt::Component {
  public:
    rt::Button* WatchRVButton = nullptr;  // no handler
    rt::UiText* RVText = nullptr;
    rt::Button* SkipButton = nullptr;
    rt::UiText* NewNumberText = nullptr;
    rt::RectTransform* Card = nullptr;  // shortened by WatchRoom while the watch button hides
    float WatchRoom = 0.0f;
    // The new number's building, drawn by name; optional.
    rt::UiImage* BuildingPicture = nullptr;

    void Setup(int number);
    // Writes "Show RV" to the log: where a video would start.
    void OnWatchRV();
    const WatchOffer& Offer() const { return offer_; }
    // The picture name of a number's building: its template's name without the
    // "Building" in front, the list repeating as the tiles' buildings do; empty
    // without buildings.
    static std::string BuildingPictureFor(int number);
    // Only the first press counts: a second one within the quarter second would
    // otherwise close a reward screen that opened after this one.
    void OnSkip();

  protected:
    void Awake() override;
    void Update() override;

  private:
    bool skipped_ = false;
    WatchOffer offer_;
};

}  // namespace tilerise
