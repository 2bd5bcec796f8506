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

// Short-lived "x3" labels rising from where a combo happened: each stands
// centred over its merged tile, its foot at the tile's upper edge, and rises
// straight up, clear of the columns beside it where tiles are falling. The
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
    // Where to place the label's rectangle so that it stands centred over the
    // tile at `tile` (world), its foot at the tile's upper edge.
    glm::vec3 AboveTheTile(const rt::RectTransform& rect, const rt::Camera& camera,
                           const glm::vec3& tile) const;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tilerise
