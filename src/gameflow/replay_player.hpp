#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gameflow/player_progress.hpp"
#include "model/game_state.hpp"
#include "model/replay.hpp"
#include "platform/core/component.hpp"
#include "platform/random/random.hpp"

namespace tilerise {

class GameManager;

// What the playback needs of the interface, which lives above the game flow:
// the board's key focus for pointing at and tapping a cell (the very path a
// key tap takes), the reshuffle and +5 buttons, the run's popups, and the
// playback bar. The interface implements it (ReplayHands in replay_bar.*);
// the player finds it among the scene's components.
class ReplayHands {
  public:
    virtual ~ReplayHands() = default;
    // Shows which cell the next tap lands on.
    virtual void Point(int cell) = 0;
    // Taps the cell as a key tap on it would; false when the board did not
    // take it now (try again later).
    virtual bool Tap(int cell) = 0;
    // Presses the reshuffle or the +5 button; false when it cannot be pressed now.
    virtual bool Press(model::ReplayStep::Kind kind) = 0;
    // A popup of the run is open (the new-highest screen): it is closed through
    // its own button after a beat. True while one is open.
    virtual bool PopupOpen() = 0;
    virtual void ClosePopup() = 0;
    // The bar: shown while playing, with the final score once it is over.
    virtual void ShowBar(bool shown) = 0;
    virtual void ShowOver(int score) = 0;
    // One line for the player (a refused replay).
    virtual void ShowMessage(const model::ReplayError& error) = 0;
};

// Plays a recorded run back through the real game: the endless run is put
// aside exactly as it stands (board, energy, random state and the whole
// record), the replay's board is built as a saved board is restored, and each
// step is played when its moment has come and the board takes it. Nothing of
// the record is written meanwhile; Stop puts the endless run back.
class ReplayPlayer : public rt::Component {
  public:
    // The record to keep while a replay plays: the endless run's as it was put
    // aside, with the settings the player has changed since (theirs to keep,
    // even if the game is left before the playback ends).
    PlayerProgress RecordToKeep(const PlayerProgress& live) const;
    static constexpr std::string_view kClassName = "ReplayPlayer";
    // How long the cell is shown before the tap lands, and a popup before it
    // is closed, in seconds of game time.
    static constexpr float kPointBeat = 0.3f;
    static constexpr float kPopupBeat = 0.8f;

    // The error line, or none when the playback has started.
    std::optional<model::ReplayError> Play(GameManager& game, std::string_view encoded,
                                           float speed);
    // Back to the endless run as it was before the playback, once the board
    // is at rest.
    void Stop();
    // 1x or 2x; the game's clock runs that much faster, so every wait keeps
    // its share and the rules' outcome cannot depend on it.
    void SetSpeed(float speed);

    bool playing() const { return active_; }
    // The kind of run being played back: a daily run's own rules (its taps,
    // no +5, no free reshuffle) must hold in its playback too.
    model::Replay::Mode mode() const { return replay_.mode; }
    bool over() const { return over_; }
    float speed() const { return speed_; }
    // The text of the replay playing (for the share link).
    const std::string& text() const { return text_; }
    // The board the replay starts on, once, for the game manager's level build.
    const model::Replay* pending() const { return active_ && !started_ ? &replay_ : nullptr; }
    // The endless board to build when the playback stops, once.
    std::shared_ptr<GameData> TakeEndlessBoard();
    // Whether the endless run came back as the very board it was put aside on
    // (so its recording goes on), once.
    bool TakeRestoredLive();
    // The board is at rest in play and open to a tap.
    bool BoardTakesTaps() const;

    // The game manager's calls: the replay's board is up and play begins; the
    // taps have run out (the lose screen's moment).
    void RunStarted();
    void RunOver();

  protected:
    void Update() override;

  private:
    ReplayHands* Hands() const;
    void Finish();
    // No tile of the playback is moving (or the board is not in play).
    bool BoardSettled() const;
    void StopNow();

    bool active_ = false;
    bool started_ = false;
    bool over_ = false;
    bool restoredLive_ = false;
    // Stop was asked for while the board moved.
    bool stopping_ = false;
    float speed_ = 1.0f;
    std::string text_;
    model::Replay replay_;
    std::size_t next_ = 0;
    // Game time of the previous step (or the start), of the cell being shown,
    // of the popup seen open, of the board seen at rest after the last step.
    double lastStepAt_ = 0.0;
    double pointedAt_ = -1.0;
    double popupSeenAt_ = -1.0;
    double restSeenAt_ = -1.0;

    // The endless run as it was.
    PlayerProgress endlessRecord_;
    std::shared_ptr<GameData> endlessBoard_;
    rt::RandomSource::State endlessRandom_{};
    float endlessTimeScale_ = 1.0f;
    std::vector<int> endlessPool_;
    // Set from Stop until the endless run is back in play.
    bool returning_ = false;
    bool endlessBuilt_ = false;
};

}  // namespace tilerise
