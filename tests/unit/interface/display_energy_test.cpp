/*
 * Checks the energy side of the gameplay screen: the reward for a merge, the particle burst at the
 * merge point, the pulse of the counter and the button that adds energy. Build puts the player
 * record in place, assembles the screen and steps one frame so that it starts. The tests then act
 * on it through Messenger broadcasts or the button's click, and read the outcome from the recorded
 * bus, the tap manager, the emitter's state and the two icons.
 */
#include <vector>

#include <glm/vec3.hpp>

#include "display_fixture.hpp"
#include "foundation/messaging/messenger.hpp"
#include "interface/gameplay_screen.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_particle_emitter.hpp"

namespace display_test {
namespace {

class GameplayScreenTest : public DisplayTest {
  protected:
    void Build(bool freeUsed) {
        // Set before the screen exists, because the icons it shows after its first frame depend on
        // this flag.
        game->Progress.FreeAddMovesUsed = freeUsed;
        world->Build([&] {
            rt::GameObject* root = world->CreateGameObject("Gameplay");
            screen = root->AddComponent<GameplayScreen>();
            screen->AddEnergyButton = world->CreateGameObject("AddEnergy", &root->transform())
                                          ->AddComponent<rt::Button>();
            screen->energyPI = world->CreateGameObject("EnergyPI", &root->transform())
                                   ->AddComponent<rt::UiParticleEmitter>();
            // The pulse test relies on this length: 0.3 s is 18 frames of 1/60 s, so nothing has
            // landed after 2 frames and everything has after 30 more.
            screen->energyPI->lifetime = 0.3f;
            screen->rvIconGO = world->CreateGameObject("RV", &root->transform());
            screen->plusIconGO = world->CreateGameObject("Plus", &root->transform());
            // The template's authored state: the opposite of a fresh player's.
            screen->plusIconGO->SetActive(false);
        });
        Frames(1);  // Start
    }

    // The world owns the screen, so the pointer is good only until TearDown resets the world.
    GameplayScreen* screen = nullptr;
};

// The flags do not add up: the combo flag wins. From energy 3 a merge of 2 gives 3 + 2 = 5 with
// both flags on, 3 + 1 = 4 with the merge flag alone, and no announcement at all with both off.
struct EconomyCase {
    bool addMovesForCombo;
    bool addOneMoveForMerge;
    int count;
    std::vector<int> announced;  // "OnTapUpdate" values, energy 3 before the merge
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const EconomyCase& c, std::ostream* os) {
    *os << "combo moves " << (c.addMovesForCombo ? "on" : "off") << ", merge move "
        << (c.addOneMoveForMerge ? "on" : "off") << ", " << c.count << " merged";
}

class EnergyEconomyTest : public GameplayScreenTest,
                          public ::testing::WithParamInterface<EconomyCase> {};

TEST_P(EnergyEconomyTest, MergeRewardFollowsTheTwoFlags) {
    const EconomyCase& c = GetParam();
    gameplay->AddMovesForCombo = c.addMovesForCombo;
    gameplay->AddOneMoveForMerge = c.addOneMoveForMerge;
    Build(false);
    tap->SetEnergyLeft(3);
    screen->energyPI->bursts = {{0.5f, 7}};  // an earlier play's entry is replaced
    // From here on the bus holds only what the merge itself announces.
    bus.entries.clear();

    const glm::vec3 at{1.0f, -2.0f, 0.0f};
    // No frame is stepped before the checks, so the reward and the burst must both happen within
    // the broadcast.
    Messenger::Broadcast(Message::OnMergeComplete, c.count, at);

    std::vector<int> announced;
    for (const auto& args : ArgsOf("OnTapUpdate"))
        announced.push_back(args[0].get<int>());
    EXPECT_EQ(announced, c.announced);
    // Stops the test here on a wrong size, since the next lines index the first burst.
    ASSERT_EQ(screen->energyPI->bursts.size(), 1u);
    EXPECT_EQ(screen->energyPI->bursts[0].time, 0.0f);
    // One spark per unit of energy, but always a spray and never a swarm.
    const int sparks = c.count > 0 ? std::clamp(c.count, GameplayScreen::kFewestSparks,
                                                GameplayScreen::kMostSparks)
                                   : 0;
    EXPECT_EQ(screen->energyPI->bursts[0].count, sparks);
    ASSERT_NE(screen->coinSpawnGO, nullptr);
    EXPECT_EQ(screen->energyPI->emitFrom, &screen->coinSpawnGO->transform());
    EXPECT_EQ(screen->coinSpawnGO->transform().position(), at);
    // The emitter plays once in every case, even for a burst of 0 sparks or when no energy is
    // given.
    EXPECT_EQ(screen->energyPI->playCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Flags, EnergyEconomyTest,
                         ::testing::Values(EconomyCase{true, true, 2, {5}},
                                           // removal of small numbers: an empty burst, energy
                                           // announced unchanged
                                           EconomyCase{true, false, 0, {3}},
                                           EconomyCase{false, true, 2, {4}},
                                           EconomyCase{false, false, 2, {}}),
                         [](const ::testing::TestParamInfo<EconomyCase>& p) {
                             const EconomyCase& c = p.param;
                             // Test names must be unique and hold no spaces; the first case
                             // becomes ComboMergeMove2.
                             return std::string(c.addMovesForCombo ? "Combo" : "NoCombo") +
                                    (c.addOneMoveForMerge ? "MergeMove" : "NoMergeMove") +
                                    std::to_string(c.count);
                         });

// Both reward flags are off, so the pulse is shown to come from the particles and not from a
// change of energy.
TEST_F(GameplayScreenTest, CounterPulsesWhenTheLastParticleHasLanded) {
    Build(false);
    tap->SetEnergyLeft(3);
    gameplay->AddMovesForCombo = false;
    gameplay->AddOneMoveForMerge = false;
    Messenger::Broadcast(Message::OnMergeComplete, 2, glm::vec3(0.0f));
    Frames(2);
    EXPECT_TRUE(ArgsOf("OnEnergyVisualsUpdate").empty());
    Seconds(0.5);
    const auto pulses = ArgsOf("OnEnergyVisualsUpdate");
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(pulses[0], nlohmann::ordered_json::array({true}));
}

TEST_F(GameplayScreenTest, DisablingDropsTheLastParticleListeners) {
    Build(false);
    // Proves the listener was there at first, otherwise the count of 0 below would mean nothing.
    ASSERT_EQ(screen->energyPI->onLastParticleFinished.Count(), 1);
    screen->SetEnabled(false);
    EXPECT_EQ(screen->energyPI->onLastParticleFinished.Count(), 0);
    // Unsubscribed from the bus too.
    Messenger::Broadcast(Message::OnMergeComplete, 2, glm::vec3(0.0f));
    EXPECT_EQ(screen->energyPI->playCount(), 0);
}

// Build authors the icons the other way round, so this passes only if the screen switches both
// itself.
TEST_F(GameplayScreenTest, IconsShowTheFreeUseOnlyWhileItIsThere) {
    Build(false);
    EXPECT_FALSE(screen->rvIconGO->activeSelf());
    EXPECT_TRUE(screen->plusIconGO->activeSelf());
}

TEST_F(GameplayScreenTest, SpentFreeUseKeepsTheAuthoredIcons) {
    Build(true);
    EXPECT_TRUE(screen->rvIconGO->activeSelf());
    EXPECT_FALSE(screen->plusIconGO->activeSelf());
}

// The reward of 3 arrives one unit at a time, announced as 3, 4 and 5 from energy 2.
TEST_F(GameplayScreenTest, AddEnergyGivesTheRewardOnceThenOnlyPulses) {
    gameplay->GameplayAddEnergyReward = 3;
    Build(false);
    tap->SetEnergyLeft(2);
    bus.entries.clear();

    screen->AddEnergyButton->onClick.Invoke();
    // The free use is spent and the icons swap on the click itself, before any frame runs.
    EXPECT_TRUE(game->Progress.FreeAddMovesUsed);
    EXPECT_TRUE(screen->rvIconGO->activeSelf());
    EXPECT_FALSE(screen->plusIconGO->activeSelf());
    Seconds(1.5);
    std::vector<int> announced;
    for (const auto& args : ArgsOf("OnTapUpdate"))
        announced.push_back(args[0].get<int>());
    EXPECT_EQ(announced, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(tap->EnergyLeft(), 5);

    // Drops the first press's messages, so the single pulse counted below belongs to the second.
    bus.entries.clear();
    screen->AddEnergyButton->onClick.Invoke();
    Seconds(1.5);
    EXPECT_TRUE(ArgsOf("OnTapUpdate").empty());
    EXPECT_EQ(tap->EnergyLeft(), 5);
    const auto pulses = ArgsOf("OnEnergyVisualsUpdate");
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(pulses[0], nlohmann::ordered_json::array({true}));
}

}  // namespace
}  // namespace display_test
