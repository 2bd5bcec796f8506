#include "gameflow/statistics_keeper.hpp"

#include <algorithm>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "gameflow/daily_run.hpp"
#include "gameflow/game_manager.hpp"
#include "model/daily_board.hpp"
#include "model/run_statistics.hpp"
#include "platform/core/game_object.hpp"
#include "platform/time/date_time.hpp"
#include "platform/time/time.hpp"
#include "rules/score_manager.hpp"

namespace tilerise {

namespace {

// The record keeps no day before the first one.
int Today() {
    return std::max(DailyToday(), 0);
}

}  // namespace

model::RunSummary StatisticsKeeper::RunAsItStands(int score) {
    model::RunSummary run;
    run.score = score;
    // Numbers only grow until they are cleared as too small, so the board's
    // biggest at the end is the run's biggest.
    if (GridManager* grid = GridManager::instance()) {
        for (const GridNode* node : grid->Nodes) {
            if (const Tile* tile = node->GetTile())
                run.biggestTile = std::max(run.biggestTile, tile->Number);
        }
    }
    run.day = Today();
    return run;
}

void StatisticsKeeper::Awake() {
    auto* game = gameObject().GetComponent<GameManager>();
    if (game == nullptr || GameManager::instance() != game) return;
    PlayerProgress& record = game->Progress;
    // A run whose end was already counted has its score cleared with it, so
    // a quit in the moment between the two is not counted twice.
    if (!record.tutorialDone || !record.LoseScreenOpen || record.score <= 0) return;
    if (game->CurrentRunKind() != RunKind::Endless) return;
    model::RunSummary run;
    run.score = record.score;
    if (record.gameData) {
        for (const TileData& tile : record.gameData->Tiles)
            run.biggestTile = std::max<int>(run.biggestTile, tile.Number);
    }
    run.day = Today();
    model::AddFinishedRun(record.stats, run);
}

void StatisticsKeeper::OnEnable() {
    Messenger::AddListener(Message::PreGameStateChange, this, &StatisticsKeeper::OnStateChange);
    Messenger::AddListener(Message::OnCombo, this, &StatisticsKeeper::OnMerge);
    Messenger::AddListener(Message::OnGridUpdate, this, &StatisticsKeeper::OnTap);
    Messenger::AddListener(Message::EnableInput, this, &StatisticsKeeper::OnBoardAtRest);
}

void StatisticsKeeper::OnDisable() {
    Messenger::RemoveListener(Message::PreGameStateChange, this, &StatisticsKeeper::OnStateChange);
    Messenger::RemoveListener(Message::OnCombo, this, &StatisticsKeeper::OnMerge);
    Messenger::RemoveListener(Message::OnGridUpdate, this, &StatisticsKeeper::OnTap);
    Messenger::RemoveListener(Message::EnableInput, this, &StatisticsKeeper::OnBoardAtRest);
}

GameManager* StatisticsKeeper::Counting() const {
    auto* game = gameObject().GetComponent<GameManager>();
    if (game == nullptr || GameManager::instance() != game) return nullptr;
    if (game->CurrentRunKind() != RunKind::Endless) return nullptr;
    if (game->GameState() != GameState::Gameplay) return nullptr;
    return game;
}

void StatisticsKeeper::OnStateChange(GameState next, GameState /*previous*/) {
    // Announced before the run's score is cleared and while its board stands.
    if (next != GameState::GameOverLose) return;
    GameManager* game = Counting();
    if (game == nullptr) return;
    model::AddFinishedRun(game->Progress.stats, RunAsItStands(ScoreManager::Score()));
    chain_ = 0;
}

void StatisticsKeeper::OnMerge(int /*groupSize*/, const glm::vec3& /*position*/) {
    GameManager* game = Counting();
    if (game == nullptr) return;
    model::RunStatistics& stats = game->Progress.stats;
    ++stats.totalMerges;
    ++chain_;
    stats.bestChain = std::max(stats.bestChain, chain_);
}

void StatisticsKeeper::OnTap(GridNode* /*node*/, int /*tapsLeft*/) {
    chain_ = 0;
}

void StatisticsKeeper::OnBoardAtRest() {
    chain_ = 0;
}

void StatisticsKeeper::Update() {
    // One addition a frame; the record is written by the game's own saves. The
    // scaled clock stands still behind the settings and the statistics, and
    // nothing counts while the game is hidden or its lose screen waits.
    if (hidden_) return;
    GameManager* game = Counting();
    if (game == nullptr || game->Progress.LoseScreenOpen) return;
    game->Progress.stats.secondsPlayed += static_cast<double>(rt::Time::deltaTime());
}

void StatisticsKeeper::OnApplicationPause(bool paused) {
    hidden_ = paused;
}

}  // namespace tilerise
