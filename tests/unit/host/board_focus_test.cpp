// The keyboard's focus ring: drawn in the scene's draw list (so every
// rasteriser shows it) over the focused cell, never off the board, and only
// for someone who has pressed a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/headless_run.hpp"
#include "host/script_line.hpp"
#include "host/ui_probe.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input_system.hpp"
#include "platform/input/key_code.hpp"
#include "platform/render/draw_list.hpp"

namespace {

using json = nlohmann::ordered_json;

constexpr int kWidth = 1080;
// The height is used twice: as the run's screen size and to turn picture rows upside down in
// CellsOnScreen, so both must take it from here.
constexpr int kHeight = 1920;

// A box that starts inside out, with its low sides at 1e9 and its high sides at -1e9, can be grown
// by min and max: the first point sets all four sides.
struct Box {
    float x0, y0, x1, y1;  // screen pixels, origin bottom-left
    float cx() const { return (x0 + x1) / 2; }
    float cy() const { return (y0 + y1) / 2; }
    bool Holds(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The ring's quad in the frame's draw list, if it is drawn.
std::optional<Box> RingDrawn(rt::World& world) {
    rt::DrawList list;
    rt::BuildDrawList(world, list);
    std::optional<Box> found;
    for (const rt::DrawCommand& c : list.commands) {
        // The ring is recognised by its texture name alone, so renaming that texture would make
        // each test here see no ring.
        if (c.kind != rt::DrawCommand::Kind::Image || c.texture != "focus_ring") continue;
        // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that has a
        // value to return. After the failure is noted, the later quad replaces the earlier one.
        EXPECT_FALSE(found.has_value()) << "the ring is drawn twice";
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const rt::DrawVertex& v : c.vertices) {
            // Taking the extremes of the vertices gives the quad's bounds whatever order its
            // corners come in.
            b = {std::min(b.x0, v.position.x), std::min(b.y0, v.position.y),
                 std::max(b.x1, v.position.x), std::max(b.y1, v.position.y)};
        }
        found = b;
    }
    return found;
}

struct Cells {
    std::vector<std::pair<std::vector<int>, Box>> rects;  // cell -> block on screen
    Box board{1e9f, 1e9f, -1e9f, -1e9f};
    // A cell that is not on the board fails the test but does not stop it: the caller goes on with
    // a box of zeros.
    Box Of(int column, int row) const {
        for (const auto& [cell, box] : rects)
            if (cell[0] == column && cell[1] == row) return box;
        ADD_FAILURE() << "no cell " << column << "," << row;
        return {};
    }
};

Cells CellsOnScreen(rt::World& world) {
    Cells out;
    for (const auto& c : tilerise::host::CellRectsOnPicture(world, kHeight)) {
        const auto& r = c["rect"];
        const float x = r["x"], y = r["y"], w = r["w"], h = r["h"];
        // The reported rects measure y down from the top of the picture, while the draw list
        // measures up from the bottom. A block at y = 100 with h = 200 spans 1620 to 1820 here,
        // since 1920 - 100 - 200 = 1620.
        const Box b{x, kHeight - y - h, x + w, kHeight - y};
        out.rects.push_back({c["cell"].get<std::vector<int>>(), b});
        // The board's box is the union of the cells' blocks, which the edge tests measure the ring
        // against.
        out.board = {std::min(out.board.x0, b.x0), std::min(out.board.y0, b.y0),
                     std::max(out.board.x1, b.x1), std::max(out.board.y1, b.y1)};
    }
    return out;
}

// Runs the game without a window from script lines, with a fixed seed so that each test starts on
// the same board. The run is declared after the options and the output stream it is built from, so
// it is destroyed before them.
class Driver {
  public:
    Driver() {
        options_.seed = 7;
        options_.screenWidth = kWidth;
        options_.screenHeight = kHeight;
        // Built here rather than in the initialiser list, because the options must be filled in
        // first.
        run_.emplace(options_, out_);
        EXPECT_EQ(run_->Setup(), 0);
    }
    // Line numbers carry on from one call to the next, starting at 1, as if all the calls were one
    // script.
    void Lines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines)
            run_->Execute(tilerise::host::ParseScriptLine(line, ++n_));
    }
    rt::World& world() { return run_->world(); }
    // Through the tutorial (its taps by pointer) onto the shipped board.
    void PastTheTutorial() {
        // Four taps on cell (1, 0), with the board left to settle before each. These are pointer
        // presses, so the tutorial ends with no ring shown.
        Lines({"settle", "tapcell 1 0", "settle", "tapcell 1 0", "settle", "tapcell 1 0", "settle",
               "tapcell 1 0", "settle", "settle"});
    }

  private:
    tilerise::host::HeadlessOptions options_;
    std::ostringstream out_;
    std::optional<tilerise::host::HeadlessRun> run_;
    int n_ = 0;
};

TEST(BoardFocusRing, IsDrawnOnlyFromTheFirstKeyUntilAPointerPress) {
    Driver driver;
    driver.PastTheTutorial();
    EXPECT_FALSE(RingDrawn(driver.world()).has_value()) << "shown before any key";

    // The first key shows the ring where it starts, the middle of the board,
    // without moving it.
    driver.Lines({"key Right"});
    const Cells cells = CellsOnScreen(driver.world());
    std::optional<Box> ring = RingDrawn(driver.world());
    ASSERT_TRUE(ring.has_value());
    // Comparing centres is enough to tell the cell, as the ring itself is larger than the block it
    // surrounds.
    EXPECT_TRUE(cells.Of(2, 2).Holds(ring->cx(), ring->cy()));

    // The ring is already visible, so this second Right is the first key that moves it, from
    // column 2 to 3. The cells measured above still serve, since a key moves the ring and not the
    // blocks.
    driver.Lines({"key Right"});
    ring = RingDrawn(driver.world());
    ASSERT_TRUE(ring.has_value());
    EXPECT_TRUE(cells.Of(3, 2).Holds(ring->cx(), ring->cy()));

    // A pointer press hides it; the next key brings it back where it was.
    driver.Lines({"tapcell 0 0", "settle"});
    EXPECT_FALSE(RingDrawn(driver.world()).has_value()) << "still shown after a pointer press";
    driver.Lines({"key Up"});
    ring = RingDrawn(driver.world());
    ASSERT_TRUE(ring.has_value());
    // Still (3, 2) and not (3, 3): the Up that brings the ring back is spent on showing it. The
    // cells are measured again because the tap may have changed the board.
    EXPECT_TRUE(CellsOnScreen(driver.world()).Of(3, 2).Holds(ring->cx(), ring->cy()));
}

TEST(BoardFocusRing, KeysStruckWithinOneFrameMoveItOneCellEach) {
    Driver driver;
    driver.PastTheTutorial();
    driver.Lines({"key Up"});  // shows the ring on (2, 2)
    // Puts a press and its release straight into the input queue without running a frame, so that
    // several strokes can wait for the same one.
    auto stroke = [&](rt::KeyCode key) {
        driver.world().input().QueueKey(key, true);
        driver.world().input().QueueKey(key, false);
    };
    stroke(rt::KeyCode::RightArrow);
    stroke(rt::KeyCode::RightArrow);
    stroke(rt::KeyCode::UpArrow);
    // All six queued events meet in this single frame. Two Rights and an Up lead from (2, 2) to
    // (4, 3); reading a key merely as down or not would lose the second Right.
    driver.Lines({"frames 1"});
    const std::optional<Box> ring = RingDrawn(driver.world());
    ASSERT_TRUE(ring.has_value());
    EXPECT_TRUE(CellsOnScreen(driver.world()).Of(4, 3).Holds(ring->cx(), ring->cy()));
}

struct EdgeCase {
    const char* name;
    std::vector<std::string> keys;  // after the key that shows the ring on (2, 2)
    int column, row;
};

class BoardFocusEdges : public ::testing::TestWithParam<EdgeCase> {};

// The counts used below exceed the distance to the edge on purpose: from column 2, eight Lefts
// reach column 0 after two and the other six must do nothing.
std::vector<std::string> Times(int n, const std::string& key) {
    return std::vector<std::string>(static_cast<size_t>(n), "key " + key);
}

// The first list is taken by value, so the caller's own list is not changed.
std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_P(BoardFocusEdges, TheRingStaysOnTheBoard) {
    const EdgeCase& c = GetParam();
    Driver driver;
    driver.PastTheTutorial();
    // This key is spent on showing the ring at (2, 2), so the case's own keys all count as moves.
    driver.Lines({"key Up"});
    driver.Lines(c.keys);
    const Cells cells = CellsOnScreen(driver.world());
    const std::optional<Box> ring = RingDrawn(driver.world());
    ASSERT_TRUE(ring.has_value());
    EXPECT_TRUE(cells.Of(c.column, c.row).Holds(ring->cx(), ring->cy()));
    // The ring rims the cell a little outside its block, never a cell's width
    // past the board.
    const float slack = (cells.Of(0, 0).x1 - cells.Of(0, 0).x0) / 4;
    // The slack is a quarter of a block's width: with blocks 200 pixels wide the ring may reach 50
    // pixels past the board.
    EXPECT_GE(ring->x0, cells.board.x0 - slack);
    EXPECT_LE(ring->x1, cells.board.x1 + slack);
    EXPECT_GE(ring->y0, cells.board.y0 - slack);
    EXPECT_LE(ring->y1, cells.board.y1 + slack);
}

// The expected cells show a board of columns 0 to 4 and rows 0 to 5. In BackFromTheEdge, four of
// the six Lefts are surplus; if they were remembered, the single Right would leave the ring at
// column 0 instead of 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, BoardFocusEdges,
    ::testing::Values(EdgeCase{"FarLeft", Times(8, "Left"), 0, 2},
                      EdgeCase{"FarRight", Times(8, "Right"), 4, 2},
                      EdgeCase{"FarDown", Times(8, "Down"), 2, 0},
                      EdgeCase{"FarUp", Times(8, "Up"), 2, 5},
                      EdgeCase{"BottomLeft", Then(Times(6, "Left"), Times(6, "Down")), 0, 0},
                      EdgeCase{"TopRight", Then(Times(6, "Right"), Times(9, "Up")), 4, 5},
                      EdgeCase{"BackFromTheEdge", Then(Times(6, "Left"), Times(1, "Right")), 1, 2}),
    [](const ::testing::TestParamInfo<EdgeCase>& p) { return std::string(p.param.name); });

// For a word that is not known the key is a placeholder and is not compared.
struct KeyName {
    const char* word;
    bool known;
    rt::KeyCode key;
};

class ScriptKeyNames : public ::testing::TestWithParam<KeyName> {};

// The result and the key are checked apart, so a word that is recognised but mapped to the wrong
// key also fails.
TEST_P(ScriptKeyNames, ReadInAnyCaseAndOnlyTheListedOnes) {
    const KeyName& c = GetParam();
    rt::KeyCode key = rt::KeyCode::None;
    EXPECT_EQ(tilerise::host::ParseKeyName(c.word, key), c.known) << c.word;
    if (c.known) {
        EXPECT_EQ(key, c.key) << c.word;
    }
}

// The refused words sit next to accepted ones: F0 and F13 just outside F1 to F12, and F+1, which a
// number parser that takes a sign would read as F1.
INSTANTIATE_TEST_SUITE_P(
    Words, ScriptKeyNames,
    ::testing::Values(
        KeyName{"Up", true, rt::KeyCode::UpArrow}, KeyName{"left", true, rt::KeyCode::LeftArrow},
        KeyName{"ENTER", true, rt::KeyCode::Return}, KeyName{"Space", true, rt::KeyCode::Space},
        KeyName{"Tab", true, rt::KeyCode::Tab}, KeyName{"Escape", true, rt::KeyCode::Escape},
        KeyName{"Shift", true, rt::KeyCode::LeftShift}, KeyName{"m", true, rt::KeyCode::M},
        KeyName{"Z", true, rt::KeyCode::Z}, KeyName{"7", true, rt::KeyCode::Alpha7},
        KeyName{"F1", true, rt::KeyCode::F1}, KeyName{"f11", true, rt::KeyCode::F11},
        KeyName{"F12", true, rt::KeyCode::F12}, KeyName{"F13", false, {}}, KeyName{"F0", false, {}},
        KeyName{"F+1", false, {}}, KeyName{"", false, {}}, KeyName{"Upp", false, {}},
        KeyName{"AB", false, {}}),
    [](const ::testing::TestParamInfo<KeyName>& p) {
        // Test names may hold only letters, digits and underscores and must be unique. The index
        // keeps F1 and F+1 apart, as W10_F1 and W15_F1, and gives the empty word a name, W16_.
        std::string name;
        for (char ch : std::string(p.param.word))
            if (std::isalnum(static_cast<unsigned char>(ch)) != 0) name += ch;
        return "W" + std::to_string(p.index) + "_" + name;
    });

}  // namespace
