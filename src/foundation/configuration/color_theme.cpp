#include "foundation/configuration/color_theme.hpp"

#include "platform/storage/bounded_json.hpp"

namespace tilerise {
namespace {

// {"name": "Tile 1", "color": "#RRGGBB" or "#RRGGBBAA"}
rt::Material ReadMaterial(const nlohmann::ordered_json& value) {
    if (!value.is_object())
        throw rt::FieldError("must be an object with name and color (got " +
                             rt::ConfigReader::Describe(value) + ")");
    for (const auto& [key, field] : rt::SortedMembers(value)) {
        if (key != "name" && key != "color")
            throw rt::FieldError("unknown field", "." + std::string(key));
    }
    auto name = value.find("name");
    if (name == value.end()) throw rt::FieldError("is missing", ".name");
    if (!name->is_string())
        throw rt::FieldError("must be a string (got " + rt::ConfigReader::Describe(*name) + ")",
                             ".name");
    auto color = value.find("color");
    if (color == value.end()) throw rt::FieldError("is missing", ".color");
    auto parsed = color->is_string() ? rt::ConfigReader::ParseHexColor(color->get<std::string>())
                                     : std::nullopt;
    if (!parsed)
        throw rt::FieldError(
            "must be \"#RRGGBB\" or \"#RRGGBBAA\" (got " + rt::ConfigReader::Describe(*color) + ")",
            ".color");
    rt::Material material;
    material.name = name->get<std::string>();
    material.color = *parsed;
    return material;
}

}  // namespace

void ColorTheme::ReadFields(rt::ConfigReader& reader, const ConfigurationLoad&) {
    reader.ReadWith("GridNodePrefab", GridNodePrefab, config_fields::TemplateByName);
    reader.ReadWith("TilePrefab", TilePrefab, config_fields::TemplateByName);
    reader.ReadWith("TileMaterials", TileMaterials, [](const nlohmann::ordered_json& v) {
        return rt::ConfigReader::ListOf<rt::Material>(v, ReadMaterial);
    });
    // A tile's material is TileMaterials[level mod count]: an empty list has none.
    if (TileMaterials.empty()) reader.Fail("TileMaterials", "must hold at least one material");
}

}  // namespace tilerise
