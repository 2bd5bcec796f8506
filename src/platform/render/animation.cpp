#include "platform/render/animation.hpp"

#include "platform/core/world.hpp"

namespace rt {

void Animation::Update() {
    if (!playing_) return;
    time_ += world().clock().deltaTime;
    if (time_ >= clipLength) {
        time_ = clipLength;
        playing_ = false;
    }
}

}  // namespace rt
