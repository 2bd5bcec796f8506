#pragma once

#include <string>
#include <string_view>

#include "gameflow/replay_player.hpp"
#include "platform/core/component.hpp"

namespace rt {
class Button;
class GameObject;
class UiText;
}  // namespace rt

namespace tilerise {

// The playback bar (GUIScreenType::ReplayPlayback) along the bottom while a
// replay plays: the speed (1x / 2x), stop (back to the player's own run) and
// a share link; once the replay is over, a card with its final score and
// "Back to my run".
class ReplayBar : public rt::Component {
  public:
    rt::Button* SpeedButton = nullptr;
    rt::UiText* SpeedText = nullptr;
    rt::Button* StopButton = nullptr;
    rt::Button* ShareButton = nullptr;
    rt::UiText* StatusText = nullptr;
    rt::GameObject* OverCard = nullptr;
    rt::UiText* OverScore = nullptr;
    rt::Button* BackButton = nullptr;

    void ShowOver(int score);
    void ToggleSpeed();
    static void StopPlayback();
    // The link to this replay, through the platform's share sheet.
    static void Share();

  protected:
    void Awake() override;
    void Update() override;

  private:
    float shownSpeed_ = 0.0f;
};

// The playback's hands on the interface (see ReplayHands): the board focus
// ring for pointing at and tapping a cell, the run's own buttons for the
// reshuffle and the +5, the new-highest screen's own button to close it, and
// the bar.
class ReplayHandsOnScreen : public rt::Component, public ReplayHands {
  public:
    static constexpr std::string_view kClassName = "ReplayHandsOnScreen";
    // Found by the playback as the hands it drives.
    using FoundAs = rt::FoundAs<ReplayHands>;

    void Point(int cell) override;
    bool Tap(int cell) override;
    bool Press(model::ReplayStep::Kind kind) override;
    bool PopupOpen() override;
    void ClosePopup() override;
    void ShowBar(bool shown) override;
    void ShowOver(int score) override;
    void ShowMessage(const model::ReplayError& error) override;

    // The player's line for a refused replay, in the language in use.
    static std::string MessageFor(const model::ReplayError& error);
    // Whether a press of the run's own buttons may go through: always in a
    // run, during a replay only the playback's own.
    static bool RunButtonsTakePress();

  private:
    static inline bool pressing_ = false;
};

// The link that opens this replay: the page's own address with "#replay=".
// Off the page (desktop, driver) the address is the game's public page.
std::string ReplayLink(const std::string& text);
// The page hands in its own address (origin and path) at start-up.
void SetReplayLinkBase(std::string base);

}  // namespace tilerise
