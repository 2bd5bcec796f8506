#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/component.hpp"

namespace rt {
class Camera;
class RectTransform;
class UiText;
}  // namespace rt

namespace tilerise {

class Tile;

// Short-lived "x3" labels rising from where a combo happened: each stands
// centred over its merged tile, on the upper half of the tile's face, and
// rises straight up, clear of the columns beside it where tiles are falling,
// and only as far as the foot of the tile that comes to stand above, so it
// never covers a tile's number. The
// labels are a fixed pool: a label is busy from its activation until its rise
// ends.
class ShowCombo : public rt::Component {
  public:
    rt::Camera* cam = nullptr;  // the main camera, taken when created
    std::vector<rt::GameObject*> comboObjects;
    // The label of each entry of comboObjects, same order; found on them when
    // created if left empty.
    std::vector<rt::UiText*> comboTexts;

    // "OnCombo": nothing is shown when every label is busy.
    void DisplayCombo(int combo, const glm::vec3& position);

    static std::string Format(int combo);

  protected:
    // `at` moved just enough that the label's rectangle placed there lies on
    // the screen.
    glm::vec3 KeptOnScreen(const rt::RectTransform& rect, glm::vec3 at) const;
    // Where a block's face is drawn, in screen pixels (y up): its centre's x
    // and the y of its lower edge, middle and upper edge.
    struct Face {
        float x, bottom, middle, top;
    };
    static Face FaceOnScreen(const rt::Camera& camera, const Tile& tile);
    // The same of a block of that size standing at `place` (world).
    static Face FaceAt(const rt::Camera& camera, const glm::vec3& place, const glm::vec3& size,
                       const glm::vec3& offset);
    // The tile within half a cell of `at` on the board's plane, if any.
    const Tile* TileAt(const glm::vec3& at) const;
    // Where to place the label's rectangle at the start and the end of its
    // rise for a combo on the tile at `tile` (world).
    struct Placing {
        glm::vec3 start, end;
    };
    Placing OverTheTile(const rt::RectTransform& rect, const rt::Camera& camera,
                        const glm::vec3& tile) const;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tilerise
