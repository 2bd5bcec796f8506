// The whole start-up of the real driver on damaged files: a configuration file
// stops it with one error line naming the file and a non-zero exit; a save or
// settings file is kept aside with one warning and the game plays on a fresh
// start. Never a crash, never an escaping exception.
#include <sys/resource.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/base64.hpp"
#include "platform/storage/persistent_data.hpp"
#include "scenario/sim_runner.hpp"

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;
using scenario::DataDir;
using scenario::RunSim;

// The text of every error line the run logged, in order.
std::vector<std::string> Errors(const scenario::SimRun& run) {
    std::vector<std::string> errors;
    for (const json& l : run.With("log"))
        if (l["level"] == "error") errors.push_back(l["log"]);
    return errors;
}

std::string Nested(size_t n) {
    return std::string(n, '[') + std::string(n, ']');
}

// 50 MB from a fixed seed, made once.
const std::string& Garbage() {
    static const std::string text = [] {
        std::mt19937 random(99);
        std::string bytes(50u << 20, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() & 0xFF);
        return bytes;
    }();
    return text;
}

// A copy of the shipped assets folder that the test may damage.
class AssetsCopy {
  public:
    AssetsCopy() {
        static int counter = 0;
        path_ = fs::temp_directory_path() /
                ("tilerise-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::copy(TILERISE_ASSETS_DIR, path_, fs::copy_options::recursive);
    }
    ~AssetsCopy() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    void Write(const std::string& className, const std::string& bytes) const {
        std::ofstream(path_ / "_Configuration" / (className + ".json"),
                      std::ios::binary | std::ios::trunc)
            << bytes;
    }
    std::string Arg() const { return "--assets " + path_.string(); }

  private:
    fs::path path_;
};

struct BadConfig {
    const char* name;
    const char* className;
    std::string bytes;
};

TEST(BadFiles, ADamagedConfigurationStopsStartUpWithOneLineNamingTheFile) {
    const BadConfig cases[] = {
        {"cut short", "LevelsConfiguration", R"({"Width": 5, "Hei)"},
        {"wrong type", "GameplayConfiguration", R"({"NumberToMerge": "three"})"},
        {"2^64", "LevelsConfiguration", R"({"Width": 18446744073709551616, "Height": 6})"},
        {"-2^63-1", "LevelsConfiguration", R"({"Width": 5, "Height": -9223372036854775809})"},
        {"1e999", "GameplayConfiguration", R"({"NumberToMerge": 3, "MergeTime": 1e999})"},
        {"deep", "GUIConfiguration", Nested(100000)},
        {"NUL bytes", "ColorTheme", std::string("{\0\0\0}", 5)},
        {"50 MB of garbage", "AudioConfiguration", Garbage()},
    };
    AssetsCopy assets;
    for (const BadConfig& c : cases) {
        SCOPED_TRACE(c.name);
        AssetsCopy damaged;
        damaged.Write(c.className, c.bytes);
        auto run = RunSim("settle\nquit\n", damaged.Arg());
        EXPECT_EQ(run.exitCode, 1) << run.stderrText.substr(0, 400);
        const std::vector<std::string> errors = Errors(run);
        ASSERT_EQ(errors.size(), 1u);
        const std::string& text = errors[0];
        EXPECT_EQ(text.rfind(std::string(c.className) + ".json: ", 0), 0u) << text;
        EXPECT_LT(text.size(), 320u);
        // No scene was started on it.
        EXPECT_TRUE(run.With("scene").empty());
        EXPECT_TRUE(run.stderrText.empty()) << run.stderrText.substr(0, 400);
    }
    // The same copy undamaged starts and plays.
    auto fine = RunSim("settle\ndump state\nquit\n", assets.Arg());
    EXPECT_EQ(fine.exitCode, 0);
    EXPECT_EQ(fine.Dump("state")["state"], "Tutorial");
}

TEST(BadFiles, ADamagedSaveOrSettingsFileIsKeptAsideAndTheGameStartsFresh) {
    struct Case {
        const char* name;
        const char* file;
        const char* keptAs;
        std::string bytes;
    };
    const std::string record = R"({"tutorialDone": true, "Level": 4})";
    const Case cases[] = {
        {"save cut short", "qzpp", "qzpp.bak", rt::Base64::Encode(record).substr(0, 17)},
        {"save deep", "qzpp", "qzpp.bak", rt::Base64::Encode(Nested(100000))},
        {"save NUL bytes", "qzpp", "qzpp.bak", std::string(64, '\0')},
        {"save with a BOM", "qzpp", "qzpp.bak", "\xEF\xBB\xBF" + rt::Base64::Encode(record)},
        {"save of 50 MB of garbage", "qzpp", "qzpp.bak", Garbage()},
        {"settings deep", "settings.json", "settings.json.bad", Nested(100000)},
        {"settings 2^64", "settings.json", "settings.json.bad",
         R"({"ADSPersonalizationDone": 18446744073709551616})"},
        {"settings of 50 MB of garbage", "settings.json", "settings.json.bad", Garbage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir data;
        std::ofstream(data.path / c.file, std::ios::binary) << c.bytes;
        // From the consent scene, which reads the settings, into the game.
        auto run = RunSim("frames 2\npress Consent/Agree\nframes 2\nsettle\ndump state\nquit\n",
                          data.Arg() + " --scene 0");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText.substr(0, 400);
        int warnings = 0;
        for (const json& l : run.With("log")) {
            EXPECT_NE(l["level"], "error") << l.dump().substr(0, 300);
            warnings += l["level"] == "warning" ? 1 : 0;
        }
        EXPECT_EQ(warnings, 1);
        EXPECT_EQ(run.Dump("state")["state"], "Tutorial");
        const std::string keptBytes = rt::Files::ReadAllText(data.path / c.keptAs).value_or("");
        EXPECT_TRUE(keptBytes == c.bytes) << keptBytes.size() << " bytes kept";
        // The fresh record written in its place reads back.
        EXPECT_TRUE(data.Save().is_object());
    }
}

TEST(BadFiles, ASaveOverTheCapIsKeptAsideUnread) {
    // A record is kilobytes; past 4 MB even a well-formed one is not read.
    const std::string record = R"({"tutorialDone": true, "Level": 4})" + std::string(5u << 20, ' ');
    const std::string bytes = rt::Base64::Encode(record);
    DataDir data;
    std::ofstream(data.path / "qzpp", std::ios::binary) << bytes;
    auto run = RunSim("settle\ndump state\nquit\n", data.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText.substr(0, 400);
    EXPECT_EQ(run.Dump("state")["state"], "Tutorial");
    EXPECT_TRUE(rt::Files::ReadAllText(data.path / "qzpp.bak").value_or("") == bytes);
    EXPECT_TRUE(data.Save().is_object());
}

TEST(BadFiles, AHugeSparseSaveIsNeverReadIntoMemory) {
    DataDir data;
    const std::uintmax_t size = std::uintmax_t{2} << 30;
    std::ofstream(data.path / "qzpp", std::ios::binary).close();
    fs::resize_file(data.path / "qzpp", size);
    auto run = RunSim("settle\ndump state\nquit\n", data.Arg());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText.substr(0, 400);
    EXPECT_EQ(run.Dump("state")["state"], "Tutorial");
    EXPECT_EQ(fs::file_size(data.path / "qzpp.bak"), size);
    // Reading it whole would have taken the sim past 2 GB of memory.
    rusage children{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &children), 0);
    EXPECT_LT(children.ru_maxrss, 512L * 1024) << children.ru_maxrss << " KB at most";
}

}  // namespace

namespace {

// A save or settings file that is there but gives no bytes (here a folder or a
// pipe in its place; for the player, a permission or a disk fault): start-up
// stops with one line and the thing is left exactly as it was, instead of the
// player being sent back to the tutorial.
TEST(BadFiles, AFileThatCannotBeReadStopsStartUpWithOneLineAndIsLeftAsItWas) {
    struct Case {
        const char* name;
        const char* file;
        bool fifo;
    };
    const Case cases[] = {
        {"save is a folder", "qzpp", false},
        {"save is a pipe", "qzpp", true},
        {"settings is a pipe", "settings.json", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir data;
        const fs::path path = data.path / c.file;
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            fs::create_directory(path);
        }
        auto run = RunSim("settle\nquit\n", data.Arg());
        EXPECT_EQ(run.exitCode, 1) << run.stderrText.substr(0, 400);
        const std::vector<std::string> errors = Errors(run);
        ASSERT_EQ(errors.size(), 1u);
        const std::string& text = errors[0];
        EXPECT_NE(text.find(path.string()), std::string::npos) << text;
        EXPECT_TRUE(run.With("scene").empty());
        EXPECT_EQ(fs::symlink_status(path).type(),
                  c.fifo ? fs::file_type::fifo : fs::file_type::directory);
        EXPECT_FALSE(fs::exists(data.path / (std::string(c.file) + ".bak")));
    }
}

// Under a file size limit smaller than the save (a quota, `ulimit -f`) the
// pause-moment save fails like any other: one error line a save, no temporary left
// behind, and the game plays on to a clean exit instead of being killed half-way.
TEST(BadFiles, ASaveLargerThanTheFileSizeLimitFailsWithOneLineAndPlayGoesOn) {
    DataDir data;
    // A save to start from, so that the only write that outgrows the limit is
    // the pause.
    ASSERT_EQ(RunSim("settle\nquit\n", data.Arg()).exitCode, 0);
    const std::string before = rt::Files::ReadAllText(data.path / "qzpp").value_or("");
    ASSERT_GT(before.size(), 1024u);

    auto run = RunSim("settle\npause\nresume\nsettle\ndump state\nquit\n", data.Arg(), true,
                      "ulimit -f 1; ");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText.substr(0, 400);
    const std::vector<std::string> errors = Errors(run);
    // One line for each save that failed: the pause, and the quit when the
    // record changed in between.
    ASSERT_GE(errors.size(), 1u);
    EXPECT_LE(errors.size(), 2u);
    for (const std::string& e : errors)
        EXPECT_EQ(e.rfind("Could not write the save file ", 0), 0u) << e;
    EXPECT_EQ(run.Dump("state")["state"], "Tutorial");
    for (const auto& entry : fs::directory_iterator(data.path))
        EXPECT_NE(entry.path().filename().string().rfind(".qzpp.tmp.", 0), 0u) << entry.path();
    // The last whole save is still there.
    EXPECT_TRUE(rt::Files::ReadAllText(data.path / "qzpp") == before);
}

}  // namespace
