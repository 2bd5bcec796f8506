#include "host/cell_probe.hpp"

#include <cmath>

#include "host/tile_screen_points.hpp"

namespace tilerise::host {

nlohmann::ordered_json CellsOnPicture(int pictureHeight, glm::vec2 onFace) {
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    for (const TileOnScreen& t : TileScreenPoints(onFace)) {
        nlohmann::ordered_json cell;
        cell["cell"] = {t.column, t.row};
        cell["number"] = t.number;
        cell["x"] = static_cast<int>(std::lround(t.screen.x));
        cell["y"] = static_cast<int>(std::lround(static_cast<float>(pictureHeight) - t.screen.y));
        cells.push_back(std::move(cell));
    }
    return cells;
}

}  // namespace tilerise::host
