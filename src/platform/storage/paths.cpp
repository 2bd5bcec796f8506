#include "platform/storage/paths.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace rt {

std::string Paths::Join(std::string_view base, std::string_view name) {
    if (IsAbsolute(name) || base.empty()) return std::string(name);
    std::string out(base);
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string Paths::Parent(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    if (path.find_first_not_of('/') == std::string_view::npos) return std::string(path);
    std::string_view parent = path.substr(0, slash + 1);
    // "a//" to "a", "//a" to "/".
    while (parent.size() > 1 && parent.back() == '/')
        parent.remove_suffix(1);
    return std::string(parent);
}

std::string_view Paths::FileName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool Paths::IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Paths::IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Paths::CreateFolders(const std::string& path, std::string* error) {
    auto fail = [&](int err) {
        if (error != nullptr) *error = ErrorText(err);
        return false;
    };
    if (path.empty()) return fail(ENOENT);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? true : fail(EEXIST);
    if (errno != ENOENT) return fail(errno);
    const std::string parent = Parent(path);
    if (!parent.empty() && parent != path && !CreateFolders(parent, error)) return false;
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    const int err = errno;
    // Made meanwhile by someone else, or named with a trailing slash: fine if a folder.
    if (err == EEXIST && IsFolder(path)) return true;
    return fail(err);
}

std::vector<std::string> Paths::FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    return names;
}

std::optional<std::int64_t> Paths::ModifiedNanoseconds(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::string Paths::CurrentFolder() {
    std::string out(256, '\0');
    for (;;) {
        if (::getcwd(out.data(), out.size()) != nullptr) {
            out.resize(std::strlen(out.c_str()));
            return out;
        }
        if (errno != ERANGE) return {};
        out.resize(out.size() * 2);
    }
}

std::string Paths::LinkTarget(const std::string& path) {
    std::string out(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), out.data(), out.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < out.size()) {
            out.resize(static_cast<size_t>(n));
            return out;
        }
        out.resize(out.size() * 2);
    }
}

std::string Paths::ErrorText(int err) {
    return std::strerror(err);
}

}  // namespace rt
