// Configuration files that are damaged rather than mistyped: cut short, huge
// numbers, deep nesting, NUL bytes, byte-order marks, megabytes of garbage. Each
// stops start-up with one short line that names the file, and nothing else.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "foundation/configuration/configuration_loader.hpp"
#include "foundation/configuration/levels_configuration.hpp"
#include "platform/assets/asset_store.hpp"
#include "platform/assets/config_reader.hpp"
#include "unit/platform/bad_text.hpp"

namespace {

using namespace tilerise;
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class DamagedConfiguration : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        root_ = fs::temp_directory_path() / ("tilerise-damaged-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(root_ / "_Configuration");
        rt::AssetStore::SetRoot(root_);
        ForgetConfigurations();
        Write("GameplayConfiguration", R"({"NumberToMerge": 2})");
        Write("LevelsConfiguration", R"({"Width": 5, "Height": 6})");
        Write("ColorTheme", R"({"TileMaterials": [{"name": "One", "color": "#336699"}]})");
    }
    void TearDown() override {
        ForgetConfigurations();
        rt::AssetStore::SetRoot({});
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void Write(const std::string& className, const std::string& bytes) {
        std::ofstream(root_ / "_Configuration" / (className + ".json"), std::ios::binary) << bytes;
    }
    // The one line start-up stops with; anything but a ConfigError is a fault.
    std::string StartUpError(const Overrides& overrides = {}) {
        try {
            LoadAllConfigurations(overrides);
        } catch (const rt::ConfigError& e) {
            return e.what();
        } catch (const std::exception& e) {
            return std::string("(escaped: ") + e.what() + ")";
        }
        return "(no error)";
    }

    fs::path root_;
};

struct Damage {
    const char* name;
    std::function<std::string()> text;  // the whole of LevelsConfiguration.json
    const char* says;                   // what the line says after the file name
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const Damage& c, std::ostream* os) {
    *os << c.name;
}

const std::string kDigitsMegabyte(1u << 20, '7');

const Damage kDamages[] = {
    {"CutShort", [] { return std::string(R"({"Width": 5, "Hei)"); }, "not valid JSON: "},
    {"CutInAList", [] { return std::string(R"({"Width": 5, "Height": 6, "AllLevels": ["L)"); },
     "not valid JSON: "},
    {"WholeFileAString", [] { return std::string(R"("Width")"); },
     "must hold a JSON object of fields (got string"},
    {"WholeFileNull", [] { return std::string("null"); },
     "must hold a JSON object of fields (got null"},
    {"ExponentBeyondDouble", [] { return std::string(R"({"Width": 1e999, "Height": 6})"); },
     "not valid JSON: number overflow"},
    {"TwoToThe64", [] { return std::string(R"({"Width": 18446744073709551616, "Height": 6})"); },
     "Width: must be an integer (got number 1.8446744073709552e+19)"},
    {"LargestUnsigned",
     [] { return std::string(R"({"Width": 18446744073709551615, "Height": 6})"); },
     "Width: is out of the integer range (got 18446744073709551615)"},
    {"BelowInt64", [] { return std::string(R"({"Width": 5, "Height": -9223372036854775809})"); },
     "Height: must be an integer (got number -9.223372036854776e+18)"},
    {"SmallestInt64", [] { return std::string(R"({"Width": 5, "Height": -9223372036854775808})"); },
     "Height: is out of the integer range (got -9223372036854775808)"},
    {"DeepWholeFile", [] { return bad_text::NestedArrays(100000); },
     "not valid JSON: nested deeper than 64 levels"},
    {"DeepField",
     [] {
         return R"({"Width": 5, "Height": 6, "AllLevels": )" + bad_text::NestedArrays(100000) + "}";
     },
     "not valid JSON: nested deeper than 64 levels"},
    {"DeepNeverClosed", [] { return bad_text::NestedArrays(bad_text::kFiftyMegabytes, false); },
     "not valid JSON: nested deeper than 64 levels"},
    {"NulInside", [] { return std::string("{\"Width\": 5,\0 \"Height\": 6}", 26); },
     "not valid JSON: "},
    {"NulAfter", [] { return std::string("{\"Width\": 5, \"Height\": 6}\0", 26); },
     "not valid JSON: a NUL byte at offset 25"},
    {"Utf16Bom", [] { return std::string("\xFF\xFE{\"Width\": 5, \"Height\": 6}"); },
     "not valid JSON: "},
    {"BomThenGarbage", [] { return bad_text::kBom + "Width=5"; }, "not valid JSON: "},
    {"GarbageFiftyMegabytes", [] { return bad_text::Garbage(bad_text::kFiftyMegabytes); },
     "not valid JSON: "},
    // One token of a megabyte: the parser quotes it whole in its message.
    {"MegabyteNumber", [] { return kDigitsMegabyte; }, "not valid JSON: number overflow"},
    {"MegabyteOpenString", [] { return "{\"Width\": \"" + kDigitsMegabyte; }, "not valid JSON: "},
};

class DamagedLevelsFile : public DamagedConfiguration,
                          public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedLevelsFile, StopsStartUpWithOneShortLineNamingTheFile) {
    Write("LevelsConfiguration", GetParam().text());
    const std::string error = StartUpError();
    EXPECT_THAT(error, StartsWith("LevelsConfiguration.json: ")) << error.substr(0, 300);
    EXPECT_THAT(error, HasSubstr(GetParam().says)) << error.substr(0, 300);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(error.find('\0'), std::string::npos);
    EXPECT_LT(error.size(), 320u) << error.substr(0, 300);
    EXPECT_FALSE(LevelsConfiguration::IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedLevelsFile, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& p) { return p.param.name; });

TEST_F(DamagedConfiguration, AUtf8ByteOrderMarkIsReadPast) {
    // Editors on some systems put one in front; the file is otherwise fine.
    Write("LevelsConfiguration", bad_text::kBom + R"({"Width": 4, "Height": 7})");
    EXPECT_EQ(StartUpError(), "(no error)");
    EXPECT_EQ(LevelsConfiguration::instance().Width, 4);
    EXPECT_EQ(LevelsConfiguration::instance().Height, 7);
}

TEST_F(DamagedConfiguration, ADeepOverrideIsRefusedByItsField) {
    // Taken as text, not built 100,000 levels deep; the integer field refuses it.
    ConfigOverride deep{"LevelsConfiguration", "Width", bad_text::NestedArrays(100000)};
    const std::string error = StartUpError({deep});
    EXPECT_THAT(error, StartsWith("LevelsConfiguration.json: Width (overridden): must be an "
                                  "integer (got string \"[[[["));
    EXPECT_LT(error.size(), 200u);
}

}  // namespace
