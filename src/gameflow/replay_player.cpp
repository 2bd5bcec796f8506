#include "gameflow/replay_player.hpp"

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/tile.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/player_input.hpp"
#include "platform/time/time.hpp"
#include "rules/replay_fingerprint.hpp"
#include "rules/score_manager.hpp"
#include "rules/tap_manager.hpp"

namespace tilerise {

namespace {

// How long the board stays at rest after the last step before the playback
// calls it over: long enough to see the last merge land.
constexpr double kOverBeat = 1.0;

model::ReplayError ErrorOf(model::ReplayError::Kind kind) {
    return {kind, model::ReplayErrorMessage(kind)};
}

std::shared_ptr<GameData> CopyOf(const std::shared_ptr<GameData>& board) {
    return board ? std::make_shared<GameData>(*board) : nullptr;
}

}  // namespace

ReplayHands* ReplayPlayer::Hands() const {
    return FindInScene<ReplayHands>();
}

std::optional<model::ReplayError> ReplayPlayer::Play(GameManager& game, std::string_view encoded,
                                                     float speed) {
    if (active_) return ErrorOf(model::ReplayError::Kind::Busy);
    model::DecodedReplay decoded = model::DecodeReplay(model::ReplayTextOf(encoded));
    if (!decoded.replay) return decoded.error;
    const model::Replay& replay = *decoded.replay;
    if (replay.fingerprint != ReplayFingerprint())
        return ErrorOf(model::ReplayError::Kind::Foreign);
    if (replay.width != game.width || replay.height != game.height) {
        return ErrorOf(model::ReplayError::Kind::BadSize);
    }

    // The endless run, put aside as it stands: the board on screen when it is
    // at rest in play (even one with no score yet, which the record would not
    // keep), else what the record keeps; the record itself, deep; the random
    // source, so the spawns after the playback are the ones there would have been.
    game.SaveLevelData();
    endlessRecord_ = game.Progress;
    endlessRecord_.gameData = CopyOf(game.Progress.gameData);
    endlessRecord_.daily.board = CopyOf(game.Progress.daily.board);
    endlessBoard_ = nullptr;
    if (game.GameState() == GameState::Gameplay && game.Progress.tutorialDone &&
        game.BoardAtRest()) {
        endlessBoard_ = std::make_shared<GameData>(GameData::OfNodes(
            GridManager::instance()->Nodes, TapManager::instance()->EnergyLeft()));
    }
    endlessRandom_ = rt::Random::GetState();
    endlessPool_ = ObjectPooler::instance()->Layout(GridManager::instance()->Nodes);
    returning_ = false;
    endlessTimeScale_ = rt::Time::timeScale() > 0.0f ? rt::Time::timeScale() : 1.0f;
    restoredLive_ = false;

    replay_ = replay;
    text_ = model::EncodeReplay(replay_);
    active_ = true;
    started_ = false;
    over_ = false;
    next_ = 0;
    pointedAt_ = popupSeenAt_ = restSeenAt_ = -1.0;
    game.runKind_ = RunKind::Replay;
    ScoreManager::LoadScores(replay_.score, ScoreManager::BestScore());
    SetSpeed(speed);
    if (ReplayHands* hands = Hands()) hands->ShowBar(true);
    game.StartLevel();
    return std::nullopt;
}

void ReplayPlayer::SetSpeed(float speed) {
    speed_ = speed >= 1.5f ? 2.0f : 1.0f;
    if (active_) rt::Time::SetTimeScale(speed_);
}

void ReplayPlayer::RunStarted() {
    if (returning_) {
        // The endless board is built again (which took tiles and drew for it):
        // the pool and the random source go back to where they stood.
        returning_ = false;
        if (endlessBuilt_)
            ObjectPooler::instance()->Arrange(endlessPool_, GridManager::instance()->Nodes);
        endlessBuilt_ = false;
        rt::Random::SetState(endlessRandom_);
        return;
    }
    if (!active_ || started_) return;
    started_ = true;
    if (!replay_.pool.empty())
        ObjectPooler::instance()->Arrange(replay_.pool, GridManager::instance()->Nodes);
    rt::Random::SetState(
        {replay_.random[0], replay_.random[1], replay_.random[2], replay_.random[3]});
    lastStepAt_ = rt::Time::time();
}

void ReplayPlayer::RunOver() {
    if (active_ && !over_) Finish();
}

void ReplayPlayer::Finish() {
    over_ = true;
    if (ReplayHands* hands = Hands()) hands->ShowOver(ScoreManager::Score());
}

bool ReplayPlayer::BoardTakesTaps() const {
    const GameManager* game = FindInScene<GameManager>();
    const PlayerInput* input = FindInScene<PlayerInput>();
    return game != nullptr && input != nullptr && game->GameState() == GameState::Gameplay &&
           game->BoardAtRest() && !input->uiLock && input->input &&
           input->input->Player().enabled();
}

void ReplayPlayer::Update() {
    if (stopping_) {
        if (BoardSettled()) StopNow();
        return;
    }
    if (!active_ || !started_ || over_) return;
    ReplayHands* hands = Hands();
    if (hands == nullptr) return;
    const double now = rt::Time::time();
    // A popup of the run (the new-highest screen) stays up a beat, as a player
    // would look at it, then goes through its own button.
    if (hands->PopupOpen()) {
        if (popupSeenAt_ < 0.0) popupSeenAt_ = now;
        if (now - popupSeenAt_ >= kPopupBeat) hands->ClosePopup();
        return;
    }
    popupSeenAt_ = -1.0;
    const bool ready = BoardTakesTaps();
    if (next_ >= replay_.steps.size()) {
        if (!ready) {
            restSeenAt_ = -1.0;
        } else if (restSeenAt_ < 0.0) {
            restSeenAt_ = now;
        } else if (now - restSeenAt_ >= kOverBeat) {
            Finish();
        }
        return;
    }
    const model::ReplayStep& step = replay_.steps[next_];
    const double previous = next_ > 0 ? replay_.steps[next_ - 1].moment : 0.0;
    const double pause = static_cast<double>(step.moment) - previous;
    const double waited = now - lastStepAt_;
    if (!ready) return;
    if (step.kind == model::ReplayStep::Kind::Tap) {
        // The cell shows a beat before the tap lands on it.
        if (pointedAt_ < 0.0) {
            if (waited < pause - kPointBeat) return;
            hands->Point(step.cell);
            pointedAt_ = now;
            return;
        }
        if (now - pointedAt_ < kPointBeat || waited < pause) return;
        if (!hands->Tap(step.cell)) return;
    } else {
        if (waited < pause) return;
        GameManager* game = FindInScene<GameManager>();
        // The step was taken, so the button was there to press then.
        if (game != nullptr && step.kind == model::ReplayStep::Kind::Reshuffle)
            game->StoreFreeReshuffle();
        if (game != nullptr && step.kind == model::ReplayStep::Kind::AddEnergy) {
            game->Progress.FreeAddMovesUsed = false;
        }
        if (!hands->Press(step.kind)) return;
    }
    pointedAt_ = -1.0;
    lastStepAt_ = now;
    ++next_;
}

bool ReplayPlayer::BoardSettled() const {
    const GameManager* game = FindInScene<GameManager>();
    return game == nullptr || game->GameState() != GameState::Gameplay ||
           (game->BoardAtRest() && !game->tapPending_);
}

void ReplayPlayer::Stop() {
    if (!active_) return;
    // A merge or a fall under way still works on the cells the endless board
    // is about to replace: the stop waits for the board's rest (no step is
    // played meanwhile).
    stopping_ = true;
    if (BoardSettled()) StopNow();
}

void ReplayPlayer::StopNow() {
    stopping_ = false;
    GameManager* game = FindInScene<GameManager>();
    active_ = false;
    over_ = false;
    rt::Time::SetTimeScale(endlessTimeScale_);
    if (ReplayHands* hands = Hands()) {
        if (hands->PopupOpen()) hands->ClosePopup();
        hands->ShowBar(false);
    }
    if (game == nullptr) return;
    game->Progress = RecordToKeep(game->Progress);
    game->runKind_ = RunKind::Endless;
    // The board put aside comes back at its run's start (RunStarted), and the
    // random source with it; without one (the tutorial, a board still moving)
    // the next board is built from the random source as it stood.
    returning_ = endlessBoard_ != nullptr;
    if (!returning_) rt::Random::SetState(endlessRandom_);
    // All three of the endless run's values, silently, then announced: an
    // announcement of the playback's today's best would be kept as the run's.
    ScoreManager::LoadRunScores(game->Progress.score, game->Progress.bestScore,
                                game->Progress.dailyBestScore);
    ScoreManager::SendUpdate();
    game->StartLevel();
}

PlayerProgress ReplayPlayer::RecordToKeep(const PlayerProgress& live) const {
    PlayerProgress record = endlessRecord_;
    record.gameData = CopyOf(endlessRecord_.gameData);
    record.daily.board = CopyOf(endlessRecord_.daily.board);
    record.musicOn = live.musicOn;
    record.sfxOn = live.sfxOn;
    record.hapticOn = live.hapticOn;
    record.reducedMotion = live.reducedMotion;
    record.language = live.language;
    return record;
}

std::shared_ptr<GameData> ReplayPlayer::TakeEndlessBoard() {
    restoredLive_ = endlessBoard_ != nullptr;
    endlessBuilt_ = restoredLive_;
    return std::move(endlessBoard_);
}

bool ReplayPlayer::TakeRestoredLive() {
    const bool restored = restoredLive_;
    restoredLive_ = false;
    return restored;
}

}  // namespace tilerise
