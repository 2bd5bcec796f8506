#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "content/consent_scene.hpp"
#include "content/scenes.hpp"
#include "content/screen_templates.hpp"
#include "foundation/configuration/gui_configuration.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/prefab.hpp"
#include "platform/core/world.hpp"
#include "platform/storage/persistent_data.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text_metrics.hpp"
#include "platform/ui/ui_text.hpp"
#include "unit/platform/temp_folder.hpp"

namespace {

using namespace tilerise;

// Relative luminance of a straight sRGB colour.
double Luminance(const glm::vec4& c) {
    auto channel = [](float v) {
        const double s = std::clamp(static_cast<double>(v), 0.0, 1.0);
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.x) + 0.7152 * channel(c.y) + 0.0722 * channel(c.z);
}

double Contrast(const glm::vec4& a, const glm::vec4& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

glm::vec4 Over(const glm::vec4& top, const glm::vec4& below) {
    const float a = std::clamp(top.w, 0.0f, 1.0f);
    return {glm::vec3(top) * a + glm::vec3(below) * (1.0f - a), 1.0f};
}

// The two ends of the backdrop every screen stands on (its gradient's top and
// bottom colours, as both front-ends draw the "background" picture).
const glm::vec4 kBackdropEnds[] = {{0x1F / 255.0f, 0x31 / 255.0f, 0x60 / 255.0f, 1.0f},
                                   {0x0E / 255.0f, 0x16 / 255.0f, 0x30 / 255.0f, 1.0f}};

// Text of at least this size (canvas units of the 1080-wide reference) is 24 px
// or more on the narrowest phone screen we lay out for (360 px wide), so it
// counts as large text: 3:1 suffices; smaller text needs 4.5:1.
constexpr float kLargeText = 72.0f;

struct Found {
    std::string where;
    glm::vec4 ink;
    glm::vec4 behind;
    float size;
};

// Every text run of every label under `root`, shown or not, against what is
// drawn behind its middle: each earlier picture (in drawing order) whose
// rectangle holds that point, composited over the backdrop's end `backdrop`.
void Collect(const rt::GameObject& root, const glm::vec4& backdrop, std::vector<Found>& out) {
    std::vector<const rt::GameObject*> order;
    std::vector<const rt::Transform*> stack{&root.transform()};
    while (!stack.empty()) {
        const rt::Transform* t = stack.back();
        stack.pop_back();
        order.push_back(&t->gameObject());
        const auto& children = t->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        const auto* label = order[i]->GetComponent<rt::UiText>();
        const auto* rect = order[i]->GetComponent<rt::RectTransform>();
        if (label == nullptr || rect == nullptr) continue;
        const glm::vec2 middle = rect->ScreenRect().center();
        glm::vec4 behind = backdrop;
        for (size_t j = 0; j < i; ++j) {
            const auto* image = order[j]->GetComponent<rt::UiImage>();
            const auto* at = order[j]->GetComponent<rt::RectTransform>();
            if (image == nullptr || at == nullptr || !order[j]->activeSelf()) continue;
            if (image->sprite == "background") continue;  // the backdrop itself
            if (!at->ScreenRect().Contains(middle)) continue;
            behind = Over(image->color, behind);
        }
        const std::string where = root.name() + "/" + order[i]->name();
        bool any = false;
        for (const rt::TextRun& run : label->Runs()) {
            if (run.lineBreak || run.sprite >= 0 || run.text.empty()) continue;
            out.push_back(
                {where + " \"" + run.text + "\"", Over(run.color, behind), behind, run.size});
            any = true;
        }
        // A label filled in at run time is checked in its own colour.
        if (!any) out.push_back({where, Over(label->color, behind), behind, label->fontSize});
    }
}

void ExpectReadable(const std::vector<Found>& found) {
    ASSERT_FALSE(found.empty());
    for (const Found& f : found) {
        const double needed = f.size >= kLargeText ? 3.0 : 4.5;
        EXPECT_GE(Contrast(f.ink, f.behind), needed)
            << f.where << " at size " << f.size << ": ink " << f.ink.x << "," << f.ink.y << ","
            << f.ink.z << " on " << f.behind.x << "," << f.behind.y << "," << f.behind.z;
    }
}

class TextContrast : public ::testing::TestWithParam<const char*> {};

TEST_P(TextContrast, EveryTextOfTheScreenStandsOutFromWhatIsBehindIt) {
    RegisterTemplates();
    const rt::Prefab* prefab = rt::PrefabRegistry::Find(GetParam());
    ASSERT_NE(prefab, nullptr);
    for (const glm::vec4& backdrop : kBackdropEnds) {
        rt::World world;
        world.screen().width = 1080;
        world.screen().height = 1920;
        rt::GameObject* root = prefab->Instantiate(world, nullptr);
        ASSERT_NE(root, nullptr);
        std::vector<Found> found;
        Collect(*root, backdrop, found);
        ExpectReadable(found);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedScreens, TextContrast,
                         ::testing::Values(kGameplayScreenTemplate, kLoseScreenTemplate,
                                           kRewardScreenTemplate, kTutorialScreenTemplate,
                                           kMessageBoxTemplate, kStatisticsScreenTemplate),
                         [](const auto& screen) { return std::string(screen.param); });

// A caption fits its button when it stays clear of the round ends: measured
// at 0.72 em a character, the average advance of the game's bold face in
// capitals (the headless metrics' 0.55 em would pass captions that overflow on
// a real screen), within the plate's width less a third of its height.
constexpr float kBoldCapsAdvance = 0.72f;

class ButtonCaptions : public ::testing::TestWithParam<const char*> {};

TEST_P(ButtonCaptions, EveryCaptionFitsBetweenItsButtonsRoundEnds) {
    RegisterTemplates();
    const rt::Prefab* prefab = rt::PrefabRegistry::Find(GetParam());
    ASSERT_NE(prefab, nullptr);
    rt::World world;
    world.screen().width = 1080;
    world.screen().height = 1920;
    rt::GameObject* root = prefab->Instantiate(world, nullptr);
    int checked = 0;
    for (const auto* button : root->GetComponentsInChildren<rt::Button>(true)) {
        const auto* plate = button->GetComponent<rt::RectTransform>();
        for (const auto* caption : button->gameObject().GetComponentsInChildren<rt::UiText>(true)) {
            float width = 0.0f;
            for (const rt::TextRun& run : caption->Runs()) {
                if (run.lineBreak) continue;
                width += run.sprite >= 0 ? run.size
                                         : kBoldCapsAdvance * run.size *
                                               static_cast<float>(rt::CountCodePoints(run.text));
            }
            const rt::UiRect box = plate->ScreenRect();
            EXPECT_LE(width, box.width - box.height / 3.0f)
                << button->gameObject().name() << " \"" << caption->text << "\"";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedScreens, ButtonCaptions,
                         ::testing::Values(kGameplayScreenTemplate, kLoseScreenTemplate,
                                           kRewardScreenTemplate, kMessageBoxTemplate,
                                           kStatisticsScreenTemplate),
                         [](const auto& screen) { return std::string(screen.param); });

TEST(TextContrastConsent, EveryTextOfTheConsentWindowStandsOutFromWhatIsBehindIt) {
    tilerise_test::TempFolder folder;
    rt::PersistentData::SetPath(folder.path());
    rt::SettingsStore::Reset();
    GUIConfiguration::SetInstance(std::make_shared<GUIConfiguration>());
    for (const glm::vec4& backdrop : kBackdropEnds) {
        auto world = std::make_unique<rt::World>();
        world->screen().width = 1080;
        world->screen().height = 1920;
        world->RegisterScene(0, BuildConsentScene);
        world->Start(0);
        std::vector<Found> found;
        for (rt::Canvas* canvas : world->FindObjectsOfType<rt::Canvas>())
            Collect(canvas->gameObject(), backdrop, found);
        ExpectReadable(found);
        world.reset();
    }
    GUIConfiguration::SetInstance(nullptr);
    rt::SettingsStore::Reset();
    rt::PersistentData::ResetPath();
}

}  // namespace
