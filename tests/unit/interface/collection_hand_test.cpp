/*
 * Checks an on-screen hand picture that follows the mouse, tilts and shrinks while the button is
 * held, and fades in and out on a key. The fixture builds the hand with two pictures on a 1000 by
 * 2000 screen and runs one frame. Tests then queue input, step at least one frame so it is
 * processed, and read the resulting position, tilt, scale or alpha.
 */
#include <glm/vec2.hpp>

#include "display_fixture.hpp"
#include "interface/ua_hand.hpp"
#include "platform/input/input_system.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/rect_transform.hpp"

namespace display_test {
namespace {

class HandTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // The size is set before the hand is built, and the expected half extents of 500 and 1000
        // follow from it.
        world->screen().width = 1000;
        world->screen().height = 2000;
        world->Build([&] {
            rt::GameObject* canvas = world->CreateGameObject("Canvas");
            canvas->AddComponent<rt::Canvas>();
            group = canvas->AddComponent<rt::CanvasGroup>();
            rt::GameObject* holder = world->CreateGameObject("HandHolder", &canvas->transform());
            hand = holder->AddComponent<UA_Hand>();
            hand->handPositionHolder = holder->AddComponent<rt::RectTransform>();
            hand->handHolderCanvasGroup = group;
            hand->posOffset = {10.0f, -20.0f};
            hand->Scale = true;
            hand->showHideKey = rt::KeyCode::Space;
            hand->stopStartMouseFollowKey = rt::KeyCode::Return;
            for (int i = 0; i < 2; ++i) {
                rt::GameObject* picture = world->CreateGameObject("Hand", &holder->transform());
                hand->HandsTR.push_back(picture->AddComponent<rt::RectTransform>());
            }
            // Selects the second picture. HandTilt reads the same entry, so the two indices must
            // change together.
            hand->currentHandIndex = 1;
        });
        Frames(1);
    }
    // Press and release each get a frame of their own, so a repeated call counts as a fresh press.
    void Key(rt::KeyCode key) {
        world->input().QueueKey(key, true);
        Frames(1);
        world->input().QueueKey(key, false);
        Frames(1);
    }
    float HandTilt() const { return hand->HandsTR[1]->transform().localEulerAngles().z; }

    rt::CanvasGroup* group = nullptr;
    UA_Hand* hand = nullptr;
};

TEST_F(HandTest, StartsHiddenWithTheChosenPictureAtRest) {
    EXPECT_FALSE(hand->HandsTR[0]->gameObject().activeSelf());
    EXPECT_TRUE(hand->HandsTR[1]->gameObject().activeSelf());
    // Tilt is applied to the chosen picture alone, while position and scale act on the holder
    // shared by both. The fixture leaves the scale holder unset, and the hand falls back to the
    // position holder.
    EXPECT_EQ(hand->handRotationHolder, hand->HandsTR[1]);
    EXPECT_EQ(hand->handScaleHolder, hand->handPositionHolder);
    EXPECT_EQ(hand->halfWidth, 500.0f);
    EXPECT_EQ(hand->halfHeight, 1000.0f);
    EXPECT_FLOAT_EQ(HandTilt(), -5.0f);
    EXPECT_FALSE(hand->isHandVisible);
    EXPECT_EQ(group->alpha, 0.0f);
}

TEST_F(HandTest, FollowsTheMouseFromTheScreenCentreUntilFrozen) {
    world->input().QueueMouseMove({700.0f, 300.0f});
    Frames(1);
    // Measured from the screen centre: 700 - 500 = 200 and 300 - 1000 = -700. The offset of 10 and
    // -20 is added only to the anchored position, giving 210 and -720.
    EXPECT_EQ(hand->currentHandPos, glm::vec2(200.0f, -700.0f));
    EXPECT_EQ(hand->handPositionHolder->anchoredPosition, glm::vec2(210.0f, -720.0f));

    Key(rt::KeyCode::Return);
    EXPECT_FALSE(hand->follow);
    world->input().QueueMouseMove({100.0f, 100.0f});
    Frames(1);
    // Had the hand still been following, this move would have put it at -390, -920.
    EXPECT_EQ(hand->handPositionHolder->anchoredPosition, glm::vec2(210.0f, -720.0f));
}

TEST_F(HandTest, PressTiltsAndShrinksThenReleaseRestores) {
    world->input().QueueMouseButton(true, {500.0f, 1000.0f});
    Frames(1);
    // The tilt and scale changes are animated, and half a second is enough for them to finish.
    Seconds(0.5);
    EXPECT_NEAR(HandTilt(), 15.0f, 1e-3f);
    EXPECT_NEAR(hand->handScaleHolder->transform().localScale().x, 0.75f, 1e-4f);
    world->input().QueueMouseButton(false, {500.0f, 1000.0f});
    Frames(1);
    Seconds(0.5);
    EXPECT_NEAR(HandTilt(), -5.0f, 1e-3f);
    EXPECT_NEAR(hand->handScaleHolder->transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(HandTest, ShowHideKeyFadesTheHandInAndOut) {
    Key(rt::KeyCode::Space);
    // The flag flips with the key press, whereas alpha needs the following 0.3 s to reach its end
    // value exactly.
    EXPECT_TRUE(hand->isHandVisible);
    Seconds(0.3);
    EXPECT_EQ(group->alpha, 1.0f);
    Key(rt::KeyCode::Space);
    EXPECT_FALSE(hand->isHandVisible);
    Seconds(0.3);
    EXPECT_EQ(group->alpha, 0.0f);
}

}  // namespace
}  // namespace display_test
