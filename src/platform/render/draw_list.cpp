#include "platform/render/draw_list.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/math/heap_sort.hpp"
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

// Particles of a scene burst, and how far they fly (world units) over a life:
// a few soft round motes, so a tap reads as a pop rather than as scattered chips.
constexpr int kBurstParticles = 9;
constexpr float kBurstRadius = 0.8f;
constexpr float kBurstParticleSize = 0.36f;  // a mote's width as it leaves, world units
// The picture every mote is drawn with: a soft white disc the burst's colour tints.
constexpr const char* kBurstPicture = "disc";

// An interface particle's side, canvas units.
constexpr float kUiParticleSize = 48.0f;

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

    bool operator==(const View&) const = default;
};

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

// --- what a build keeps -----------------------------------------------------------

// Everything the painter sorts: a run of triangle vertices or a finished command.
struct Item {
    float depth = 0;
    uint32_t order = 0;                    // ties keep the order things were found in
    const DrawVertex* vertices = nullptr;  // a drawable's own run; null: the frame's scratch
    uint32_t first = 0;                    // into the frame's scratch vertices
    uint32_t count = 0;                    // vertices; 0 for a command
    const DrawCommand* command = nullptr;
};

struct ShapeEntry;
struct CommandEntry;

// A drawable met in the scene, in the order met: its entry, or a run of the
// frame's own items (trails and bursts, made anew each frame).
struct Drawn {
    const ShapeEntry* shape = nullptr;
    const CommandEntry* command = nullptr;
    uint32_t first = 0;
    uint32_t count = 0;
};

// A drawable met in a build, and its entry (in which of the cache's tables).
struct Met {
    const Component* component = nullptr;
    const void* entries = nullptr;
    void* entry = nullptr;
};

// Whose an entry is: a freed component's address may come back as a new one's.
struct Owner {
    uint64_t world = 0;
    uint64_t order = 0;
    bool Is(uint64_t w, const Component& c) const {
        return world == w && order == c.creationOrder();
    }
};

// Where an object stood when its entry last looked: every transform change in a
// world raises its epoch, so an unchanged epoch means an unchanged matrix.
struct Placed {
    uint64_t epoch = 0;
    glm::mat4 matrix{1.0f};
};

struct ShapeEntry {
    Owner owner;
    Placed placed;
    uint32_t seen = 0;
    bool shown = false;
    // The solid in the object's rotated and scaled frame (no translation yet),
    // with its faces lit and culled: holds while shape, colour, that frame and the
    // camera's direction stay. A move is then only a projection.
    bool solid = false;
    MeshShape::Kind kind = MeshShape::Kind::Box;
    glm::vec3 size{0.0f}, offset{0.0f};
    float bevel = 0;
    int segments = 0;
    glm::vec4 color{0.0f};
    glm::mat3 linear{1.0f};
    glm::vec3 forward{0.0f};
    struct Face {
        glm::vec3 mid{0.0f};
        glm::vec4 color{0.0f};
        uint32_t first = 0;  // into corners
        uint32_t count = 0;
        uint32_t vertexFirst = 0;  // into vertices
        uint32_t vertexCount = 0;  // after the clip; none when all of it is cut away
    };
    std::vector<glm::vec3> corners;
    std::vector<Face> faces;
    // On the screen: holds while the translation and the whole view stay.
    bool projected = false;
    glm::vec3 translation{0.0f};
    uint64_t view = 0;                 // the cache's view generation
    float clip = 0;                    // the clip it was cut at
    std::vector<DrawVertex> vertices;  // three per triangle, face by face
    std::vector<float> depths;         // one per face
};

// A label or a sprite: one finished command at one depth.
struct CommandEntry {
    Owner owner;
    Placed placed;
    uint32_t seen = 0;
    bool valid = false;
    bool shown = false;
    // What the command was made from.
    std::string source;
    glm::vec4 color{0.0f};
    float fontSize = 0;
    glm::vec3 position{0.0f};  // labels: the object's world position at the epoch
    glm::vec3 madeAt{0.0f};    // labels: the position the command was made at
    glm::mat4 matrix{1.0f};    // sprites
    uint64_t view = 0;         // the cache's view generation
    uint64_t metrics = 0;
    float clip = 0;  // the clip it was judged against
    DrawCommand command;
    float depth = 0;
};

// An interface drawable's commands and what they were made from.
struct UiEntry {
    Owner owner;
    uint32_t seen = 0;
    bool valid = false;
    std::string source;
    std::string sheet;
    glm::vec4 color{0.0f};
    float alpha = 0;
    float fontSize = 0;
    TextAlignment alignment = TextAlignment::TopLeft;
    bool placed = false;
    UiRect rect;
    glm::vec2 pivot{0.0f}, probe{0.0f};
    uint64_t metrics = 0;
    std::vector<DrawCommand> commands;
};

template <class Entry>
void Forget(std::unordered_map<const Component*, Entry>& entries, uint32_t build, size_t seen) {
    // Entries of components gone from the frame go once they outnumber the live ones.
    if (entries.size() <= 2 * seen + 64) return;
    std::erase_if(entries, [&](const auto& pair) { return pair.second.seen != build; });
}

std::atomic<uint64_t> gRevision{0};

}  // namespace

struct DrawListCache::State {
    std::unordered_map<const Component*, ShapeEntry> shapes;
    std::unordered_map<const Component*, CommandEntry> labels, sprites;
    std::unordered_map<const Component*, UiEntry> ui;
    uint32_t build = 0;

    // What the last build saw, to tell a frame that changes nothing.
    uint64_t world = 0;
    int width = -1, height = -1;
    bool camera = false;
    View view;
    uint64_t viewGeneration = 1;  // rises with every change of the view
    glm::vec4 clearColor{-1.0f};
    std::vector<Met> scene, interface;
    bool moving = false;  // trails or bursts drew: they change with time alone
    const DrawList* out = nullptr;
    uint64_t outRevision = 0;

    // The scratch of one build, kept so its storage is reused.
    std::vector<Drawn> drawn;
    std::vector<Item> dynamic;  // the frame's own items, not yet in order
    std::vector<Item> items;
    std::vector<uint32_t> painterOrder;  // the last sort, tried first
    std::vector<DrawVertex> faceVertices;
    std::vector<glm::vec3> polygon;
    std::vector<DrawVertex> fan, cut;
    std::vector<const DrawCommand*> uiCommands;
    std::vector<DrawCommand> particles;
    std::vector<DrawCommand> motes;  // the scene bursts' pictures, the first `used` this build
    DrawList next;

    // The clip over a transform as found in one build: the drawables under one
    // parent share what lies above it, so it is looked up once a build instead
    // of once a drawable. Slots are chosen by address; a clash only costs a
    // second look.
    struct ClipSlot {
        const Transform* transform = nullptr;
        uint32_t build = 0;
        float top = 0;
    };
    static constexpr int kClipBits = 8;
    static constexpr size_t kClipSlots = size_t{1} << kClipBits;
    std::array<ClipSlot, kClipSlots> clips{};
};

DrawListCache::DrawListCache() : state_(std::make_unique<State>()) {}
DrawListCache::~DrawListCache() = default;

namespace {

// --- the builder -----------------------------------------------------------------

class Builder {
  public:
    using State = DrawListCache::State;

    Builder(World& world, DrawList& out, State& state)
        : world_(world),
          out_(out),
          s_(state),
          worldId_(world.Id()),
          epoch_(world.TransformEpoch()),
          metrics_(TextMetrics::Generation()) {}

    void Build() {
        ++s_.build;
        const ScreenInfo& screen = world_.screen();
        Note(s_.world, worldId_);
        Note(s_.width, screen.width);
        Note(s_.height, screen.height);
        s_.drawn.clear();
        s_.dynamic.clear();
        s_.faceVertices.clear();
        s_.uiCommands.clear();

        Camera* camera = MainCamera();
        Note(s_.camera, camera != nullptr);
        glm::vec4 clear = out_.clearColor;
        size_t scene = 0;
        bool moving = false;
        if (camera != nullptr) {
            clear = camera->backgroundColor;
            const Transform& t = camera->transform();
            view_.position = t.position();
            view_.right = t.right();
            view_.up = t.up();
            view_.forward = t.forward();
            const float height = static_cast<float>(camera->pixelHeight());
            view_.pixelsPerUnit =
                camera->orthographicSize > 0.0f ? height / (2.0f * camera->orthographicSize) : 0.0f;
            view_.centre = {static_cast<float>(camera->pixelWidth()) * 0.5f, height * 0.5f};
            if (!(s_.view == view_)) {
                s_.view = view_;
                ++s_.viewGeneration;
                changed_ = true;
            }
            viewGeneration_ = s_.viewGeneration;
            CollectScene(scene);
            moving = !s_.faceVertices.empty() || motes_ > 0;
        }
        Note(s_.clearColor, clear);
        EndSequence(s_.scene, scene);
        // Trails and bursts are made anew each frame: while one draws, or in the
        // frame after it stopped, the frame is compared whole.
        if (moving || s_.moving) changed_ = true;
        s_.moving = moving;

        size_t ui = 0;
        for (Canvas* canvas : Canvas::AllByDrawOrder(world_))
            DrawCanvas(*canvas, ui);
        EndSequence(s_.interface, ui);

        Forget(s_.shapes, s_.build, seenShapes_);
        Forget(s_.labels, s_.build, seenLabels_);
        Forget(s_.sprites, s_.build, seenSprites_);
        Forget(s_.ui, s_.build, seenUi_);

        // Nothing the picture is made from changed, and the list still holds it.
        if (!changed_ && s_.out == &out_ && s_.outRevision != 0 && out_.revision == s_.outRevision)
            return;

        DrawList& next = s_.next;
        next.width = screen.width;
        next.height = screen.height;
        next.clearColor = clear;
        used_ = 0;
        if (camera != nullptr) EmitSorted(next);
        for (const DrawCommand* command : s_.uiCommands)
            Slot(next) = *command;
        next.commands.resize(used_);
        if (!next.SamePicture(out_)) {
            out_.width = next.width;
            out_.height = next.height;
            out_.clearColor = next.clearColor;
            std::swap(out_.commands, next.commands);
            out_.revision = ++gRevision;
        }
        s_.out = &out_;
        s_.outRevision = out_.revision;
    }

  private:
    // As Camera::main(), but of this world whichever world is current.
    Camera* MainCamera() const { return Camera::MainOf(world_); }

    template <class T>
    void Note(T& last, const T& now) {
        if (last == now) return;
        last = now;
        changed_ = true;
    }

    // The drawables met in this build, against the last build's; the slot keeps
    // the entry found for it, so the same drawable in the same place is not
    // looked up again.
    Met& Meet(std::vector<Met>& sequence, size_t& index, const Component* c) {
        if (index < sequence.size()) {
            if (sequence[index].component != c) {
                sequence[index] = {c, nullptr};
                changed_ = true;
            }
        } else {
            sequence.push_back({c, nullptr});
            changed_ = true;
        }
        return sequence[index++];
    }
    void EndSequence(std::vector<Met>& sequence, size_t count) {
        if (sequence.size() == count) return;
        sequence.resize(count);
        changed_ = true;
    }

    // An entry of this component, emptied when it was another's.
    template <class Entry>
    Entry& EntryOf(std::unordered_map<const Component*, Entry>& entries, const Component& c,
                   size_t& seen, Met& met) {
        if (met.entries != &entries) {
            met.entries = &entries;
            met.entry = &entries[&c];
        }
        Entry& e = *static_cast<Entry*>(met.entry);
        if (!e.owner.Is(worldId_, c)) {
            e = Entry{};
            e.owner = {worldId_, c.creationOrder()};
            changed_ = true;
        }
        e.seen = s_.build;
        ++seen;
        return e;
    }

    // The object's world matrix, read again only after some transform moved.
    const glm::mat4& MatrixOf(Placed& placed, const GameObject& go) {
        if (placed.epoch != epoch_) {
            placed.matrix = go.transform().localToWorldMatrix();
            placed.epoch = epoch_;
        }
        return placed.matrix;
    }

    // --- the scene ---------------------------------------------------------------

    // What draws in the scene, from the world's registry: enabled components on
    // active objects, in the order a walk over every object would meet them.
    void CollectScene(size_t& index) {
        const double now = world_.clock().gameTime;
        const GameObject* clipOf = nullptr;
        world_.registry(World::Registry::SceneDrawables).Visit([&](Component& c) {
            const GameObject& go = c.gameObject();
            if (clipOf != &go) {
                clipTop_ = ClipTopOf(go.transform());
                clipOf = &go;
            }
            met_ = &Meet(s_.scene, index, &c);
            if (c.IsKind(kinds::kMeshShape)) {
                const auto* renderer = go.GetComponent<Renderer>();
                const bool on = renderer != nullptr && renderer->enabled();
                AddShape(static_cast<MeshShape&>(c), on ? renderer->material.color : glm::vec4(0));
            } else if (c.IsKind(kinds::kTextLabel)) {
                AddLabel(static_cast<TextLabel&>(c));
            } else if (c.IsKind(kinds::kTrailRenderer) || c.IsKind(kinds::kParticleSystem)) {
                const auto first = static_cast<uint32_t>(s_.dynamic.size());
                if (c.IsKind(kinds::kTrailRenderer)) {
                    AddTrail(static_cast<TrailRenderer&>(c), go.transform().position(), now);
                } else {
                    AddBurst(static_cast<ParticleSystem&>(c), go.transform(), now);
                }
                const auto count = static_cast<uint32_t>(s_.dynamic.size()) - first;
                if (count > 0) s_.drawn.push_back({nullptr, nullptr, first, count});
            } else if (c.IsKind(kinds::kSpriteRenderer)) {
                AddSprite(static_cast<SpriteRenderer&>(c));
            }
        });
    }

    // The nearest enabled clip on the object or above it, as this build found it.
    float ClipTopOf(const Transform& t) {
        const auto address = reinterpret_cast<uintptr_t>(&t);
        State::ClipSlot& slot =
            s_.clips[(uint64_t{address} * 0x9E3779B97F4A7C15ull) >> (64 - State::kClipBits)];
        if (slot.transform == &t && slot.build == s_.build) return slot.top;
        float top = SceneClip::kNone;
        if (const auto* clip = t.gameObject().GetComponent<SceneClip>();
            clip != nullptr && clip->enabled()) {
            top = clip->top;
        } else if (const Transform* parent = t.parent()) {
            top = ClipTopOf(*parent);
        }
        // The parent's look may have taken this slot meanwhile: it is ours again.
        slot = {&t, s_.build, top};
        return top;
    }

    bool AboveClip(float y) const { return y > clipTop_; }

    // A convex polygon on the screen as a fan of triangles appended to `out`,
    // cut at the drawable's clip; the vertices added (none when all of it lies
    // above the clip).
    uint32_t Fan(std::vector<DrawVertex>& poly, std::vector<DrawVertex>& out) {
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
        if (poly.size() < 3) return 0;
        const size_t before = out.size();
        for (size_t i = 2; i < poly.size(); ++i) {
            out.push_back(poly[0]);
            out.push_back(poly[i - 1]);
            out.push_back(poly[i]);
        }
        return static_cast<uint32_t>(out.size() - before);
    }

    // One of the frame's own polygons (a trail's segment).
    void AddDynamicFan(std::vector<DrawVertex>& poly, float depth) {
        const auto first = static_cast<uint32_t>(s_.faceVertices.size());
        const uint32_t count = Fan(poly, s_.faceVertices);
        if (count > 0) s_.dynamic.push_back({depth, 0, nullptr, first, count, nullptr});
    }

    void AddShape(const MeshShape& shape, const glm::vec4& color) {
        ShapeEntry& e = EntryOf(s_.shapes, shape, seenShapes_, *met_);
        const bool shown = color.w > 0.0f;
        Note(e.shown, shown);
        if (!shown) return;
        const glm::mat4& m = MatrixOf(e.placed, shape.gameObject());
        const glm::mat3 linear{m};
        if (!e.solid || e.kind != shape.kind || e.size != shape.size || e.offset != shape.offset ||
            e.bevel != shape.bevel || e.segments != shape.segments || e.color != color ||
            e.linear != linear || e.forward != view_.forward) {
            e.kind = shape.kind;
            e.size = shape.size;
            e.offset = shape.offset;
            e.bevel = shape.bevel;
            e.segments = shape.segments;
            e.color = color;
            e.linear = linear;
            e.forward = view_.forward;
            BuildSolid(shape, e);
            e.solid = true;
            e.projected = false;
        }
        const glm::vec3 translation{m[3]};
        if (!e.projected || e.translation != translation || e.view != viewGeneration_ ||
            e.clip != clipTop_) {
            e.translation = translation;
            e.view = viewGeneration_;
            e.clip = clipTop_;
            Project(e);
            e.projected = true;
            changed_ = true;
        }
        if (!e.faces.empty()) s_.drawn.push_back({&e, nullptr, 0, 0});
    }

    // The visible faces of the solid, lit, in the object's frame before translation.
    void BuildSolid(const MeshShape& shape, ShapeEntry& e) {
        e.corners.clear();
        e.faces.clear();
        const glm::mat3& l = e.linear;
        const glm::vec3 centre = l * (shape.offset + glm::vec3(0, 0, -0.5f * shape.size.z));
        ShapeFaces(shape, s_.polygon, [&](const std::vector<glm::vec3>& local) {
            const auto first = static_cast<uint32_t>(e.corners.size());
            glm::vec3 sum{0.0f};
            for (const glm::vec3& p : local) {
                e.corners.push_back(l * p);
                sum += e.corners.back();
            }
            const auto count = static_cast<uint32_t>(local.size());
            const glm::vec3* w = e.corners.data() + first;
            const glm::vec3 mid = sum / static_cast<float>(count);
            // Newell's normal copes with any convex polygon, whichever way it winds.
            glm::vec3 normal{0.0f};
            for (uint32_t i = 0; i < count; ++i) {
                const glm::vec3& a = w[i];
                const glm::vec3& b = w[(i + 1) % count];
                normal += glm::vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                                    (a.x - b.x) * (a.y + b.y));
            }
            const float length = glm::length(normal);
            // Faces turned away are hidden by the solid's own front.
            bool keep = length > 1e-9f;
            if (keep) {
                normal /= length;
                if (glm::dot(normal, mid - centre) < 0.0f) normal = -normal;
                keep = glm::dot(normal, view_.forward) < 0.0f;
            }
            if (!keep || count < 3) {
                e.corners.resize(first);
                return;
            }
            const float light =
                kAmbient + kDiffuse * std::max(0.0f, glm::dot(normal, kLightDirection));
            e.faces.push_back({mid, {glm::vec3(e.color) * light, e.color.w}, first, count, 0});
        });
    }

    // Each face as a fan of triangles on the screen, at its depth.
    void Project(ShapeEntry& e) {
        e.vertices.clear();
        e.depths.clear();
        const glm::vec3& t = e.translation;
        for (ShapeEntry::Face& face : e.faces) {
            face.vertexFirst = static_cast<uint32_t>(e.vertices.size());
            const glm::vec3* w = e.corners.data() + face.first;
            std::vector<DrawVertex>& fan = s_.fan;
            fan.clear();
            for (uint32_t i = 0; i < face.count; ++i)
                fan.push_back({view_.Project(w[i] + t), face.color});
            face.vertexCount = Fan(fan, e.vertices);
            e.depths.push_back(view_.Depth(face.mid + t));
        }
    }

    void AddCommand(const CommandEntry& e) { s_.drawn.push_back({nullptr, &e, 0, 0}); }

    // What the painter sorts, in the order met: each face of each solid, each
    // command, each of the frame's own runs.
    void MakeItems() {
        s_.items.clear();
        for (const Drawn& d : s_.drawn) {
            if (d.shape != nullptr) {
                const ShapeEntry& e = *d.shape;
                for (size_t f = 0; f < e.faces.size(); ++f) {
                    const ShapeEntry::Face& face = e.faces[f];
                    if (face.vertexCount == 0) continue;  // cut away whole
                    s_.items.push_back({e.depths[f], NextOrder(),
                                        e.vertices.data() + face.vertexFirst, 0, face.vertexCount,
                                        nullptr});
                }
            } else if (d.command != nullptr) {
                s_.items.push_back(
                    {d.command->depth, NextOrder(), nullptr, 0, 0, &d.command->command});
            } else {
                for (uint32_t i = d.first; i < d.first + d.count; ++i) {
                    Item item = s_.dynamic[i];
                    item.order = NextOrder();
                    // A burst's mote: a picture of this build, found only now that
                    // no more are made (its table no longer moves).
                    if (item.count == 0) item.command = &s_.motes[item.first];
                    s_.items.push_back(item);
                }
            }
        }
    }

    void AddLabel(const TextLabel& label) {
        CommandEntry& e = EntryOf(s_.labels, label, seenLabels_, *met_);
        if (e.placed.epoch != epoch_) {
            e.position = label.gameObject().transform().position();
            e.placed.epoch = epoch_;
        }
        if (!e.valid || e.source != label.text || e.color != label.color ||
            e.fontSize != label.fontSize || e.view != viewGeneration_ || e.metrics != metrics_ ||
            e.madeAt != e.position || e.clip != clipTop_) {
            e.clip = clipTop_;
            e.valid = true;
            e.source = label.text;
            e.color = label.color;
            e.fontSize = label.fontSize;
            e.view = viewGeneration_;
            e.metrics = metrics_;
            e.madeAt = e.position;
            e.shown = MakeLabel(label, e.position, e.command, e.depth);
            changed_ = true;
        }
        if (e.shown) AddCommand(e);
    }

    bool MakeLabel(const TextLabel& label, const glm::vec3& position, DrawCommand& command,
                   float& depth) const {
        if (label.text.empty() || label.color.w <= 0.0f) return false;
        const ITextMetrics& metrics = TextMetrics::Current();
        // fontSize is the line height in world units.
        const float lineFactor = metrics.LineHeight(1.0f);
        const float size =
            label.fontSize * view_.pixelsPerUnit / (lineFactor > 0.0f ? lineFactor : 1.0f);
        if (size <= 0.0f) return false;
        const float width = metrics.Width(label.text, size);
        const float height = metrics.LineHeight(size);
        command = DrawCommand{};
        command.kind = DrawCommand::Kind::Text;
        command.text = label.text;
        command.size = size;
        command.color = label.color;
        command.origin = view_.Project(position) - glm::vec2(width, height) * 0.5f;
        // A label reaching above the clip is left out whole: text is not cut.
        if (AboveClip(command.origin.y + height)) return false;
        depth = view_.Depth(position) - kLabelDepthBias;
        return true;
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
            AddDynamicFan(fan, view_.Depth((a.position + b.position) * 0.5f) + kTrailDepthBias);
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

    // A burst that pops out and fades within one particle lifetime after each play.
    void AddBurst(ParticleSystem& burst, const Transform& where, double now) {
        if (burst.playCount() != burst.drawnPlayCount) {
            burst.drawnPlayCount = burst.playCount();
            burst.drawnPlayTime = now;
        }
        if (!burst.isPlaying() || burst.drawnPlayCount == 0) return;
        const float life = burst.main.startLifetime;
        const float t = life > 0.0f ? static_cast<float>((now - burst.drawnPlayTime) / life) : 1.0f;
        if (t < 0.0f || t >= 1.0f) return;
        const glm::vec4 base = burst.main.startColor;
        if (base.w <= 0.0f) return;
        const glm::vec3 position = where.position();
        for (int i = 0; i < kBurstParticles; ++i) {
            // Each mote has its own pace, reach and size, so the ring never reads
            // as a stamped pattern; the slowest lives the whole lifetime.
            const float pace = 0.6f + 0.4f * static_cast<float>((i * 5) % 4) / 3.0f;
            const float reach = 0.7f + 0.3f * static_cast<float>((i * 7) % 3) / 2.0f;
            const float grain = 0.75f + 0.25f * static_cast<float>((i * 3) % 4) / 3.0f;
            const float u = t / pace;
            if (u >= 1.0f) continue;
            const float left = 1.0f - u;
            // Eased out: most of the flight in the first moments, then drifting
            // to rest as it shrinks and fades.
            const float spread = kBurstRadius * reach * (1.0f - left * left * left);
            const float alpha = base.w * left * left;
            const float width = kBurstParticleSize * grain * (0.4f + 0.6f * left);
            // Golden-angle spiral: even directions, a little rise towards the camera.
            const float a = static_cast<float>(i) * 2.39996f;
            const float lift = 0.3f + 0.7f * static_cast<float>(i % 3) / 2.0f;
            const glm::vec3 p = position + glm::vec3(std::cos(a), std::sin(a), -lift) * spread;
            const glm::vec2 c = view_.Project(p);
            const float r = 0.5f * width * view_.pixelsPerUnit;
            // A picture cannot be cut: a mote reaching above the clip is left out.
            if (AboveClip(c.y + r)) continue;
            if (motes_ == s_.motes.size()) s_.motes.emplace_back();
            DrawCommand& command = s_.motes[motes_];
            command.kind = DrawCommand::Kind::Image;
            command.texture = kBurstPicture;
            command.color = {glm::vec3(base), alpha};
            Quad(command, c - glm::vec2(r), c + glm::vec2(r));
            s_.dynamic.push_back({view_.Depth(p), 0, nullptr, motes_, 0, nullptr});
            ++motes_;
        }
    }

    void AddSprite(const SpriteRenderer& sprite) {
        CommandEntry& e = EntryOf(s_.sprites, sprite, seenSprites_, *met_);
        const glm::mat4& m = MatrixOf(e.placed, sprite.gameObject());
        if (!e.valid || e.source != sprite.material.name || e.color != sprite.material.color ||
            e.matrix != m || e.view != viewGeneration_ || e.clip != clipTop_) {
            e.valid = true;
            e.clip = clipTop_;
            e.source = sprite.material.name;
            e.color = sprite.material.color;
            e.matrix = m;
            e.view = viewGeneration_;
            e.shown = MakeSprite(sprite, m, e.command, e.depth);
            changed_ = true;
        }
        if (e.shown) AddCommand(e);
    }

    bool MakeSprite(const SpriteRenderer& sprite, const glm::mat4& m, DrawCommand& command,
                    float& depth) const {
        if (sprite.material.color.w <= 0.0f) return false;
        command = DrawCommand{};
        command.kind = DrawCommand::Kind::Image;
        command.texture = sprite.material.name;
        command.color = sprite.material.color;
        const std::array<glm::vec2, 4> corners{glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f),
                                               glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f)};
        for (const glm::vec2& corner : corners) {
            const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 0.0f, 1.0f));
            command.vertices.push_back(
                {view_.Project(p), command.color, corner + glm::vec2(0.5f, 0.5f)});
            // A picture reaching above the clip is left out whole.
            if (AboveClip(command.vertices.back().position.y)) return false;
        }
        const glm::vec3 centre = glm::vec3(m * glm::vec4(0, 0, 0, 1));
        depth = view_.Depth(centre);
        return true;
    }

    uint32_t NextOrder() { return order_++; }

    DrawCommand& Slot(DrawList& list) {
        if (used_ == list.commands.size()) list.commands.emplace_back();
        return list.commands[used_++];
    }

    // Farthest first; consecutive triangle runs share one command. The last
    // frame's order is tried first: it still holds unless something passed
    // something else in depth.
    void EmitSorted(DrawList& next) {
        MakeItems();
        const std::vector<Item>& items = s_.items;
        std::vector<uint32_t>& order = s_.painterOrder;
        auto before = [&](uint32_t a, uint32_t b) {
            const Item& x = items[a];
            const Item& y = items[b];
            if (x.depth != y.depth) return x.depth > y.depth;
            return x.order < y.order;
        };
        bool sorted = order.size() == items.size();
        for (size_t i = 1; sorted && i < order.size(); ++i)
            sorted = before(order[i - 1], order[i]);
        if (!sorted) {
            order.resize(items.size());
            for (uint32_t i = 0; i < order.size(); ++i)
                order[i] = i;
            HeapSort(order.begin(), order.end(), before);
        }
        DrawCommand* triangles = nullptr;
        for (uint32_t index : order) {
            const Item& item = items[index];
            if (item.command != nullptr) {
                Slot(next) = *item.command;
                triangles = nullptr;
                continue;
            }
            if (triangles == nullptr) {
                triangles = &Slot(next);
                triangles->kind = DrawCommand::Kind::Triangles;
                triangles->vertices.clear();
                triangles->texture.clear();
                triangles->text.clear();
                triangles->origin = {0, 0};
                triangles->size = 0;
                triangles->color = {1, 1, 1, 1};
            }
            const DrawVertex* from =
                item.vertices != nullptr ? item.vertices : s_.faceVertices.data() + item.first;
            triangles->vertices.insert(triangles->vertices.end(), from, from + item.count);
        }
    }

    // --- the interface -----------------------------------------------------------

    // The canvas's drawables in hierarchy order (a nested canvas waits for its
    // own turn), each object's faded by its view groups.
    void DrawCanvas(const Canvas& canvas, size_t& index) {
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
            if (!c->IsKind(kinds::kUiImage) && !c->IsKind(kinds::kUiText) &&
                !c->IsKind(kinds::kUiParticleEmitter))
                continue;
            UiEntry& e = EntryOf(s_.ui, *c, seenUi_, Meet(s_.interface, index, c));
            if (c->IsKind(kinds::kUiImage)) {
                DrawUiImage(static_cast<const UiImage&>(*c), groupAlpha, e);
            } else if (c->IsKind(kinds::kUiText)) {
                DrawUiText(static_cast<const UiText&>(*c), groupAlpha, e);
            } else {
                DrawUiParticles(static_cast<const UiParticleEmitter&>(*c), groupAlpha, e);
            }
            for (const DrawCommand& command : e.commands)
                s_.uiCommands.push_back(&command);
        }
    }

    static void Quad(DrawCommand& command, glm::vec2 lo, glm::vec2 hi) {
        command.vertices.clear();
        command.vertices.push_back({{lo.x, lo.y}, command.color, {0, 0}});
        command.vertices.push_back({{hi.x, lo.y}, command.color, {1, 0}});
        command.vertices.push_back({{hi.x, hi.y}, command.color, {1, 1}});
        command.vertices.push_back({{lo.x, hi.y}, command.color, {0, 1}});
    }

    void DrawUiImage(const UiImage& image, float groupAlpha, UiEntry& e) {
        const auto* r = image.GetComponent<RectTransform>();
        const bool placed = r != nullptr;
        const UiRect rect = placed ? r->ScreenRect() : UiRect{};
        if (e.valid && e.placed == placed && e.rect == rect && e.color == image.color &&
            e.alpha == groupAlpha && e.source == image.sprite)
            return;
        e.valid = true;
        e.placed = placed;
        e.rect = rect;
        e.color = image.color;
        e.alpha = groupAlpha;
        e.source = image.sprite;
        changed_ = true;
        e.commands.clear();
        const float alpha = image.color.w * groupAlpha;
        if (!placed || alpha <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
        DrawCommand& command = e.commands.emplace_back();
        command.kind = DrawCommand::Kind::Image;
        command.texture = image.sprite;
        command.color = {glm::vec3(image.color), alpha};
        Quad(command, rect.min(), rect.max());
    }

    void DrawUiText(const UiText& text, float groupAlpha, UiEntry& e) {
        const auto* r = text.GetComponent<RectTransform>();
        const bool placed = r != nullptr && !text.text.empty();
        glm::vec2 pivot{0.0f}, probe{0.0f};
        UiRect area;
        if (placed) {
            pivot = glm::vec2(r->position());
            // Pixels per unit of the label's own rectangle, read back from the layout.
            probe = r->ScreenPointToLocalPoint(pivot + glm::vec2(100.0f, 100.0f));
            area = r->rect();
        }
        if (e.valid && e.placed == placed && e.source == text.text && e.pivot == pivot &&
            e.probe == probe && e.rect == area && e.alpha == groupAlpha && e.color == text.color &&
            e.fontSize == text.fontSize && e.alignment == text.alignment &&
            e.sheet == text.spriteSheet && e.metrics == metrics_)
            return;
        e.valid = true;
        e.placed = placed;
        e.source = text.text;
        e.pivot = pivot;
        e.probe = probe;
        e.rect = area;
        e.alpha = groupAlpha;
        e.color = text.color;
        e.fontSize = text.fontSize;
        e.alignment = text.alignment;
        e.sheet = text.spriteSheet;
        e.metrics = metrics_;
        changed_ = true;
        e.commands.clear();
        if (!placed || probe.x == 0.0f || probe.y == 0.0f) return;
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
            e.commands.push_back(std::move(command));
        }
    }

    // Particles move every frame they live: made anew, kept only to compare.
    void DrawUiParticles(const UiParticleEmitter& emitter, float groupAlpha, UiEntry& e) {
        std::vector<DrawCommand>& made = s_.particles;
        made.clear();
        if (!emitter.Particles().empty()) {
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
                DrawCommand& command = made.emplace_back();
                command.kind = DrawCommand::Kind::Image;
                command.texture = texture;
                command.color = {glm::vec3(color), alpha};
                const glm::vec2 c{p.position.x, p.position.y};
                Quad(command, c - glm::vec2(half), c + glm::vec2(half));
            }
        }
        if (e.valid && e.commands == made) return;
        e.valid = true;
        std::swap(e.commands, made);
        changed_ = true;
    }

    World& world_;
    DrawList& out_;
    State& s_;
    uint64_t worldId_;
    uint64_t epoch_;
    uint64_t metrics_;
    View view_;
    Met* met_ = nullptr;
    uint64_t viewGeneration_ = 0;
    uint32_t order_ = 0;
    float clipTop_ = SceneClip::kNone;  // of the drawable being added
    size_t used_ = 0;
    uint32_t motes_ = 0;  // burst pictures made this build
    bool changed_ = false;
    size_t seenShapes_ = 0, seenLabels_ = 0, seenSprites_ = 0, seenUi_ = 0;
};

DrawListCache& ThreadCache() {
    thread_local DrawListCache cache;
    return cache;
}

}  // namespace

void BuildDrawList(World& world, DrawList& out, DrawListCache& cache) {
    Builder(world, out, *cache.state_).Build();
}

void BuildDrawList(World& world, DrawList& out) {
    BuildDrawList(world, out, ThreadCache());
}

}  // namespace rt
