#pragma once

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
};

// A whole frame, back to front: the front-end draws the commands in order.
struct DrawList {
    int width = 0;
    int height = 0;
    glm::vec4 clearColor{0, 0, 0, 1};
    std::vector<DrawCommand> commands;
};

// The whole frame: the 3D scene through Camera::main(), then the canvases by
// sort order. Clears `out` first and reuses its storage.
void BuildDrawList(World& world, DrawList& out);

}  // namespace rt
