#include "platform/storage/persistent_data.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/log/log.hpp"

namespace rt {
namespace {

std::optional<std::filesystem::path>& ConfiguredPath() {
    static std::optional<std::filesystem::path> path;
    return path;
}

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

void SetError(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return std::filesystem::current_path();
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

}  // namespace

// --- PersistentData -------------------------------------------------------------

void PersistentData::SetPath(std::filesystem::path path) {
    ConfiguredPath() = std::move(path);
}

void PersistentData::ResetPath() {
    ConfiguredPath().reset();
}

std::filesystem::path PersistentData::DefaultPath() {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        std::filesystem::path base(xdg);
        if (base.is_absolute()) return base / "tilerise";
    }
    return HomeFolder() / ".local" / "share" / "tilerise";
}

std::filesystem::path PersistentData::Path() {
    std::filesystem::path path = ConfiguredPath().value_or(DefaultPath());
    // Asked for rarely (once per file), so check every time: the folder may
    // have been removed since.
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec)
        Log::Warning("Cannot create the persistent data folder '" + path.string() +
                     "': " + ec.message());
    return path;
}

// --- Files ----------------------------------------------------------------------

std::optional<std::string> Files::ReadAllText(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(buffer).str();
}

bool Files::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool Files::Delete(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    auto status = std::filesystem::symlink_status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return true;
    if (status.type() == std::filesystem::file_type::directory) {
        SetError(error, "cannot delete '" + path.string() + "': it is a folder");
        return false;
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        SetError(error, "cannot delete '" + path.string() + "': " + ErrnoText(errno));
        return false;
    }
    return true;
}

bool Files::WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text,
                               std::string* error) {
    const std::filesystem::path target = path;
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    if (target.filename().empty()) {
        SetError(error, "cannot write '" + target.string() + "': not a file name");
        return false;
    }

    // A name no other writer of this process or another one picks at the same time.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = folder / ("." + target.filename().string() + ".tmp." + std::to_string(::getpid()) +
                         "." + std::to_string(counter++));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        SetError(error, "cannot create a temporary file for '" + target.string() + "' in '" +
                            folder.string() + "': " + ErrnoText(errno));
        return false;
    }
    Fd file(fd);

    auto fail = [&](const std::string& what, int err) {
        if (file.get() >= 0) file.Close();
        ::unlink(temp.c_str());
        SetError(error, "cannot write '" + target.string() + "': " + what + ": " + ErrnoText(err));
        return false;
    };

    if (!WriteAll(file.get(), text)) return fail("writing the temporary file", errno);
    if (::fsync(file.get()) != 0) return fail("flushing the temporary file", errno);
    if (file.Close() != 0) return fail("closing the temporary file", errno);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return fail("replacing it with the temporary file", errno);

    // Without this the rename itself may not survive a power cut.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0 && ::fsync(dir.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        // The new text is in place; only its durability is in doubt.
        SetError(error, "wrote '" + target.string() +
                            "' but could not sync its folder: " + ErrnoText(errno));
        return false;
    }
    return true;
}

}  // namespace rt
