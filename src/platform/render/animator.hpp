#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.hpp"

namespace rt {

// Plays named animation states of its object. The clips themselves belong to a
// front-end; the game only ever says which state to play and from where.
class Animator : public Component {
  public:
    // layer -1: every layer. A new Play cuts off whatever was playing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f) {
        currentState_ = std::string(stateName);
        layer_ = layer;
        normalizedTime_ = normalizedTime;
        ++playCount_;
    }

    const std::string& currentState() const { return currentState_; }
    int layer() const { return layer_; }
    float normalizedTime() const { return normalizedTime_; }
    int playCount() const { return playCount_; }

  private:
    std::string currentState_;
    int layer_ = -1;
    float normalizedTime_ = 0.0f;
    int playCount_ = 0;
};

}  // namespace rt
