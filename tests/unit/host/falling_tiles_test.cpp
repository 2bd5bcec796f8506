// Tiles dropping in after a merge fall from above the board: their blocks,
// numbers and trails must not be drawn across the display at the top (the
// score, the day's best, the energy counter), on any frame of the fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/headless_run.hpp"
#include "host/script_line.hpp"
#include "host/ui_probe.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/ui/text_metrics.hpp"

namespace {

using json = nlohmann::ordered_json;

struct Box {
    float x0, y0, x1, y1;  // screen pixels, origin bottom-left
    bool Overlaps(const Box& o) const {
        return x0 < o.x1 - 0.5f && o.x0 < x1 - 0.5f && y0 < o.y1 - 0.5f && o.y0 < y1 - 0.5f;
    }
};

Box FromPicture(const json& r, int height) {
    const float x = r["x"].get<float>();
    const float y = r["y"].get<float>();
    const float w = r["w"].get<float>();
    const float h = r["h"].get<float>();
    return {x, static_cast<float>(height) - y - h, x + w, static_cast<float>(height) - y};
}

// The display's texts and plates at the top, where they are drawn.
std::vector<Box> TopDisplay(rt::World& world, int height) {
    std::vector<Box> boxes;
    const json ui = tilerise::host::UiOnPicture(world, height);
    for (const auto& e : ui["elements"]) {
        const std::string path = e["path"];
        if (path.rfind("GameplayScreen/SafeArea/TopBar/", 0) != 0) continue;
        boxes.push_back(FromPicture(e.contains("textRect") ? e["textRect"] : e["rect"], height));
    }
    return boxes;
}

// The scene's part of the frame: the commands before the canvases', which are
// those a frame without the camera still draws.
std::vector<Box> SceneBoxes(rt::World& world) {
    rt::DrawList full;
    rt::DrawList canvases;
    rt::BuildDrawList(world, full);
    rt::Camera* camera = rt::Camera::MainOf(world);
    camera->SetEnabled(false);
    rt::BuildDrawList(world, canvases);
    camera->SetEnabled(true);
    std::vector<Box> boxes;
    const size_t scene = full.commands.size() - canvases.commands.size();
    const rt::ITextMetrics& metrics = rt::TextMetrics::Current();
    for (size_t i = 0; i < scene; ++i) {
        const rt::DrawCommand& c = full.commands[i];
        if (c.kind == rt::DrawCommand::Kind::Text) {
            boxes.push_back({c.origin.x, c.origin.y, c.origin.x + metrics.Width(c.text, c.size),
                             c.origin.y + metrics.LineHeight(c.size)});
            continue;
        }
        // Pictures in the scene are the background and the tutorial's: not the board's.
        if (c.kind != rt::DrawCommand::Kind::Triangles) continue;
        for (size_t v = 0; v + 2 < c.vertices.size(); v += 3) {
            Box b{1e9f, 1e9f, -1e9f, -1e9f};
            for (size_t k = v; k < v + 3; ++k) {
                const glm::vec2 p = c.vertices[k].position;
                b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x),
                     std::max(b.y1, p.y)};
            }
            boxes.push_back(b);
        }
    }
    return boxes;
}

class FallingTiles : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(FallingTiles, AreNotDrawnAcrossTheDisplayAtTheTop) {
    const auto [w, h] = GetParam();
    std::ostringstream out;
    tilerise::host::HeadlessOptions options;
    options.screenWidth = w;
    options.screenHeight = h;
    options.seed = 7;
    tilerise::host::HeadlessRun driver(options, out);
    ASSERT_EQ(driver.Setup(), 0);
    int n = 0;
    auto run = [&](const std::string& line) {
        driver.Execute(tilerise::host::ParseScriptLine(line, ++n));
    };
    for (const char* line :
         {"settle", "tapcell 1 0", "settle", "tapcell 1 0", "settle", "tapcell 1 0", "settle",
          "tapcell 1 0", "settle", "settle", "wait 3", "settle"})
        run(line);

    rt::World& world = driver.world();
    int crossings = 0;  // frames with a tile's block under the display, as laid out
    int drawnAcross = 0;
    std::string first;
    // Taps along the bottom row: some merge, and fresh tiles drop into the gaps.
    for (int column = 0; column < 3; ++column) {
        run("tapcell " + std::to_string(column) + " 0");
        for (int frame = 0; frame < 150; ++frame) {
            run("frames 1");
            const std::vector<Box> display = TopDisplay(world, h);
            for (const auto& c : tilerise::host::CellRectsOnPicture(world, h)) {
                const Box tile = FromPicture(c["rect"], h);
                if (std::any_of(display.begin(), display.end(),
                                [&](const Box& d) { return d.Overlaps(tile); })) {
                    ++crossings;
                    break;
                }
            }
            for (const Box& drawn : SceneBoxes(world)) {
                for (const Box& d : display) {
                    if (!drawn.Overlaps(d)) continue;
                    if (drawnAcross++ == 0) {
                        std::ostringstream s;
                        s << "frame " << world.clock().frameCount << ": [" << drawn.x0 << ","
                          << drawn.y0 << " .. " << drawn.x1 << "," << drawn.y1
                          << "] over the display at [" << d.x0 << "," << d.y0 << " .. " << d.x1
                          << "," << d.y1 << "]";
                        first = s.str();
                    }
                }
            }
        }
    }
    // The taps made tiles fall in through the display's height...
    EXPECT_GT(crossings, 0) << out.str().substr(0, 4000);
    // ...and none of it was drawn there.
    EXPECT_EQ(drawnAcross, 0) << first;
}

INSTANTIATE_TEST_SUITE_P(Screens, FallingTiles,
                         ::testing::Values(std::pair{1080, 1920}, std::pair{390, 844},
                                           std::pair{1280, 800}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& param) {
                             return "W" + std::to_string(param.param.first) + "H" +
                                    std::to_string(param.param.second);
                         });

}  // namespace
