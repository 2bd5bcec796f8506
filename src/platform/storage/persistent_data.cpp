#include "platform/storage/persistent_data.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/storage/paths.hpp"

namespace rt {
namespace {

std::optional<std::string>& StartupFolder() {
    static std::optional<std::string> path;
    return path;
}

// The folder the calls act on right now: the current world's, else the start-up one.
std::optional<std::string>& ConfiguredPath() {
    World* world = World::CurrentOrNull();
    return world != nullptr ? world->dataFolder() : StartupFolder();
}

std::string ErrnoText(int err) {
    return Paths::ErrorText(err);
}

void SetError(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return Paths::CurrentFolder();
}

// Closes a descriptor on every path out of a function.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the result; close can report a failed write.
    int Close() {
        int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

bool WriteAll(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Drawn once per process and put in the names of its temporary files, so that a
// later process that gets the same pid (pids repeat, in containers most of all)
// never mistakes the leftovers of a killed one for its own, or collides with them.
const std::string& ProcessNonce() {
    static const std::string nonce = [] {
        std::uint64_t n = 0;
        try {
            std::random_device device;
            n = static_cast<std::uint64_t>(device()) << 32 | device();
        } catch (...) {
            n = static_cast<std::uint64_t>(
                std::chrono::steady_clock::now().time_since_epoch().count());
        }
        char text[17];
        auto end = std::to_chars(text, text + sizeof text, n, 16).ptr;
        return std::string(text, end);
    }();
    return nonce;
}

bool AllDigits(std::string_view s, int base) {
    if (s.empty()) return false;
    for (char c : s) {
        const bool digit = c >= '0' && c <= '9';
        const bool hex = (c >= 'a' && c <= 'f');
        if (!(digit || (base == 16 && hex))) return false;
    }
    return true;
}

// `name` is a temporary of the file whose temporaries start with `prefix`
// (".qzpp.tmp."), left by a writer killed between creating it and renaming it
// over the file: its process is gone, or it was an earlier process with our pid.
// "<pid>.<n>" is the form before the nonce, "<pid>.<n>.<nonce>" the form now.
bool IsStaleTemporary(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix) return false;
    std::string_view rest = name.substr(prefix.size());
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view pidText = rest.substr(0, dot);
    rest.remove_prefix(dot + 1);
    const auto dot2 = rest.find('.');
    const std::string_view counter = rest.substr(0, dot2);
    const std::string_view nonce =
        dot2 == std::string_view::npos ? std::string_view() : rest.substr(dot2 + 1);
    if (!AllDigits(pidText, 10) || !AllDigits(counter, 10)) return false;
    if (dot2 != std::string_view::npos && !AllDigits(nonce, 16)) return false;
    long long pid = 0;
    if (std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid).ec != std::errc() ||
        pid <= 0 || pid > 0x7fffffff)
        return false;
    if (pid == ::getpid()) return nonce != ProcessNonce();
    // Another user's live process answers EPERM: not ours to judge, so kept.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Without this every kill in the middle of a save would leave a file behind for
// good.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix) {
    for (const std::string& name : Paths::FolderNames(folder)) {
        if (IsStaleTemporary(name, prefix))
            ::unlink(Paths::Join(folder, name).c_str());  // a folder of that name stays; so be it
    }
}

}  // namespace

// --- PersistentData -------------------------------------------------------------

void PersistentData::SetPath(std::string path) {
    ConfiguredPath() = std::move(path);
}

void PersistentData::ResetPath() {
    ConfiguredPath().reset();
}

const std::optional<std::string>& PersistentData::StartupPath() {
    return StartupFolder();
}

std::string PersistentData::DefaultPath() {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && Paths::IsAbsolute(xdg))
        return Paths::Join(xdg, "tilerise");
    return Paths::Join(Paths::Join(HomeFolder(), ".local/share"), "tilerise");
}

namespace {
std::atomic<unsigned long long> writeGeneration{0};
}  // namespace

unsigned long long PersistentData::WriteGeneration() {
    return writeGeneration.load();
}

void PersistentData::NoteWrite() {
    ++writeGeneration;
}

std::string PersistentData::Path() {
    std::string path = ConfiguredPath().value_or(DefaultPath());
    // Asked for rarely (once per file), so check every time: the folder may
    // have been removed since.
    std::string why;
    if (!Paths::CreateFolders(path, &why))
        Log::Warning("Cannot create the persistent data folder '" + path + "': " + why);
    return path;
}

// --- Files ----------------------------------------------------------------------

std::optional<std::string> Files::ReadAllText(const std::string& path, std::uintmax_t maxBytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return std::nullopt;
    // C stdio, not a file stream: streams pull the C++ locale machinery into
    // the browser build.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
    if (in == nullptr) return std::nullopt;
    std::string text;
    char chunk[4096];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, in.get());
        text.append(chunk, got);
        if (got < sizeof chunk) break;
    }
    if (std::ferror(in.get()) != 0) return std::nullopt;
    return text;
}

Files::ReadResult Files::Read(const std::string& path, std::uintmax_t maxBytes) {
    ReadResult result;
    // Non-blocking, so that a pipe in the file's place is refused instead of
    // waiting for a writer that never comes.
    Fd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) return result;
        result.status = ReadStatus::Failed;
        result.error = ErrnoText(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        result.status = ReadStatus::Failed;
        result.error = ErrnoText(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = ReadStatus::Failed;
        result.error = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
        return result;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        result.status = ReadStatus::TooLarge;
        result.error = "it is larger than " + std::to_string(maxBytes) + " bytes";
        return result;
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.status = ReadStatus::Failed;
            result.error = ErrnoText(errno);
            result.text.clear();
            return result;
        }
        if (n == 0) break;
        result.text.append(buffer, static_cast<size_t>(n));
    }
    result.status = ReadStatus::Ok;
    return result;
}

namespace {

// rename that refuses to replace: false with errno EEXIST when `to` is taken.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(__EMSCRIPTEN__)
    // The page's file system lives in memory and belongs to this page alone, so
    // looking first cannot race another writer (it has no renameat2 and no links).
    struct stat taken {};
    if (::lstat(to.c_str(), &taken) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without it: a hard link cannot replace either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
#endif
}

}  // namespace

bool Files::KeepAside(const std::string& path, const std::string& suffix, int keep,
                      std::string* keptAs, std::string* error) {
    std::vector<std::string> names;
    for (int i = 0; i < std::max(keep, 1); ++i)
        names.emplace_back(path + suffix + (i == 0 ? "" : "." + std::to_string(i)));
    for (int round = 0; round < 2; ++round) {
        for (const auto& name : names) {
            if (RenameNoReplace(path, name)) {
                PersistentData::NoteWrite();
                if (keptAs != nullptr) *keptAs = name;
                return true;
            }
            if (errno != EEXIST) {
                SetError(error, ErrnoText(errno));
                return false;
            }
        }
        if (round == 1) break;
        // Every name is taken: the oldest goes, the newest keep - 1 stay.
        const std::string* oldest = nullptr;
        std::int64_t oldestTime = INT64_MAX;
        for (const auto& name : names) {
            const std::optional<std::int64_t> time = Paths::ModifiedNanoseconds(name);
            if (time && *time < oldestTime) {
                oldestTime = *time;
                oldest = &name;
            }
        }
        std::string why;
        if (oldest == nullptr || !Delete(*oldest, &why)) {
            SetError(error, oldest == nullptr ? "no free backup name" : why);
            return false;
        }
    }
    SetError(error, "no free backup name");
    return false;
}

bool Files::Exists(const std::string& path) {
    return Paths::IsFile(path);
}

bool Files::Delete(const std::string& path, std::string* error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return true;
    } else if (S_ISDIR(info.st_mode)) {
        SetError(error, "cannot delete '" + path + "': it is a folder");
        return false;
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        SetError(error, "cannot delete '" + path + "': " + ErrnoText(errno));
        return false;
    }
    PersistentData::NoteWrite();
    return true;
}

bool Files::WriteAllTextAtomic(const std::string& path, std::string_view text, std::string* error) {
    const std::string& target = path;
    std::string folder = Paths::Parent(target);
    if (folder.empty()) folder = ".";
    const std::string_view fileName = Paths::FileName(target);
    if (fileName.empty()) {
        SetError(error, "cannot write '" + target + "': not a file name");
        return false;
    }

    // A name no other writer of this process or another one picks at the same time.
    static std::atomic<unsigned> counter{0};
    const std::string tempPrefix = "." + std::string(fileName) + ".tmp.";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = Paths::Join(folder, tempPrefix + std::to_string(::getpid()) + "." +
                                       std::to_string(counter++) + "." + ProcessNonce());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        SetError(error, "cannot create a temporary file for '" + target + "' in '" + folder +
                            "': " + ErrnoText(errno));
        return false;
    }
    Fd file(fd);

    auto fail = [&](const std::string& what, int err) {
        if (file.get() >= 0) file.Close();
        ::unlink(temp.c_str());
        SetError(error, "cannot write '" + target + "': " + what + ": " + ErrnoText(err));
        return false;
    };

    if (!WriteAll(file.get(), text)) return fail("writing the temporary file", errno);
    if (::fsync(file.get()) != 0) return fail("flushing the temporary file", errno);
    if (file.Close() != 0) return fail("closing the temporary file", errno);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return fail("replacing it with the temporary file", errno);
    PersistentData::NoteWrite();

    // Without this the rename itself may not survive a power cut.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0 && ::fsync(dir.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        // The new text is in place; only its durability is in doubt.
        SetError(error,
                 "wrote '" + target + "' but could not sync its folder: " + ErrnoText(errno));
        return false;
    }
    RemoveStaleTemporaries(folder, tempPrefix);
    return true;
}

}  // namespace rt
