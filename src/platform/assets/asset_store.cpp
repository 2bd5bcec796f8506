#include "platform/assets/asset_store.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "platform/storage/bounded_json.hpp"
#include "platform/storage/paths.hpp"
#include "platform/text/format.hpp"

namespace rt {
namespace {

struct Roots {
    std::string explicitRoot;
    std::string fallback;
};

Roots& State() {
    static Roots roots;
    return roots;
}

std::string ExecutableDir() {
    return Paths::Parent(Paths::LinkTarget("/proc/self/exe"));
}

bool HasConfigurationFolder(const std::string& root) {
    return !root.empty() && Paths::IsFolder(Paths::Join(root, AssetStore::kConfigurationFolder));
}

}  // namespace

void AssetStore::SetRoot(std::string root) {
    State().explicitRoot = std::move(root);
}

void AssetStore::SetFallbackRoot(std::string root) {
    State().fallback = std::move(root);
}

std::string AssetStore::Root() {
    const Roots& roots = State();
    if (!roots.explicitRoot.empty()) return roots.explicitRoot;
    return SearchedRoot();
}

std::string AssetStore::SearchedRoot() {
    // The folders beside the program are looked for once: every configuration
    // read asks for the root, and they do not come and go while it runs.
    static const std::string beside = [] {
        if (const std::string dir = ExecutableDir(); !dir.empty()) {
            // An installed copy first: it must not pick up a source tree that
            // happens to still exist where it was built.
            const std::string up = Paths::Parent(dir);
            for (const auto& candidate : {Paths::Join(up, "share/tilerise"),
                                          Paths::Join(up, "assets"), Paths::Join(dir, "assets")}) {
                if (HasConfigurationFolder(candidate)) return candidate;
            }
        }
        return std::string();
    }();
    if (!beside.empty()) return beside;
    return State().fallback;
}

std::string AssetStore::ConfigurationPath(std::string_view className) {
    return Paths::Join(Paths::Join(Root(), kConfigurationFolder), std::string(className) + ".json");
}

std::optional<nlohmann::ordered_json> AssetStore::ReadConfiguration(std::string_view className) {
    const std::string fileName = std::string(className) + ".json";
    if (Root().empty()) return std::nullopt;
    const auto path = ConfigurationPath(className);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    if (!S_ISREG(info.st_mode))
        throw ConfigError(rt::Format("{}: is not a file ({})", fileName, path));

    // C stdio rather than a file stream: streams bring the whole of the C++
    // locale machinery into the browser build, for a plain read of bytes.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
    std::string text;
    bool failed = in == nullptr;
    char chunk[4096];
    while (!failed) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, in.get());
        text.append(chunk, got);
        if (got < sizeof chunk) {
            failed = std::ferror(in.get()) != 0;
            break;
        }
    }
    if (failed) throw ConfigError(rt::Format("{}: cannot be read ({})", fileName, path));
    return ParseConfiguration(className, text);
}

nlohmann::ordered_json AssetStore::ParseConfiguration(std::string_view className,
                                                      const std::string& text) {
    // Not only syntax errors: a number out of range ("1e999") and nesting deeper
    // than any configuration needs are refused too. The parser's message already
    // carries "line L, column C" where it has one.
    std::string error;
    if (auto json = ParseBoundedJson<nlohmann::ordered_json>(text, &error)) return std::move(*json);
    throw ConfigError(rt::Format("{}.json: not valid JSON: {}", className,
                                 ConfigReader::CleanJsonMessage(error)));
}

}  // namespace rt
