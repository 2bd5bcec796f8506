#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gameflow/player_progress.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "host/headless_run.hpp"
#include "host/script_line.hpp"
#include "interface/new_record.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/storage/persistent_data.hpp"
#include "rules/score_manager.hpp"

namespace {

namespace fs = std::filesystem;

// The tutorial from its first tap to the first real board.
const std::vector<std::string> kTutorial = {"settle", "tapcell 1 0", "settle", "tapcell 1 0",
                                            "settle", "tapcell 1 0", "settle", "tapcell 1 0",
                                            "settle", "settle"};

struct Greeting {
    const char* name;
    // -1: a first launch that plays the tutorial; else a launch onto a saved
    // run whose score is the best, after this many runs ended.
    int runsEnded;
    std::vector<std::string> after;  // played on the first real board
    bool relaunch;                   // the game is left and started again
    bool record;                     // "NEW RECORD!" is up on the board then
};

void PrintTo(const Greeting& g, std::ostream* os) {
    *os << g.name;
}

// The tutorial's merges score points and the first real run starts from them,
// so that run's score is the best all along. Neither the first real board nor
// a relaunch into that run may greet the player with "NEW RECORD!": there was
// no best before it to beat. A later run that holds the best shows it.
class FirstRunGreeting : public ::testing::TestWithParam<Greeting> {
  protected:
    void SetUp() override {
        dataDir_ =
            fs::temp_directory_path() / ("tilerise-greeting-" + std::string(GetParam().name) + "-" +
                                         std::to_string(::getpid()));
        fs::remove_all(dataDir_);
        fs::create_directories(dataDir_);
        // The save file's place is found once a process; each case has its own.
        tilerise::PlayerProgressHelper::ResetSaveFilePathForTests();
    }
    void TearDown() override { fs::remove_all(dataDir_); }

    // A run left on a full board, its score the best ever.
    void SaveRecordRun(int runsEnded) const {
        rt::PersistentData::SetPath(dataDir_);
        tilerise::PlayerProgressHelper::ResetSaveFilePathForTests();
        tilerise::PlayerProgress record;
        record.tutorialDone = true;
        record.globalLevelDoneCount = runsEnded;
        record.Level = runsEnded;
        record.score = 2500;
        record.bestScore = 2500;
        record.isLevelSaved = true;
        record.gameData = std::make_shared<tilerise::GameData>();
        record.gameData->TapsLeft = 3;
        for (int row = 0; row < 6; ++row) {
            for (int col = 0; col < 5; ++col) {
                tilerise::TileData tile;
                tile.Position = {col - 2.0f, row - 2.5f, 0.0f};
                tile.Number = 1 + ((col + 2 * row) % 5) * 2;
                record.gameData->Tiles.push_back(tile);
            }
        }
        ASSERT_TRUE(tilerise::PlayerProgressHelper::SavePlayerProgress(&record));
        tilerise::PlayerProgressHelper::ResetSaveFilePathForTests();
    }

    fs::path dataDir_;
};

bool HeaderUp(tilerise::host::HeadlessRun& driver, std::string* why) {
    const auto* greeting = driver.world().FindObjectOfType<tilerise::NewRecord>();
    if (greeting == nullptr || greeting->newRecordHeader == nullptr) {
        *why = "the gameplay screen is not open";
        return false;
    }
    return greeting->newRecordHeader->activeSelf();
}

TEST_P(FirstRunGreeting, OnlyARunAfterAnEarlierOneGreetsWithARecord) {
    const Greeting& g = GetParam();
    if (g.runsEnded >= 0) SaveRecordRun(g.runsEnded);
    tilerise::host::HeadlessOptions options;
    options.seed = 1;
    options.dataDir = dataDir_.string();
    std::ostringstream out;
    int scoreLeft = 0;
    {
        tilerise::host::HeadlessRun driver(options, out);
        ASSERT_EQ(driver.Setup(), 0) << out.str();
        int number = 0;
        auto run = [&](const std::string& line) {
            ASSERT_TRUE(driver.Execute(tilerise::host::ParseScriptLine(line, ++number))) << line;
        };
        if (g.runsEnded < 0) {
            for (const std::string& line : kTutorial)
                run(line);
            ASSERT_GT(tilerise::ScoreManager::Score(), 0) << "the tutorial scores";
        } else {
            run("settle");
        }
        for (const std::string& line : g.after)
            run(line);
        scoreLeft = tilerise::ScoreManager::Score();
        ASSERT_EQ(scoreLeft, tilerise::ScoreManager::BestScore()) << "the run holds the best";
        if (!g.relaunch) {
            std::string why;
            EXPECT_EQ(HeaderUp(driver, &why), g.record) << why;
            return;
        }
        std::istringstream quit("wait 2\nquit\n");
        driver.Run(quit);
    }
    tilerise::host::HeadlessRun again(options, out);
    ASSERT_EQ(again.Setup(), 0) << out.str();
    ASSERT_TRUE(again.Execute(tilerise::host::ParseScriptLine("settle", 1)));
    ASSERT_EQ(tilerise::ScoreManager::Score(), scoreLeft) << "the run resumes where it was left";
    std::string why;
    EXPECT_EQ(HeaderUp(again, &why), g.record) << why;
}

// With seed 1 the first real tap merges nothing; the second (column 2, row 2)
// sets off a cascade.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstRunGreeting,
    ::testing::Values(
        Greeting{"FirstRealBoard", -1, {}, false, false},
        Greeting{"RelaunchOnTheTutorialsPoints", -1, {}, true, false},
        Greeting{"RelaunchAfterATapThatScoresNothing", -1, {"tapcell 1 0", "settle"}, true, false},
        Greeting{"RelaunchIntoTheFirstRunAfterMorePoints",
                 -1,
                 {"tapcell 1 0", "settle", "tapcell 2 2", "settle"},
                 true,
                 false},
        Greeting{"SavedFirstRunHoldingTheBest", 0, {}, false, false},
        Greeting{"SavedLaterRunHoldingTheBest", 2, {}, false, true}),
    [](const ::testing::TestParamInfo<Greeting>& param) { return std::string(param.param.name); });

}  // namespace
