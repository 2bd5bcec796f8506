#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "board/settle_steps.hpp"
#include "foundation/helpers/reduced_motion.hpp"
#include "foundation/singleton/singleton_behaviour.hpp"
#include "gameflow/player_progress.hpp"
#include "model/game_state.hpp"
#include "model/run_owner.hpp"
#include "platform/random/random.hpp"
#include "platform/sequence/sequence.hpp"
#include "platform/time/throttle.hpp"
#include "rules/run_presenter.hpp"

namespace tilerise {

// Drives the game from launch to exit: reads the player record, builds each
// board (tutorial, restored or fresh), owns the game state and announces every
// change of it, ends runs, and writes the record when the application is paused
// or quits, and after every board of a run that comes to rest (at most once a
// second). Lives for the whole process; a second one removes itself.
//
// It is the run's owner: the board's settling loop (TutorialSteps) and the
// rules (model::RunOwner) find it among the scene's components by what it
// implements, so neither names the game flow above them.
// What is on the board: the endless run (the main game, the only one that
// touches the record's board and scores), the day's daily board (its own corner
// of the record), or a recorded run being played back (which writes nothing).
enum class RunKind { Endless, Daily, Replay };

class GameManager : public SingletonBehaviour<GameManager>,
                    public TutorialSteps,
                    public model::RunOwner,
                    public MotionChoice {
  public:
    static constexpr std::string_view kClassName = "GameManager";
    // The board and the rules find it by these.
    using FoundAs = rt::FoundAs<TutorialSteps, model::RunOwner, MotionChoice>;

    GameManager();

    // The player record, read at creation. The game manager is its one writer:
    // everyone else reads it and asks for a change through the methods below
    // (tests set fields directly to stage a record).
    PlayerProgress Progress;
    // The board record of this run. Never null: an empty record at first, then
    // the very record held in Progress.gameData once a board is restored or
    // saved (one shared record, not a copy).
    GameData* CurrentGameData = nullptr;
    int width = 0;
    int height = 0;
    // Handed in with the scene: the lose screen and the run's analytics.
    std::shared_ptr<RunPresenter> presenter;

    // Writing broadcasts "PreGameStateChange" and then "PostGameStateChange",
    // both with (new, previous), even when the value does not change.
    tilerise::GameState GameState() const { return _gameState; }
    void SetGameState(tilerise::GameState value);
    tilerise::GameState PreviousGameState() const { return _previousGameState; }

    RunKind CurrentRunKind() const { return runKind_; }
    // Plays a recorded run back (RunKind::Replay) at 1x or 2x: the endless run
    // waits aside untouched until the playback stops. A damaged replay, or one
    // recorded under other rules, is refused with one line (logged and shown to
    // the player) and nothing changes.
    std::optional<std::string> PlayReplay(std::string_view encoded, float speed);

    // The daily board (daily_run.cpp). The entry: today's attempt unused starts
    // it (waiting for the endless board to come to rest), finished shows its
    // result again, in play it is already on the board.
    void PlayDaily();
    // From the daily's result: the endless board comes back as it was left.
    void BackToEndless();
    // Today's attempt has ended (its result is what the entry shows).
    bool DailyFinishedToday() const;
    // The board just built is the endless one kept when the daily began, as it
    // was left (not one resumed from the record after a relaunch).
    bool EndlessBoardCameBack() const { return keptBoardBack_; }
    // Whether the run on the board earns rewards (energy for a new biggest
    // number, the free reshuffle, videos): the daily board earns none.
    // Not in a daily run, nor in the playback of one (which must draw as it did).
    bool GrantsRewards() const override;

    // Starts the level-start sequence.
    void StartLevel();
    // The settling loop asks these on the tutorial board, whose merges advance
    // the tutorial instead of sliding; the rules ask the first (tutorial taps).
    bool TutorialDone() const override;
    // The player's own reduced-motion choice, read live from the record.
    bool PlayerReducesMotion() const override { return Progress.reducedMotion; }
    // Marks the tutorial done and starts the real level.
    void FinishTutorial() override;
    // No run has ended yet. The first run starts from the tutorial's points
    // with no best before it, so its score is the best all along: a record
    // there (on the first board, or at every relaunch into that run) would be
    // one the player never played for. Read from the record, so it holds
    // over a relaunch.
    bool InFirstRun() const { return Progress.globalLevelDoneCount == 0; }
    // Clears the board, builds the next one and, unless it is the tutorial's,
    // moves through PreGameplay to Gameplay one frame later.
    rt::Sequence LevelStart();
    // Builds the next board: the tutorial's 2 x 2 with 4 taps, the saved board
    // with its taps, or a fresh width x height board with 5.
    void LoadLevel();
    // Where grid generation starts so that the board is centred on the origin.
    static glm::vec3 GetStartingTilePosition(int w, int h);
    void DestroyCurrentLevel();

    // The taps have run out: a heavy pulse and the lose screen, still in play.
    void OnLevelLose_ShowWindow();
    // The lose screen's skip: the run ends as lost.
    void OnLevelLose();
    void OnLevelWin();
    void GoToMenu();

    // Writes Progress to the save file.
    void UpdateProgress();
    // The player's settings: each goes into Progress and the save file at once.
    // The haptics switch is also the runtime's, so no pulse of the game reaches
    // a device while it is off.
    void SetMusicOn(bool on);
    void SetSfxOn(bool on);
    // Sound and music together (the mute key), saved once.
    void SetSoundAndMusicOn(bool on);
    void SetHapticOn(bool on);
    void SetReducedMotion(bool on);
    void SetLanguage(std::string language);
    // Forgets the player: the save file and the settings store go, and the game
    // scene starts again at the end of the frame with a fresh record, so the
    // tutorial comes first, now and at the next start. Nothing of the old record
    // is written after it.
    void ResetProgress();
    // "OnScoreChanged": mirrors the three values into Progress.
    void UpdateScore(int score, int bestScore, int dailyBestScore);
    void UpdateTileNumberRecord(int tileNum);

    // What the rules ask of the run's owner (model::RunOwner). The rules ask for
    // the save once a refill has left the board at rest: a settled board.
    void SaveBoard() override { KeepSettledBoard(); }
    void ShowLoseWindow() override { OnLevelLose_ShowWindow(); }
    void RecordTileNumber(int number) override { UpdateTileNumberRecord(number); }
    void SetFreeReshuffles(int count) override;
    int SavedDayOfYear() const override;
    int SavedDailyBest() const override;
    void SetSavedDayOfYear(int dayOfYear) override;
    // The free reshuffle's store holds at most one: spending it empties it,
    // storing one fills it. Neither announces anything.
    void SpendFreeReshuffle();
    void StoreFreeReshuffle();
    // Remembered in the record, so a relaunch with the lose screen up ends the run.
    void SetLoseScreenOpen(bool open);
    // CurrentGameData becomes the board saved in Progress.
    void LoadDataFromSave();
    // Puts the board to keep into Progress: in play with a score, the board as
    // it stands when it is at rest, else the last board of this level that came
    // to rest (tiles, taps and score as they were then); the tutorial, a board
    // with no score or none settled yet in this level drop any saved board.
    void SaveLevelData();
    void OnQuitTimeSave();

    // The least time between two saves of settled boards, in seconds of the
    // world's unscaled clock.
    static constexpr double kSettledSaveInterval = 1.0;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    // A tap that merged nothing has settled once it has been handled; a settled
    // board's save that had to wait for the interval is written.
    void Update() override;

  private:
    friend class ReplayPlayer;
    // The board a playback starts on, or the endless one it puts back: built
    // as a saved board is restored. False when there is none to build.
    bool BuildSetAsideBoard();
    // Pause and quit: board, quit time, then the file.
    void SaveOnLeave();
    // A changed setting: the board as it would be kept on leaving, then the file.
    void SaveSettings();
    // Progress to the file, with the score of the board it holds.
    void WriteRecord();
    // While a replay plays: the record put aside, with today's settings.
    void WriteRecordDuringReplay();
    // The board is at rest now: no merge, fall or reshuffle under way and a
    // tile on every node.
    bool BoardAtRest() const;
    // Takes the board as it stands as this level's last settled board, and
    // into Progress when it is one to keep.
    void KeepSettledBoard();
    // "DisableInput": the board starts to move.
    void OnBoardMoving();
    // "EnableInput" / "OnBoardReady": it has come to rest again.
    void OnBoardStill();
    // "OnGridUpdate": a tap was taken.
    void OnTapTaken(GridNode* node, int tapsLeft);
    // A board came to rest in play: save it now, or once the interval allows.
    void SettledBoardSave();
    void WriteSettledBoardIfDue();
    // True when the saved board's tiles sit on the nodes of the grid just built,
    // one tile to each node.
    bool SavedBoardFitsGrid() const;
    bool BoardFitsGrid(const GameData& board) const;

    // The daily board's part of the run's flow (daily_run.cpp).
    // In play with the board at rest and no energy still being counted in.
    bool ReadyForDaily() const;
    void BeginDaily();
    void EndDaily();
    // A relaunch with today's daily in play goes back into it; an older day's
    // unfinished board is dropped.
    void ResumeDailyAfterLaunch();
    // Builds the daily's board, or the endless board kept when the daily
    // began; false when LoadLevel builds the board itself.
    bool LoadDailyOrKeptBoard();
    void KeepSettledDailyBoard();
    void SaveDailyLevelData();
    void WriteDailyRecord();

    RunKind runKind_ = RunKind::Endless;
    std::shared_ptr<GameData> currentGameData_;
    tilerise::GameState _previousGameState = tilerise::GameState::Tutorial;
    tilerise::GameState _gameState = tilerise::GameState::Tutorial;
    // Set on a second manager, which removes itself and must do nothing else.
    bool duplicate_ = false;
    // Set once the player's data has been reset: this manager writes nothing more.
    bool cleared_ = false;

    // Between "DisableInput" and the board's rest; and a tap not yet seen settle.
    bool boardMoving_ = false;
    bool tapPending_ = false;
    // This level's last settled board: whether one has come to rest, whether it
    // is one to keep (then it is currentGameData_), and the score it had.
    bool settledSeen_ = false;
    bool settledKept_ = false;
    int settledScore_ = 0;
    // Set while Progress holds that board rather than the board as it stands.
    bool holdingSettled_ = false;
    rt::Throttle settledSaves_{kSettledSaveInterval};

    // The daily board: the endless run's generator state and board as they
    // were when it began (the board also when the record keeps none, a fresh
    // board with no score), and a press waiting for the board's rest.
    rt::RandomSource::State endlessRandom_{};
    std::shared_ptr<GameData> keptEndlessBoard_;
    // The grid's visiting order then (its cells' places), and the tile pool's
    // layout (see ObjectPooler::Layout).
    std::vector<glm::vec3> endlessCells_;
    std::vector<int> endlessPool_;
    bool keptBoardBack_ = false;
    bool dailyPending_ = false;
};

}  // namespace tilerise
