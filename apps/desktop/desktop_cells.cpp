#include "desktop_cells.hpp"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"

namespace tilerise::desktop {

void DumpCells(std::ostream& out, int pictureHeight) {
    rt::Camera* camera = rt::Camera::main();
    if (camera == nullptr || rt::World::Current().FindObjectOfType<GridManager>() == nullptr)
        return;
    const auto& nodes = GridManager::instance()->Nodes;
    std::set<float> xs, ys;
    for (GridNode* n : nodes) {
        xs.insert(n->Position().x);
        ys.insert(n->Position().y);
    }
    for (GridNode* n : nodes) {
        const Tile* tile = n->GetTile();
        if (tile == nullptr) continue;
        const glm::vec3 p = n->Position();
        const float depth = 0.85f + 0.15f * static_cast<float>(tile->Number);
        const glm::vec3 screen =
            camera->WorldToScreenPoint(glm::vec3(p.x - 0.34f, p.y + 0.34f, -depth));
        nlohmann::json line;
        line["cell"] = {std::distance(xs.begin(), xs.find(p.x)),
                        std::distance(ys.begin(), ys.find(p.y))};
        line["number"] = tile->Number;
        line["x"] = static_cast<int>(std::lround(screen.x));
        line["y"] = static_cast<int>(std::lround(static_cast<float>(pictureHeight) - screen.y));
        out << line.dump() << "\n";
    }
    out.flush();
}

}  // namespace tilerise::desktop
