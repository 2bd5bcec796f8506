#include "interface/gui_collection.hpp"

#include "platform/core/world.hpp"
#include "platform/random/random.hpp"
#include "platform/render/camera.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/rect_transform.hpp"

namespace tilerise {

namespace {
const glm::vec2 kHop{0.0f, 50.0f};
const glm::vec2 kArrivedSize{50.0f, 50.0f};
constexpr float kPlainSizeTime = 0.3f;
constexpr float kPlainMoveTime = 0.4f;
// The icon lingers a moment after landing so its last frame is drawn.
constexpr float kDestroyDelay = 0.01f;
constexpr int kSmallBurst = 10;
constexpr float kSmallScatter = 100.0f;
constexpr float kLargeScatter = 150.0f;

glm::vec2 CentreOffset(const rt::RectTransform& r) {
    const rt::UiRect local = r.rect();
    return {local.width * 0.5f + local.xMin(), local.height * 0.5f + local.yMin()};
}
}  // namespace

void QZ_GUICollection::Awake() {
    if (camera == nullptr) camera = rt::Camera::main();
}

glm::vec2 QZ_GUICollection::SwitchToRectTransform(const rt::RectTransform& a,
                                                  const rt::RectTransform& b) {
    const glm::vec3 world = a.position();
    const glm::vec2 screen = glm::vec2(world.x, world.y) + CentreOffset(a);
    const glm::vec2 local = b.ScreenPointToLocalPoint(screen);
    return b.anchoredPosition + local - CentreOffset(b);
}

glm::vec2 QZ_GUICollection::GetRectTransformPositionOnHolderPanel(
    const rt::RectTransform& rect) const {
    if (HolderPanel == nullptr) return {0.0f, 0.0f};
    return SwitchToRectTransform(rect, *HolderPanel);
}

glm::vec2 QZ_GUICollection::WorldToPanel(const glm::vec3& world) const {
    rt::Camera* cam = camera != nullptr ? camera : rt::Camera::main();
    const glm::vec3 screen = cam != nullptr ? cam->WorldToScreenPoint(world) : world;
    const rt::ScreenInfo& info = this->world().screen();
    return glm::vec2(screen.x, screen.y) -
           glm::vec2(static_cast<float>(info.width) / 2.0f, static_cast<float>(info.height) / 2.0f);
}

rt::RectTransform* QZ_GUICollection::Launch(const rt::Prefab& prefab, glm::vec2 from) {
    if (!prefab || HolderPanel == nullptr) return nullptr;
    rt::GameObject* icon = prefab.Instantiate(world(), &HolderPanel->transform());
    auto* rect = icon != nullptr ? icon->GetComponent<rt::RectTransform>() : nullptr;
    if (rect == nullptr) {
        // Not an interface icon: nothing can fly, so it counts as landed at once.
        if (icon != nullptr) world().Destroy(icon);
        return nullptr;
    }
    rect->anchoredPosition = from;
    return rect;
}

void QZ_GUICollection::Arrive(rt::GameObject* icon, const Callback& callback) {
    --animsInProgress_;
    if (animsInProgress_ == 0 && callback) callback(PrefabCount);
    if (icon == nullptr) return;
    rt::Ref<rt::GameObject> landed(icon);
    rt::Tweens::DelayedCall(
        kDestroyDelay,
        [landed] {
            if (rt::GameObject* go = landed.Get()) go->world().Destroy(go);
        },
        /*realTime=*/true);
}

void QZ_GUICollection::AddPrefabOnScreenPosition(const rt::Prefab& prefab, Callback callback,
                                                 glm::vec2 from, glm::vec2 to) {
    rt::RectTransform* rect = Launch(prefab, from);
    if (rect == nullptr) {
        Arrive(nullptr, callback);
        return;
    }
    rt::Ref<QZ_GUICollection> self(this);
    const float flightTime = StarToPanelAnimTime;
    rt::Tweens::MoveAnchored(*rect, rect->anchoredPosition + kHop, StarPunchScaleAnimTime)
        .OnComplete([self, rect, callback, to, flightTime] {
            rt::Tweens::Size(*rect, kArrivedSize, flightTime).SetEase(rt::Ease::InQuart);
            rt::Tweens::MoveAnchored(*rect, to, flightTime)
                .SetEase(rt::Ease::InQuart)
                .OnComplete([self, rect, callback] {
                    if (QZ_GUICollection* owner = self.Get())
                        owner->Arrive(&rect->gameObject(), callback);
                });
        });
}

void QZ_GUICollection::AddSinglePrefabOnScreenPositionWithHop(const rt::Prefab& prefab,
                                                              Callback callback, glm::vec2 from,
                                                              glm::vec2 to) {
    AddPrefabOnScreenPosition(prefab, std::move(callback), from, to);
}

void QZ_GUICollection::AddSinglePrefabOnScreenPosition(const rt::Prefab& prefab, Callback callback,
                                                       glm::vec2 from, glm::vec2 to) {
    rt::RectTransform* rect = Launch(prefab, from);
    if (rect == nullptr) {
        Arrive(nullptr, callback);
        return;
    }
    rt::Ref<QZ_GUICollection> self(this);
    rt::Tweens::Size(*rect, kArrivedSize, kPlainSizeTime).SetEase(rt::Ease::InQuart);
    rt::Tweens::MoveAnchored(*rect, to, kPlainMoveTime)
        .SetEase(rt::Ease::InQuart)
        .OnComplete([self, rect, callback] {
            if (QZ_GUICollection* owner = self.Get()) owner->Arrive(&rect->gameObject(), callback);
        });
}

void QZ_GUICollection::AddPrefabOnScreenPositionWithDelay(const rt::Prefab& prefab,
                                                          Callback callback, glm::vec2 from,
                                                          glm::vec2 to, float delay, int count) {
    PrefabCount = count;
    const float scatter = count <= kSmallBurst ? kSmallScatter : kLargeScatter;
    for (int i = 0; i < count; ++i) {
        ++animsInProgress_;
        glm::vec2 start = from;
        if (i > 0) {
            const glm::vec3 s = rt::Random::InsideUnitSphere();
            start += scatter * glm::vec2(s.x, s.z);
        }
        rt::Tweens::DelayedCall(
            delay,
            [this, prefab, callback, start, to] {
                AddPrefabOnScreenPosition(prefab, callback, start, to);
            },
            /*realTime=*/true)
            .SetOwner(*this);
    }
}

void QZ_GUICollection::AddPrefabOnWorldPositionWithDelay(const rt::Prefab& prefab,
                                                         Callback callback,
                                                         const glm::vec3& worldFrom,
                                                         rt::RectTransform& target, float delay,
                                                         int count) {
    const glm::vec2 from = WorldToPanel(worldFrom);
    const glm::vec2 to = GetRectTransformPositionOnHolderPanel(target);
    AddPrefabOnScreenPositionWithDelay(prefab, std::move(callback), from, to, delay, count);
}

void QZ_GUICollection::AddPrefabOnRectTransformPositionWithDelay(const rt::Prefab& prefab,
                                                                 Callback callback,
                                                                 rt::RectTransform& start,
                                                                 rt::RectTransform& target,
                                                                 float delay, int count) {
    const glm::vec2 to = GetRectTransformPositionOnHolderPanel(target);
    const glm::vec2 from = GetRectTransformPositionOnHolderPanel(start);
    AddPrefabOnScreenPositionWithDelay(prefab, std::move(callback), from, to, delay, count);
}

void QZ_GUICollection::AddPrefabInSeriesOnWorldPositionWithDelay(const rt::Prefab& prefab,
                                                                 Callback callback,
                                                                 const glm::vec3& worldFrom,
                                                                 rt::RectTransform& target,
                                                                 float delay, int count) {
    const glm::vec2 from = WorldToPanel(worldFrom);
    const glm::vec2 to = GetRectTransformPositionOnHolderPanel(target);
    PrefabCount = count;
    for (int i = 0; i < count; ++i) {
        ++animsInProgress_;
        rt::Tweens::DelayedCall(
            static_cast<float>(i) * delay,
            [this, prefab, callback, from, to] {
                AddSinglePrefabOnScreenPosition(prefab, callback, from, to);
            },
            /*realTime=*/true)
            .SetOwner(*this);
    }
}

}  // namespace tilerise
