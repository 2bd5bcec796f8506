/*
 * Finds the buttons a script may press and lists those on the picture, by screen name and button
 * name. A press goes from the screen name to one of three sources: the consent window, the
 * no-internet overlay or the screen manager's open screens, and then to a button inside it. The
 * listing runs the other way, from each usable button up through its parents to the name of its
 * screen. Nothing is cached here: every call looks the objects up in the world again.
 */
#include "host/screen_buttons.hpp"

#include <cmath>
#include <utility>

#include "foundation/configuration/gui_screen_type.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "interface/gameplay_screen.hpp"
#include "interface/gui_manager.hpp"
#include "interface/gui_screen.hpp"
#include "interface/lose_screen.hpp"
#include "interface/message_box_panel.hpp"
#include "interface/new_highest_number_screen.hpp"
#include "interface/reshuffle_panel.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_transform.hpp"
#include "services/gdpr_controller.hpp"
#include "services/internet_availability_check.hpp"

namespace tilerise::host {
namespace {

int Round(float v) {
    return static_cast<int>(std::lround(v));
}

// Walks up the parents from the object itself, so the root counts as being under itself. A null
// root contains nothing.
bool Under(const rt::GameObject& object, const rt::GameObject* root) {
    if (root == nullptr) return false;
    for (const rt::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        if (&t->gameObject() == root) return true;
    }
    return false;
}

rt::GameObject* ShownNoInternetOverlay(rt::World& world) {
    auto* gate = world.FindObjectOfType<InternetAvailabilityCheck>();
    if (gate == nullptr || gate->_canvas == nullptr || !gate->_canvas->activeInHierarchy())
        return nullptr;
    return gate->_canvas;
}

// Gathers the button fields of whichever known components the screen carries, compares the wanted
// name with the field names, and only then searches the child objects by name. A field therefore
// wins over an object of the same name.
rt::Button* FindScreenButton(GUIScreen& screen, const std::string& name) {
    rt::GameObject& go = screen.gameObject();
    std::vector<std::pair<std::string, rt::Button*>> fields;
    if (auto* lose = go.GetComponent<LoseScreen>()) {
        fields.push_back({"SkipButton", lose->SkipButton});
        fields.push_back({"WatchRVButton", lose->WatchRVButton});
    }
    if (auto* reward = go.GetComponent<NewHighestNumberScreen>()) {
        fields.push_back({"SkipButton", reward->SkipButton});
        fields.push_back({"WatchRVButton", reward->WatchRVButton});
    }
    if (auto* gameplay = go.GetComponent<GameplayScreen>())
        fields.push_back({"AddEnergyButton", gameplay->AddEnergyButton});
    if (auto* reshuffle = go.GetComponentInChildren<ReshufflePanel>(true))
        fields.push_back({"ReshuffleButton", reshuffle->ReshuffleButton});
    if (auto* box = go.GetComponent<MessageBoxPanel>())
        fields.push_back({"OkButton", box->OkButton});
    for (const auto& [field, button] : fields) {
        // A matching field that is null does not end the search; the object names below still get
        // their chance.
        if (field == name && button != nullptr) return button;
    }
    for (rt::Button* button : go.GetComponentsInChildren<rt::Button>(true)) {
        if (button->gameObject().name() == name) return button;
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> OpenScreenNames(rt::World& world) {
    std::vector<std::string> names;
    // The instance is touched only once a manager is known to be in the world.
    if (world.FindObjectOfType<GUIManager>() == nullptr) return names;
    for (GUIScreen* screen : GUIManager::instance()->AllOpenedUIScreens) {
        if (screen != nullptr) names.push_back(GUIScreenTypeName(screen->GUIScreenType));
    }
    return names;
}

GUIScreen* FindOpenScreen(rt::World& world, const std::string& kind) {
    // The driver asks after every command: the screen manager is remembered.
    const bool present = &world == &rt::World::Current()
                             ? FindInScene<GUIManager>() != nullptr
                             : world.FindObjectOfType<GUIManager>() != nullptr;
    // Leaves before the instance is used when the world has no screen manager.
    if (!present) return nullptr;
    for (GUIScreen* screen : GUIManager::instance()->AllOpenedUIScreens) {
        // With two open screens of the same type, the one earlier in the manager's list is
        // returned.
        if (screen != nullptr && GUIScreenTypeName(screen->GUIScreenType) == kind) return screen;
    }
    return nullptr;
}

bool ConsentWindowOpen(rt::World& world) {
    auto* consent = world.FindObjectOfType<GDPRController>();
    return consent != nullptr && consent->buttons != nullptr &&
           consent->buttons->activeInHierarchy();
}

// The reason is written only when the result is null, and without a null check, so callers must
// pass a valid string. A window that is not showing and a button that is missing get different
// reasons.
rt::Button* FindPressTarget(rt::World& world, const std::string& screen, const std::string& button,
                            std::string* why) {
    rt::Button* target = nullptr;
    if (screen == kConsentWindow) {
        if (!ConsentWindowOpen(world)) {
            *why = "the consent window is not open";
            return nullptr;
        }
        // Not null here: ConsentWindowOpen has just found the controller and its buttons object.
        auto* consent = world.FindObjectOfType<GDPRController>();
        for (rt::Button* b : consent->buttons->GetComponentsInChildren<rt::Button>()) {
            if (b->gameObject().name() == button) {
                target = b;
                break;
            }
        }
    } else if (screen == kNoInternetOverlay) {
        rt::GameObject* overlay = ShownNoInternetOverlay(world);
        if (overlay == nullptr) {
            *why = "the no-internet overlay is not shown";
            return nullptr;
        }
        for (rt::Button* b : overlay->GetComponentsInChildren<rt::Button>()) {
            // Without a break, the last button of that name wins here, whereas the consent window
            // takes the first.
            if (b->gameObject().name() == button) target = b;
        }
    } else {
        GUIScreen* open = FindOpenScreen(world, screen);
        if (open == nullptr) {
            *why = "no open screen " + screen;
            return nullptr;
        }
        target = FindScreenButton(*open, button);
    }
    // Shared by all three branches: the window or screen was found, but no button in it matched.
    if (target == nullptr) *why = "screen " + screen + " has no button " + button;
    return target;
}

// The consent window and the overlay are tested before the parent screens, so a button under
// either gets that window's name even if a screen also encloses it. Both roots may be null, which
// Under answers with false.
std::string ScreenOf(rt::World& world, const rt::Button& button) {
    const rt::GameObject& go = button.gameObject();
    if (auto* consent = world.FindObjectOfType<GDPRController>();
        consent != nullptr && Under(go, consent->buttons))
        return std::string(kConsentWindow);
    if (auto* gate = world.FindObjectOfType<InternetAvailabilityCheck>();
        gate != nullptr && Under(go, gate->_canvas))
        return std::string(kNoInternetOverlay);
    if (const auto* screen = go.GetComponentInParent<GUIScreen>(); screen != nullptr)
        return GUIScreenTypeName(screen->GUIScreenType);
    return "";
}

nlohmann::ordered_json ButtonsOnPicture(rt::World& world, int pictureHeight) {
    nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
    for (rt::Button* button : world.FindObjectsOfType<rt::Button>()) {
        // Hidden or non-interactable buttons are left out, so the list holds what could be pressed
        // at this moment.
        if (!button->gameObject().activeInHierarchy() || !button->IsInteractable()) continue;
        const auto* rect = button->gameObject().GetComponent<rt::RectTransform>();
        if (rect == nullptr) continue;
        const rt::UiRect r = rect->ScreenRect();
        buttons.push_back({{"name", button->gameObject().name()},
                           {"screen", ScreenOf(world, *button)},
                           {"x", Round(r.x)},
                           {"y", Round(static_cast<float>(pictureHeight) - r.yMax())},
                           {"w", Round(r.width)},
                           {"h", Round(r.height)}});
    }
    return buttons;
}

}  // namespace tilerise::host
