#include "sdl_share.hpp"

#include <SDL.h>

#include <string>

#include "platform/log/log.hpp"

namespace tilerise::desktop {

void SdlShareSheet::Share(std::string_view text, std::function<void(Outcome)> done) {
    const std::string wanted(text);
    bool copied = false;
    if (SDL_SetClipboardText(wanted.c_str()) == 0) {
        char* held = SDL_GetClipboardText();
        copied = held != nullptr && wanted == held;
        // The clipboard as it now reads, for a scripted window's trace.
        if (copied) rt::Log::Info("Share: the clipboard holds " + std::string(held));
        SDL_free(held);
    }
    if (!copied) rt::Log::Warning(std::string("Share: no clipboard: ") + SDL_GetError());
    if (done) done(copied ? Outcome::Copied : Outcome::Failed);
}

}  // namespace tilerise::desktop
