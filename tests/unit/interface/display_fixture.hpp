#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/configuration/assets_configuration.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/configuration/gui_configuration.hpp"
#include "foundation/configuration/levels_configuration.hpp"
#include "gameflow/game_manager.hpp"
#include "platform/core/world.hpp"
#include "platform/random/random.hpp"
#include "platform/services/haptics.hpp"
#include "platform/services/services.hpp"
#include "rules/score_manager.hpp"
#include "rules/tap_manager.hpp"
#include "unit/gameflow/gameflow_support.hpp"

namespace display_test {

using namespace tilerise;

// A world with the two managers the displays read (the game manager for the
// player record, switched off so it builds no level; the tap handler for the
// energy), a private save folder, a recorded bus and the gameplay tuning.
class DisplayTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        rt::Services::SetHaptics(std::make_shared<rt::HeadlessHaptics>());
        ScoreManager::ResetForTests();
        rt::Random::InitState(777);
        AssetsConfiguration::SetInstance(std::make_shared<AssetsConfiguration>());
        gameplay = std::make_shared<GameplayConfiguration>();
        GameplayConfiguration::SetInstance(gameplay);
        levels = std::make_shared<LevelsConfiguration>();
        levels->Width = 5;
        levels->Height = 7;
        LevelsConfiguration::SetInstance(levels);
        // The video offers as first authored, always shown; tests of the offers
        // that follow the advertising SDK switch this off.
        gui = std::make_shared<GUIConfiguration>();
        gui->AlwaysShowWatchButtons = true;
        GUIConfiguration::SetInstance(gui);
        world = std::make_unique<rt::World>();
        world->Build([&] {
            game = world->CreateGameObject("GameManager")->AddComponent<GameManager>();
            game->SetEnabled(false);
            tap = world->CreateGameObject("TapManager")->AddComponent<TapManager>();
        });
    }

    void TearDown() override {
        world.reset();
        AssetsConfiguration::SetInstance(nullptr);
        GameplayConfiguration::SetInstance(nullptr);
        LevelsConfiguration::SetInstance(nullptr);
        GUIConfiguration::SetInstance(nullptr);
        ScoreManager::ResetForTests();
        rt::Services::Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    std::vector<nlohmann::ordered_json> ArgsOf(const std::string& name) const {
        return bus.ArgsOf(name);
    }

    gameflow_test::SaveFolder save;
    gameflow_test::BusRecorder bus;
    std::shared_ptr<GameplayConfiguration> gameplay;
    std::shared_ptr<LevelsConfiguration> levels;
    std::shared_ptr<GUIConfiguration> gui;
    std::unique_ptr<rt::World> world;
    GameManager* game = nullptr;
    TapManager* tap = nullptr;
};

}  // namespace display_test
