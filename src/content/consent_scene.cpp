#include "content/consent_scene.hpp"

#include <utility>

#include "content/sdk_services.hpp"
#include "content/ui_builder.hpp"
#include "foundation/configuration/gui_configuration.hpp"
#include "interface/key_controls.hpp"
#include "interface/language_follower.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/ui_text.hpp"
#include "services/gdpr_controller.hpp"

namespace tilerise {
namespace {

using namespace ui;

// Keeps the camera's world units equal to screen pixels, origin bottom-left,
// whatever the screen size: the consent scene has no board to frame.
class ScreenPixelCamera : public rt::Component {
  public:
    void Fit() {
        auto* camera = GetComponent<rt::Camera>();
        if (camera == nullptr) return;
        const auto& screen = world().screen();
        camera->orthographicSize = static_cast<float>(screen.height) * 0.5f;
        transform().SetPosition({static_cast<float>(screen.width) * 0.5f,
                                 static_cast<float>(screen.height) * 0.5f, -10.0f});
    }

  protected:
    void Awake() override { Fit(); }
    void Update() override { Fit(); }
};

// The window, centred in the safe area of the portrait reference screen and
// as tall as what it holds; closed until its controller's first frame decides.
GDPRController* BuildConsentWindow(rt::World& world, rt::Transform* parent) {
    // From the top, 40 of margin, the icon (200), 30,
    // the text's five lines (300), 40, the buttons (140) and 60 of margin.
    rt::UiImage* window = Image(world, parent, "Consent", kCentre, {0, 0}, {960, 810},
                                {glm::vec3(kPanel), 1.0f}, "card");
    rt::Transform* windowT = &window->gameObject().transform();
    auto* controller = window->gameObject().AddComponent<GDPRController>();
    controller->QZPrivacyLink = GUIConfiguration::instance().privacyPolicyURL;

    controller->icon =
        &Image(world, windowT, "Icon", kCentre, {0, 265}, {200, 200}, kText, "logo")->gameObject();

    rt::GameObject* content = Panel(world, windowT, "content", kCentre, {0, -15}, {900, 300});
    controller->content = content;
    controller->contentList =
        Panel(world, &content->transform(), "contentList", kStretch, {0, 0}, {0, 0});
    rt::UiText* text = Label(world, &controller->contentList->transform(), "Text", kStretch, {0, 0},
                             {0, 0}, Key{"consent.text"}, 44.0f, kText);
    // The text takes pointer hits, so that a click can find its link.
    text->raycastTarget = true;
    controller->text = text;

    rt::GameObject* buttons = Panel(world, windowT, "buttons", kCentre, {0, -275}, {900, 160});
    controller->buttons = buttons;
    rt::Button* agree = Button(world, &buttons->transform(), "Agree", kCentre, {-225, 0},
                               {420, 140}, Key{"consent.agree"}, kAction);
    agree->onClick.AddListener([controller] { controller->Agree(); });
    rt::Button* decline = Button(world, &buttons->transform(), "Decline", kCentre, {225, 0},
                                 {420, 140}, Key{"consent.decline"}, kQuiet);
    decline->onClick.AddListener([controller] { controller->Decline(); });

    // Closed until the controller's first frame decides: a player who has
    // answered never sees the window.
    content->SetActive(false);
    buttons->SetActive(false);
    return controller;
}

}  // namespace

void BuildConsentScene(rt::World& world) {
    rt::GameObject* cameraObject = world.CreateGameObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<rt::Camera>();
    camera->backgroundColor = {0.09f, 0.14f, 0.27f, 1.0f};
    cameraObject->AddComponent<ScreenPixelCamera>();

    world.CreateGameObject("EventSystem")->AddComponent<rt::EventSystem>();
    // Tab or the arrows reach the answers, Enter gives one.
    world.CreateGameObject("KeyControls")->AddComponent<KeyControls>();

    rt::GameObject* canvas = ScreenRoot(world, nullptr, "ConsentCanvas");
    // The same night-sky backdrop as the game, behind the whole window.
    Image(world, &canvas->transform(), "Backdrop", kStretch, {0, 0}, {0, 0}, kText, "background")
        ->raycastTarget = false;
    rt::GameObject* safeArea = SafeArea(world, &canvas->transform());

    GDPRController* controller = BuildConsentWindow(world, &safeArea->transform());

    rt::Button* settings = Button(world, &safeArea->transform(), "settingsButton", kTopRight,
                                  {-40, -40}, {140, 140}, "<sprite=0>", kQuiet);
    controller->settingsButton = &settings->gameObject();

    AddPersistentSdkServices(world);
    world.CreateGameObject("LanguageFollower")->AddComponent<LanguageFollower>();
}

void OpenConsentOverlay(rt::World& world, std::function<void()> answered) {
    // One question at a time, however often the button is pressed.
    if (world.FindObjectOfType<GDPRController>() != nullptr) return;
    world.Build([&] {
        rt::GameObject* canvas = ScreenRoot(world, nullptr, "ConsentOverlay");
        canvas->GetComponent<rt::Canvas>()->sortingOrder = kConsentOverlaySortingOrder;
        Image(world, &canvas->transform(), "Dim", kStretch, {0, 0}, {0, 0}, kDim);
        rt::GameObject* safeArea = SafeArea(world, &canvas->transform());
        GDPRController* controller = BuildConsentWindow(world, &safeArea->transform());
        controller->askAgain = true;
        rt::Ref<rt::GameObject> overlay(canvas);
        controller->answered = [overlay, answered = std::move(answered)] {
            if (rt::GameObject* shown = overlay.Get()) shown->world().Destroy(shown);
            if (answered) answered();
        };
    });
}

}  // namespace tilerise
