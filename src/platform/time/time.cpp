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
    Clock& clock = World::Current().clock();
    const float value = scale < 0 ? 0 : scale;
    if (clock.holds > 0)
        clock.heldScale = value;
    else
        clock.timeScale = value;
}
void Time::Hold() {
    Clock& clock = World::Current().clock();
    if (clock.holds++ == 0) {
        clock.heldScale = clock.timeScale;
        clock.timeScale = 0.0f;
    }
}
void Time::Release() {
    Clock& clock = World::Current().clock();
    if (clock.holds > 0 && --clock.holds == 0) clock.timeScale = clock.heldScale;
}
bool Time::Held() {
    return World::Current().clock().holds > 0;
}
int64_t Time::frameCount() {
    return World::Current().clock().frameCount;
}

}  // namespace rt
