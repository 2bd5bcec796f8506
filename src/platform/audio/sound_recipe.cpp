/*
 * Holds the recipes in one process-wide vector, searched linearly by name and without a lock.
 */
#include "platform/audio/sound_recipe.hpp"

#include <algorithm>

namespace rt {
namespace {

std::vector<SoundRecipe>& Table() {
    // Built on first use, so registering during static initialisation works.
    static std::vector<SoundRecipe> table;
    return table;
}

}  // namespace

void SoundRecipes::Register(SoundRecipe recipe) {
    auto& table = Table();
    const auto held = std::find_if(table.begin(), table.end(),
                                   [&](const SoundRecipe& r) { return r.name == recipe.name; });
    if (held != table.end())
        *held = std::move(recipe);
    else
        table.push_back(std::move(recipe));
}

// The pointer lasts until Clear or a Register that grows the table; replacing a recipe changes
// what it shows.
const SoundRecipe* SoundRecipes::Find(std::string_view name) {
    for (const SoundRecipe& recipe : Table())
        if (recipe.name == name) return &recipe;
    return nullptr;
}

const std::vector<SoundRecipe>& SoundRecipes::All() {
    return Table();
}

void SoundRecipes::Clear() {
    Table().clear();
}

}  // namespace rt
