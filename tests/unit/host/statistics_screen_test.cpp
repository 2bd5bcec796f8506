// The statistics screen in a running game: the chart as the runtime's draw
// list carries it to every front-end (one bar a kept run, oldest on the left,
// heights in proportion to the scores, the best alone in its colour with its
// value over it), and the watch buttons, which play a recording through the
// hook they are given or say why they cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gameflow/game_manager.hpp"
#include "host/headless_run.hpp"
#include "host/screen_buttons.hpp"
#include "host/script_line.hpp"
#include "interface/gui_manager.hpp"
#include "interface/statistics_screen.hpp"
#include "interface/toast.hpp"
#include "platform/core/world.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/time/time.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_text.hpp"
#include "rules/score_manager.hpp"

namespace {

using tilerise::GameManager;
using tilerise::GUIScreenType;
using tilerise::StatisticsScreen;
using tilerise::model::RunStatistics;

constexpr const char* kPlayTutorial[] = {"settle", "tapcell 1 0", "settle", "tapcell 1 0",
                                         "settle", "tapcell 1 0", "settle", "tapcell 1 0",
                                         "settle", "settle",      "wait 3", "settle"};

// A game on the real board after the tutorial, driven line by line.
class Game {
  public:
    explicit Game(int width = 360, int height = 800) {
        options_.screenWidth = width;
        options_.screenHeight = height;
        driver_ = std::make_unique<tilerise::host::HeadlessRun>(options_, out_);
        ok_ = driver_->Setup() == 0;
        for (const char* line : kPlayTutorial)
            Run(line);
    }
    bool Ok() const { return ok_; }
    bool Run(const std::string& line) {
        return driver_->Execute(tilerise::host::ParseScriptLine(line, ++lines_));
    }
    rt::World& world() { return driver_->world(); }
    std::string Trace() const { return out_.str(); }

  private:
    tilerise::host::HeadlessOptions options_;
    std::ostringstream out_;
    std::unique_ptr<tilerise::host::HeadlessRun> driver_;
    bool ok_ = false;
    int lines_ = 0;
};

RunStatistics WithScores(const std::vector<int>& scores) {
    RunStatistics stats;
    for (std::size_t i = 0; i < scores.size(); ++i)
        tilerise::model::AddFinishedRun(stats, {scores[i], 5, static_cast<int>(i)});
    return stats;
}

StatisticsScreen* OpenStatistics(Game& game, const RunStatistics& stats) {
    GameManager::instance()->Progress.stats = stats;
    tilerise::GUIManager::instance()->GetGUIScreen(GUIScreenType::Statistics, true, true);
    game.Run("wait 1");
    return game.world().FindObjectOfType<StatisticsScreen>();
}

struct DrawnBar {
    float left = 0, bottom = 0, width = 0, height = 0;
    bool best = false;
};

// The chart's bars as the draw list holds them: the rectangles in the bars'
// two colours inside the chart's area, left to right.
std::vector<DrawnBar> BarsInDrawList(rt::World& world, const StatisticsScreen& screen) {
    rt::DrawList list;
    rt::BuildDrawList(world, list);
    const rt::UiRect area = screen.ChartArea->ScreenRect();
    std::vector<DrawnBar> bars;
    for (const rt::DrawCommand& command : list.commands) {
        if (command.kind == rt::DrawCommand::Kind::Text || command.vertices.empty()) continue;
        const bool best = command.color == screen.BestColour;
        if (!best && command.color != screen.BarColour) continue;
        float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
        for (const rt::DrawVertex& v : command.vertices) {
            x0 = std::min(x0, v.position.x);
            x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y);
            y1 = std::max(y1, v.position.y);
        }
        // The same colours elsewhere (the title's band, the close button) are
        // no bars; a bar the chart does not hold is one left outside it.
        const bool overlaps =
            x1 > area.x && x0 < area.x + area.width && y1 > area.y && y0 < area.y + area.height;
        if (!overlaps) continue;
        EXPECT_GE(x0, area.x - 0.5f);
        EXPECT_LE(x1, area.x + area.width + 0.5f);
        EXPECT_GE(y0, area.y - 0.5f);
        EXPECT_LE(y1, area.y + area.height + 0.5f);
        bars.push_back({x0, y0, x1 - x0, y1 - y0, best});
    }
    std::sort(bars.begin(), bars.end(),
              [](const DrawnBar& a, const DrawnBar& b) { return a.left < b.left; });
    return bars;
}

// Where the draw list writes a text (or, with `part`, a line holding it).
std::optional<glm::vec2> TextAt(rt::World& world, const std::string& text, bool part = false) {
    rt::DrawList list;
    rt::BuildDrawList(world, list);
    for (const rt::DrawCommand& command : list.commands) {
        if (command.kind != rt::DrawCommand::Kind::Text) continue;
        if (part ? command.text.find(text) != std::string::npos : command.text == text)
            return command.origin;
    }
    return std::nullopt;
}

// A figure as the screen writes it: thousands set off by a space.
std::string Grouped(int value) {
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), " ");
    return digits;
}

struct History {
    const char* name;
    std::vector<int> scores;
    std::size_t best;  // the marked run
};

std::vector<int> FiftyRuns() {
    std::vector<int> scores;
    for (int i = 0; i < 50; ++i)
        scores.push_back(200 + (i * 733) % 9000);
    return scores;
}

std::vector<History> Histories() {
    std::vector<int> fifty = FiftyRuns();
    const auto top =
        static_cast<std::size_t>(std::max_element(fifty.begin(), fifty.end()) - fifty.begin());
    return {
        {"FiftyRuns", fifty, top},
        {"ThreeRuns", {1200, 4800, 2400}, 1},
        {"EqualBestsMarkTheEarliest", {300, 900, 600, 900}, 1},
        {"OneRun", {700}, 0},
    };
}

void PrintTo(const History& history, std::ostream* os) {
    *os << history.name;
}

class StatisticsChart : public ::testing::TestWithParam<History> {};

TEST_P(StatisticsChart, TheDrawListCarriesOneBarARunInProportionWithTheBestMarked) {
    const History& history = GetParam();
    Game game;
    ASSERT_TRUE(game.Ok()) << game.Trace();
    StatisticsScreen* screen = OpenStatistics(game, WithScores(history.scores));
    ASSERT_NE(screen, nullptr) << game.Trace();

    const std::vector<DrawnBar> bars = BarsInDrawList(game.world(), *screen);
    ASSERT_EQ(bars.size(), history.scores.size());
    const float tallest = bars[history.best].height;
    ASSERT_GT(tallest, 50.0f) << "a bar readable at 360 x 800";
    const int best = history.scores[history.best];
    for (std::size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bars[i].best, i == history.best);
        EXPECT_NEAR(bars[i].height / tallest,
                    static_cast<float>(history.scores[i]) / static_cast<float>(best), 0.02f);
        EXPECT_NEAR(bars[i].bottom, bars[0].bottom, 0.5f) << "on one baseline";
        if (i > 0) {
            // Oldest left: each run's slot a fiftieth of the chart further on.
            EXPECT_NEAR(bars[i].left - bars[i - 1].left, bars[1].left - bars[0].left, 0.5f);
        }
    }
    // Slots are sized for fifty runs, whatever the count, so a short history
    // stands at the left, where the older runs will be.
    if (bars.size() > 1) {
        EXPECT_LT(bars[1].left - bars[0].left, 0.03f * 360.0f);
    }
    // The best's value is written just over its bar.
    const std::optional<glm::vec2> mark = TextAt(game.world(), "BEST " + Grouped(best));
    ASSERT_TRUE(mark.has_value()) << "the best's value in the draw list";
    const DrawnBar& marked = bars[history.best];
    EXPECT_GE(mark->y, marked.bottom + marked.height - 1.0f);
    EXPECT_LE(mark->y, marked.bottom + marked.height + 30.0f);
}

INSTANTIATE_TEST_SUITE_P(Histories, StatisticsChart, ::testing::ValuesIn(Histories()),
                         [](const ::testing::TestParamInfo<History>& param) {
                             return std::string(param.param.name);
                         });

TEST(StatisticsChartEmpty, NoRunYetShowsTheInvitationAndNoBars) {
    Game game;
    ASSERT_TRUE(game.Ok()) << game.Trace();
    StatisticsScreen* screen = OpenStatistics(game, RunStatistics{});
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(BarsInDrawList(game.world(), *screen).empty());
    EXPECT_TRUE(TextAt(game.world(), "Play a run", true).has_value());
    EXPECT_FALSE(TextAt(game.world(), "older").has_value()) << "no scale without a chart";
}

// Over the lose screen the run that has just run out is the chart's newest bar
// (and one more run played), as it will be counted when the player ends it.
TEST(StatisticsChartOverTheLoseScreen, TheRunThatRanOutIsTheNewestBar) {
    Game game;
    ASSERT_TRUE(game.Ok()) << game.Trace();
    const int score = tilerise::ScoreManager::Score();
    ASSERT_GT(score, 0);
    const int older = 4 * score;
    tilerise::GUIManager::instance()->GetGUIScreen(GUIScreenType::GameoverLose, true, true);
    StatisticsScreen* screen = OpenStatistics(game, WithScores({older, older / 2}));
    ASSERT_NE(screen, nullptr);
    const std::vector<DrawnBar> bars = BarsInDrawList(game.world(), *screen);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_TRUE(bars[0].best);
    EXPECT_NEAR(bars[2].height / bars[0].height, 0.25f, 0.02f);
    EXPECT_EQ(screen->RunsValue->text, "3");
    EXPECT_EQ(GameManager::instance()->Progress.stats.runsPlayed, 2) << "not counted yet";
}

// Like the settings, the screen holds the game still: no game time passes
// behind it, so none is counted as played, until it closes.
TEST(StatisticsScreenOpen, GameTimeStandsStillBehindItUntilItCloses) {
    Game game;
    ASSERT_TRUE(game.Ok()) << game.Trace();
    ASSERT_NE(OpenStatistics(game, WithScores({10, 20})), nullptr);
    const double before = rt::Time::time();
    const double played = GameManager::instance()->Progress.stats.secondsPlayed;
    game.Run("wait 5");
    EXPECT_EQ(rt::Time::timeScale(), 0.0f);
    EXPECT_EQ(GameManager::instance()->Progress.stats.secondsPlayed, played);
    EXPECT_LT(rt::Time::time() - before, 1.0) << "game time went on behind the screen";
    ASSERT_TRUE(game.Run("press Statistics/Close")) << game.Trace();
    game.Run("wait 2");
    EXPECT_EQ(rt::Time::timeScale(), 1.0f);
    EXPECT_GT(GameManager::instance()->Progress.stats.secondsPlayed, played + 1.0);
}

struct TimeCase {
    double seconds;
    const char* shown;
};

TEST(StatisticsFigures, TimePlayedReadsAsHoursAndMinutes) {
    const TimeCase cases[] = {
        {0.0, "0:00"},    {59.9, "0:00"},         {60.0, "0:01"},
        {3599.0, "0:59"}, {3600.0, "1:00"},       {25 * 3600.0 + 7 * 60 + 30, "25:07"},
        {-30.0, "0:00"},  {std::nan(""), "0:00"}, {1000 * 3600.0, "1000:00"}};
    for (const TimeCase& c : cases)
        EXPECT_EQ(StatisticsScreen::HoursAndMinutes(c.seconds), c.shown) << c.seconds;
}

// What a watch button does: with no recording, or no way to play one, or a
// recording the player refuses, it says why and the screen stays; otherwise it
// hands the recording over at normal speed and the screen goes.
struct WatchCase {
    const char* name;
    const char* press;
    const char* best;
    const char* daily;
    bool hooked;
    std::optional<std::string> answer;
    const char* toast;  // empty: none, the recording played
    const char* played;
};

const WatchCase kWatchCases[] = {
    {"BestWithoutRecording", "Statistics/WatchBest", "", "DAILY", true, std::nullopt,
     "stats.no_best_replay", ""},
    {"DailyWithoutRecording", "Statistics/WatchDaily", "BEST", "", true, std::nullopt,
     "stats.no_daily_replay", ""},
    {"BestPlays", "Statistics/WatchBest", "BEST", "DAILY", true, std::nullopt, "", "BEST"},
    {"DailyPlays", "Statistics/WatchDaily", "BEST", "DAILY", true, std::nullopt, "", "DAILY"},
    {"RefusedRecording", "Statistics/WatchBest", "BEST", "", true, "the recording is damaged",
     "stats.replay_refused", "BEST"},
    {"NoPlayerInThisBuild", "Statistics/WatchDaily", "", "DAILY", false, std::nullopt,
     "stats.replay_unavailable", ""},
};

void PrintTo(const WatchCase& c, std::ostream* os) {
    *os << c.name;
}

class WatchButtons : public ::testing::TestWithParam<WatchCase> {};

TEST_P(WatchButtons, PlayTheRecordingOrSayWhyNot) {
    const WatchCase& c = GetParam();
    Game game;
    ASSERT_TRUE(game.Ok()) << game.Trace();
    GameManager::instance()->Progress.bestReplay = c.best;
    GameManager::instance()->Progress.dailyReplay = c.daily;
    StatisticsScreen* screen = OpenStatistics(game, WithScores({100, 200}));
    ASSERT_NE(screen, nullptr);
    std::vector<std::pair<std::string, float>> played;
    if (c.hooked) {
        screen->PlayReplay = [&played, &c](std::string_view encoded, float speed) {
            played.emplace_back(std::string(encoded), speed);
            return c.answer;
        };
    } else {
        // The game's own template hands the playback in; a screen built
        // without it says watching is not offered.
        screen->PlayReplay = nullptr;
    }
    ASSERT_TRUE(game.Run(std::string("press ") + c.press)) << game.Trace();
    game.Run("wait 0.5");
    if (*c.played != '\0') {
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].first, c.played);
        EXPECT_EQ(played[0].second, 1.0f);
    } else {
        EXPECT_TRUE(played.empty());
    }
    const bool open = tilerise::host::FindOpenScreen(game.world(), "Statistics") != nullptr;
    if (*c.toast != '\0') {
        EXPECT_TRUE(open) << "the screen stays to say why";
        ASSERT_NE(screen->Message, nullptr);
        EXPECT_EQ(screen->Message->CurrentKey(), c.toast);
    } else {
        EXPECT_FALSE(open) << "the playback takes the screen's place";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WatchButtons, ::testing::ValuesIn(kWatchCases),
                         [](const ::testing::TestParamInfo<WatchCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
