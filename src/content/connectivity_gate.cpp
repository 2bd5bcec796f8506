#include "content/connectivity_gate.hpp"

#include "content/ui_builder.hpp"
#include "foundation/configuration/network_configuration.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "services/internet_availability_check.hpp"
#include "services/internet_availability_panel.hpp"

namespace tilerise {
namespace {

// Above the screens and the combo labels; the gate above the panel, since only
// the gate's button lets the player do anything about it.
constexpr int kPanelSortingOrder = 90;
constexpr int kGateSortingOrder = 100;

rt::GameObject* BuildGate(rt::World& world) {
    rt::GameObject* root = world.CreateGameObject(kInternetCheckObject);
    auto* check = root->AddComponent<InternetAvailabilityCheck>();
    check->allowPlayingWithoutInternet =
        NetworkConfiguration::instance().AllowPlayingWithoutInternet;

    rt::GameObject* canvas = ui::ScreenRoot(world, &root->transform(), "InternetCheckCanvas");
    canvas->GetComponent<rt::Canvas>()->sortingOrder = kGateSortingOrder;
    ui::Image(world, &canvas->transform(), "Dim", ui::kStretch, {0, 0}, {0, 0}, ui::kDim);

    rt::GameObject* noConnection = ui::Panel(
        world, &canvas->transform(), "NoInternetConnectionPanel", ui::kCentre, {0, 0}, {860, 620});
    ui::Image(world, &noConnection->transform(), "Plate", ui::kStretch, {0, 0}, {0, 0}, ui::kPanel,
              "card");
    rt::UiText* message =
        ui::Label(world, &noConnection->transform(), "Message", ui::kTop, {0, -70}, {760, 300},
                  ui::Key{InternetAvailabilityCheck::kNoConnectionText}, 58.0f);
    rt::Button* button =
        ui::Button(world, &noConnection->transform(), kInternetCheckButton, ui::kBottom, {0, 70},
                   {420, 140}, ui::Key{"gate.check"}, ui::kAction);
    button->onClick.AddListener([check] { check->OnClickCheckButton(); });

    rt::GameObject* searching =
        ui::Panel(world, &canvas->transform(), "SearchInternetConnectionPanel", ui::kCentre, {0, 0},
                  {860, 360});
    ui::Image(world, &searching->transform(), "Plate", ui::kStretch, {0, 0}, {0, 0}, ui::kPanel,
              "card");
    ui::Label(world, &searching->transform(), "Message", ui::kStretch, {0, 0}, {-80, -80},
              ui::Key{"gate.searching"}, 58.0f);

    // As authored: the overlay shows the no-connection message when switched on.
    searching->SetActive(false);
    canvas->SetActive(false);
    check->_canvas = canvas;
    check->_noInternetConnectionPanel = noConnection;
    check->_searchInternetConnectionPanel = searching;
    check->_noInternetConnectionText = message;
    return canvas;
}

void BuildPanel(rt::World& world, rt::GameObject* gateOverlay) {
    rt::GameObject* root = world.CreateGameObject(kInternetPanelObject);
    auto* panel = root->AddComponent<InternetAvailabilityPanel>();
    panel->allowPlayingWithoutInternet =
        NetworkConfiguration::instance().AllowPlayingWithoutInternet;
    panel->GateOverlay = gateOverlay;

    rt::GameObject* canvas = ui::ScreenRoot(world, &root->transform(), "NoInternetPanel");
    canvas->GetComponent<rt::Canvas>()->sortingOrder = kPanelSortingOrder;
    ui::Image(world, &canvas->transform(), "Dim", ui::kStretch, {0, 0}, {0, 0}, ui::kDim);
    // A banner near the top; it hides while the gate's overlay shows its own
    // message and check button.
    rt::GameObject* box =
        ui::Panel(world, &canvas->transform(), "Box", ui::kTop, {0, -260}, {860, 420});
    ui::Image(world, &box->transform(), "Plate", ui::kStretch, {0, 0}, {0, 0}, ui::kPanel, "card");
    ui::Label(world, &box->transform(), "Message", ui::kStretch, {0, 0}, {-80, -80},
              ui::Key{"gate.offline_banner"}, 56.0f);
    canvas->SetActive(false);
    panel->Panel = canvas;
    panel->PanelMessage = box;
}

}  // namespace

void AddConnectivityGate(rt::World& world) {
    // Fields are wired before either component wakes: the gate looks at the
    // network as it is created.
    world.Build([&] { BuildPanel(world, BuildGate(world)); });
}

}  // namespace tilerise
