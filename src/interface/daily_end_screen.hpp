#pragma once

#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/core/component.hpp"

namespace rt {
class Button;
class UiImage;
class UiText;
}  // namespace rt

namespace tilerise {

// The daily board's result: its date, score, biggest tile and the best daily
// score, with the share card as it will be sent (its lines, and the squares
// drawn as the emoji squares look, since the game's font has no emoji). Share
// hands the card's text to the device; back returns to the endless board as
// it was (or just closes, when the result was opened again from the entry).
class DailyEndScreen : public rt::Component {
  public:
    rt::UiText* DateText = nullptr;
    rt::UiText* ScoreText = nullptr;
    rt::UiText* BiggestText = nullptr;
    rt::UiText* BestText = nullptr;
    rt::UiText* CardText = nullptr;    // the share card's lines, without the squares
    rt::UiText* StatusText = nullptr;  // what became of a share
    // The card's squares, as many as the template made; the first ones show.
    std::vector<rt::UiImage*> Squares;
    float SquareRowWidth = 700.0f;
    float SquareMaxSize = 56.0f;
    rt::Button* ShareButton = nullptr;
    rt::Button* BackButton = nullptr;

    void Share();
    void Back();
    // Every text from the record's daily result.
    void Refresh();

    // How an emoji square looks, for the card's preview.
    static glm::vec4 SquareColour(std::string_view square);

  protected:
    void Awake() override;
    void Start() override;

  private:
    bool leaving_ = false;
};

}  // namespace tilerise
