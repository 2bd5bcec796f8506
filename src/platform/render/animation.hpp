#pragma once

#include "platform/core/component.hpp"

namespace rt {

// Plays its object's one clip. The clip's content belongs to a front-end; the
// runtime only keeps time: a play lasts clipLength seconds of game time.
class Animation : public Component {
  public:
    float clipLength = 1.0f;

    // Restarts the clip from its beginning.
    void Play() {
        playing_ = clipLength > 0.0f;
        time_ = 0.0f;
        ++playCount_;
    }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }
    // Seconds into the current play.
    float time() const { return time_; }

  protected:
    void Update() override;

  private:
    bool playing_ = false;
    float time_ = 0.0f;
    int playCount_ = 0;
};

}  // namespace rt
