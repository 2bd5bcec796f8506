/*
 * Runs real screen and panel components in a test world and checks what their buttons show, and
 * what a press does, as free uses run out and rewarded ads come and go. Each test sets the saved
 * progress and the SDK's ad state, builds the objects it needs, runs a frame so the components
 * react, then reads alpha, active flags, card height or toast text. The fixture shares one
 * headless SDK object with the services, so changing its ad state in mid-test reaches screens that
 * already exist. Its toast pointer stays null until a test builds a toast, which has to happen
 * before the toast's text is read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "board/grid_manager.hpp"
#include "foundation/texts/texts.hpp"
#include "interface/gameplay_screen.hpp"
#include "interface/lose_screen.hpp"
#include "interface/new_highest_number_screen.hpp"
#include "interface/reshuffle_panel.hpp"
#include "interface/toast.hpp"
#include "interface/watch_offer.hpp"
#include "platform/log/log.hpp"
#include "platform/services/advertising_sdk.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_particle_emitter.hpp"
#include "platform/ui/ui_text.hpp"
#include "unit/interface/display_fixture.hpp"

namespace display_test {
namespace {

// Controls that have nothing to give: video offers follow the advertising SDK,
// spent buttons fade and say why when pressed.
class UnavailableControlsTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // With this switch on, the watch buttons show whatever the SDK answers, so it has to be
        // off for the ad state to decide anything. The watch test turns it back on as its last
        // step.
        gui->AlwaysShowWatchButtons = false;
        // The services get the same object the fixture holds, so a later SetRewardedAdReady on ads
        // changes what the running screens are told.
        rt::Services::SetAdvertising(ads);
    }

    // The toast as the gameplay screen carries it.
    void AddToast() {
        // The toast's fields are wired by hand, with the text on a child of the object that
        // carries the CanvasGroup. Call it from inside a Build callback, as the tests here do.
        rt::GameObject* go = world->CreateGameObject("Toast");
        go->AddComponent<rt::RectTransform>();
        toast = go->AddComponent<Toast>();
        toast->Group = go->AddComponent<rt::CanvasGroup>();
        rt::GameObject* text = world->CreateGameObject("Text", &go->transform());
        text->AddComponent<rt::RectTransform>();
        toast->Text = text->AddComponent<rt::UiText>();
    }
    // The button starts unfaded: it is merely given a CanvasGroup of its own, through which the
    // component under test can dim it. The caller stores the returned pointer in the screen's or
    // panel's field.
    static rt::Button* FadedButton(rt::World& w, const char* name, rt::Transform* parent) {
        rt::GameObject* go = w.CreateGameObject(name, parent);
        go->AddComponent<rt::RectTransform>();
        go->AddComponent<rt::CanvasGroup>();
        return go->AddComponent<rt::Button>();
    }
    // Values below 1 count as faded. The tests compare with 1 and not with an exact dimmed value,
    // so the strength of the fade can be tuned without touching them.
    static float Alpha(const rt::Button& button) {
        return rt::CanvasGroup::EffectiveAlpha(button.gameObject());
    }
    // Text left over in a hidden toast is not reported, so a stale message cannot pass for a new
    // one. It dereferences toast, so AddToast must have run.
    std::string ToastText() const { return toast->Showing() ? toast->Text->text : ""; }

    std::shared_ptr<rt::HeadlessAdvertisingSdk> ads =
        std::make_shared<rt::HeadlessAdvertisingSdk>();
    Toast* toast = nullptr;
};

// What a spent control shows and says, for each answer of the SDK.
struct SpentCase {
    const char* name;
    bool spent;
    bool adReady;
    // From here on the fields are expectations; the two flags above are the state the test sets
    // up.
    bool videoIcon;
    bool faded;
    bool toast;  // a press says why
};
// GoogleTest finds this overload through the parameter's namespace and prints the case name in
// failures instead of the raw bytes of the struct.
void PrintTo(const SpentCase& c, std::ostream* os) {
    *os << c.name;
}
// The rows cover each pairing of spent and adReady. The video icon goes with spent and an ad
// ready, while fading and the toast go with spent and no ad; an unspent control looks the same
// whether or not an ad is ready.
const SpentCase kSpentCases[] = {
    {"Available", false, false, false, false, false},
    {"AvailableWithAnAdReady", false, true, false, false, false},
    {"SpentWithAnAdReady", true, true, true, false, false},
    {"SpentWithoutAnAd", true, false, false, true, true},
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already inherits.
class SpentAddEnergyTest : public UnavailableControlsTest,
                           public ::testing::WithParamInterface<SpentCase> {};

TEST_P(SpentAddEnergyTest, FadesAndSaysWhyOnlyWhenNothingIsOnOffer) {
    const SpentCase& c = GetParam();
    // Progress and ad state are set before the build, so the screen meets the case's state from
    // its first frame.
    game->Progress.FreeAddMovesUsed = c.spent;
    ads->SetRewardedAdReady(c.adReady);
    GameplayScreen* screen = nullptr;
    world->Build([&] {
        AddToast();
        rt::GameObject* root = world->CreateGameObject("Gameplay");
        screen = root->AddComponent<GameplayScreen>();
        screen->AddEnergyButton = FadedButton(*world, "AddEnergy", &root->transform());
        screen->energyPI = world->CreateGameObject("EnergyPI", &root->transform())
                               ->AddComponent<rt::UiParticleEmitter>();
        screen->rvIconGO = world->CreateGameObject("RV", &root->transform());
        screen->plusIconGO = world->CreateGameObject("Plus", &root->transform());
    });
    Frames(1);
    EXPECT_EQ(screen->rvIconGO->activeSelf(), c.videoIcon);
    // The plus icon depends on spent alone. In the SpentWithoutAnAd row both icons are therefore
    // off, and the faded button carries neither.
    EXPECT_EQ(screen->plusIconGO->activeSelf(), !c.spent);
    EXPECT_EQ(Alpha(*screen->AddEnergyButton) < 1.0f, c.faded);

    // No listener is added in the test, so the press exercises the one the screen attaches to its
    // own button.
    screen->AddEnergyButton->onClick.Invoke();
    EXPECT_EQ(ToastText(), c.toast ? Text(GameplayScreen::kAddEnergyUsedText) : "");
    EXPECT_TRUE(game->Progress.FreeAddMovesUsed) << "spent, or spent by this press";
}

// The generator puts the case name in the test's name, so names in the table must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Offers, SpentAddEnergyTest, ::testing::ValuesIn(kSpentCases),
                         [](const ::testing::TestParamInfo<SpentCase>& p) { return p.param.name; });

class SpentReshuffleTest : public UnavailableControlsTest,
                           public ::testing::WithParamInterface<SpentCase> {};

TEST_P(SpentReshuffleTest, FadesAndSaysWhyOnlyWhenNothingIsOnOffer) {
    const SpentCase& c = GetParam();
    // The free use is a count here and not a flag, so spent becomes 0 and unspent becomes 1; the
    // same table then serves both controls.
    game->Progress.FreeReshuffle = c.spent ? 0 : 1;
    ads->SetRewardedAdReady(c.adReady);
    ReshufflePanel* panel = nullptr;
    world->Build([&] {
        AddToast();
        world->CreateGameObject("GridManager")->AddComponent<GridManager>();
        rt::GameObject* root = world->CreateGameObject("Reshuffle");
        panel = root->AddComponent<ReshufflePanel>();
        panel->ReshuffleButton = FadedButton(*world, "Button", &root->transform());
        panel->RVIconGO = world->CreateGameObject("RV", &root->transform());
    });
    Frames(1);
    EXPECT_EQ(panel->RVIconGO->activeSelf(), c.videoIcon);
    EXPECT_EQ(Alpha(*panel->ReshuffleButton) < 1.0f, c.faded);

    panel->ReshuffleButton->onClick.Invoke();
    EXPECT_EQ(ToastText(), c.toast ? Text(ReshufflePanel::kNoReshuffleText) : "");
}

INSTANTIATE_TEST_SUITE_P(Offers, SpentReshuffleTest, ::testing::ValuesIn(kSpentCases),
                         [](const ::testing::TestParamInfo<SpentCase>& p) { return p.param.name; });

// A reshuffle won while the button is faded brings it back at once.
TEST_F(UnavailableControlsTest, AReshuffleWonBringsTheButtonBack) {
    game->Progress.FreeReshuffle = 0;
    ReshufflePanel* panel = nullptr;
    world->Build([&] {
        world->CreateGameObject("GridManager")->AddComponent<GridManager>();
        rt::GameObject* root = world->CreateGameObject("Reshuffle");
        panel = root->AddComponent<ReshufflePanel>();
        panel->ReshuffleButton = FadedButton(*world, "Button", &root->transform());
    });
    Frames(1);
    // A fatal check: if the button were not faded at this point, finding it at full alpha below
    // would prove nothing.
    ASSERT_LT(Alpha(*panel->ReshuffleButton), 1.0f);
    game->Progress.FreeReshuffle = 1;
    // No frame runs between the broadcast and the check, so the panel has to refresh its button
    // while handling the message. Leaving that to the next frame's update would fail here.
    Messenger::Broadcast(Message::OnReshuffleUpdated);
    EXPECT_EQ(Alpha(*panel->ReshuffleButton), 1.0f);
}

// The toast holds its message, fades, and is gone about two seconds later; a
// new message starts its time again.
TEST_F(UnavailableControlsTest, ToastFadesAfterAboutTwoSecondsAndANewOneStartsAgain) {
    world->Build([&] { AddToast(); });
    Frames(1);
    EXPECT_FALSE(toast->Showing());
    Toast::Show(*world, "first");
    EXPECT_EQ(toast->Group->alpha, 1.0f);
    Seconds(Toast::kShowTime - 0.1);
    EXPECT_EQ(toast->Group->alpha, 1.0f);
    Toast::Show(*world, "second");
    // By now almost two show times have passed since the first message, but less than one since
    // the second. A timer left over from the first would already have started the fade.
    Seconds(Toast::kShowTime - 0.1);
    EXPECT_EQ(ToastText(), "second") << "the first message's timer must not hide the second";
    EXPECT_EQ(toast->Group->alpha, 1.0f);
    // The 0.1 uses up what is left of the second message's hold, and half the fade follows, so
    // alpha must lie strictly between 1 and 0.
    Seconds(0.1 + Toast::kFadeTime / 2);
    EXPECT_GT(toast->Group->alpha, 0.0f);
    EXPECT_LT(toast->Group->alpha, 1.0f);
    // Another full fade time runs half a fade past the end, which leaves room for frame steps that
    // don't land exactly on it.
    Seconds(Toast::kFadeTime);
    EXPECT_FALSE(toast->Showing());
    EXPECT_EQ(toast->Group->alpha, 0.0f);
}

// The watch-a-video buttons of the lose and reward screens: hidden while no
// ad is ready, the card closing up over their room; back, with the press
// logging "Show RV", once the SDK has one.
struct WatchCase {
    const char* name;
    // True builds a LoseScreen, false a NewHighestNumberScreen; the steps and expected values are
    // the same for both.
    bool lose;
};

void PrintTo(const WatchCase& c, std::ostream* os) {
    *os << c.name;
}

class WatchButtonTest : public UnavailableControlsTest,
                        public ::testing::WithParamInterface<WatchCase> {};

TEST_P(WatchButtonTest, ShowsOnlyWhileAnAdIsReadyAndTheCardClosesUp) {
    // With these sizes the card is 1000 high with the button and 810 without it.
    constexpr float kCard = 1000.0f;
    constexpr float kRoom = 190.0f;
    rt::Button* watch = nullptr;
    rt::RectTransform* card = nullptr;
    std::function<void()> onWatch;
    world->Build([&] {
        rt::GameObject* root = world->CreateGameObject("Screen");
        root->AddComponent<rt::RectTransform>();
        rt::GameObject* cardGO = world->CreateGameObject("Card", &root->transform());
        card = cardGO->AddComponent<rt::RectTransform>();
        card->sizeDelta = {900.0f, kCard};
        watch = FadedButton(*world, "Watch", &cardGO->transform());
        if (GetParam().lose) {
            auto* lose = root->AddComponent<LoseScreen>();
            lose->WatchRVButton = watch;
            lose->Card = card;
            lose->WatchRoom = kRoom;
            // Unlike the tests above, the press is wired here by hand. The lambda copies the
            // pointer because the local variable is gone when the button is pressed.
            watch->onClick.AddListener([lose] { lose->OnWatchRV(); });
        } else {
            auto* reward = root->AddComponent<NewHighestNumberScreen>();
            reward->WatchRVButton = watch;
            reward->Card = card;
            reward->WatchRoom = kRoom;
            watch->onClick.AddListener([reward] { reward->OnWatchRV(); });
        }
    });
    Frames(1);
    EXPECT_FALSE(watch->gameObject().activeSelf());
    EXPECT_EQ(card->sizeDelta.y, kCard - kRoom);

    ads->SetRewardedAdReady(true);
    Frames(1);
    EXPECT_TRUE(watch->gameObject().activeSelf());
    EXPECT_EQ(card->sizeDelta.y, kCard);
    // Capturing starts right before the press, so lines logged during the build or earlier frames
    // don't count towards the expected single line.
    rt::LogCapture log;
    watch->onClick.Invoke();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Show RV");

    // Hiding a second time must give 810 again. Taking the room off an already shortened height
    // would give 620.
    ads->SetRewardedAdReady(false);
    Frames(1);
    EXPECT_FALSE(watch->gameObject().activeSelf());
    EXPECT_EQ(card->sizeDelta.y, kCard - kRoom) << "shortened once, not once per change";

    // As first authored: always shown.
    gui->AlwaysShowWatchButtons = true;
    // The SDK still has no ad at this point, so the switch alone brings the button and the full
    // height back.
    Frames(1);
    EXPECT_TRUE(watch->gameObject().activeSelf());
    EXPECT_EQ(card->sizeDelta.y, kCard);
}

INSTANTIATE_TEST_SUITE_P(Screens, WatchButtonTest,
                         ::testing::Values(WatchCase{"LoseScreen", true},
                                           WatchCase{"RewardScreen", false}),
                         [](const ::testing::TestParamInfo<WatchCase>& p) { return p.param.name; });

}  // namespace
}  // namespace display_test
