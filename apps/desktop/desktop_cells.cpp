#include "desktop_cells.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "board/tile_screen_points.hpp"

namespace tilerise::desktop {

void DumpCells(std::ostream& out, int pictureHeight) {
    // Near the far left corner of the top face: neither the label nor the
    // building covers it.
    for (const TileOnScreen& t : TileScreenPoints({-0.34f, 0.34f})) {
        nlohmann::json line;
        line["cell"] = {t.column, t.row};
        line["number"] = t.number;
        line["x"] = static_cast<int>(std::lround(t.screen.x));
        line["y"] = static_cast<int>(std::lround(static_cast<float>(pictureHeight) - t.screen.y));
        out << line.dump() << "\n";
    }
    out.flush();
}

}  // namespace tilerise::desktop
