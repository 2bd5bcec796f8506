#include "gameflow/daily_run.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/runtime_random.hpp"
#include "board/tile.hpp"
#include "foundation/configuration/assets_configuration.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "foundation/texts/texts.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "gameflow/replay_recorder.hpp"
#include "model/daily_board.hpp"
#include "model/spawn_rules.hpp"
#include "platform/log/log.hpp"
#include "platform/random/random.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/lenient_json.hpp"
#include "platform/text/format.hpp"
#include "platform/time/date_time.hpp"
#include "rules/score_manager.hpp"
#include "rules/spawn_manager.hpp"
#include "rules/tap_manager.hpp"

namespace tilerise {

namespace {

using Json = nlohmann::ordered_json;

bool EveryNodeHoldsATile(const std::vector<GridNode*>& nodes) {
    if (nodes.empty()) return false;
    for (const GridNode* node : nodes) {
        if (node->GetTile() == nullptr) return false;
    }
    return true;
}

// The biggest number on the board as it stands (tiles in flight count).
int BiggestOnBoard() {
    int biggest = 0;
    for (const Tile* tile : ObjectPooler::instance()->GetActiveTiles())
        biggest = std::max(biggest, tile->Number);
    return biggest;
}

// The grid's cells in the visiting order they had (a rebuilt grid starts its
// own): a tap is recorded by its cell's place in that order, and the pool's
// layout names tiles by it. Left as built if the places are not this grid's.
void PutCellsInOrder(const std::vector<glm::vec3>& places) {
    std::vector<GridNode*>& nodes = GridManager::instance()->Nodes;
    std::vector<GridNode*> ordered;
    ordered.reserve(places.size());
    for (const glm::vec3& place : places) {
        GridNode* node = GridManager::NodeInPosition(nodes, place);
        if (node == nullptr) return;
        ordered.push_back(node);
    }
    if (ordered.size() == nodes.size()) nodes = std::move(ordered);
}

// The day's opening board, like a fresh endless run's: the tiles are taken
// first (the pool draws from the generator as it hands them out, and how much
// depends on the pool's size), then the numbers are drawn from the day's seed
// alone, as the spawner draws an opening board, so every player gets the same.
void DrawDailyOpeningBoard(int day) {
    SpawnManager* spawner = SpawnManager::instance();
    spawner->SpawnTiles();
    rt::Random::InitState(model::DailySeed(day));
    spawner->BiggestNumber = model::kStartingBiggestNumber;
    const std::vector<GridNode*>& nodes = GridManager::instance()->Nodes;
    for (GridNode* node : nodes)
        node->GetTile()->InitMaterial();
    if (nodes.empty()) return;
    RuntimeRandom random;
    const int index = model::DrawOpeningBiggestCell(static_cast<int>(nodes.size()), random);
    nodes[static_cast<std::size_t>(index)]->GetTile()->InitMaterial(spawner->BiggestNumber - 1);
}

}  // namespace

int DailyToday() {
    const rt::DateTime now = rt::LocalClock::Now();
    return model::DaysSinceEpoch(now.year, now.month, now.day);
}

std::string DailyDateText(int day) {
    rt::DateTime first;
    first.year = 2026;
    const rt::DateTime date = first.AddSeconds(static_cast<double>(day) * 86400.0);
    return rt::Format("{:04}-{:02}-{:02}", date.year, date.month, date.day);
}

std::string_view EmojiSquareFor(const glm::vec4& colour) {
    const float r = std::clamp(colour.x, 0.0f, 1.0f);
    const float g = std::clamp(colour.y, 0.0f, 1.0f);
    const float b = std::clamp(colour.z, 0.0f, 1.0f);
    const float high = std::max({r, g, b});
    const float low = std::min({r, g, b});
    const float chroma = high - low;
    const float saturation = high > 0.0f ? chroma / high : 0.0f;
    if (high < 0.3f) return "\u2B1B";  // black
    if (saturation < 0.2f) return high > 0.7f ? "\u2B1C" : "\u2B1B";
    float hue = 0.0f;
    if (high == r) {
        hue = 60.0f * std::fmod((g - b) / chroma + 6.0f, 6.0f);
    } else if (high == g) {
        hue = 60.0f * ((b - r) / chroma + 2.0f);
    } else {
        hue = 60.0f * ((r - g) / chroma + 4.0f);
    }
    const bool warm = hue < 45.0f || hue >= 345.0f;
    // A dark red or orange is the brown square's colour, not the bright ones'.
    if (warm && high < 0.75f) return "\U0001F7EB";
    if (hue < 15.0f || hue >= 345.0f) return "\U0001F7E5";  // red
    if (hue < 45.0f) return "\U0001F7E7";                   // orange
    if (hue < 75.0f) return "\U0001F7E8";                   // yellow
    if (hue < 170.0f) return "\U0001F7E9";                  // green
    if (hue < 260.0f) return "\U0001F7E6";                  // blue
    return "\U0001F7EA";                                    // purple
}

std::string DailySquares(int biggestTile, const std::vector<glm::vec4>& tileColours) {
    std::string row;
    if (tileColours.empty()) return row;
    for (int number = 1; number <= biggestTile; ++number) {
        const auto index = static_cast<std::size_t>(number - 1) % tileColours.size();
        row += EmojiSquareFor(tileColours[index]);
    }
    return row;
}

std::string DailyShareText(const DailyShareCard& card) {
    std::string text = Text("daily.share_title", card.date);
    text += "\n" + Text("daily.share_score", card.score);
    text += "\n" + Text("daily.share_biggest", card.biggestTile);
    if (!card.squares.empty()) text += "\n" + card.squares;
    return text;
}

std::vector<glm::vec4> TileColours() {
    std::vector<glm::vec4> colours;
    const auto& theme = AssetsConfiguration::instance().ColorThemeSO;
    if (!theme) return colours;
    for (const rt::Material& material : theme->TileMaterials)
        colours.push_back(material.color);
    return colours;
}

DailyShareCard DailyShareCardOf(const DailyRecord& daily) {
    DailyShareCard card;
    card.date = DailyDateText(daily.day);
    card.score = daily.score;
    card.biggestTile = daily.biggestTile;
    card.squares = DailySquares(daily.biggestTile, TileColours());
    return card;
}

Json DailyRecordToJson(const DailyRecord& daily) {
    Json json = Json::object();
    json["day"] = daily.day;
    json["started"] = daily.started;
    json["finished"] = daily.finished;
    json["board"] = daily.board ? daily.board->ToJson() : Json(nullptr);
    json["score"] = daily.score;
    json["biggestTile"] = daily.biggestTile;
    json["bestScore"] = daily.bestScore;
    json["bestDay"] = daily.bestDay;
    json["random"] =
        Json::array({daily.random[0], daily.random[1], daily.random[2], daily.random[3]});
    return json;
}

DailyRecord DailyRecordFromJson(const Json& json) {
    DailyRecord daily;
    if (!json.is_object()) return daily;
    using rt::lenient_json::ReadBool;
    using rt::lenient_json::ReadInt;
    ReadInt(json, "day", daily.day);
    ReadBool(json, "started", daily.started);
    ReadBool(json, "finished", daily.finished);
    const auto board = json.find("board");
    if (board != json.end() && board->is_object())
        daily.board = std::make_shared<GameData>(GameData::FromJson(*board));
    ReadInt(json, "score", daily.score);
    ReadInt(json, "biggestTile", daily.biggestTile);
    ReadInt(json, "bestScore", daily.bestScore);
    ReadInt(json, "bestDay", daily.bestDay);
    const auto random = json.find("random");
    if (random != json.end() && random->is_array() && random->size() == 4) {
        std::uint32_t words[4] = {0, 0, 0, 0};
        bool whole = true;
        for (std::size_t i = 0; i < 4; ++i) {
            const Json& word = (*random)[i];
            if (!word.is_number_unsigned() || word.get<std::uint64_t>() > 0xFFFFFFFFull) {
                whole = false;
                break;
            }
            words[i] = static_cast<std::uint32_t>(word.get<std::uint64_t>());
        }
        if (whole) std::copy(std::begin(words), std::end(words), std::begin(daily.random));
    }
    return daily;
}

// ---------------------------------------------------------------------------
// The game manager's daily branches.

bool GameManager::DailyFinishedToday() const {
    return Progress.daily.day == DailyToday() && Progress.daily.finished;
}

void GameManager::PlayDaily() {
    if (duplicate_ || cleared_ || !Progress.tutorialDone) return;
    if (runKind_ == RunKind::Daily) return;  // already on the board
    if (runKind_ != RunKind::Endless) return;
    // The endless run's taps have run out: its lose screen answers first.
    if (Progress.LoseScreenOpen) return;
    if (DailyFinishedToday()) {
        if (presenter) presenter->ShowDailyResult();
        return;
    }
    // The endless board is kept as it stands at rest, never half settled: the
    // daily begins once it is (Update looks every frame).
    dailyPending_ = true;
    if (ReadyForDaily()) BeginDaily();
}

bool GameManager::ReadyForDaily() const {
    return _gameState == tilerise::GameState::Gameplay && BoardAtRest() && !tapPending_ &&
           !TapManager::instance()->GrantingEnergy();
}

void GameManager::BeginDaily() {
    dailyPending_ = false;
    // Only ever from the endless run (never under a replay's playback).
    if (runKind_ != RunKind::Endless) return;
    if (_gameState != tilerise::GameState::Gameplay) return;
    // The endless run goes into the record exactly as it stands, and stays in
    // memory too (a fresh board with no score is one the record keeps none of).
    SaveLevelData();
    WriteRecord();
    auto kept = std::make_shared<GameData>(
        GameData::OfNodes(GridManager::instance()->Nodes, TapManager::instance()->EnergyLeft()));
    keptEndlessBoard_ = kept;
    endlessRandom_ = rt::Random::GetState();
    // The daily builds a grid of its own and takes its tiles from the same
    // pool: the grid's visiting order (which taps are recorded by), the pool's
    // order and its spares' numbers (which refills draw by) go aside too.
    endlessCells_.clear();
    for (const GridNode* node : GridManager::instance()->Nodes)
        endlessCells_.push_back(node->Position());
    endlessPool_ = ObjectPooler::instance()->Layout(GridManager::instance()->Nodes);

    DailyRecord& daily = Progress.daily;
    daily.day = DailyToday();
    daily.started = true;
    daily.finished = false;
    daily.board = nullptr;
    daily.score = 0;
    daily.biggestTile = 0;
    std::fill(std::begin(daily.random), std::end(daily.random), 0u);
    runKind_ = RunKind::Daily;
    ScoreManager::LoadRunScores(0, daily.bestScore, 0);
    currentGameData_ = std::make_shared<GameData>();
    CurrentGameData = currentGameData_.get();
    StartLevel();
}

void GameManager::ResumeDailyAfterLaunch() {
    DailyRecord& daily = Progress.daily;
    if (!daily.started || daily.finished) return;
    if (daily.day != DailyToday()) {
        // Yesterday's unfinished board is gone: today has an attempt of its own.
        daily.board = nullptr;
        daily.started = false;
        return;
    }
    runKind_ = RunKind::Daily;
    endlessRandom_ = rt::Random::GetState();
    ScoreManager::LoadRunScores(daily.score, daily.bestScore, daily.score);
}

bool GameManager::LoadDailyOrKeptBoard() {
    keptBoardBack_ = false;
    GridManager* grid = GridManager::instance();
    if (runKind_ == RunKind::Daily) {
        DailyRecord& daily = Progress.daily;
        grid->GenerateGrid(GetStartingTilePosition(width, height), width, height);
        if (daily.board && BoardFitsGrid(*daily.board)) {
            currentGameData_ = daily.board;
            CurrentGameData = currentGameData_.get();
            TapManager::instance()->SetEnergy(CurrentGameData->TapsLeft);
            SpawnManager::instance()->SpawnTilesFromSave(*CurrentGameData);
            // Set after the tiles are taken (the pool draws as it hands them
            // out): the spawns go on as they would have without the relaunch.
            const rt::RandomSource::State state{daily.random[0], daily.random[1], daily.random[2],
                                                daily.random[3]};
            if (state != rt::RandomSource::State{}) rt::Random::SetState(state);
        } else {
            TapManager::instance()->SetEnergy(model::kDailyEnergy);
            DrawDailyOpeningBoard(daily.day);
        }
        ScoreManager::SendUpdate();
        return true;
    }
    if (!keptEndlessBoard_) return false;
    ScoreManager::LoadDailyScore();
    grid->GenerateGrid(GetStartingTilePosition(width, height), width, height);
    PutCellsInOrder(endlessCells_);
    const std::shared_ptr<GameData> kept = std::move(keptEndlessBoard_);
    keptEndlessBoard_ = nullptr;
    TapManager::instance()->SetEnergy(kept->TapsLeft);
    SpawnManager::instance()->SpawnTilesFromSave(*kept);
    // Only now: taking the tiles back from the pool draws numbers of its own,
    // which the endless run never drew, and leaves the pool in another order.
    if (!endlessPool_.empty()) ObjectPooler::instance()->Arrange(endlessPool_, grid->Nodes);
    endlessPool_.clear();
    rt::Random::SetState(endlessRandom_);
    keptBoardBack_ = true;
    ScoreManager::SendUpdate();
    return true;
}

void GameManager::KeepSettledDailyBoard() {
    DailyRecord& daily = Progress.daily;
    holdingSettled_ = false;
    settledSeen_ = true;
    settledScore_ = daily.score;
    const std::vector<GridNode*>& nodes = GridManager::instance()->Nodes;
    // Unlike the endless board, the daily is kept from its first board on: a
    // relaunch must not hand out the day's opening board again.
    settledKept_ = _gameState == tilerise::GameState::Gameplay && !daily.finished &&
                   EveryNodeHoldsATile(nodes);
    if (!settledKept_) return;
    *CurrentGameData = GameData::OfNodes(nodes, TapManager::instance()->EnergyLeft());
    daily.board = currentGameData_;
    daily.biggestTile = std::max(daily.biggestTile, BiggestOnBoard());
    const rt::RandomSource::State state = rt::Random::GetState();
    daily.random[0] = state.x;
    daily.random[1] = state.y;
    daily.random[2] = state.z;
    daily.random[3] = state.w;
}

void GameManager::SaveDailyLevelData() {
    if (_gameState != tilerise::GameState::Gameplay || BoardAtRest()) {
        KeepSettledDailyBoard();
        return;
    }
    // Mid-settle the record keeps the board as it last came to rest.
    holdingSettled_ = settledSeen_;
}

void GameManager::WriteDailyRecord() {
    if (!holdingSettled_ || settledScore_ == Progress.daily.score) {
        UpdateProgress();
        return;
    }
    PlayerProgress record = Progress;
    record.daily.score = settledScore_;
    PlayerProgressHelper::SavePlayerProgress(&record);
}

void GameManager::EndDaily() {
    DailyRecord& daily = Progress.daily;
    if (daily.finished) return;
    rt::Services::Haptics().Pulse(rt::HapticStrength::Heavy);
    daily.finished = true;
    daily.score = ScoreManager::Score();
    daily.biggestTile = std::max(daily.biggestTile, BiggestOnBoard());
    if (daily.bestDay < 0 || daily.score > daily.bestScore) {
        daily.bestScore = daily.score;
        daily.bestDay = daily.day;
    }
    daily.board = nullptr;
    std::fill(std::begin(daily.random), std::end(daily.random), 0u);
    holdingSettled_ = false;
    settledSaves_.Cancel();
    // The day's recording is kept for the statistics' "watch today's daily".
    if (ReplayRecorder* recorder = FindInScene<ReplayRecorder>()) recorder->RunEnded(*this);
    UpdateProgress();
    rt::Log::Info(
        rt::Format("Daily board {} ended: {} points", DailyDateText(daily.day), daily.score));
    if (presenter) presenter->ShowDailyResult();
}

void GameManager::BackToEndless() {
    if (runKind_ != RunKind::Daily) return;
    if (!Progress.daily.finished) return;
    runKind_ = RunKind::Endless;
    // The endless run's draws go on as if the daily had never been played: the
    // generator's state comes back once its board is rebuilt. After a relaunch
    // into the daily there is no board in memory, and the record's is resumed
    // as any launch resumes it.
    rt::Random::SetState(endlessRandom_);
    ScoreManager::LoadRunScores(Progress.score, Progress.bestScore, Progress.dailyBestScore);
    if (Progress.isLevelSaved && Progress.gameData) {
        currentGameData_ = Progress.gameData;
    } else {
        currentGameData_ = std::make_shared<GameData>();
    }
    CurrentGameData = currentGameData_.get();
    StartLevel();
}

}  // namespace tilerise
