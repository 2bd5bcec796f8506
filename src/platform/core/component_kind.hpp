#pragma once

#include <cstdint>

namespace rt {

// What the runtime knows a component to be: one bit for each runtime class it is
// or derives from, set by that class's constructor, so a game class deriving
// from one carries its bits too. Looking up a runtime class (GetComponent) tests
// a bit instead of casting, and the world chooses the registries a component
// joins from them.
namespace kinds {
inline constexpr uint32_t kRenderer = 1u << 0;
inline constexpr uint32_t kSpriteRenderer = 1u << 1;
inline constexpr uint32_t kMeshRenderer = 1u << 2;
inline constexpr uint32_t kMeshShape = 1u << 3;
inline constexpr uint32_t kTextLabel = 1u << 4;
inline constexpr uint32_t kTrailRenderer = 1u << 5;
inline constexpr uint32_t kParticleSystem = 1u << 6;
inline constexpr uint32_t kCamera = 1u << 7;
inline constexpr uint32_t kBoxCollider = 1u << 8;
inline constexpr uint32_t kCanvas = 1u << 9;
inline constexpr uint32_t kCanvasGroup = 1u << 10;
inline constexpr uint32_t kRectTransform = 1u << 11;
inline constexpr uint32_t kButton = 1u << 12;
inline constexpr uint32_t kUiGraphic = 1u << 13;
inline constexpr uint32_t kUiImage = 1u << 14;
inline constexpr uint32_t kUiText = 1u << 15;
inline constexpr uint32_t kUiParticleEmitter = 1u << 16;
inline constexpr uint32_t kEventSystem = 1u << 17;
inline constexpr uint32_t kSceneClip = 1u << 18;

// What the draw list draws in the scene, and on a canvas.
inline constexpr uint32_t kSceneDrawable =
    kMeshShape | kTextLabel | kTrailRenderer | kParticleSystem | kSpriteRenderer;
inline constexpr uint32_t kUiDrawable = kUiGraphic | kUiParticleEmitter;
}  // namespace kinds

// The kind bit of exactly T (not of a class derived from it): specialised next to
// each runtime class. 0 for everything else, which GetComponent finds by casting.
template <class T>
struct ComponentKindOf {
    static constexpr uint32_t value = 0;
};

}  // namespace rt
