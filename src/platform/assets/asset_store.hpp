#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/assets/config_reader.hpp"

namespace rt {

// The game's authored data on disk: `<root>/_Configuration/<ClassName>.json` and,
// later, fonts and pictures. The front-end sets the root; without one the store
// looks beside the executable (`<exe dir>/../share/tilerise` where an install puts
// it, then `<exe dir>/../assets` and `<exe dir>/assets`) and then at the fallback
// root, which builds run from the source tree provide.
class AssetStore {
  public:
    static constexpr std::string_view kConfigurationFolder = "_Configuration";

    // An explicit root wins over every search; an empty path clears it.
    static void SetRoot(std::string root);
    static void SetFallbackRoot(std::string root);
    // The root in use: the explicit one, else the first searched folder that has
    // a _Configuration folder, else the fallback (possibly empty).
    static std::string Root();
    // The root the search finds, ignoring an explicit one: what a run that was
    // given no folder should use even after an earlier run in the process set one.
    static std::string SearchedRoot();
    static std::string ConfigurationPath(std::string_view className);

    // The parsed file of a configuration class, or nullopt when there is no such
    // file. A file that exists but cannot be read or parsed is a ConfigError that
    // names the file (and the parser's line and column).
    static std::optional<nlohmann::ordered_json> ReadConfiguration(std::string_view className);
    // The text of a configuration class's file as JSON; text that is not JSON (a
    // syntax error, a number too large for a double, or nesting deeper than
    // kMaxJsonDepth) is a ConfigError that names the file.
    static nlohmann::ordered_json ParseConfiguration(std::string_view className,
                                                     const std::string& text);
};

}  // namespace rt

#ifdef TILERISE_ASSETS_DIR
// Executables and tests built beside the source tree know where its assets folder
// is; offering it here means no front-end has to remember to.
namespace {
[[maybe_unused]] const bool kTileriseAssetsFallbackOffered =
    (rt::AssetStore::SetFallbackRoot(TILERISE_ASSETS_DIR), true);
}  // namespace
#endif
