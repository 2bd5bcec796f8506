#include "interface/settings_screen.hpp"

#include <array>
#include <utility>

#include "gameflow/game_manager.hpp"
#include "interface/gui_manager.hpp"
#include "interface/message_box_manager.hpp"
#include "interface/message_box_panel.hpp"
#include "platform/core/game_object.hpp"
#include "platform/time/time.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise {
namespace {

struct Text {
    std::string_view key;
    const char* english;
};

// The screen's words, in one table.
constexpr std::array kTexts{
    Text{"Title", "SETTINGS"},
    Text{"Music", "Music"},
    Text{"Sound", "Sound"},
    Text{"Haptics", "Haptics"},
    Text{"ReducedMotion", "Reduced motion"},
    Text{"Language", "Language"},
    Text{"On", "On"},
    Text{"Off", "Off"},
    Text{"System", "System"},
    Text{"Privacy", "Privacy choices"},
    Text{"HowToPlay", "How to play"},
    Text{"Reset", "Reset progress"},
    Text{"Close", "Close"},
    Text{"HowToPlayTitle", "HOW TO PLAY"},
    Text{"Rule1", "Tap a tile to add 1 to its number."},
    Text{"Rule2", "3 or more alike in touch merge."},
    Text{"Rule3", "Taps cost one; merges win taps."},
    Text{"Rule4", "Aim for the biggest number!"},
    Text{"Back", "Back"},
    Text{"ResetQuestion",
         "Reset all progress?<br>Your scores, your board and<br>your settings will be gone."},
    Text{"ResetConfirm", "Reset"},
    Text{"ResetCancel", "Cancel"},
};

// The languages the game speaks, each named in itself.
struct Language {
    std::string_view code;
    const char* name;
};
constexpr std::array kLanguages{Language{"en", "English"}, Language{"de", "Deutsch"},
                                Language{"es", "Espa\xC3\xB1ol"}};

rt::UiText* CaptionOf(rt::Button* button) {
    return button != nullptr ? button->gameObject().GetComponentInChildren<rt::UiText>(true)
                             : nullptr;
}

}  // namespace

const char* SettingsText(std::string_view key) {
    for (const Text& text : kTexts) {
        if (text.key == key) return text.english;
    }
    return "";
}

std::string SettingsScreen::NextLanguage(const std::string& code) {
    if (code.empty()) return std::string(kLanguages.front().code);
    for (size_t i = 0; i < kLanguages.size(); ++i) {
        if (kLanguages[i].code == code)
            return i + 1 < kLanguages.size() ? std::string(kLanguages[i + 1].code) : "";
    }
    // A code the game does not know (a damaged save) starts the cycle again.
    return "";
}

std::string SettingsScreen::LanguageName(const std::string& code) {
    for (const Language& language : kLanguages) {
        if (language.code == code) return language.name;
    }
    return SettingsText("System");
}

const char* SettingsScreen::StateText(bool on) {
    return SettingsText(on ? "On" : "Off");
}

void SettingsScreen::Wire(rt::Button* button, void (SettingsScreen::*action)()) {
    if (button != nullptr) button->onClick.AddListener([this, action] { (this->*action)(); });
}

void SettingsScreen::Awake() {
    Wire(MusicToggle, &SettingsScreen::ToggleMusic);
    Wire(SoundToggle, &SettingsScreen::ToggleSound);
    Wire(HapticsToggle, &SettingsScreen::ToggleHaptics);
    Wire(ReducedMotionToggle, &SettingsScreen::ToggleReducedMotion);
    Wire(LanguageButton, &SettingsScreen::CycleLanguage);
    Wire(ResetButton, &SettingsScreen::AskReset);
    Wire(CloseButton, &SettingsScreen::Close);
    if (HowToPlayButton != nullptr)
        HowToPlayButton->onClick.AddListener([this] { ShowHowToPlay(true); });
    if (HowToPlayBackButton != nullptr)
        HowToPlayBackButton->onClick.AddListener([this] { ShowHowToPlay(false); });
    if (PrivacyButton != nullptr) {
        PrivacyButton->onClick.AddListener([this] {
            if (OpenPrivacyChoices) OpenPrivacyChoices();
        });
    }
    ShowHowToPlay(false);
    Refresh();
    // The game holds still behind the screen from the moment it is made.
    resumeScale_ = rt::Time::timeScale();
    rt::Time::SetTimeScale(0.0f);
    paused_ = true;
}

void SettingsScreen::OnDestroy() {
    // Also when the scene goes (a reset): the world's clock outlives it.
    if (paused_) rt::Time::SetTimeScale(resumeScale_);
    paused_ = false;
}

void SettingsScreen::ToggleMusic() {
    GameManager* game = GameManager::instance();
    game->SetMusicOn(!game->Progress.musicOn);
    Refresh();
}

void SettingsScreen::ToggleSound() {
    GameManager* game = GameManager::instance();
    game->SetSfxOn(!game->Progress.sfxOn);
    Refresh();
}

void SettingsScreen::ToggleHaptics() {
    GameManager* game = GameManager::instance();
    game->SetHapticOn(!game->Progress.hapticOn);
    Refresh();
}

void SettingsScreen::ToggleReducedMotion() {
    GameManager* game = GameManager::instance();
    game->SetReducedMotion(!game->Progress.reducedMotion);
    Refresh();
}

void SettingsScreen::CycleLanguage() {
    GameManager* game = GameManager::instance();
    game->SetLanguage(NextLanguage(game->Progress.language));
    Refresh();
}

void SettingsScreen::ShowHowToPlay(bool shown) {
    if (MainCard != nullptr) MainCard->SetActive(!shown);
    if (HowToPlayCard != nullptr) HowToPlayCard->SetActive(shown);
    if (Title != nullptr) Title->SetText(SettingsText(shown ? "HowToPlayTitle" : "Title"));
}

void SettingsScreen::AskReset() {
    MessageBoxPanel* box =
        MessageBoxManager::instance()->ShowMessageBoxWithUpdate(SettingsText("ResetQuestion"));
    if (box == nullptr) return;
    box->AskToConfirm(SettingsText("ResetConfirm"), SettingsText("ResetCancel"),
                      [] { GameManager::instance()->ResetProgress(); });
}

void SettingsScreen::Close() {
    GUIManager::instance()->RemoveGUIScreen(GUIScreenType::Settings);
}

void SettingsScreen::Refresh() {
    const PlayerProgress& record = GameManager::instance()->Progress;
    auto show = [this](rt::Button* toggle, bool on) {
        if (toggle == nullptr) return;
        if (auto* plate = toggle->GetComponent<rt::UiImage>())
            plate->color = on ? OnPlate : OffPlate;
        if (rt::UiText* caption = CaptionOf(toggle)) {
            caption->SetText(StateText(on));
            caption->color = on ? OnInk : OffInk;
        }
    };
    show(MusicToggle, record.musicOn);
    show(SoundToggle, record.sfxOn);
    show(HapticsToggle, record.hapticOn);
    show(ReducedMotionToggle, record.reducedMotion);
    if (rt::UiText* caption = CaptionOf(LanguageButton))
        caption->SetText(LanguageName(record.language));
}

}  // namespace tilerise
