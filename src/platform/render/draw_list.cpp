#include "platform/render/draw_list.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_shape.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/scene_clip.hpp"
#include "platform/render/text_label.hpp"
#include "platform/render/trail_renderer.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text_metrics.hpp"
#include "platform/ui/ui_particle_emitter.hpp"
#include "platform/ui/ui_text.hpp"

namespace rt {
namespace {

constexpr float kPi = 3.14159265358979f;

// Light falls from above the board, a little from the top-left of the screen:
// tops read brightest, the sides the camera sees a step darker.
const glm::vec3 kLightDirection = glm::normalize(glm::vec3(-0.35f, 0.5f, -1.0f));
constexpr float kAmbient = 0.5f;
constexpr float kDiffuse = 0.5f;

// A label standing on a solid is sorted as if this much nearer the camera, so it
// comes after every face of the solid and of what stands on it (a tall building
// reaches about 1.4 units above its block): a number stays readable, and only
// something well in front of it covers it.
constexpr float kLabelDepthBias = 1.6f;
// Trails are sorted this much farther (world units) than where they are, behind
// the tallest block: a ribbon left above a falling tile runs behind the tiles
// it passes instead of across their faces.
constexpr float kTrailDepthBias = 3.0f;

// Particles of a scene burst, and how far they fly (world units) over a life.
constexpr int kBurstParticles = 14;
constexpr float kBurstRadius = 0.9f;
constexpr float kBurstParticleSize = 0.12f;

// An interface particle's side, canvas units.
constexpr float kUiParticleSize = 48.0f;

// Everything the painter sorts: a run of triangle vertices or a finished command.
struct Item {
    float depth = 0;
    uint32_t order = 0;  // ties keep the order things were found in
    uint32_t first = 0;  // Triangles: first vertex in the face buffer; else command index
    uint32_t count = 0;  // Triangles: vertices; 0 for a command
};

// The camera, reduced to what projection needs.
struct View {
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    float pixelsPerUnit = 1.0f;
    glm::vec2 centre{0.0f};

    glm::vec2 Project(const glm::vec3& p) const {
        const glm::vec3 d = p - position;
        return centre + glm::vec2(glm::dot(d, right), glm::dot(d, up)) * pixelsPerUnit;
    }
    float Depth(const glm::vec3& p) const { return glm::dot(p - position, forward); }
};

// The scratch of one build, kept between frames so its storage is reused.
struct Scratch {
    std::vector<Item> items;
    std::vector<DrawVertex> faceVertices;
    std::vector<DrawCommand> commands;
    std::vector<glm::vec3> polygon;
    std::vector<glm::vec3> world;
    std::vector<DrawVertex> fan;
    std::vector<DrawVertex> cut;
};

Scratch& TheScratch() {
    thread_local Scratch scratch;
    return scratch;
}

// --- shapes: convex solids as polygons in local space ----------------------------

// Calls face(points) for each face of the shape, points in cyclic order (either
// winding; the caller orients each face away from the shape's centre).
template <class Face>
void ShapeFaces(const MeshShape& shape, std::vector<glm::vec3>& poly, Face&& face) {
    const glm::vec3 h{shape.size.x * 0.5f, shape.size.y * 0.5f, shape.size.z * 0.5f};
    // Centre of the solid: the base at offset, rising towards -z.
    const glm::vec3 c = shape.offset + glm::vec3(0.0f, 0.0f, -h.z);
    auto emit = [&](std::initializer_list<glm::vec3> points) {
        poly.assign(points.begin(), points.end());
        face(poly);
    };
    const int n = std::clamp(shape.segments, 3, 64);
    switch (shape.kind) {
        case MeshShape::Kind::Box:
        case MeshShape::Kind::RoundedBlock: {
            const float b = shape.kind == MeshShape::Kind::RoundedBlock
                                ? std::clamp(shape.bevel, 0.0f, std::min({h.x, h.y, h.z}))
                                : 0.0f;
            // A point of a corner's cut: on the face across `axis`, inset on the others.
            auto corner = [&](int axis, float sx, float sy, float sz) {
                glm::vec3 p{sx * (h.x - b), sy * (h.y - b), sz * (h.z - b)};
                p[axis] = glm::vec3(sx * h.x, sy * h.y, sz * h.z)[axis];
                return c + p;
            };
            for (int axis = 0; axis < 3; ++axis) {
                const int u = (axis + 1) % 3;
                const int v = (axis + 2) % 3;
                for (float s : {-1.0f, 1.0f}) {
                    poly.clear();
                    for (auto [su, sv] : {std::array<float, 2>{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
                        glm::vec3 signs{0.0f};
                        signs[axis] = s;
                        signs[u] = su;
                        signs[v] = sv;
                        poly.push_back(corner(axis, signs.x, signs.y, signs.z));
                    }
                    face(poly);
                }
            }
            if (b <= 0.0f) break;
            // The twelve edge strips, each between two main faces along the third axis.
            for (int along = 0; along < 3; ++along) {
                const int a1 = (along + 1) % 3;
                const int a2 = (along + 2) % 3;
                for (float s1 : {-1.0f, 1.0f}) {
                    for (float s2 : {-1.0f, 1.0f}) {
                        glm::vec3 lo{0.0f}, hi{0.0f};
                        lo[a1] = hi[a1] = s1;
                        lo[a2] = hi[a2] = s2;
                        lo[along] = -1.0f;
                        hi[along] = 1.0f;
                        emit({corner(a1, lo.x, lo.y, lo.z), corner(a2, lo.x, lo.y, lo.z),
                              corner(a2, hi.x, hi.y, hi.z), corner(a1, hi.x, hi.y, hi.z)});
                    }
                }
            }
            // The eight corner triangles.
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f})
                    for (float sz : {-1.0f, 1.0f})
                        emit({corner(0, sx, sy, sz), corner(1, sx, sy, sz), corner(2, sx, sy, sz)});
            break;
        }
        case MeshShape::Kind::Prism: {
            const float z0 = shape.offset.z;
            const float z1 = z0 - shape.size.z;
            const glm::vec3 o{shape.offset.x, shape.offset.y, 0.0f};
            const glm::vec3 b00 = o + glm::vec3(-h.x, -h.y, z0), b10 = o + glm::vec3(h.x, -h.y, z0);
            const glm::vec3 b11 = o + glm::vec3(h.x, h.y, z0), b01 = o + glm::vec3(-h.x, h.y, z0);
            const glm::vec3 r0 = o + glm::vec3(-h.x, 0.0f, z1), r1 = o + glm::vec3(h.x, 0.0f, z1);
            emit({b00, b10, b11, b01});
            emit({b00, b10, r1, r0});
            emit({b01, b11, r1, r0});
            emit({b00, b01, r0});
            emit({b10, b11, r1});
            break;
        }
        case MeshShape::Kind::Pyramid: {
            const float z0 = shape.offset.z;
            const glm::vec3 o{shape.offset.x, shape.offset.y, 0.0f};
            const glm::vec3 b00 = o + glm::vec3(-h.x, -h.y, z0), b10 = o + glm::vec3(h.x, -h.y, z0);
            const glm::vec3 b11 = o + glm::vec3(h.x, h.y, z0), b01 = o + glm::vec3(-h.x, h.y, z0);
            const glm::vec3 apex = o + glm::vec3(0.0f, 0.0f, z0 - shape.size.z);
            emit({b00, b10, b11, b01});
            emit({b00, b10, apex});
            emit({b10, b11, apex});
            emit({b11, b01, apex});
            emit({b01, b00, apex});
            break;
        }
        case MeshShape::Kind::Cylinder:
        case MeshShape::Kind::Dome: {
            // Rings from the base up; a cylinder has two, a dome a few more and an apex.
            const bool dome = shape.kind == MeshShape::Kind::Dome;
            const int rings = dome ? 3 : 2;
            auto ring = [&](int r, int i) {
                const float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
                float radius = 1.0f, lift = 0.0f;
                if (dome) {
                    const float phi =
                        0.5f * kPi * static_cast<float>(r) / static_cast<float>(rings);
                    radius = std::cos(phi);
                    lift = std::sin(phi);
                } else {
                    lift = static_cast<float>(r);
                }
                return shape.offset + glm::vec3(std::cos(a) * h.x * radius,
                                                std::sin(a) * h.y * radius, -lift * shape.size.z);
            };
            poly.clear();
            for (int i = 0; i < n; ++i)
                poly.push_back(ring(0, i));
            face(poly);
            const int sides = dome ? rings : 1;
            const glm::vec3 apex = shape.offset + glm::vec3(0.0f, 0.0f, -shape.size.z);
            for (int r = 0; r < sides; ++r) {
                for (int i = 0; i < n; ++i) {
                    const int j = (i + 1) % n;
                    if (dome && r == rings - 1) {
                        emit({ring(r, i), ring(r, j), apex});
                    } else {
                        emit({ring(r, i), ring(r, j), ring(r + 1, j), ring(r + 1, i)});
                    }
                }
            }
            if (!dome) {
                poly.clear();
                for (int i = 0; i < n; ++i)
                    poly.push_back(ring(1, i));
                face(poly);
            }
            break;
        }
    }
}

// --- the builder -----------------------------------------------------------------

class Builder {
  public:
    Builder(World& world, DrawList& out, Scratch& scratch)
        : world_(world), out_(out), s_(scratch) {}

    void Build() {
        const ScreenInfo& screen = world_.screen();
        out_.commands.clear();
        out_.width = screen.width;
        out_.height = screen.height;
        s_.items.clear();
        s_.faceVertices.clear();
        s_.commands.clear();

        Camera* camera = MainCamera();
        if (camera != nullptr) {
            out_.clearColor = camera->backgroundColor;
            const Transform& t = camera->transform();
            view_.position = t.position();
            view_.right = t.right();
            view_.up = t.up();
            view_.forward = t.forward();
            const float height = static_cast<float>(camera->pixelHeight());
            view_.pixelsPerUnit =
                camera->orthographicSize > 0.0f ? height / (2.0f * camera->orthographicSize) : 0.0f;
            view_.centre = {static_cast<float>(camera->pixelWidth()) * 0.5f, height * 0.5f};
            CollectScene();
            EmitSorted();
        }
        for (Canvas* canvas : Canvas::AllByDrawOrder(world_))
            DrawCanvas(*canvas);
    }

  private:
    // As Camera::main(), but of this world whichever world is current.
    Camera* MainCamera() const { return Camera::MainOf(world_); }

    // --- the scene ---------------------------------------------------------------

    // What draws in the scene, from the world's registry: enabled components on
    // active objects, in the order a walk over every object would meet them.
    void CollectScene() {
        const double now = world_.clock().gameTime;
        const GameObject* matrixOf = nullptr;
        glm::mat4 m{1.0f};
        // One matrix per object, shared by the object's drawables (they are adjacent).
        auto matrix = [&](const GameObject& go) -> const glm::mat4& {
            if (matrixOf != &go) {
                m = go.transform().localToWorldMatrix();
                matrixOf = &go;
            }
            return m;
        };
        const GameObject* clipOf = nullptr;
        world_.registry(World::Registry::SceneDrawables).Visit([&](Component& c) {
            const GameObject& go = c.gameObject();
            if (clipOf != &go) {
                clipTop_ = ClipTopOf(go);
                clipOf = &go;
            }
            if (c.IsKind(kinds::kMeshShape)) {
                if (auto* renderer = go.GetComponent<Renderer>();
                    renderer != nullptr && renderer->enabled())
                    AddShape(static_cast<MeshShape&>(c), renderer->material.color, matrix(go));
            } else if (c.IsKind(kinds::kTextLabel)) {
                AddLabel(static_cast<TextLabel&>(c), go.transform().position());
            } else if (c.IsKind(kinds::kTrailRenderer)) {
                AddTrail(static_cast<TrailRenderer&>(c), go.transform().position(), now);
            } else if (c.IsKind(kinds::kParticleSystem)) {
                AddBurst(static_cast<ParticleSystem&>(c), go.transform().position(), now);
            } else if (c.IsKind(kinds::kSpriteRenderer)) {
                AddSprite(static_cast<SpriteRenderer&>(c), matrix(go));
            }
        });
    }

    // The nearest enabled clip on the object or above it.
    static float ClipTopOf(const GameObject& go) {
        for (const Transform* t = &go.transform(); t != nullptr; t = t->parent()) {
            if (const auto* clip = t->gameObject().GetComponent<SceneClip>();
                clip != nullptr && clip->enabled())
                return clip->top;
        }
        return SceneClip::kNone;
    }

    bool AboveClip(float y) const { return y > clipTop_; }

    // A convex polygon in screen space as a fan of triangles, cut at the
    // drawable's clip; nothing when all of it lies above the clip.
    void AddFan(std::vector<DrawVertex>& poly, float depth) {
        if (clipTop_ != SceneClip::kNone) {
            std::vector<DrawVertex>& cut = s_.cut;
            cut.clear();
            for (size_t i = 0; i < poly.size(); ++i) {
                const DrawVertex& a = poly[i];
                const DrawVertex& b = poly[(i + 1) % poly.size()];
                const bool aIn = !AboveClip(a.position.y);
                const bool bIn = !AboveClip(b.position.y);
                if (aIn) cut.push_back(a);
                if (aIn != bIn) {
                    const float t = (clipTop_ - a.position.y) / (b.position.y - a.position.y);
                    cut.push_back({glm::mix(a.position, b.position, t),
                                   glm::mix(a.color, b.color, t), glm::mix(a.uv, b.uv, t)});
                }
            }
            poly.swap(cut);
        }
        if (poly.size() < 3) return;
        const auto first = static_cast<uint32_t>(s_.faceVertices.size());
        for (size_t i = 2; i < poly.size(); ++i) {
            s_.faceVertices.push_back(poly[0]);
            s_.faceVertices.push_back(poly[i - 1]);
            s_.faceVertices.push_back(poly[i]);
        }
        const auto count = static_cast<uint32_t>(s_.faceVertices.size()) - first;
        s_.items.push_back({depth, NextOrder(), first, count});
    }

    void AddShape(const MeshShape& shape, const glm::vec4& color, const glm::mat4& m) {
        if (color.w <= 0.0f) return;
        const glm::vec3 centre =
            glm::vec3(m * glm::vec4(shape.offset + glm::vec3(0, 0, -0.5f * shape.size.z), 1.0f));
        ShapeFaces(shape, s_.polygon, [&](const std::vector<glm::vec3>& local) {
            std::vector<glm::vec3>& w = s_.world;
            w.clear();
            glm::vec3 sum{0.0f};
            for (const glm::vec3& p : local) {
                w.push_back(glm::vec3(m * glm::vec4(p, 1.0f)));
                sum += w.back();
            }
            const glm::vec3 mid = sum / static_cast<float>(w.size());
            // Newell's normal copes with any convex polygon, whichever way it winds.
            glm::vec3 normal{0.0f};
            for (size_t i = 0; i < w.size(); ++i) {
                const glm::vec3& a = w[i];
                const glm::vec3& b = w[(i + 1) % w.size()];
                normal += glm::vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                                    (a.x - b.x) * (a.y + b.y));
            }
            const float length = glm::length(normal);
            if (length <= 1e-9f) return;
            normal /= length;
            if (glm::dot(normal, mid - centre) < 0.0f) normal = -normal;
            // Faces turned away are hidden by the solid's own front.
            if (glm::dot(normal, view_.forward) >= 0.0f) return;
            const float light =
                kAmbient + kDiffuse * std::max(0.0f, glm::dot(normal, kLightDirection));
            const glm::vec4 shaded{glm::vec3(color) * light, color.w};
            AddPolygon(w, shaded, view_.Depth(mid));
        });
    }

    // A convex polygon in world space as a fan of triangles.
    void AddPolygon(const std::vector<glm::vec3>& w, const glm::vec4& color, float depth) {
        std::vector<DrawVertex>& fan = s_.fan;
        fan.clear();
        for (const glm::vec3& p : w)
            fan.push_back({view_.Project(p), color});
        AddFan(fan, depth);
    }

    void AddCommand(DrawCommand&& command, float depth) {
        s_.commands.push_back(std::move(command));
        s_.items.push_back({depth, NextOrder(), static_cast<uint32_t>(s_.commands.size() - 1), 0});
    }

    void AddLabel(const TextLabel& label, const glm::vec3& position) {
        if (label.text.empty() || label.color.w <= 0.0f) return;
        const ITextMetrics& metrics = TextMetrics::Current();
        // fontSize is the line height in world units.
        const float lineFactor = metrics.LineHeight(1.0f);
        const float size =
            label.fontSize * view_.pixelsPerUnit / (lineFactor > 0.0f ? lineFactor : 1.0f);
        if (size <= 0.0f) return;
        const float width = metrics.Width(label.text, size);
        const float height = metrics.LineHeight(size);
        DrawCommand command;
        command.kind = DrawCommand::Kind::Text;
        command.text = label.text;
        command.size = size;
        command.color = label.color;
        command.origin = view_.Project(position) - glm::vec2(width, height) * 0.5f;
        if (AboveClip(command.origin.y + height)) return;
        AddCommand(std::move(command), view_.Depth(position) - kLabelDepthBias);
    }

    // A ribbon through the recent positions, fading along the gradient.
    void AddTrail(TrailRenderer& trail, const glm::vec3& position, double now) {
        auto& points = trail.points;
        std::erase_if(points, [&](const TrailRenderer::Point& p) {
            return now - p.time > static_cast<double>(trail.time) || p.time > now;
        });
        if (points.empty() || glm::length(points.back().position - position) > 1e-4f) {
            points.push_back({position, now});
        } else {
            points.back().time = now;  // standing still: the ribbon shrinks away
        }
        if (points.size() < 2 || trail.time <= 0.0f) return;
        const float halfWidth = trail.width * 0.5f * view_.pixelsPerUnit;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const TrailRenderer::Point& a = points[i];
            const TrailRenderer::Point& b = points[i + 1];
            const glm::vec2 pa = view_.Project(a.position);
            const glm::vec2 pb = view_.Project(b.position);
            const glm::vec2 d = pb - pa;
            const float length = glm::length(d);
            if (length < 1e-3f) continue;
            const glm::vec2 across = glm::vec2(-d.y, d.x) / length;
            const float ta = static_cast<float>((now - a.time) / static_cast<double>(trail.time));
            const float tb = static_cast<float>((now - b.time) / static_cast<double>(trail.time));
            const glm::vec4 ca = Evaluate(trail.colorGradient, ta);
            const glm::vec4 cb = Evaluate(trail.colorGradient, tb);
            if (ca.w <= 0.0f && cb.w <= 0.0f) continue;
            // The ribbon narrows towards its tail.
            const glm::vec2 wa = across * halfWidth * (1.0f - 0.6f * ta);
            const glm::vec2 wb = across * halfWidth * (1.0f - 0.6f * tb);
            std::vector<DrawVertex>& fan = s_.fan;
            fan.assign({{pa - wa, ca}, {pb - wb, cb}, {pb + wb, cb}, {pa + wa, ca}});
            AddFan(fan, view_.Depth((a.position + b.position) * 0.5f) + kTrailDepthBias);
        }
    }

    static glm::vec4 Evaluate(const Gradient& g, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        glm::vec3 rgb{1.0f};
        if (!g.colorKeys.empty()) {
            rgb = glm::vec3(g.colorKeys.front().color);
            for (size_t i = 0; i < g.colorKeys.size(); ++i) {
                const auto& k = g.colorKeys[i];
                if (t <= k.time) {
                    if (i == 0) {
                        rgb = glm::vec3(k.color);
                    } else {
                        const auto& p = g.colorKeys[i - 1];
                        const float span = k.time - p.time;
                        const float f = span > 0.0f ? (t - p.time) / span : 1.0f;
                        rgb = glm::mix(glm::vec3(p.color), glm::vec3(k.color), f);
                    }
                    break;
                }
                rgb = glm::vec3(k.color);
            }
        }
        float alpha = 1.0f;
        if (!g.alphaKeys.empty()) {
            alpha = g.alphaKeys.front().alpha;
            for (size_t i = 0; i < g.alphaKeys.size(); ++i) {
                const auto& k = g.alphaKeys[i];
                if (t <= k.time) {
                    if (i == 0) {
                        alpha = k.alpha;
                    } else {
                        const auto& p = g.alphaKeys[i - 1];
                        const float span = k.time - p.time;
                        const float f = span > 0.0f ? (t - p.time) / span : 1.0f;
                        alpha = p.alpha + (k.alpha - p.alpha) * f;
                    }
                    break;
                }
                alpha = k.alpha;
            }
        }
        return {rgb, alpha};
    }

    // A burst that spreads and fades over one particle lifetime after each play.
    void AddBurst(ParticleSystem& burst, const glm::vec3& position, double now) {
        if (burst.playCount() != burst.drawnPlayCount) {
            burst.drawnPlayCount = burst.playCount();
            burst.drawnPlayTime = now;
        }
        if (!burst.isPlaying() || burst.drawnPlayCount == 0) return;
        const float life = burst.main.startLifetime;
        const float t = life > 0.0f ? static_cast<float>((now - burst.drawnPlayTime) / life) : 1.0f;
        if (t < 0.0f || t >= 1.0f) return;
        const glm::vec4 base = burst.main.startColor;
        const glm::vec4 color{glm::vec3(base), base.w * (1.0f - t)};
        if (color.w <= 0.0f) return;
        // Eased out: fast at first, settling as the particles fade.
        const float spread = kBurstRadius * (1.0f - (1.0f - t) * (1.0f - t));
        const float side = kBurstParticleSize * (1.0f - 0.5f * t) * 0.5f;
        for (int i = 0; i < kBurstParticles; ++i) {
            // Golden-angle spiral: even directions, a little rise towards the camera.
            const float a = static_cast<float>(i) * 2.39996f;
            const float lift = 0.3f + 0.7f * static_cast<float>(i % 3) / 2.0f;
            const glm::vec3 p = position + glm::vec3(std::cos(a), std::sin(a), -lift) * spread;
            const glm::vec2 c = view_.Project(p);
            const float r = side * view_.pixelsPerUnit;
            std::vector<DrawVertex>& fan = s_.fan;
            fan.clear();
            for (glm::vec2 corner :
                 {glm::vec2(-r, -r), glm::vec2(r, -r), glm::vec2(r, r), glm::vec2(-r, r)})
                fan.push_back({c + corner, color});
            AddFan(fan, view_.Depth(p));
        }
    }

    void AddSprite(const SpriteRenderer& sprite, const glm::mat4& m) {
        if (sprite.material.color.w <= 0.0f) return;
        DrawCommand command;
        command.kind = DrawCommand::Kind::Image;
        command.texture = sprite.material.name;
        command.color = sprite.material.color;
        const std::array<glm::vec2, 4> corners{glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f),
                                               glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f)};
        for (const glm::vec2& corner : corners) {
            const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 0.0f, 1.0f));
            command.vertices.push_back(
                {view_.Project(p), command.color, corner + glm::vec2(0.5f, 0.5f)});
            if (AboveClip(command.vertices.back().position.y)) return;
        }
        const glm::vec3 centre = glm::vec3(m * glm::vec4(0, 0, 0, 1));
        AddCommand(std::move(command), view_.Depth(centre));
    }

    uint32_t NextOrder() { return order_++; }

    // Farthest first; consecutive triangle runs share one command.
    void EmitSorted() {
        std::sort(s_.items.begin(), s_.items.end(), [](const Item& a, const Item& b) {
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.order < b.order;
        });
        DrawCommand* triangles = nullptr;
        for (const Item& item : s_.items) {
            if (item.count == 0) {
                out_.commands.push_back(std::move(s_.commands[item.first]));
                triangles = nullptr;
                continue;
            }
            if (triangles == nullptr) {
                out_.commands.emplace_back();
                triangles = &out_.commands.back();
                triangles->kind = DrawCommand::Kind::Triangles;
            }
            triangles->vertices.insert(triangles->vertices.end(),
                                       s_.faceVertices.begin() + item.first,
                                       s_.faceVertices.begin() + item.first + item.count);
        }
    }

    // --- the interface -----------------------------------------------------------

    // The canvas's drawables in hierarchy order (a nested canvas waits for its
    // own turn), each object's faded by its view groups.
    void DrawCanvas(const Canvas& canvas) {
        const GameObject* alphaOf = nullptr;
        float groupAlpha = 0.0f;
        for (Component* c : canvas.Drawables()) {
            if (&c->gameObject() != alphaOf) {
                alphaOf = &c->gameObject();
                groupAlpha = CanvasGroup::EffectiveAlpha(*alphaOf);
            }
            // A fully transparent group hides its own object; a child is faded on
            // its own account (it may ignore the group).
            if (groupAlpha <= 0.0f) continue;
            if (c->IsKind(kinds::kUiImage)) {
                DrawUiImage(static_cast<const UiImage&>(*c), groupAlpha);
            } else if (c->IsKind(kinds::kUiText)) {
                DrawUiText(static_cast<const UiText&>(*c), groupAlpha);
            } else if (c->IsKind(kinds::kUiParticleEmitter)) {
                DrawUiParticles(static_cast<const UiParticleEmitter&>(*c), groupAlpha);
            }
        }
    }

    static void Quad(DrawCommand& command, glm::vec2 lo, glm::vec2 hi) {
        command.vertices.clear();
        command.vertices.push_back({{lo.x, lo.y}, command.color, {0, 0}});
        command.vertices.push_back({{hi.x, lo.y}, command.color, {1, 0}});
        command.vertices.push_back({{hi.x, hi.y}, command.color, {1, 1}});
        command.vertices.push_back({{lo.x, hi.y}, command.color, {0, 1}});
    }

    void DrawUiImage(const UiImage& image, float groupAlpha) {
        const auto* r = image.GetComponent<RectTransform>();
        if (r == nullptr) return;
        const float alpha = image.color.w * groupAlpha;
        if (alpha <= 0.0f) return;
        const UiRect rect = r->ScreenRect();
        if (rect.width <= 0.0f || rect.height <= 0.0f) return;
        DrawCommand command;
        command.kind = DrawCommand::Kind::Image;
        command.texture = image.sprite;
        command.color = {glm::vec3(image.color), alpha};
        Quad(command, rect.min(), rect.max());
        out_.commands.push_back(std::move(command));
    }

    void DrawUiText(const UiText& text, float groupAlpha) {
        const auto* r = text.GetComponent<RectTransform>();
        if (r == nullptr || text.text.empty()) return;
        const glm::vec2 pivot = glm::vec2(r->position());
        // Pixels per unit of the label's own rectangle, read back from the layout.
        const glm::vec2 probe = r->ScreenPointToLocalPoint(pivot + glm::vec2(100.0f, 100.0f));
        if (probe.x == 0.0f || probe.y == 0.0f) return;
        const glm::vec2 ppu = glm::vec2(100.0f) / probe;
        const std::vector<TextRun>& runs = text.Runs();
        const std::string sheet = text.spriteSheet.empty() ? "icons" : text.spriteSheet;
        for (const TextPiece& piece : text.Layout()) {
            const TextRun& run = runs[static_cast<size_t>(piece.run)];
            if (run.lineBreak) continue;
            const float alpha = run.color.w * groupAlpha;
            if (alpha <= 0.0f) continue;
            const glm::vec2 lo = pivot + piece.box.min() * ppu;
            const glm::vec2 hi = pivot + piece.box.max() * ppu;
            DrawCommand command;
            command.color = {glm::vec3(run.color), alpha};
            if (run.sprite >= 0) {
                command.kind = DrawCommand::Kind::Image;
                command.texture = sheet + ":" + std::to_string(run.sprite);
                Quad(command, glm::min(lo, hi), glm::max(lo, hi));
            } else {
                if (run.text.empty()) continue;
                command.kind = DrawCommand::Kind::Text;
                command.text = run.text;
                command.size = run.size * std::abs(ppu.y);
                command.origin = glm::min(lo, hi);
            }
            out_.commands.push_back(std::move(command));
        }
    }

    void DrawUiParticles(const UiParticleEmitter& emitter, float groupAlpha) {
        if (emitter.Particles().empty()) return;
        // The emitter's own picture, if it has one, is what flies.
        std::string texture;
        glm::vec4 color{1.0f};
        if (const auto* image = emitter.GetComponent<UiImage>()) {
            texture = image->sprite;
            color = image->color;
        }
        const Canvas* canvas = emitter.gameObject().GetComponentInParent<Canvas>();
        const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
        const float half = 0.5f * kUiParticleSize * scale;
        for (const UiParticleEmitter::Particle& p : emitter.Particles()) {
            const float t =
                emitter.lifetime > 0.0f ? std::min(1.0f, p.age / emitter.lifetime) : 1.0f;
            // Full for most of the flight, fading as it lands.
            const float alpha = color.w * groupAlpha * std::min(1.0f, (1.0f - t) * 4.0f);
            if (alpha <= 0.0f) continue;
            DrawCommand command;
            command.kind = DrawCommand::Kind::Image;
            command.texture = texture;
            command.color = {glm::vec3(color), alpha};
            const glm::vec2 c{p.position.x, p.position.y};
            Quad(command, c - glm::vec2(half), c + glm::vec2(half));
            out_.commands.push_back(std::move(command));
        }
    }

    World& world_;
    DrawList& out_;
    Scratch& s_;
    View view_;
    uint32_t order_ = 0;
    float clipTop_ = SceneClip::kNone;  // of the drawable being added
};

}  // namespace

void BuildDrawList(World& world, DrawList& out) {
    Builder(world, out, TheScratch()).Build();
}

}  // namespace rt
