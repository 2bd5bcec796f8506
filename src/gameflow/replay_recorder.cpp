#include "gameflow/replay_recorder.hpp"

#include <algorithm>
#include <utility>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/tile.hpp"
#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/replay_player.hpp"
#include "platform/random/random.hpp"
#include "platform/time/time.hpp"
#include "rules/replay_fingerprint.hpp"
#include "rules/score_manager.hpp"
#include "rules/tap_manager.hpp"

namespace tilerise {

void ReplayRecorder::NoteStep(model::ReplayStep::Kind kind) {
    if (ReplayRecorder* recorder = FindInScene<ReplayRecorder>()) {
        if (recorder->recording_) recorder->Add({kind, 0, 0.0f});
    }
}

void ReplayRecorder::OnEnable() {
    Messenger::AddListener(Message::PostGameStateChange, this, &ReplayRecorder::OnStateChange);
    Messenger::AddListener(Message::OnGridUpdate, this, &ReplayRecorder::OnTap);
}

void ReplayRecorder::OnDisable() {
    Messenger::RemoveListener(Message::PostGameStateChange, this, &ReplayRecorder::OnStateChange);
    Messenger::RemoveListener(Message::OnGridUpdate, this, &ReplayRecorder::OnTap);
}

void ReplayRecorder::OnStateChange(GameState now, GameState before) {
    GameManager* game = FindInScene<GameManager>();
    if (game == nullptr) return;
    if (now == GameState::Gameplay && before == GameState::PreGameplay) {
        if (game->CurrentRunKind() == RunKind::Replay) {
            // The run in play waits aside while a replay plays; so does its recording.
            if (recording_) {
                paused_ = true;
                pausedAt_ = rt::Time::time();
            }
            recording_ = false;
            return;
        }
        ReplayPlayer* player = game->gameObject().GetComponent<ReplayPlayer>();
        if (paused_ && player != nullptr && player->TakeRestoredLive()) {
            // Back on the very board it was put aside on, with the random state
            // it had: the recording goes on, the playback's time left out.
            paused_ = false;
            recording_ = true;
            startTime_ += rt::Time::time() - pausedAt_;
            return;
        }
        paused_ = false;
        if (SetEndlessAside(*game)) return;
        Begin(*game);
        return;
    }
    if (now == GameState::GameOverLose && recording_) Finish(*game);
}

bool ReplayRecorder::SetEndlessAside(GameManager& game) {
    if (game.CurrentRunKind() == RunKind::Daily) {
        endlessAside_ = recording_ && !daily_;
        if (endlessAside_) {
            endlessReplay_ = replay_;
            endlessBestBefore_ = bestBefore_;
            endlessStartTime_ = startTime_;
            asideAt_ = rt::Time::time();
        }
        return false;
    }
    if (!endlessAside_) return false;
    endlessAside_ = false;
    if (!game.EndlessBoardCameBack()) return false;
    replay_ = std::move(endlessReplay_);
    endlessReplay_ = model::Replay{};
    daily_ = false;
    bestBefore_ = endlessBestBefore_;
    startTime_ = endlessStartTime_ + (rt::Time::time() - asideAt_);
    recording_ = true;
    game.Progress.currentReplay = model::EncodeReplay(replay_);
    return true;
}

void ReplayRecorder::Begin(GameManager& game) {
    const std::vector<GridNode*>& nodes = GridManager::instance()->Nodes;
    replay_ = model::Replay{};
    replay_.fingerprint = ReplayFingerprint();
    daily_ = game.CurrentRunKind() == RunKind::Daily;
    replay_.mode = daily_ ? model::Replay::Mode::Daily : model::Replay::Mode::Endless;
    replay_.day = daily_ ? std::max(game.Progress.daily.day, 0) : 0;
    const rt::RandomSource::State state = rt::Random::GetState();
    replay_.random[0] = state.x;
    replay_.random[1] = state.y;
    replay_.random[2] = state.z;
    replay_.random[3] = state.w;
    replay_.width = game.width;
    replay_.height = game.height;
    for (const GridNode* node : nodes) {
        replay_.board.push_back(node->GetTile() != nullptr ? node->GetTile()->Number : 0);
    }
    replay_.energy = TapManager::instance()->EnergyLeft();
    replay_.score = ScoreManager::Score();
    replay_.pool = ObjectPooler::instance()->Layout(nodes);
    bestBefore_ = ScoreManager::BestScore();
    startTime_ = rt::Time::time();
    // Only a board of play with a tile on every cell: a replay's board holds
    // no empty cell (its decoder refuses one).
    recording_ = static_cast<int>(nodes.size()) == game.width * game.height &&
                 std::all_of(nodes.begin(), nodes.end(),
                             [](const GridNode* node) { return node->GetTile() != nullptr; });
    if (recording_) game.Progress.currentReplay = model::EncodeReplay(replay_);
}

void ReplayRecorder::OnTap(GridNode* node, int /*tapsLeft*/) {
    if (!recording_) return;
    const std::vector<GridNode*>& nodes = GridManager::instance()->Nodes;
    const auto at = std::find(nodes.begin(), nodes.end(), node);
    if (at == nodes.end()) return;
    Add({model::ReplayStep::Kind::Tap, static_cast<int>(at - nodes.begin()), 0.0f});
}

void ReplayRecorder::Add(model::ReplayStep step) {
    step.moment = static_cast<float>(rt::Time::time() - startTime_);
    replay_.steps.push_back(step);
    if (GameManager* game = FindInScene<GameManager>()) {
        game->Progress.currentReplay = model::EncodeReplay(replay_);
    }
}

void ReplayRecorder::Finish(GameManager& game) {
    recording_ = false;
    const std::string text = model::EncodeReplay(replay_);
    game.Progress.currentReplay = text;
    if (daily_) {
        game.Progress.dailyReplay = text;
    } else if (ScoreManager::Score() > bestBefore_) {
        game.Progress.bestReplay = text;
    }
}

}  // namespace tilerise
