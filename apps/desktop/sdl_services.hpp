#pragma once

#include <SDL.h>

#include <string_view>

#include "platform/services/haptics.hpp"
#include "platform/services/url_opener.hpp"

namespace tilerise::desktop {

// Rumble on the first connected controller or haptic device that can, else
// nothing at all.
class SdlHaptics final : public rt::IHaptics {
  public:
    SdlHaptics() = default;
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Pulse(rt::HapticStrength strength) override;
    bool HasDevice() const { return controller_ != nullptr || haptic_ != nullptr; }

  private:
    void Open();

    bool opened_ = false;
    bool subsystems_ = false;
    SDL_GameController* controller_ = nullptr;
    SDL_Haptic* haptic_ = nullptr;
};

// The system's browser.
class SdlUrlOpener final : public rt::IUrlOpener {
  public:
    void Open(std::string_view url) override;
};

}  // namespace tilerise::desktop
