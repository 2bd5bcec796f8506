#include "platform/ui/rect_transform.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/canvas.hpp"

namespace rt {
namespace {

constexpr float kReferenceWidth = 1080.0f;

// Where a rectangle sits on the screen: its pivot in pixels, the pixels per unit
// of its own rectangle (scale included) and the rectangle relative to the pivot.
struct Placement {
    glm::vec2 pivotScreen{0.0f};
    glm::vec2 pixelsPerUnit{1.0f};
    UiRect rect;
};

// The screen pixels per canvas unit above the topmost rectangle.
float TopScale(const RectTransform& r) {
    if (const Canvas* c = r.canvas()) return c->scaleFactor();
    const ScreenInfo& s = r.world().screen();
    return s.width > 0 ? static_cast<float>(s.width) / kReferenceWidth : 1.0f;
}

Placement TopPlacement(const RectTransform& r) {
    Placement p;
    float scale = TopScale(r);
    const ScreenInfo& s = r.world().screen();
    p.pixelsPerUnit = glm::vec2(scale);
    p.rect = {0.0f, 0.0f, static_cast<float>(s.width) / scale,
              static_cast<float>(s.height) / scale};
    return p;
}

bool IsRootCanvasObject(const RectTransform& r) {
    const Canvas* c = r.GetComponent<Canvas>();
    return c != nullptr && c->isRootCanvas();
}

glm::vec2 OwnScale(const RectTransform& r) {
    const glm::vec3& s = r.transform().localScale();
    return {s.x, s.y};
}

Placement Place(const RectTransform& r) {
    if (IsRootCanvasObject(r)) {
        // The canvas's own rectangle is the screen, whatever its fields say.
        Placement top = TopPlacement(r);
        Placement p;
        glm::vec2 size = top.rect.size();
        p.rect = {-r.pivot.x * size.x, -r.pivot.y * size.y, size.x, size.y};
        p.pixelsPerUnit = top.pixelsPerUnit;
        p.pivotScreen = r.pivot * size * top.pixelsPerUnit;
        return p;
    }
    const RectTransform* parent = r.ParentRect();
    Placement outer = parent != nullptr ? Place(*parent) : TopPlacement(r);
    glm::vec2 boxMin = outer.rect.min() + r.anchorMin * outer.rect.size();
    glm::vec2 boxMax = outer.rect.min() + r.anchorMax * outer.rect.size();
    glm::vec2 size = (boxMax - boxMin) + r.sizeDelta;
    glm::vec2 localPivot = boxMin + (boxMax - boxMin) * r.pivot + r.anchoredPosition;
    Placement p;
    p.rect = {-r.pivot.x * size.x, -r.pivot.y * size.y, size.x, size.y};
    p.pivotScreen = outer.pivotScreen + outer.pixelsPerUnit * localPivot;
    p.pixelsPerUnit = outer.pixelsPerUnit * OwnScale(r);
    return p;
}

}  // namespace

UiRect RectTransform::rect() const {
    return Place(*this).rect;
}

glm::vec3 RectTransform::position() const {
    glm::vec2 p = Place(*this).pivotScreen;
    return {p.x, p.y, 0.0f};
}

void RectTransform::SetPosition(const glm::vec3& screen) {
    if (IsRootCanvasObject(*this)) return;  // the canvas covers the screen; nothing to move
    glm::vec2 now = Place(*this).pivotScreen;
    const RectTransform* parent = ParentRect();
    glm::vec2 ppu =
        parent != nullptr ? Place(*parent).pixelsPerUnit : TopPlacement(*this).pixelsPerUnit;
    glm::vec2 delta = glm::vec2(screen.x, screen.y) - now;
    // A parent scaled to nothing leaves no way to get there.
    if (ppu.x != 0.0f) anchoredPosition.x += delta.x / ppu.x;
    if (ppu.y != 0.0f) anchoredPosition.y += delta.y / ppu.y;
}

UiRect RectTransform::ScreenRect() const {
    Placement p = Place(*this);
    glm::vec2 a = p.pivotScreen + p.rect.min() * p.pixelsPerUnit;
    glm::vec2 b = p.pivotScreen + p.rect.max() * p.pixelsPerUnit;
    glm::vec2 lo = glm::min(a, b);
    glm::vec2 hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 RectTransform::ScreenPointToLocalPoint(glm::vec2 screen) const {
    Placement p = Place(*this);
    glm::vec2 d = screen - p.pivotScreen;
    return {p.pixelsPerUnit.x != 0.0f ? d.x / p.pixelsPerUnit.x : 0.0f,
            p.pixelsPerUnit.y != 0.0f ? d.y / p.pixelsPerUnit.y : 0.0f};
}

RectTransform* RectTransform::ParentRect() const {
    if (IsRootCanvasObject(*this)) return nullptr;
    for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (auto* r = go.GetComponent<RectTransform>()) return r;
        if (const Canvas* c = go.GetComponent<Canvas>(); c != nullptr && c->isRootCanvas()) {
            return nullptr;
        }
    }
    return nullptr;
}

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

}  // namespace rt
