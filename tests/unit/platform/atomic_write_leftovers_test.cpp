// Temporary files of the atomic write that a killed writer left behind: they must
// neither stop a later save nor pile up, and nothing else may be touched.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/storage/persistent_data.hpp"
#include "unit/platform/temp_folder.hpp"

namespace {

using rt::Files;
using tilerise_test::TempFolder;

// The pid of a process that has come and gone.
pid_t GonePid() {
    pid_t child = ::fork();
    if (child == 0) _exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

void Touch(const std::filesystem::path& path) {
    std::ofstream(path) << "part of a record";
}

TEST(AtomicWriteLeftovers, TemporariesOfGoneWritersAreClearedAndNothingElse) {
    TempFolder temp;
    const std::string gone = std::to_string(GonePid());
    const std::string self = std::to_string(::getpid());
    const std::string alive = std::to_string(::getppid());
    const std::vector<std::string> stale = {
        ".qzpp.tmp." + gone + ".3",       // the form before the nonce
        ".qzpp.tmp." + gone + ".0.9f3a",  // the form now
        ".qzpp.tmp." + self + ".5",       // an earlier process with our pid
        ".qzpp.tmp." + self + ".5.0",     // the same, with a nonce not ours
    };
    const std::vector<std::string> kept = {
        ".qzpp.tmp." + alive + ".1.ab",       // a writer that may still finish
        ".settings.json.tmp." + gone + ".1",  // another file's, cleared by its own save
        ".qzpp.tmp." + gone,                  // not a name the writer makes
        ".qzpp.tmp." + gone + ".x",
        "qzpp.tmp." + gone + ".1",
        "qzpp.bak",
    };
    for (const auto& name : stale)
        Touch(temp / name);
    for (const auto& name : kept)
        Touch(temp / name);
    std::filesystem::create_directory(temp / (".qzpp.tmp." + gone + ".7"));

    std::string error;
    ASSERT_TRUE(Files::WriteAllTextAtomic(temp / "qzpp", "record", &error)) << error;

    std::vector<std::string> expected = kept;
    expected.push_back("qzpp");
    expected.push_back(".qzpp.tmp." + gone + ".7");  // a folder is never the writer's
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(temp.Entries(), expected);
    EXPECT_EQ(Files::ReadAllText(temp / "qzpp"), "record");
}

// Pids repeat (a container starts the game as the same pid every time), so the
// leftovers of killed runs can bear exactly the names this process would pick.
TEST(AtomicWriteLeftovers, LeftoversBearingOurPidDoNotStopTheSave) {
    TempFolder temp;
    const std::string self = std::to_string(::getpid());
    for (int n = 0; n < 4096; ++n)
        Touch(temp / (".qzpp.tmp." + self + "." + std::to_string(n)));

    std::string error;
    ASSERT_TRUE(Files::WriteAllTextAtomic(temp / "qzpp", "record", &error)) << error;
    EXPECT_EQ(Files::ReadAllText(temp / "qzpp"), "record");
    EXPECT_EQ(temp.Entries(), std::vector<std::string>{"qzpp"});
}

}  // namespace
