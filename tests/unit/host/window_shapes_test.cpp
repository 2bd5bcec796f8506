// Every screen of the game at every window shape it meets: phones from 9:16 to
// 9:21 (with and without a notch), a tablet, a desktop window and a monitor.
// Each element must stay inside the screen's safe area, texts must fit their
// boxes and buttons, no two texts and no two buttons may overlap, and the board
// must keep clear of the display around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gameflow/game_manager.hpp"
#include "host/headless_run.hpp"
#include "host/script_line.hpp"
#include "host/ui_probe.hpp"
#include "interface/gui_manager.hpp"
#include "interface/message_box_manager.hpp"
#include "platform/core/world.hpp"

namespace {

using json = nlohmann::ordered_json;

struct Shape {
    const char* name;
    int w, h;
    int left = 0, top = 0, right = 0, bottom = 0;  // safe-area insets
};

const Shape kShapes[] = {
    {"Phone9x16", 540, 960},     {"Reference", 1080, 1920},
    {"Phone9x19", 540, 1170},    {"Phone9x21", 540, 1260},
    {"Phone390x844", 390, 844},  {"Phone390x844Notch", 390, 844, 0, 47, 0, 34},
    {"Phone360x800", 360, 800},  {"Tablet3x4", 768, 1024},
    {"Desktop16x10", 1280, 800}, {"Monitor16x9", 1920, 1080},
};

// The tutorial from the first tap to the run's first board.
constexpr const char* kPlayTutorial[] = {"settle", "tapcell 1 0", "settle", "tapcell 1 0",
                                         "settle", "tapcell 1 0", "settle", "tapcell 1 0",
                                         "settle", "settle",      "wait 3", "settle"};

struct Screen {
    const char* name;
    int scene;
    bool tutorialFirst;  // play the tutorial through before
    std::vector<std::string> script;
    std::function<void()> open;  // after the script, then a second for the fade-in
    bool board;                  // the board shows beside it and must keep clear of it
};

// Fifty runs kept, with the figures as wide as a long-played record makes them.
tilerise::model::RunStatistics FullHistory() {
    tilerise::model::RunStatistics stats;
    for (int i = 0; i < 50; ++i)
        tilerise::model::AddFinishedRun(stats, {1000 + 397 * ((i * 37) % 50), 6 + i % 7, 300 + i});
    stats.runsPlayed = 123456;
    stats.totalMerges = 98765432;
    stats.bestChain = 14;
    stats.secondsPlayed = 999.0 * 3600.0 + 59.0 * 60.0;
    return stats;
}

void OpenStatistics(const tilerise::model::RunStatistics& stats) {
    tilerise::GameManager* game = tilerise::GameManager::instance();
    game->Progress.stats = stats;
    game->Progress.bestScore = 1234567;
    game->Progress.TileNumberRecord = 27;
    game->Progress.daily.bestScore = 456789;
    game->Progress.daily.bestDay = 300;
    tilerise::GUIManager::instance()->GetGUIScreen(tilerise::GUIScreenType::Statistics, true, true);
}

const std::vector<Screen>& Screens() {
    static const std::vector<Screen> screens = {
        {"Consent", 0, false, {"frames 30"}, {}, false},
        {"Tutorial", 1, false, {"settle"}, {}, true},
        {"TutorialSecondStep", 1, false, {"settle", "tapcell 1 0", "settle"}, {}, true},
        {"Gameplay", 1, true, {}, {}, true},
        {"Lose",
         1,
         true,
         {},
         [] {
             tilerise::GUIManager::instance()->GetGUIScreen(tilerise::GUIScreenType::GameoverLose,
                                                            true, true);
         },
         false},
        {"NewBuilding",
         1,
         true,
         {},
         [] {
             auto* manager = tilerise::GUIManager::instance();
             manager->GetGUIScreen(tilerise::GUIScreenType::HighestNumberRV, true, true);
             manager->SetupNewHighestNumber(12);
         },
         false},
        {"MessageBox",
         1,
         true,
         {},
         [] {
             tilerise::MessageBoxManager::instance()->ShowMessageBox(
                 "No video is ready right now.<br>Please try again later.");
         },
         false},
        {"NoConnection", 1, true, {"net off", "wait 6"}, {}, false},
        {"DailyEnd",
         1,
         true,
         {"press Gameplay/DailyButton", "settle", "autoplay 500", "wait 1",
          "press DailyEnd/ShareButton"},
         {},
         false},
        {"Settings", 1, true, {"press Gameplay/SettingsButton"}, {}, false},
        {"SettingsHowToPlay",
         1,
         true,
         {"press Gameplay/SettingsButton", "wait 0.5", "press Settings/HowToPlay"},
         {},
         false},
        {"SettingsResetQuestion",
         1,
         true,
         {"press Gameplay/SettingsButton", "wait 0.5", "press Settings/Reset"},
         {},
         false},
        {"SettingsPrivacy",
         1,
         true,
         {"press Gameplay/SettingsButton", "wait 0.5", "press Settings/Privacy"},
         {},
         false},
        {"Statistics", 1, true, {}, [] { OpenStatistics(FullHistory()); }, false},
        {"StatisticsEmpty", 1, true, {}, [] { OpenStatistics({}); }, false},
        {"StatisticsFromTheLoseScreen",
         1,
         true,
         {},
         [] {
             tilerise::GUIManager::instance()->GetGUIScreen(tilerise::GUIScreenType::GameoverLose,
                                                            true, true);
             OpenStatistics(FullHistory());
         },
         false},
    };
    return screens;
}

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double r() const { return x + w; }
    double b() const { return y + h; }
};

Box BoxOf(const json& r) {
    return {r["x"].get<double>(), r["y"].get<double>(), r["w"].get<double>(), r["h"].get<double>()};
}

// The box round every tile the board shows.
Box BoardBox(const json& cells) {
    Box board = BoxOf(cells[0]["rect"]);
    for (const auto& c : cells) {
        const Box r = BoxOf(c["rect"]);
        const double right = std::max(board.r(), r.r());
        const double bottom = std::max(board.b(), r.b());
        board.x = std::min(board.x, r.x);
        board.y = std::min(board.y, r.y);
        board.w = right - board.x;
        board.h = bottom - board.y;
    }
    return board;
}

std::string Text(const Box& b) {
    std::ostringstream s;
    s << "[" << b.x << "," << b.y << " " << b.w << "x" << b.h << "]";
    return s.str();
}

// Half a pixel either way is rounding, not a fault.
constexpr double kSlack = 0.5;

bool Inside(const Box& in, const Box& out, double slack = kSlack) {
    return in.x >= out.x - slack && in.y >= out.y - slack && in.r() <= out.r() + slack &&
           in.b() <= out.b() + slack;
}

bool Overlap(const Box& a, const Box& b) {
    return a.x < b.r() - kSlack && b.x < a.r() - kSlack && a.y < b.b() - kSlack &&
           b.y < a.b() - kSlack;
}

bool Under(const std::string& path, const std::string& ancestor) {
    return path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 &&
           path[ancestor.size()] == '/';
}

struct Seen {
    json ui;
    json cells;
    std::string trace;
};

// The screen as the driver's script sets it mid-run.
std::string ScreenLine(const Shape& shape) {
    std::ostringstream s;
    s << "screen " << shape.w << " " << shape.h << " " << shape.left << " " << shape.top << " "
      << shape.right << " " << shape.bottom;
    return s.str();
}

// The screen at `shape` after the script; with `turn`, the screen then becomes
// that shape (a turned phone, insets learnt late) and the picture is taken a
// second later.
Seen Look(const Shape& shape, const Screen& screen, const Shape* turn = nullptr,
          const std::string& language = "") {
    Seen seen;
    std::ostringstream out;
    tilerise::host::HeadlessOptions options;
    options.screenWidth = shape.w;
    options.screenHeight = shape.h;
    options.safeLeft = shape.left;
    options.safeTop = shape.top;
    options.safeRight = shape.right;
    options.safeBottom = shape.bottom;
    options.fontMetrics = true;
    options.scene = screen.scene;
    options.language = language;
    tilerise::host::HeadlessRun driver(options, out);
    if (driver.Setup() != 0) {
        seen.trace = out.str();
        return seen;
    }
    int n = 0;
    auto run = [&](const std::string& line) {
        driver.Execute(tilerise::host::ParseScriptLine(line, ++n));
    };
    if (screen.tutorialFirst) {
        for (const char* line : kPlayTutorial)
            run(line);
    }
    for (const std::string& line : screen.script)
        run(line);
    if (screen.open) screen.open();
    run("wait 1");
    const Shape& last = turn != nullptr ? *turn : shape;
    if (turn != nullptr) {
        run(ScreenLine(*turn));
        run("wait 1");
    }
    seen.ui = tilerise::host::UiOnPicture(driver.world(), last.h);
    seen.cells = tilerise::host::CellRectsOnPicture(driver.world(), last.h);
    seen.trace = out.str();
    return seen;
}

// What is wrong with the picture, one line a fault.
std::vector<std::string> Faults(const Shape& shape, const Screen& screen, const Seen& seen) {
    std::vector<std::string> faults;
    const Box whole{0, 0, static_cast<double>(shape.w), static_cast<double>(shape.h)};
    const Box safe = BoxOf(seen.ui["safe"]);
    // Each element with the backdrops drawn before it: one covering the whole
    // screen (a dim) is meant to, and what lies under it is out of play, so
    // only elements between the same backdrops may not overlap.
    struct Element {
        std::string path, kind, text;
        Box rect, textRect;
        int layer = 0;
    };
    std::vector<Element> elements;
    int layer = 0;
    for (const auto& e : seen.ui["elements"]) {
        Element el{e["path"], e["kind"], e.value("text", ""), BoxOf(e["rect"]), {}, layer};
        if (e.contains("textRect")) el.textRect = BoxOf(e["textRect"]);
        if (el.kind == "image" && Inside(whole, el.rect)) {
            ++layer;
            continue;
        }
        elements.push_back(el);
    }
    auto name = [](const Element& e) {
        return e.path + (e.text.empty() ? "" : " '" + e.text + "'");
    };
    // A text that reads as a key of the string tables is a text no table has.
    const std::regex key(R"([a-z]+(\.[a-z_]+)+)");
    for (const Element& e : elements) {
        if (std::regex_match(e.text, key)) faults.push_back(name(e) + " shows its key");
        if (!Inside(e.rect, safe))
            faults.push_back(name(e) + " " + Text(e.rect) + " leaves the safe area " + Text(safe));
        if (e.kind != "label") continue;
        if (!Inside(e.textRect, safe))
            faults.push_back(name(e) + "'s text " + Text(e.textRect) + " leaves the safe area");
        // A text stays inside its own box and every plate or card it sits on;
        // a line's height may stand a little over its box.
        const double lineSlack = std::max(kSlack, 0.1 * e.textRect.h);
        auto within = [&](const Box& box) {
            return e.textRect.x >= box.x - kSlack && e.textRect.r() <= box.r() + kSlack &&
                   e.textRect.y >= box.y - lineSlack && e.textRect.b() <= box.b() + lineSlack;
        };
        if (!within(e.rect))
            faults.push_back(name(e) + "'s text " + Text(e.textRect) + " runs out of its box " +
                             Text(e.rect));
        for (const Element& holder : elements) {
            if (holder.kind == "label" || !Under(e.path, holder.path)) continue;
            // Inside a button the text keeps off the rounded ends.
            Box room = holder.rect;
            if (holder.kind == "button") {
                const double inset = 0.1 * room.h;
                room = {room.x + inset, room.y, room.w - 2 * inset, room.h};
            }
            if (!within(room))
                faults.push_back(name(e) + "'s text " + Text(e.textRect) + " runs out of " +
                                 holder.path + " " + Text(room));
        }
    }
    for (size_t i = 0; i < elements.size(); ++i) {
        for (size_t j = i + 1; j < elements.size(); ++j) {
            const Element& a = elements[i];
            const Element& b = elements[j];
            if (a.layer != b.layer) continue;
            if (a.kind == "label" && b.kind == "label" && Overlap(a.textRect, b.textRect))
                faults.push_back(name(a) + " and " + name(b) + ": their texts overlap");
            if (a.kind == "button" && b.kind == "button" && Overlap(a.rect, b.rect))
                faults.push_back(a.path + " and " + b.path + " overlap");
            for (auto [text, button] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
                if (text->kind == "label" && button->kind == "button" &&
                    !Under(text->path, button->path) && Overlap(text->textRect, button->rect))
                    faults.push_back(name(*text) + " lies over " + button->path);
            }
        }
    }
    if (screen.board) {
        for (const auto& c : seen.cells) {
            const Box cell = BoxOf(c["rect"]);
            const std::string at = "cell " + c["cell"].dump() + " " + Text(cell);
            if (!Inside(cell, safe)) faults.push_back(at + " leaves the safe area");
            for (const Element& e : elements) {
                if (e.layer != 0) continue;  // a dim covers the board
                const Box& drawn = e.kind == "label" ? e.textRect : e.rect;
                if (Overlap(cell, drawn))
                    faults.push_back(at + " lies under " + name(e) + " " + Text(drawn));
            }
        }
    }
    return faults;
}

struct Case {
    Shape shape;
    Screen screen;
    std::string language;  // empty: English, the driver's own
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const Shape& shape : kShapes) {
        for (const Screen& screen : Screens())
            cases.push_back({shape, screen, ""});
    }
    return cases;
}

// The translations, on the small phones where room is shortest.
std::vector<Case> TranslatedCases() {
    std::vector<Case> cases;
    for (const char* language : {"de", "es"}) {
        for (const Shape& shape : kShapes) {
            if (shape.w > 390 || shape.h > 844) continue;
            for (const Screen& screen : Screens())
                cases.push_back({shape, screen, language});
        }
    }
    return cases;
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.language << " " << c.shape.name << " " << c.screen.name;
}

class WindowShapes : public ::testing::TestWithParam<Case> {};

TEST_P(WindowShapes, EverythingInsideNothingOverlapping) {
    const Case& c = GetParam();
    const Seen seen = Look(c.shape, c.screen, nullptr, c.language);
    ASSERT_TRUE(seen.ui.is_object()) << seen.trace;
    ASSERT_FALSE(seen.ui["elements"].empty()) << seen.trace;
    if (c.screen.board) {
        ASSERT_FALSE(seen.cells.empty()) << seen.trace;
    }
    const std::vector<std::string> faults = Faults(c.shape, c.screen, seen);
    std::string all;
    for (const std::string& f : faults)
        all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << all;
}

// The first board is two cells wide: on a phone it is shown big, and its
// caption follows right under it (under the hand pointing at it), not at the
// foot of the screen; the taps counter's caption reads on a small phone, in
// every language.
class TutorialShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(TutorialShapes, TheFirstBoardIsBigWithItsCaptionUnderIt) {
    const Shape& shape = GetParam();
    for (const Screen& screen : Screens()) {
        if (std::string(screen.name).rfind("Tutorial", 0) != 0) continue;
        SCOPED_TRACE(screen.name);
        for (const char* language : {"", "de", "es"}) {
            SCOPED_TRACE(language);
            const Seen seen = Look(shape, screen, nullptr, language);
            ASSERT_EQ(seen.cells.size(), 4u) << seen.trace;
            const Box board = BoardBox(seen.cells);
            const double cell = board.w / 2;
            // A phone (9:16 or taller) by its width, any wider screen by its height.
            if (shape.w * 16 <= shape.h * 9) {
                EXPECT_GE(board.w, 0.5 * shape.w) << "board " << Text(board);
            } else {
                EXPECT_GE(board.h, 0.3 * shape.h) << "board " << Text(board);
            }
            Box card;
            bool found = false;
            for (const auto& e : seen.ui["elements"]) {
                if (e["path"] == "TutorialScreen/SafeArea/CaptionCard") {
                    card = BoxOf(e["rect"]);
                    found = true;
                }
            }
            ASSERT_TRUE(found) << seen.ui.dump();
            // The word under the taps counter reads on a small phone: capitals
            // 11 px tall or more from 390 pixels wide (a line is 1.2 of the font's
            // size, a capital 0.73 of it).
            if (shape.w >= 390) {
                bool caption = false;
                for (const auto& e : seen.ui["elements"]) {
                    if (e["path"] != "TutorialScreen/SafeArea/TapsCaption") continue;
                    caption = true;
                    const double capitals = BoxOf(e["textRect"]).h / 1.2 * 0.73;
                    EXPECT_GE(capitals, 11.0) << "TAPS LEFT " << Text(BoxOf(e["textRect"]));
                }
                EXPECT_TRUE(caption) << "the taps counter's caption shows";
            }
            EXPECT_GE(card.y, board.b()) << "card " << Text(card) << " board " << Text(board);
            EXPECT_LE(card.y - board.b(), 1.25 * cell)
                << "card " << Text(card) << " board " << Text(board);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& param) {
                             return std::string(param.param.name);
                         });

void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.name;
}

// The board of play uses the room the display leaves it: it fills the safe
// area's width or the height between the score's band and the buttons (or the
// safe area's foot, where the buttons stand beside it), and stands halfway
// between them, the free height shared out above and below it.
class BoardShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(BoardShapes, TheBoardIsBigAndBalancedBetweenTheBands) {
    const Shape& shape = GetParam();
    const Screen* gameplay = nullptr;
    for (const Screen& screen : Screens()) {
        if (std::string(screen.name) == "Gameplay") gameplay = &screen;
    }
    ASSERT_NE(gameplay, nullptr);
    const Seen seen = Look(shape, *gameplay);
    ASSERT_FALSE(seen.cells.empty()) << seen.trace;
    const Box board = BoardBox(seen.cells);
    const Box safe = BoxOf(seen.ui["safe"]);
    double hudBottom = safe.y;
    double buttonsTop = safe.b();
    bool beside = false;
    for (const auto& e : seen.ui["elements"]) {
        const std::string path = e["path"];
        const Box r = BoxOf(e["rect"]);
        if (Under(path, "GameplayScreen/SafeArea/TopBar")) hudBottom = std::max(hudBottom, r.b());
        if (e["kind"] == "button" && Under(path, "GameplayScreen/SafeArea/BottomBar")) {
            if (r.y < board.b()) beside = true;
            buttonsTop = std::min(buttonsTop, r.y);
        }
    }
    const double below = beside ? safe.b() : buttonsTop;
    const double cell = board.w / 5;
    const std::string at = "board " + Text(board) + " between " + std::to_string(hudBottom) +
                           " and " + std::to_string(below) + (beside ? " (buttons beside)" : "");
    EXPECT_NEAR(board.y - hudBottom, below - board.b(), 0.5 * cell) << at;
    EXPECT_TRUE(board.w >= 0.85 * safe.w || board.h >= 0.8 * (below - hudBottom)) << at;
}

INSTANTIATE_TEST_SUITE_P(Play, BoardShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& param) {
                             return std::string(param.param.name);
                         });

// The consent card is as tall as what it holds: no empty band inside it (above
// the icon, between icon, text and buttons, under the buttons) takes more than
// a tenth of its height.
class CardShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(CardShapes, TheConsentCardHoldsNoEmptyBand) {
    const Shape& shape = GetParam();
    const Seen seen = Look(shape, Screens()[0]);
    ASSERT_TRUE(seen.ui.is_object()) << seen.trace;
    const std::string cardPath = "ConsentCanvas/SafeArea/Consent";
    Box card;
    std::vector<std::pair<double, double>> held;  // top and bottom of each thing on it
    for (const auto& e : seen.ui["elements"]) {
        const std::string path = e["path"];
        if (path == cardPath) card = BoxOf(e["rect"]);
        if (!Under(path, cardPath)) continue;
        const Box r = e["kind"] == "label" ? BoxOf(e["textRect"]) : BoxOf(e["rect"]);
        held.emplace_back(r.y, r.b());
    }
    ASSERT_GT(card.h, 0) << seen.ui.dump();
    ASSERT_FALSE(held.empty());
    std::sort(held.begin(), held.end());
    double reached = card.y;
    double widest = 0;
    for (const auto& [top, bottom] : held) {
        widest = std::max(widest, top - reached);
        reached = std::max(reached, bottom);
    }
    widest = std::max(widest, card.b() - reached);
    EXPECT_LE(widest, 0.1 * card.h) << "card " << Text(card);
}

INSTANTIATE_TEST_SUITE_P(Consent, CardShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& param) {
                             return std::string(param.param.name);
                         });

// The screen changes under a running game: every screen follows its new safe
// area (and size) as if it had started there.
struct Turn {
    const char* name;
    Shape from, to;
};

void PrintTo(const Turn& turn, std::ostream* os) {
    *os << turn.name;
}

const Turn kTurns[] = {
    {"NotchLearntLate", kShapes[4], kShapes[5]},
    {"NotchGoneAgain", kShapes[5], kShapes[4]},
    {"PhoneTurnedOnItsSide", kShapes[5], {"Phone844x390Notch", 844, 390, 47, 0, 34, 21}},
    {"WindowResized", kShapes[8], kShapes[9]},
};

class SafeAreaFollows : public ::testing::TestWithParam<Turn> {};

TEST_P(SafeAreaFollows, EveryScreenFitsTheNewSafeArea) {
    const Turn& turn = GetParam();
    const Box safe{static_cast<double>(turn.to.left), static_cast<double>(turn.to.top),
                   static_cast<double>(turn.to.w - turn.to.left - turn.to.right),
                   static_cast<double>(turn.to.h - turn.to.top - turn.to.bottom)};
    for (const Screen& screen : Screens()) {
        SCOPED_TRACE(screen.name);
        const Seen seen = Look(turn.from, screen, &turn.to);
        ASSERT_TRUE(seen.ui.is_object()) << seen.trace;
        const Box reported = BoxOf(seen.ui["safe"]);
        EXPECT_TRUE(Inside(reported, safe) && Inside(safe, reported))
            << "safe " << Text(reported) << " is not " << Text(safe);
        std::string all;
        for (const std::string& f : Faults(turn.to, screen, seen))
            all += "\n  " + f;
        EXPECT_TRUE(all.empty()) << "faults:" << all;
    }
}

INSTANTIATE_TEST_SUITE_P(MidRun, SafeAreaFollows, ::testing::ValuesIn(kTurns),
                         [](const ::testing::TestParamInfo<Turn>& param) {
                             return std::string(param.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(AllScreens, WindowShapes, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.shape.name) + "_" +
                                    param.param.screen.name;
                         });

INSTANTIATE_TEST_SUITE_P(Translated, WindowShapes, ::testing::ValuesIn(TranslatedCases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return param.param.language + "_" + param.param.shape.name + "_" +
                                    param.param.screen.name;
                         });

}  // namespace
