#include "sdl_input.hpp"

#include <glm/vec2.hpp>

#include "platform/core/world.hpp"
#include "platform/input/input_system.hpp"

namespace tilerise::desktop {
namespace {

rt::KeyCode KeyFor(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<rt::KeyCode>(static_cast<int>(rt::KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<rt::KeyCode>(static_cast<int>(rt::KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<rt::KeyCode>(static_cast<int>(rt::KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_ESCAPE:
            return rt::KeyCode::Escape;
        case SDLK_SPACE:
            return rt::KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return rt::KeyCode::Return;
        case SDLK_TAB:
            return rt::KeyCode::Tab;
        case SDLK_BACKSPACE:
            return rt::KeyCode::Backspace;
        case SDLK_LSHIFT:
            return rt::KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return rt::KeyCode::RightShift;
        case SDLK_LCTRL:
            return rt::KeyCode::LeftControl;
        case SDLK_RCTRL:
            return rt::KeyCode::RightControl;
        case SDLK_UP:
            return rt::KeyCode::UpArrow;
        case SDLK_DOWN:
            return rt::KeyCode::DownArrow;
        case SDLK_LEFT:
            return rt::KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return rt::KeyCode::RightArrow;
        default:
            return rt::KeyCode::None;
    }
}

bool IsArrow(rt::KeyCode key) {
    return key == rt::KeyCode::UpArrow || key == rt::KeyCode::DownArrow ||
           key == rt::KeyCode::LeftArrow || key == rt::KeyCode::RightArrow;
}

// A gamepad plays as the keys do: the d-pad is the arrows, A is Enter, B and
// Start back out as Escape.
rt::KeyCode KeyForPad(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return rt::KeyCode::UpArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return rt::KeyCode::DownArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return rt::KeyCode::LeftArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return rt::KeyCode::RightArrow;
        case SDL_CONTROLLER_BUTTON_A:
            return rt::KeyCode::Return;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
            return rt::KeyCode::Escape;
        default:
            return rt::KeyCode::None;
    }
}

}  // namespace

SdlInput::~SdlInput() {
    for (SDL_GameController* pad : pads_)
        SDL_GameControllerClose(pad);
}

int DisplayRefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void SdlInput::UpdateScreen(rt::World& world) const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w < 1 || h < 1) return;  // minimised: keep the last size
    auto& screen = world.screen();
    screen.width = w;
    screen.height = h;
    screen.safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    screen.refreshRate = DisplayRefreshRate(window_);
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 &&
        ddpi > 0) {
        screen.dpi = ddpi;
    }
}

bool SdlInput::Handle(const SDL_Event& event, rt::World& world, WindowNotice& notice) {
    int ww = 1;
    int wh = 1;
    int dw = 1;
    int dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    const float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
    // Window points, top-left origin → drawable pixels, bottom-left origin.
    auto fromWindow = [&](float x, float y) {
        return glm::vec2(x * sx, static_cast<float>(dh) - y * sy);
    };
    auto fromTouch = [&](float x, float y) {
        return glm::vec2(x * static_cast<float>(dw), static_cast<float>(dh) * (1.0f - y));
    };
    rt::InputSystem& input = world.input();

    switch (event.type) {
        case SDL_QUIT:
            notice.quit = true;
            return true;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            notice.exposed = true;
            return true;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    notice.quit = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                    notice.exposed = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    notice.resized = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    notice.pause = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    notice.resume = true;
                    break;
                default:
                    break;
            }
            return true;
        case SDL_MOUSEMOTION:
            // A finger also moves SDL's synthetic mouse; the touch events carry it.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            input.QueueMouseMove(
                fromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            int button = -1;
            if (event.button.button == SDL_BUTTON_LEFT) button = 0;
            if (event.button.button == SDL_BUTTON_RIGHT) button = 1;
            if (event.button.button == SDL_BUTTON_MIDDLE) button = 2;
            if (button < 0) return true;
            input.QueueMouseButton(
                event.type == SDL_MOUSEBUTTONDOWN,
                fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)),
                button);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            input.QueueTouch(event.type != SDL_FINGERUP,
                             fromTouch(event.tfinger.x, event.tfinger.y));
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const rt::KeyCode key = KeyFor(event.key.keysym.sym);
            if (key == rt::KeyCode::None) return true;
            if (event.key.repeat != 0) {
                // A held arrow keeps walking the focus; other keys act once.
                if (IsArrow(key)) {
                    input.QueueKey(key, false);
                    input.QueueKey(key, true);
                }
                return true;
            }
            input.QueueKey(key, event.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
                pads_.push_back(pad);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = pads_.begin(); it != pads_.end(); ++it) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) ==
                    event.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    pads_.erase(it);
                    break;
                }
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const rt::KeyCode key = KeyForPad(event.cbutton.button);
            if (key != rt::KeyCode::None)
                input.QueueKey(key, event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace tilerise::desktop
