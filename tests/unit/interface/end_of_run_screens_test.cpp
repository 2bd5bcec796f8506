/*
 * Checks what the player meets when a run ends: the lose screen, the new-number reward, the
 * message box, the score label and the try-again button. Helper functions describe screen
 * templates; a test installs them, builds the interface or the whole game, then drives it with
 * presses, direct calls, broadcast messages and stepped time. Results are read from the manager's
 * list of open screens, from recorded messages and logs, and from string lists that hooks append
 * to. Templates are installed before the interface or game is built, and StartRun does both for
 * tests that need a run in play.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/configuration/assets_configuration.hpp"
#include "interface/lose_screen.hpp"
#include "interface/message_box_manager.hpp"
#include "interface/message_box_panel.hpp"
#include "interface/new_highest_number_screen.hpp"
#include "interface/score_text_lose.hpp"
#include "interface/try_again.hpp"
#include "platform/log/log.hpp"
#include "platform/ui/image.hpp"
#include "unit/interface/screens_fixture.hpp"

namespace {

using namespace tilerise;
using namespace screens_test;
using json = nlohmann::ordered_json;

// The template locks input while open. The hook keeps the raw probe pointer, so the list has to
// live as long as a screen made from this template can still close; without a probe no hook is
// installed.
ScreenOptions LoseContent(std::vector<std::string>* probe = nullptr) {
    ScreenOptions o;
    o.lockInput = true;
    o.content = [](rt::World& w, rt::GameObject& root) {
        auto* lose = root.AddComponent<LoseScreen>();
        lose->WatchRVButton = AddButton(w, root, "WatchRV");
        lose->RVText = AddLabel(w, root, "RVText");
        lose->ScoreText = AddLabel(w, root, "ScoreText");
        lose->SkipButton = AddButton(w, root, "Skip");
    };
    if (probe != nullptr) {
        // The flag is read inside the event, not when the hook is set up, so the entry shows
        // whether the game had already cleared it by the time the screen began to close.
        o.hooks = [probe](GUIScreen& s) {
            s.PreCloseEvent.AddListener([probe] {
                probe->push_back(
                    std::string("lose screen closes, open=") +
                    (GameManager::instance()->Progress.LoseScreenOpen ? "true" : "false"));
            });
        };
    }
    return o;
}

// Unlike the lose content this sets no input lock and takes no probe; tests judge the reward by
// its text, its picture and the list of open screens.
ScreenOptions RewardContent() {
    ScreenOptions o;
    o.content = [](rt::World& w, rt::GameObject& root) {
        auto* reward = root.AddComponent<NewHighestNumberScreen>();
        reward->WatchRVButton = AddButton(w, root, "WatchRV");
        reward->RVText = AddLabel(w, root, "RVText");
        reward->SkipButton = AddButton(w, root, "Skip");
        reward->NewNumberText = AddLabel(w, root, "Number");
        reward->BuildingPicture =
            w.CreateGameObject("Building", &root.transform())->AddComponent<rt::UiImage>();
    };
    return o;
}

// The probe is used without a null check, so a real list must be passed, and it has to outlive the
// screens that hold the hooks.
ScreenOptions MessageBoxContent(std::vector<std::string>* probe) {
    ScreenOptions o;
    o.content = [](rt::World& w, rt::GameObject& root) {
        auto* panel = root.AddComponent<MessageBoxPanel>();
        panel->OkButton = AddButton(w, root, "OK");
        // The caption hangs below the OK button rather than below the root, which lets a test find
        // it by searching the button's children and keeps it apart from the message text.
        AddLabel(w, panel->OkButton->gameObject(), "Caption")->text = "OK";
        panel->MessageText = AddLabel(w, root, "Message");
        panel->CancelButton = AddButton(w, root, "Cancel");
        // A box starts as a plain message with a lone OK, so the cancel button is inactive until a
        // question is asked.
        panel->CancelButton->gameObject().SetActive(false);
        panel->OkWhenAsking = {250, 60};
        panel->CancelWhenAsking = {-250, 60};
    };
    o.hooks = [probe](GUIScreen& s) {
        s.PreOpenEvent.AddListener([probe] { probe->push_back("PreOpen"); });
        s.PreCloseEvent.AddListener([probe] { probe->push_back("PreClose"); });
    };
    return o;
}

template <class T>
T* Content(GUIScreen* screen) {
    // A null screen gives a null component, so a failed lookup ends in the caller's ASSERT_NE
    // instead of a crash here.
    return screen != nullptr ? screen->GetComponent<T>() : nullptr;
}

class EndOfRunTest : public ScreensTest {
  protected:
    // A fresh run in play with the lose screen, reward and gameplay templates.
    void StartRun() {
        InstallScreens({ScreenTemplate("Gameplay", GUIScreenType::Gameplay),
                        ScreenTemplate("Lose", GUIScreenType::GameoverLose, LoseContent(&order)),
                        ScreenTemplate("Reward", GUIScreenType::HighestNumberRV, RewardContent())});
        BuildGame();
        Frames(3);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(game->GameState(), GameState::Gameplay);
        // The listener is added once play has begun, so the list leaves out the first run's own
        // state changes. The message recorder has already seen those, which is why the two counts
        // differ later on.
        Messenger::AddListener(
            Message::PreGameStateChange, this, 1, [this](GameState s, GameState) {
                // Pairs the state being entered with the flag at that very moment, so one string
                // comparison checks both the order of events and when the flag flips.
                order.push_back(GameStateName(s) +
                                ", open=" + (game->Progress.LoseScreenOpen ? "true" : "false"));
            });
    }
    // Counts entries into a state since the recorder started, the first run included. The first
    // argument of each recorded message is the new state's name.
    int StatesEntered(GameState state) const {
        int n = 0;
        for (const json& args : bus.ArgsOf(Message::PreGameStateChange))
            n += args[0] == GameStateName(state) ? 1 : 0;
        return n;
    }

    std::vector<std::string> order;
};

TEST_F(EndOfRunTest, TheLoseScreenShowsTheScoreLargeUnderItsLabelThenTheBestAndMarksTheRecord) {
    StartRun();
    EXPECT_FALSE(game->Progress.LoseScreenOpen);
    // The window is asked for directly, without a change of game state, so the flag checked below
    // is raised by showing the window and not by the run ending.
    game->OnLevelLose_ShowWindow();
    auto* lose =
        Content<LoseScreen>(manager->GetGUIScreen(GUIScreenType::GameoverLose, false, false));
    ASSERT_NE(lose, nullptr);
    EXPECT_TRUE(game->Progress.LoseScreenOpen);
    // Small label, big figure, then the best score small again: three lines.
    std::vector<rt::TextRun> lines;
    // Line breaks come as runs of their own and are dropped, leaving one run for each visible
    // line.
    for (const rt::TextRun& run : lose->ScoreText->Runs())
        if (!run.lineBreak) lines.push_back(run);
    ASSERT_EQ(lines.size(), 3u) << lose->ScoreText->text;
    EXPECT_EQ(lines[0].text, "SCORE");
    EXPECT_EQ(lines[1].text, "0");
    EXPECT_EQ(lines[2].text, "BEST SCORE: 250");
    EXPECT_GE(lines[1].size, 2.0f * lines[0].size);
    EXPECT_EQ(lines[2].size, lines[0].size);

    // Asked for again while open: the same screen, its text not rewritten.
    lose->ScoreText->SetText("kept");
    game->OnLevelLose_ShowWindow();
    EXPECT_EQ(lose->ScoreText->text, "kept");
    EXPECT_EQ(LiveScreens(GUIScreenType::GameoverLose), 1);

    // Capturing starts just before the call, so the single expected line can only come from the
    // watch button's handler.
    rt::LogCapture log;
    lose->OnWatchRV();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Show RV");
}

TEST_F(EndOfRunTest, SkipEndsTheRunThenAQuarterSecondLaterClosesAndStartsTheNextOnce) {
    StartRun();
    game->OnLevelLose_ShowWindow();
    Seconds(0.5);
    auto* lose =
        Content<LoseScreen>(manager->GetGUIScreen(GUIScreenType::GameoverLose, false, false));
    ASSERT_NE(lose, nullptr);
    // Level, finished-run count and haptic pulses are noted before the first tap, so the checks at
    // the end measure only what the skip caused.
    const int level = game->Progress.Level;
    const int done = game->Progress.globalLevelDoneCount;
    const std::size_t pulses = haptics->Pulses().size();

    ASSERT_TRUE(events->Press(*lose->SkipButton));
    // The run is over as soon as the button is pressed, while the lose screen is still up and its
    // flag still set. Entering that state also takes the gameplay screen off the list.
    EXPECT_EQ(order, (std::vector<std::string>{"GameOverLose, open=true"}));
    EXPECT_EQ(OpenKinds(), (std::vector<GUIScreenType>{GUIScreenType::GameoverLose}));
    Seconds(0.1);
    // The button stays live for the quarter second; a second tap is taken and ignored.
    ASSERT_TRUE(lose->SkipButton->IsInteractable());
    ASSERT_TRUE(events->Press(*lose->SkipButton));
    // Now 0.2 s after the first tap, short of the quarter second, so nothing may have closed yet.
    Seconds(0.1);
    EXPECT_EQ(OpenKinds(), (std::vector<GUIScreenType>{GUIScreenType::GameoverLose}));
    EXPECT_TRUE(game->Progress.LoseScreenOpen);
    // At 0.3 s the first tap's delay has run out. Counting from the second tap only 0.2 s have
    // passed, so the close seen here belongs to the first tap and was not put off by the second.
    Seconds(0.1);
    EXPECT_FALSE(game->Progress.LoseScreenOpen);
    EXPECT_EQ(OpenKinds(), (std::vector<GUIScreenType>{GUIScreenType::Gameplay}));
    // Long enough for a close started by the second tap, due at about 0.35 s, to show up as an
    // extra entry in the list below.
    Seconds(1.0);

    // The flag is already false when the lose screen starts to close, and that close comes before
    // the next run is prepared. Reversing either step would change these strings.
    EXPECT_EQ(order,
              (std::vector<std::string>{"GameOverLose, open=true", "lose screen closes, open=false",
                                        "PreGameplay, open=false", "Gameplay, open=false"}));
    EXPECT_EQ(StatesEntered(GameState::GameOverLose), 1);
    EXPECT_EQ(StatesEntered(GameState::PreGameplay), 2);  // the first run's and the next one
    EXPECT_EQ(static_cast<int>(game->Progress.Level), level + 1);
    EXPECT_EQ(static_cast<int>(game->Progress.globalLevelDoneCount), done + 1);
    // Two taps were taken but only one pulse is added, so the ignored tap gives no feedback
    // either.
    EXPECT_EQ(haptics->Pulses().size(), pulses + 1);
    EXPECT_EQ(game->GameState(), GameState::Gameplay);
    EXPECT_EQ(OpenKinds(), (std::vector<GUIScreenType>{GUIScreenType::Gameplay}));
    EXPECT_EQ(LiveScreens(GUIScreenType::GameoverLose), 0);
    // The lock taken by the lose screen has to be released last of all, or the new run would start
    // with a board that takes no input.
    EXPECT_EQ(bus.ArgsOf(Message::LockInput).back(), json::array({false}));
}

TEST_F(EndOfRunTest, TheRewardScreenShowsItsNumberAndItsSkipClosesItOnRealTimeOnce) {
    // With a time scale of 0 game time stands still, so a delay counted in game time would not
    // end. The same steps must give the same result at both scales.
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        InstallScreens({ScreenTemplate("Reward", GUIScreenType::HighestNumberRV, RewardContent())});
        BuildInterface();
        ScenePresenter presenter(*world);
        presenter.ShowNewHighestNumber(64);
        // Asking for the number does not open the screen; the ready board does, so both steps are
        // needed before the lookup below.
        Messenger::Broadcast(Message::OnBoardReady);
        GUIScreen* screen = manager->GetGUIScreen(GUIScreenType::HighestNumberRV, false, false);
        auto* reward = Content<NewHighestNumberScreen>(screen);
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->NewNumberText->text, "64");
        Seconds(0.5);
        // Set only after the screen has had half a second to open at normal speed, so the scale
        // affects the closing alone.
        rt::Time::SetTimeScale(scale);

        ASSERT_TRUE(events->Press(*reward->SkipButton));
        Seconds(0.1);
        ASSERT_TRUE(events->Press(*reward->SkipButton));
        Seconds(0.1);
        // At 0.2 s after the first tap the screen is still listed; at 0.3 s, past the quarter
        // second, it is not.
        EXPECT_EQ(OpenKinds(), (std::vector<GUIScreenType>{GUIScreenType::HighestNumberRV}));
        Seconds(0.1);
        EXPECT_TRUE(OpenKinds().empty());
        // A new number right away gets a screen of its own, which the second tap on
        // the old one must not close.
        manager->GetGUIScreen(GUIScreenType::HighestNumberRV, true, true);
        // The second tap came at 0.1 s, so its own quarter second would end at 0.35 s. The new
        // screen appears at 0.3 s and this wait runs to 0.5 s, past the moment a stray close would
        // strike.
        Seconds(0.2);
        EXPECT_EQ(OpenKinds(), (std::vector<GUIScreenType>{GUIScreenType::HighestNumberRV}));
        EXPECT_NE(manager->AllOpenedUIScreens[0], screen);
    }
}

TEST_F(EndOfRunTest, TheRunsRequestsReachTheManagerWhileItIsEnabled) {
    InstallScreens({ScreenTemplate("Reward", GUIScreenType::HighestNumberRV, RewardContent())});
    BuildInterface();
    ScenePresenter presenter(*world);
    // No reward screen open: the number goes nowhere.
    manager->SetupNewHighestNumber(8);
    EXPECT_TRUE(OpenKinds().empty());
    {
        rt::LogCapture log;
        manager->GetGUIScreen(GUIScreenType::NoAds, true, true);
        EXPECT_TRUE(log.Contains("No GUIScreen prefab with _panelType: NoAds"));
    }
    // A disabled manager opens nothing, even though the requests are followed by the ready board
    // that would normally open the reward.
    manager->SetEnabled(false);
    presenter.ShowNewHighestNumber(8);
    presenter.ShowLoseScreen();
    Messenger::Broadcast(Message::OnBoardReady);
    EXPECT_TRUE(OpenKinds().empty());
    manager->SetEnabled(true);
    // The request is made anew after enabling and followed by its own ready message, which shows
    // that switching the manager off and on leaves it able to respond.
    presenter.ShowNewHighestNumber(8);
    Messenger::Broadcast(Message::OnBoardReady);
    EXPECT_EQ(OpenKinds(), (std::vector<GUIScreenType>{GUIScreenType::HighestNumberRV}));
}

// The reward waits for the chain that earned it: nothing opens while the board
// still moves, and at the next ready board it opens once, for the biggest
// number the chain reached.
TEST_F(EndOfRunTest, TheRewardScreenOpensWhenTheBoardIsReadyForTheChainsBiggestNumber) {
    // Three buildings are fewer than the number 8 used below, which makes the picture depend on
    // the list wrapping round.
    auto assets = std::make_shared<AssetsConfiguration>();
    for (const char* name : {"BuildingA", "BuildingB", "BuildingC"})
        assets->BuildingPrefabs.emplace_back(name, rt::Prefab::Builder{});
    AssetsConfiguration::SetInstance(assets);
    InstallScreens({ScreenTemplate("Reward", GUIScreenType::HighestNumberRV, RewardContent())});
    BuildInterface();
    ScenePresenter presenter(*world);
    // Two numbers from one chain arrive before the board is ready; they must end in one screen
    // showing 8, not in two screens.
    presenter.ShowNewHighestNumber(7);
    presenter.ShowNewHighestNumber(8);
    // Time passing is not enough to open the reward; only the ready message may do it.
    Seconds(0.5);
    EXPECT_TRUE(OpenKinds().empty());
    Messenger::Broadcast(Message::OnBoardReady);
    ASSERT_EQ(OpenKinds(), (std::vector<GUIScreenType>{GUIScreenType::HighestNumberRV}));
    GUIScreen* screen = manager->GetGUIScreen(GUIScreenType::HighestNumberRV, false, false);
    auto* reward = Content<NewHighestNumberScreen>(screen);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->NewNumberText->text, "8");
    // Its building: the one a tile of 8 stands, the list cycled.
    EXPECT_EQ(reward->BuildingPicture->sprite, "B");
    // A later ready board with no new number opens nothing more.
    ASSERT_TRUE(events->Press(*reward->SkipButton));
    Seconds(0.5);
    ASSERT_TRUE(OpenKinds().empty());
    Messenger::Broadcast(Message::OnBoardReady);
    EXPECT_TRUE(OpenKinds().empty());
    AssetsConfiguration::SetInstance(nullptr);
}

TEST_F(EndOfRunTest, TheEndOfRunLabelShowsTheRunsScoreOrTheBestWhenARunEnds) {
    struct Case {
        bool isBest;
        std::string expected;
    };
    for (const Case& c : {Case{false, "Your score: 120"}, Case{true, "Best score: 900"}}) {
        SCOPED_TRACE(c.expected);
        BuildInterface();
        ScoreTextLose* score = nullptr;
        // The text component is added before the score component, and the test does not hand it
        // over: the check for a label after the build shows that the score component finds it by
        // itself.
        world->Build([&] {
            rt::GameObject* go = world->CreateGameObject("ScoreTextLose");
            go->AddComponent<rt::RectTransform>();
            go->AddComponent<rt::UiText>()->SetText("-");
            score = go->AddComponent<ScoreTextLose>();
            score->isBest = c.isBest;
        });
        ASSERT_NE(score->label, nullptr);
        // The run's score is 120 and the best is 900; the different values tell which of the two
        // the label picked.
        ScoreManager::LoadScores(120, 900);

        // The arguments are the new state and then the old one. Entering play is not the end of a
        // run, so the placeholder stays.
        Messenger::Broadcast(Message::PostGameStateChange, GameState::Gameplay,
                             GameState::PreGameplay);
        EXPECT_EQ(score->label->text, "-");
        Messenger::Broadcast(Message::PostGameStateChange, GameState::GameOverLose,
                             GameState::Gameplay);
        EXPECT_EQ(score->label->text, c.expected);
        // Back to the placeholder, so that the text left from the loss cannot pass for an update
        // on the win.
        score->label->SetText("-");
        Messenger::Broadcast(Message::PostGameStateChange, GameState::GameOverWin,
                             GameState::Gameplay);
        EXPECT_EQ(score->label->text, c.expected);
        // Switched off it no longer listens.
        score->label->SetText("-");
        score->SetEnabled(false);
        Messenger::Broadcast(Message::PostGameStateChange, GameState::GameOverLose,
                             GameState::Gameplay);
        EXPECT_EQ(score->label->text, "-");
    }
}

TEST_F(EndOfRunTest, TryAgainStartsARunOnlyWhileActive) {
    InstallScreens({ScreenTemplate("Gameplay", GUIScreenType::Gameplay)});
    BuildGame();
    Frames(3);
    rt::Button* button = nullptr;
    TryAgain* again = nullptr;
    world->Build([&] {
        rt::GameObject* go = world->CreateGameObject("TryAgain");
        go->AddComponent<rt::RectTransform>();
        button = go->AddComponent<rt::Button>();
        // The button goes on the object first, and the component is expected to find it there and
        // add exactly one click listener.
        again = go->AddComponent<TryAgain>();
    });
    EXPECT_EQ(again->button, button);
    EXPECT_EQ(button->onClick.Count(), 1);
    // Starting the first run has already recorded state changes, so the new ones are read from
    // this offset on.
    const int before = static_cast<int>(bus.ArgsOf(Message::PreGameStateChange).size());
    ASSERT_TRUE(events->Press(*button));
    Frames(2);
    const std::vector<json> states = bus.ArgsOf(Message::PreGameStateChange);
    ASSERT_EQ(static_cast<int>(states.size()), before + 2);
    EXPECT_EQ(states[before][0], "PreGameplay");
    EXPECT_EQ(states[before + 1][0], "Gameplay");

    // Deactivating removes the listener and reactivating adds it back. A count of 2 at the end
    // would mean that one tap starts two runs.
    again->gameObject().SetActive(false);
    EXPECT_EQ(button->onClick.Count(), 0);
    again->gameObject().SetActive(true);
    EXPECT_EQ(button->onClick.Count(), 1);
}

TEST_F(EndOfRunTest, OkLocksTheInterfaceAndClosesItsOwnBoxOnlyOnce) {
    std::vector<std::string> probe;
    InstallScreens(
        {ScreenTemplate("MessageBox", GUIScreenType::MessageBox, MessageBoxContent(&probe))});
    BuildInterface();
    MessageBoxPanel* first = MessageBoxManager::instance()->ShowMessageBoxWithUpdate("Hello");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->MessageText->text, "Hello");
    // Created, then set up and opened once more.
    EXPECT_EQ(probe, (std::vector<std::string>{"PreOpen", "PreOpen"}));
    Seconds(0.5);

    ASSERT_TRUE(events->Press(*first->OkButton));
    // The lock takes effect within the press itself: the event system is off and the box has left
    // the open list, though its object is still fading.
    EXPECT_TRUE(uiLock->locked);
    EXPECT_FALSE(events->enabled());
    EXPECT_EQ(probe.back(), "PreClose");
    EXPECT_TRUE(OpenKinds().empty());
    // A new box opens while the first still fades; a late OK on the first (the
    // event system is not the only way in) must leave the new one be.
    MessageBoxManager::instance()->ShowMessageBox("Second");
    // Both calls must come before time is stepped on, because the first box's object is destroyed
    // when its fade ends and the pointer would then dangle.
    first->OkButton->onClick.Invoke();
    first->CloseMessageBox();
    Seconds(0.5);
    ASSERT_EQ(OpenKinds(), (std::vector<GUIScreenType>{GUIScreenType::MessageBox}));
    auto* second = Content<MessageBoxPanel>(manager->AllOpenedUIScreens[0]);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->MessageText->text, "Second");
    // After half a second the first box is gone and the second remains, and the lock that the
    // first OK took has been released.
    EXPECT_EQ(LiveScreens(GUIScreenType::MessageBox), 1);
    EXPECT_FALSE(uiLock->locked);
}

// A question's OK answers it once; its cancel, or a plain message shown on
// the same box before the answer, drops it and brings the lone OK back.
TEST_F(EndOfRunTest, AQuestionRunsItsAnswerOnlyOnItsOwnConfirm) {
    std::vector<std::string> probe;
    InstallScreens(
        {ScreenTemplate("MessageBox", GUIScreenType::MessageBox, MessageBoxContent(&probe))});
    BuildInterface();
    // Reads the label below the OK button, the one that a question rewrites and a plain message
    // restores.
    auto caption = [](MessageBoxPanel* box) {
        return box->OkButton->gameObject().GetComponentInChildren<rt::UiText>(true)->text;
    };
    // Counts over all three rounds. Only the confirming round may raise it, so the total at the
    // end is 1.
    int confirmed = 0;
    enum class Then { Confirm, Cancel, PlainMessage };
    for (Then then : {Then::Confirm, Then::Cancel, Then::PlainMessage}) {
        MessageBoxPanel* box = MessageBoxManager::instance()->ShowMessageBoxWithUpdate("Sure?");
        ASSERT_NE(box, nullptr);
        box->AskToConfirm("Yes", "No", [&confirmed] { ++confirmed; });
        EXPECT_TRUE(box->CancelButton->gameObject().activeSelf());
        EXPECT_EQ(caption(box), "Yes");
        Seconds(0.5);
        const int before = confirmed;
        switch (then) {
            case Then::Confirm:
                ASSERT_TRUE(events->Press(*box->OkButton));
                EXPECT_EQ(confirmed, before + 1);
                break;
            case Then::Cancel:
                ASSERT_TRUE(events->Press(*box->CancelButton));
                EXPECT_EQ(confirmed, before);
                break;
            // The plain message reuses the same box and turns it back into a lone OK. That OK must
            // not run the answer still pending from the question.
            case Then::PlainMessage:
                MessageBoxManager::instance()->ShowMessageBox("Just so you know");
                EXPECT_FALSE(box->CancelButton->gameObject().activeSelf());
                EXPECT_EQ(caption(box), "OK");
                Seconds(0.5);
                ASSERT_TRUE(events->Press(*box->OkButton));
                EXPECT_EQ(confirmed, before);
                break;
        }
        // Lets the box finish closing, so that the next round starts with nothing open and asks
        // its question on a fresh one.
        Seconds(0.5);
        EXPECT_TRUE(OpenKinds().empty());
    }
    EXPECT_EQ(confirmed, 1);
}

TEST_F(EndOfRunTest, ShowingAMessageOnAnOpenBoxReplacesItsTextAndFadesItInAgain) {
    std::vector<std::string> probe;
    InstallScreens(
        {ScreenTemplate("MessageBox", GUIScreenType::MessageBox, MessageBoxContent(&probe))});
    BuildInterface();
    MessageBoxPanel* panel = MessageBoxManager::instance()->ShowMessageBoxWithUpdate("A");
    Seconds(0.5);
    GUIScreen* screen = manager->AllOpenedUIScreens.at(0);
    ASSERT_EQ(screen->viewCG->alpha, 1.0f);

    EXPECT_EQ(MessageBoxManager::instance()->ShowMessageBoxWithUpdate("B"), panel);
    EXPECT_EQ(panel->MessageText->text, "B");
    // Showing a message on an open box starts its fade again from zero, although the box was fully
    // visible just before.
    EXPECT_EQ(screen->viewCG->alpha, 0.0f);
    Seconds(0.15);
    EXPECT_GT(screen->viewCG->alpha, 0.0f);
    EXPECT_LT(screen->viewCG->alpha, 1.0f);
    // Together with the 0.15 s above this makes 0.35 s, by which time the fade must be complete.
    Seconds(0.2);
    EXPECT_EQ(screen->viewCG->alpha, 1.0f);
    EXPECT_EQ(LiveScreens(GUIScreenType::MessageBox), 1);
    // The first message accounts for two openings and the second for one. No closing is listed, so
    // the text was replaced without shutting the box.
    EXPECT_EQ(probe, (std::vector<std::string>{"PreOpen", "PreOpen", "PreOpen"}));
}

TEST_F(EndOfRunTest, WithoutAMessageBoxTemplateNothingIsShown) {
    InstallScreens({});
    BuildInterface();
    rt::LogCapture log;
    // Both ways of showing a message must cope with a missing template: this one hands back null,
    // the other simply returns, and the log names the kind that was not found.
    EXPECT_EQ(MessageBoxManager::instance()->ShowMessageBoxWithUpdate("x"), nullptr);
    MessageBoxManager::instance()->ShowMessageBox("x");
    EXPECT_TRUE(log.Contains("No GUIScreen prefab with _panelType: MessageBox"));
    EXPECT_TRUE(OpenKinds().empty());
}

}  // namespace
