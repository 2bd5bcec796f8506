#include "platform/render/draw_list.hpp"

#include "platform/core/world.hpp"

namespace rt {

void BuildDrawList(World& world, DrawList& out) {
    out.commands.clear();
    out.width = world.screen().width;
    out.height = world.screen().height;
}

}  // namespace rt
