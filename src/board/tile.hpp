#pragma once

#include <map>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/text_label.hpp"

namespace tilerise {

class ColorTheme;

// The numbered piece on a board cell. Its number picks its material, building
// model, label and trail colour. Tiles come from the pool and are never
// created or destroyed in play, so every field is re-set by InitMaterial.
class Tile : public rt::Component {
  public:
    // The colour theme's materials, shared by every tile (they stay owned by the
    // theme, which the tile keeps alive).
    std::vector<const rt::Material*> tileMaterials;
    std::map<int, const rt::Material*> materials;
    int maxNumber = 2;
    rt::Animator* animator = nullptr;

    static constexpr const char* Idle = "Idle";
    static constexpr const char* Select = "Select";
    static constexpr const char* Merge = "Merge";
    static constexpr const char* Eliminated = "Eliminated";

    // Wired by the tile template.
    rt::GameObject* longTrail = nullptr;
    rt::GameObject* shortTrail = nullptr;
    rt::ParticleSystem* vfxSelected = nullptr;
    rt::MeshRenderer* Render = nullptr;
    rt::TextLabel* Label = nullptr;

    // 0 until the tile is first initialised; the spawn draw reads it as such.
    int Number = 0;
    rt::Ref<rt::GameObject> currentBuilding;
    int buildingIndex = 0;

    // A fresh tile starts at a random low level.
    void InitMaterial();
    // Level rnd shows number rnd + 1; materials and buildings cycle past the
    // end of their lists.
    void InitMaterial(int rnd);
    // Raises the number by one; the scene's TileRaiseJudge hears of it first.
    void Increment(bool isTap);

    void PlayIdle();
    void PlaySelect();
    void PlayMerge();
    void PlayEliminated();
    void ShowScaffoldingVFX();

    // A short hop to pos, lifted towards the camera at its midpoint; nothing
    // waits for it.
    void MoveToPosition(const glm::vec3& pos);

    // A short side-to-side shake that ends where it began: the answer to a tap
    // the rules refuse, so the player sees the tap was heard. Any shake still
    // running ends first, its tile back at rest.
    void Shake();
    // Ends every shake at once, each tile back at its rest position; called
    // before tiles start to move, so a shake cannot put a moving tile back.
    static void SettleShakes();
    static constexpr float kShakeTime = 0.3f;       // seconds
    static constexpr float kShakeDistance = 0.12f;  // world units, sideways
    static constexpr const char* kShakeId = "tile-shake";
    // The refusal's answer in reduced motion: the number's ink for a moment.
    static constexpr glm::vec4 kRefusedTint{0.93f, 0.3f, 0.27f, 1.0f};

    void ShowLongTrail();
    void HideLongTrail();
    void ShowShortTrail();
    void HideShortTrail();
    void SetTrailColor(rt::GameObject* trail, const glm::vec4& color);
    // Reduced motion may be asked for at any moment: the trails follow it. The
    // pool asks its tiles in play when the choice changes (one look at the
    // choice a frame, not one per tile); a tile coming back into play asks
    // itself.
    void FollowMotionChoice();

    // White or dark ink, whichever reads better on the material.
    static glm::vec4 LabelInk(const glm::vec4& material);
    // How far a block of this number stands out of the board, towards the
    // camera; its tap target is as deep.
    static float BlockDepth(int number) { return 0.85f + 0.15f * static_cast<float>(number); }

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void PlayState(const char* state);
    // Sizes the block for the number and stands the label, building and effects on it.
    void ShapeBlock();

    // Shows each trail as asked, unless in reduced motion.
    void ApplyTrails();

    std::shared_ptr<const ColorTheme> theme_;
    // Which trails the play has asked for (the template starts with the short one).
    bool longTrailWanted_ = false;
    bool shortTrailWanted_ = true;
    // Whether the trails were last shown for reduced motion.
    bool trailsStill_ = false;
};

}  // namespace tilerise
