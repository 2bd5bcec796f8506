/*
 * Checks the analytics sink that appends one JSON object per call to a file and can forward each
 * call to a second sink. Most tests push the same five calls through SendOneOfEach and compare the
 * file with kOneOfEach, so those two must stay in step. The others cover the size cap, writes that
 * fail and recover, and text that is not valid UTF-8.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log/log.hpp"
#include "platform/services/file_analytics.hpp"
#include "platform/storage/persistent_data.hpp"
#include "unit/platform/temp_folder.hpp"

namespace {

using rt::ProgressionStatus;

// A file that cannot be opened gives an empty list, and the newline at the end of the file adds no
// extra line.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int Warnings(const rt::LogCapture& log) {
    int n = 0;
    for (const auto& line : log.Lines())
        n += line.level == rt::LogLevel::Warning ? 1 : 0;
    return n;
}

void SendOneOfEach(rt::IAnalytics& sink) {
    sink.Initialize();
    sink.Progression(ProgressionStatus::Start, "12");
    sink.Progression(ProgressionStatus::Fail, "12");
    sink.Progression(ProgressionStatus::Complete, "13");
    sink.Design("tile_unlocked", 9);
}

// The expected lines in the order SendOneOfEach produces them. They are compared as text, so the
// order of the keys counts too.
const std::vector<std::string> kOneOfEach = {
    R"({"type":"initialise"})",
    R"({"type":"progression","status":"start","name":"12"})",
    R"({"type":"progression","status":"fail","name":"12"})",
    R"({"type":"progression","status":"complete","name":"13"})",
    R"({"type":"design","event":"tile_unlocked","value":9})",
};

// The log only grows, so it is held to the cap of the data folder's files: the
// line that would pass it starts a new file and the full one is kept whole as
// ".old", replacing the one before; a file already past the cap goes at once.
TEST(FileAnalyticsTest, TheLineThatWouldPassTheCapStartsANewFileAndKeepsTheFullOneAside) {
    struct Case {
        const char* what;
        std::uintmax_t before;  // bytes of the file when the sink starts
        size_t linesIntoOld;    // of kOneOfEach, the lines that still fit
    };
    // In the first case 30 bytes are left. The initialise line takes 21 characters and a newline,
    // 22 in all, so it fits; the 8 bytes left are too few for the next line, which starts the new
    // file. In the other two cases not even the first line fits.
    const Case cases[] = {
        {"thirty bytes short of the cap", rt::Files::kRecordCap - 30, 1},
        {"exactly at the cap", rt::Files::kRecordCap, 0},
        {"past the cap", rt::Files::kRecordCap + 4096, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tilerise_test::TempFolder folder;
        const std::filesystem::path path = folder / "analytics.jsonl";
        // The newline is part of the count, so the file has exactly c.before bytes.
        const std::string earlier = std::string(static_cast<size_t>(c.before) - 1, 'x') + "\n";
        std::ofstream(path, std::ios::binary) << earlier;
        // An older ".old" file is already there, so the comparison below also proves that it is
        // replaced and not appended to.
        std::ofstream(folder / "analytics.jsonl.old") << "the log before\n";
        rt::LogCapture log;
        {
            rt::FileAnalytics sink(path);
            SendOneOfEach(sink);
        }
        EXPECT_EQ(Warnings(log), 0);
        const std::vector<std::string> intoOld(
            kOneOfEach.begin(), kOneOfEach.begin() + static_cast<long>(c.linesIntoOld));
        const std::vector<std::string> intoNew(
            kOneOfEach.begin() + static_cast<long>(c.linesIntoOld), kOneOfEach.end());
        std::string old = earlier;
        for (const std::string& line : intoOld)
            old += line + "\n";
        // Compared inside EXPECT_TRUE, so a mismatch does not print the whole file.
        EXPECT_TRUE(rt::Files::ReadAllText(folder / "analytics.jsonl.old") == old);
        EXPECT_EQ(ReadLines(path), intoNew);
        EXPECT_LE(std::filesystem::file_size(path), rt::Files::kRecordCap);
    }
}

TEST(FileAnalyticsTest, WritesOneObjectPerLineAndForwardsEveryCall) {
    tilerise_test::TempFolder folder;
    auto trace = std::make_shared<rt::HeadlessAnalytics>();
    {
        rt::FileAnalytics sink(folder / "analytics.jsonl", trace);
        SendOneOfEach(sink);
        // Each line is on disk as soon as the call returns.
        EXPECT_EQ(ReadLines(folder / "analytics.jsonl"), kOneOfEach);
    }
    // Five calls, in the order they were made: index 1 is the progression start for "12" and index
    // 4 the design event with value 9.
    ASSERT_EQ(trace->Calls().size(), 5u);
    EXPECT_EQ(trace->Calls()[1].name, "12");
    EXPECT_EQ(trace->Calls()[4].value, 9);

    // A later launch appends to what is there.
    rt::FileAnalytics again(folder / "analytics.jsonl");
    // No second sink is passed this time, so the file sink also works alone. The five earlier
    // lines plus this one make six.
    again.Initialize();
    auto lines = ReadLines(folder / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines.back(), R"({"type":"initialise"})");
}

TEST(FileAnalyticsTest, DefaultsToTheDataFolder) {
    tilerise_test::TempFolder folder;
    rt::PersistentData::SetPath(folder.path());
    EXPECT_EQ(rt::FileAnalytics::DefaultPath(), folder / "analytics.jsonl");
    // The path is process-wide and would otherwise still point to this test's folder in later
    // tests.
    rt::PersistentData::ResetPath();
}

TEST(FileAnalyticsTest, AWriteThatFailsIsLoggedOnceAndDropped) {
    struct Case {
        const char* what;
        std::filesystem::path path;
    };
    tilerise_test::TempFolder folder;
    std::vector<Case> cases = {{"a missing folder", folder / "gone" / "analytics.jsonl"},
                               {"a folder in the file's place", folder.path()}};
    // A Linux device that can be opened but fails every write for lack of space, so this case
    // breaks at the write and not at the open. Systems without it skip the case.
    if (std::filesystem::exists("/dev/full")) cases.push_back({"a full disk", "/dev/full"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::LogCapture log;
        auto trace = std::make_shared<rt::HeadlessAnalytics>();
        rt::FileAnalytics sink(c.path, trace);
        EXPECT_NO_THROW(SendOneOfEach(sink));
        EXPECT_NO_THROW(SendOneOfEach(sink));
        // Ten calls fail for each path, yet only the first one is reported.
        EXPECT_EQ(Warnings(log), 1);
        EXPECT_TRUE(log.Contains("Analytics file"));
        // The trace still hears everything.
        EXPECT_EQ(trace->Calls().size(), 10u);
    }
}

TEST(FileAnalyticsTest, WritesAgainOnceTheFolderIsBack) {
    tilerise_test::TempFolder folder;
    rt::LogCapture log;
    rt::FileAnalytics sink(folder / "later" / "analytics.jsonl");
    // The folder does not exist yet, so this line is lost. It is not kept for later: the file
    // below holds only the two design events.
    sink.Initialize();
    std::filesystem::create_directories(folder / "later");
    sink.Design("tile_unlocked", 4);
    sink.Design("tile_unlocked", 5);
    EXPECT_EQ(ReadLines(folder / "later" / "analytics.jsonl"),
              (std::vector<std::string>{R"({"type":"design","event":"tile_unlocked","value":4})",
                                        R"({"type":"design","event":"tile_unlocked","value":5})"}));
    // The single warning comes from the failed first call; the writes that succeed afterwards add
    // none.
    EXPECT_EQ(Warnings(log), 1);
}

TEST(FileAnalyticsTest, TextThatIsNotUtf8IsWrittenNotThrownOver) {
    tilerise_test::TempFolder folder;
    rt::FileAnalytics sink(folder / "analytics.jsonl");
    // The byte 0xff cannot occur in valid UTF-8. The test requires one line with the value intact
    // and leaves open how the bad byte is written.
    EXPECT_NO_THROW(sink.Design(std::string("bad\xff"), 1));
    auto lines = ReadLines(folder / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("value":1)"), std::string::npos);
}

}  // namespace
