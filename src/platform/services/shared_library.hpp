#pragma once
// A shared library opened on first use instead of at start, and its calls read
// out of it into typed pointers: the programs map the HTTP stack and the font
// library only when something asks for them.
#include <dlfcn.h>

#include <string>

namespace rt {

// Opens `name` for the life of the process, as a linked library would be.
// Null when it cannot be loaded, with `why` saying so, calling it `what`.
inline void* OpenSharedLibrary(const std::string& name, const std::string& what, std::string& why) {
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        why = what + " " + name + " cannot be loaded" +
              (error != nullptr ? std::string(": ") + error : std::string());
    }
    return handle;
}

// Reads one call out of the library into a typed pointer; false, with `why`
// naming the call, when the library has no such call.
template <class F>
bool FindSymbol(void* handle, const char* symbol, F& into, std::string& why) {
    void* found = dlsym(handle, symbol);
    if (found == nullptr) {
        why = std::string("it has no ") + symbol;
        return false;
    }
    // POSIX guarantees a data pointer from dlsym converts to a function pointer.
    into = reinterpret_cast<F>(found);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    return true;
}

}  // namespace rt
