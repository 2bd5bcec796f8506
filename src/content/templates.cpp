#include "content/templates.hpp"

#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "content/building_design.hpp"
#include "content/building_pictures.hpp"
#include "interface/board_focus.hpp"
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

// A trail: a short smear of the tile's own colour (the tile recolours it) that
// fades out behind it, about as wide as the tile, so a fall reads as speed; a
// narrow opaque ribbon read as a grey pole standing on the block.
constexpr float kTrailWidth = 0.72f;  // of a tile's 1.0
constexpr float kTrailHeadAlpha = 0.35f;

rt::GameObject* BuildTrail(rt::World& world, rt::Transform* parent, const char* name,
                           float seconds) {
    rt::GameObject* trail = world.CreateGameObject(name, parent);
    rt::GameObject* ribbon = world.CreateGameObject("Ribbon", &trail->transform());
    auto* renderer = ribbon->AddComponent<rt::TrailRenderer>();
    renderer->time = seconds;
    renderer->width = kTrailWidth;
    renderer->colorGradient.SetKeys({{glm::vec4(1.0f), 0.0f}, {glm::vec4(1.0f), 1.0f}},
                                    {{kTrailHeadAlpha, 0.0f}, {0.0f, 1.0f}});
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
    rt::GameObject* longTrail = BuildTrail(world, &go->transform(), "LongTrail", 0.1f);
    rt::GameObject* shortTrail = BuildTrail(world, &go->transform(), "ShortTrail", 0.08f);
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
// Each is a flat picture of the runtime's picture table (building_pictures.cpp),
// named as the design is, standing on the back half of the tile's top face
// with the number in front of it. Lying on the face, it reads face-on through
// the camera's slight tilt: a silhouette at phone size, where solids showed
// only their roofs.

// The picture's side, in tile units (the face is 0.9 across).
constexpr float kBuildingSide = 0.5f;
// Raised off the face towards the camera, so the face behind it never sorts in
// front: the camera's tilt puts the back half of the face a little farther away.
constexpr float kBuildingLift = 0.08f;

void BuildDesign(rt::World& world, rt::GameObject* building, const std::string& design) {
    rt::GameObject* go = world.CreateGameObject("Picture", &building->transform());
    go->transform().SetLocalPosition({0.0f, 0.0f, -kBuildingLift});
    go->transform().SetLocalScale({kBuildingSide, kBuildingSide, 1.0f});
    go->AddComponent<rt::SpriteRenderer>()->material = {design, glm::vec4(1.0f)};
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
    RegisterBuildingPictures();
    rt::VectorPictures::Register(BoardFocus::RingPicture());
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
                BuildDesign(world, go, design);
                return go;
            }));
    }
}

}  // namespace tilerise
