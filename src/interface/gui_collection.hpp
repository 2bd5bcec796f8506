#pragma once

#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.hpp"
#include "platform/core/prefab.hpp"

namespace rt {
class Camera;
class RectTransform;
}  // namespace rt

namespace tilerise {

// Flies copies of an icon (stars, coins, energy) across the interface to a
// target rectangle, alone, as a burst or as a series, and reports once nothing
// is in flight any more. Points named F and T are panel coordinates: anchored
// positions directly under HolderPanel, i.e. pixel offsets from the screen centre.
class QZ_GUICollection : public rt::Component {
  public:
    using Callback = std::function<void(int)>;

    rt::RectTransform* HolderPanel = nullptr;
    rt::Camera* camera = nullptr;  // the main camera, taken when created
    int PrefabCount = 0;
    float StarPunchScaleAnimTime = 0.2f;
    float StarToPanelAnimTime = 0.8f;

    int AnimsInProgress() const { return animsInProgress_; }
    void SetAnimsInProgress(int value) { animsInProgress_ = value; }

    // A burst of count hopping icons leaving together after delay seconds (real
    // time): the first from F, the rest scattered around it.
    void AddPrefabOnScreenPositionWithDelay(const rt::Prefab& prefab, Callback callback,
                                            glm::vec2 from, glm::vec2 to, float delay, int count);
    void AddPrefabOnWorldPositionWithDelay(const rt::Prefab& prefab, Callback callback,
                                           const glm::vec3& worldFrom, rt::RectTransform& target,
                                           float delay, int count);
    void AddPrefabOnRectTransformPositionWithDelay(const rt::Prefab& prefab, Callback callback,
                                                   rt::RectTransform& start,
                                                   rt::RectTransform& target, float delay,
                                                   int count);
    // Icons one after another, delay apart, without the hop.
    void AddPrefabInSeriesOnWorldPositionWithDelay(const rt::Prefab& prefab, Callback callback,
                                                   const glm::vec3& worldFrom,
                                                   rt::RectTransform& target, float delay,
                                                   int count);

    // Single icons. They do not count themselves in AnimsInProgress: the caller
    // adds one for each, as the group operations do.
    void AddPrefabOnScreenPosition(const rt::Prefab& prefab, Callback callback, glm::vec2 from,
                                   glm::vec2 to);
    void AddSinglePrefabOnScreenPositionWithHop(const rt::Prefab& prefab, Callback callback,
                                                glm::vec2 from, glm::vec2 to);
    void AddSinglePrefabOnScreenPosition(const rt::Prefab& prefab, Callback callback,
                                         glm::vec2 from, glm::vec2 to);

    glm::vec2 GetRectTransformPositionOnHolderPanel(const rt::RectTransform& rect) const;
    // The centre of a, as an anchored position for b.
    static glm::vec2 SwitchToRectTransform(const rt::RectTransform& a, const rt::RectTransform& b);

  protected:
    void Awake() override;

  private:
    glm::vec2 WorldToPanel(const glm::vec3& world) const;
    rt::RectTransform* Launch(const rt::Prefab& prefab, glm::vec2 from);
    // Counts an icon as landed (null: one that could not be made) and removes it.
    void Arrive(rt::GameObject* icon, const Callback& callback);

    int animsInProgress_ = 0;
};

}  // namespace tilerise
