#include "pictures_ahead.hpp"

#include <utility>

#include "sdl_pictures.hpp"

namespace tilerise::desktop {

PicturesAhead::PicturesAhead(std::vector<std::string> names) {
    for (std::string& name : names)
        slots_.push_back(Slot{std::move(name)});
    painter_ = std::thread([this] {
        for (size_t i = 0; i < slots_.size(); ++i) {
            SDL_Surface* surface = PaintPicture(slots_[i].name);
            const std::lock_guard<std::mutex> lock(mutex_);
            slots_[i].surface = surface;
            slots_[i].done = true;
            painted_.notify_all();
        }
    });
}

PicturesAhead::~PicturesAhead() {
    painter_.join();
    for (Slot& slot : slots_) {
        if (!slot.taken && slot.surface != nullptr) SDL_FreeSurface(slot.surface);
    }
}

SDL_Surface* PicturesAhead::Take(const std::string& name) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (Slot& slot : slots_) {
        if (slot.name != name) continue;
        painted_.wait(lock, [&slot] { return slot.done; });
        if (slot.taken) return nullptr;
        slot.taken = true;
        return slot.surface;
    }
    return nullptr;
}

}  // namespace tilerise::desktop
