#include "interface/settings_screen.hpp"

#include <array>
#include <utility>

#include "foundation/texts/texts.hpp"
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

// The languages the game speaks, in the order the button goes round them; each
// is named in itself by its "language.<code>" key.
struct Language {
    std::string_view code;
};
constexpr std::array kLanguages{Language{"en"}, Language{"de"}, Language{"es"}};

rt::UiText* CaptionOf(rt::Button* button) {
    return button != nullptr ? button->gameObject().GetComponentInChildren<rt::UiText>(true)
                             : nullptr;
}

}  // namespace

std::string SettingsScreen::NextLanguage(const std::string& code) {
    if (code.empty()) return std::string(kLanguages.front().code);
    for (size_t i = 0; i < kLanguages.size(); ++i) {
        if (kLanguages[i].code == code)
            return i + 1 < kLanguages.size() ? std::string(kLanguages[i + 1].code) : "";
    }
    // A code the game does not know (a damaged save) starts the cycle again.
    return "";
}

std::string SettingsScreen::LanguageKey(const std::string& code) {
    for (const Language& language : kLanguages) {
        if (language.code == code) return "language." + std::string(language.code);
    }
    return "settings.system";
}

const char* SettingsScreen::StateKey(bool on) {
    return on ? "settings.on" : "settings.off";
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
    if (DailyButton != nullptr) {
        DailyButton->onClick.AddListener([this] {
            Close();
            GameManager::instance()->PlayDaily();
        });
    }
    if (HowToPlayButton != nullptr)
        HowToPlayButton->onClick.AddListener([this] { ShowHowToPlay(true); });
    if (HowToPlayBackButton != nullptr)
        HowToPlayBackButton->onClick.AddListener([this] { ShowHowToPlay(false); });
    if (StatisticsButton != nullptr) {
        StatisticsButton->onClick.AddListener(
            [] { GUIManager::instance()->GetGUIScreen(GUIScreenType::Statistics, true, true); });
    }
    if (PrivacyButton != nullptr) {
        PrivacyButton->onClick.AddListener([this] {
            if (OpenPrivacyChoices) OpenPrivacyChoices();
        });
    }
    ShowHowToPlay(false);
    Refresh();
    // The game holds still behind the screen from the moment it is made.
    rt::Time::Hold();
    paused_ = true;
}

void SettingsScreen::OnDestroy() {
    // Also when the scene goes (a reset): the world's clock outlives it.
    if (paused_) rt::Time::Release();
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
    if (Title != nullptr)
        SetKeyedText(Title, shown ? "settings.how_to_play_title" : "settings.title");
}

void SettingsScreen::AskReset() {
    MessageBoxPanel* box =
        MessageBoxManager::instance()->ShowMessageBoxWithUpdate(Text("settings.reset_question"));
    if (box == nullptr) return;
    box->AskToConfirm(Text("settings.reset_confirm"), Text("message.cancel"),
                      [] { GameManager::instance()->ResetProgress(); });
}

void SettingsScreen::Close() {
    GUIManager::instance()->RemoveGUIScreen(GUIScreenType::Settings);
}

SettingsScreen::Shown SettingsScreen::ShownOf(const PlayerProgress& record) {
    return {record.musicOn, record.sfxOn, record.hapticOn, record.reducedMotion, record.language};
}

void SettingsScreen::Update() {
    GameManager* game = GameManager::instance();
    if (game != nullptr && ShownOf(game->Progress) != shown_) Refresh();
}

void SettingsScreen::Refresh() {
    const PlayerProgress& record = GameManager::instance()->Progress;
    shown_ = ShownOf(record);
    auto show = [this](rt::Button* toggle, bool on) {
        if (toggle == nullptr) return;
        if (auto* plate = toggle->GetComponent<rt::UiImage>())
            plate->color = on ? OnPlate : OffPlate;
        if (rt::UiText* caption = CaptionOf(toggle)) {
            SetKeyedText(caption, StateKey(on));
            caption->color = on ? OnInk : OffInk;
        }
    };
    show(MusicToggle, record.musicOn);
    show(SoundToggle, record.sfxOn);
    show(HapticsToggle, record.hapticOn);
    show(ReducedMotionToggle, record.reducedMotion);
    if (rt::UiText* caption = CaptionOf(LanguageButton))
        SetKeyedText(caption, LanguageKey(record.language));
}

}  // namespace tilerise
