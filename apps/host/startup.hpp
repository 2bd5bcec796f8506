#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class World;
}

namespace tilerise::host {

// How a front-end wants the game started.
struct StartOptions {
    std::string dataFolder;    // empty: the runtime's own persistent data folder
    std::string assetsFolder;  // empty: the asset store's own search
    uint32_t seed = 1;
    std::vector<std::string> configOverrides;  // "Class.Field=VALUE"
    std::optional<int> scene;  // none: the consent question first when the game has it
    // The texts' language: a code with a table ("de"), which wins over the
    // player's own choice; empty: the player's choice, else the system's.
    std::string language;
    std::vector<std::string> systemLanguages;  // the device's preferred locales, best first
};

// What only the front-end knows, asked for at its moment in the start-up.
struct FrontEndSetup {
    // Once the configuration is loaded (an HTTP client reads its timeout there):
    // haptics, analytics, network and whatever else the device provides.
    std::function<void()> installServices;
    // Just before the first scene is built, which lays itself out for the screen.
    std::function<void(rt::World&)> measureScreen;
};

// Why start-up stopped: one line for the player or the trace, and the exit code.
struct StartFailure {
    int exitCode = 1;
    std::string reason;
    bool folderInUse = false;  // another game holds the data folder
};

// The one start-up sequence of every front-end: the data folder (created when
// missing), the random source, the configuration with its overrides (every file
// checked before any scene), the front-end's services and screen, then the
// scenes and the first of them.
std::optional<StartFailure> StartGame(rt::World& world, const StartOptions& options,
                                      const FrontEndSetup& frontEnd);

// A seed for runs that were not given one.
uint32_t SeedFromClock();

}  // namespace tilerise::host
