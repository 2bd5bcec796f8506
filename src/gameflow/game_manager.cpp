#include "gameflow/game_manager.hpp"

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/tile.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/configuration/levels_configuration.hpp"
#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "gameflow/replay_player.hpp"
#include "platform/app/screen.hpp"
#include "platform/core/transform.hpp"
#include "platform/log/log.hpp"
#include "platform/services/services.hpp"
#include "platform/time/date_time.hpp"
#include "platform/time/time.hpp"
#include "platform/tween/tweens.hpp"
#include "rules/score_manager.hpp"
#include "rules/spawn_manager.hpp"
#include "rules/tap_manager.hpp"

namespace tilerise {

namespace {
constexpr int kTutorialSide = 2;
constexpr int kTutorialTaps = 4;
constexpr int kNewRunTaps = 5;
constexpr float kPreloadDelay = 0.1f;

bool EveryNodeHoldsATile(const std::vector<GridNode*>& nodes) {
    if (nodes.empty()) return false;
    for (const GridNode* node : nodes) {
        if (node->GetTile() == nullptr) return false;
    }
    return true;
}
}  // namespace

GameManager::GameManager() : currentGameData_(std::make_shared<GameData>()) {
    CurrentGameData = currentGameData_.get();
}

void GameManager::SetGameState(tilerise::GameState value) {
    _previousGameState = _gameState;
    Messenger::Broadcast(Message::PreGameStateChange, value, _previousGameState);
    _gameState = value;
    Messenger::Broadcast(Message::PostGameStateChange, value, _previousGameState);
}

void GameManager::Awake() {
    if (instance() != this) {
        duplicate_ = true;
        world().Destroy(&gameObject());
        return;
    }
    Progress = PlayerProgressHelper::ReadPlayerProgress();
    Progress.FillData();
    // The player's haptics switch stands in front of every device from the start.
    rt::Services::SetHapticsEnabled(Progress.hapticOn);
    ScoreManager::LoadScores(Progress.score, Progress.bestScore);
    ResumeDailyAfterLaunch();
    rt::Application::SetVSyncCount(0);
    rt::Application::SetTargetFrameRate(rt::Screen::refreshRate());
    const LevelsConfiguration& levels = LevelsConfiguration::instance();
    width = levels.Width;
    height = levels.Height;
    world().DontDestroyOnLoad(&transform().root()->gameObject());
    if (GameplayConfiguration::instance().PreloadLevelOnStartup) {
        rt::Ref<GameManager> self(this);
        rt::Tweens::DelayedCall(
            kPreloadDelay,
            [self] {
                if (GameManager* manager = self.Get()) manager->LoadLevel();
            },
            /*realTime=*/false)
            .SetOwner(*this);
    }
}

void GameManager::OnEnable() {
    if (duplicate_) return;
    Messenger::AddListener(Message::OnScoreChanged, this, &GameManager::UpdateScore);
    Messenger::AddListener(Message::DisableInput, this, &GameManager::OnBoardMoving);
    Messenger::AddListener(Message::EnableInput, this, &GameManager::OnBoardStill);
    Messenger::AddListener(Message::OnBoardReady, this, &GameManager::OnBoardStill);
    Messenger::AddListener(Message::OnGridUpdate, this, &GameManager::OnTapTaken);
}

void GameManager::OnDisable() {
    if (duplicate_) return;
    Messenger::RemoveListener(Message::OnScoreChanged, this, &GameManager::UpdateScore);
    Messenger::RemoveListener(Message::DisableInput, this, &GameManager::OnBoardMoving);
    Messenger::RemoveListener(Message::EnableInput, this, &GameManager::OnBoardStill);
    Messenger::RemoveListener(Message::OnBoardReady, this, &GameManager::OnBoardStill);
    Messenger::RemoveListener(Message::OnGridUpdate, this, &GameManager::OnTapTaken);
}

void GameManager::Start() {
    if (duplicate_) return;
    StartLevel();
}

void GameManager::StartLevel() {
    StartCoroutine(LevelStart());
}

bool GameManager::TutorialDone() const {
    // A replay plays the real run's rules, whatever this player's tutorial.
    return Progress.tutorialDone || runKind_ == RunKind::Replay;
}

void GameManager::FinishTutorial() {
    Progress.tutorialDone = true;
    StartLevel();
}

rt::Sequence GameManager::LevelStart() {
    // Nothing of the board before may stand in for the new one.
    boardMoving_ = false;
    tapPending_ = false;
    settledSeen_ = false;
    settledKept_ = false;
    DestroyCurrentLevel();
    LoadLevel();
    if (_gameState == tilerise::GameState::Tutorial && !TutorialDone()) co_return;
    SetGameState(tilerise::GameState::PreGameplay);
    co_await rt::NextFrame();
    SetGameState(tilerise::GameState::Gameplay);
    // A playback (or the endless run it put aside, coming back) takes up the
    // random source and the tile pool where its run had them.
    if (auto* player = gameObject().GetComponent<ReplayPlayer>()) player->RunStarted();
    // The board the run starts on is its first settled one (a fresh board has
    // no score yet, so it is not kept).
    if (BoardAtRest()) KeepSettledBoard();
    if (presenter) presenter->RunStarted();
    // A board saved with no taps left (merges that gave no energy back) has no
    // way on: end it as any run that ran out, or the player is stuck on it.
    if (TapManager::instance()->EnergyLeft() <= 0) OnLevelLose_ShowWindow();
}

void GameManager::LoadLevel() {
    if (LoadDailyOrKeptBoard()) return;
    ScoreManager::LoadDailyScore();
    if (BuildSetAsideBoard()) return;
    if (Progress.LoseScreenOpen) {
        Progress.isLevelSaved = false;
        Progress.LoseScreenOpen = false;
        ScoreManager::ResetScore();
    }

    GridManager* grid = GridManager::instance();
    if (Progress.tutorialDone) {
        grid->GenerateGrid(GetStartingTilePosition(width, height), width, height);
        // Only a saved board that fills this grid cell for cell is resumed. One
        // from another board size (a later version, a changed configuration) or
        // a damaged one would leave empty cells and tiles off their nodes: start
        // a fresh board, keeping the rest of the record.
        bool resume = Progress.isLevelSaved && Progress.gameData &&
                      _gameState != tilerise::GameState::GameOverLose;
        if (resume && !SavedBoardFitsGrid()) {
            rt::Log::Warning("The saved board does not fit the " + std::to_string(width) + " x " +
                             std::to_string(height) + " grid; starting a fresh board");
            resume = false;
        }
        if (resume) {
            LoadDataFromSave();
            TapManager::instance()->SetEnergy(CurrentGameData->TapsLeft);
            SpawnManager::instance()->SpawnTilesFromSave(*CurrentGameData);
        } else {
            TapManager::instance()->SetEnergy(kNewRunTaps);
            SpawnManager::instance()->SpawnTiles();
        }
    } else {
        SetGameState(tilerise::GameState::Tutorial);
        TapManager::instance()->SetEnergy(kTutorialTaps);
        grid->GenerateGrid(GetStartingTilePosition(kTutorialSide, kTutorialSide), kTutorialSide,
                           kTutorialSide);
        SpawnManager::instance()->SpawnFirstTutorial();
    }
}

bool GameManager::BuildSetAsideBoard() {
    auto* player = gameObject().GetComponent<ReplayPlayer>();
    if (player == nullptr) return false;
    std::shared_ptr<GameData> board;
    GridManager* grid = GridManager::instance();
    if (const model::Replay* replay = player->pending()) {
        grid->GenerateGrid(GetStartingTilePosition(width, height), width, height);
        board = std::make_shared<GameData>();
        board->TapsLeft = replay->energy;
        const std::vector<GridNode*>& nodes = grid->Nodes;
        for (size_t i = 0; i < nodes.size() && i < replay->board.size(); ++i) {
            TileData tile;
            tile.Position = nodes[i]->Position();
            tile.Number = replay->board[i];
            board->Tiles.push_back(tile);
        }
    } else {
        board = player->TakeEndlessBoard();
        if (!board) return false;
        grid->GenerateGrid(GetStartingTilePosition(width, height), width, height);
    }
    TapManager::instance()->SetEnergy(board->TapsLeft);
    SpawnManager::instance()->SpawnTilesFromSave(*board);
    return true;
}

bool GameManager::SavedBoardFitsGrid() const {
    return Progress.gameData && BoardFitsGrid(*Progress.gameData);
}

bool GameManager::BoardFitsGrid(const GameData& board) const {
    const std::vector<GridNode*>& nodes = GridManager::instance()->Nodes;
    const std::vector<TileData>& tiles = board.Tiles;
    if (nodes.empty() || tiles.size() != nodes.size()) return false;
    std::set<const GridNode*> covered;
    for (const TileData& tile : tiles) {
        const GridNode* node = GridManager::NodeInPosition(nodes, tile.Position);
        if (node == nullptr || !covered.insert(node).second) return false;
    }
    return true;
}

glm::vec3 GameManager::GetStartingTilePosition(int w, int h) {
    glm::vec3 position(0.0f);
    if (w % 2 == 0) position.x -= 0.5f;  // half a cell left
    if (h % 2 == 0) position.y += 0.5f;  // half a cell up
    return position;
}

void GameManager::DestroyCurrentLevel() {
    GridManager::instance()->ResetGrid();
    ObjectPooler::instance()->DisableObjects();
}

void GameManager::OnLevelLose_ShowWindow() {
    if (runKind_ == RunKind::Daily) {
        EndDaily();
        return;
    }
    // A replay's end is the playback's own screen, never the run's lose screen.
    if (runKind_ == RunKind::Replay) {
        if (auto* player = gameObject().GetComponent<ReplayPlayer>()) player->RunOver();
        return;
    }
    rt::Services::Haptics().Pulse(rt::HapticStrength::Heavy);
    if (presenter) presenter->ShowLoseScreen();
}

void GameManager::OnLevelLose() {
    rt::Services::Haptics().Pulse(rt::HapticStrength::Heavy);
    SetGameState(tilerise::GameState::GameOverLose);
    if (presenter) presenter->RunLost();
    ScoreManager::ResetScore();
    ++Progress.globalLevelDoneCount;
    ++Progress.Level;
}

void GameManager::OnLevelWin() {
    SetGameState(tilerise::GameState::GameOverWin);
    ++Progress.globalLevelDoneCount;
    ++Progress.Level;
    UpdateProgress();
    SetGameState(tilerise::GameState::Menu);
}

void GameManager::GoToMenu() {
    SetGameState(tilerise::GameState::Menu);
}

std::optional<std::string> GameManager::PlayReplay(std::string_view encoded, float speed) {
    if (duplicate_ || cleared_) return std::string("The game is not ready to play a replay.");
    // The day's one attempt is not set aside for a replay: it is finished (and
    // left) first, and one waiting to begin comes first too. Nor is a board
    // whose grant of taps is still being counted in.
    std::optional<model::ReplayError::Kind> refusal;
    if (runKind_ == RunKind::Daily || dailyPending_) {
        refusal = Progress.daily.finished && runKind_ == RunKind::Daily
                      ? model::ReplayError::Kind::BackFirst
                      : model::ReplayError::Kind::NotNow;
    } else if (TapManager::instance() != nullptr && TapManager::instance()->GrantingEnergy()) {
        refusal = model::ReplayError::Kind::Moving;
    }
    if (refusal) {
        const model::ReplayError error{*refusal, model::ReplayErrorMessage(*refusal)};
        rt::Log::Warning("Replay refused: " + error.message);
        if (ReplayHands* hands = FindInScene<ReplayHands>()) hands->ShowMessage(error);
        return error.message;
    }
    auto* player = gameObject().GetComponent<ReplayPlayer>();
    if (player == nullptr) player = gameObject().AddComponent<ReplayPlayer>();
    const std::optional<model::ReplayError> error = player->Play(*this, encoded, speed);
    if (!error) return std::nullopt;
    rt::Log::Warning("Replay refused: " + error->message);
    if (ReplayHands* hands = FindInScene<ReplayHands>()) hands->ShowMessage(*error);
    return error->message;
}

void GameManager::UpdateProgress() {
    // A replay writes nothing of the playback: the endless run waits aside as it was.
    if (cleared_ || runKind_ == RunKind::Replay) return;
    PlayerProgressHelper::SavePlayerProgress(&Progress);
}

void GameManager::WriteRecordDuringReplay() {
    // Nothing of the playback is written: the endless run's record as it was
    // put aside, with the player's settings as they are now.
    if (cleared_) return;
    const auto* player = gameObject().GetComponent<ReplayPlayer>();
    if (player == nullptr) return;
    PlayerProgress record = player->RecordToKeep(Progress);
    PlayerProgressHelper::SavePlayerProgress(&record);
}

void GameManager::SetMusicOn(bool on) {
    Progress.musicOn = on;
    SaveSettings();
}

void GameManager::SetSfxOn(bool on) {
    Progress.sfxOn = on;
    SaveSettings();
}

void GameManager::SetSoundAndMusicOn(bool on) {
    Progress.sfxOn = on;
    Progress.musicOn = on;
    SaveSettings();
}

void GameManager::SetHapticOn(bool on) {
    Progress.hapticOn = on;
    rt::Services::SetHapticsEnabled(on);
    SaveSettings();
}

void GameManager::SetReducedMotion(bool on) {
    Progress.reducedMotion = on;
    SaveSettings();
}

void GameManager::SetLanguage(std::string language) {
    Progress.language = std::move(language);
    SaveSettings();
}

void GameManager::SaveSettings() {
    if (runKind_ == RunKind::Replay) return WriteRecordDuringReplay();
    SaveLevelData();
    WriteRecord();
}

void GameManager::ResetProgress() {
    if (cleared_ || duplicate_) return;
    cleared_ = true;
    settledSaves_.Cancel();
    GameplayConfiguration::ClearAllGameFiles();
    rt::Services::SetHapticsEnabled(true);
    // The scene's next build makes the manager that reads the fresh record; this
    // one goes first (the frame's destructions come before its scene load).
    world().Destroy(&transform().root()->gameObject());
    world().LoadScene(world().ActiveScene());
}

void GameManager::UpdateScore(int score, int bestScore, int dailyBestScore) {
    if (runKind_ == RunKind::Daily) {
        if (!Progress.daily.finished) Progress.daily.score = score;
        return;
    }
    if (runKind_ == RunKind::Replay) return;
    Progress.score = score;
    Progress.bestScore = bestScore;
    Progress.dailyBestScore = dailyBestScore;
}

bool GameManager::GrantsRewards() const {
    if (runKind_ == RunKind::Daily) return false;
    if (runKind_ != RunKind::Replay) return true;
    const auto* player = gameObject().GetComponent<ReplayPlayer>();
    return player == nullptr || player->mode() != model::Replay::Mode::Daily;
}

void GameManager::UpdateTileNumberRecord(int tileNum) {
    if (runKind_ == RunKind::Daily) return;
    if (Progress.TileNumberRecord < tileNum) Progress.TileNumberRecord = tileNum;
}

void GameManager::SetFreeReshuffles(int count) {
    if (runKind_ == RunKind::Daily) return;
    Progress.FreeReshuffle = count;
}

int GameManager::SavedDayOfYear() const {
    return Progress.dayOfYear;
}

int GameManager::SavedDailyBest() const {
    return Progress.dailyBestScore;
}

void GameManager::SetSavedDayOfYear(int dayOfYear) {
    if (runKind_ == RunKind::Daily) return;
    Progress.dayOfYear = dayOfYear;
}

void GameManager::SpendFreeReshuffle() {
    Progress.FreeReshuffle = 0;
}

void GameManager::StoreFreeReshuffle() {
    Progress.FreeReshuffle = 1;
}

void GameManager::SetLoseScreenOpen(bool open) {
    Progress.LoseScreenOpen = open;
}

void GameManager::LoadDataFromSave() {
    // Without a saved board the current record stays: CurrentGameData is never null.
    if (!Progress.gameData) return;
    currentGameData_ = Progress.gameData;
    CurrentGameData = currentGameData_.get();
}

bool GameManager::BoardAtRest() const {
    return !boardMoving_ && EveryNodeHoldsATile(GridManager::instance()->Nodes);
}

void GameManager::KeepSettledBoard() {
    if (runKind_ == RunKind::Daily) {
        KeepSettledDailyBoard();
        return;
    }
    if (runKind_ == RunKind::Replay) return;
    holdingSettled_ = false;
    settledSeen_ = true;
    settledScore_ = Progress.score;
    const std::vector<GridNode*>& nodes = GridManager::instance()->Nodes;
    settledKept_ = _gameState == tilerise::GameState::Gameplay && Progress.score >= 1 &&
                   EveryNodeHoldsATile(nodes);
    if (settledKept_) {
        *CurrentGameData = GameData::OfNodes(nodes, TapManager::instance()->EnergyLeft());
        Progress.isLevelSaved = true;
        Progress.gameData = currentGameData_;
    } else {
        Progress.gameData = nullptr;
        Progress.isLevelSaved = false;
    }
}

void GameManager::SaveLevelData() {
    if (runKind_ == RunKind::Daily) {
        SaveDailyLevelData();
        return;
    }
    if (runKind_ == RunKind::Replay) return;
    if (_gameState != tilerise::GameState::Gameplay || BoardAtRest()) {
        KeepSettledBoard();
        return;
    }
    // Tiles are still on their way (a phone may end the game before they
    // land): what is kept is the board as it last came to rest, with the taps
    // and score it had then, never a board half merged or half filled.
    holdingSettled_ = settledSeen_;
    if (settledSeen_ && settledKept_) {
        Progress.gameData = currentGameData_;
        Progress.isLevelSaved = true;
    } else {
        Progress.gameData = nullptr;
        Progress.isLevelSaved = false;
    }
}

void GameManager::WriteRecord() {
    if (cleared_) return;
    if (runKind_ == RunKind::Daily) {
        WriteDailyRecord();
        return;
    }
    if (runKind_ == RunKind::Replay) return;
    if (!holdingSettled_ || settledScore_ == Progress.score) {
        UpdateProgress();
        return;
    }
    PlayerProgress record = Progress;
    record.score = settledScore_;
    PlayerProgressHelper::SavePlayerProgress(&record);
}

void GameManager::OnBoardMoving() {
    boardMoving_ = true;
}

void GameManager::OnBoardStill() {
    // The refill announces both the controls' return and the board's readiness.
    if (!boardMoving_) return;
    boardMoving_ = false;
    tapPending_ = false;
    SettledBoardSave();
}

void GameManager::OnTapTaken(GridNode* /*node*/, int /*tapsLeft*/) {
    tapPending_ = true;
}

void GameManager::Update() {
    if (duplicate_) return;
    // A tap that merged nothing took nothing away from the controls: its board
    // is at rest as soon as the tap has been handled.
    if (tapPending_ && !boardMoving_) {
        tapPending_ = false;
        SettledBoardSave();
    }
    if (dailyPending_ && ReadyForDaily()) BeginDaily();
    WriteSettledBoardIfDue();
}

void GameManager::SettledBoardSave() {
    if (_gameState != tilerise::GameState::Gameplay) return;
    KeepSettledBoard();
    settledSaves_.Request();
    WriteSettledBoardIfDue();
}

void GameManager::WriteSettledBoardIfDue() {
    if (!settledSaves_.Take(rt::Time::realtimeSinceStartup())) return;
    // The board may be moving again by now; SaveLevelData keeps what settled.
    SaveLevelData();
    WriteRecord();
}

void GameManager::OnQuitTimeSave() {
    if (runKind_ == RunKind::Replay) return;
    Progress.appQuitTime = MinutesSinceYearOne(rt::LocalClock::Now());
}

void GameManager::SaveOnLeave() {
    // Left during a replay: a setting changed while it played is kept.
    if (runKind_ == RunKind::Replay) return WriteRecordDuringReplay();
    SaveLevelData();
    OnQuitTimeSave();
    WriteRecord();
    // What a settled board's save still owed is in this write.
    settledSaves_.Cancel();
}

void GameManager::OnApplicationPause(bool paused) {
    if (duplicate_ || !paused) return;
    SaveOnLeave();
}

void GameManager::OnApplicationQuit() {
    if (duplicate_) return;
    SaveOnLeave();
}

}  // namespace tilerise
