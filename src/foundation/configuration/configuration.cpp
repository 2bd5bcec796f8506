#include "foundation/configuration/configuration.hpp"

#include "platform/storage/bounded_json.hpp"

namespace tilerise {

std::optional<ConfigOverride> ConfigOverride::Parse(std::string_view text) {
    auto eq = text.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view target = text.substr(0, eq);
    auto dot = target.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == target.size()) return std::nullopt;
    return ConfigOverride{std::string(target.substr(0, dot)), std::string(target.substr(dot + 1)),
                          std::string(text.substr(eq + 1))};
}

nlohmann::ordered_json ConfigOverride::Value() const {
    // `--set X.Url=https://...` should not need shell-proof JSON quoting.
    // Nesting no configuration field needs stays text, which the field then refuses.
    std::optional<nlohmann::ordered_json> parsed =
        rt::ParseBoundedJson<nlohmann::ordered_json>(value);
    if (!parsed) return value;
    return std::move(*parsed);
}

std::optional<Configuration::File> Configuration::ReadFile(std::string_view fileStem,
                                                           std::string_view className,
                                                           const ConfigurationLoad& load) {
    std::optional<nlohmann::ordered_json> json = rt::AssetStore::ReadConfiguration(fileStem);
    File file;
    file.missing = !json.has_value();
    if (file.missing && !load.missingIsDefaults) return std::nullopt;
    file.json = file.missing ? nlohmann::ordered_json::object() : std::move(*json);
    file.name = std::string(fileStem) + ".json";
    if (load.overrides != nullptr) {
        rt::ConfigReader::RequireObject(file.name, file.json);
        for (const ConfigOverride& o : *load.overrides) {
            if (o.className != className) continue;
            file.json[o.field] = o.Value();
            file.overridden.insert(o.field);
        }
    }
    return file;
}

namespace config_fields {

rt::Prefab TemplateByName(const nlohmann::ordered_json& value) {
    if (!value.is_string())
        throw rt::FieldError("must name a template (got " + rt::ConfigReader::Describe(value) +
                             ")");
    const std::string name = value.get<std::string>();
    const rt::Prefab* prefab = rt::PrefabRegistry::Find(name);
    if (prefab == nullptr) throw rt::FieldError("no template named \"" + name + "\"");
    return *prefab;
}

std::vector<rt::Prefab> TemplateList(const nlohmann::ordered_json& value) {
    return rt::ConfigReader::ListOf<rt::Prefab>(value, TemplateByName);
}

}  // namespace config_fields
}  // namespace tilerise
