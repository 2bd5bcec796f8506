#include "interface/lose_screen.hpp"

#include "foundation/texts/texts.hpp"
#include "gameflow/game_manager.hpp"
#include "interface/gui_manager.hpp"
#include "platform/log/log.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_text.hpp"
#include "rules/score_manager.hpp"

namespace tilerise {

namespace {
// The skip's pause before the lose screen goes and the next board comes.
constexpr float kSkipDelay = 0.25f;
}  // namespace

void LoseScreen::Awake() {
    if (SkipButton != nullptr) SkipButton->onClick.AddListener([this] { OnSkip(); });
    GameManager* game = GameManager::instance();
    if (ScoreText != nullptr) {
        // The label small, the figure big, the best score a line of its own.
        SetKeyedTextWith(ScoreText, "lose.summary", ScoreManager::Score(),
                         static_cast<int>(game->Progress.bestScore));
    }
    game->SetLoseScreenOpen(true);
    offer_.Bind(WatchRVButton, Card, WatchRoom);
}

void LoseScreen::Update() {
    offer_.Refresh();
}

void LoseScreen::OnWatchRV() {
    rt::Log::Info("Show RV");
}

void LoseScreen::OnSkip() {
    if (skipped_) return;
    skipped_ = true;
    GameManager::instance()->OnLevelLose();
    rt::Tweens::DelayedCall(
        kSkipDelay,
        [] {
            GameManager* game = GameManager::instance();
            game->SetLoseScreenOpen(false);
            GUIManager::instance()->RemoveGUIScreen(GUIScreenType::GameoverLose);
            game->StartLevel();
        },
        true)
        .SetOwner(*this);
}

}  // namespace tilerise
