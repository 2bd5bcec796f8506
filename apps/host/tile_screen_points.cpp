#include "host/tile_screen_points.hpp"

#include <glm/vec3.hpp>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "host/board_lattice.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"

namespace tilerise::host {

std::vector<TileOnScreen> TileScreenPoints(glm::vec2 offset) {
    std::vector<TileOnScreen> out;
    rt::Camera* camera = rt::Camera::main();
    if (camera == nullptr || rt::World::Current().FindObjectOfType<GridManager>() == nullptr)
        return out;
    const auto& nodes = GridManager::instance()->Nodes;
    const BoardLattice lattice = LatticeOf(nodes);
    for (const GridNode* n : nodes) {
        const Tile* tile = n->GetTile();
        if (tile == nullptr) continue;
        const glm::vec3 p = n->Position();
        // The top face stands towards the camera by the block's depth.
        const glm::vec3 face(p.x + offset.x, p.y + offset.y, -Tile::BlockDepth(tile->Number));
        const glm::vec3 screen = camera->WorldToScreenPoint(face);
        const LatticeCell cell = CellOf(lattice, *n);
        out.push_back({cell.column, cell.row, tile->Number, glm::vec2(screen.x, screen.y)});
    }
    return out;
}

}  // namespace tilerise::host
