#pragma once

#include "platform/render/renderer.hpp"

namespace rt {

// A solid model drawn with a material shared by every renderer that shows the
// same look (all tiles of one number point at the same material). The renderer's
// own `material` copy follows each assignment, so fades stay per renderer.
class MeshRenderer : public Renderer {
  public:
    const Material* sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(const Material* shared) {
        sharedMaterial_ = shared;
        if (shared != nullptr) material = *shared;
    }

  private:
    const Material* sharedMaterial_ = nullptr;
};

}  // namespace rt
