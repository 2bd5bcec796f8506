#include "platform/services/curl_library.hpp"

#include <map>
#include <mutex>

#include "platform/log/log.hpp"
#include "platform/services/shared_library.hpp"

namespace rt {
namespace {

struct Loaded {
    CurlLibrary library;
    bool ok = false;
    std::string why;
};

Loaded Open(const std::string& name) {
    Loaded out;
    // Kept open for the life of the process: workers may still be in a transfer
    // when a client goes, and the library's global state lives as long.
    void* handle = OpenSharedLibrary(name, "the HTTP library", out.why);
    if (handle == nullptr) return out;
    CurlLibrary& l = out.library;
    std::string why;
    const bool all = FindSymbol(handle, "curl_global_init", l.globalInit, why) &&
                     FindSymbol(handle, "curl_easy_init", l.easyInit, why) &&
                     FindSymbol(handle, "curl_easy_setopt", l.easySetopt, why) &&
                     FindSymbol(handle, "curl_easy_perform", l.easyPerform, why) &&
                     FindSymbol(handle, "curl_easy_getinfo", l.easyGetinfo, why) &&
                     FindSymbol(handle, "curl_easy_cleanup", l.easyCleanup, why) &&
                     FindSymbol(handle, "curl_easy_strerror", l.easyStrerror, why) &&
                     FindSymbol(handle, "curl_slist_append", l.slistAppend, why) &&
                     FindSymbol(handle, "curl_slist_free_all", l.slistFreeAll, why);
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
