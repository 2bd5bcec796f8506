#pragma once

#include "platform/core/component.hpp"
#include "platform/render/material.hpp"

namespace rt {

// Something drawn in the scene. Each renderer owns its material instance, so
// fading one renderer leaves the others that started from the same look alone.
class Renderer : public Component {
  public:
    Material material;
};

// A flat picture in the scene.
class SpriteRenderer : public Renderer {};

}  // namespace rt
