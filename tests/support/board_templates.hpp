#pragma once

// Bare node and tile templates for tests that build a board without the game's
// content: a node with its tap target, and a tile with every part the tile code
// reaches (body, animator, both trails, the tap burst and the label).
#include <memory>
#include <string>

#include "foundation/configuration/assets_configuration.hpp"
#include "foundation/configuration/color_theme.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/configuration/levels_configuration.hpp"

#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "platform/core/prefab.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/text_label.hpp"

namespace tilerise_support {

inline rt::Prefab NodeTemplate(const std::string& name) {
    return rt::Prefab(name, [](rt::World& w, rt::Transform* parent) {
        rt::GameObject* go = w.CreateGameObject("GridNode", parent);
        auto* collider = go->AddComponent<rt::BoxCollider>();
        go->AddComponent<tilerise::GridNode>()->boxCollider = collider;
        return go;
    });
}

inline rt::Prefab TileTemplate(const std::string& name) {
    return rt::Prefab(name, [](rt::World& w, rt::Transform* parent) {
        rt::GameObject* go = w.CreateGameObject("Tile", parent);
        auto* render = go->AddComponent<rt::MeshRenderer>();
        go->AddComponent<rt::Animator>();
        auto* tile = go->AddComponent<tilerise::Tile>();
        tile->Render = render;
        tile->longTrail = w.CreateGameObject("LongTrail", &go->transform());
        tile->longTrail->AddComponent<rt::ParticleSystem>();
        tile->shortTrail = w.CreateGameObject("ShortTrail", &go->transform());
        tile->shortTrail->AddComponent<rt::ParticleSystem>();
        tile->vfxSelected =
            w.CreateGameObject("Scaffolding", &go->transform())->AddComponent<rt::ParticleSystem>();
        tile->Label = w.CreateGameObject("Label", &go->transform())->AddComponent<rt::TextLabel>();
        return go;
    });
}

// The configuration of a small board made of the templates above: eight
// materials, one bare building, pairs merge, short slides. Template names start
// with `prefix` so fixtures do not clash in the template registry.
inline void InstallSmallBoardConfiguration(const std::string& prefix, int width, int height) {
    using namespace tilerise;
    auto theme = std::make_shared<ColorTheme>();
    theme->GridNodePrefab = NodeTemplate(prefix + ".Node");
    theme->TilePrefab = TileTemplate(prefix + ".Tile");
    for (int i = 0; i < 8; ++i) {
        rt::Material m;
        m.name = "Tile " + std::to_string(i + 1);
        theme->TileMaterials.push_back(m);
    }
    auto assets = std::make_shared<AssetsConfiguration>();
    assets->ColorThemeSO = theme;
    assets->BuildingPrefabs.emplace_back(
        prefix + ".Building",
        [](rt::World& w, rt::Transform* parent) { return w.CreateGameObject("Building", parent); });
    AssetsConfiguration::SetInstance(assets);

    auto gameplay = std::make_shared<GameplayConfiguration>();
    gameplay->NumberToMerge = 2;
    gameplay->OuterSlideTime = 0.3f;
    gameplay->InnerSlideTime = 0.1f;
    gameplay->MaxNumberSpawnSubtractor = 2;
    GameplayConfiguration::SetInstance(gameplay);

    auto levels = std::make_shared<LevelsConfiguration>();
    levels->Width = width;
    levels->Height = height;
    LevelsConfiguration::SetInstance(levels);
}

}  // namespace tilerise_support
