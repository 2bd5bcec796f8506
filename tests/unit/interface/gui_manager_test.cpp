/*
 * Checks how the manager creates, lists, fades and destroys screens, and how screens lock the
 * board's input. Each test installs templates, builds the interface, then asks for or removes
 * screens by kind and steps time forward. Two views are compared throughout: the manager's list of
 * open screens, which changes at once on removal, and the live objects in the world, which last
 * until the fade-out ends. Hooks and a lock listener write into one shared list, so their relative
 * order can be checked as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/log.hpp"
#include "unit/interface/screens_fixture.hpp"

namespace {

using namespace tilerise;
using namespace screens_test;
using json = nlohmann::ordered_json;

// Each hook list and every "LockInput" recorded in one list, in the order they
// happen, with the screen's opacity at that moment.
class ScreenManagerTest : public ScreensTest {
  protected:
    // Replaces any hooks already in the options but keeps the rest, such as the input lock. The
    // tag goes before each entry so that two screens can share the list.
    ScreenOptions Probed(const std::string& tag, ScreenOptions options = {}) {
        options.hooks = [this, tag](GUIScreen& s) {
            s.PreOpenEvent.AddListener([this, tag] { events_.push_back(tag + " PreOpen"); });
            s.PostOpenEvent.AddListener([this, tag] { events_.push_back(tag + " PostOpen"); });
            s.PreCloseEvent.AddListener([this, tag] { events_.push_back(tag + " PreClose"); });
            s.PostCloseEvent.AddListener([this, tag] { events_.push_back(tag + " PostClose"); });
        };
        return options;
    }
    // Records from this call on, so tests call it after building the interface and before opening
    // the first screen. The last value is kept too, for checks on whether the board is locked
    // right now.
    void ProbeLockInput() {
        Messenger::AddListener(Message::LockInput, this, 1, [this](bool lock) {
            events_.push_back(std::string("LockInput ") + (lock ? "true" : "false"));
            lockValue = lock;
        });
    }
    std::vector<std::string>& Events() { return events_; }

    bool lockValue = false;

  private:
    std::vector<std::string> events_;
};

TEST_F(ScreenManagerTest, StateChangesOpenAndCloseTheGameplayTutorialAndLoseScreens) {
    using K = GUIScreenType;
    // The order inside the lists counts, since they are compared as sequences. A kind in the last
    // list has left the open list but its object must still exist until its fade is over.
    struct Case {
        GameState state;
        std::vector<K> openBefore;
        std::vector<K> openAfter;
        std::vector<K> fadingOut;
    };
    const std::vector<Case> cases = {
        {GameState::GameOverLose, {K::Gameplay, K::GameoverLose}, {K::GameoverLose}, {K::Gameplay}},
        {GameState::Gameplay,
         {K::Tutorial, K::GameoverLose},
         {K::Gameplay},
         {K::Tutorial, K::GameoverLose}},
        {GameState::Gameplay, {}, {K::Gameplay}, {}},
        {GameState::Gameplay, {K::Gameplay}, {K::Gameplay}, {}},
        {GameState::Tutorial, {}, {K::Tutorial}, {}},
        {GameState::Pause, {K::Gameplay, K::Tutorial}, {K::Gameplay, K::Tutorial}, {}},
        {GameState::Menu, {K::Gameplay}, {K::Gameplay}, {}},
        {GameState::Settings, {K::Gameplay}, {K::Gameplay}, {}},
        {GameState::SplashScreen, {K::Tutorial}, {K::Tutorial}, {}},
        {GameState::PreGameplay, {K::GameoverLose}, {K::GameoverLose}, {}},
        {GameState::GameOverWin, {K::Gameplay}, {K::Gameplay}, {}},
    };
    InstallScreens({ScreenTemplate("Gameplay", K::Gameplay),
                    ScreenTemplate("Tutorial", K::Tutorial),
                    ScreenTemplate("Lose", K::GameoverLose)});
    for (const Case& c : cases) {
        SCOPED_TRACE(GameStateName(c.state) + " with " + std::to_string(c.openBefore.size()) +
                     " open");
        // Each case gets a newly built interface, so screens left open by the case before do not
        // count here.
        BuildInterface();
        for (K kind : c.openBefore)
            manager->GetGUIScreen(kind, true, true);
        // Lets the opening fades finish, so that the state change meets fully open screens.
        Seconds(0.5);

        Messenger::Broadcast(Message::PreGameStateChange, c.state, GameState::Gameplay);
        // No time has passed since the broadcast: the open list has to be right at once, before
        // any fade has run.
        EXPECT_EQ(OpenKinds(), c.openAfter);
        for (K kind : c.fadingOut)
            EXPECT_EQ(LiveScreens(kind), 1) << GUIScreenTypeName(kind) << " fades out";
        Seconds(0.5);
        for (K kind : c.fadingOut)
            EXPECT_EQ(LiveScreens(kind), 0) << GUIScreenTypeName(kind) << " is gone";
        // Counts screens of all kinds, which also catches one that the case does not name. In the
        // first case two were open and exactly one may be left.
        EXPECT_EQ(static_cast<int>(world->FindObjectsOfType<GUIScreen>().size()),
                  static_cast<int>(c.openAfter.size()));
    }
}

TEST_F(ScreenManagerTest, SetupFindsTheCanvasBelowTheRootAndTheFirstTemplateOfAKindWins) {
    ScreenOptions first;
    first.sortOrder = 130;
    // Two templates share the Gameplay kind and only the first has a sort order of 130, so both
    // the name and the order tell which was used. The Tutorial one ahead of them shows that the
    // choice goes by kind and not by position.
    InstallScreens({ScreenTemplate("Other", GUIScreenType::Tutorial),
                    ScreenTemplate("First", GUIScreenType::Gameplay, first),
                    ScreenTemplate("Second", GUIScreenType::Gameplay)});
    BuildInterface();

    // The last argument is false, so the screen is made and set up but not opened.
    GUIScreen* screen = manager->GetGUIScreen(GUIScreenType::Gameplay, true, false);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->gameObject().name(), "First");
    EXPECT_EQ(screen->transform().parent(), nullptr);
    ASSERT_NE(screen->canvas, nullptr);
    // The canvas sits on the first child while the canvas group is on the root, so setup has to
    // search below the root for the one but not for the other.
    EXPECT_EQ(&screen->canvas->gameObject(), &screen->transform().children()[0]->gameObject());
    EXPECT_EQ(screen->canvas->sortingOrder, 130);
    ASSERT_EQ(screen->viewCG, screen->GetComponent<rt::CanvasGroup>());
    EXPECT_EQ(screen->viewCG->alpha, 0.0f);
    EXPECT_FALSE(screen->viewCG->interactable);
    EXPECT_FALSE(screen->viewCG->blocksRaycasts);
    // Set up but not opened: it stays hidden.
    Seconds(0.5);
    EXPECT_EQ(screen->viewCG->alpha, 0.0f);
}

TEST_F(ScreenManagerTest, AnOpenScreenIsReturnedAsItIsWithoutASecondFade) {
    InstallScreens({ScreenTemplate("Gameplay", GUIScreenType::Gameplay, Probed("G"))});
    BuildInterface();
    GUIScreen* screen = manager->GetGUIScreen(GUIScreenType::Gameplay, true, true);
    ASSERT_NE(screen, nullptr);
    Seconds(0.15);
    // Taken halfway through the fade, where a restart would show as a drop back to zero.
    const float midFade = screen->viewCG->alpha;
    EXPECT_GT(midFade, 0.0f);
    EXPECT_LT(midFade, 1.0f);

    EXPECT_EQ(manager->GetGUIScreen(GUIScreenType::Gameplay, true, true), screen);
    // An exact comparison is fine because no time has passed between the two readings.
    EXPECT_EQ(screen->viewCG->alpha, midFade);
    Seconds(0.5);
    EXPECT_EQ(screen->viewCG->alpha, 1.0f);
    // One opening and one finish: the second request neither ran the hooks again nor started
    // another fade.
    EXPECT_EQ(Events(), (std::vector<std::string>{"G PreOpen", "G PostOpen"}));
    EXPECT_EQ(LiveScreens(GUIScreenType::Gameplay), 1);
    EXPECT_EQ(manager->AllOpenedUIScreens.size(), 1u);
}

TEST_F(ScreenManagerTest, RemovingTwiceClosesOneScreenAndTheSecondCallFindsNothing) {
    InstallScreens({ScreenTemplate("Gameplay", GUIScreenType::Gameplay, Probed("G"))});
    BuildInterface();
    manager->GetGUIScreen(GUIScreenType::Gameplay, true, true);
    Seconds(0.5);
    rt::LogCapture log;

    manager->RemoveGUIScreen(GUIScreenType::Gameplay);
    // The first call has already taken the screen off the list, so this one finds nothing to close
    // even though the object is still fading.
    manager->RemoveGUIScreen(GUIScreenType::Gameplay);
    manager->RemoveGUIScreen(GUIScreenType::Tutorial);  // never open
    EXPECT_TRUE(manager->AllOpenedUIScreens.empty());
    EXPECT_EQ(LiveScreens(GUIScreenType::Gameplay), 1);
    Seconds(0.5);
    EXPECT_EQ(LiveScreens(GUIScreenType::Gameplay), 0);
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"G PreOpen", "G PostOpen", "G PreClose", "G PostClose"}));
    // Removing a screen that is not open is a normal case and must log nothing.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ScreenManagerTest, ARequestDuringTheFadeOutMakesASecondObjectAndOnlyItIsListed) {
    InstallScreens({ScreenTemplate("Gameplay", GUIScreenType::Gameplay)});
    BuildInterface();
    GUIScreen* old = manager->GetGUIScreen(GUIScreenType::Gameplay, true, true);
    Seconds(0.5);
    manager->RemoveGUIScreen(GUIScreenType::Gameplay);
    Seconds(0.1);

    // The old screen is off the list but still fading, so the request makes a new object instead
    // of bringing the old one back.
    GUIScreen* fresh = manager->GetGUIScreen(GUIScreenType::Gameplay, true, true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(manager->AllOpenedUIScreens, (std::vector<GUIScreen*>{fresh}));
    EXPECT_EQ(LiveScreens(GUIScreenType::Gameplay), 2);
    // The old screen has now been closing for 0.35 s and is gone, while the new one is only 0.25 s
    // into its fade. Its end must not take the new screen off the list.
    Seconds(0.25);  // the old one's 0.3 s fade-out is over
    EXPECT_EQ(LiveScreens(GUIScreenType::Gameplay), 1);
    EXPECT_EQ(manager->AllOpenedUIScreens, (std::vector<GUIScreen*>{fresh}));
    // Brings the new screen to 0.35 s, past the end of its own fade-in.
    Seconds(0.1);
    EXPECT_EQ(fresh->viewCG->alpha, 1.0f);
}

TEST_F(ScreenManagerTest, InputIsLockedFromTheFirstStepOfOpeningToTheLastStepOfClosing) {
    ScreenOptions locking;
    locking.lockInput = true;
    InstallScreens({ScreenTemplate("Lose", GUIScreenType::GameoverLose, Probed("L", locking)),
                    ScreenTemplate("Gameplay", GUIScreenType::Gameplay, Probed("G"))});
    BuildInterface();
    ProbeLockInput();

    GUIScreen* lose = manager->GetGUIScreen(GUIScreenType::GameoverLose, true, true);
    // Locked before any of the fade has run.
    EXPECT_EQ(Events(), (std::vector<std::string>{"L PreOpen", "LockInput true"}));
    EXPECT_EQ(lose->viewCG->alpha, 0.0f);
    Seconds(0.5);
    manager->RemoveGUIScreen(GUIScreenType::GameoverLose);
    // At 0.25 s of a 0.3 s fade-out the screen is still partly visible, and the board must not
    // take input beneath it.
    Seconds(0.25);
    EXPECT_TRUE(lockValue) << "still locked while fading out";
    EXPECT_GT(lose->viewCG->alpha, 0.0f);
    Seconds(0.1);
    EXPECT_FALSE(lockValue);
    // The unlock is sent after the PostClose hooks, so code run by those hooks still finds the
    // board locked.
    EXPECT_EQ(Events(), (std::vector<std::string>{"L PreOpen", "LockInput true", "L PostOpen",
                                                  "L PreClose", "L PostClose", "LockInput false"}));

    // A screen without the flag sends nothing either way.
    Events().clear();
    manager->GetGUIScreen(GUIScreenType::Gameplay, true, true);
    Seconds(0.5);
    manager->RemoveGUIScreen(GUIScreenType::Gameplay);
    Seconds(0.5);
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"G PreOpen", "G PostOpen", "G PreClose", "G PostClose"}));
    // The recorder was not cleared along with the list, so this covers the whole test: one lock
    // and one unlock, both from the lose screen.
    EXPECT_TRUE(bus.ArgsOf(Message::LockInput) == (std::vector<json>{{true}, {false}}));
}

TEST_F(ScreenManagerTest, WithTwoLockingScreensOnlyTheLastToCloseUnlocks) {
    ScreenOptions locking;
    locking.lockInput = true;
    InstallScreens({ScreenTemplate("Lose", GUIScreenType::GameoverLose, locking),
                    ScreenTemplate("Reward", GUIScreenType::HighestNumberRV, locking)});
    BuildInterface();
    ProbeLockInput();
    manager->GetGUIScreen(GUIScreenType::GameoverLose, true, true);
    manager->GetGUIScreen(GUIScreenType::HighestNumberRV, true, true);
    Seconds(0.5);

    // The screen opened first closes first. Had its close sent an unlock, the board would take
    // input under the reward that is still open.
    manager->RemoveGUIScreen(GUIScreenType::GameoverLose);
    Seconds(0.5);
    EXPECT_EQ(OpenKinds(), (std::vector<GUIScreenType>{GUIScreenType::HighestNumberRV}));
    EXPECT_TRUE(lockValue) << "the screen still open keeps the board locked";
    // Each opening sends its own lock message, but the first close sends nothing at all. The one
    // unlock follows the last close, so locks and unlocks do not come in pairs.
    EXPECT_EQ(Events(), (std::vector<std::string>{"LockInput true", "LockInput true"}));

    manager->RemoveGUIScreen(GUIScreenType::HighestNumberRV);
    Seconds(0.5);
    EXPECT_TRUE(OpenKinds().empty());
    EXPECT_FALSE(lockValue);
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"LockInput true", "LockInput true", "LockInput false"}));
}

TEST_F(ScreenManagerTest, AScreenThatIsNotInteractableStaysInertAndLetsHitsThrough) {
    // Both pointers are filled when the templates' content is built, which happens as the screens
    // are created, so they are checked only after both requests.
    rt::Button* inert = nullptr;
    rt::Button* live = nullptr;
    ScreenOptions off;
    off.interactable = false;
    off.content = [&](rt::World& w, rt::GameObject& root) { inert = AddButton(w, root, "Button"); };
    ScreenOptions on;
    on.content = [&](rt::World& w, rt::GameObject& root) { live = AddButton(w, root, "Button"); };
    InstallScreens({ScreenTemplate("Tutorial", GUIScreenType::Tutorial, off),
                    ScreenTemplate("Gameplay", GUIScreenType::Gameplay, on)});
    BuildInterface();
    GUIScreen* tutorial = manager->GetGUIScreen(GUIScreenType::Tutorial, true, true);
    GUIScreen* gameplay = manager->GetGUIScreen(GUIScreenType::Gameplay, true, true);
    ASSERT_NE(inert, nullptr);
    ASSERT_NE(live, nullptr);
    // The interactable one takes presses at once, before its fade has run.
    EXPECT_TRUE(gameplay->viewCG->interactable);
    EXPECT_TRUE(events->Press(*live));
    Seconds(0.5);

    // Being inert does not stop the fade: the screen is fully visible, yet its group takes no
    // presses and does not block hits meant for what lies behind it.
    EXPECT_EQ(tutorial->viewCG->alpha, 1.0f);
    EXPECT_FALSE(tutorial->viewCG->interactable);
    EXPECT_FALSE(tutorial->viewCG->blocksRaycasts);
    EXPECT_FALSE(inert->IsInteractable());
    EXPECT_FALSE(inert->IsHitTestable());
    EXPECT_FALSE(events->Press(*inert));
}

TEST_F(ScreenManagerTest, AMissingTemplateLogsTheKindByNameOrNumberAndReturnsNone) {
    InstallScreens({ScreenTemplate("Gameplay", GUIScreenType::Gameplay)});
    BuildInterface();
    const std::vector<std::pair<GUIScreenType, std::string>> cases = {
        {GUIScreenType::NoAds, "No GUIScreen prefab with _panelType: NoAds"},
        {GUIScreenType::MessageBox, "No GUIScreen prefab with _panelType: MessageBox"},
        {static_cast<GUIScreenType>(42), "No GUIScreen prefab with _panelType: 42"},
    };
    for (const auto& [kind, line] : cases) {
        // A new capture for each kind, so that the count of one line holds for that request alone.
        rt::LogCapture log;
        EXPECT_EQ(manager->GetGUIScreen(kind, true, true), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, rt::LogLevel::Error);
        EXPECT_EQ(log.Lines()[0].text, line);
    }
    EXPECT_TRUE(manager->AllOpenedUIScreens.empty());
    EXPECT_TRUE(world->FindObjectsOfType<GUIScreen>().empty());
}

TEST_F(ScreenManagerTest, ADelayedCloseRunsOnRealTimeAndTheDestroyedScreenLeavesTheList) {
    InstallScreens({ScreenTemplate("Gameplay", GUIScreenType::Gameplay, Probed("G"))});
    BuildInterface();
    GUIScreen* screen = manager->GetGUIScreen(GUIScreenType::Gameplay, true, true);
    Seconds(0.5);
    rt::Time::SetTimeScale(0.0f);
    // With the time scale at 0 the delay has to run on real time: at 0.35 s nothing has happened,
    // at 0.45 s the 0.4 s are over and the close has begun.
    screen->ClosePopup(0.4f);
    Seconds(0.35);
    EXPECT_EQ(Events(), (std::vector<std::string>{"G PreOpen", "G PostOpen"}));
    Seconds(0.1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"G PreOpen", "G PostOpen", "G PreClose"}));
    // The delayed form leaves the list alone ...
    EXPECT_EQ(manager->AllOpenedUIScreens, (std::vector<GUIScreen*>{screen}));
    rt::Time::SetTimeScale(1.0f);
    Seconds(0.5);
    // ... but a screen that has gone is never handed out again.
    EXPECT_EQ(LiveScreens(GUIScreenType::Gameplay), 0);
    // The screen leaves the list when its object is destroyed, unlike a removal through the
    // manager, which takes it off at once. Otherwise the request below could return a dangling
    // pointer.
    EXPECT_TRUE(manager->AllOpenedUIScreens.empty());
    GUIScreen* again = manager->GetGUIScreen(GUIScreenType::Gameplay, true, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(LiveScreens(GUIScreenType::Gameplay), 1);
}

TEST_F(ScreenManagerTest, ForceVisibilityAndLockInteractableActAtOnce) {
    InstallScreens({ScreenTemplate("Gameplay", GUIScreenType::Gameplay)});
    BuildInterface();
    GUIScreen* screen = manager->GetGUIScreen(GUIScreenType::Gameplay, true, true);
    // No time has been stepped since opening, so the jump to full opacity skips the fade
    // altogether.
    screen->ForceVisibility(true);
    EXPECT_EQ(screen->viewCG->alpha, 1.0f);
    // Turns off both taking presses and blocking hits, which opening the screen had switched on.
    screen->LockInteractable();
    EXPECT_FALSE(screen->viewCG->interactable);
    EXPECT_FALSE(screen->viewCG->blocksRaycasts);
    screen->ForceVisibility(false);
    EXPECT_EQ(screen->viewCG->alpha, 0.0f);
}

}  // namespace
