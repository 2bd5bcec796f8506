#pragma once

namespace rt {
class Button;
class GameObject;
class RectTransform;
}  // namespace rt

namespace tilerise {

// Whether a watch-a-video offer may show: the advertising SDK reports a
// rewarded video ready, or the configuration keeps the offers always shown.
bool WatchOfferAvailable();

// How a control that cannot do anything now looks: faded, but still taking
// presses, so a press can say why (a toast) instead of doing nothing. The
// control's template gives it the view group that fades it (one added in play
// would hold a frame back for its start).
void ShowAsAvailable(rt::GameObject& control, bool available);

// A screen's watch-a-video button: shown while an offer is available, hidden
// otherwise, and the card it sits on shortened by the room the button took,
// so the rest of the card closes up without a gap.
class WatchOffer {
  public:
    void Bind(rt::Button* button, rt::RectTransform* card, float room);
    // Follows the SDK's answer; cheap when nothing changed.
    void Refresh();
    bool Shown() const { return shown_; }

  private:
    rt::Button* button_ = nullptr;
    rt::RectTransform* card_ = nullptr;
    float room_ = 0.0f;
    float fullHeight_ = 0.0f;
    bool shown_ = true;
    bool known_ = false;
};

}  // namespace tilerise
