#pragma once

#include "platform/core/component.hpp"
#include "platform/render/material.hpp"

namespace rt {

class Renderer;
template <>
struct ComponentKindOf<Renderer> {
    static constexpr uint32_t value = kinds::kRenderer;
};

// Something drawn in the scene. Each renderer owns its material instance, so
// fading one renderer leaves the others that started from the same look alone.
class Renderer : public Component {
  public:
    Renderer() { AddKinds(kinds::kRenderer); }

    Material material;
};

class SpriteRenderer;
template <>
struct ComponentKindOf<SpriteRenderer> {
    static constexpr uint32_t value = kinds::kSpriteRenderer;
};

// A flat picture in the scene.
class SpriteRenderer : public Renderer {
  public:
    SpriteRenderer() { AddKinds(kinds::kSpriteRenderer); }
};

}  // namespace rt
