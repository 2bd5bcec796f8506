#include "platform/storage/data_folder_lock.hpp"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/storage/paths.hpp"
#endif

namespace rt {

#ifdef __EMSCRIPTEN__

// A browser tab has no file locks; two tabs on one origin are not guarded here.
DataFolderLock::Outcome DataFolderLock::Hold(const std::string&, std::string*) {
    return Outcome::Held;
}

#else

namespace {

// The descriptors stay open on purpose: closing one would release the lock.
std::map<std::string, int>& HeldLocks() {
    static std::map<std::string, int> held;
    return held;
}

std::mutex& HeldLocksMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

DataFolderLock::Outcome DataFolderLock::Hold(const std::string& folder, std::string* error) {
    std::error_code ec;
    std::filesystem::path key = std::filesystem::weakly_canonical(folder, ec);
    if (ec) key = folder;
    const std::lock_guard<std::mutex> guard(HeldLocksMutex());
    if (HeldLocks().count(key.string()) != 0) return Outcome::Held;

    const std::string file = Paths::Join(folder, kFileName);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open '" + file + "': " + std::strerror(errno);
        return Outcome::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return Outcome::InUse;
        if (error) *error = "cannot lock '" + file + "': " + std::strerror(why);
        return Outcome::Failed;
    }
    HeldLocks().emplace(key.string(), fd);
    return Outcome::Held;
}

#endif

}  // namespace rt
