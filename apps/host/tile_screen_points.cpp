#include "host/tile_screen_points.hpp"

#include <iterator>
#include <set>

#include <glm/vec3.hpp>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"

namespace tilerise::host {

std::vector<TileOnScreen> TileScreenPoints(glm::vec2 offset) {
    std::vector<TileOnScreen> out;
    rt::Camera* camera = rt::Camera::main();
    if (camera == nullptr || rt::World::Current().FindObjectOfType<GridManager>() == nullptr)
        return out;
    const auto& nodes = GridManager::instance()->Nodes;
    std::set<float> xs, ys;
    for (const GridNode* n : nodes) {
        xs.insert(n->Position().x);
        ys.insert(n->Position().y);
    }
    for (const GridNode* n : nodes) {
        const Tile* tile = n->GetTile();
        if (tile == nullptr) continue;
        const glm::vec3 p = n->Position();
        // The top face stands towards the camera by the block's depth.
        const glm::vec3 face(p.x + offset.x, p.y + offset.y, -Tile::BlockDepth(tile->Number));
        const glm::vec3 screen = camera->WorldToScreenPoint(face);
        out.push_back({static_cast<int>(std::distance(xs.begin(), xs.find(p.x))),
                       static_cast<int>(std::distance(ys.begin(), ys.find(p.y))), tile->Number,
                       glm::vec2(screen.x, screen.y)});
    }
    return out;
}

}  // namespace tilerise::host
