/*
 * Turns the live game into three JSON texts, looking objects up in the world on every call and
 * keeping nothing between calls. Board points and button rectangles arrive with y growing upwards,
 * so each y is flipped against pictureHeight, which must be the height of the picture those points
 * were computed for. Managers are reached through instance() only after the world is seen to hold
 * one; the scores come straight from statics.
 */
#include "web_probe.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "board/tile_screen_points.hpp"
#include "foundation/configuration/gui_screen_type.hpp"
#include "gameflow/game_manager.hpp"
#include "interface/gui_manager.hpp"
#include "interface/gui_screen.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_transform.hpp"
#include "rules/score_manager.hpp"
#include "rules/spawn_manager.hpp"
#include "rules/tap_manager.hpp"
#include "services/gdpr_controller.hpp"
#include "services/internet_availability_check.hpp"

namespace tilerise::web {
namespace {

template <typename T>
bool Exists(rt::World& world) {
    return world.FindObjectOfType<T>() != nullptr;
}

// lround takes halves away from zero, so 10.5 gives 11; a bare cast would cut it to 10.
int Round(float v) {
    return static_cast<int>(std::lround(v));
}

// Climbs from the object itself, so a root counts as being under itself. A null root matches
// nothing, which lets callers pass a field that is not set.
bool Under(const rt::GameObject& object, const rt::GameObject* root) {
    if (root == nullptr) return false;
    for (const rt::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        if (&t->gameObject() == root) return true;
    }
    return false;
}

// The first match wins: a button below both the consent root and a GUIScreen reports "Consent".
std::string ScreenOf(rt::World& world, const rt::Button& button) {
    const rt::GameObject& go = button.gameObject();
    if (auto* consent = world.FindObjectOfType<GDPRController>();
        consent != nullptr && Under(go, consent->buttons))
        return "Consent";
    if (auto* gate = world.FindObjectOfType<InternetAvailabilityCheck>();
        gate != nullptr && Under(go, gate->_canvas))
        return "InternetAvailabilityCheck";
    if (const auto* screen = go.GetComponentInParent<GUIScreen>(); screen != nullptr)
        return GUIScreenTypeName(screen->GUIScreenType);
    return "";
}

}  // namespace

std::string CellsJson(int pictureHeight) {
    nlohmann::json cells = nlohmann::json::array();
    // The centre of each block's top face.
    for (const TileOnScreen& t : TileScreenPoints()) {
        // The inner {column, row} starts with a number, so it becomes a JSON array, while the
        // pairs led by a string become an object.
        cells.push_back({{"cell", {t.column, t.row}},
                         {"number", t.number},
                         {"x", Round(t.screen.x)},
                         {"y", Round(static_cast<float>(pictureHeight) - t.screen.y)}});
    }
    return cells.dump();
}

std::string ButtonsJson(rt::World& world, int pictureHeight) {
    nlohmann::json buttons = nlohmann::json::array();
    for (rt::Button* button : world.FindObjectsOfType<rt::Button>()) {
        if (!button->gameObject().activeInHierarchy() || !button->IsInteractable()) continue;
        const auto* rect = button->gameObject().GetComponent<rt::RectTransform>();
        if (rect == nullptr) continue;
        const rt::UiRect r = rect->ScreenRect();
        // yMax is the upper edge, so flipping it gives the top-left corner: with height 800, y 100
        // and h 50, the result is 800 - 150 = 650.
        buttons.push_back({{"name", button->gameObject().name()},
                           {"screen", ScreenOf(world, *button)},
                           {"x", Round(r.x)},
                           {"y", Round(static_cast<float>(pictureHeight) - r.yMax())},
                           {"w", Round(r.width)},
                           {"h", Round(r.height)}});
    }
    return buttons.dump();
}

std::string StateJson(rt::World& world) {
    nlohmann::json out;
    out["scene"] = world.ActiveScene();
    const bool game = Exists<GameManager>(world);
    out["state"] = game ? GameStateName(GameManager::instance()->GameState()) : "none";
    // 0 also stands for a scene without a TapManager, so read it together with "state".
    out["taps"] = Exists<TapManager>(world) ? TapManager::instance()->EnergyLeft() : 0;
    out["score"] = ScoreManager::Score();
    out["best"] = ScoreManager::BestScore();
    out["level"] = game ? GameManager::instance()->Progress.GUILevel() : 0;
    out["tutorialDone"] = game && GameManager::instance()->Progress.tutorialDone;
    nlohmann::json screens = nlohmann::json::array();
    if (Exists<GUIManager>(world)) {
        for (GUIScreen* screen : GUIManager::instance()->AllOpenedUIScreens) {
            if (screen != nullptr) screens.push_back(GUIScreenTypeName(screen->GUIScreenType));
        }
    }
    out["screens"] = screens;
    auto* consent = world.FindObjectOfType<GDPRController>();
    out["consentOpen"] =
        consent != nullptr && consent->buttons != nullptr && consent->buttons->activeInHierarchy();
    out["biggest"] = Exists<SpawnManager>(world) ? SpawnManager::instance()->BiggestNumber : 0;
    return out.dump();
}

}  // namespace tilerise::web
