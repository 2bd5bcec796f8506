#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/asset_store.hpp"
#include "platform/assets/config_reader.hpp"
#include "platform/core/prefab.hpp"

namespace tilerise {

// One configuration field set from outside the files ("Class.Field=VALUE"), e.g.
// by the headless driver. It goes through the same checks as the file.
struct ConfigOverride {
    std::string className;
    std::string field;
    std::string value;  // as typed: JSON when it parses as JSON, else a plain string

    // "Class.Field=VALUE" split at the first '.' and the first '='; nullopt when a
    // part is missing.
    static std::optional<ConfigOverride> Parse(std::string_view text);
    nlohmann::ordered_json Value() const;
};
using Overrides = std::vector<ConfigOverride>;

// How a configuration asset is being loaded.
struct ConfigurationLoad {
    const Overrides* overrides = nullptr;
    // At start-up a missing file means "every field keeps its value on
    // construction"; a lazy lookup instead reports the asset as absent.
    bool missingIsDefaults = false;
};

// Base of the configuration assets: read-only records of tuning values, one JSON
// file per class in the assets' _Configuration folder.
//
// A concrete asset declares `static constexpr std::string_view kClassName` and
// `void ReadFields(rt::ConfigReader&, const ConfigurationLoad&)`, which reads its
// fields in declaration order and then checks the values it ends up with.
class Configuration {
  public:
    virtual ~Configuration() = default;

    // The asset of class T from "_Configuration/<ClassName>.json", or null when
    // there is no such file. A bad file throws rt::ConfigError.
    template <class T>
    static std::shared_ptr<const T> Load() {
        return LoadAsset<T>(T::kClassName, {});
    }

    // The asset kept in `<fileStem>.json`, read as class T (the colour theme's
    // file is named by the assets configuration, not by its class).
    template <class T>
    static std::shared_ptr<const T> LoadAsset(std::string_view fileStem,
                                              const ConfigurationLoad& load);

  private:
    // The file as the reader of class `className` sees it: read, its overrides
    // applied; nullopt when it is missing and that is not a load of defaults.
    // Apart from the class's own reader, so each class does not carry a copy.
    struct File {
        nlohmann::ordered_json json;
        std::string name;
        std::set<std::string, std::less<>> overridden;
        bool missing = false;
    };
    static std::optional<File> ReadFile(std::string_view fileStem, std::string_view className,
                                        const ConfigurationLoad& load);
};

// The cached, lazily loaded `instance()` every configuration class has.
//
// instance() returns a reference. While the file is missing it returns a record
// holding every value on construction and does not cache it, so a later read
// tries the file again; once loaded the asset is kept for the life of the process
// (or until SetInstance replaces it). The game assumes the assets are present:
// start-up loads and checks them all (LoadAllConfigurations) before any scene.
template <class T>
class ConfigurationAsset : public Configuration {
  public:
    static const T& instance() {
        if (!_instance) _instance = Load<T>();
        if (_instance) return *_instance;
        static const T onConstruction{};
        return onConstruction;
    }
    // Replaces the cached asset; null forgets it, so the next read loads again.
    static void SetInstance(std::shared_ptr<const T> asset) { _instance = std::move(asset); }
    static bool IsLoaded() { return _instance != nullptr; }

  private:
    static inline std::shared_ptr<const T> _instance;
};

template <class T>
std::shared_ptr<const T> Configuration::LoadAsset(std::string_view fileStem,
                                                  const ConfigurationLoad& load) {
    std::optional<File> file = ReadFile(fileStem, T::kClassName, load);
    if (!file) return nullptr;
    auto asset = std::make_shared<T>();
    rt::ConfigReader reader(std::move(file->name), file->json, std::move(file->overridden),
                            file->missing);
    asset->ReadFields(reader, load);
    reader.Finish();
    return asset;
}

// Field converters shared by the configuration classes.
namespace config_fields {
// A template named in JSON, resolved through the template registry.
rt::Prefab TemplateByName(const nlohmann::ordered_json& value);
std::vector<rt::Prefab> TemplateList(const nlohmann::ordered_json& value);
}  // namespace config_fields

}  // namespace tilerise
