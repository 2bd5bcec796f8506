#pragma once

// Bare node and tile templates for tests that build a board without the game's
// content: a node with its tap target, and a tile with every part the tile code
// reaches (body, animator, both trails, the tap burst and the label).
#include <string>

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

}  // namespace tilerise_support
