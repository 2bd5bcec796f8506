#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/storage/persistent_data.hpp"
#include "support/file_size_limit.hpp"
#include "unit/platform/temp_folder.hpp"

namespace {

using rt::Files;
using rt::PersistentData;
using tilerise_test::TempFolder;

void WriteRaw(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Restores an environment variable when the test ends.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class PersistentDataTest : public ::testing::Test {
  protected:
    void TearDown() override { PersistentData::ResetPath(); }
    TempFolder temp;
};

TEST_F(PersistentDataTest, DefaultFollowsXdgDataHomeThenHome) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", temp.path().c_str());
        EXPECT_EQ(PersistentData::DefaultPath(), temp.path() / "tilerise");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(PersistentData::DefaultPath(),
                  std::filesystem::path("/home/someone/.local/share/tilerise"));
    }
    {
        // A relative XDG_DATA_HOME is not valid and is ignored.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/data");
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(PersistentData::DefaultPath(),
                  std::filesystem::path("/home/someone/.local/share/tilerise"));
    }
}

TEST_F(PersistentDataTest, PathIsCreatedOnFirstUse) {
    const auto wanted = temp / "nested" / "data";
    PersistentData::SetPath(wanted);
    EXPECT_FALSE(std::filesystem::exists(wanted));
    EXPECT_EQ(PersistentData::Path(), wanted);
    EXPECT_TRUE(std::filesystem::is_directory(wanted));

    ScopedEnv xdg("XDG_DATA_HOME", temp.path().c_str());
    PersistentData::ResetPath();
    EXPECT_EQ(PersistentData::Path(), temp.path() / "tilerise");
    EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "tilerise"));
}

TEST_F(PersistentDataTest, ReadExistsDeleteOnFilesAndFolders) {
    const auto file = temp / "a.txt";
    EXPECT_FALSE(Files::Exists(file));
    EXPECT_FALSE(Files::ReadAllText(file).has_value());
    EXPECT_TRUE(Files::Delete(file));  // nothing there counts as deleted

    const std::string bytes("line\r\nwith\0nul\n", 15);
    WriteRaw(file, bytes);
    EXPECT_TRUE(Files::Exists(file));
    EXPECT_EQ(Files::ReadAllText(file), bytes);
    EXPECT_TRUE(Files::Delete(file));
    EXPECT_FALSE(Files::Exists(file));

    // A folder is not a file: not read, not reported, not deleted.
    std::filesystem::create_directory(temp / "dir");
    EXPECT_FALSE(Files::Exists(temp / "dir"));
    EXPECT_FALSE(Files::ReadAllText(temp / "dir").has_value());
    std::string error;
    EXPECT_FALSE(Files::Delete(temp / "dir", &error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(temp / "dir"));
}

TEST_F(PersistentDataTest, AtomicWriteCreatesAndReplacesLeavingNoTemporary) {
    const auto file = temp / "qzpp";
    std::string error;
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "first", &error)) << error;
    EXPECT_EQ(Files::ReadAllText(file), "first");

    const std::string big(3 << 20, 'x');
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, big, &error)) << error;
    EXPECT_EQ(Files::ReadAllText(file), big);
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "", &error)) << error;
    EXPECT_EQ(Files::ReadAllText(file), "");
    EXPECT_EQ(temp.Entries(), std::vector<std::string>{"qzpp"});
}

TEST_F(PersistentDataTest, AtomicWriteFailuresReportAndLeaveNoTemporary) {
    struct Case {
        const char* what;
        std::filesystem::path target;
    };
    // Both fail for root as well: no permission bits involved.
    std::filesystem::create_directories(temp / "taken" / "inside");
    const Case cases[] = {
        {"folder missing", temp / "missing" / "file"},
        {"target is a folder", temp / "taken"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Files::WriteAllTextAtomic(c.target, "text", &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_NE(error.find(c.target.string()), std::string::npos) << error;
    }
    EXPECT_TRUE(std::filesystem::is_directory(temp / "taken" / "inside"));
    EXPECT_EQ(temp.Entries(), std::vector<std::string>{"taken"});
}

TEST_F(PersistentDataTest, AtomicWriteFailingMidWayKeepsTheOldFileWhole) {
    const auto file = temp / "qzpp";
    const std::string old = "the old content";
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, old));

    // A file-size limit makes the write itself fail (root included).
    std::string error;
    bool ok = false;
    {
        tilerise_support::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        ok = Files::WriteAllTextAtomic(file, std::string(1 << 16, 'n'), &error);
    }

    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("writing"), std::string::npos) << error;
    EXPECT_EQ(Files::ReadAllText(file), old);
    EXPECT_EQ(temp.Entries(), std::vector<std::string>{"qzpp"});
}

// The promise that matters: a process killed in the middle of saving leaves
// either the old or the new text, never a piece of one.
TEST_F(PersistentDataTest, KilledWriterNeverLeavesATruncatedFile) {
    const auto file = temp / "qzpp";
    const std::string a(1 << 20, 'a');
    const std::string b(1 << 19, 'b');
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, a));

    for (int round = 0; round < 6; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned i = 0;; ++i)
                Files::WriteAllTextAtomic(file, i % 2 == 0 ? b : a);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        auto text = Files::ReadAllText(file);
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(*text == a || *text == b)
            << "round " << round << ": " << text->size() << " bytes";
    }
}

}  // namespace
