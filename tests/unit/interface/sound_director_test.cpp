/*
 * Checks what the player hears by installing rt::HeadlessAudio, which records plays instead of
 * sounding them, and comparing that record with the sounds expected. The scale test needs no world
 * and calls one static function. SoundDirectorTest puts a director on a three by three board and
 * drives it with taps, broadcast messages, game states and pauses, while SoundDirectorGameTest
 * runs the whole game from its opening music through a loss into the next run. The record grows
 * until Clear, so an expected list covers everything heard since the last Clear, in order.
 */
#include "interface/sound_director.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interface/gui_manager.hpp"
#include "interface/lose_screen.hpp"
#include "interface/sound_names.hpp"
#include "platform/services/audio.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/event_system.hpp"
#include "support/game_harness.hpp"
#include "unit/rules/rules_fixture.hpp"

namespace rules_test {
namespace {

using Played = std::vector<std::pair<std::string, float>>;

// The board managers with a director among them, every sound recorded. The
// refused tap reaches the director as the game scene's presenter passes it.
class SoundDirectorTest : public RulesTest {
  protected:
    void SetUp() override {
        RulesTest::SetUp();
        audio = std::make_shared<rt::HeadlessAudio>();
        rt::Services::SetAudio(audio);
        // Set before a director exists, so the lambda looks the pointer up at each tap. ChainBoard
        // fills it in later, and a second call redirects refused taps to the newer director.
        presenter->tapRefused = [this] {
            if (director != nullptr) director->TapRefused();
        };
    }

    // A tap on the centre's 1 merges three times: with the two 2s beside it,
    // then the 3s above, then the 4s below. The 9 is the biggest number; no
    // raise counts as a new one.
    void ChainBoard() {
        // The board and its energy come before the director. The frame lets the director start,
        // and Clear then drops whatever that start-up played, so tests begin with an empty record.
        BuildScene(3, 3);
        SilenceGrid();
        spawn->BiggestNumber = 20;
        SetChain();
        Messenger::Broadcast(Message::OnEnergyUpdate, 5);
        director = world->CreateGameObject("SoundDirector")->AddComponent<SoundDirector>();
        Frames(1);
        audio->Clear();
    }
    // Lays the same numbers again without replacing the director, which lets a test repeat the
    // chain on one that has already counted merges. Tiles left from the last chain are switched
    // off first. At(x, y) counts y down from the first row listed: At(2, 0) is the 9, At(1, 1) the
    // 1 and At(0, 2) the 7.
    void SetChain() {
        for (Tile* stray : pool->GetActiveTiles())
            stray->gameObject().SetActive(false);
        SetBoard({{3, 3, 9}, {2, 1, 2}, {7, 4, 4}});
    }

    // Reduces the record to pairs of name and pitch, so one comparison covers which sounds played,
    // their semitones, their order and their number.
    Played PlayedSounds() const {
        Played out;
        for (const rt::HeadlessAudio::Played& p : audio->PlayedSounds())
            out.emplace_back(p.sound, p.semitones);
        return out;
    }

    std::shared_ptr<rt::HeadlessAudio> audio;
    SoundDirector* director = nullptr;
};

TEST(SoundDirectorScale, MergesClimbTheMajorPentatonicScaleAndStayOnTheTopStep) {
    // The steps 0, 2, 4, 7, 9 repeat twelve semitones higher after five merges. Merge 10 is the
    // fifth step of the second octave, 12 + 9 = 21; merge 11 reaches 24, and later ones stay
    // there. A count of 0 gives the base pitch.
    const std::vector<std::pair<int, float>> cases = {
        {1, 0.0f},  {2, 2.0f},   {3, 4.0f},   {4, 7.0f},   {5, 9.0f},   {6, 12.0f},
        {7, 14.0f}, {10, 21.0f}, {11, 24.0f}, {12, 24.0f}, {40, 24.0f}, {0, 0.0f},
    };
    for (const auto& [nth, semitones] : cases)
        EXPECT_EQ(SoundDirector::MergeSemitones(nth), semitones) << "merge " << nth;
}

TEST_F(SoundDirectorTest, AChainsMergesRiseInOrderAndTheNextTapStartsTheScaleOver) {
    ChainBoard();
    const Played chain = {{"tap", 0.0f}, {"merge", 0.0f}, {"merge", 2.0f}, {"merge", 4.0f}};
    tap->CheckTap(HitOn(At(1, 1)));
    // Long enough for the whole chain: the 1 becomes 2 by the tap, then 3, 4 and 5 by its three
    // merges.
    Seconds(4.0);
    ASSERT_EQ(NumberAt(1, 1), 5);
    EXPECT_EQ(PlayedSounds(), chain);

    audio->Clear();
    // The director is the same one as before. Had its count carried over, this chain's first merge
    // would be the fourth and sound at 7 semitones instead of 0.
    SetChain();
    tap->CheckTap(HitOn(At(1, 1)));
    Seconds(4.0);
    EXPECT_EQ(PlayedSounds(), chain);
}

TEST_F(SoundDirectorTest, ARefusedTapTicksAndATakenOneTaps) {
    ChainBoard();
    tap->CheckTap(HitOn(At(2, 0)));  // the biggest number
    // A refused tap costs no energy: the 5 announced in ChainBoard is still there.
    EXPECT_EQ(tap->EnergyLeft(), 5);
    EXPECT_EQ(PlayedSounds(), (Played{{"refused", 0.0f}}));
    tap->CheckTap(HitOn(At(0, 2)));  // a 7 that merges nothing
    Seconds(0.5);
    // Nothing was cleared in between, so the earlier refusal still leads the list.
    EXPECT_EQ(PlayedSounds(), (Played{{"refused", 0.0f}, {"tap", 0.0f}}));
}

TEST_F(SoundDirectorTest, TheRunsOtherMomentsEachHaveTheirSound) {
    ChainBoard();
    struct Case {
        const char* moment;
        std::function<void()> happen;
        Played heard;
    };
    // As the spawner and the screens announce them.
    const Case cases[] = {
        {"a new biggest number",
         [] { Messenger::Broadcast(Message::OnNewBiggestNumber, 10, true); },
         {{"biggest", 0.0f}}},
        {"numbers below the threshold leave",
         [] { Messenger::Broadcast(Message::OnNewBiggestNumber, 3, false); },
         {{"eliminate", 0.0f}}},
        {"energy reaches the counter",
         [] { Messenger::Broadcast(Message::OnEnergyVisualsUpdate, true); },
         {{"energy", 0.0f}}},
        {"the counter only redrawn",
         [] { Messenger::Broadcast(Message::OnEnergyVisualsUpdate, false); },
         {}},
    };
    // Clearing before each case keeps the previous sound out, so the empty list of the last case
    // really means silence.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        audio->Clear();
        c.happen();
        EXPECT_EQ(PlayedSounds(), c.heard);
    }
}

TEST_F(SoundDirectorTest, WithSoundsOffNothingPlaysAndTurningThemOnHoldsAtOnce) {
    ChainBoard();
    game->Progress.sfxOn = false;
    tap->CheckTap(HitOn(At(2, 0)));
    tap->CheckTap(HitOn(At(1, 1)));
    // The switch has to be turned between two merges, so this wait depends on the length of the
    // merge animation.
    Seconds(0.8);  // the first merge is over, the second not yet
    EXPECT_TRUE(audio->PlayedSounds().empty());
    game->Progress.sfxOn = true;
    Seconds(3.0);
    // The first merge heard is at 2 semitones, not 0: merges count towards the scale even while
    // muted.
    EXPECT_EQ(PlayedSounds(), (Played{{"merge", 2.0f}, {"merge", 4.0f}}));
}

TEST_F(SoundDirectorTest, TheMusicPlaysInARunAndTheTutorialQuietlyAfterALossAndNeverWhenOff) {
    ChainBoard();
    struct Case {
        GameState state;
        float gain;
    };
    const Case cases[] = {
        {GameState::Tutorial, SoundDirector::kMusicGain},
        {GameState::PreGameplay, SoundDirector::kMusicGain},
        {GameState::Gameplay, SoundDirector::kMusicGain},
        {GameState::GameOverLose, SoundDirector::kMusicGainOnLose},
        {GameState::Menu, 0.0f},
    };
    // Each pass ends with the music off, so the setting is turned on again for the next state. A
    // frame follows every change before the gain is read, and the exact comparison means the new
    // level is in place by then, with no gradual fade. A gain of 0 goes with an empty track name.
    for (const Case& c : cases) {
        SCOPED_TRACE(GameStateName(c.state));
        game->SetGameState(c.state);
        game->Progress.musicOn = true;
        Frames(1);
        EXPECT_EQ(audio->Music(), c.gain > 0.0f ? "music" : "");
        EXPECT_EQ(audio->MusicGain(), c.gain);
        game->Progress.musicOn = false;
        Frames(1);
        EXPECT_EQ(audio->Music(), "");
        EXPECT_EQ(audio->MusicGain(), 0.0f);
    }
}

TEST_F(SoundDirectorTest, APausedGameIsSilentUntilItGoesOn) {
    struct Case {
        const char* name;
        std::function<void(bool)> pause;
    };
    const Case cases[] = {
        {"the app hidden", [this](bool on) { world->SetApplicationPaused(on); }},
        {"time stopped", [this](bool on) { world->clock().timeScale = on ? 0.0f : 1.0f; }},
        {"the Pause state",
         [this](bool on) { game->SetGameState(on ? GameState::Pause : GameState::Gameplay); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh board and director for each way of pausing, so nothing carries over from the
        // case before.
        ChainBoard();
        game->SetGameState(GameState::Gameplay);
        Frames(1);
        ASSERT_FALSE(audio->Paused());
        c.pause(true);
        Frames(1);
        EXPECT_TRUE(audio->Paused());
        EXPECT_TRUE(director->Paused());
        // One tap that would be refused and one that would be taken; neither may be heard during
        // the pause.
        tap->CheckTap(HitOn(At(2, 0)));
        tap->CheckTap(HitOn(At(0, 2)));
        EXPECT_TRUE(audio->PlayedSounds().empty());
        // Paused, the music holds its place rather than being dropped.
        EXPECT_EQ(audio->Music(), "music");

        c.pause(false);
        Frames(1);
        EXPECT_FALSE(audio->Paused());
        tap->CheckTap(HitOn(At(2, 0)));
        // Exactly one sound: those made during the pause are dropped, not saved up and played on
        // return.
        EXPECT_EQ(PlayedSounds(), (Played{{"refused", 0.0f}}));
    }
}

TEST_F(SoundDirectorTest, HidingTheAppPausesTheSpeakersBeforeAnotherFrame) {
    ChainBoard();
    // No frame is stepped here, unlike in the test above, because a hidden app may not get another
    // one. The pause has to reach the audio within the call itself.
    world->SetApplicationPaused(true);
    EXPECT_TRUE(audio->Paused());
    world->SetApplicationPaused(false);
    EXPECT_FALSE(audio->Paused());
}

// The whole game scene: the director is in it, the presenter hands it refused
// taps, and the screens' buttons and the lose screen are heard.
class SoundDirectorGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Installed before the harness builds the game, so that music started while the game
        // settles is recorded too.
        audio = std::make_shared<rt::HeadlessAudio>();
        rt::Services::SetAudio(audio);
        game = std::make_unique<tilerise_support::GameHarness>("sounds");
        game->Settle();
    }
    void TearDown() override {
        // The game goes first, while the audio service it was built with is still in place.
        game.reset();
        rt::Services::Reset();
    }

    // Counts by name alone, whatever the pitch.
    int Count(std::string_view sound) const {
        int n = 0;
        for (const rt::HeadlessAudio::Played& p : audio->PlayedSounds())
            n += p.sound == sound ? 1 : 0;
        return n;
    }

    std::shared_ptr<rt::HeadlessAudio> audio;
    std::unique_ptr<tilerise_support::GameHarness> game;
};

TEST_F(SoundDirectorGameTest, ARunIsHeardFromItsMusicToTheLoseScreensButton) {
    EXPECT_EQ(audio->Music(), "music");
    EXPECT_EQ(audio->MusicGain(), SoundDirector::kMusicGain);

    // The biggest number cannot be tapped.
    GridNode* biggest = nullptr;
    // Keeps the first node with the highest number. Every node must hold a tile by now, since
    // GetTile is used without a check.
    for (GridNode* node : GridManager::instance()->Nodes) {
        if (biggest == nullptr || node->GetTile()->Number > biggest->GetTile()->Number)
            biggest = node;
    }
    rt::RaycastHit hit;
    hit.collider = biggest->boxCollider;
    TapManager::instance()->CheckTap(hit);
    EXPECT_EQ(Count(SoundName::Refused), 1);

    // Running out of energy loses the run. Over the next 30 steps the lose sound plays once, and
    // the same track goes on at the lower gain.
    TapManager::instance()->SetEnergy(0);
    for (int i = 0; i < 30; ++i)
        game->world.Step(tilerise_support::GameHarness::kFrame);
    EXPECT_EQ(Count(SoundName::Lose), 1);
    EXPECT_EQ(audio->Music(), "music");
    EXPECT_EQ(audio->MusicGain(), SoundDirector::kMusicGainOnLose);

    auto* lose = game->world.FindObjectOfType<LoseScreen>();
    ASSERT_NE(lose, nullptr);
    ASSERT_NE(lose->SkipButton, nullptr);
    EXPECT_EQ(Count(SoundName::Button), 0);
    // Pressed through the event system rather than by calling the button's handler, so the sound
    // is tested along the path a real press takes.
    ASSERT_TRUE(rt::EventSystem::PressWithCurrent(*lose->SkipButton));
    EXPECT_EQ(Count(SoundName::Button), 1);
    // The next run brings the music back up, and the lose sound was heard once.
    for (int i = 0; i < 120; ++i)
        game->world.Step(tilerise_support::GameHarness::kFrame);
    EXPECT_EQ(audio->MusicGain(), SoundDirector::kMusicGain);
    EXPECT_EQ(Count(SoundName::Lose), 1);
}

}  // namespace
}  // namespace rules_test
