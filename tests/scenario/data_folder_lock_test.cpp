// Two games on one data folder would each save over the other's run: the second
// one to start says so in one line and leaves the folder alone.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/storage/persistent_data.hpp"
#include "scenario/sim_runner.hpp"

namespace {

namespace fs = std::filesystem;
using scenario::DataDir;
using scenario::RunSim;

std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(DataFolderLock, ASecondGameOnAHeldFolderSaysSoAndTouchesNothing) {
    DataDir data;
    data.WriteSave({{"tutorialDone", true}, {"Level", 4}});
    const std::string saveBefore = rt::Files::ReadAllText(data.path / "qzpp").value();

    // This process stands in for the game already running on the folder.
    const int fd = ::open((data.path / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const auto listingBefore = Listing(data.path);

    auto second = RunSim("settle\nquit\n", data.Arg());
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.stderrText, "tilerise-sim: the data folder " + data.path.string() +
                                     " is in use by another Tilerise\n");
    EXPECT_TRUE(second.lines.empty()) << second.rawLines.size() << " lines on stdout";
    EXPECT_TRUE(rt::Files::ReadAllText(data.path / "qzpp").value_or("") == saveBefore);
    EXPECT_EQ(Listing(data.path), listingBefore);

    // Once the first game has gone, the folder is free again and the run it
    // kept goes on.
    ::close(fd);
    auto after = RunSim("settle\ndump state\nquit\n", data.Arg());
    EXPECT_EQ(after.exitCode, 0) << after.stderrText.substr(0, 400);
    EXPECT_EQ(after.Dump("state")["state"], "Gameplay");
}

}  // namespace
