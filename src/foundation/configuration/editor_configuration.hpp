#pragma once

#include <string_view>

#include "foundation/configuration/configuration.hpp"

namespace tilerise {

// Editor-time settings; it has no fields and nothing in the game reads it.
class EditorConfiguration final : public ConfigurationAsset<EditorConfiguration> {
  public:
    static constexpr std::string_view kClassName = "EditorConfiguration";

    void ReadFields(rt::ConfigReader&, const ConfigurationLoad&) {}
};

}  // namespace tilerise
