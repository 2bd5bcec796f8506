#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "content/scenes.hpp"
#include "foundation/configuration/assets_configuration.hpp"
#include "foundation/configuration/audio_configuration.hpp"
#include "foundation/configuration/color_theme.hpp"
#include "foundation/configuration/configuration_loader.hpp"
#include "foundation/configuration/editor_configuration.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/configuration/gui_configuration.hpp"
#include "foundation/configuration/levels_configuration.hpp"
#include "interface/gui_screen.hpp"
#include "platform/assets/asset_store.hpp"
#include "platform/core/prefab.hpp"
#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/vector_picture.hpp"
#include "platform/storage/persistent_data.hpp"
#include "platform/storage/settings_store.hpp"

namespace {

using namespace tilerise;
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A throw-away assets root with an empty _Configuration folder, made the asset
// store's root for the test; every cached configuration is forgotten around it.
class ConfigFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        root_ = fs::temp_directory_path() /
                ("tilerise-config-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(root_ / "_Configuration");
        rt::AssetStore::SetRoot(root_);
        ForgetConfigurations();
    }
    void TearDown() override {
        ForgetConfigurations();
        rt::AssetStore::SetRoot({});
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void Write(const std::string& className, const std::string& text) {
        std::ofstream(root_ / "_Configuration" / (className + ".json")) << text;
    }
    void Remove(const std::string& className) {
        fs::remove(root_ / "_Configuration" / (className + ".json"));
    }
    // The least a start-up needs: a board size, a merge threshold, a material.
    void WriteMinimalGame() {
        Write("GameplayConfiguration", R"({"NumberToMerge": 2})");
        Write("LevelsConfiguration", R"({"Width": 5, "Height": 6})");
        Write("ColorTheme", R"({"TileMaterials": [{"name": "One", "color": "#336699"}]})");
    }
    std::string StartUpError(const Overrides& overrides = {}) {
        try {
            LoadAllConfigurations(overrides);
        } catch (const rt::ConfigError& e) {
            return e.what();
        }
        return "(no error)";
    }

    fs::path root_;
};

// --- values on construction and lazy loading ---------------------------------

using ConfigurationDefaults = ConfigFolderTest;

TEST_F(ConfigurationDefaults, MissingFilesAndFieldsKeepTheirValuesOnConstruction) {
    WriteMinimalGame();
    LoadAllConfigurations();

    const auto& gameplay = GameplayConfiguration::instance();
    EXPECT_TRUE(gameplay.AddMovesForCombo);
    EXPECT_TRUE(gameplay.AddOneMoveForMerge);
    EXPECT_FALSE(gameplay.AddMovesForNewHighestNumber);
    EXPECT_FALSE(gameplay.AddMovesEqualToHighestNumber);
    EXPECT_EQ(gameplay.AddMovesForNewHighest, 5);
    EXPECT_EQ(gameplay.NewHighestEnergyReward, 5);
    EXPECT_EQ(gameplay.GameplayAddEnergyReward, 5);
    EXPECT_EQ(gameplay.OnLoseEnergyReward, 5);
    EXPECT_FALSE(gameplay.PreloadLevelOnStartup);
    EXPECT_FLOAT_EQ(gameplay.ShuffleAnimTime, 0.2f);
    EXPECT_EQ(gameplay.NumberToMerge, 2);
    EXPECT_EQ(gameplay.MergeTime, 0.0f);
    EXPECT_TRUE(gameplay.MergeSpeedCurve.empty());
    EXPECT_EQ(gameplay.InnerSlideTime, 0.0f);
    EXPECT_EQ(gameplay.OuterSlideTime, 0.0f);
    EXPECT_EQ(gameplay.MaxNumberSpawnSubtractor, 0);

    // No GUIConfiguration.json at all.
    const auto& gui = GUIConfiguration::instance();
    EXPECT_TRUE(gui.AllGUIScreens.empty());
    EXPECT_FALSE(gui.ForceSafeAreaForIphone);
    EXPECT_EQ(gui.SafeAreaPadding, RectOffset{});
    EXPECT_FALSE(gui.AdsEnabled);
    EXPECT_FLOAT_EQ(gui.winPanelDelay, 1.5f);
    EXPECT_FLOAT_EQ(gui.winPanelWithExplosivesDelay, 1.5f);
    EXPECT_EQ(gui.privacyPolicyURL, GUIConfiguration::kDefaultPrivacyPolicyURL);
    EXPECT_FLOAT_EQ(gui.showScreenTime, 0.7f);
    EXPECT_FLOAT_EQ(gui.hideScreenTime, 0.7f);
    EXPECT_FLOAT_EQ(gui.showPopupTime, 0.7f);
    EXPECT_FLOAT_EQ(gui.hidePopusTime, 0.7f);

    // No AssetsConfiguration.json: the theme comes from ColorTheme.json.
    const auto& assets = AssetsConfiguration::instance();
    ASSERT_NE(assets.ColorThemeSO, nullptr);
    ASSERT_EQ(assets.ColorThemeSO->TileMaterials.size(), 1u);
    EXPECT_EQ(assets.ColorThemeSO->TileMaterials[0].name, "One");
    EXPECT_FLOAT_EQ(assets.ColorThemeSO->TileMaterials[0].color.z, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(assets.ColorThemeSO->TileMaterials[0].color.w, 1.0f);
    EXPECT_FALSE(assets.ColorThemeSO->TilePrefab.valid());
    EXPECT_FALSE(assets.ColorThemeSO->GridNodePrefab.valid());
    EXPECT_TRUE(assets.BuildingPrefabs.empty());

    EXPECT_EQ(LevelsConfiguration::instance().LevelRepeatStartIndex, 0);
    EXPECT_TRUE(LevelsConfiguration::instance().AllLevels.empty());
    for (int i = 0; i < AudioConfiguration::kSlotCount; ++i)
        EXPECT_TRUE(AudioConfiguration::instance().GetSoundArray(i)->empty());
    EXPECT_TRUE(EditorConfiguration::IsLoaded());
}

TEST_F(ConfigurationDefaults, LoadIsEmptyForAMissingAssetAndALaterReadTriesAgain) {
    EXPECT_EQ(Configuration::Load<GameplayConfiguration>(), nullptr);
    EXPECT_EQ(GameplayConfiguration::instance().NumberToMerge, 0);  // values on construction
    EXPECT_FALSE(GameplayConfiguration::IsLoaded());

    Write("GameplayConfiguration", R"({"NumberToMerge": 4})");
    EXPECT_EQ(GameplayConfiguration::instance().NumberToMerge, 4);
    EXPECT_TRUE(GameplayConfiguration::IsLoaded());
}

TEST_F(ConfigurationDefaults, TwoReadsLoadTheAssetOnce) {
    Write("GameplayConfiguration", R"({"NumberToMerge": 2, "MergeTime": 0.25})");
    const GameplayConfiguration* first = &GameplayConfiguration::instance();

    Write("GameplayConfiguration", R"({"NumberToMerge": 3})");
    const GameplayConfiguration* second = &GameplayConfiguration::instance();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->NumberToMerge, 2);
    EXPECT_FLOAT_EQ(second->MergeTime, 0.25f);
}

TEST_F(ConfigurationDefaults, ALazyReadOfABadFileIsAnError) {
    Write("LevelsConfiguration", R"({"Width": 0, "Height": 6})");
    EXPECT_THROW(LevelsConfiguration::instance(), rt::ConfigError);
    EXPECT_FALSE(LevelsConfiguration::IsLoaded());
}

TEST_F(ConfigurationDefaults, AssignedInstanceReplacesTheCachedOne) {
    Write("LevelsConfiguration", R"({"Width": 5, "Height": 6})");
    ASSERT_EQ(LevelsConfiguration::instance().Width, 5);
    auto replacement = std::make_shared<LevelsConfiguration>();
    replacement->Width = 2;
    LevelsConfiguration::SetInstance(replacement);
    EXPECT_EQ(LevelsConfiguration::instance().Width, 2);
}

TEST_F(ConfigurationDefaults, AFailedStartUpCachesNothing) {
    WriteMinimalGame();
    Write("AudioConfiguration", R"({"_clipsArray_0": [1]})");  // the last class read
    EXPECT_THROW(LoadAllConfigurations(), rt::ConfigError);
    EXPECT_FALSE(GameplayConfiguration::IsLoaded());
    EXPECT_FALSE(LevelsConfiguration::IsLoaded());
    EXPECT_FALSE(AssetsConfiguration::IsLoaded());
}

// --- bad files ----------------------------------------------------------------

struct BadFile {
    const char* name;
    const char* className;
    const char* text;
    const char* error;  // the whole line
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name << " (" << c.className << ")";
}

const BadFile kBadFiles[] = {
    {"IntAsString", "LevelsConfiguration", R"({"Width": "5", "Height": 6})",
     R"(LevelsConfiguration.json: Width: must be an integer (got string "5"))"},
    {"IntAsFloat", "LevelsConfiguration", R"({"Width": 5.5, "Height": 6})",
     "LevelsConfiguration.json: Width: must be an integer (got number 5.5)"},
    {"IntTooBig", "LevelsConfiguration", R"({"Width": 10000000000, "Height": 6})",
     "LevelsConfiguration.json: Width: is out of the integer range (got 10000000000)"},
    {"BoolAsNumber", "GameplayConfiguration", R"({"NumberToMerge": 2, "AddMovesForCombo": 1})",
     "GameplayConfiguration.json: AddMovesForCombo: must be true or false (got number 1)"},
    {"FloatAsBool", "GameplayConfiguration", R"({"NumberToMerge": 2, "MergeTime": true})",
     "GameplayConfiguration.json: MergeTime: must be a number (got boolean true)"},
    {"StringAsNumber", "GUIConfiguration", R"({"privacyPolicyURL": 7})",
     "GUIConfiguration.json: privacyPolicyURL: must be a string (got number 7)"},
    {"UnknownField", "LevelsConfiguration", R"({"Width": 5, "Height": 6, "Depth": 2})",
     "LevelsConfiguration.json: Depth: unknown field"},
    // Of several bad fields the one first by name is reported, however the file orders them.
    {"UnknownFieldsOutOfOrder", "LevelsConfiguration",
     R"({"Width": 5, "Height": 6, "Zeta": 1, "Alpha": 2})",
     "LevelsConfiguration.json: Alpha: unknown field"},
    {"MaterialUnknownFieldsOutOfOrder", "ColorTheme",
     R"({"TileMaterials": [{"name": "a", "color": "#112233", "shine": 1, "gloss": 1}]})",
     "ColorTheme.json: TileMaterials[0].gloss: unknown field"},
    {"PaddingBadSidesOutOfOrder", "GUIConfiguration",
     R"({"SafeAreaPadding": {"top": 0.5, "left": 1.5}})",
     "GUIConfiguration.json: SafeAreaPadding.left: must be an integer (got number 1.5)"},
    {"CurveKeyBadFieldsOutOfOrder", "GameplayConfiguration",
     R"({"NumberToMerge": 2, "MergeSpeedCurve": [{"value": true, "time": 0, "inTangent": "x"}]})",
     R"(GameplayConfiguration.json: MergeSpeedCurve[0].inTangent: must be a number (got string "x"))"},
    {"NegativeMergeTime", "GameplayConfiguration", R"({"NumberToMerge": 2, "MergeTime": -0.1})",
     "GameplayConfiguration.json: MergeTime: must not be negative (got -0.1)"},
    {"MergeTimeZero", "GameplayConfiguration", R"({"NumberToMerge": 2, "MergeTime": 0})",
     "GameplayConfiguration.json: MergeTime: must be at least one frame, 1/60 s (got 0)"},
    {"MergeTimeBelowAFrame", "GameplayConfiguration", R"({"NumberToMerge": 2, "MergeTime": 0.01})",
     "GameplayConfiguration.json: MergeTime: must be at least one frame, 1/60 s (got 0.01)"},
    {"RequestTimeoutHuge", "NetworkConfiguration", R"({"RequestTimeout": 1e30})",
     "NetworkConfiguration.json: RequestTimeout: must be at most 600 seconds (got 1e+30)"},
    {"RewardAtIntMax", "GameplayConfiguration",
     R"({"NumberToMerge": 2, "AddMovesForNewHighest": 2147483647})",
     "GameplayConfiguration.json: AddMovesForNewHighest: must be between 0 and 1000 (got "
     "2147483647)"},
    {"LoseRewardHuge", "GameplayConfiguration",
     R"({"NumberToMerge": 2, "OnLoseEnergyReward": 1001})",
     "GameplayConfiguration.json: OnLoseEnergyReward: must be between 0 and 1000 (got 1001)"},
    {"NegativeSlideTime", "GameplayConfiguration", R"({"NumberToMerge": 2, "OuterSlideTime": -1})",
     "GameplayConfiguration.json: OuterSlideTime: must not be negative (got -1)"},
    {"NegativeScreenTime", "GUIConfiguration", R"({"hidePopusTime": -0.5})",
     "GUIConfiguration.json: hidePopusTime: must not be negative (got -0.5)"},
    {"NegativeLifetime", "AssetsConfiguration", R"({"ScaffoldingLifetime": [0.5, -2]})",
     "AssetsConfiguration.json: ScaffoldingLifetime[1]: must not be negative (got -2)"},
    {"NumberToMergeZero", "GameplayConfiguration", R"({"NumberToMerge": 0})",
     "GameplayConfiguration.json: NumberToMerge: must be at least 1 (got 0)"},
    {"NumberToMergeMissing", "GameplayConfiguration", R"({"MergeTime": 0.1})",
     "GameplayConfiguration.json: NumberToMerge: must be at least 1 (got 0); the field is missing"},
    {"WidthZero", "LevelsConfiguration", R"({"Width": 0, "Height": 6})",
     "LevelsConfiguration.json: Width: must be between 1 and 64 (got 0)"},
    {"WidthTooBig", "LevelsConfiguration", R"({"Width": 65, "Height": 6})",
     "LevelsConfiguration.json: Width: must be between 1 and 64 (got 65)"},
    {"HeightNegative", "LevelsConfiguration", R"({"Width": 5, "Height": -3})",
     "LevelsConfiguration.json: Height: must be between 1 and 64 (got -3)"},
    {"HeightMissing", "LevelsConfiguration", R"({"Width": 5})",
     "LevelsConfiguration.json: Height: must be between 1 and 64 (got 0); the field is missing"},
    {"EmptyTileMaterials", "ColorTheme", R"({"TileMaterials": []})",
     "ColorTheme.json: TileMaterials: must hold at least one material"},
    {"NoTileMaterials", "ColorTheme", R"({})",
     "ColorTheme.json: TileMaterials: must hold at least one material; the field is missing"},
    {"ShortColour", "ColorTheme", R"({"TileMaterials": [{"name": "a", "color": "#12345"}]})",
     R"(ColorTheme.json: TileMaterials[0].color: must be "#RRGGBB" or "#RRGGBBAA" (got string "#12345"))"},
    {"NotHexColour", "ColorTheme",
     R"({"TileMaterials": [{"name": "a", "color": "#112233"}, {"name": "b", "color": "#GG0000"}]})",
     R"(ColorTheme.json: TileMaterials[1].color: must be "#RRGGBB" or "#RRGGBBAA" (got string "#GG0000"))"},
    {"ColourMissing", "ColorTheme", R"({"TileMaterials": [{"name": "a"}]})",
     "ColorTheme.json: TileMaterials[0].color: is missing"},
    {"MaterialUnknownField", "ColorTheme",
     R"({"TileMaterials": [{"name": "a", "color": "#112233", "shine": 1}]})",
     "ColorTheme.json: TileMaterials[0].shine: unknown field"},
    {"MaterialNotObject", "ColorTheme", R"({"TileMaterials": ["#112233"]})",
     R"(ColorTheme.json: TileMaterials[0]: must be an object with name and color (got string "#112233"))"},
    {"UnknownTemplate", "GUIConfiguration", R"({"AllGUIScreens": ["NoSuchScreen"]})",
     R"(GUIConfiguration.json: AllGUIScreens[0]: no template named "NoSuchScreen")"},
    {"UnknownTilePrefab", "ColorTheme",
     R"({"TilePrefab": "Nope", "TileMaterials": [{"name": "a", "color": "#112233"}]})",
     R"(ColorTheme.json: TilePrefab: no template named "Nope")"},
    {"TemplateNotAName", "LevelsConfiguration", R"({"Width": 5, "Height": 6, "AllLevels": [3]})",
     "LevelsConfiguration.json: AllLevels[0]: must name a template (got number 3)"},
    {"ListNotAList", "LevelsConfiguration", R"({"Width": 5, "Height": 6, "AllLevels": "L1"})",
     R"(LevelsConfiguration.json: AllLevels: must be a list (got string "L1"))"},
    {"PaddingFraction", "GUIConfiguration", R"({"SafeAreaPadding": {"left": 1.5}})",
     "GUIConfiguration.json: SafeAreaPadding.left: must be an integer (got number 1.5)"},
    {"PaddingUnknownSide", "GUIConfiguration", R"({"SafeAreaPadding": {"middle": 1}})",
     "GUIConfiguration.json: SafeAreaPadding.middle: unknown field"},
    {"CurveKeyWithoutValue", "GameplayConfiguration",
     R"({"NumberToMerge": 2, "MergeSpeedCurve": [{"time": 0, "value": 0}, {"time": 1}]})",
     "GameplayConfiguration.json: MergeSpeedCurve[1].value: is missing"},
    {"CurveKeyBool", "GameplayConfiguration",
     R"({"NumberToMerge": 2, "MergeSpeedCurve": [{"time": 0, "value": true}]})",
     "GameplayConfiguration.json: MergeSpeedCurve[0].value: must be a number (got boolean true)"},
    {"ClipNotAString", "AudioConfiguration", R"({"_clipsArray_4": ["ok", 2]})",
     "AudioConfiguration.json: _clipsArray_4[1]: must be a string (got number 2)"},
    {"ClipSlotOutOfRange", "AudioConfiguration", R"({"_clipsArray_20": []})",
     "AudioConfiguration.json: _clipsArray_20: unknown field"},
    {"EditorHasNoFields", "EditorConfiguration", R"({"Grid": true})",
     "EditorConfiguration.json: Grid: unknown field"},
    {"NotAnObject", "LevelsConfiguration", R"([5, 6])",
     "LevelsConfiguration.json: must hold a JSON object of fields (got array)"},
    {"ThemeFileMissing", "AssetsConfiguration", R"({"ColorThemeSO": "Night"})",
     "Night.json: TileMaterials: must hold at least one material; the file is missing"},
    {"ThemeNameIsAPath", "AssetsConfiguration", R"({"ColorThemeSO": "../ColorTheme"})",
     R"(AssetsConfiguration.json: ColorThemeSO: must be the name of a file in _Configuration (got string "../ColorTheme"))"},
    {"FewerLifetimesThanBuildings", "AssetsConfiguration",
     R"({"BuildingPrefabs": ["ConfigTest.Building", "ConfigTest.Building"], "ScaffoldingLifetime": [1]})",
     "AssetsConfiguration.json: ScaffoldingLifetime: needs an entry for each of the 2 "
     "BuildingPrefabs (got 1)"},
};

class ConfigurationBadFile : public ConfigFolderTest,
                             public ::testing::WithParamInterface<BadFile> {
  protected:
    static void SetUpTestSuite() {
        rt::PrefabRegistry::Register(
            rt::Prefab("ConfigTest.Building", [](rt::World& world, rt::Transform* parent) {
                return world.CreateGameObject("Building", parent);
            }));
    }
};

TEST_P(ConfigurationBadFile, StopsStartUpWithOneLineNamingFileAndField) {
    WriteMinimalGame();
    Write(GetParam().className, GetParam().text);
    const std::string error = StartUpError();
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

std::string BadFileName(const ::testing::TestParamInfo<BadFile>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, ConfigurationBadFile, ::testing::ValuesIn(kBadFiles), BadFileName);

TEST_F(ConfigFolderTest, UnparsableJsonNamesTheFileAndThePosition) {
    WriteMinimalGame();
    Write("LevelsConfiguration", "{\n  \"Width\": 5,\n  \"Height\": \n}\n");
    const std::string error = StartUpError();
    EXPECT_THAT(error, StartsWith("LevelsConfiguration.json: not valid JSON: "));
    EXPECT_THAT(error, HasSubstr("line 4, column 1"));
    EXPECT_EQ(error.find('\n'), std::string::npos);

    Write("LevelsConfiguration", "");
    EXPECT_THAT(StartUpError(), StartsWith("LevelsConfiguration.json: not valid JSON: "));

    // The parser reports a number beyond a double as out of range rather than as
    // a syntax error; it is still a bad file, never an escaping exception.
    Write("LevelsConfiguration", "{\"Width\": 5, \"Height\": 1e999}");
    EXPECT_THAT(StartUpError(), StartsWith("LevelsConfiguration.json: not valid JSON: "));
}

TEST_F(ConfigFolderTest, MissingLevelsFileIsReportedAsSuch) {
    WriteMinimalGame();
    Remove("LevelsConfiguration");
    EXPECT_EQ(
        StartUpError(),
        "LevelsConfiguration.json: Width: must be between 1 and 64 (got 0); the file is missing");
}

TEST_F(ConfigFolderTest, AFolderWhereAFileShouldBeIsAnError) {
    fs::create_directories(root_ / "_Configuration" / "GUIConfiguration.json");
    EXPECT_THROW(rt::AssetStore::ReadConfiguration("GUIConfiguration"), rt::ConfigError);
    EXPECT_EQ(rt::AssetStore::ReadConfiguration("NoSuchClass"), std::nullopt);
}

// --- overrides ------------------------------------------------------------------

TEST(ConfigOverride, SplitsClassFieldAndValue) {
    struct Case {
        const char* text;
        bool ok;
        const char* cls;
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"GameplayConfiguration.NumberToMerge=2", true, "GameplayConfiguration", "NumberToMerge",
         "2"},
        {"GUIConfiguration.privacyPolicyURL=https://a.example/?q=1", true, "GUIConfiguration",
         "privacyPolicyURL", "https://a.example/?q=1"},
        {"LevelsConfiguration.Width=", true, "LevelsConfiguration", "Width", ""},
        {"GUIConfiguration.SafeAreaPadding.left=3", true, "GUIConfiguration",
         "SafeAreaPadding.left", "3"},
        {"NoDot=1", false, "", "", ""},
        {".Width=1", false, "", "", ""},
        {"LevelsConfiguration.=1", false, "", "", ""},
        {"LevelsConfiguration.Width", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = ConfigOverride::Parse(c.text);
        ASSERT_EQ(parsed.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(parsed->className, c.cls);
        EXPECT_EQ(parsed->field, c.field);
        EXPECT_EQ(parsed->value, c.value);
    }
}

TEST(ConfigOverride, ValueIsJsonWhenItParsesElseText) {
    auto value = [](const char* text) { return ConfigOverride{"C", "F", text}.Value(); };
    EXPECT_EQ(value("2"), nlohmann::ordered_json(2));
    EXPECT_TRUE(value("2").is_number_integer());
    EXPECT_TRUE(value("0.15").is_number_float());
    EXPECT_EQ(value("true"), nlohmann::ordered_json(true));
    EXPECT_EQ(value("\"5\""), nlohmann::ordered_json("5"));
    EXPECT_EQ(value("[1, 2]"), nlohmann::ordered_json::array({1, 2}));
    EXPECT_EQ(value("https://x.example"), nlohmann::ordered_json("https://x.example"));
    EXPECT_EQ(value("five"), nlohmann::ordered_json("five"));
    EXPECT_EQ(value(""), nlohmann::ordered_json(""));
}

using ConfigurationOverrides = ConfigFolderTest;

TEST_F(ConfigurationOverrides, ReplaceFileValuesAfterLoading) {
    WriteMinimalGame();
    LoadAllConfigurations({
        {"LevelsConfiguration", "Width", "3"},
        {"GameplayConfiguration", "MergeTime", "0.5"},
        {"GUIConfiguration", "privacyPolicyURL", "https://x.example/p"},
        {"ColorTheme", "TileMaterials", R"([{"name": "Red", "color": "#FF000080"}])"},
    });
    EXPECT_EQ(LevelsConfiguration::instance().Width, 3);
    EXPECT_EQ(LevelsConfiguration::instance().Height, 6);  // from the file
    EXPECT_EQ(GameplayConfiguration::instance().NumberToMerge, 2);
    EXPECT_FLOAT_EQ(GameplayConfiguration::instance().MergeTime, 0.5f);
    EXPECT_EQ(GUIConfiguration::instance().privacyPolicyURL, "https://x.example/p");
    const auto& materials = AssetsConfiguration::instance().ColorThemeSO->TileMaterials;
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0].name, "Red");
    EXPECT_NEAR(materials[0].color.w, 128 / 255.0f, 1e-6);
}

TEST_F(ConfigurationOverrides, ApplyToAMissingFile) {
    WriteMinimalGame();
    Remove("LevelsConfiguration");
    LoadAllConfigurations(
        {{"LevelsConfiguration", "Width", "2"}, {"LevelsConfiguration", "Height", "4"}});
    EXPECT_EQ(LevelsConfiguration::instance().Width, 2);
    EXPECT_EQ(LevelsConfiguration::instance().Height, 4);
}

TEST_F(ConfigurationOverrides, AreCheckedLikeTheFile) {
    WriteMinimalGame();
    struct Case {
        ConfigOverride set;
        const char* error;
    };
    const Case cases[] = {
        {{"LevelsConfiguration", "Width", "0"},
         "LevelsConfiguration.json: Width (overridden): must be between 1 and 64 (got 0)"},
        {{"LevelsConfiguration", "Height", "tall"},
         R"(LevelsConfiguration.json: Height (overridden): must be an integer (got string "tall"))"},
        {{"LevelsConfiguration", "Widht", "3"},
         "LevelsConfiguration.json: Widht (overridden): unknown field"},
        {{"GameplayConfiguration", "InnerSlideTime", "-0.2"},
         "GameplayConfiguration.json: InnerSlideTime (overridden): must not be negative (got "
         "-0.2)"},
        {{"ColorTheme", "TileMaterials", "[]"},
         "ColorTheme.json: TileMaterials (overridden): must hold at least one material"},
        {{"GameplayConfig", "NumberToMerge", "2"},
         "override GameplayConfig.NumberToMerge=2: no configuration class named GameplayConfig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(StartUpError({c.set}), c.error);
    }
}

// --- lookups ----------------------------------------------------------------------

rt::Prefab ScreenTemplate(const std::string& name, GUIScreenType type) {
    return rt::Prefab(name, [name, type](rt::World& world, rt::Transform* parent) {
        auto* go = world.CreateGameObject(name, parent);
        go->AddComponent<GUIScreen>()->GUIScreenType = type;
        return go;
    });
}

TEST(GUIConfiguration, GetGUIScreenTakesTheFirstTemplateOfTheKind) {
    rt::World world;
    GUIConfiguration gui;
    gui.AllGUIScreens = {ScreenTemplate("Lose", GUIScreenType::GameoverLose),
                         ScreenTemplate("GameplayA", GUIScreenType::Gameplay),
                         ScreenTemplate("GameplayB", GUIScreenType::Gameplay)};

    EXPECT_EQ(gui.GetGUIScreen(GUIScreenType::Gameplay).name(), "GameplayA");
    EXPECT_EQ(gui.GetGUIScreen(GUIScreenType::GameoverLose).name(), "Lose");
    EXPECT_FALSE(gui.GetGUIScreen(GUIScreenType::Tutorial).valid());
    EXPECT_TRUE(world.Objects().empty());  // looking does not make screens
}

TEST_F(ConfigFolderTest, ScreenTemplatesAreResolvedByNameInFileOrder) {
    rt::PrefabRegistry::Register(ScreenTemplate("ConfigTest.Tutorial", GUIScreenType::Tutorial));
    rt::PrefabRegistry::Register(ScreenTemplate("ConfigTest.TutorialToo", GUIScreenType::Tutorial));
    Write("GUIConfiguration",
          R"({"AllGUIScreens": ["ConfigTest.TutorialToo", "ConfigTest.Tutorial"]})");
    rt::World world;
    const auto& gui = GUIConfiguration::instance();
    ASSERT_EQ(gui.AllGUIScreens.size(), 2u);
    EXPECT_EQ(gui.GetGUIScreen(GUIScreenType::Tutorial).name(), "ConfigTest.TutorialToo");
    EXPECT_FALSE(gui.GetGUIScreen(GUIScreenType::Gameplay).valid());
}

TEST(GUIScreenType, NameIsTheEnumeratorOrTheNumber) {
    EXPECT_EQ(GUIScreenTypeName(GUIScreenType::Gameplay), "Gameplay");
    EXPECT_EQ(GUIScreenTypeName(GUIScreenType::GameoverLose), "GameoverLose");
    EXPECT_EQ(GUIScreenTypeName(GUIScreenType::HighestNumberRV), "HighestNumberRV");
    EXPECT_EQ(GUIScreenTypeName(GUIScreenType::Example), "Example");
    EXPECT_EQ(GUIScreenTypeName(static_cast<GUIScreenType>(42)), "42");
}

TEST(LevelsConfiguration, GetReapitingLevelRepeatsFromTheStartIndex) {
    LevelsConfiguration levels;
    for (int i = 0; i < 5; ++i)
        levels.AllLevels.push_back(rt::Prefab("L" + std::to_string(i), nullptr));
    levels.LevelRepeatStartIndex = 2;
    // 0..4 in order, then 2, 3, 4, 2, 3, 4, ...
    const std::vector<std::pair<int, const char*>> table = {
        {0, "L0"}, {1, "L1"}, {4, "L4"}, {5, "L2"}, {6, "L3"}, {7, "L4"}, {8, "L2"}, {100, "L4"}};
    for (auto [progress, name] : table)
        EXPECT_EQ(levels.GetReapitingLevel(progress).name(), name) << "progress " << progress;

    levels.LevelRepeatStartIndex = 0;
    EXPECT_EQ(levels.GetReapitingLevel(7).name(), "L2");
}

TEST(LevelsConfiguration, GetReapitingLevelIsEmptyWhereThereIsNoLevel) {
    LevelsConfiguration levels;
    EXPECT_FALSE(levels.GetReapitingLevel(0).valid());  // no levels: no division by zero
    levels.AllLevels = {rt::Prefab("L0", nullptr), rt::Prefab("L1", nullptr)};
    EXPECT_FALSE(levels.GetReapitingLevel(-1).valid());
    levels.LevelRepeatStartIndex = 2;  // nothing left to repeat
    EXPECT_EQ(levels.GetReapitingLevel(1).name(), "L1");
    EXPECT_FALSE(levels.GetReapitingLevel(2).valid());
    levels.LevelRepeatStartIndex = -1;
    EXPECT_FALSE(levels.GetReapitingLevel(3).valid());
}

TEST_F(ConfigFolderTest, GetSoundArrayCoversSlotsZeroToNineteen) {
    Write("AudioConfiguration", R"({"_clipsArray_0": ["tap"], "_clipsArray_19": ["win", "win2"]})");
    const auto& audio = AudioConfiguration::instance();
    ASSERT_NE(audio.GetSoundArray(0), nullptr);
    EXPECT_EQ(*audio.GetSoundArray(0), std::vector<std::string>{"tap"});
    EXPECT_EQ(*audio.GetSoundArray(19), (std::vector<std::string>{"win", "win2"}));
    EXPECT_TRUE(audio.GetSoundArray(7)->empty());
    EXPECT_EQ(audio.GetSoundArray(20), nullptr);
    EXPECT_EQ(audio.GetSoundArray(-1), nullptr);
}

// --- wiping local data ----------------------------------------------------------------

class ClearAllGameFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tilerise-clear-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        rt::PersistentData::SetPath(dir_);
        rt::SettingsStore::Reset();
    }
    void TearDown() override {
        rt::SettingsStore::Reset();
        rt::PersistentData::ResetPath();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(ClearAllGameFiles, DeletesTheSaveFileAndEverySetting) {
    std::ofstream(dir_ / "qzpp") << "c2F2ZQ==";
    std::ofstream(dir_ / "other.txt") << "kept";
    rt::SettingsStore::SetInt("ADSPersonalizationDone", 1);
    rt::SettingsStore::SetInt("ADSPersonalization", 1);
    ASSERT_TRUE(rt::SettingsStore::Save());

    rt::LogCapture log;
    EXPECT_TRUE(GameplayConfiguration::ClearAllGameFiles());

    EXPECT_FALSE(fs::exists(dir_ / "qzpp"));
    EXPECT_TRUE(fs::exists(dir_ / "other.txt"));
    EXPECT_FALSE(rt::SettingsStore::HasKey("ADSPersonalizationDone"));
    rt::SettingsStore::Reset();  // the erase reached the disk too
    EXPECT_FALSE(rt::SettingsStore::HasKey("ADSPersonalization"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "All data cleared!");
}

TEST_F(ClearAllGameFiles, WorksWithNothingToDelete) {
    rt::LogCapture log;
    EXPECT_TRUE(GameplayConfiguration::ClearAllGameFiles());
    EXPECT_TRUE(log.Contains("All data cleared!"));
}

// --- the shipped assets ------------------------------------------------------------------

double Lightness(const glm::vec4& c) {
    auto linear = [](float v) {
        return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    double y = 0.2126 * linear(c.x) + 0.7152 * linear(c.y) + 0.0722 * linear(c.z);
    return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : 24389.0 / 27 * y;  // CIE L*
}

class ShippedAssets : public ::testing::Test {
  protected:
    void SetUp() override {
        // The shipped files name the game's own templates.
        RegisterTemplates();
        rt::AssetStore::SetRoot(TILERISE_ASSETS_DIR);
        ForgetConfigurations();
    }
    void TearDown() override {
        ForgetConfigurations();
        rt::AssetStore::SetRoot({});
    }
};

TEST_F(ShippedAssets, LoadCleanlyWithTheAuthoredBoardAndTimings) {
    ASSERT_NO_THROW(LoadAllConfigurations());
    EXPECT_EQ(LevelsConfiguration::instance().Width, 5);
    EXPECT_EQ(LevelsConfiguration::instance().Height, 6);
    const auto& gameplay = GameplayConfiguration::instance();
    EXPECT_EQ(gameplay.NumberToMerge, 2);
    EXPECT_EQ(gameplay.MaxNumberSpawnSubtractor, 2);
    for (float t : {gameplay.InnerSlideTime, gameplay.OuterSlideTime}) {
        EXPECT_GE(t, 0.1f);
        EXPECT_LE(t, 0.2f);
    }
    // A merge flies one cell a layer; a long group has to land in a glance, so a
    // layer is a few frames.
    EXPECT_GE(gameplay.MergeTime, 1.0f / 60.0f);
    EXPECT_LE(gameplay.MergeTime, 0.08f);
    const auto& assets = AssetsConfiguration::instance();
    EXPECT_GE(assets.BuildingPrefabs.size(), 10u);
    EXPECT_EQ(assets.ScaffoldingLifetime.size(), assets.BuildingPrefabs.size());
    ASSERT_NE(assets.ColorThemeSO, nullptr);
    EXPECT_TRUE(assets.ColorThemeSO->GridNodePrefab.valid());
    EXPECT_TRUE(assets.ColorThemeSO->TilePrefab.valid());
}

TEST_F(ShippedAssets, MergeCurveEasesInAndOut) {
    LoadAllConfigurations();
    const auto& curve = GameplayConfiguration::instance().MergeSpeedCurve;
    EXPECT_NEAR(curve.Evaluate(0.0f), 0.0f, 1e-6);
    EXPECT_NEAR(curve.Evaluate(1.0f), 1.0f, 1e-6);
    float previous = curve.Evaluate(0.0f);
    for (int i = 1; i <= 100; ++i) {
        float v = curve.Evaluate(static_cast<float>(i) / 100);
        EXPECT_GE(v, previous) << "at " << i;
        previous = v;
    }
    // Slow start and slow finish: behind a straight line early, ahead of it late.
    EXPECT_LT(curve.Evaluate(0.1f), 0.1f);
    EXPECT_GT(curve.Evaluate(0.9f), 0.9f);
}

// A building lies on its tile as a flat picture of the runtime's table, about
// 30 px across on a phone: drawn that small, each design's silhouette still
// differs from every other's, and it shows at least three colours (walls, roof,
// one accent).
TEST_F(ShippedAssets, EveryBuildingDesignIsAPictureOfItsOwnAtTileSize) {
    LoadAllConfigurations();
    const auto& buildings = AssetsConfiguration::instance().BuildingPrefabs;
    ASSERT_EQ(buildings.size(), 12u);
    constexpr int kTileSize = 32;
    rt::World world;
    struct Look {
        std::string name;
        std::vector<bool> silhouette;
    };
    std::vector<Look> looks;
    for (const rt::Prefab& prefab : buildings) {
        rt::GameObject* go = prefab.Instantiate(world, nullptr);
        ASSERT_NE(go, nullptr) << prefab.name();
        const auto sprites = go->GetComponentsInChildren<rt::SpriteRenderer>(true);
        ASSERT_EQ(sprites.size(), 1u) << prefab.name();
        const rt::VectorPicture* picture = rt::VectorPictures::Find(sprites[0]->material.name);
        ASSERT_NE(picture, nullptr) << prefab.name() << " names " << sprites[0]->material.name;
        const std::vector<uint8_t> pixels = rt::RasterisePicture(*picture, kTileSize);
        Look look{prefab.name(), {}};
        std::set<uint32_t> colours;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            // Solid pixels only: the soft ground shadow and smoothed edges are no colour.
            look.silhouette.push_back(pixels[i + 3] >= 200);
            if (pixels[i + 3] == 255) {
                // Near shades count once: a colour is what a player tells apart.
                colours.insert(static_cast<uint32_t>(pixels[i] / 32) << 16 |
                               static_cast<uint32_t>(pixels[i + 1] / 32) << 8 |
                               static_cast<uint32_t>(pixels[i + 2] / 32));
            }
        }
        EXPECT_GE(colours.size(), 3u) << prefab.name();
        const auto solid = std::count(look.silhouette.begin(), look.silhouette.end(), true);
        // Big enough to read on the tile, and not a square block either.
        EXPECT_GE(solid, kTileSize * kTileSize / 6) << prefab.name();
        EXPECT_LE(solid, kTileSize * kTileSize * 3 / 4) << prefab.name();
        looks.push_back(std::move(look));
    }
    for (size_t i = 0; i < looks.size(); ++i) {
        for (size_t j = i + 1; j < looks.size(); ++j) {
            size_t differ = 0;
            for (size_t k = 0; k < looks[i].silhouette.size(); ++k)
                differ += looks[i].silhouette[k] != looks[j].silhouette[k] ? 1 : 0;
            EXPECT_GE(differ, looks[i].silhouette.size() / 10)
                << looks[i].name << " and " << looks[j].name << " share a silhouette";
        }
    }
}

TEST_F(ShippedAssets, TileColoursStayApartInLightness) {
    LoadAllConfigurations();
    const auto& materials = AssetsConfiguration::instance().ColorThemeSO->TileMaterials;
    ASSERT_GE(materials.size(), 12u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        names.insert(materials[i].name);
        EXPECT_FLOAT_EQ(materials[i].color.w, 1.0f);
        // Red-green colour-blind players tell neighbouring numbers apart by lightness.
        if (i + 1 < materials.size()) {
            EXPECT_GE(std::abs(Lightness(materials[i].color) - Lightness(materials[i + 1].color)),
                      15.0)
                << "tiles " << i + 1 << " and " << i + 2;
        }
    }
    EXPECT_EQ(names.size(), materials.size());
}

TEST_F(ShippedAssets, AreFoundWithoutAnExplicitRoot) {
    rt::AssetStore::SetRoot({});
    EXPECT_TRUE(fs::is_directory(fs::path(rt::AssetStore::Root()) / "_Configuration"));
    EXPECT_TRUE(rt::AssetStore::ReadConfiguration("LevelsConfiguration").has_value());
}

}  // namespace
