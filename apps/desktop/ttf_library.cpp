#include "ttf_library.hpp"

#include <future>
#include <mutex>
#include <utility>

#include "platform/services/shared_library.hpp"

namespace tilerise::desktop {
namespace {

struct Loaded {
    TtfLibrary library;
    bool ok = false;
    std::string why;
};

Loaded Open() {
    constexpr const char* kName = "libSDL2_ttf-2.0.so.0";
    Loaded out;
    void* handle = rt::OpenSharedLibrary(kName, "the font library", out.why);
    if (handle == nullptr) return out;
    TtfLibrary& l = out.library;
    std::string why;
    const bool all = rt::FindSymbol(handle, "TTF_Init", l.init, why) &&
                     rt::FindSymbol(handle, "TTF_Quit", l.quit, why) &&
                     rt::FindSymbol(handle, "TTF_OpenFont", l.openFont, why) &&
                     rt::FindSymbol(handle, "TTF_CloseFont", l.closeFont, why) &&
                     rt::FindSymbol(handle, "TTF_SizeUTF8", l.sizeUtf8, why) &&
                     rt::FindSymbol(handle, "TTF_RenderUTF8_Blended", l.renderUtf8Blended, why);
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
