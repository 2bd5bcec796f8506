/*
 * Checks how UI rectangles get from anchors, pivots and offsets to screen pixels, and how canvases
 * are ordered. The fixture builds a world with one root canvas on a 1080 x 1920 screen; tests hang
 * rectangles below it, change the screen or layout fields, and read back local and screen
 * rectangles. Layout values are read straight after they are written, without stepping the world;
 * only the tween test advances time. Expected pixels count from the bottom-left corner with y
 * upwards, while sizes and anchored positions are in canvas units, which the canvas scale turns
 * into pixels.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/world.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"

namespace rt {
// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the same
// namespace as UiRect. With it, a failed comparison prints the four numbers.
void PrintTo(const UiRect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace rt

namespace {

// An absolute tolerance, used for pixels, canvas units and anchor fractions alike. Near 2500
// neighbouring floats are about 0.00024 apart, so it leaves room for only a few rounding steps.
constexpr float kTol = 1e-3f;

::testing::AssertionResult RectNear(const rt::UiRect& a, const rt::UiRect& e) {
    // All four fields must be close. A NaN in either rectangle makes its comparison false and so
    // ends in the failure branch.
    if (std::abs(a.x - e.x) <= kTol && std::abs(a.y - e.y) <= kTol &&
        std::abs(a.width - e.width) <= kTol && std::abs(a.height - e.height) <= kTol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "{" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << "} is not {"
           << e.x << ", " << e.y << ", " << e.width << ", " << e.height << "}";
}
::testing::AssertionResult Vec2Near(glm::vec2 a, glm::vec2 e) {
    if (std::abs(a.x - e.x) <= kTol && std::abs(a.y - e.y) <= kTol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") is not (" << e.x << ", " << e.y << ")";
}

struct UiLayoutFixture : ::testing::Test {
    rt::World world;
    // Points at a component created through the world in SetUp, and is never deleted here.
    rt::Canvas* canvas = nullptr;

    // Also resets the safe area to the full screen, so a test that wants insets must set them
    // after this call.
    void SetScreen(int w, int h) {
        world.screen().width = w;
        world.screen().height = h;
        world.screen().safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    }
    void SetUp() override {
        SetScreen(1080, 1920);
        auto* go = world.CreateGameObject("Canvas");
        go->AddComponent<rt::RectTransform>();
        canvas = go->AddComponent<rt::Canvas>();
    }
    // A null parent means directly under the canvas. Anchors, pivot and size keep their defaults
    // until the test sets them.
    rt::RectTransform* Rect(const char* name, rt::Transform* parent = nullptr) {
        auto* go = world.CreateGameObject(name, parent ? parent : &canvas->transform());
        return go->AddComponent<rt::RectTransform>();
    }
};

TEST_F(UiLayoutFixture, TheCanvasFitsTheReferenceInsideEveryScreen) {
    struct Case {
        int w, h;
        float scale;
        glm::vec2 canvas;  // its size in units
    };
    // The scale is the smaller of w / 1080 and h / 1920, and the canvas size is the screen divided
    // by it. For 1280 x 800 the ratios are 1.185 and 0.4167, so the height decides and the width
    // becomes 1280 / 0.4167 = 3072 units.
    const Case cases[] = {
        {1080, 1920, 1.0f, {1080, 1920}},
        // Taller than the reference: the width decides, the canvas gains height.
        {540, 1260, 0.5f, {1080, 2520}},
        {390, 844, 390.0f / 1080.0f, {1080, 844.0f * 1080.0f / 390.0f}},
        // Wider: the height decides, the canvas gains width.
        {768, 1024, 1024.0f / 1920.0f, {768.0f * 1920.0f / 1024.0f, 1920}},
        {1280, 800, 800.0f / 1920.0f, {3072, 1920}},
        {1920, 1080, 1080.0f / 1920.0f, {1920.0f * 1920.0f / 1080.0f, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        SetScreen(c.w, c.h);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
        const rt::UiRect r = canvas->CanvasRect();
        EXPECT_NEAR(r.width, c.canvas.x, 1e-2);
        EXPECT_NEAR(r.height, c.canvas.y, 1e-2);
        // The reference screen's rectangle always fits.
        EXPECT_GE(r.width + 1e-2f, 1080.0f);
        EXPECT_GE(r.height + 1e-2f, 1920.0f);
    }
}

TEST_F(UiLayoutFixture, CentredRectangleAtBothReferenceScales) {
    auto* r = Rect("Box");
    r->sizeDelta = {200, 100};
    r->anchoredPosition = {10, 20};

    struct Case {
        int w, h;
        float scale;
        glm::vec2 position;
        rt::UiRect screen;
    };
    // With the default centre anchors the pivot lands at 540 + 10, 960 + 20 = (550, 980). Taking
    // off half the size, 100 and 50, gives the corner (450, 930).
    const Case cases[] = {
        {1080, 1920, 1.0f, {550, 980}, {450, 930, 200, 100}},
        // Half the pixels: canvas units stay the same, pixels halve.
        {540, 960, 0.5f, {275, 490}, {225, 465, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        SetScreen(c.w, c.h);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
        EXPECT_TRUE(RectNear(canvas->CanvasRect(), {0, 0, 1080, 1920}));
        // The local rectangle is in canvas units whatever the screen.
        EXPECT_TRUE(RectNear(r->rect(), {-100, -50, 200, 100}));
        glm::vec3 p = r->position();
        EXPECT_TRUE(Vec2Near({p.x, p.y}, c.position));
        EXPECT_TRUE(RectNear(r->ScreenRect(), c.screen));
    }
}

TEST_F(UiLayoutFixture, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        // The local rectangle is measured from the pivot in canvas units, the screen one in pixels
        // from the bottom-left. Sizes match in both because the canvas scale is 1 here.
        rt::UiRect local, screen;
    };
    // Size is the anchor span times the parent size plus sizeDelta, and the local corner is minus
    // pivot times size. For the inset case the height is 1920 - 60 = 1860; the pivot is the top
    // edge, at 1920, so the bottom lies at 60.
    const Case cases[] = {
        {"bottom-left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {30, 40},
         {100, 50},
         {0, 0, 100, 50},
         {30, 40, 100, 50}},
        {"top-right, pivot at its own top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 50},
         {-100, -50, 100, 50},
         {970, 1860, 100, 50}},
        {"full stretch",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {-540, -960, 1080, 1920},
         {0, 0, 1080, 1920}},
        {"stretch inset, hanging from the top-left",
         {0, 0},
         {1, 1},
         {0, 1},
         {0, 0},
         {-40, -60},
         {0, -1860, 1040, 1860},
         {0, 60, 1040, 1860}},
        {"horizontal band across the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, -20},
         {0, 200},
         {-540, -200, 1080, 200},
         {0, 1700, 1080, 200}},
    };
    // One rectangle serves all the cases, so the loop must assign all five layout fields or values
    // would leak from the case before.
    auto* r = Rect("Box");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->anchoredPosition = c.anchoredPosition;
        r->sizeDelta = c.sizeDelta;
        EXPECT_TRUE(RectNear(r->rect(), c.local));
        EXPECT_TRUE(RectNear(r->ScreenRect(), c.screen));
    }
}

TEST_F(UiLayoutFixture, NestedRectanglesFollowTheirParentAndItsScale) {
    auto* parent = Rect("Panel");
    parent->sizeDelta = {400, 300};
    // A plain object in between does not take part in the layout.
    auto* plain = world.CreateGameObject("Plain", &parent->transform());
    auto* child = Rect("Corner", &plain->transform());
    child->anchorMin = child->anchorMax = {1, 1};
    child->pivot = {1, 1};
    child->sizeDelta = {50, 50};
    child->anchoredPosition = {-10, -10};

    // The lookup passes over the plain object and stops at the panel.
    EXPECT_EQ(child->ParentRect(), parent);
    auto* canvasRect = canvas->GetComponent<rt::RectTransform>();
    EXPECT_EQ(parent->ParentRect(), canvasRect);
    EXPECT_EQ(canvasRect->ParentRect(), nullptr);
    EXPECT_EQ(child->canvas(), canvas);
    // The centred panel's top-right corner is (740, 1110). The offset puts the child's pivot at
    // (730, 1100), and its size of 50 puts the corner at (680, 1050).
    EXPECT_TRUE(RectNear(child->ScreenRect(), {680, 1050, 50, 50}));

    // Scaling the parent scales the child's offset and size about the parent's pivot.
    parent->transform().SetLocalScale({2, 2, 1});
    EXPECT_TRUE(RectNear(parent->ScreenRect(), {140, 660, 800, 600}));
    // The panel's corner is now (940, 1260). The offset of 10 counts as 20 pixels and the size of
    // 50 as 100, so 940 - 20 - 100 = 820.
    EXPECT_TRUE(RectNear(child->ScreenRect(), {820, 1140, 100, 100}));
    // The child's own rectangle is unchanged in its units.
    EXPECT_TRUE(RectNear(child->rect(), {-50, -50, 50, 50}));

    // Moving the parent moves the child with it.
    parent->transform().SetLocalScale({1, 1, 1});
    parent->anchoredPosition = {-100, 0};
    EXPECT_TRUE(RectNear(child->ScreenRect(), {580, 1050, 50, 50}));
}

TEST_F(UiLayoutFixture, SafeAreaAnchorsSpanTheSafePixels) {
    SetScreen(1080, 2400);
    // Leaves 66 pixels free at the bottom and 2400 - 66 - 2214 = 120 at the top.
    world.screen().safeArea = {0, 66, 1080, 2214};
    auto* panel = Rect("SafeArea");
    // With no extra size, the anchors alone set the panel's extent.
    panel->sizeDelta = {0, 0};
    const rt::PixelRect sa = world.screen().safeArea;
    const float w = static_cast<float>(world.screen().width);
    const float h = static_cast<float>(world.screen().height);
    panel->anchorMin = {sa.x / w, sa.y / h};
    panel->anchorMax = {(sa.x + sa.width) / w, (sa.y + sa.height) / h};

    EXPECT_TRUE(Vec2Near(panel->anchorMin, {0.0f, 0.0275f}));
    EXPECT_TRUE(Vec2Near(panel->anchorMax, {1.0f, 0.95f}));
    EXPECT_TRUE(RectNear(panel->ScreenRect(), {0, 66, 1080, 2214}));

    // The same on a half-size screen: the anchors are fractions, so the pixels follow.
    SetScreen(540, 1200);
    EXPECT_TRUE(RectNear(panel->ScreenRect(), {0, 33, 540, 1107}));
}

TEST_F(UiLayoutFixture, ScreenPointsAndSetPositionRoundTripUnderScaling) {
    SetScreen(540, 960);
    auto* parent = Rect("Panel");
    parent->anchoredPosition = {100, -200};
    parent->transform().SetLocalScale({2, 2, 1});
    auto* child = Rect("Child", &parent->transform());
    child->sizeDelta = {40, 20};
    child->pivot = {0, 0};

    // One pixel is 1 / (0.5 * 2) units of the child.
    glm::vec3 p = child->position();
    // The point is measured from the child's pivot, which is where position() lies.
    EXPECT_TRUE(Vec2Near(child->ScreenPointToLocalPoint({p.x + 50, p.y + 25}), {50, 25}));

    for (glm::vec2 target : {glm::vec2(10, 20), glm::vec2(500, 900), glm::vec2(-30, 0)}) {
        // The z of 7 is dropped: the position read back has z 0.
        child->SetPosition({target.x, target.y, 7});
        glm::vec3 now = child->position();
        EXPECT_TRUE(Vec2Near({now.x, now.y}, target));
        EXPECT_EQ(now.z, 0.0f);
    }
    // Anchored position is in the parent's units: 1 / (0.5 * 2) per pixel.
    child->SetPosition({0, 0, 0});
    glm::vec2 before = child->anchoredPosition;
    child->SetPosition({10, 0, 0});
    EXPECT_TRUE(Vec2Near(child->anchoredPosition - before, {10, 0}));

    // A canvas's own rectangle is the screen and cannot be moved.
    auto* canvasRect = canvas->GetComponent<rt::RectTransform>();
    canvasRect->SetPosition({5, 5, 0});
    EXPECT_TRUE(RectNear(canvasRect->ScreenRect(), {0, 0, 540, 960}));
}

TEST_F(UiLayoutFixture, CanvasesListByOrderThenCreation) {
    auto make = [&](const char* name, int order) {
        auto* c = world.CreateGameObject(name)->AddComponent<rt::Canvas>();
        c->sortingOrder = order;
        return c;
    };
    canvas->sortingOrder = 3;
    auto* a = make("A", 10);
    auto* b = make("B", -1);
    auto* c = make("C", 3);
    auto* off = make("Off", 0);
    off->gameObject().SetActive(false);
    // Canvas and C share order 3, and the one created first comes first. Off is left out because
    // its object is inactive.
    EXPECT_EQ(rt::Canvas::AllByDrawOrder(), (std::vector<rt::Canvas*>{b, canvas, c, a}));
    // Disabling the component alone is enough to drop the canvas, though its object stays active.
    b->SetEnabled(false);
    EXPECT_EQ(rt::Canvas::AllByDrawOrder(world), (std::vector<rt::Canvas*>{canvas, c, a}));
}

TEST_F(UiLayoutFixture, MoveTweenDrivesTheScreenPosition) {
    SetScreen(540, 960);
    auto* r = Rect("Flyer");
    rt::Tweens::Move(*r, {100, 200, 0}, 0.5f).SetEase(rt::Ease::Linear);
    // Fifteen steps are 0.25 s, half the tween, from the centre (270, 480). A step moves x by
    // about 5.7 pixels, so the tolerance of 0.5 would catch a tween one frame off.
    for (int i = 0; i < 15; ++i)
        world.Step(1.0 / 60);
    glm::vec3 mid = r->position();
    EXPECT_NEAR(mid.x, (270.0f + 100.0f) / 2, 0.5f);
    EXPECT_NEAR(mid.y, (480.0f + 200.0f) / 2, 0.5f);
    // That makes 31 steps, one more than the 30 in 0.5 s, so rounding in the summed time cannot
    // leave the tween unfinished.
    for (int i = 0; i < 16; ++i)
        world.Step(1.0 / 60);
    glm::vec3 end = r->position();
    EXPECT_TRUE(Vec2Near({end.x, end.y}, {100, 200}));
    // Through the layout: the anchored position holds the move, in canvas units.
    EXPECT_TRUE(Vec2Near(r->anchoredPosition, {-340, -560}));
    // The transform's own position stays at the origin, because the tween moves the rectangle
    // through its anchored position: (100 - 270) / 0.5 = -340.
    EXPECT_EQ(r->transform().position(), glm::vec3(0.0f));
    EXPECT_FALSE(rt::Tweens::IsTweening(r));
}

}  // namespace
