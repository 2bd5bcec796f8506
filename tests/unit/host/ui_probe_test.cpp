/*
 * Checks the JSON description of the interface that the probe gives: which elements are visible,
 * where they lie on the picture, what they say and whether a press would reach them. Two tests
 * build a small scene by hand, so that each expected rectangle can be worked out from canvas
 * units, and query the probe directly; one of them also compares its answer with a real press
 * through the event system. The last test runs the game through the headless driver and reads the
 * same kind of data back from its printed output, one JSON object a line.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "host/headless_run.hpp"
#include "host/script_line.hpp"
#include "host/ui_probe.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text_metrics.hpp"
#include "platform/ui/ui_text.hpp"

namespace {

using json = nlohmann::ordered_json;

// A 540 x 960 screen (half the reference: one canvas unit is half a pixel) with
// a panel in a half-transparent view group holding a button with a caption, a
// faded label, an empty label, a hidden image and a plate over a second button.
struct ProbeScene {
    // The world owns the objects; the pointers below reach into it and are valid only as long as
    // the scene lives.
    rt::World world;
    rt::CanvasGroup* group = nullptr;
    rt::Button* button = nullptr;
    rt::Button* covered = nullptr;
    rt::EventSystem* events = nullptr;

    // Both anchors are the same point, so sizeDelta is the full size and `at` the offset of the
    // rectangle's centre from that point, in canvas units with y upwards.
    static rt::RectTransform* Rect(rt::GameObject* go, glm::vec2 anchor, glm::vec2 at,
                                   glm::vec2 size) {
        auto* r = go->AddComponent<rt::RectTransform>();
        r->SetAnchors(anchor, anchor);
        r->anchoredPosition = at;
        r->sizeDelta = size;
        return r;
    }

    ProbeScene() {
        world.screen().width = 540;
        world.screen().height = 960;
        // 40 pixels are left free at the top and at the bottom (40 + 880 + 40 = 960), so the area
        // reads the same whichever edge y is counted from.
        world.screen().safeArea = {0, 40, 540, 880};
        auto* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<rt::Canvas>();
        auto* panel = world.CreateGameObject("Panel", &canvas->transform());
        panel->AddComponent<rt::RectTransform>()->Stretch();
        group = panel->AddComponent<rt::CanvasGroup>();
        // The group's opacity applies to what is under it: the button, opaque itself, must be
        // reported at 0.5.
        group->alpha = 0.5f;

        // Centred 400 x 200 units at (540, 1600): 200 x 100 pixels, its centre
        // 160 pixels below the top.
        auto* b = world.CreateGameObject("Play", &panel->transform());
        Rect(b, {0.5f, 0.5f}, {0, 640}, {400, 200});
        b->AddComponent<rt::UiImage>();
        button = b->AddComponent<rt::Button>();
        auto* caption = world.CreateGameObject("Caption", &b->transform());
        caption->AddComponent<rt::RectTransform>()->Stretch();
        auto* text = caption->AddComponent<rt::UiText>();
        text->SetText("<color=#FF0000>GO</color><br>now");
        text->fontSize = 40.0f;
        text->alignment = rt::TextAlignment::Center;
        // The caption fills the button and is drawn over it; it must not be the thing a press
        // hits.
        text->raycastTarget = false;

        auto* faded = world.CreateGameObject("Faded", &panel->transform());
        Rect(faded, {0, 0}, {100, 100}, {200, 50});
        auto* fadedText = faded->AddComponent<rt::UiText>();
        fadedText->SetText("gone");
        // Opacity zero in the text's own colour, while the object stays active: a different reason
        // to be left out than the empty text or the inactive image below.
        fadedText->color.w = 0.0f;
        auto* empty = world.CreateGameObject("Empty", &panel->transform());
        Rect(empty, {0, 0}, {100, 300}, {200, 50});
        empty->AddComponent<rt::UiText>();
        auto* hidden = world.CreateGameObject("Hidden", &panel->transform());
        Rect(hidden, {0, 0}, {100, 500}, {200, 50});
        hidden->AddComponent<rt::UiImage>();
        hidden->SetActive(false);

        // Under and Plate hang from the canvas, not the panel, so changes to the group leave them
        // alone. The plate comes later and is drawn on top: it spans 100 to 500 units both ways,
        // the button 200 to 400, so no part of the button is free.
        auto* under = world.CreateGameObject("Under", &canvas->transform());
        Rect(under, {0, 0}, {300, 300}, {200, 200});
        under->AddComponent<rt::UiImage>();
        covered = under->AddComponent<rt::Button>();
        auto* plate = world.CreateGameObject("Plate", &canvas->transform());
        Rect(plate, {0, 0}, {300, 300}, {400, 400});
        plate->AddComponent<rt::UiImage>();

        events = world.CreateGameObject("EventSystem")->AddComponent<rt::EventSystem>();
    }

    // Finds an element by its full path. An unlisted path gives a JSON null, and reading a bool or
    // number out of that throws, so a missing element fails the test instead of passing as a
    // default.
    json Element(const json& probe, const std::string& path) const {
        for (const auto& e : probe["elements"]) {
            if (e["path"] == path) return e;
        }
        return nullptr;
    }
};

TEST(UiProbe, ListsWhatIsVisibleWithPathsTextsRectanglesAndOpacity) {
    rt::TextMetrics::Install(nullptr);  // the headless monospace: 0.55 em a code point
    ProbeScene s;
    // The second argument is the picture's height, here the same as the screen's.
    const json probe = tilerise::host::UiOnPicture(s.world, 960);
    EXPECT_EQ(probe["screen"], json::parse(R"({"w":540,"h":960})"));
    EXPECT_EQ(probe["safe"], json::parse(R"({"x":0,"y":40,"w":540,"h":880})"));

    std::vector<std::string> paths;
    for (const auto& e : probe["elements"])
        paths.push_back(e["path"]);
    // Drawing order; nothing faded out, empty or inactive.
    EXPECT_EQ(paths, (std::vector<std::string>{"Canvas/Panel/Play", "Canvas/Panel/Play/Caption",
                                               "Canvas/Under", "Canvas/Plate"}));

    const json play = s.Element(probe, "Canvas/Panel/Play");
    EXPECT_EQ(play["kind"], "button");
    // Picture coordinates run down from the top. Left is 270 - 100 = 170; the centre is 480 + 320
    // = 800 pixels above the bottom, so the top edge is 960 - 800 - 50 = 110.
    EXPECT_EQ(play["rect"], json::parse(R"({"x":170,"y":110,"w":200,"h":100})"));
    EXPECT_DOUBLE_EQ(play["alpha"].get<double>(), 0.5);
    EXPECT_TRUE(play["delivered"].get<bool>());

    const json caption = s.Element(probe, "Canvas/Panel/Play/Caption");
    EXPECT_EQ(caption["kind"], "label");
    // Colour tags are dropped and the break becomes a newline.
    EXPECT_EQ(caption["text"], "GO\nnow");
    // The caption is stretched over its parent, so its box equals the button's; the space its
    // letters take is reported apart, as textRect.
    EXPECT_EQ(caption["rect"], play["rect"]);
    // Two lines of 40 units (20 pixels) at 1.2 em, the wider "now" 3 x 0.55 em,
    // centred in the button.
    const json text = caption["textRect"];
    // 3 letters x 0.55 x 20 pixels = 33 wide; 2 lines x 1.2 x 20 = 48 high. Half of each is then
    // taken from the button's centre (270, 160) for the corner.
    EXPECT_DOUBLE_EQ(text["w"].get<double>(), 33.0);
    EXPECT_DOUBLE_EQ(text["h"].get<double>(), 48.0);
    EXPECT_DOUBLE_EQ(text["x"].get<double>(), 270.0 - 16.5);
    EXPECT_DOUBLE_EQ(text["y"].get<double>(), 160.0 - 24.0);

    const json plate = s.Element(probe, "Canvas/Plate");
    EXPECT_EQ(plate["kind"], "image");
    // Only a button can take a press, so a plain image has no such key at all, rather than a false
    // one.
    EXPECT_FALSE(plate.contains("delivered"));
    // A plate drawn over the button takes the tap.
    EXPECT_FALSE(s.Element(probe, "Canvas/Under")["delivered"].get<bool>());
}

// Each case changes one thing in a fresh scene, so no change carries over to the next. The probe's
// answer is held against the expected value and then against a real press on the same scene, which
// keeps the two from drifting apart.
TEST(UiProbe, DeliveredFollowsWhatAPressWouldMeet) {
    struct Case {
        const char* what;
        void (*change)(ProbeScene&);
        bool delivered;
    };
    const Case cases[] = {
        {"as built", [](ProbeScene&) {}, true},
        {"button not interactable", [](ProbeScene& s) { s.button->interactable = false; }, false},
        {"group not interactable", [](ProbeScene& s) { s.group->interactable = false; }, false},
        {"group lets hits through", [](ProbeScene& s) { s.group->blocksRaycasts = false; }, false},
        {"event system off", [](ProbeScene& s) { s.events->SetEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeScene s;
        c.change(s);
        const json probe = tilerise::host::UiOnPicture(s.world, 960);
        EXPECT_EQ(s.Element(probe, "Canvas/Panel/Play")["delivered"].get<bool>(), c.delivered);
        // The probe presses nothing.
        EXPECT_EQ(rt::EventSystem::PressWithCurrent(*s.button), c.delivered);
    }
}

// Through the driver: the tutorial's board and caption on a small phone.
TEST(UiProbe, TheDriverDumpsTheInterfaceAndTheBoardsTiles) {
    // Declared outside the block because the driver writes to it and is destroyed before the text
    // is read.
    std::ostringstream out;
    {
        tilerise::host::HeadlessOptions options;
        options.screenWidth = 540;
        options.screenHeight = 960;
        tilerise::host::HeadlessRun driver(options, out);
        ASSERT_EQ(driver.Setup(), 0);
        int n = 0;
        // The wait after settling gives the caption time to fade in; its opacity is expected to be
        // exactly 1 below.
        for (const char* line : {"settle", "wait 1", "dump ui", "dump cells"})
            driver.Execute(tilerise::host::ParseScriptLine(line, ++n));
    }
    // Both stay null unless their dump turns up, and the is_object checks then fail with the whole
    // output printed.
    json ui, cells;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        // Every line the driver prints must be a JSON object; anything else throws here. Lines
        // without a "dump" key read as "" and are passed over.
        json l = json::parse(line);
        if (l.value("dump", "") == "ui") ui = l;
        if (l.value("dump", "") == "cells") cells = l;
    }
    ASSERT_TRUE(ui.is_object()) << out.str();
    ASSERT_TRUE(cells.is_object()) << out.str();
    // Without this flag a missing caption would pass unnoticed, since the checks inside the loop
    // would never run.
    bool caption = false;
    for (const auto& e : ui["elements"]) {
        if (e["path"] == "TutorialScreen/SafeArea/Caption1") {
            caption = true;
            // The shipped teaching caption, its markup (size, colour, breaks) resolved.
            EXPECT_EQ(e["text"],
                      "Tap the 1\nA tap raises a tile by one;\nequal neighbours merge into it");
            EXPECT_DOUBLE_EQ(e["alpha"].get<double>(), 1.0);
        }
    }
    EXPECT_TRUE(caption) << ui.dump();
    // The tutorial's 2 x 2 board: four tiles, each on screen.
    ASSERT_EQ(cells["cells"].size(), 4u) << cells.dump();
    // Cell rectangles are in picture pixels like the interface's, so they are held against the 540
    // x 960 screen directly.
    for (const auto& c : cells["cells"]) {
        const json& r = c["rect"];
        EXPECT_GT(r["w"].get<double>(), 0.0);
        EXPECT_GE(r["x"].get<double>(), 0.0);
        EXPECT_LE(r["x"].get<double>() + r["w"].get<double>(), 540.0);
        EXPECT_GE(r["y"].get<double>(), 0.0);
        EXPECT_LE(r["y"].get<double>() + r["h"].get<double>(), 960.0);
    }
}

}  // namespace
