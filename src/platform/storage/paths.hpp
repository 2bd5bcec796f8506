#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Paths as plain strings with '/' between the parts, and the few file system
// questions the runtime asks of them, answered by POSIX calls. The runtime's
// file layer takes and gives paths this way, so that the browser's module
// carries no general path library for the handful of joins it needs.
class Paths {
  public:
    // `name` under `base`: an absolute name stands alone, an empty base adds
    // nothing, and one '/' goes between them unless the base ends in one.
    static std::string Join(std::string_view base, std::string_view name);
    // Everything before the last part, without the slashes that end it: "a/b" and
    // "a//b" give "a", "a/b/" gives "a/b" (its last part is empty), "/a" gives "/",
    // "a" gives "". A path of slashes alone is its own parent.
    static std::string Parent(std::string_view path);
    // The last part: what follows the last '/' ("" when the path ends in one).
    static std::string_view FileName(std::string_view path);
    static bool IsAbsolute(std::string_view path) { return !path.empty() && path[0] == '/'; }

    // True when path names a regular file / a folder (after following links).
    static bool IsFile(const std::string& path);
    static bool IsFolder(const std::string& path);
    // The folder and every missing one above it. True when the folder is there
    // afterwards; false with the reason (the system's text) otherwise.
    static bool CreateFolders(const std::string& path, std::string* error = nullptr);
    // The names in the folder (without "." and ".."), in no particular order;
    // none when it cannot be read.
    static std::vector<std::string> FolderNames(const std::string& folder);
    // When the file was last written, in nanoseconds since the epoch (links not
    // followed); none when it cannot be asked.
    static std::optional<std::int64_t> ModifiedNanoseconds(const std::string& path);
    // The folder the process runs in; empty when it cannot be had.
    static std::string CurrentFolder();
    // What the link points to; empty when it is not a link or cannot be read.
    static std::string LinkTarget(const std::string& path);
    // The system's text for an errno value.
    static std::string ErrorText(int err);
};

}  // namespace rt
