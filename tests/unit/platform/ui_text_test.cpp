#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/core/world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text_markup.hpp"
#include "platform/ui/text_metrics.hpp"
#include "platform/ui/ui_text.hpp"

namespace rt {
void PrintTo(const TextRun& r, std::ostream* os) {
    *os << "{\"" << r.text << "\" size " << r.size << " color (" << r.color.x << ", " << r.color.y
        << ", " << r.color.z << ", " << r.color.w << ") sprite " << r.sprite << " link " << r.link
        << (r.lineBreak ? " break" : "") << "}";
}
void PrintTo(const TextLink& l, std::ostream* os) {
    *os << "{" << l.id << " " << l.firstCharacter << ".." << l.lastCharacter << "}";
}
}  // namespace rt

namespace {

using rt::TextLink;
using rt::TextRun;

constexpr float kBase = 40.0f;
const glm::vec4 kInk{0.1f, 0.2f, 0.3f, 0.5f};
const glm::vec4 kNavy{0x12 / 255.0f, 0x24 / 255.0f, 0x5E / 255.0f, 0.5f};  // alpha: the label's
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 0.5f};
const glm::vec4 kSprite{1.0f, 1.0f, 1.0f, 0.5f};

TextRun Text(std::string s, float size = kBase, glm::vec4 color = kInk, int link = -1) {
    TextRun r;
    r.text = std::move(s);
    r.size = size;
    r.color = color;
    r.link = link;
    return r;
}
TextRun Break(float size = kBase, int link = -1) {
    TextRun r;
    r.size = size;
    r.color = kInk;
    r.lineBreak = true;
    r.link = link;
    return r;
}
TextRun Sprite(int n, float size = kBase, int link = -1) {
    TextRun r;
    r.size = size;
    r.color = kSprite;
    r.sprite = n;
    r.link = link;
    return r;
}

TEST(UiMarkup, ParsesTagsIntoRuns) {
    struct Case {
        const char* markup;
        std::vector<TextRun> runs;
        std::vector<TextLink> links;
    };
    const Case cases[] = {
        {"Hello", {Text("Hello")}, {}},
        {"", {}, {}},
        {"<size=120%>Tap</size> x", {Text("Tap", 48), Text(" x")}, {}},
        {"<size=20>abs</size>", {Text("abs", 20)}, {}},
        {"<color=#12245E>x</color>y", {Text("x", kBase, kNavy), Text("y")}, {}},
        // The tag's alpha when it is the smaller.
        {"<color=#FF000040>r", {Text("r", kBase, {1, 0, 0, 0x40 / 255.0f})}, {}},
        {"<COLOR=\"#ff0000\">q</Color>", {Text("q", kBase, kRed)}, {}},
        {"a<br>b\nc", {Text("a"), Break(), Text("b"), Break(), Text("c")}, {}},
        {"<sprite=4>{0}", {Sprite(4), Text("{0}")}, {}},
        {"<size=120%>Tap <color=#12245E>x{0}</color></size><br>to increase the number",
         {Text("Tap ", 48), Text("x{0}", 48, kNavy), Break(), Text("to increase the number")},
         {}},
        // Nested sizes are fractions of the base, and closing returns to the outer one.
        {"<size=50%>a<size=200%>b</size>c</size>",
         {Text("a", 20), Text("b", 80), Text("c", 20)},
         {}},
        {"<link=\"Privacy\">Privacy Policy</link> and <link=Terms>Terms</link>",
         {Text("Privacy Policy", kBase, kInk, 0), Text(" and "), Text("Terms", kBase, kInk, 1)},
         {{"Privacy", 0, 13}, {"Terms", 19, 23}}},
        {"See <link=\"a\"><color=#FF0000>red</color> more</link>",
         {Text("See "), Text("red", kBase, kRed, 0), Text(" more", kBase, kInk, 0)},
         {{"a", 4, 11}}},
        // Sprites and breaks are one character each.
        {"<link=x><sprite=1><br>y</link>",
         {Sprite(1, kBase, 0), Break(kBase, 0), Text("y", kBase, kInk, 0)},
         {{"x", 0, 2}}},
        {"<link=u>\xC3\xA9t\xC3\xA9</link>",
         {Text("\xC3\xA9t\xC3\xA9", kBase, kInk, 0)},
         {{"u", 0, 2}}},
        {"<link=out>a<link=in>b</link>c</link>",
         {Text("a", kBase, kInk, 0), Text("b", kBase, kInk, 1), Text("c", kBase, kInk, 0)},
         {{"out", 0, 2}, {"in", 1, 1}}},
        {"<link=e></link>z", {Text("z")}, {{"e", 0, -1}}},
        // Left open: ends with the text.
        {"<link=open>ab", {Text("ab", kBase, kInk, 0)}, {{"open", 0, 1}}},
        // Unknown tags and bad values stay as text; stray closers are dropped.
        {"<b>bold</b>", {Text("<b>bold</b>")}, {}},
        {"a<size=abc>b", {Text("a<size=abc>b")}, {}},
        {"<size=-5%>n", {Text("<size=-5%>n")}, {}},
        {"<color=#12>x<color=#GGGGGG>", {Text("<color=#12>x<color=#GGGGGG>")}, {}},
        {"<sprite=-1><sprite=x><sprite>", {Text("<sprite=-1><sprite=x><sprite>")}, {}},
        {"x < y <> <br", {Text("x < y <> <br")}, {}},
        {"a < <br>b", {Text("a < "), Break(), Text("b")}, {}},
        {"</size></color></link>stray", {Text("stray")}, {}},
        {"<link>x", {Text("<link>x")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        rt::MarkupResult got = rt::ParseMarkup(c.markup, kBase, kInk);
        EXPECT_EQ(got.runs, c.runs);
        EXPECT_EQ(got.links, c.links);
    }
}

TEST(UiMarkup, PlainTextDropsTagsAndNastyInputIsKeptAsText) {
    EXPECT_EQ(rt::ParseMarkup("<size=120%>Tap <color=#12245E>x5</color></size><br>go", 10, kInk)
                  .plainText,
              "Tap x5\ngo");
    EXPECT_EQ(rt::ParseMarkup("<sprite=2>", 10, kInk).plainText, "\xEF\xBF\xBC");
    for (const char* nasty : {"<<<>>>", "<", ">", "<size=>", "</>", "<=>", "<size=1e400%>x",
                              "<color=#>", "<\xFF\xFE>", "<link=\"unterminated>"}) {
        SCOPED_TRACE(nasty);
        EXPECT_EQ(rt::ParseMarkup(nasty, 10, kInk).plainText, nasty);
    }
}

TEST(UiMarkup, LabelReparsesWhenItsTextSizeOrColourChange) {
    rt::World world;
    auto* label = world.CreateGameObject("L")->AddComponent<rt::UiText>();
    label->fontSize = 10;
    label->color = kInk;
    label->SetText("<size=200%>a</size>");
    EXPECT_EQ(label->Runs(), (std::vector<TextRun>{Text("a", 20)}));
    label->fontSize = 40;
    EXPECT_EQ(label->Runs(), (std::vector<TextRun>{Text("a", 80)}));
    label->text = "<link=k>b</link>";
    ASSERT_EQ(label->Links().size(), 1u);
    EXPECT_EQ(label->Links()[0].id, "k");
    label->color = kRed;
    EXPECT_EQ(label->Runs()[0].color, kRed);
}

struct LinkFixture : ::testing::Test {
    rt::World world;
    rt::UiText* label = nullptr;

    void SetUp() override {
        world.screen().width = 1080;
        world.screen().height = 1920;
        auto* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<rt::Canvas>();
        auto* go = world.CreateGameObject("Label", &canvas->transform());
        go->AddComponent<rt::RectTransform>()->sizeDelta = {1000, 200};
        label = go->AddComponent<rt::UiText>();
        label->fontSize = 40;  // headless: 22 units a character, 48 a line
        label->SetText("Read our <link=\"Privacy\">Privacy</link><br><link=\"Terms\">Terms</link>");
    }
    // A point given relative to the label's centre, in canvas units.
    int At(float x, float y) {
        float s = world.screen().width / 1080.0f;
        return label->FindIntersectingLink(
            {world.screen().width / 2.0f + x * s, world.screen().height / 2.0f + y * s});
    }
};

TEST_F(LinkFixture, PointsFindTheLinkLaidOutUnderThem) {
    struct Case {
        rt::TextAlignment alignment;
        float x, y;
        int link;
    };
    // Top-left: line 1 "Read our " x -500..-302, "Privacy" -302..-148, y 52..100;
    // line 2 "Terms" x -500..-390, y 4..52.
    // Centred: block 96 tall (y -48..48); line 1 352 wide from -176, "Privacy" 22..176;
    // line 2 110 wide, -55..55.
    const Case cases[] = {
        {rt::TextAlignment::TopLeft, -200, 80, 0},
        {rt::TextAlignment::TopLeft, -400, 80, -1},
        {rt::TextAlignment::TopLeft, -450, 30, 1},
        {rt::TextAlignment::TopLeft, -350, 30, -1},
        {rt::TextAlignment::TopLeft, -450, -50, -1},
        {rt::TextAlignment::TopLeft, 200, 80, -1},
        {rt::TextAlignment::Center, 100, 20, 0},
        {rt::TextAlignment::Center, -100, 20, -1},
        {rt::TextAlignment::Center, 0, -20, 1},
        {rt::TextAlignment::Center, 0, -60, -1},
        {rt::TextAlignment::BottomRight, 450, -80, 1},
        {rt::TextAlignment::BottomRight, 400, -40, 0},
    };
    for (int w : {1080, 540}) {
        world.screen().width = w;
        world.screen().height = w * 16 / 9;
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "screen " << w << " alignment " << static_cast<int>(c.alignment)
                         << " at " << c.x << ", " << c.y);
            label->alignment = c.alignment;
            EXPECT_EQ(At(c.x, c.y), c.link);
        }
    }
    label->alignment = rt::TextAlignment::TopLeft;
    glm::vec2 size = label->PreferredSize();
    EXPECT_NEAR(size.x, 16 * 22, 1e-3);
    EXPECT_NEAR(size.y, 96, 1e-3);
}

TEST_F(LinkFixture, InstalledMetricsChangeTheLayout) {
    struct Wide final : rt::ITextMetrics {
        float Width(std::string_view utf8, float size) const override {
            return size * static_cast<float>(rt::CountCodePoints(utf8));
        }
        float LineHeight(float size) const override { return size; }
    };
    rt::TextMetrics::Install(std::make_shared<Wide>());
    // "Read our " is now 360 wide, so "Privacy" starts at -140.
    EXPECT_EQ(At(-200, 80), -1);
    EXPECT_EQ(At(-100, 80), 0);
    rt::TextMetrics::Install(nullptr);
    EXPECT_EQ(At(-200, 80), 0);
}

// Headless metrics: 0.55 em a code point, 1.2 em a line. The box is 220 x 96
// units: "abcdefghij" at 40 is 220 wide, two lines at 40 are 96 tall.
TEST(UiTextFit, ShrinkToFitDrawsATooBigTextSmallerAndNeverBigger) {
    struct Case {
        const char* what;
        const char* text;
        float fontSize;
        bool shrink;
        float drawnSize;  // the runs' size after fitting
    };
    const Case cases[] = {
        {"fits as it is", "abcdefghij", 40, true, 40},
        {"fits with room: not grown", "abc", 20, true, 20},
        {"twice too wide", "abcdefghijabcdefghij", 40, true, 20},
        {"three lines at 40 are 144 tall", "a<br>b<br>c", 40, true, 96.0f / 3.6f},
        {"a wide line in a tall text: the tighter fit", "abcdefghijabcdefghij<br>b", 40, true, 20},
        {"switched off", "abcdefghijabcdefghij", 40, false, 40},
    };
    rt::TextMetrics::Install(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::World world;
        world.screen().width = 1080;
        world.screen().height = 1920;
        auto* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<rt::Canvas>();
        auto* go = world.CreateGameObject("Label", &canvas->transform());
        go->AddComponent<rt::RectTransform>()->sizeDelta = {220, 96};
        auto* label = go->AddComponent<rt::UiText>();
        label->fontSize = c.fontSize;
        label->shrinkToFit = c.shrink;
        label->SetText(c.text);
        ASSERT_FALSE(label->Runs().empty());
        EXPECT_NEAR(label->Runs()[0].size, c.drawnSize, 1e-3);
        if (c.shrink) {
            const glm::vec2 size = label->PreferredSize();
            EXPECT_LE(size.x, 220.0f + 1e-3f);
            EXPECT_LE(size.y, 96.0f + 1e-3f);
        }
    }
}

TEST(UiTextFit, AResizedBoxFitsAgain) {
    rt::TextMetrics::Install(nullptr);
    rt::World world;
    world.screen().width = 1080;
    world.screen().height = 1920;
    auto* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<rt::Canvas>();
    auto* go = world.CreateGameObject("Label", &canvas->transform());
    auto* rect = go->AddComponent<rt::RectTransform>();
    rect->sizeDelta = {110, 200};
    auto* label = go->AddComponent<rt::UiText>();
    label->fontSize = 40;
    label->shrinkToFit = true;
    label->SetText("abcdefghij");  // 220 wide at 40
    EXPECT_NEAR(label->Runs()[0].size, 20.0f, 1e-3);
    rect->sizeDelta = {440, 200};
    EXPECT_NEAR(label->Runs()[0].size, 40.0f, 1e-3);
}

}  // namespace
