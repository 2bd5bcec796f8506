#include "interface/statistics_screen.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/texts/texts.hpp"
#include "gameflow/daily_run.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/statistics_keeper.hpp"
#include "interface/gui_manager.hpp"
#include "interface/toast.hpp"
#include "model/daily_board.hpp"
#include "platform/core/game_object.hpp"
#include "platform/text/format.hpp"
#include "platform/time/date_time.hpp"
#include "platform/time/time.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_text.hpp"
#include "rules/score_manager.hpp"

namespace tilerise {
namespace {

// A watch button with nothing to play looks switched off but still answers,
// with the reason.
constexpr float kFadedAlpha = 0.4f;
// A figure with nothing to show yet (no daily played): a dash.
constexpr const char* kNone = "\u2013";
// The share of a slot between two bars left empty.
constexpr float kBarGap = 0.25f;

std::string Figure(long long value) {
    // Thin groups of three for the big counts: "12 345".
    std::string digits = std::to_string(std::max(value, 0LL));
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), " ");
    return digits;
}

void SetValue(rt::UiText* label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

}  // namespace

std::vector<StatisticsScreen::Bar> StatisticsScreen::LayOutBars(const model::RunStatistics& stats,
                                                                float width, float height) {
    std::vector<Bar> bars;
    const int best = model::BestRecentIndex(stats);
    if (best < 0) return bars;
    const int top = stats.recent[static_cast<std::size_t>(best)].score;
    const float slot = width / static_cast<float>(model::RunStatistics::kRecentRuns);
    for (std::size_t i = 0; i < stats.recent.size(); ++i) {
        Bar bar;
        bar.x = slot * static_cast<float>(i) + 0.5f * kBarGap * slot;
        bar.width = slot * (1.0f - kBarGap);
        const int score = std::max(stats.recent[i].score, 0);
        // A run that scored nothing still shows as a sliver on the baseline.
        bar.height = top > 0
                         ? std::max(height * static_cast<float>(score) / static_cast<float>(top),
                                    0.01f * height)
                         : 0.01f * height;
        bar.best = static_cast<int>(i) == best;
        bars.push_back(bar);
    }
    return bars;
}

std::string StatisticsScreen::HoursAndMinutes(double seconds) {
    const long long minutes =
        std::isfinite(seconds) && seconds > 0.0 ? static_cast<long long>(seconds / 60.0) : 0;
    return rt::Format("{}:{:02}", minutes / 60, minutes % 60);
}

void StatisticsScreen::Awake() {
    if (WatchBestButton != nullptr) WatchBestButton->onClick.AddListener([this] { WatchBest(); });
    if (WatchDailyButton != nullptr)
        WatchDailyButton->onClick.AddListener([this] { WatchDaily(); });
    if (CloseButton != nullptr) CloseButton->onClick.AddListener([this] { Close(); });
    Refresh();
    // The game holds still behind the screen, as behind the settings.
    rt::Time::Hold();
    paused_ = true;
}

void StatisticsScreen::OnDestroy() {
    if (paused_) rt::Time::Release();
    paused_ = false;
}

void StatisticsScreen::Refresh() {
    const GameManager* game = GameManager::instance();
    if (game == nullptr) return;
    const PlayerProgress& record = game->Progress;
    model::RunStatistics stats = record.stats;
    // Opened from the lose screen, the run that has just run out shows as the
    // newest, as it will be counted when the player lets it end.
    if (record.LoseScreenOpen && record.tutorialDone &&
        game->CurrentRunKind() == RunKind::Endless && game->GameState() == GameState::Gameplay)
        model::AddFinishedRun(stats, StatisticsKeeper::RunAsItStands(ScoreManager::Score()));
    SetValue(RunsValue, Figure(stats.runsPlayed));
    SetValue(BestScoreValue, Figure(record.bestScore));
    SetValue(BestChainValue, Figure(stats.bestChain));
    SetValue(BiggestTileValue, Figure(record.TileNumberRecord));
    SetValue(MergesValue, Figure(stats.totalMerges));
    SetValue(TimeValue, HoursAndMinutes(stats.secondsPlayed));
    SetValue(DailyBestValue, record.daily.bestDay >= 0 ? Figure(record.daily.bestScore) : kNone);
    const bool playedToday = record.daily.day == DailyToday() && record.daily.finished;
    SetValue(DailyTodayValue, playedToday ? Figure(record.daily.score) : kNone);

    auto fade = [](rt::Button* button, bool available) {
        if (button == nullptr) return;
        if (auto* group = button->GetComponent<rt::CanvasGroup>())
            group->alpha = available ? 1.0f : kFadedAlpha;
    };
    fade(WatchBestButton, !record.bestReplay.empty() && PlayReplay != nullptr);
    fade(WatchDailyButton, !record.dailyReplay.empty() && PlayReplay != nullptr);
    ShowChart(stats);
}

void StatisticsScreen::ShowChart(const model::RunStatistics& stats) {
    const bool empty = stats.recent.empty();
    if (EmptyText != nullptr) EmptyText->gameObject().SetActive(empty);
    if (ChartFrame != nullptr) ChartFrame->SetActive(!empty);
    if (ChartArea == nullptr) return;
    const glm::vec2 size = ChartArea->sizeDelta;
    const std::vector<Bar> bars = LayOutBars(stats, size.x, std::max(size.y - MarkRoom, 0.0f));
    for (std::size_t i = 0; i < Bars.size(); ++i) {
        rt::UiImage* image = Bars[i];
        if (image == nullptr) continue;
        const bool shown = i < bars.size();
        image->gameObject().SetActive(shown);
        if (!shown) continue;
        auto* rect = image->GetComponent<rt::RectTransform>();
        if (rect != nullptr) {
            rect->anchoredPosition = {bars[i].x, 0.0f};
            rect->sizeDelta = {bars[i].width, bars[i].height};
        }
        image->color = bars[i].best ? BestColour : BarColour;
    }
    if (empty) return;
    const int best = model::BestRecentIndex(stats);
    const int top = stats.recent[static_cast<std::size_t>(best)].score;
    SetValue(ScaleTop, Figure(top));
    if (BestMark != nullptr) {
        SetKeyedTextWith(BestMark, "stats.best_mark", Figure(top));
        if (auto* mark = BestMark->GetComponent<rt::RectTransform>()) {
            // Over the best bar, kept inside the chart at either end.
            const Bar& bar = bars[static_cast<std::size_t>(best)];
            const float half = 0.5f * mark->sizeDelta.x;
            const float centre =
                std::clamp(bar.x + 0.5f * bar.width, half, std::max(half, size.x - half));
            mark->anchoredPosition = {centre - half, bar.height + 4.0f};
        }
    }
}

void StatisticsScreen::WatchBest() {
    const GameManager* game = GameManager::instance();
    if (game != nullptr) Watch(game->Progress.bestReplay, "stats.no_best_replay");
}

void StatisticsScreen::WatchDaily() {
    const GameManager* game = GameManager::instance();
    if (game != nullptr) Watch(game->Progress.dailyReplay, "stats.no_daily_replay");
}

void StatisticsScreen::Watch(const std::string& encoded, const char* missingKey) {
    auto say = [this](const char* key) {
        if (Message != nullptr) Message->ShowText(key);
    };
    if (encoded.empty()) return say(missingKey);
    if (!PlayReplay) return say("stats.replay_unavailable");
    // A copy: the playback may change the record the text lives in.
    const std::string recording = encoded;
    if (const std::optional<std::string> refused = PlayReplay(recording, 1.0f)) {
        say("stats.replay_refused");
        return;
    }
    // The playback is watched on the board itself: the settings it was opened
    // from go too, so nothing holds the game's clock behind them.
    GUIManager::instance()->RemoveGUIScreen(GUIScreenType::Settings);
    Close();
}

void StatisticsScreen::Close() {
    GUIManager::instance()->RemoveGUIScreen(GUIScreenType::Statistics);
}

}  // namespace tilerise
