#pragma once

#include <string_view>

#include "model/game_state.hpp"
#include "model/replay.hpp"
#include "platform/core/component.hpp"

namespace tilerise {

class GridNode;
class GameManager;

// Writes down every run as it is played (endless and daily, never a replay
// being played back): where it started and each step the board took, with
// its moment. The record's currentReplay follows it step by step (written
// with the record's ordinary saves, never a write of its own); a finished
// endless run with a new best score becomes bestReplay, a finished daily run
// dailyReplay.
//
// A run starts when the game reaches play from its pre-play state, once its
// board is built and before the first tap. A relaunch that resumes a saved
// board starts a new recording from that board: the random source is seeded
// afresh at every launch, so the taps before it cannot be played on from
// where they left off.
//
// A daily played in the middle of an endless run has a recording of its own;
// the endless run's waits aside and goes on when the run comes back as it was
// left (the daily's time left out), so it covers the whole run. After a
// relaunch into the daily the endless board comes from the record, and a new
// recording starts from it, as at any relaunch.
class ReplayRecorder : public rt::Component {
  public:
    static constexpr std::string_view kClassName = "ReplayRecorder";

    // A step the board took through a button rather than a tap (the reshuffle,
    // the +5): whoever presses it tells the scene's recorder, if there is one.
    static void NoteStep(model::ReplayStep::Kind kind);

    bool recording() const { return recording_; }
    // A run that ends without reaching the lose state (the daily board's last
    // tap): its recording is finished and kept as a run's would be.
    void RunEnded(GameManager& game) {
        if (recording_) Finish(game);
    }
    const model::Replay& replay() const { return replay_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnStateChange(GameState now, GameState before);
    // At a run's start: the endless recording goes aside for a daily, or goes
    // on after one. True when the endless recording went on.
    bool SetEndlessAside(GameManager& game);
    void OnTap(GridNode* node, int tapsLeft);
    void Begin(GameManager& game);
    void Add(model::ReplayStep step);
    void Finish(GameManager& game);

    bool recording_ = false;
    bool paused_ = false;
    double pausedAt_ = 0.0;
    bool daily_ = false;
    int bestBefore_ = 0;
    double startTime_ = 0.0;
    model::Replay replay_;

    // The endless run's recording while a daily is played in its middle.
    bool endlessAside_ = false;
    model::Replay endlessReplay_;
    int endlessBestBefore_ = 0;
    double endlessStartTime_ = 0.0;
    double asideAt_ = 0.0;
};

}  // namespace tilerise
