#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace rt {

class World;

// One corner handed to the rasteriser: screen pixels with the origin at the
// bottom-left, a straight (not premultiplied) colour and a texture coordinate.
struct DrawVertex {
    glm::vec2 position{0, 0};
    glm::vec4 color{1, 1, 1, 1};
    glm::vec2 uv{0, 0};

    bool operator==(const DrawVertex&) const = default;
};

struct DrawCommand {
    enum class Kind { Triangles, Image, Text };
    Kind kind = Kind::Triangles;
    // Triangles: every three a triangle. Image: four corners (bl, br, tr, tl), uv 0..1.
    std::vector<DrawVertex> vertices;
    // Image: picture name ("button", "card", "icons:4", a building design name, ...);
    // empty for a plain rectangle in the tint colour.
    std::string texture;
    std::string text;        // Text: UTF-8, one run of one size and colour
    glm::vec2 origin{0, 0};  // Text: bottom-left of the run's box, pixels
    float size = 0;          // Text: font size in pixels (line height = 1.2 * size)
    // Text and Image tint, alpha already multiplied down the view groups.
    glm::vec4 color{1, 1, 1, 1};

    bool operator==(const DrawCommand&) const = default;
};

// A whole frame, back to front: the front-end draws the commands in order.
struct DrawList {
    int width = 0;
    int height = 0;
    glm::vec4 clearColor{0, 0, 0, 1};
    std::vector<DrawCommand> commands;
    // Rises whenever a build leaves a picture in the list that differs from the
    // one it held: a front-end that has shown revision r has nothing new to show
    // while the list stays at r (a window that lost its pixels still redraws).
    uint64_t revision = 0;

    // The same picture: size, clear colour and every command (not the revision).
    bool SamePicture(const DrawList& other) const {
        return width == other.width && height == other.height && clearColor == other.clearColor &&
               commands == other.commands;
    }
};

// What a build keeps for the next one: each drawable's geometry, laid-out text
// and place in the painter's order, kept while its inputs (transform, shape,
// material, text, rectangle, view groups' alpha, camera, fonts) stay the same.
// A cache only ever saves work: a build through it gives the same list as a
// build through a new one.
class DrawListCache {
  public:
    DrawListCache();
    ~DrawListCache();
    DrawListCache(const DrawListCache&) = delete;
    DrawListCache& operator=(const DrawListCache&) = delete;

    struct State;

  private:
    friend void BuildDrawList(World& world, DrawList& out, DrawListCache& cache);
    std::unique_ptr<State> state_;
};

// The whole frame: the 3D scene through Camera::main(), then the canvases by
// sort order, into `out` (its storage reused). When the picture is the one
// `out` already holds, `out` is left as it is, revision included.
void BuildDrawList(World& world, DrawList& out, DrawListCache& cache);
// The same through this thread's own cache.
void BuildDrawList(World& world, DrawList& out);

}  // namespace rt
