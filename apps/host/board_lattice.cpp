#include "host/board_lattice.hpp"

#include <algorithm>
#include <iterator>
#include <limits>
#include <set>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "platform/core/world.hpp"

namespace tilerise::host {

std::vector<GridNode*> CurrentNodes() {
    if (FindInScene<GridManager>() == nullptr) return {};
    return GridManager::instance()->Nodes;
}

BoardLattice LatticeOf(const std::vector<GridNode*>& nodes) {
    std::set<float> sx, sy;
    for (GridNode* n : nodes) {
        sx.insert(n->Position().x);
        sy.insert(n->Position().y);
    }
    return {{sx.begin(), sx.end()}, {sy.begin(), sy.end()}};
}

LatticeCell CellOf(const BoardLattice& lattice, const GridNode& node) {
    const glm::vec3 p = node.Position();
    auto place = [](const std::vector<float>& sorted, float v) {
        const auto it = std::find(sorted.begin(), sorted.end(), v);
        return static_cast<int>(std::distance(sorted.begin(), it));
    };
    return {place(lattice.xs, p.x), place(lattice.ys, p.y)};
}

GridNode* NearestNode(float x, float y) {
    GridNode* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (GridNode* node : CurrentNodes()) {
        glm::vec3 p = node->Position();
        float d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = node;
        }
    }
    return best;
}

}  // namespace tilerise::host
