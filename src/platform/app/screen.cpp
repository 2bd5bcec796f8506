#include "platform/app/screen.hpp"

#include "platform/core/world.hpp"

namespace rt {

int Screen::width() {
    return World::Current().screen().width;
}
int Screen::height() {
    return World::Current().screen().height;
}
float Screen::dpi() {
    return World::Current().screen().dpi;
}
PixelRect Screen::safeArea() {
    return World::Current().screen().safeArea;
}
int Screen::refreshRate() {
    return World::Current().screen().refreshRate;
}

void Application::SetTargetFrameRate(int fps) {
    World::Current().application().targetFrameRate = fps;
}
int Application::targetFrameRate() {
    return World::Current().application().targetFrameRate;
}
void Application::SetVSyncCount(int count) {
    World::Current().application().vSyncCount = count;
}
int Application::vSyncCount() {
    return World::Current().application().vSyncCount;
}
void Application::Quit() {
    World::Current().application().quitRequested = true;
}

}  // namespace rt
