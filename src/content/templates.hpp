#pragma once

#include <string>
#include <vector>

namespace tilerise {

// Template names, as the configuration files refer to them.
inline constexpr const char* kGridNodeTemplate = "GridNode";
inline constexpr const char* kTileTemplate = "Tile";
inline constexpr const char* kSpriteMaskTemplate = "TutorialSpriteMask";

// The building models, in the order tile numbers cycle through them.
const std::vector<std::string>& BuildingDesignNames();
std::string BuildingTemplateName(const std::string& design);

// Registers the board's templates in the template registry.
void RegisterBoardTemplates();

}  // namespace tilerise
