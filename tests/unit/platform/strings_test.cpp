/*
 * Checks how texts are looked up by key and how the language in use is chosen, with small English
 * and German tables written to a temporary assets root. The asset root and the language choices
 * are static state, so the fixture sets them up before each test and clears them afterwards. The
 * tests then feed in system languages, an override and a forced language, and look at the
 * resulting language, texts and revision counter.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/asset_store.hpp"
#include "platform/text/strings.hpp"
#include "unit/platform/temp_folder.hpp"

namespace {

// A throw-away assets root with small tables of its own, made the store's root
// for the test; the choice of language starts from nothing around it.
class StringsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(root_ / "strings");
        Write("en", R"({"greet": "Hello", "only.en": "English only", "count": "{0} left"})");
        Write("de", R"({"greet": "Hallo", "count": "noch {0}"})");
        rt::AssetStore::SetRoot(root_.path());
        // Drops choices left by an earlier test, once the new tables and root are in place.
        rt::Strings::Reset();
    }
    void TearDown() override {
        rt::Strings::Reset();
        rt::AssetStore::SetRoot({});
    }
    void Write(const std::string& code, const std::string& text) {
        std::ofstream(root_ / ("strings/" + code + ".json")) << text;
    }

    tilerise_test::TempFolder root_;
};

TEST_F(StringsTest, AMissingTextFallsBackToEnglishThenToItsKey) {
    rt::Strings::SetOverride("de");
    EXPECT_EQ(rt::Strings::Language(), "de");
    EXPECT_EQ(rt::Strings::Get("greet"), "Hallo");
    EXPECT_EQ(rt::Strings::Get("only.en"), "English only");
    EXPECT_EQ(rt::Strings::Get("nowhere.at.all"), "nowhere.at.all");
}

// One row of inputs, from weakest to strongest: the system's languages in order of preference, the
// override, then the forced language. A choice without a table is passed over, and English is the
// last resort.
struct Choice {
    const char* name;
    std::vector<std::string> system;
    std::string override;
    std::string forced;
    std::string expected;
};

// Takes WithParamInterface rather than TestWithParam, since StringsTest already brings the
// ::testing::Test base.
class StringsChoiceTest : public StringsTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(StringsChoiceTest, PicksTheStrongestChoiceThatHasATable) {
    const Choice& c = GetParam();
    rt::Strings::SetSystemLanguages(c.system);
    rt::Strings::SetOverride(c.override);
    rt::Strings::SetForcedLanguage(c.forced);
    EXPECT_EQ(rt::Strings::Language(), c.expected);
}

// With fr-FR, DE, en the first has no table, DE matches de despite its case, and en is not
// reached. Regions and encodings are ignored too: de-AT and de_DE.UTF-8 both end at de.
INSTANTIATE_TEST_SUITE_P(
    Strings, StringsChoiceTest,
    ::testing::Values(Choice{"NothingKnown", {}, "", "", "en"},
                      Choice{"SystemRegion", {"de-AT"}, "", "", "de"},
                      Choice{"SystemPosixLocale", {"de_DE.UTF-8"}, "", "", "de"},
                      Choice{"UnknownSystemFallsToEnglish", {"fr-FR", "ja"}, "", "", "en"},
                      Choice{"FirstSystemWithATable", {"fr-FR", "DE", "en"}, "", "", "de"},
                      Choice{"OverrideBeatsSystem", {"de"}, "en", "", "en"},
                      Choice{"UnknownOverrideIgnored", {"de"}, "fr", "", "de"},
                      Choice{"ForcedBeatsOverride", {"en"}, "en", "de", "de"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(StringsTest, TheRevisionMovesOnlyWhenTheLanguageInUseChanges) {
    const auto start = rt::Strings::Revision();
    rt::Strings::SetOverride("en");  // already English
    EXPECT_EQ(rt::Strings::Revision(), start);
    rt::Strings::SetOverride("de");
    EXPECT_EQ(rt::Strings::Revision(), start + 1);
    rt::Strings::SetSystemLanguages({"de-CH"});  // the override still decides
    EXPECT_EQ(rt::Strings::Revision(), start + 1);
    // Clearing the override hands the choice to de-CH, which also resolves to de, so the revision
    // stays put although the source of the choice changed.
    rt::Strings::SetOverride("");
    EXPECT_EQ(rt::Strings::Language(), "de") << "the system's language";
    EXPECT_EQ(rt::Strings::Revision(), start + 1);
}

TEST_F(StringsTest, ATableThatIsNotAnObjectOfStringsIsNoTable) {
    Write("es", R"({"greet": 5})");
    Write("it", R"(["greet"])");
    Write("pt", R"({"greet": )");
    for (const char* code : {"es", "it", "pt"}) {
        EXPECT_FALSE(rt::Strings::ReadTable(code).has_value()) << code;
        EXPECT_FALSE(rt::Strings::HasLanguage(code)) << code;
    }
    // Joined to the strings folder, this would lead back to the real en.json, so a refusal shows
    // that a code can't serve as a path.
    EXPECT_FALSE(rt::Strings::ReadTable("../strings/en").has_value());
    rt::Strings::SetOverride("es");
    EXPECT_EQ(rt::Strings::Language(), "en");
    // The listing includes es, it and pt although HasLanguage denies them, so being listed does
    // not mean that a table is usable.
    EXPECT_EQ(rt::Strings::Languages(), (std::vector<std::string>{"de", "en", "es", "it", "pt"}));
}

}  // namespace
