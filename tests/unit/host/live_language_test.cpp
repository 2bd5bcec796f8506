// The record's language changed during play (as the settings screen does):
// every text of the scene, shown or hidden, is in the new language after the
// very next frame, and back again when the choice is cleared.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/texts/texts.hpp"
#include "gameflow/game_manager.hpp"
#include "host/headless_run.hpp"
#include "host/script_line.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/text/strings.hpp"
#include "platform/ui/ui_text.hpp"

namespace {

using tilerise::KeyedText;

class LiveLanguage : public ::testing::Test {
  protected:
    void SetUp() override {
        tilerise::host::HeadlessOptions options;
        options.screenWidth = 390;
        options.screenHeight = 844;
        driver_ = std::make_unique<tilerise::host::HeadlessRun>(options, out_);
        ASSERT_EQ(driver_->Setup(), 0) << out_.str();
        for (const char* line : {"settle", "tapcell 1 0", "settle", "tapcell 1 0", "settle",
                                 "tapcell 1 0", "settle", "tapcell 1 0", "settle", "wait 2"})
            Run(line);
    }
    void Run(const std::string& line) {
        driver_->Execute(tilerise::host::ParseScriptLine(line, ++lines_));
    }
    rt::World& World() { return driver_->world(); }
    void Choose(const std::string& language) {
        tilerise::GameManager::instance()->Progress.language = language;
        Run("frames 1");
    }
    // Every keyed label's text against what its key reads in `language`.
    std::vector<std::string> Stale(const std::string& language) {
        std::vector<std::string> stale;
        const auto table = rt::Strings::ReadTable(language);
        for (KeyedText* keyed : World().FindObjectsOfType<KeyedText>(true)) {
            const auto* label = keyed->GetComponent<rt::UiText>();
            if (label == nullptr) continue;
            std::string expected = table->at(keyed->key);
            for (size_t i = 0; i < keyed->args.size(); ++i) {
                const std::string slot = "{" + std::to_string(i) + "}";
                for (size_t at; (at = expected.find(slot)) != std::string::npos;)
                    expected.replace(at, slot.size(), keyed->args[i]);
            }
            if (label->text != expected)
                stale.push_back(keyed->gameObject().name() + ": " + label->text);
        }
        return stale;
    }
    // The text of the label called `name` (under an object called `parent`).
    std::string TextOf(const std::string& name, const std::string& parent = "") {
        for (auto* label : World().FindObjectsOfType<rt::UiText>(true)) {
            const rt::Transform* up = label->transform().parent();
            if (label->gameObject().name() == name &&
                (parent.empty() || (up != nullptr && up->gameObject().name() == parent)))
                return label->text;
        }
        return "(no " + name + ")";
    }

    std::ostringstream out_;
    std::unique_ptr<tilerise::host::HeadlessRun> driver_;
    int lines_ = 0;
};

TEST_F(LiveLanguage, EveryTextChangesOnTheNextFrame) {
    ASSERT_EQ(TextOf("TapsCaption"), "TAPS LEFT");
    EXPECT_TRUE(Stale("en").empty());

    Choose("de");
    EXPECT_EQ(rt::Strings::Language(), "de");
    const std::vector<std::string> stale = Stale("de");
    EXPECT_TRUE(stale.empty()) << ::testing::PrintToString(stale);
    EXPECT_EQ(TextOf("TapsCaption"), "ZÜGE ÜBRIG");
    EXPECT_EQ(TextOf("NewRecordHeader"), "NEUER REKORD!") << "hidden texts too";

    Choose("es");
    EXPECT_TRUE(Stale("es").empty());
    EXPECT_EQ(TextOf("BestCaption"), "HOY");

    Choose("");  // follow the system: the driver has none, so English
    EXPECT_TRUE(Stale("en").empty());
    EXPECT_EQ(TextOf("TapsCaption"), "TAPS LEFT");
}

// A text the game writes after the change (the lose screen's score lines,
// the tutorial's counter) is written in the new language from the start.
TEST_F(LiveLanguage, ScreensOpenedAfterTheChangeReadInIt) {
    Choose("de");
    Run("message Hallo");
    Run("wait 1");
    EXPECT_EQ(TextOf("MessageText"), "Hallo");
    EXPECT_EQ(TextOf("Caption", "OkButton"), "OK");
    EXPECT_EQ(TextOf("Caption", "ReshuffleButton"), "MISCHEN");
    EXPECT_TRUE(Stale("de").empty());
}

}  // namespace
