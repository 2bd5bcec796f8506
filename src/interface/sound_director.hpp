#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <glm/vec3.hpp>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"

namespace rt {
class Button;
class EventSystem;
}  // namespace rt

namespace tilerise {

class GameManager;
class GUIManager;
class GridNode;
class PlayerProgress;

// Plays the game's sounds (SoundName) when the run's events happen, and the
// music while a run or the tutorial is on, through rt::Services::Audio(). It
// only listens: to the bus for taps taken, merges, new biggest numbers,
// eliminations and energy reaching the counter; to the event system for
// button presses; to the screen manager's list for the lose screen; and to
// the presenter for a refused tap. The player's sfxOn and musicOn are read
// live from the record at every sound and every frame, so a toggle holds at
// once. A paused game (the app hidden, time stopped, the Pause state) pauses
// the speakers and starts nothing.
class SoundDirector : public rt::Component {
  public:
    // The music's level in play, and behind the lose screen, where it keeps
    // playing quietly under the falling third rather than stopping dead.
    static constexpr float kMusicGain = 1.0f;
    static constexpr float kMusicGainOnLose = 0.35f;
    // The highest step of the merge scale: two octaves over the first merge.
    static constexpr int kTopStep = 10;

    // Semitones over the merge recipe's pitch for the nth merge (from 1) since
    // the player's tap: up the major pentatonic scale one step a merge (0, 2,
    // 4, 7, 9, 12, ...), staying on the top step past kTopStep.
    static float MergeSemitones(int nth);

    // The tap handler turned a tile's tap down (through the scene's presenter).
    void TapRefused();

    // Whether the game is paused now: nothing may sound.
    bool Paused() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

  private:
    // "OnGridUpdate": the tap handler took a tap; a new chain starts.
    void OnTapTaken(GridNode* node, int tapsLeft);
    // "OnCombo": one merge of the chain or its cascade.
    void OnMerge(int mergeCount, const glm::vec3& position);
    // "OnNewBiggestNumber": a new biggest number, or (flag false) the
    // threshold below which numbers are eliminated.
    void OnNewBiggestNumber(int number, bool newHighest);
    // "OnEnergyVisualsUpdate": with the pulse, energy has reached the counter.
    void OnEnergyVisuals(bool withPulse);
    // "OnBoardReady": the board is at rest; the next merge starts the scale over.
    void OnBoardReady();

    void Effect(std::string_view sound, float semitones = 0.0f);
    const PlayerProgress* Progress() const;
    void FollowPause();
    void FollowLoseScreen();
    void FollowMusic();
    void FollowButtons();
    void StopListeningToButtons();
    bool LoseScreenOpen() const;

    mutable rt::Ref<GameManager> game_;
    mutable rt::Ref<GUIManager> screens_;
    int mergesSinceTap_ = 0;
    bool loseOpen_ = false;
    std::optional<bool> pausedSent_;
    std::optional<std::pair<std::string, float>> musicSent_;
    rt::Ref<rt::EventSystem> pressesFrom_;
    int pressListener_ = 0;
};

}  // namespace tilerise
