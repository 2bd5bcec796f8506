#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "gameflow/player_progress.hpp"
#include "platform/core/component.hpp"

namespace rt {
class Button;
class GameObject;
class UiImage;
class UiText;
}  // namespace rt

namespace tilerise {

// The settings screen's own part. While it exists game time stands still (the
// board's falls, merges and timers hold; the screen fades on the real clock)
// and the board takes no taps (the screen locks input while open); closing it
// gives both back. Each toggle writes its setting through the game manager,
// which saves it at once, and shows its new state on the button.
class SettingsScreen : public rt::Component {
  public:
    rt::Button* MusicToggle = nullptr;
    rt::Button* SoundToggle = nullptr;
    rt::Button* HapticsToggle = nullptr;
    rt::Button* ReducedMotionToggle = nullptr;
    rt::Button* LanguageButton = nullptr;
    rt::Button* DailyButton = nullptr;  // the daily board: closes the settings first
    rt::Button* PrivacyButton = nullptr;
    rt::Button* HowToPlayButton = nullptr;
    rt::Button* StatisticsButton = nullptr;
    rt::Button* ResetButton = nullptr;
    rt::Button* CloseButton = nullptr;
    rt::Button* HowToPlayBackButton = nullptr;
    // The card's title, the rows, and the rules that take the rows' place.
    rt::UiText* Title = nullptr;
    rt::GameObject* MainCard = nullptr;
    rt::GameObject* HowToPlayCard = nullptr;
    // What "Privacy choices" does: the consent window lives above the interface,
    // so the scene that builds this screen hands it in.
    std::function<void()> OpenPrivacyChoices;

    // The language cycle: "" (the system's) -> "en" -> "de" -> "es" -> "".
    static std::string NextLanguage(const std::string& code);
    // The string-table key of a language's name on its button: "System" in the
    // language in use for "", else the language's name in itself.
    static std::string LanguageKey(const std::string& code);

    void ToggleMusic();
    void ToggleSound();
    void ToggleHaptics();
    void ToggleReducedMotion();
    void CycleLanguage();
    void ShowHowToPlay(bool shown);
    // The message box asks first; only its confirm resets.
    void AskReset();
    void Close();
    // Every button's caption and plate from the record as it is now.
    void Refresh();

    // The key of "On" or "Off", as a toggle's caption says it.
    static const char* StateKey(bool on);

    // The look of a toggle that is on and one that is off (handed in by the
    // template, which owns the palette): plate and caption ink.
    glm::vec4 OnPlate{1.0f};
    glm::vec4 OnInk{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 OffPlate{0.5f, 0.5f, 0.5f, 1.0f};
    glm::vec4 OffInk{1.0f};

  protected:
    void Awake() override;
    // A setting changed from elsewhere while the screen is open (M mutes)
    // shows on its button at once.
    void Update() override;
    void OnDestroy() override;

  private:
    void Wire(rt::Button* button, void (SettingsScreen::*action)());
    // The settings as the buttons last showed them.
    struct Shown {
        bool music = false, sound = false, haptics = false, reducedMotion = false;
        std::string language;
        bool operator==(const Shown&) const = default;
    };
    static Shown ShownOf(const PlayerProgress& record);
    Shown shown_;

    bool paused_ = false;
};

}  // namespace tilerise
