#pragma once

#include "platform/core/component.hpp"

namespace rt {
class Button;
class UiText;
}  // namespace rt

namespace tilerise {

// Announces a new biggest number on the board. Play goes on underneath; the
// skip takes the screen away a quarter second later.
class NewHighestNumberScreen : public rt::Component {
  public:
    rt::Button* WatchRVButton = nullptr;  // no handler
    rt::UiText* RVText = nullptr;
    rt::Button* SkipButton = nullptr;
    rt::UiText* NewNumberText = nullptr;

    void Setup(int number);
    // Only the first press counts: a second one within the quarter second would
    // otherwise close a reward screen that opened after this one.
    void OnSkip();

  protected:
    void Awake() override;

  private:
    bool skipped_ = false;
};

}  // namespace tilerise
