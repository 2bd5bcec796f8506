#include "platform/services/curl_library.hpp"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/log/log.hpp"

namespace rt {
namespace {

struct Loaded {
    CurlLibrary library;
    bool ok = false;
    std::string why;
};

// Reads one call out of the library into a typed pointer.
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

Loaded Open(const std::string& name) {
    Loaded out;
    // Kept open for the life of the process: workers may still be in a transfer
    // when a client goes, and the library's global state lives as long.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        out.why = "the HTTP library " + name + " cannot be loaded" +
                  (error != nullptr ? std::string(": ") + error : std::string());
        return out;
    }
    CurlLibrary& l = out.library;
    std::string why;
    const bool all = Find(handle, "curl_global_init", l.globalInit, why) &&
                     Find(handle, "curl_easy_init", l.easyInit, why) &&
                     Find(handle, "curl_easy_setopt", l.easySetopt, why) &&
                     Find(handle, "curl_easy_perform", l.easyPerform, why) &&
                     Find(handle, "curl_easy_getinfo", l.easyGetinfo, why) &&
                     Find(handle, "curl_easy_cleanup", l.easyCleanup, why) &&
                     Find(handle, "curl_easy_strerror", l.easyStrerror, why) &&
                     Find(handle, "curl_slist_append", l.slistAppend, why) &&
                     Find(handle, "curl_slist_free_all", l.slistFreeAll, why);
    if (!all) {
        out.why = "the HTTP library " + name + " is not usable: " + why;
        return out;
    }
    // Not safe to race with a transfer; the lock below keeps every other thread out.
    if (l.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        out.why = "the HTTP library " + name + " failed to start";
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace

const CurlLibrary* CurlLibrary::Load(const std::string& name, std::string* why) {
    static std::mutex mutex;
    static std::map<std::string, Loaded> loaded;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = loaded.find(name);
    if (it == loaded.end()) {
        it = loaded.emplace(name, Open(name)).first;
        if (!it->second.ok) Log::Warning(it->second.why);
    }
    if (!it->second.ok) {
        if (why != nullptr) *why = it->second.why;
        return nullptr;
    }
    return &it->second.library;
}

}  // namespace rt
