#include "host/startup.hpp"

#include <chrono>
#include <csignal>

#include "content/scenes.hpp"
#include "foundation/configuration/configuration.hpp"
#include "foundation/configuration/configuration_loader.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "platform/assets/asset_store.hpp"
#include "platform/assets/config_reader.hpp"
#include "platform/core/world.hpp"
#include "platform/random/random.hpp"
#include "platform/storage/data_folder_lock.hpp"
#include "platform/storage/paths.hpp"
#include "platform/storage/persistent_data.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/text/strings.hpp"

namespace tilerise::host {

std::optional<StartFailure> StartGame(rt::World& world, const StartOptions& options,
                                      const FrontEndSetup& frontEnd) {
#ifdef SIGXFSZ
    // Past a file size limit the write must fail and be reported like any other
    // failed save, not kill the game in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    if (!options.dataFolder.empty()) {
        std::string why;
        if (!rt::Paths::CreateFolders(options.dataFolder, &why))
            return StartFailure{1, "Cannot use the data folder " + options.dataFolder + ": " + why};
        rt::PersistentData::SetPath(options.dataFolder);
    }
    // Before any file in the folder is read: a second game on it would lose one run.
    const std::string folder = rt::PersistentData::Path();
    std::string lockError;
    switch (rt::DataFolderLock::Hold(folder, &lockError)) {
        case rt::DataFolderLock::Outcome::Held:
            break;
        case rt::DataFolderLock::Outcome::InUse:
            return StartFailure{1, "the data folder " + folder + " is in use by another Tilerise",
                                true};
        case rt::DataFolderLock::Outcome::Failed:
            return StartFailure{1, "Cannot use the data folder " + folder + ": " + lockError};
    }

    // A file that is there but cannot be read is not a damaged one: playing on
    // would hide the player's progress behind a fresh start.
    if (auto problem = PlayerProgressHelper::ReadProblem()) return StartFailure{1, *problem};
    if (auto problem = rt::SettingsStore::ReadProblem()) return StartFailure{1, *problem};

    rt::Random::InitState(options.seed);

    // The shipped files, then the overrides, all checked; the first problem stops
    // start-up with one line naming the file and the field.
    Overrides overrides;
    for (const auto& text : options.configOverrides) {
        auto o = ConfigOverride::Parse(text);
        if (!o) return StartFailure{2, "--set wants Class.Field=VALUE, got '" + text + "'"};
        overrides.push_back(*o);
    }
    if (!options.assetsFolder.empty()) rt::AssetStore::SetRoot(options.assetsFolder);
    if (!options.language.empty() && !rt::Strings::HasLanguage(options.language)) {
        std::string known;
        for (const std::string& code : rt::Strings::Languages())
            known += (known.empty() ? "" : ", ") + code;
        return StartFailure{2, "--lang wants one of " + known + ", got '" + options.language + "'"};
    }
    rt::Strings::SetSystemLanguages(options.systemLanguages);
    rt::Strings::SetForcedLanguage(options.language);
    RegisterTemplates();
    try {
        LoadAllConfigurations(overrides);
    } catch (const rt::ConfigError& e) {
        return StartFailure{1, e.what()};
    }

    if (frontEnd.installServices) frontEnd.installServices();
    if (frontEnd.measureScreen) frontEnd.measureScreen(world);

    RegisterScenes(world);
    int scene = world.HasScene(kConsentScene) ? kConsentScene : kGameScene;
    if (options.scene) {
        if (!world.HasScene(*options.scene))
            return StartFailure{2, "No scene with build index " + std::to_string(*options.scene)};
        scene = *options.scene;
    }
    world.Start(scene);
    return std::nullopt;
}

uint32_t SeedFromClock() {
    return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count() &
                                 0xFFFFFFFFu);
}

}  // namespace tilerise::host
