/*
 * Runs the consent window through a headless world, from launch to the game scene. The tests share
 * one pattern: Launch builds a fresh world over the same data folder, clicks are queued as mouse
 * input and take effect when the world steps, and the outcome is read from the settings file, the
 * recorded broadcasts, the URL opener and the active scene. The data path, the GUI configuration
 * and the services are process-wide, so the fixture installs them before a launch and puts them
 * back afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/consent_scene.hpp"
#include "foundation/configuration/gui_configuration.hpp"
#include "foundation/messaging/messenger.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log/log.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/persistent_data.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_text.hpp"
#include "services/ads_initializer.hpp"
#include "services/gdpr_controller.hpp"
#include "services/storage_kit_initializer.hpp"
#include "unit/gameflow/gameflow_support.hpp"
#include "unit/platform/temp_folder.hpp"

namespace {

using namespace tilerise;

constexpr double kFrame = 1.0 / 60.0;
// Differs from GDPRController::DefaultUrl, so a test can tell from the opened address whether the
// privacy link or the fallback was taken.
constexpr const char* kPrivacy = "https://privacy.test/policy";

// The real consent scene at index 0 and a marker scene at index 1, on a private
// data folder; each launch is a fresh world over the same folder.
class ConsentTest : public ::testing::Test {
  protected:
    // All of this has to be in place before Launch, because the scene shows the configured privacy
    // address from its first frame. The fixture keeps its own pointer to the opener so that tests
    // can read what was opened.
    void SetUp() override {
        rt::PersistentData::SetPath(folder.path());
        rt::SettingsStore::Reset();
        auto gui = std::make_shared<GUIConfiguration>();
        gui->privacyPolicyURL = kPrivacy;
        GUIConfiguration::SetInstance(gui);
        opener = std::make_shared<rt::HeadlessUrlOpener>();
        rt::Services::SetUrlOpener(opener);
    }
    void TearDown() override {
        // The world goes first, so its components are destroyed while the configuration, settings
        // and services are still there.
        world.reset();
        GUIConfiguration::SetInstance(nullptr);
        rt::SettingsStore::Reset();
        rt::PersistentData::ResetPath();
        rt::Services::Reset();
    }

    // A launch: the settings are read from disk again, as after a restart.
    void Launch() {
        // The old world is destroyed before the settings are dropped, so nothing of the previous
        // launch outlives the restart.
        world.reset();
        rt::SettingsStore::Reset();
        world = std::make_unique<rt::World>();
        world->RegisterScene(0, BuildConsentScene);
        world->RegisterScene(1, [](rt::World& w) { w.CreateGameObject("GameSceneMarker"); });
        world->Start(0);
        world->Step(kFrame);
    }
    GDPRController* Controller() const { return world->FindObjectOfType<GDPRController>(); }
    rt::Button* ButtonNamed(const std::string& name) const {
        for (rt::Button* b : world->FindObjectsOfType<rt::Button>())
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }
    // A real click in the middle of the button, through the event system.
    void ClickButton(const std::string& name) {
        rt::Button* button = ButtonNamed(name);
        // A fatal assertion returns from this helper only, not from the calling test. The test
        // carries on without a click, and its later checks run against an unchanged scene.
        ASSERT_NE(button, nullptr) << name;
        ClickAt(button->GetComponent<rt::RectTransform>()->ScreenRect().center());
    }
    // Press and release each get their own frame, so one click costs two steps. When this returns,
    // the effects of the click have happened, including the change to the game scene.
    void ClickAt(glm::vec2 screen) {
        world->input().QueueMouseMove(screen);
        world->input().QueueMouseButton(true, screen);
        world->Step(kFrame);
        world->input().QueueMouseButton(false, screen);
        world->Step(kFrame);
    }
    // Parses without exceptions: a missing file gives a null value and broken JSON a discarded
    // one. Neither is an object, so calling value() on them throws and the test fails instead of
    // reading a default.
    nlohmann::ordered_json SettingsFile() const {
        auto text = rt::Files::ReadAllText(folder / "settings.json");
        return text ? nlohmann::ordered_json::parse(*text, nullptr, false)
                    : nlohmann::ordered_json();
    }

    // Declared before the world, so it is destroyed after it.
    tilerise_test::TempFolder folder;
    gameflow_test::BusRecorder bus;
    std::shared_ptr<rt::HeadlessUrlOpener> opener;
    std::unique_ptr<rt::World> world;
};

TEST_F(ConsentTest, TheFirstStartOpensTheWindow) {
    Launch();
    EXPECT_EQ(world->ActiveScene(), 0);
    GDPRController* consent = Controller();
    ASSERT_NE(consent, nullptr);
    EXPECT_TRUE(consent->buttons->activeInHierarchy());
    EXPECT_TRUE(consent->content->activeInHierarchy());
    EXPECT_FALSE(consent->settingsButton->activeSelf());
    EXPECT_EQ(consent->QZPrivacyLink, kPrivacy);
}

// Both answers run in one test. The settings are wiped and saved before each launch, because
// Launch reads them from disk again and the stored "Agree" would otherwise send the "Decline"
// round straight to the game scene. The recorder is cleared so that each round sees its own
// broadcast alone.
TEST_F(ConsentTest, AnAnswerIsStoredSavedBroadcastAndOpensTheGameScene) {
    struct Case {
        const char* button;
        int personalised;
    };
    for (const Case c : {Case{"Agree", 1}, Case{"Decline", 0}}) {
        SCOPED_TRACE(c.button);
        rt::SettingsStore::DeleteAll();
        rt::SettingsStore::Save();
        bus.entries.clear();
        Launch();
        GDPRController* consent = Controller();
        rt::Button* button = ButtonNamed(c.button);
        ASSERT_NE(button, nullptr);
        // Runs right after the answer, before the frame ends and the scene goes.
        bool windowOpenAfter = true;
        // The flag starts as true, so the check below also fails if this listener is never called.
        // The captured controller is valid here only because the scene has not been replaced yet.
        button->onClick.AddListener([&windowOpenAfter, consent] {
            windowOpenAfter = consent->buttons->activeSelf() || consent->content->activeSelf();
        });
        ClickButton(c.button);
        EXPECT_FALSE(windowOpenAfter);
        // Exactly one broadcast is expected, carrying a boolean: [true] for "Agree", [false] for
        // "Decline". The settings file holds the same answer as 1 or 0.
        EXPECT_EQ(bus.ArgsOf("OnAdsPersonalizationDone"),
                  (std::vector<nlohmann::ordered_json>{
                      nlohmann::ordered_json::array({c.personalised == 1})}));
        const nlohmann::ordered_json saved = SettingsFile();
        // The default of -1 keeps a missing key apart from a stored 0, which is the valid result
        // of "Decline".
        EXPECT_EQ(saved.value("ADSPersonalization", -1), c.personalised) << saved.dump();
        EXPECT_EQ(saved.value("ADSPersonalizationDone", -1), 1) << saved.dump();
        EXPECT_EQ(world->ActiveScene(), 1);
        EXPECT_NE(world->Find("GameSceneMarker"), nullptr);
    }
}

TEST_F(ConsentTest, OnceAnsweredTheNextStartGoesStraightToTheGameScene) {
    Launch();
    // Pressed between frames, as the headless driver does: the load is at once.
    EXPECT_TRUE(rt::EventSystem::PressWithCurrent(*ButtonNamed("Agree")));
    ASSERT_EQ(world->ActiveScene(), 1);

    bool windowShown = false;
    world.reset();
    rt::SettingsStore::Reset();
    world = std::make_unique<rt::World>();
    world->RegisterScene(0, BuildConsentScene);
    world->RegisterScene(1, [](rt::World& w) { w.CreateGameObject("GameSceneMarker"); });
    world->Start(0);
    world->Step(kFrame);
    // The first frame decided; the window stayed closed through it.
    for (GDPRController* c : world->FindObjectsOfType<GDPRController>(true))
        windowShown = windowShown || c->buttons->activeSelf();
    EXPECT_FALSE(windowShown);
    // One more frame, in case the scene change is carried out only after the frame that decided
    // it.
    world->Step(kFrame);
    EXPECT_EQ(world->ActiveScene(), 1);
    EXPECT_NE(world->Find("GameSceneMarker"), nullptr);
}

TEST_F(ConsentTest, TheLinksOpenOnlyTheTwoConfiguredAddresses) {
    Launch();
    GDPRController* consent = Controller();
    // A click on the privacy link, at the point the driver's scripts use.
    ClickAt({kConsentPrivacyLinkX, kConsentPrivacyLinkY});
    EXPECT_EQ(opener->Opened(), (std::vector<std::string>{kPrivacy}));

    // Beside the text, and on the text but off the link: nothing.
    opener->Clear();
    ClickAt({20, 20});
    ClickAt({kConsentPrivacyLinkX, kConsentPrivacyLinkY + 120});
    EXPECT_TRUE(opener->Opened().empty());

    // Any other link, whatever it names, opens the home page.
    consent->text->SetText("<link=\"https://elsewhere.test/\">Elsewhere</link>");
    // The same point is clicked again, so this relies on the replaced text still having its link
    // there.
    ClickAt({kConsentPrivacyLinkX, kConsentPrivacyLinkY});
    consent->OpenLink("Terms");
    // The first entry comes from the click on the replaced text, the second from the direct call
    // with an id that is not the privacy link. The address written inside the link tag is never
    // opened.
    EXPECT_EQ(opener->Opened(),
              (std::vector<std::string>{std::string(GDPRController::DefaultUrl),
                                        std::string(GDPRController::DefaultUrl)}));
    // The window stays up: a link is no answer.
    EXPECT_EQ(world->ActiveScene(), 0);
    EXPECT_TRUE(consent->buttons->activeSelf());
}

// OnTextClick takes no position, so the pointer has to be moved and the world stepped before each
// call. No mouse button is queued, which means the single opened address comes from the first
// direct call; the second finds no link at (20, 20).
TEST_F(ConsentTest, TheTextClickLooksUpTheLinkUnderTheMousePointer) {
    Launch();
    GDPRController* consent = Controller();
    world->input().QueueMouseMove({kConsentPrivacyLinkX, kConsentPrivacyLinkY});
    world->Step(kFrame);
    consent->OnTextClick();
    world->input().QueueMouseMove({20, 20});
    world->Step(kFrame);
    consent->OnTextClick();
    EXPECT_EQ(opener->Opened(), (std::vector<std::string>{kPrivacy}));
}

// The fakes and the log capture are set up before Launch, so they see the start-up from its first
// frame. The counts are read after the scene change: a value of 1 shows that both components
// survived it without initialising a second time.
TEST_F(ConsentTest, TheAdsAndStorageStartUpsLiveOnIntoTheGameScene) {
    auto ads = std::make_shared<rt::HeadlessAdvertisingSdk>();
    auto kit = std::make_shared<rt::HeadlessObscuredStorageKit>();
    rt::Services::SetAdvertising(ads);
    rt::Services::SetStorageKit(kit);
    rt::LogCapture log;
    Launch();
    ClickButton("Decline");
    ASSERT_EQ(world->ActiveScene(), 1);
    EXPECT_NE(world->FindObjectOfType<AdsInitializer>(), nullptr);
    EXPECT_NE(world->FindObjectOfType<StorageKitInitializer>(), nullptr);
    EXPECT_EQ(ads->InitializeCount(), 1);
    EXPECT_EQ(kit->InitializeCount(), 1);
    EXPECT_TRUE(log.Contains("AdsInitializer: ads personalisation false"));
}

}  // namespace
