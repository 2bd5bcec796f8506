/*
 * Tests the UI controls at two levels. The first tests ask objects directly: view groups for their
 * combined values, event lists for their order, and the event system for pressing a given button.
 * The later ones queue raw mouse and touch input at screen points, step the world so that the
 * input is applied, and read from a journal which buttons were clicked. Queued input has no effect
 * before a step, so the helpers Drag and Tap end with one. The last part lets the press itself
 * open a screen, to check that it does not also press a button there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/input/input_action_map.hpp"
#include "platform/input/input_system.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_event.hpp"
#include "platform/ui/ui_text.hpp"

namespace {

using Journal = std::vector<std::string>;

// --- view groups -----------------------------------------------------------------

struct GroupSpec {
    // The tables fill these fields by position, so their order matters. The defaults describe a
    // group that has no effect on the result, and an empty optional means that the object has no
    // group at all.
    float alpha = 1.0f;
    bool interactable = true;
    bool blocks = true;
    bool enabled = true;
    bool ignoreParents = false;
};

TEST(UiViewGroup, EffectiveValuesCombineEnabledGroupsUpTheTree) {
    using G = std::optional<GroupSpec>;
    struct Case {
        const char* what;
        G root, mid, leaf;
        float alpha;
        bool interactable, blocks;
    };
    // With ignoring parents in the middle, the root's 0.5 is left out: 0.5 alone in one case, 0.5
    // * 0.5 = 0.25 with the leaf in the other. The middle group's own interactable flag still
    // reaches the leaf.
    const Case cases[] = {
        {"no groups at all", {}, {}, {}, 1.0f, true, true},
        {"opacity multiplies", GroupSpec{0.5f}, {}, GroupSpec{0.5f}, 0.25f, true, true},
        {"three levels", GroupSpec{0.5f}, GroupSpec{0.8f}, GroupSpec{0.5f}, 0.2f, true, true},
        {"root not interactive", GroupSpec{1, false}, {}, GroupSpec{}, 1.0f, false, true},
        {"leaf not hit-testable", {}, {}, GroupSpec{1, true, false}, 1.0f, true, false},
        {"middle not hit-testable", {}, GroupSpec{1, true, false}, {}, 1.0f, true, false},
        {"a switched-off group counts for nothing",
         GroupSpec{0.1f, false, false, false},
         {},
         GroupSpec{0.5f},
         0.5f,
         true,
         true},
        {"ignoring parents cuts the walk",
         GroupSpec{0.5f, false, false},
         GroupSpec{0.5f, true, true, true, true},
         {},
         0.5f,
         true,
         true},
        {"ignoring parents still counts itself and below", GroupSpec{0.5f},
         GroupSpec{0.5f, false, true, true, true}, GroupSpec{0.5f}, 0.25f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::World world;
        auto* root = world.CreateGameObject("Root");
        auto* mid = world.CreateGameObject("Mid", &root->transform());
        auto* leaf = world.CreateGameObject("Leaf", &mid->transform());
        auto put = [](rt::GameObject* go, const G& want) {
            if (!want) return;
            auto* g = go->AddComponent<rt::CanvasGroup>();
            g->alpha = want->alpha;
            g->interactable = want->interactable;
            g->blocksRaycasts = want->blocks;
            g->ignoreParentGroups = want->ignoreParents;
            g->SetEnabled(want->enabled);
        };
        put(root, c.root);
        put(mid, c.mid);
        put(leaf, c.leaf);
        // The products are floats such as 0.5 * 0.8 * 0.5, which need not come out as the exact
        // literal 0.2.
        EXPECT_FLOAT_EQ(rt::CanvasGroup::EffectiveAlpha(*leaf), c.alpha);
        EXPECT_EQ(rt::CanvasGroup::EffectiveInteractable(*leaf), c.interactable);
        EXPECT_EQ(rt::CanvasGroup::EffectiveBlocksRaycasts(*leaf), c.blocks);
    }
}

// --- ordered handlers ----------------------------------------------------------------

TEST(UiEvent, HandlersRunInOrderAndMayChangeTheListWhileRunning) {
    rt::UiEvent e;
    Journal j;
    int late = 0;
    e.AddListener([&] { j.push_back("a"); });
    int b = e.AddListener([&] { j.push_back("b"); });
    // The id exists only once AddListener has returned, so the handler captures the variable and
    // reads it when it runs. The same goes for late, which is set further down, before the first
    // Invoke.
    int selfId = 0;
    selfId = e.AddListener([&] {
        j.push_back("self");
        e.RemoveListener(selfId);                      // removes itself mid-call
        e.RemoveListener(late);                        // and one not yet run
        e.AddListener([&] { j.push_back("added"); });  // waits for the next Invoke
    });
    late = e.AddListener([&] { j.push_back("late"); });
    EXPECT_EQ(e.Count(), 4);
    EXPECT_TRUE(e.RemoveListener(b));
    // A second removal of the same id finds nothing and says so.
    EXPECT_FALSE(e.RemoveListener(b));
    e.Invoke();
    // Of the four, b was removed before the call, and late during it but before its turn. The
    // handler added during the call runs from the second Invoke on.
    EXPECT_EQ(j, (Journal{"a", "self"}));
    j.clear();
    e.Invoke();
    EXPECT_EQ(j, (Journal{"a", "added"}));
    e.RemoveAllListeners();
    EXPECT_EQ(e.Count(), 0);
    e.Invoke();
    // Still the two entries from before: invoking an empty list does nothing.
    EXPECT_EQ(j.size(), 2u);

    rt::UiEventOf<const std::string&> typed;
    std::string got;
    typed.AddListener([&](const std::string& s) { got = s; });
    // The literal becomes a temporary string that lives until Invoke returns, so the handler
    // copies it.
    typed.Invoke("Privacy");
    EXPECT_EQ(got, "Privacy");
}

// --- buttons and the event system ------------------------------------------------------

// Canvas > Panel (view group) > Button (image), and an event system.
struct UiScene {
    // Declared first, so it exists before the constructor makes objects in it. The pointers below
    // refer to objects in this world and are useful only as long as it lives.
    rt::World world;
    rt::Canvas* canvas;
    rt::CanvasGroup* panelGroup;
    rt::Button* button;
    rt::EventSystem* events;
    int clicks = 0;

    UiScene() {
        auto* c = world.CreateGameObject("Canvas");
        canvas = c->AddComponent<rt::Canvas>();
        auto* panel = world.CreateGameObject("Panel", &c->transform());
        panel->AddComponent<rt::RectTransform>()->Stretch();
        panelGroup = panel->AddComponent<rt::CanvasGroup>();
        auto* b = world.CreateGameObject("Button", &panel->transform());
        b->AddComponent<rt::RectTransform>()->sizeDelta = {200, 100};
        b->AddComponent<rt::UiImage>();
        button = b->AddComponent<rt::Button>();
        // The handler keeps this, so a scene must stay where it was built and not be copied or
        // moved.
        button->onClick.AddListener([this] { ++clicks; });
        events = world.CreateGameObject("EventSystem")->AddComponent<rt::EventSystem>();
    }
};

TEST(UiButton, PressDeliversOnlyWhenEverythingAllowsIt) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing; the
        // scene comes in as the argument.
        void (*change)(UiScene&);
        bool delivered;
    };
    const Case cases[] = {
        {"all clear", [](UiScene&) {}, true},
        {"button flag off", [](UiScene& s) { s.button->interactable = false; }, false},
        {"button component off", [](UiScene& s) { s.button->SetEnabled(false); }, false},
        {"button object inactive", [](UiScene& s) { s.button->gameObject().SetActive(false); },
         false},
        {"panel group not interactive", [](UiScene& s) { s.panelGroup->interactable = false; },
         false},
        {"panel group not interactive but switched off",
         [](UiScene& s) {
             s.panelGroup->interactable = false;
             s.panelGroup->SetEnabled(false);
         },
         true},
        {"panel group not hit-testable", [](UiScene& s) { s.panelGroup->blocksRaycasts = false; },
         false},
        {"panel faded out still takes presses", [](UiScene& s) { s.panelGroup->alpha = 0.0f; },
         true},
        {"event system switched off", [](UiScene& s) { s.events->SetEnabled(false); }, false},
        {"event system object inactive",
         [](UiScene& s) { s.events->gameObject().SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiScene s;
        c.change(s);
        EXPECT_EQ(s.events->Press(*s.button), c.delivered);
        // Counted before the second press below, which would add another click of its own.
        EXPECT_EQ(s.clicks, c.delivered ? 1 : 0);
        // The static form looks up the current event system by itself. With the only one switched
        // off there is none, and the answer is false as well.
        EXPECT_EQ(rt::EventSystem::PressWithCurrent(*s.button), c.delivered);
    }
}

TEST(UiButton, CurrentIsTheFirstLiveEventSystem) {
    UiScene s;
    auto* second = s.world.CreateGameObject("Second")->AddComponent<rt::EventSystem>();
    EXPECT_EQ(rt::EventSystem::current(), s.events);
    s.events->SetEnabled(false);
    // Switching off the first one hands the role to the second without a step of the world.
    EXPECT_EQ(rt::EventSystem::current(), second);
    second->SetEnabled(false);
    EXPECT_EQ(rt::EventSystem::current(), nullptr);
    EXPECT_FALSE(rt::EventSystem::PressWithCurrent(*s.button));
    EXPECT_EQ(s.clicks, 0);
}

// --- pointer clicks -------------------------------------------------------------------

struct PointerFixture : ::testing::Test {
    rt::World world;
    rt::EventSystem* events = nullptr;
    Journal journal;

    void SetUp() override {
        // With this size the screen's centre is (540, 960), where an object with no offset of its
        // own sits; the points in the tests are worked out from it.
        world.screen().width = 1080;
        world.screen().height = 1920;
        events = world.CreateGameObject("EventSystem")->AddComponent<rt::EventSystem>();
    }
    rt::Canvas* MakeCanvas(const char* name, int order) {
        auto* c = world.CreateGameObject(name)->AddComponent<rt::Canvas>();
        c->sortingOrder = order;
        return c;
    }
    rt::Button* MakeButton(const char* name, rt::Transform& parent, glm::vec2 size) {
        auto* go = world.CreateGameObject(name, &parent);
        go->AddComponent<rt::RectTransform>()->sizeDelta = size;
        go->AddComponent<rt::UiImage>();
        auto* b = go->AddComponent<rt::Button>();
        // Only the pointer to the name is captured, so callers have to pass a string that outlives
        // the button, as a literal does.
        b->onClick.AddListener([this, name] { journal.push_back(name); });
        return b;
    }
    void Step() { world.Step(1.0 / 60); }
    void Click(glm::vec2 at) { Drag(at, at); }
    // Press and release are applied in two frames. With both points equal, this is a plain click.
    void Drag(glm::vec2 from, glm::vec2 to) {
        world.input().QueueMouseButton(true, from);
        Step();
        world.input().QueueMouseButton(false, to);
        Step();
    }
};

TEST_F(PointerFixture, ClickGoesToTheTopmostCanvasAndPassesThroughNonHitTestableGroups) {
    // The higher canvas is made first: sort order, not creation, decides.
    auto* top = MakeCanvas("Top", 5);
    auto* bottom = MakeCanvas("Bottom", 0);
    auto* popup = world.CreateGameObject("Popup", &top->transform());
    popup->AddComponent<rt::RectTransform>()->Stretch();
    auto* popupGroup = popup->AddComponent<rt::CanvasGroup>();
    MakeButton("Small", popup->transform(), {200, 200});
    MakeButton("Full", bottom->transform(), {1080, 1920});

    // Small covers 440 to 640 in x and 860 to 1060 in y, so the centre is on it and the corner is
    // not. The popup itself has no image and catches nothing at the corner.
    const glm::vec2 centre{540, 960}, corner{20, 20};
    Click(centre);
    Click(corner);
    EXPECT_EQ(journal, (Journal{"Small", "Full"}));

    journal.clear();
    popupGroup->blocksRaycasts = false;  // hits fall through to the canvas below
    Click(centre);
    EXPECT_EQ(journal, (Journal{"Full"}));

    journal.clear();
    popupGroup->blocksRaycasts = true;
    popupGroup->interactable = false;  // still catches the hit, but does not click
    Click(centre);
    // An empty journal and not Full: a button that may not click still keeps the press from what
    // lies below.
    EXPECT_EQ(journal, Journal{});

    journal.clear();
    popupGroup->interactable = true;
    top->sortingOrder = -1;  // now beneath the full-screen button
    Click(centre);
    EXPECT_EQ(journal, (Journal{"Full"}));
}

TEST_F(PointerFixture, AGraphicWithoutButtonOnTopSwallowsTheClick) {
    auto* canvas = MakeCanvas("Canvas", 0);
    MakeButton("Under", canvas->transform(), {400, 400});
    // Later sibling: drawn on top.
    auto* dim = world.CreateGameObject("Dim", &canvas->transform());
    dim->AddComponent<rt::RectTransform>()->Stretch();
    auto* image = dim->AddComponent<rt::UiImage>();
    Click({540, 960});
    EXPECT_EQ(journal, Journal{});
    // Taken out of hit testing, the image is still there but the click reaches the button below.
    image->raycastTarget = false;
    Click({540, 960});
    EXPECT_EQ(journal, (Journal{"Under"}));
}

TEST_F(PointerFixture, PressAndReleaseMustBeOnTheSameButtonWithTheSystemOn) {
    auto* canvas = MakeCanvas("Canvas", 0);
    auto* left = MakeButton("Left", canvas->transform(), {200, 200});
    // Moves Left's centre to 540 - 300 = 240, so it spans 140 to 340 and Right spans 440 to 640.
    // The point (900, 100) is on neither.
    left->GetComponent<rt::RectTransform>()->anchoredPosition = {-300, 0};
    MakeButton("Right", canvas->transform(), {200, 200});

    Drag({240, 960}, {540, 960});  // off one button onto another
    Drag({240, 960}, {900, 100});  // off into nothing
    EXPECT_EQ(journal, Journal{});

    events->SetEnabled(false);
    Click({540, 960});
    EXPECT_EQ(journal, Journal{});

    // Pressed while on, switched off and on again before the release: no click.
    events->SetEnabled(true);
    world.input().QueueMouseButton(true, {540, 960});
    Step();
    events->SetEnabled(false);
    // One frame with the system off is enough to forget the press; the release later finds nothing
    // to complete.
    Step();
    events->SetEnabled(true);
    world.input().QueueMouseButton(false, {540, 960});
    Step();
    EXPECT_EQ(journal, Journal{});

    // A touch works like the mouse, and a click within one frame counts.
    world.input().QueueTouch(true, {240, 960});
    Step();
    world.input().QueueTouch(false, {240, 960});
    Step();
    // Both are queued before the one step, so the order in the queue must be kept; looking only at
    // the state at the frame's end would miss the tap.
    world.input().QueueMouseButton(true, {540, 960});
    world.input().QueueMouseButton(false, {540, 960});
    Step();
    EXPECT_EQ(journal, (Journal{"Left", "Right"}));

    // A finger's tap within one frame counts too, pressed and released where it
    // went down and came up: here down on Left, up on Right, so no click.
    journal.clear();
    world.input().QueueTouch(true, {240, 960});
    world.input().QueueTouch(false, {240, 960});
    Step();
    world.input().QueueTouch(true, {240, 960});
    // A second press report without a release between the two means that the finger has moved.
    world.input().QueueTouch(true, {540, 960});
    world.input().QueueTouch(false, {540, 960});
    Step();
    EXPECT_EQ(journal, (Journal{"Left"}));

    // Held from the last frame, lifted and put down again within one: the
    // release clicks, the new press waits for its own release.
    journal.clear();
    world.input().QueueTouch(true, {540, 960});
    Step();
    world.input().QueueTouch(false, {540, 960});
    world.input().QueueTouch(true, {240, 960});
    // Right clicks for the release. Left has only been pressed and must not appear yet.
    Step();
    EXPECT_EQ(journal, (Journal{"Right"}));
    world.input().QueueTouch(false, {240, 960});
    Step();
    EXPECT_EQ(journal, (Journal{"Right", "Left"}));
}

// A held button shows it: darker and sunk while the finger is on it, and for a
// moment after even the quickest tap, then exactly as it was.
TEST_F(PointerFixture, AHeldButtonLooksPressedUntilAMomentAfterTheRelease) {
    auto* canvas = MakeCanvas("Canvas", 0);
    auto* button = MakeButton("Button", canvas->transform(), {300, 150});
    auto* image = button->GetComponent<rt::UiImage>();
    auto* rect = button->GetComponent<rt::RectTransform>();
    image->color = {1.0f, 0.6f, 0.2f, 0.9f};
    // Kept to compare exactly later: the colour and position must come back as the same numbers,
    // without drift from being changed and changed back.
    const glm::vec4 rest = image->color;
    const glm::vec2 restPosition = rect->anchoredPosition;

    world.input().QueueMouseButton(true, {540, 960});
    Step();
    EXPECT_TRUE(button->showsPressed());
    EXPECT_LT(image->color.x, rest.x);
    EXPECT_LT(image->color.y, rest.y);
    EXPECT_FLOAT_EQ(image->color.w, rest.w);
    EXPECT_LT(rect->anchoredPosition.y, restPosition.y);
    world.input().QueueMouseButton(false, {540, 960});
    Step();
    EXPECT_EQ(journal, (Journal{"Button"}));
    // Ten frames are about 0.17 s, which must be long enough for the pressed look to end.
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_FALSE(button->showsPressed());
    EXPECT_EQ(image->color, rest);
    EXPECT_EQ(rect->anchoredPosition, restPosition);

    // A tap inside one frame still shows the press on the next frame drawn.
    world.input().QueueMouseButton(true, {540, 960});
    world.input().QueueMouseButton(false, {540, 960});
    Step();
    EXPECT_TRUE(button->showsPressed());
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(image->color, rest);
    EXPECT_EQ(rect->anchoredPosition, restPosition);

    // A button that cannot be pressed does not pretend to be.
    button->interactable = false;
    world.input().QueueMouseButton(true, {540, 960});
    Step();
    EXPECT_FALSE(button->showsPressed());
    EXPECT_EQ(image->color, rest);
    world.input().QueueMouseButton(false, {540, 960});
    Step();

    // Switching the event system off mid-press puts the button back at once.
    button->interactable = true;
    world.input().QueueMouseButton(true, {540, 960});
    Step();
    // Without the pressed look there would be nothing to put back and the checks below would prove
    // nothing.
    ASSERT_TRUE(button->showsPressed());
    events->SetEnabled(false);
    // No step lies between: switching off restores the button in the call itself.
    EXPECT_FALSE(button->showsPressed());
    EXPECT_EQ(rect->anchoredPosition, restPosition);
}

TEST_F(PointerFixture, ClickOnALabelReportsTheLinkUnderThePoint) {
    auto* canvas = MakeCanvas("Canvas", 0);
    auto* go = world.CreateGameObject("Terms", &canvas->transform());
    go->AddComponent<rt::RectTransform>()->sizeDelta = {1000, 200};
    auto* label = go->AddComponent<rt::UiText>();
    label->fontSize = 40;
    label->SetText("Read our <link=\"Privacy\">Privacy</link>");
    std::vector<std::string> links;
    label->onLinkClicked.AddListener([&](const std::string& id) { links.push_back(id); });

    // The label covers 40 to 1040 in x, so the points lie 300 and 100 from its left edge. Both hit
    // the label; only the text under them differs, and plain text reports no link.
    Click({540 - 200, 960 + 80});  // over "Privacy"
    Click({540 - 400, 960 + 80});  // over "Read"
    EXPECT_EQ(links, std::vector<std::string>{"Privacy"});
    events->SetEnabled(false);
    Click({540 - 200, 960 + 80});
    EXPECT_EQ(links.size(), 1u);
}

// --- a screen that the press itself opens ----------------------------------------------

// The game reads its board taps from an action map, which fires while the
// frame's input is applied: on a touch's press, on a short mouse tap's release.
// Here that click opens a screen (a blocker and a button right under the point)
// the way the tap that spends the last unit opens the lose screen.
struct OpeningScene {
    // The middle of the screen, where the centred Skip and Under buttons both lie, so one point
    // can hit either.
    static constexpr glm::vec2 kAt{540, 960};

    rt::World world;
    // Declared after the world, so it is destroyed before it; its handler uses the world through
    // this.
    std::unique_ptr<rt::InputActionMap> player;
    rt::GameObject* screen = nullptr;
    int boardClicks = 0;
    Journal journal;

    // shown: the screen is made hidden beforehand and the click switches it on,
    // rather than making it. underneath: an older button lies under the point.
    OpeningScene(bool shown, bool underneath) {
        world.MakeCurrent();
        world.screen().width = 1080;
        world.screen().height = 1920;
        world.CreateGameObject("EventSystem")->AddComponent<rt::EventSystem>();
        auto* hud = world.CreateGameObject("Hud")->AddComponent<rt::Canvas>();
        if (underneath) AddButton("Under", hud->transform(), {400, 400});
        if (shown) {
            MakeScreen();
            screen->SetActive(false);
        }
        player = std::make_unique<rt::InputActionMap>("Player");
        rt::InputAction& click = player->AddAction("Click", rt::InputActionType::Button)
                                     .AddBinding("<Touchscreen>/press")
                                     .AddBinding("<Mouse>/leftButton", "tap");
        click.performed += [this, shown](const rt::CallbackContext&) {
            // Counts all board clicks but opens the screen on the first only, since a later tap at
            // the same point may fire the action again and would otherwise make a second screen.
            if (boardClicks++ > 0) return;
            if (shown) {
                screen->SetActive(true);
            } else {
                MakeScreen();
            }
        };
        player->Enable();
    }
    void AddButton(const char* name, rt::Transform& parent, glm::vec2 size) {
        auto* go = world.CreateGameObject(name, &parent);
        go->AddComponent<rt::RectTransform>()->sizeDelta = size;
        go->AddComponent<rt::UiImage>();
        go->AddComponent<rt::Button>()->onClick.AddListener(
            [this, name] { journal.push_back(name); });
    }
    void MakeScreen() {
        auto* canvas = world.CreateGameObject("Lose")->AddComponent<rt::Canvas>();
        // Puts the new screen above the Hud canvas and any button on it.
        canvas->sortingOrder = 10;
        screen = &canvas->gameObject();
        auto* dim = world.CreateGameObject("Dim", &screen->transform());
        dim->AddComponent<rt::RectTransform>()->Stretch();
        dim->AddComponent<rt::UiImage>();
        // Made after the dim image, so as the later sibling it lies on top and gets the press.
        AddButton("Skip", screen->transform(), {300, 150});
    }
    void Step() { world.Step(1.0 / 60); }
    // heldFrames 0: the press and the release both come within one frame.
    void Tap(bool touch, int heldFrames) {
        auto send = [&](bool down) {
            if (touch) {
                world.input().QueueTouch(down, kAt);
            } else {
                world.input().QueueMouseButton(down, kAt);
            }
        };
        send(true);
        if (heldFrames == 0) send(false);
        for (int i = 0; i < heldFrames; ++i)
            Step();
        if (heldFrames > 0) send(false);
        // The first step applies the release or, with no frames held, both events; the second
        // would show a click that came a frame late.
        Step();
        Step();
    }
};

TEST(UiOpeningScreen, APressCannotPressAButtonOfTheScreenItOpened) {
    struct Case {
        const char* what;
        bool touch;
        int heldFrames;
        bool shown;
        bool underneath;
    };
    const Case cases[] = {
        {"a finger lifted the next frame", true, 1, false, false},
        {"a finger held a few frames", true, 5, false, false},
        {"a finger down and up within one frame", true, 0, false, false},
        {"a hidden screen switched on", true, 3, true, false},
        {"over an older button the new screen covers", true, 3, false, true},
        {"a mouse tap within one frame", false, 0, false, false},
        {"a mouse tap within one frame over an older button", false, 0, true, true},
        // The mouse's click fires on the release, after the press was aimed.
        {"a mouse tap held a few frames", false, 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpeningScene s(c.shown, c.underneath);
        s.Tap(c.touch, c.heldFrames);
        // Checked before the second tap, which may raise the count. Without an opened screen the
        // checks below would be meaningless.
        ASSERT_EQ(s.boardClicks, 1);
        ASSERT_NE(s.screen, nullptr);
        EXPECT_TRUE(s.screen->activeInHierarchy());
        // Neither Skip nor, where there is one, the older button beneath may have clicked.
        EXPECT_EQ(s.journal, Journal{});
        // A press that begins once the screen is up is the player's answer to it.
        s.Tap(c.touch, c.heldFrames);
        // The journal is not cleared in between, so exactly one entry also confirms that the first
        // tap left none.
        EXPECT_EQ(s.journal, Journal{"Skip"});
    }
}

}  // namespace
