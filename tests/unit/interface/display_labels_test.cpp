#include <algorithm>
#include <ostream>
#include <vector>

#include <glm/vec3.hpp>

#include "board/tile.hpp"
#include "display_fixture.hpp"
#include "foundation/messaging/messenger.hpp"
#include "interface/show_combo.hpp"
#include "interface/taps_left_update.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/camera.hpp"
#include "platform/tween/tween_manager.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_text.hpp"

namespace display_test {
namespace {

// --- taps left ----------------------------------------------------------------

class TapsLeftTest : public DisplayTest {
  protected:
    void Build() {
        world->Build([&] {
            rt::GameObject* canvas = world->CreateGameObject("Canvas");
            canvas->AddComponent<rt::Canvas>();
            rt::GameObject* go = world->CreateGameObject("TapsLeft", &canvas->transform());
            rect = go->AddComponent<rt::RectTransform>();
            label = go->AddComponent<rt::UiText>();
            taps = go->AddComponent<TapsLeftUpdate>();
        });
    }
    glm::vec3 Scale() const { return rect->transform().localScale(); }

    rt::RectTransform* rect = nullptr;
    rt::UiText* label = nullptr;
    TapsLeftUpdate* taps = nullptr;
};

TEST_F(TapsLeftTest, DrawsTheEnergyWithItsIconOnTheFirstFrame) {
    tap->SetEnergyLeft(7);
    Build();
    EXPECT_EQ(taps->energyRT, rect);
    EXPECT_EQ(label->text, "");
    Frames(1);
    EXPECT_EQ(label->text, "<sprite=4>7");
    EXPECT_EQ(Scale(), glm::vec3(1.0f));  // no pulse on the first draw
}

TEST_F(TapsLeftTest, NegativeEnergyLeavesTheLastText) {
    tap->SetEnergyLeft(2);
    Build();
    Frames(1);
    tap->SetEnergyLeft(-1);
    Messenger::Broadcast(Message::OnEnergyVisualsUpdate, true);
    EXPECT_EQ(label->text, "<sprite=4>2");
    Frames(3);
    EXPECT_EQ(Scale(), glm::vec3(1.0f));
}

TEST_F(TapsLeftTest, APulseDuringAPulseStartsAgainFromTheRestingScale) {
    tap->SetEnergyLeft(4);
    Build();
    Frames(1);
    Messenger::Broadcast(Message::OnEnergyVisualsUpdate, true);
    Frames(3);
    EXPECT_NE(Scale(), glm::vec3(1.0f));
    // Without the rewind the second punch would take the swollen scale as its rest.
    Messenger::Broadcast(Message::OnEnergyVisualsUpdate, true);
    Frames(3);
    EXPECT_NE(Scale(), glm::vec3(1.0f));
    Seconds(0.4);
    EXPECT_EQ(Scale(), glm::vec3(1.0f));
}

TEST_F(TapsLeftTest, InterruptedPulsesLeaveNothingBehind) {
    tap->SetEnergyLeft(4);
    Build();
    Frames(1);
    for (int i = 0; i < 20; ++i) {
        Messenger::Broadcast(Message::OnEnergyVisualsUpdate, true);
        Frames(2);
    }
    Seconds(0.4);
    EXPECT_EQ(Scale(), glm::vec3(1.0f));
    EXPECT_FALSE(rt::Tweens::IsTweening(*rect));
    EXPECT_EQ(world->tweens().ActiveCount(), 0u);
}

// --- combo labels ---------------------------------------------------------------

class ComboTest : public DisplayTest {
  protected:
    void Build(int poolSize) {
        world->Build([&] {
            rt::GameObject* camObject = world->CreateGameObject("Main Camera");
            camObject->SetTag("MainCamera");
            camObject->transform().SetPosition({0.0f, 0.0f, -10.0f});
            cam = camObject->AddComponent<rt::Camera>();
            rt::GameObject* canvas = world->CreateGameObject("Canvas");
            canvas->AddComponent<rt::Canvas>();
            combo = canvas->AddComponent<ShowCombo>();
            for (int i = 0; i < poolSize; ++i) {
                rt::GameObject* go = world->CreateGameObject("Combo", &canvas->transform());
                go->AddComponent<rt::RectTransform>();
                go->AddComponent<rt::UiText>();
                go->SetActive(false);
                combo->comboObjects.push_back(go);
            }
        });
    }
    glm::vec3 PositionOf(int i) const {
        return combo->comboObjects[static_cast<size_t>(i)]
            ->GetComponent<rt::RectTransform>()
            ->position();
    }
    std::string TextOf(int i) const {
        return combo->comboObjects[static_cast<size_t>(i)]
            ->GetComponentInChildren<rt::UiText>(true)
            ->text;
    }

    rt::Camera* cam = nullptr;
    ShowCombo* combo = nullptr;
};

TEST_F(ComboTest, LabelRisesStraightUpFromAboveItsTileAndReturnsToThePool) {
    Build(2);
    EXPECT_EQ(combo->cam, cam);
    const glm::vec3 at{1.0f, 2.0f, 0.0f};
    const glm::vec3 screen = cam->WorldToScreenPoint(at);
    Messenger::Broadcast(Message::OnCombo, 3, at);
    rt::GameObject* label = combo->comboObjects[0];
    ASSERT_TRUE(label->activeSelf());
    EXPECT_FALSE(combo->comboObjects[1]->activeSelf());
    EXPECT_EQ(TextOf(0), "x3");
    // Centred over the tile, its foot at the tile's upper edge (half a cell up).
    auto* rect = label->GetComponent<rt::RectTransform>();
    const float tileTop = cam->WorldToScreenPoint(at + glm::vec3(0.0f, 0.5f, 0.0f)).y;
    const rt::UiRect start = rect->ScreenRect();
    EXPECT_NEAR(start.center().x, screen.x, 1e-3f);
    EXPECT_NEAR(start.yMin(), tileTop, 1e-3f);
    EXPECT_GT(tileTop, screen.y);

    Seconds(0.98);
    EXPECT_TRUE(label->activeSelf());
    Seconds(0.05);
    EXPECT_FALSE(label->activeSelf());
    // Straight up, never across into the next column.
    const rt::UiRect end = rect->ScreenRect();
    EXPECT_NEAR(end.center().x, screen.x, 1e-2f);
    EXPECT_GT(end.yMin(), start.yMin() + 100.0f);
}

// A combo by an edge or a corner of the screen keeps its whole label on the
// screen from the start of its rise to the end.
TEST_F(ComboTest, ALabelByAnEdgeStaysWhollyOnTheScreenAllTheWayUp) {
    struct Case {
        const char* what;
        glm::vec3 at;
    };
    const Case cases[] = {
        {"the middle", {0.0f, 0.0f, 0.0f}},
        {"past the right edge", {1e4f, 0.0f, 0.0f}},
        {"past the top", {0.0f, 1e4f, 0.0f}},
        {"the top-right corner", {1e4f, 1e4f, 0.0f}},
        {"past the bottom-left", {-1e4f, -1e4f, 0.0f}},
    };
    Build(1);
    const auto& screen = world->screen();
    ASSERT_GT(screen.width, 0);
    ASSERT_GT(screen.height, 0);
    auto* rect = combo->comboObjects[0]->GetComponent<rt::RectTransform>();
    rect->sizeDelta = {260.0f, 100.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Messenger::Broadcast(Message::OnCombo, 15, c.at);
        ASSERT_TRUE(combo->comboObjects[0]->activeSelf());
        const glm::vec3 start = rect->position();
        // At the start, half-way and just before the rise ends.
        double elapsed = 0.0;
        for (double step : {0.0, 0.5, 0.45}) {
            Seconds(step);
            elapsed += step;
            const rt::UiRect box = rect->ScreenRect();
            EXPECT_GE(box.xMin(), -1e-3f) << "after " << elapsed << " s";
            EXPECT_GE(box.yMin(), -1e-3f) << "after " << elapsed << " s";
            EXPECT_LE(box.xMax(), static_cast<float>(screen.width) + 1e-3f)
                << "after " << elapsed << " s";
            EXPECT_LE(box.yMax(), static_cast<float>(screen.height) + 1e-3f)
                << "after " << elapsed << " s";
        }
        // It still rises (or, pinned under the top, at least does not sink).
        EXPECT_GE(rect->position().y, start.y);
        Seconds(0.2);
        ASSERT_FALSE(combo->comboObjects[0]->activeSelf());
    }
}

// The refill drops a tile into the cell above the merged one while the label
// rises: the label keeps off both numbers (the lower half of each face, as the
// blocks are drawn, their depth and the camera's tilt included) the whole way
// up, and stays centred over the merged tile.
struct UnderATile {
    const char* what;
    float tilt;  // degrees about x, the camera looking down at the board
    int merged;  // the merged tile's number
    int above;   // the number of the tile that falls in above it
};

void PrintTo(const UnderATile& c, std::ostream* os) {
    *os << c.what;
}

class ComboUnderATileTest : public ComboTest, public ::testing::WithParamInterface<UnderATile> {};

TEST_P(ComboUnderATileTest, NeverCoversATilesNumber) {
    const UnderATile& c = GetParam();
    Build(1);
    const glm::quat tilt = rt::Transform::EulerToQuat({c.tilt, 0.0f, 0.0f});
    cam->transform().SetRotation(tilt);
    cam->transform().SetPosition(-(tilt * glm::vec3(0, 0, 1)) * 10.0f);
    const glm::vec3 at{1.0f, -1.0f, 0.0f};
    auto place = [&](int number, const glm::vec3& where) {
        Tile* tile = nullptr;
        world->Build([&] {
            tile = world->CreateGameObject("Tile")->AddComponent<Tile>();
            tile->Number = number;
            tile->transform().SetPosition(where);
        });
        return tile;
    };
    const Tile* merged = place(c.merged, at);
    // The lower half of a face as drawn (y up): where its number is.
    auto numberBand = [&](const Tile& tile) {
        const glm::vec3 p = tile.transform().position();
        const float d = -Tile::BlockDepth(tile.Number);
        const glm::vec3 lo = cam->WorldToScreenPoint(p + glm::vec3(-0.45f, -0.45f, d));
        const glm::vec3 mid = cam->WorldToScreenPoint(p + glm::vec3(0.45f, 0.0f, d));
        return rt::UiRect{lo.x, lo.y, mid.x - lo.x, mid.y - lo.y};
    };
    auto* rect = combo->comboObjects[0]->GetComponent<rt::RectTransform>();
    // A label a third of a face high, as the game's is.
    const rt::UiRect face = numberBand(*merged);
    rect->sizeDelta = {face.width, face.height * 2.0f / 3.0f};
    Messenger::Broadcast(Message::OnCombo, 4, at);
    ASSERT_TRUE(combo->comboObjects[0]->activeSelf());
    const Tile* above = place(c.above, at + glm::vec3(0.0f, 1.0f, 0.0f));
    double elapsed = 0.0;
    for (double step : {0.0, 0.1, 0.2, 0.3, 0.35}) {
        Seconds(step);
        elapsed += step;
        const rt::UiRect box = rect->ScreenRect();
        EXPECT_NEAR(box.center().x, face.center().x, 1e-2f) << "after " << elapsed << " s";
        for (const Tile* tile : {merged, above}) {
            rt::UiRect band = numberBand(*tile);
            if (tile == above) {
                // Below the top edge of the merged face the nearer merged
                // block hides the face above.
                const float hidden = std::max(0.0f, face.yMax() + face.height - band.yMin());
                band.y += hidden;
                band.height -= hidden;
            }
            const bool overlaps = box.xMin() < band.xMax() && band.xMin() < box.xMax() &&
                                  box.yMin() < band.yMax() - 1e-3f &&
                                  band.yMin() + 1e-3f < box.yMax();
            EXPECT_FALSE(overlaps) << "the " << tile->Number << "'s number after " << elapsed
                                   << " s: label y " << box.yMin() << ".." << box.yMax()
                                   << ", number y " << band.yMin() << ".." << band.yMax();
        }
    }
    Seconds(0.2);
    EXPECT_FALSE(combo->comboObjects[0]->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Combos, ComboUnderATileTest,
    ::testing::Values(UnderATile{"StraightOn", 0.0f, 4, 6},
                      UnderATile{"TiltedAsTheGamesCamera", -12.0f, 4, 6},
                      UnderATile{"TiltedAShallowTileOntoADeepOne", -12.0f, 12, 1},
                      UnderATile{"TiltedADeepTileOntoAShallowOne", -12.0f, 2, 15}),
    [](const ::testing::TestParamInfo<UnderATile>& param) {
        return std::string(param.param.what);
    });

TEST_F(ComboTest, ComboWithEveryLabelBusyIsNotShown) {
    Build(2);
    Messenger::Broadcast(Message::OnCombo, 2, glm::vec3(0.0f));
    Messenger::Broadcast(Message::OnCombo, 4, glm::vec3(0.0f));
    Messenger::Broadcast(Message::OnCombo, 9, glm::vec3(0.0f));
    EXPECT_EQ(TextOf(0), "x2");
    EXPECT_EQ(TextOf(1), "x4");
    Seconds(1.1);
    // Both free again: the next combo takes the first label.
    Messenger::Broadcast(Message::OnCombo, 5, glm::vec3(0.0f));
    EXPECT_TRUE(combo->comboObjects[0]->activeSelf());
    EXPECT_FALSE(combo->comboObjects[1]->activeSelf());
    EXPECT_EQ(TextOf(0), "x5");
}

}  // namespace
}  // namespace display_test
