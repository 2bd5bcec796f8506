#include <gtest/gtest.h>

#include "platform/services/file_analytics.hpp"
#include "platform/storage/persistent_data.hpp"
#include "temp_folder.hpp"

namespace {

using rt::Files;
using rt::PersistentData;

// A front-end flushes its storage when the generation moves: every completed
// change must move it, and a failed one must not pretend it happened.
TEST(WriteGenerationTest, MovesWithEveryCompletedChangeOnly) {
    tilerise_test::TempFolder folder;
    const auto file = folder / "save.txt";
    auto moved = [last = PersistentData::WriteGeneration()]() mutable {
        const auto now = PersistentData::WriteGeneration();
        const bool changed = now != last;
        last = now;
        return changed;
    };

    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "one"));
    EXPECT_TRUE(moved()) << "a written file";
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "two"));
    EXPECT_TRUE(moved()) << "a replaced file";
    EXPECT_FALSE(Files::WriteAllTextAtomic(folder / "missing" / "x.txt", "three"));
    EXPECT_FALSE(moved()) << "a write that failed";
    ASSERT_TRUE(Files::Delete(file));
    EXPECT_TRUE(moved()) << "a deleted file";
    EXPECT_EQ(Files::ReadAllText(file), std::nullopt);

    rt::FileAnalytics analytics(folder / "analytics.jsonl");
    analytics.Design("tap", 1);
    EXPECT_TRUE(moved()) << "an analytics line";
    EXPECT_FALSE(moved()) << "nothing written since";
}

}  // namespace
