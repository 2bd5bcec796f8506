/*
 * Compares each shipped language table with the English one, so that a translation cannot lack a
 * key, add one, or change the placeholders and tags of a text. Matches reduces a text to a sorted
 * list of such marks.
 */
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/asset_store.hpp"
#include "platform/text/strings.hpp"

namespace {

// The shipped tables, read from the source tree's assets.
class ShippedStringTables : public ::testing::Test {
  protected:
    void SetUp() override { rt::AssetStore::SetRoot(TILERISE_ASSETS_DIR); }
    void TearDown() override { rt::AssetStore::SetRoot({}); }
};

std::vector<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    // Sorting lets a translation reorder its marks: "{0} of {1}" and "{1}: {0}" give the same
    // list. Repeats stay in it, so a mark used twice must be used twice everywhere.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(ShippedStringTables, EveryLanguageHasEveryKeyWithTheSamePlaceholdersAndMarkup) {
    const std::vector<std::string> languages = rt::Strings::Languages();
    ASSERT_NE(std::find(languages.begin(), languages.end(), "en"), languages.end());
    const auto english = rt::Strings::ReadTable("en");
    ASSERT_TRUE(english.has_value());
    ASSERT_FALSE(english->empty());
    // Each match ends at the nearest closing brace, so "{0}{1}" counts as two placeholders.
    const std::regex placeholder(R"(\{[^}]*\})");
    const std::regex tag(R"(<[^>]*>)");
    for (const std::string& code : languages) {
        const auto table = rt::Strings::ReadTable(code);
        ASSERT_TRUE(table.has_value()) << code << " is not a JSON object of texts";
        for (const auto& [key, text] : *english) {
            const auto it = table->find(key);
            if (it == table->end()) {
                // Records the failure without ending the test, so one run lists all lacking keys;
                // the continue keeps the end iterator from being dereferenced.
                ADD_FAILURE() << code << " lacks " << key;
                continue;
            }
            EXPECT_FALSE(it->second.empty()) << code << " " << key;
            EXPECT_EQ(Matches(it->second, placeholder), Matches(text, placeholder))
                << code << " " << key << ": " << it->second;
            EXPECT_EQ(Matches(it->second, tag), Matches(text, tag))
                << code << " " << key << ": " << it->second;
        }
        // The loop above walks English keys only, so surplus keys need this second pass.
        for (const auto& [key, text] : *table)
            EXPECT_TRUE(english->contains(key)) << code << " has " << key << " that English lacks";
    }
}

}  // namespace
