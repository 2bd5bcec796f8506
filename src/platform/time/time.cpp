#include "platform/time/time.hpp"

#include "platform/core/world.hpp"

namespace rt {

float Time::deltaTime() {
    return World::Current().clock().deltaTime;
}
float Time::unscaledDeltaTime() {
    return World::Current().clock().unscaledDeltaTime;
}
double Time::time() {
    return World::Current().clock().gameTime;
}
double Time::realtimeSinceStartup() {
    return World::Current().clock().realTime;
}
float Time::timeScale() {
    return World::Current().clock().timeScale;
}
void Time::SetTimeScale(float scale) {
    World::Current().clock().timeScale = scale < 0 ? 0 : scale;
}
int64_t Time::frameCount() {
    return World::Current().clock().frameCount;
}

}  // namespace rt
