/*
 * Drives the input component inside a small real world and watches only what it broadcasts.
 * Touches and mouse buttons are queued on the world's input system, a world step processes them,
 * and the resulting OnClick messages are collected from the recorded bus. The tests cover the
 * bindings, hits and misses, the two gates that can silence input, and a component that is
 * switched off and on again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "gameflow/player_input.hpp"
#include "model/game_state.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input_system.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/camera.hpp"
#include "unit/gameflow/gameflow_support.hpp"

namespace {

using tilerise::GameState;
using tilerise::Message;
using tilerise::Messenger;
using tilerise::PlayerInput;

// Steps are counted in these frames: 30 of them make a hold of half a second.
constexpr double kFrame = 1.0 / 60.0;
const glm::vec2 kOnBox{540.0f, 960.0f};  // the middle of the screen, over the box
const glm::vec2 kOffBox{20.0f, 20.0f};

// The main camera in front of one box at the origin, and the input component.
class PlayerInputTest : public ::testing::Test {
  protected:
    PlayerInputTest() {
        world.Build([&] {
            auto* cameraObject = world.CreateGameObject("Main Camera");
            cameraObject->SetTag("MainCamera");
            cameraObject->transform().SetLocalPosition({0.0f, 0.0f, -10.0f});
            cameraObject->AddComponent<rt::Camera>();
            world.CreateGameObject("Box")->AddComponent<rt::BoxCollider>();
        });
        // Built after the camera, in a second pass, so that a main camera already exists when the
        // component is created; the first test expects input->cam to be that camera.
        input = world.Build(
            [&] { return world.CreateGameObject("PlayerInput")->AddComponent<PlayerInput>(); });
    }

    void Touch(glm::vec2 at) {
        // Press and release are both queued before the single step, so the whole touch falls into
        // one frame.
        world.input().QueueTouch(true, at);
        world.input().QueueTouch(false, at);
        world.Step(kFrame);
    }

    // The hit records announced since the last call, as traced.
    std::vector<nlohmann::ordered_json> Clicks() {
        std::vector<nlohmann::ordered_json> out = bus.ArgsOf(Message::OnClick);
        // Drops all recorded messages, not just the clicks, so the next call starts from an empty
        // record.
        bus.entries.clear();
        return out;
    }

    // Must stay above world. The event table is then already empty when PlayerInput is created,
    // and the world is destroyed first, while the recorder's table is still in place.
    gameflow_test::BusRecorder bus;
    rt::World world;
    PlayerInput* input = nullptr;
};

TEST_F(PlayerInputTest, DefinesThePlayerMapWithClickAndPosition) {
    auto player = input->input->Player();
    EXPECT_EQ(player.Get().name(), "Player");
    EXPECT_TRUE(player.enabled());
    // An assertion rather than an expectation, because the lines below index into the list.
    ASSERT_EQ(player.Click().bindings().size(), 2u);
    EXPECT_EQ(player.Click().bindings()[0].path, "<Touchscreen>/press");
    EXPECT_EQ(player.Click().bindings()[0].interaction, rt::InputInteraction::Default);
    EXPECT_EQ(player.Click().bindings()[1].path, "<Mouse>/leftButton");
    // Only the mouse needs a tap. This difference is why the next test expects a mouse click on
    // release and none after a long hold.
    EXPECT_EQ(player.Click().bindings()[1].interaction, rt::InputInteraction::Tap);
    EXPECT_EQ(player.Position().type(), rt::InputActionType::Value);
    ASSERT_EQ(player.Position().bindings().size(), 2u);
    EXPECT_EQ(player.Position().bindings()[0].path, "<Touchscreen>/position");
    EXPECT_EQ(player.Position().bindings()[1].path, "<Mouse>/position");
    // Compares addresses: the lookup by "map/action" has to return the very action the wrapper
    // hands out, not an equal one.
    EXPECT_EQ(input->input->FindAction("Player/Click"), &player.Click());
    EXPECT_EQ(input->cam.Get(), rt::Camera::main());
}

TEST_F(PlayerInputTest, PressAnnouncesWhatTheRayHitAndAMissAsAnEmptyRecord) {
    Touch(kOnBox);
    Touch(kOffBox);
    // A short mouse tap clicks on release; a long hold does not click at all.
    world.input().QueueMouseButton(true, kOnBox);
    world.Step(kFrame);
    world.input().QueueMouseButton(false, kOnBox);
    world.Step(kFrame);
    // Held for 30 frames of 1/60 s, which is 0.5 s and too long to count as a tap.
    world.input().QueueMouseButton(true, kOnBox);
    for (int i = 0; i < 30; ++i)
        world.Step(kFrame);
    world.input().QueueMouseButton(false, kOnBox);
    world.Step(kFrame);

    const auto clicks = Clicks();
    // Four gestures, three clicks: touch on the box, touch beside it, short mouse tap. The long
    // hold adds nothing.
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[0], nlohmann::ordered_json::parse(R"([{"hit":"Box"}])"));
    // A miss is still broadcast, with a null hit, so listeners can tell a press on nothing from no
    // press.
    EXPECT_EQ(clicks[1], nlohmann::ordered_json::parse(R"([{"hit":null}])"));
    EXPECT_EQ(clicks[2], nlohmann::ordered_json::parse(R"([{"hit":"Box"}])"));
}

// The map and the lock are two separate switches, each driven only by its own
// events; the lock is one flag, so the latest "LockInput" wins.
TEST_F(PlayerInputTest, MapAndLockGatePressesIndependently) {
    struct Step {
        const char* what;
        std::function<void()> act;
        bool reads;
    };
    const auto state = [](GameState next, GameState previous) {
        // Copies next and previous, since this inner function runs long after the outer call has
        // returned.
        return [=] { Messenger::Broadcast(Message::PreGameStateChange, next, previous); };
    };
    const auto lock = [](bool value) {
        return [=] { Messenger::Broadcast(Message::LockInput, value); };
    };
    const auto send = [](const char* name) { return [=] { Messenger::Broadcast(name); }; };
    // The rows share one component and build on each other, so their order matters. For example,
    // "locked while enabled" leaves the map on and the lock set; EnableInput then changes nothing,
    // and lock(false) alone brings the clicks back.
    const Step steps[] = {
        {"enabled from creation", [] {}, true},
        {"a screen locks", lock(true), false},
        {"a second screen locks", lock(true), false},
        {"one of them closes: unlocked", lock(false), true},
        {"tiles start moving", send(Message::DisableInput), false},
        {"other states leave the map alone", state(GameState::PreGameplay, GameState::Tutorial),
         false},
        {"the board settles", send(Message::EnableInput), true},
        {"disabled again", send(Message::DisableInput), false},
        {"entering Gameplay enables", state(GameState::Gameplay, GameState::PreGameplay), true},
        {"a lost run disables", state(GameState::GameOverLose, GameState::Gameplay), false},
        {"the lock alone does not enable", lock(false), false},
        {"the next Gameplay enables without EnableInput",
         state(GameState::Gameplay, GameState::GameOverLose), true},
        {"locked while enabled", lock(true), false},
        {"the map does not lift the lock", send(Message::EnableInput), false},
        {"unlocked", lock(false), true},
        {"the tutorial state keeps it enabled", state(GameState::Tutorial, GameState::Tutorial),
         true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // The result is thrown away on purpose: this empties the recorder so that the count below
        // belongs to this row's touch.
        Clicks();
        Touch(kOnBox);
        EXPECT_EQ(Clicks().size(), s.reads ? 1u : 0u);
    }
}

TEST_F(PlayerInputTest, InactiveComponentHearsNothing) {
    input->gameObject().SetActive(false);
    // The recorder started with an empty table, so a count of 0 means the component took its own
    // entries out when it was deactivated.
    EXPECT_EQ(tilerise::MessengerInternal::eventTable.count(Message::LockInput), 0u);
    EXPECT_EQ(tilerise::MessengerInternal::eventTable.count(Message::PreGameStateChange), 0u);
    Touch(kOnBox);
    EXPECT_TRUE(Clicks().empty());

    input->gameObject().SetActive(true);
    Touch(kOnBox);
    // One click and not two: coming back must not leave the component listening twice. It also
    // reads again without any EnableInput or Gameplay message.
    EXPECT_EQ(Clicks().size(), 1u);
}

}  // namespace
