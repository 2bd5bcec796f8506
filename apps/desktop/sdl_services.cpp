#include "sdl_services.hpp"

#include <string>

#include "platform/log/log.hpp"

namespace tilerise::desktop {
namespace {

struct Rumble {
    float strength;
    Uint32 ms;
};

Rumble RumbleFor(rt::HapticStrength strength) {
    switch (strength) {
        case rt::HapticStrength::Light:
            return {0.25f, 40};
        case rt::HapticStrength::Medium:
            return {0.5f, 60};
        case rt::HapticStrength::Heavy:
            return {1.0f, 90};
    }
    return {0.25f, 40};
}

}  // namespace

// The device search waits for the first pulse: starting the controller and haptic
// systems costs start-up time and memory that a game without a pad never needs.
void SdlHaptics::Open() {
    opened_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
        rt::Log::Info("Haptics: none");
        return;
    }
    subsystems_ = true;
    for (int i = 0; i < SDL_NumJoysticks() && controller_ == nullptr; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c != nullptr && SDL_GameControllerHasRumble(c) == SDL_TRUE) {
            controller_ = c;
        } else if (c != nullptr) {
            SDL_GameControllerClose(c);
        }
    }
    for (int i = 0; i < SDL_NumHaptics() && controller_ == nullptr && haptic_ == nullptr; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h != nullptr && SDL_HapticRumbleSupported(h) == SDL_TRUE &&
            SDL_HapticRumbleInit(h) == 0) {
            haptic_ = h;
        } else if (h != nullptr) {
            SDL_HapticClose(h);
        }
    }
    rt::Log::Info(HasDevice() ? "Haptics: rumble" : "Haptics: none");
}

SdlHaptics::~SdlHaptics() {
    if (controller_ != nullptr) SDL_GameControllerClose(controller_);
    if (haptic_ != nullptr) SDL_HapticClose(haptic_);
    if (subsystems_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

void SdlHaptics::Pulse(rt::HapticStrength strength) {
    if (!opened_) Open();
    const Rumble r = RumbleFor(strength);
    if (controller_ != nullptr) {
        const auto level = static_cast<Uint16>(r.strength * 0xFFFF);
        SDL_GameControllerRumble(controller_, level, level, r.ms);
    } else if (haptic_ != nullptr) {
        SDL_HapticRumblePlay(haptic_, r.strength, r.ms);
    }
}

void SdlUrlOpener::Open(std::string_view url) {
    const std::string text(url);
    if (SDL_OpenURL(text.c_str()) != 0) {
        rt::Log::Warning("Cannot open the address " + text + ": " + SDL_GetError());
    }
}

}  // namespace tilerise::desktop
