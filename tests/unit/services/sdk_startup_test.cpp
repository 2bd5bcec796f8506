#include <gtest/gtest.h>

#include <memory>

#include "foundation/messaging/messenger.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/services/services.hpp"
#include "services/ads_initializer.hpp"
#include "services/social_sdk_initializer.hpp"
#include "services/storage_kit_initializer.hpp"
#include "unit/gameflow/gameflow_support.hpp"

namespace {

using namespace tilerise;

constexpr double kFrame = 1.0 / 60.0;

class SdkStartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt::Services::SetSocial(social);
        rt::Services::SetAdvertising(ads);
        rt::Services::SetStorageKit(kit);
    }
    void TearDown() override {
        world.reset();
        rt::Services::Reset();
    }

    template <class T>
    T* Add(const char* name) {
        T* c = nullptr;
        world->Build([&] { c = world->CreateGameObject(name)->AddComponent<T>(); });
        return c;
    }

    gameflow_test::BusRecorder bus;
    std::shared_ptr<rt::HeadlessSocialSdk> social = std::make_shared<rt::HeadlessSocialSdk>();
    std::shared_ptr<rt::HeadlessAdvertisingSdk> ads =
        std::make_shared<rt::HeadlessAdvertisingSdk>();
    std::shared_ptr<rt::HeadlessObscuredStorageKit> kit =
        std::make_shared<rt::HeadlessObscuredStorageKit>();
    std::unique_ptr<rt::World> world = std::make_unique<rt::World>();
};

TEST_F(SdkStartupTest, GameTimeStandsStillWhileTheSocialSdkCoversTheGame) {
    rt::LogCapture log;
    Add<SocialSdkInitializer>("SocialSdkInitializer");
    EXPECT_EQ(social->InitCount(), 1);
    world->Step(kFrame);  // the SDK answers at the next pump
    EXPECT_TRUE(log.Contains("SocialSdkInitializer: social SDK initialised"));
    EXPECT_EQ(social->ActivateCount(), 1);

    struct Step {
        bool shown;
        float scale;
    };
    // Hiding twice in a row and then showing once must bring the scale back to 1, so hide events
    // are not counted up against show events.
    for (const Step s : {Step{false, 0.0f}, Step{false, 0.0f}, Step{true, 1.0f}, Step{false, 0.0f},
                         Step{true, 1.0f}}) {
        social->SetGameShown(s.shown);
        world->Step(kFrame);
        EXPECT_EQ(world->clock().timeScale, s.scale) << "shown " << s.shown;
    }
    // The SDK keeps its callbacks after the component has gone.
    world->Destroy(world->Find("SocialSdkInitializer"));
    world->Step(kFrame);
    // The last step of the loop left the scale at 1, so the 0 expected below can come just from
    // this event, handled without the component.
    social->SetGameShown(false);
    world->Step(kFrame);
    EXPECT_EQ(world->clock().timeScale, 0.0f);
}

TEST_F(SdkStartupTest, AnInitialisedSocialSdkOnlyHearsAnActivation) {
    Add<SocialSdkInitializer>("first");
    // Lets the first initialisation finish. The second component then finds the SDK ready and
    // activates it straight away, which is why no further step precedes the counts.
    world->Step(kFrame);
    Add<SocialSdkInitializer>("second");
    EXPECT_EQ(social->InitCount(), 1);
    EXPECT_EQ(social->ActivateCount(), 2);
}

TEST_F(SdkStartupTest, AFailedSocialInitialisationOnlyLogs) {
    rt::LogCapture log;
    social->SetInitSucceeds(false);
    Add<SocialSdkInitializer>("SocialSdkInitializer");
    world->Step(kFrame);
    EXPECT_TRUE(log.Contains("SocialSdkInitializer: failed to initialise the social SDK"));
    // Activation depends on a successful answer, and a failed one leaves game time running at its
    // normal scale.
    EXPECT_EQ(social->ActivateCount(), 0);
    EXPECT_EQ(world->clock().timeScale, 1.0f);
}

TEST_F(SdkStartupTest, TheAdvertisingStartUpInitialisesOnceAndLogsTheChoice) {
    rt::LogCapture log;
    world->RegisterScene(0, [](rt::World& w) {
        w.CreateGameObject("AdsInitializer")->AddComponent<AdsInitializer>();
    });
    // An empty scene, so an AdsInitializer found after loading it must be the one from scene 0
    // that survived the change.
    world->RegisterScene(1, [](rt::World&) {});
    world->Start(0);
    EXPECT_EQ(ads->InitializeCount(), 1);
    Messenger::Broadcast(Message::OnAdsPersonalizationDone, true);
    world->LoadScene(1);
    ASSERT_NE(world->FindObjectOfType<AdsInitializer>(), nullptr);
    // Sent after the scene change to show that the surviving component still listens. It logs the
    // new choice but does not initialise the SDK again.
    Messenger::Broadcast(Message::OnAdsPersonalizationDone, false);
    EXPECT_TRUE(log.Contains("AdsInitializer: ads personalisation true"));
    EXPECT_TRUE(log.Contains("AdsInitializer: ads personalisation false"));
    EXPECT_EQ(ads->InitializeCount(), 1);
}

TEST_F(SdkStartupTest, EitherIntegritySignalRaisesTheStorageFlag) {
    for (auto signal : {rt::StorageIntegritySignal::DataTampered,
                        rt::StorageIntegritySignal::ForeignDeviceData}) {
        SCOPED_TRACE(rt::StorageIntegritySignalName(signal));
        // Replacing the world removes the previous round's component, so the flag starts out false
        // for each signal and cannot be left over from the other one.
        world = std::make_unique<rt::World>();
        auto* storage = Add<StorageKitInitializer>("StorageKitInitializer");
        EXPECT_FALSE(storage->dataIntegrityViolated);
        Messenger::Broadcast(Message::OnNoAdsRefresh);
        kit->Raise(signal);
        // The signal is delivered during a step, so the flag is read after it.
        world->Step(kFrame);
        EXPECT_TRUE(storage->dataIntegrityViolated);
        Messenger::Broadcast(Message::OnNoAdsRefresh);
    }
    // A signal after the component has gone finds nobody and harms nothing.
    world->Destroy(world->Find("StorageKitInitializer"));
    world->Step(kFrame);
    kit->Raise(rt::StorageIntegritySignal::DataTampered);
    world->Step(kFrame);
    // One initialisation for each of the two rounds; the late signal adds none.
    EXPECT_EQ(kit->InitializeCount(), 2);
}

}  // namespace
