#include "ttf_library.hpp"

#include <dlfcn.h>

#include <future>
#include <mutex>
#include <utility>

namespace tilerise::desktop {
namespace {

struct Loaded {
    TtfLibrary library;
    bool ok = false;
    std::string why;
};

template <class F>
bool Find(void* handle, const char* symbol, F& into, std::string& why) {
    void* found = dlsym(handle, symbol);
    if (found == nullptr) {
        why = std::string("it has no ") + symbol;
        return false;
    }
    // POSIX guarantees a data pointer from dlsym converts to a function pointer.
    into = reinterpret_cast<F>(found);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    return true;
}

Loaded Open() {
    constexpr const char* kName = "libSDL2_ttf-2.0.so.0";
    Loaded out;
    // Kept open for the life of the process, as a linked library would be.
    void* handle = dlopen(kName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        out.why = std::string("the font library ") + kName + " cannot be loaded" +
                  (error != nullptr ? std::string(": ") + error : std::string());
        return out;
    }
    TtfLibrary& l = out.library;
    std::string why;
    const bool all = Find(handle, "TTF_Init", l.init, why) &&
                     Find(handle, "TTF_Quit", l.quit, why) &&
                     Find(handle, "TTF_OpenFont", l.openFont, why) &&
                     Find(handle, "TTF_CloseFont", l.closeFont, why) &&
                     Find(handle, "TTF_SizeUTF8", l.sizeUtf8, why) &&
                     Find(handle, "TTF_RenderUTF8_Blended", l.renderUtf8Blended, why);
    if (!all) {
        out.why = std::string("the font library ") + kName + " is not usable: " + why;
        return out;
    }
    out.ok = true;
    return out;
}

std::mutex mutex;
std::shared_future<Loaded> loading;

}  // namespace

void TtfLibrary::OpenAhead() {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!loading.valid()) loading = std::async(std::launch::async, Open).share();
}

const TtfLibrary* TtfLibrary::Get(std::string* why) {
    std::shared_future<Loaded> loaded;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!loading.valid()) {
            std::promise<Loaded> now;
            now.set_value(Open());
            loading = now.get_future().share();
        }
        loaded = loading;
    }
    const Loaded& l = loaded.get();
    if (!l.ok) {
        if (why != nullptr) *why = l.why;
        return nullptr;
    }
    return &l.library;
}

}  // namespace tilerise::desktop
