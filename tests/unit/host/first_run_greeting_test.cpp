#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/headless_run.hpp"
#include "host/script_line.hpp"
#include "interface/new_record.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "rules/score_manager.hpp"

namespace {

// The tutorial's merges score points and the first real run starts from them,
// so the best equals the score there; that record is the tutorial's, and the
// first real board must not greet the player with "NEW RECORD!" for it.
TEST(FirstRunGreeting, TheTutorialsPointsAreNoNewRecord) {
    std::ostringstream out;
    tilerise::host::HeadlessOptions options;
    options.seed = 7;
    tilerise::host::HeadlessRun driver(options, out);
    ASSERT_EQ(driver.Setup(), 0);
    int number = 0;
    auto run = [&](const std::string& line) {
        ASSERT_TRUE(driver.Execute(tilerise::host::ParseScriptLine(line, ++number))) << line;
    };
    for (const char* line : {"settle", "tapcell 1 0", "settle", "tapcell 1 0", "settle",
                             "tapcell 1 0", "settle", "tapcell 1 0", "settle", "settle"})
        run(line);
    ASSERT_GT(tilerise::ScoreManager::Score(), 0);
    ASSERT_EQ(tilerise::ScoreManager::Score(), tilerise::ScoreManager::BestScore());
    const auto* greeting = driver.world().FindObjectOfType<tilerise::NewRecord>();
    ASSERT_NE(greeting, nullptr) << "the gameplay screen is open";
    ASSERT_NE(greeting->newRecordHeader, nullptr);
    EXPECT_FALSE(greeting->newRecordHeader->activeSelf());
}

}  // namespace
