#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_action_map.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log/log.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void Frames(rt::World& world, int n) {
    for (int i = 0; i < n; ++i)
        world.Step(kFrame);
}

// The game's "Player" map: a click that fires on touch-down or on a short mouse
// tap, and the pointer position. Every click callback is written to the journal
// as "<phase>@<frame>" so that whole sequences are compared at once; each
// performed click also records the position the Position action reads then.
struct Player {
    explicit Player(rt::World& w) : world(w), map("Player") {
        click = &map.AddAction("Click", rt::InputActionType::Button)
                     .AddBinding("<Touchscreen>/press")
                     .AddBinding("<Mouse>/leftButton", "tap");
        position = &map.AddAction("Position", rt::InputActionType::Value)
                        .AddBinding("<Touchscreen>/position")
                        .AddBinding("<Mouse>/position");
        click->started += [this](const rt::CallbackContext&) { Note("started"); };
        click->performed += [this](const rt::CallbackContext&) {
            Note("performed");
            clickPositions.push_back(position->ReadValue<glm::vec2>());
        };
        click->canceled += [this](const rt::CallbackContext&) { Note("canceled"); };
        map.Enable();
    }

    void Note(const char* phase) {
        journal.push_back(std::string(phase) + "@" + std::to_string(world.clock().frameCount));
    }
    int Performed() const {
        int n = 0;
        for (const auto& line : journal)
            n += line.rfind("performed", 0) == 0 ? 1 : 0;
        return n;
    }

    rt::World& world;
    rt::InputActionMap map;
    rt::InputAction* click = nullptr;
    rt::InputAction* position = nullptr;
    std::vector<std::string> journal;
    std::vector<glm::vec2> clickPositions;
};

// Press applied in frame 1, release in frame 1 + held.
TEST(InputActions, ClickFollowsTheTapTable) {
    struct Case {
        const char* what;
        bool touch;
        int heldFrames;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"0.05 s mouse click performs on release", false, 3, {"started@1", "performed@4"}},
        {"0.2 s mouse click still performs", false, 12, {"started@1", "performed@13"}},
        {"just over 0.2 s performs nothing", false, 13, {"started@1", "canceled@14"}},
        {"0.3 s mouse hold performs nothing", false, 18, {"started@1", "canceled@14"}},
        {"press and release in one frame is a tap", false, 0, {"started@1", "performed@1"}},
        {"touch performs when the finger goes down",
         true,
         18,
         {"started@1", "performed@1", "canceled@19"}},
        {"short touch too", true, 3, {"started@1", "performed@1", "canceled@4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::World world;
        Player player(world);
        const glm::vec2 at(100, 200);
        auto press = [&](bool down) {
            if (c.touch) {
                world.input().QueueTouch(down, at);
            } else {
                world.input().QueueMouseButton(down, at);
            }
        };
        press(true);
        if (c.heldFrames == 0) press(false);
        Frames(world, 1);
        if (c.heldFrames > 0) {
            Frames(world, c.heldFrames - 1);
            press(false);
            Frames(world, 1);
        }
        Frames(world, 2);
        EXPECT_EQ(player.journal, c.expected);
        for (const glm::vec2& p : player.clickPositions)
            EXPECT_EQ(p, at);
    }
}

TEST(InputActions, ClickReadsThePositionOfThePointerThatClicked) {
    rt::World world;
    Player player(world);
    world.input().QueueMouseMove({10, 10});
    world.input().QueueMouseButton(true, {20, 30});
    world.input().QueueMouseButton(false, {25, 35});
    world.input().QueueTouch(true, {400, 800});
    world.input().QueueTouch(false, {400, 800});
    Frames(world, 1);
    ASSERT_EQ(player.clickPositions.size(), 2u);
    EXPECT_EQ(player.clickPositions[0], glm::vec2(25, 35));
    EXPECT_EQ(player.clickPositions[1], glm::vec2(400, 800));
    // Outside any callback the action still reads where the pointer is.
    world.input().QueueMouseMove({7, 8});
    Frames(world, 1);
    EXPECT_EQ(player.position->ReadValue<glm::vec2>(), glm::vec2(7, 8));
}

TEST(InputActions, DisabledMapFiresNothingAndReenablingStartsFresh) {
    rt::World world;
    Player player(world);
    player.map.Disable();
    EXPECT_EQ(world.input().RegisteredMapCount(), 0u);
    world.input().QueueTouch(true, {1, 1});
    world.input().QueueTouch(false, {1, 1});
    world.input().QueueMouseButton(true, {1, 1});
    Frames(world, 1);
    EXPECT_TRUE(player.journal.empty());
    // A mouse press that began while disabled does not finish a tap.
    player.map.Enable();
    world.input().QueueMouseButton(false, {1, 1});
    Frames(world, 1);
    EXPECT_TRUE(player.journal.empty());
    EXPECT_EQ(player.click->phase(), rt::InputActionPhase::Waiting);
}

// The board switches input off from inside the click it is handling; a second
// tap queued in the same frame must not get through.
TEST(InputActions, DisablingFromACallbackStopsTheRestOfTheFrame) {
    rt::World world;
    Player player(world);
    player.click->performed += [&](const rt::CallbackContext&) { player.map.Disable(); };
    for (int i = 0; i < 2; ++i) {
        world.input().QueueTouch(true, {5, 5});
        world.input().QueueTouch(false, {5, 5});
    }
    Frames(world, 1);
    EXPECT_EQ(player.Performed(), 1);
    EXPECT_EQ(player.click->phase(), rt::InputActionPhase::Disabled);
}

// Within one device change: a map switched off by a started callback does not go
// on to perform, and a later action on the same control is not reached.
TEST(InputActions, DisablingMidDeliveryStopsThatChangeToo) {
    rt::World world;
    rt::InputActionMap map("Player");
    std::vector<std::string> seen;
    auto& first = map.AddAction("First").AddBinding("<Touchscreen>/press");
    auto& second = map.AddAction("Second").AddBinding("<Pointer>/press");
    first.started += [&](const rt::CallbackContext&) { seen.push_back("first.started"); };
    first.performed += [&](const rt::CallbackContext&) { seen.push_back("first.performed"); };
    second.started += [&](const rt::CallbackContext&) { seen.push_back("second.started"); };
    second.performed += [&](const rt::CallbackContext&) { seen.push_back("second.performed"); };
    map.Enable();

    world.input().QueueTouch(true, {0, 0});
    world.input().QueueTouch(false, {0, 0});
    Frames(world, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first.started", "first.performed", "second.started",
                                              "second.performed"}));

    seen.clear();
    rt::InputCallbackId stop = first.started += [&](const rt::CallbackContext&) { map.Disable(); };
    world.input().QueueTouch(true, {0, 0});
    Frames(world, 1);
    EXPECT_EQ(seen, std::vector<std::string>{"first.started"});

    seen.clear();
    first.started -= stop;
    first.performed += [&](const rt::CallbackContext&) { map.Disable(); };
    map.Enable();
    world.input().QueueTouch(false, {0, 0});
    world.input().QueueTouch(true, {0, 0});
    Frames(world, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first.started", "first.performed"}));
}

TEST(InputActions, MapDestroyedInsideItsOwnCallbackIsLeftAlone) {
    rt::World world;
    auto map = std::make_unique<rt::InputActionMap>("Temp");
    auto& action = map->AddAction("Click").AddBinding("<Pointer>/press");
    int calls = 0;
    action.performed += [&](const rt::CallbackContext&) {
        ++calls;
        map.reset();
    };
    action.performed += [&](const rt::CallbackContext&) { ++calls; };
    map->Enable();
    world.input().QueueTouch(true, {0, 0});
    world.input().QueueTouch(false, {0, 0});
    world.input().QueueMouseButton(true, {0, 0});
    Frames(world, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(world.input().RegisteredMapCount(), 0u);
}

TEST(InputActions, RemovedCallbackIsNotCalledAndAThrowingOneIsLogged) {
    rt::World world;
    Player player(world);
    int kept = 0, removed = 0;
    player.click->performed += [](const rt::CallbackContext&) { throw std::runtime_error("boom"); };
    rt::InputCallbackId id = player.click->performed +=
        [&](const rt::CallbackContext&) { ++removed; };
    player.click->performed += [&](const rt::CallbackContext&) { ++kept; };
    player.click->performed -= id;
    rt::LogCapture log;
    world.input().QueueTouch(true, {0, 0});
    Frames(world, 1);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(removed, 0);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(world.clock().frameCount, 1);
}

TEST(InputActions, MapsOutlivingTheirWorldAreDetached) {
    auto map = std::make_unique<rt::InputActionMap>("Player");
    {
        rt::World world;
        map = std::make_unique<rt::InputActionMap>("Player");
        map->AddAction("Click").AddBinding("<Touchscreen>/press");
        map->Enable();
        EXPECT_EQ(map->system(), &world.input());
    }
    EXPECT_EQ(map->system(), nullptr);
    map->Disable();  // must not reach the dead world
}

TEST(InputActions, BindingsAndInteractionsAreParsedOrRejected) {
    rt::InputBinding tap = rt::InputBinding::Parse("<Mouse>/leftButton", "tap");
    EXPECT_EQ(tap.interaction, rt::InputInteraction::Tap);
    EXPECT_FLOAT_EQ(tap.duration, 0.2f);
    EXPECT_FLOAT_EQ(tap.pressPoint, 0.5f);
    rt::InputBinding tuned =
        rt::InputBinding::Parse("<mouse>/LEFTBUTTON", "Tap(duration=0.35, pressPoint=0.8)");
    EXPECT_FLOAT_EQ(tuned.duration, 0.35f);
    EXPECT_FLOAT_EQ(tuned.pressPoint, 0.8f);
    rt::InputBinding pointer = rt::InputBinding::Parse("<Pointer>/position", "");
    EXPECT_TRUE(pointer.Matches(rt::InputControl::MousePosition));
    EXPECT_TRUE(pointer.Matches(rt::InputControl::TouchPosition));
    EXPECT_FALSE(pointer.Matches(rt::InputControl::MouseLeft));

    const std::pair<const char*, const char*> bad[] = {
        {"<Mouse>/leftbuton", ""},           {"<Gamepad>/buttonSouth", ""},
        {"<Mouse>/leftButton", "hold"},      {"<Mouse>/leftButton", "tap(duration=)"},
        {"<Mouse>/leftButton", "tap(x=1)"},  {"<Mouse>/leftButton", "tap(duration=-1)"},
        {"<Mouse>/leftButton", "tap;press"}, {"<Mouse>/leftButton", "tap(duration=0.2"},
    };
    for (const auto& [path, interaction] : bad) {
        SCOPED_TRACE(std::string(path) + " " + interaction);
        EXPECT_THROW(rt::InputBinding::Parse(path, interaction), std::invalid_argument);
    }
}

// The cut-off is inclusive and survives durations that round down as floats
// (0.7f is a hair under 0.7).
TEST(InputActions, TapDurationParameterMovesTheCutOff) {
    struct Case {
        const char* interaction;
        int heldFrames;
        int performed;
    };
    const Case cases[] = {
        {"tap(duration=0.5)", 18, 1},
        {"tap(duration=0.7)", 42, 1},
        {"tap(duration=0.7)", 43, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.interaction) + " held " + std::to_string(c.heldFrames));
        rt::World world;
        rt::InputActionMap map("Player");
        int performed = 0;
        map.AddAction("Click").AddBinding("<Mouse>/leftButton", c.interaction).performed +=
            [&](const rt::CallbackContext&) { ++performed; };
        map.Enable();
        world.input().QueueMouseButton(true, {0, 0});
        Frames(world, c.heldFrames);
        world.input().QueueMouseButton(false, {0, 0});
        Frames(world, 1);
        EXPECT_EQ(performed, c.performed);
    }
}

TEST(LegacyInput, MouseButtonDownAndUpHoldForExactlyOneFrame) {
    rt::World world;
    struct Seen {
        bool down, held, up;
    };
    std::vector<Seen> seen;
    auto frame = [&] {
        Frames(world, 1);
        seen.push_back({rt::Input::GetMouseButtonDown(0), rt::Input::GetMouseButton(0),
                        rt::Input::GetMouseButtonUp(0)});
    };
    world.input().QueueMouseButton(true, {3, 4});
    frame();
    frame();
    world.input().QueueMouseButton(false, {3, 4});
    frame();
    frame();
    // Down and up within one frame: both show, the button ends released.
    world.input().QueueMouseButton(true, {3, 4});
    world.input().QueueMouseButton(false, {3, 4});
    frame();
    const std::vector<std::vector<bool>> expected = {{true, true, false},
                                                     {false, true, false},
                                                     {false, false, true},
                                                     {false, false, false},
                                                     {true, false, true}};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((std::vector<bool>{seen[i].down, seen[i].held, seen[i].up}), expected[i]);
    }
    EXPECT_FALSE(rt::Input::GetMouseButtonDown(1));
    EXPECT_EQ(rt::Input::mousePosition(), glm::vec3(3, 4, 0));
}

TEST(LegacyInput, KeyDownIsOneFrameAndRepeatsAreIgnored) {
    rt::World world;
    world.input().QueueKey(rt::KeyCode::H, true);
    Frames(world, 1);
    EXPECT_TRUE(rt::Input::GetKeyDown(rt::KeyCode::H));
    EXPECT_FALSE(rt::Input::GetKeyDown(rt::KeyCode::F));
    world.input().QueueKey(rt::KeyCode::H, true);  // auto-repeat while held
    Frames(world, 1);
    EXPECT_FALSE(rt::Input::GetKeyDown(rt::KeyCode::H));
    EXPECT_TRUE(rt::Input::GetKey(rt::KeyCode::H));
    world.input().QueueKey(rt::KeyCode::H, false);
    Frames(world, 1);
    EXPECT_TRUE(rt::Input::GetKeyUp(rt::KeyCode::H));
    EXPECT_FALSE(rt::Input::GetKey(rt::KeyCode::H));
}

TEST(LegacyInput, KeyPressesKeepTheOrderAndCountOfStrokesWithinAFrame) {
    rt::World world;
    auto stroke = [&](rt::KeyCode key) {
        world.input().QueueKey(key, true);
        world.input().QueueKey(key, false);
    };
    using K = rt::KeyCode;
    stroke(K::RightArrow);
    stroke(K::Return);
    stroke(K::RightArrow);
    world.input().QueueKey(K::LeftShift, true);
    world.input().QueueKey(K::LeftShift, true);  // a repeat is no new press
    Frames(world, 1);
    EXPECT_EQ(rt::Input::KeyPresses(),
              (std::vector<K>{K::RightArrow, K::Return, K::RightArrow, K::LeftShift}));
    // The next frame starts empty; a key still held is not pressed again.
    Frames(world, 1);
    EXPECT_TRUE(rt::Input::KeyPresses().empty());
    EXPECT_TRUE(rt::Input::GetKey(K::LeftShift));
}

}  // namespace
