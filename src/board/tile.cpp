#include "board/tile.hpp"

#include "board/tile_raise_judge.hpp"
#include "foundation/singleton/scene_lookup.hpp"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "board/runtime_random.hpp"
#include "foundation/configuration/assets_configuration.hpp"
#include "foundation/configuration/color_theme.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/helpers/reduced_motion.hpp"
#include "model/spawn_rules.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/mesh_shape.hpp"
#include "platform/render/trail_renderer.hpp"
#include "platform/tween/tweens.hpp"

namespace tilerise {
namespace {

// The burst's motes are the tile's own colour lifted towards a warm light, so a
// pop glows over the block it came from instead of greying it.
constexpr glm::vec3 kBurstLight{1.0f, 0.94f, 0.8f};
constexpr float kBurstLightShare = 0.7f;

glm::vec4 BurstTint(const glm::vec4& material) {
    const glm::vec3 own{material};
    return {own + (kBurstLight - own) * kBurstLightShare, 1.0f};
}

}  // namespace

void Tile::Awake() {
    theme_ = AssetsConfiguration::instance().ColorThemeSO;
    tileMaterials.clear();
    if (theme_ != nullptr) {
        for (const rt::Material& material : theme_->TileMaterials)
            tileMaterials.push_back(&material);
    }
    for (size_t i = 0; i < tileMaterials.size(); ++i)
        materials[static_cast<int>(i)] = tileMaterials[i];
    animator = GetComponent<rt::Animator>();
}

void Tile::InitMaterial() {
    RuntimeRandom random;
    InitMaterial(model::DrawOpeningLevel(maxNumber, random));
}

void Tile::InitMaterial(int rnd) {
    const AssetsConfiguration& assets = AssetsConfiguration::instance();
    if (currentBuilding) world().Destroy(currentBuilding.Get());

    // A set-up without building models shows bare tiles rather than dividing by zero.
    const int buildingCount = static_cast<int>(assets.BuildingPrefabs.size());
    buildingIndex = buildingCount > 0 ? rnd % buildingCount : 0;
    currentBuilding = nullptr;
    if (buildingCount > 0) {
        currentBuilding = assets.BuildingPrefabs[static_cast<size_t>(buildingIndex)].Instantiate(
            world(), &transform());
    }

    const rt::Material* material = materials.at(rnd % static_cast<int>(tileMaterials.size()));
    HideLongTrail();
    Render->SetSharedMaterial(material);
    SetTrailColor(shortTrail, material->color);
    SetTrailColor(longTrail, material->color);
    if (vfxSelected != nullptr) vfxSelected->main.startColor = BurstTint(material->color);
    Label->text = std::to_string(rnd + 1);
    Label->color = LabelInk(material->color);
    Number = rnd + 1;
    ShapeBlock();
}

glm::vec4 Tile::LabelInk(const glm::vec4& material) {
    // Relative luminance of the (sRGB) material, then whichever ink contrasts more.
    auto linear = [](float c) {
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    const float l =
        0.2126f * linear(material.x) + 0.7152f * linear(material.y) + 0.0722f * linear(material.z);
    const glm::vec4 dark{0.08f, 0.09f, 0.14f, 1.0f};
    const float darkL = 0.0083f;  // the dark ink's own luminance
    const float withWhite = 1.05f / (l + 0.05f);
    const float withDark = (l + 0.05f) / (darkL + 0.05f);
    return withDark > withWhite ? dark : glm::vec4(1.0f);
}

void Tile::ShapeBlock() {
    // The block is as deep as its tap target: taller blocks for bigger numbers.
    const float depth = BlockDepth(Number);
    if (auto* block = GetComponent<rt::MeshShape>()) block->size.z = depth;
    // The number stands on the near half of the top face, the building behind it.
    Label->transform().SetLocalPosition({0.0f, -0.22f, -depth - 0.01f});
    if (currentBuilding) currentBuilding->transform().SetLocalPosition({0.0f, 0.23f, -depth});
    // Trails and the scaffolding burst start from the top of the block.
    longTrail->transform().SetLocalPosition({0.0f, 0.0f, -depth});
    shortTrail->transform().SetLocalPosition({0.0f, 0.0f, -depth});
    if (vfxSelected != nullptr) vfxSelected->transform().SetLocalPosition({0.0f, 0.0f, -depth});
}

void Tile::Increment(bool isTap) {
    // Whatever the raise earns is announced before the tile shows it.
    if (TileRaiseJudge* judge = FindInScene<TileRaiseJudge>()) judge->OnTileRaise(Number + 1);
    InitMaterial(Number);
    if (isTap) {
        PlaySelect();
        ShowScaffoldingVFX();
    }
}

void Tile::PlayState(const char* state) {
    animator->Play(state, -1, 0.0f);
}

void Tile::PlayIdle() {
    PlayState(Idle);
}
void Tile::PlaySelect() {
    PlayState(Select);
}
void Tile::PlayMerge() {
    PlayState(Merge);
}
void Tile::PlayEliminated() {
    PlayState(Eliminated);
}

void Tile::ShowScaffoldingVFX() {
    // In reduced motion the raise shows in the number and the building alone.
    if (ReducedMotion()) return;
    const auto& lifetimes = AssetsConfiguration::instance().ScaffoldingLifetime;
    if (static_cast<size_t>(buildingIndex) < lifetimes.size())
        vfxSelected->main.startLifetime = lifetimes[static_cast<size_t>(buildingIndex)];
    vfxSelected->Play();
}

void Tile::MoveToPosition(const glm::vec3& pos) {
    const glm::vec3 current = transform().position();
    const float half = MoveTime(GameplayConfiguration::instance().ShuffleAnimTime *
                                glm::length(pos - current) * 0.5f);
    const glm::vec3 lifted = current + (pos - current) * 0.5f + glm::vec3(0.0f, 0.0f, -0.5f);
    rt::Tweens::NewSequence()
        .Append(rt::Tweens::Move(transform(), lifted, half).SetEase(rt::Ease::InQuad))
        .Append(rt::Tweens::Move(transform(), pos, half).SetEase(rt::Ease::OutQuad));
}

void Tile::Shake() {
    SettleShakes();
    if (ReducedMotion()) {
        // Still an answer, without the movement: the number flushes with the
        // refusal's tint and eases back to its ink.
        const glm::vec4 ink = Label->color;
        rt::TextLabel* label = Label;
        label->color = kRefusedTint;
        rt::Tweens::To([label] { return label->color; }, [label](glm::vec4 c) { label->color = c; },
                       ink, kShakeTime)
            .SetEase(rt::Ease::InQuad)
            .SetOwner(*this)
            .SetId(kShakeId);
        return;
    }
    rt::Tweens::PunchPosition(transform(), {kShakeDistance, 0.0f, 0.0f}, kShakeTime, 20, 0.6f)
        .SetId(kShakeId);
}

void Tile::SettleShakes() {
    rt::Tweens::KillById(kShakeId, /*complete=*/true);
}

void Tile::ShowLongTrail() {
    longTrailWanted_ = true;
    ApplyTrails();
}
void Tile::HideLongTrail() {
    longTrailWanted_ = false;
    ApplyTrails();
}
void Tile::ShowShortTrail() {
    shortTrailWanted_ = true;
    ApplyTrails();
}
void Tile::HideShortTrail() {
    shortTrailWanted_ = false;
    ApplyTrails();
}

// Trails are a smear of speed: in reduced motion a moving tile has none, and
// they come back as the play last asked once it ends.
void Tile::ApplyTrails() {
    trailsStill_ = ReducedMotion();
    if (longTrail != nullptr) longTrail->SetActive(longTrailWanted_ && !trailsStill_);
    if (shortTrail != nullptr) shortTrail->SetActive(shortTrailWanted_ && !trailsStill_);
}

void Tile::FollowMotionChoice() {
    // Only a change of the choice during a move needs the trails again.
    if (ReducedMotion() != trailsStill_) ApplyTrails();
}

void Tile::OnEnable() {
    FollowMotionChoice();
}

void Tile::SetTrailColor(rt::GameObject* trail, const glm::vec4& color) {
    // Hidden trails are recoloured too: the long trail is always hidden when a
    // tile takes its number and is shown only afterwards.
    for (rt::TrailRenderer* renderer : trail->GetComponentsInChildren<rt::TrailRenderer>(true)) {
        std::vector<rt::GradientColorKey> colorKeys = renderer->colorGradient.colorKeys;
        std::vector<rt::GradientAlphaKey> alphaKeys = renderer->colorGradient.alphaKeys;
        if (colorKeys.empty()) {
            colorKeys.push_back({color, 1.0f});
        } else {
            colorKeys[0] = {color, 1.0f};
        }
        rt::Gradient gradient;
        gradient.SetKeys(std::move(colorKeys), std::move(alphaKeys));
        renderer->colorGradient = gradient;
    }
    if (auto* particles = trail->GetComponentInChildren<rt::ParticleSystem>(true))
        particles->main.startColor = color;
}

}  // namespace tilerise
