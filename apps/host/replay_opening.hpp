#pragma once

#include <optional>
#include <string>

namespace rt {
class World;
}

namespace tilerise::host {

// A replay handed in at launch (a file, a link): played once the game scene
// is up and its first board takes taps (after the consent question on a first
// start, as any launch). A damaged or foreign one is refused by the game with
// its one message, and the normal game goes on.
class ReplayOpening {
  public:
    ReplayOpening(std::string text, float speed) : text_(std::move(text)), speed_(speed) {}

    // After each frame. True once the replay has been handed to the game.
    bool Poll(rt::World& world);
    bool done() const { return done_; }
    // The game's refusal, if it refused.
    const std::optional<std::string>& refusal() const { return refusal_; }

  private:
    std::string text_;
    float speed_ = 1.0f;
    bool done_ = false;
    std::optional<std::string> refusal_;
};

// The text of a replay file (its text, or a whole link); none when the file
// cannot be read.
std::optional<std::string> ReadReplayFile(const std::string& path);

// The record's replays and the playback's state, as the driver's `dump replay`
// and the page's probe give them: {"current", "best", "daily", "playing",
// "over", "speed"}.
std::string ReplayGlanceJson(rt::World& world);

}  // namespace tilerise::host
