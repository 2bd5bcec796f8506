#pragma once

#include "platform/render/renderer.hpp"

namespace rt {

class MeshRenderer;
template <>
struct ComponentKindOf<MeshRenderer> {
    static constexpr uint32_t value = kinds::kMeshRenderer;
};

// A solid model drawn with a material shared by every renderer that shows the
// same look (all tiles of one number point at the same material). The renderer's
// own `material` copy follows each assignment, so fades stay per renderer.
class MeshRenderer : public Renderer {
  public:
    MeshRenderer() { AddKinds(kinds::kMeshRenderer); }

    const Material* sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(const Material* shared) {
        sharedMaterial_ = shared;
        if (shared != nullptr) material = *shared;
    }

  private:
    const Material* sharedMaterial_ = nullptr;
};

}  // namespace rt
