#include "content/templates.hpp"

#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "content/building_design.hpp"
#include "platform/core/prefab.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/mesh_shape.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/text_label.hpp"
#include "platform/render/trail_renderer.hpp"

namespace tilerise {
namespace {

rt::GameObject* BuildGridNode(rt::World& world, rt::Transform* parent) {
    rt::GameObject* go = world.CreateGameObject("GridNode", parent);
    auto* collider = go->AddComponent<rt::BoxCollider>();
    collider->size = {1.0f, 1.0f, 0.05f};
    auto* node = go->AddComponent<GridNode>();
    node->boxCollider = collider;
    return go;
}

// A trail: a ribbon that fades out behind the tile and a few sparks.
rt::GameObject* BuildTrail(rt::World& world, rt::Transform* parent, const char* name,
                           float seconds) {
    rt::GameObject* trail = world.CreateGameObject(name, parent);
    rt::GameObject* ribbon = world.CreateGameObject("Ribbon", &trail->transform());
    auto* renderer = ribbon->AddComponent<rt::TrailRenderer>();
    renderer->time = seconds;
    renderer->colorGradient.SetKeys({{glm::vec4(1.0f), 0.0f}, {glm::vec4(1.0f), 1.0f}},
                                    {{1.0f, 0.0f}, {0.0f, 1.0f}});
    auto* sparks = trail->AddComponent<rt::ParticleSystem>();
    sparks->main.startLifetime = seconds;
    return trail;
}

rt::GameObject* BuildTile(rt::World& world, rt::Transform* parent) {
    rt::GameObject* go = world.CreateGameObject("Tile", parent);
    auto* body = go->AddComponent<rt::MeshRenderer>();
    // A rounded block on the cell; its depth follows the number (set with it).
    auto* block = go->AddComponent<rt::MeshShape>();
    block->kind = rt::MeshShape::Kind::RoundedBlock;
    block->size = {0.9f, 0.9f, 1.0f};
    block->bevel = 0.09f;
    go->AddComponent<rt::Animator>();
    rt::GameObject* labelObject = world.CreateGameObject("Label", &go->transform());
    auto* label = labelObject->AddComponent<rt::TextLabel>();
    label->fontSize = 0.5f;
    rt::GameObject* longTrail = BuildTrail(world, &go->transform(), "LongTrail", 0.35f);
    rt::GameObject* shortTrail = BuildTrail(world, &go->transform(), "ShortTrail", 0.15f);
    longTrail->SetActive(false);
    rt::GameObject* scaffolding = world.CreateGameObject("Scaffolding", &go->transform());
    auto* burst = scaffolding->AddComponent<rt::ParticleSystem>();

    auto* tile = go->AddComponent<Tile>();
    tile->Render = body;
    tile->Label = label;
    tile->longTrail = longTrail;
    tile->shortTrail = shortTrail;
    tile->vfxSelected = burst;
    return go;
}

rt::GameObject* BuildSpriteMask(rt::World& world, rt::Transform* parent) {
    // A mask shows nothing itself; it only marks where the tutorial's first board
    // sits.
    return world.CreateGameObject("TutorialSpriteMask", parent);
}

// --- the building designs ------------------------------------------------------
// Each stands on the tile's top face in a footprint of about 0.5 x 0.36, rising
// towards -z, built from a few solids in a small palette of its own so that it
// reads on every tile colour.

namespace palette {
constexpr glm::vec4 kWall{0.95f, 0.92f, 0.84f, 1.0f};
constexpr glm::vec4 kRoof{0.78f, 0.24f, 0.18f, 1.0f};
constexpr glm::vec4 kStone{0.70f, 0.70f, 0.68f, 1.0f};
constexpr glm::vec4 kDark{0.28f, 0.30f, 0.36f, 1.0f};
constexpr glm::vec4 kGlass{0.55f, 0.78f, 0.92f, 1.0f};
constexpr glm::vec4 kBrick{0.66f, 0.36f, 0.26f, 1.0f};
constexpr glm::vec4 kGold{0.96f, 0.78f, 0.28f, 1.0f};
constexpr glm::vec4 kGreen{0.36f, 0.70f, 0.34f, 1.0f};
constexpr glm::vec4 kSand{0.90f, 0.78f, 0.52f, 1.0f};
constexpr glm::vec4 kTeal{0.30f, 0.66f, 0.66f, 1.0f};
constexpr glm::vec4 kSmoke{0.92f, 0.94f, 0.97f, 1.0f};
}  // namespace palette

using Kind = rt::MeshShape::Kind;

void Part(rt::World& world, rt::GameObject* building, Kind kind, glm::vec3 size, glm::vec3 offset,
          const glm::vec4& color, int segments = 8) {
    rt::GameObject* go = world.CreateGameObject("Part", &building->transform());
    auto* shape = go->AddComponent<rt::MeshShape>();
    shape->kind = kind;
    shape->size = size;
    shape->offset = offset;
    shape->segments = segments;
    go->AddComponent<rt::Renderer>()->material = {"building", color};
}

void BuildDesign(rt::World& world, rt::GameObject* b, int design) {
    using namespace palette;
    switch (design) {
        case 0:  // house with a gable roof and a chimney
            Part(world, b, Kind::Box, {0.40f, 0.30f, 0.22f}, {0, 0, 0}, kWall);
            Part(world, b, Kind::Prism, {0.46f, 0.36f, 0.17f}, {0, 0, -0.22f}, kRoof);
            Part(world, b, Kind::Box, {0.06f, 0.06f, 0.14f}, {0.12f, 0.06f, -0.22f}, kBrick);
            break;
        case 1:  // shop with an awning and a green sign
            Part(world, b, Kind::Box, {0.46f, 0.30f, 0.24f}, {0, 0, 0}, kWall);
            Part(world, b, Kind::Box, {0.48f, 0.32f, 0.03f}, {0, 0, -0.24f}, kDark);
            Part(world, b, Kind::Prism, {0.48f, 0.12f, 0.05f}, {0, -0.19f, -0.14f}, kRoof);
            Part(world, b, Kind::Box, {0.24f, 0.05f, 0.09f}, {0, 0.0f, -0.27f}, kGreen);
            break;
        case 2:  // tower with a copper spire
            Part(world, b, Kind::Box, {0.24f, 0.24f, 0.70f}, {0, 0, 0}, kStone);
            Part(world, b, Kind::Box, {0.28f, 0.28f, 0.05f}, {0, 0, -0.62f}, kDark);
            Part(world, b, Kind::Pyramid, {0.28f, 0.28f, 0.18f}, {0, 0, -0.70f}, kTeal);
            break;
        case 3:  // dome with a gold finial
            Part(world, b, Kind::Cylinder, {0.44f, 0.34f, 0.14f}, {0, 0, 0}, kWall, 10);
            Part(world, b, Kind::Dome, {0.38f, 0.30f, 0.24f}, {0, 0, -0.14f}, kTeal, 10);
            Part(world, b, Kind::Cylinder, {0.04f, 0.04f, 0.08f}, {0, 0, -0.38f}, kGold, 6);
            break;
        case 4:  // factory: sawtooth skylights, a chimney and its smoke
            Part(world, b, Kind::Box, {0.46f, 0.30f, 0.20f}, {0, 0, 0}, kBrick);
            Part(world, b, Kind::Prism, {0.23f, 0.30f, 0.10f}, {-0.115f, 0, -0.20f}, kGlass);
            Part(world, b, Kind::Prism, {0.23f, 0.30f, 0.10f}, {0.115f, 0, -0.20f}, kGlass);
            Part(world, b, Kind::Cylinder, {0.08f, 0.08f, 0.52f}, {0.17f, 0.09f, 0}, kBrick, 8);
            Part(world, b, Kind::Dome, {0.14f, 0.12f, 0.10f}, {0.17f, 0.09f, -0.52f}, kSmoke, 8);
            break;
        case 5:  // apartments with a roof garden and a water tank
            Part(world, b, Kind::Box, {0.44f, 0.30f, 0.56f}, {0, 0, 0}, kSand);
            Part(world, b, Kind::Box, {0.40f, 0.04f, 0.05f}, {0, -0.16f, -0.16f}, kDark);
            Part(world, b, Kind::Box, {0.40f, 0.04f, 0.05f}, {0, -0.16f, -0.34f}, kDark);
            Part(world, b, Kind::Box, {0.46f, 0.32f, 0.04f}, {0, 0, -0.56f}, kStone);
            Part(world, b, Kind::Box, {0.22f, 0.22f, 0.04f}, {-0.08f, 0, -0.60f}, kGreen);
            Part(world, b, Kind::Cylinder, {0.10f, 0.10f, 0.12f}, {0.14f, 0.05f, -0.60f}, kDark, 8);
            break;
        case 6:  // church: slate roof, a spire and its gold cross
            Part(world, b, Kind::Box, {0.30f, 0.30f, 0.22f}, {-0.07f, 0, 0}, kWall);
            Part(world, b, Kind::Prism, {0.32f, 0.34f, 0.14f}, {-0.07f, 0, -0.22f}, kDark);
            Part(world, b, Kind::Box, {0.14f, 0.14f, 0.42f}, {0.17f, 0, 0}, kWall);
            Part(world, b, Kind::Pyramid, {0.16f, 0.16f, 0.30f}, {0.17f, 0, -0.42f}, kDark);
            Part(world, b, Kind::Box, {0.02f, 0.02f, 0.10f}, {0.17f, 0, -0.70f}, kGold);
            Part(world, b, Kind::Box, {0.07f, 0.02f, 0.02f}, {0.17f, 0, -0.76f}, kGold);
            break;
        case 7:  // skyscraper with a red light on its mast
            Part(world, b, Kind::Box, {0.30f, 0.26f, 0.95f}, {0, 0, 0}, kGlass);
            Part(world, b, Kind::Box, {0.22f, 0.18f, 0.22f}, {0, 0, -0.95f}, kStone);
            Part(world, b, Kind::Cylinder, {0.03f, 0.03f, 0.22f}, {0, 0, -1.17f}, kDark, 6);
            Part(world, b, Kind::Dome, {0.06f, 0.06f, 0.04f}, {0, 0, -1.39f}, kRoof, 6);
            break;
        case 8:  // stadium: a green pitch and four gold floodlights
            Part(world, b, Kind::Cylinder, {0.52f, 0.38f, 0.14f}, {0, 0, 0}, kStone, 14);
            Part(world, b, Kind::Cylinder, {0.36f, 0.24f, 0.01f}, {0, 0, -0.14f}, kGreen, 14);
            for (float x : {-0.22f, 0.22f})
                for (float y : {-0.15f, 0.15f})
                    Part(world, b, Kind::Box, {0.03f, 0.03f, 0.26f}, {x, y, 0}, kGold);
            break;
        case 9:  // castle: turrets with slate cones, a red flag on one
            Part(world, b, Kind::Box, {0.34f, 0.26f, 0.28f}, {0, 0, 0}, kStone);
            for (float x : {-0.19f, 0.19f}) {
                for (float y : {-0.13f, 0.13f}) {
                    Part(world, b, Kind::Cylinder, {0.11f, 0.11f, 0.38f}, {x, y, 0}, kStone, 8);
                    Part(world, b, Kind::Pyramid, {0.13f, 0.13f, 0.12f}, {x, y, -0.38f}, kDark);
                }
            }
            Part(world, b, Kind::Box, {0.10f, 0.02f, 0.06f}, {0.24f, 0.13f, -0.56f}, kRoof);
            break;
        case 10:  // lighthouse
            Part(world, b, Kind::Cylinder, {0.22f, 0.22f, 0.62f}, {0, 0, 0}, kWall, 10);
            Part(world, b, Kind::Cylinder, {0.23f, 0.23f, 0.12f}, {0, 0, -0.24f}, kRoof, 10);
            Part(world, b, Kind::Cylinder, {0.16f, 0.16f, 0.10f}, {0, 0, -0.62f}, kGold, 10);
            Part(world, b, Kind::Dome, {0.20f, 0.20f, 0.09f}, {0, 0, -0.72f}, kRoof, 10);
            break;
        default:  // pyramid with a pale capstone and a dark door
            Part(world, b, Kind::Pyramid, {0.50f, 0.36f, 0.40f}, {0, 0, 0}, kSand);
            Part(world, b, Kind::Pyramid, {0.12f, 0.09f, 0.10f}, {0, 0, -0.32f}, kWall);
            Part(world, b, Kind::Box, {0.08f, 0.03f, 0.10f}, {0, -0.17f, 0}, kDark);
            break;
    }
}

}  // namespace

const std::vector<std::string>& BuildingDesignNames() {
    static const std::vector<std::string> names = {
        "House",  "Shop",       "Tower",   "Dome",   "Factory",    "Apartments",
        "Church", "Skyscraper", "Stadium", "Castle", "Lighthouse", "Pyramid"};
    return names;
}

std::string BuildingTemplateName(const std::string& design) {
    return "Building" + design;
}

void RegisterBoardTemplates() {
    rt::PrefabRegistry::Register(rt::Prefab(kGridNodeTemplate, BuildGridNode));
    rt::PrefabRegistry::Register(rt::Prefab(kTileTemplate, BuildTile));
    rt::PrefabRegistry::Register(rt::Prefab(kSpriteMaskTemplate, BuildSpriteMask));
    const auto& designs = BuildingDesignNames();
    for (size_t i = 0; i < designs.size(); ++i) {
        const std::string design = designs[i];
        const int index = static_cast<int>(i);
        rt::PrefabRegistry::Register(rt::Prefab(
            BuildingTemplateName(design), [design, index](rt::World& world, rt::Transform* parent) {
                rt::GameObject* go = world.CreateGameObject("Building: " + design, parent);
                auto* model = go->AddComponent<BuildingDesign>();
                model->design = index;
                model->designName = design;
                BuildDesign(world, go, index);
                return go;
            }));
    }
}

}  // namespace tilerise
