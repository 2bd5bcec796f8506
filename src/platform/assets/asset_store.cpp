#include "platform/assets/asset_store.hpp"

#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/storage/bounded_json.hpp"
#include "platform/text/format.hpp"

namespace rt {
namespace {

struct Roots {
    std::filesystem::path explicitRoot;
    std::filesystem::path fallback;
};

Roots& State() {
    static Roots roots;
    return roots;
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

bool HasConfigurationFolder(const std::filesystem::path& root) {
    std::error_code ec;
    return !root.empty() &&
           std::filesystem::is_directory(root / AssetStore::kConfigurationFolder, ec);
}

}  // namespace

void AssetStore::SetRoot(std::filesystem::path root) {
    State().explicitRoot = std::move(root);
}

void AssetStore::SetFallbackRoot(std::filesystem::path root) {
    State().fallback = std::move(root);
}

std::filesystem::path AssetStore::Root() {
    const Roots& roots = State();
    if (!roots.explicitRoot.empty()) return roots.explicitRoot;
    return SearchedRoot();
}

std::filesystem::path AssetStore::SearchedRoot() {
    // The folders beside the program are looked for once: every configuration
    // read asks for the root, and they do not come and go while it runs.
    static const std::filesystem::path beside = [] {
        if (auto dir = ExecutableDir(); !dir.empty()) {
            // An installed copy first: it must not pick up a source tree that
            // happens to still exist where it was built.
            for (const auto& candidate : {dir.parent_path() / "share" / "tilerise",
                                          dir.parent_path() / "assets", dir / "assets"}) {
                if (HasConfigurationFolder(candidate)) return candidate;
            }
        }
        return std::filesystem::path();
    }();
    if (!beside.empty()) return beside;
    return State().fallback;
}

std::filesystem::path AssetStore::ConfigurationPath(std::string_view className) {
    return Root() / kConfigurationFolder / (std::string(className) + ".json");
}

std::optional<nlohmann::ordered_json> AssetStore::ReadConfiguration(std::string_view className) {
    const std::string fileName = std::string(className) + ".json";
    if (Root().empty()) return std::nullopt;
    const auto path = ConfigurationPath(className);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    if (!std::filesystem::is_regular_file(path, ec))
        throw ConfigError(rt::Format("{}: is not a file ({})", fileName, path.string()));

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
    if (failed) throw ConfigError(rt::Format("{}: cannot be read ({})", fileName, path.string()));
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
