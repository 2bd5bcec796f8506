/*
 * Exercises reward icons that burst out of a point, hop and fly to a target on a canvas panel. The
 * fixture builds a canvas holding the collection component and a stretched panel that the icons
 * appear under. A test launches a burst, steps frames or seconds, and then reads the panel's
 * children, the in-flight counter and the recorded callbacks. Launches are asynchronous, so icons
 * and callbacks show up only after time has been stepped, while the counters change at the call
 * itself.
 */
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "display_fixture.hpp"
#include "interface/gui_collection.hpp"
#include "platform/core/prefab.hpp"
#include "platform/random/random.hpp"
#include "platform/time/time.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"

namespace display_test {
namespace {

class CollectionTest : public DisplayTest {
  protected:
    // The base setup has to come first, because the scene is built in the world it provides.
    void SetUp() override {
        DisplayTest::SetUp();
        world->Build([&] {
            rt::GameObject* canvas = world->CreateGameObject("Canvas");
            canvas->AddComponent<rt::Canvas>();
            rt::GameObject* holder = world->CreateGameObject("Holder", &canvas->transform());
            panel = holder->AddComponent<rt::RectTransform>();
            panel->Stretch();
            collection = canvas->AddComponent<QZ_GUICollection>();
            collection->HolderPanel = panel;
        });
        // The prefab is a recipe that builds an 80 by 80 star under whatever parent it is given,
        // so every icon in a burst is a separate object.
        icon = rt::Prefab("Test.Star", [](rt::World& w, rt::Transform* parent) {
            rt::GameObject* go = w.CreateGameObject("Star", parent);
            go->AddComponent<rt::RectTransform>()->sizeDelta = {80.0f, 80.0f};
            return go;
        });
    }

    // Makes a callback that logs its launch's name with the count it receives, which lets a test
    // tell overlapping launches apart. The closure keeps a pointer to the fixture, so it must not
    // run after the fixture is gone.
    QZ_GUICollection::Callback Recorder(std::string name) {
        return [this, name = std::move(name)](int count) { calls.emplace_back(name, count); };
    }
    // Returns every child of the panel in sibling order, not just launched icons. A test that
    // parents something else to the panel has to include it in the expected size.
    std::vector<rt::RectTransform*> Icons() const {
        std::vector<rt::RectTransform*> out;
        for (rt::Transform* child : panel->transform().children())
            out.push_back(child->gameObject().GetComponent<rt::RectTransform>());
        return out;
    }

    rt::RectTransform* panel = nullptr;
    QZ_GUICollection* collection = nullptr;
    rt::Prefab icon;
    // One entry per callback run, in the order they ran.
    std::vector<std::pair<std::string, int>> calls;
};

// Pairs a burst size with the scatter radius expected for it.
struct ScatterCase {
    int count;
    float radius;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const ScatterCase& c, std::ostream* os) {
    *os << c.count << " icons within " << c.radius;
}

class CollectionScatterTest : public CollectionTest,
                              public ::testing::WithParamInterface<ScatterCase> {};

TEST_P(CollectionScatterTest, BurstLeavesFromFAndScattersTheRestInOrder) {
    const ScatterCase& c = GetParam();
    const glm::vec2 from{-120.0f, 340.0f};
    // The same seed is set again before the checking loop, so that loop can replay the offsets the
    // launch drew. The test therefore depends on the launch taking one sphere sample per scattered
    // icon, in icon order, and none for the first icon.
    rt::Random::InitState(4242);
    collection->AddPrefabOnScreenPositionWithDelay(icon, Recorder("burst"), from, {0.0f, 800.0f},
                                                   0.1f, c.count);
    EXPECT_EQ(collection->PrefabCount, c.count);
    EXPECT_EQ(collection->AnimsInProgress(), c.count);

    // Frozen game time holds every icon where it left from; the launch itself
    // waits on real time.
    rt::Time::SetTimeScale(0.0f);
    // Three frames fall short of the 0.1 s delay, so all icons are already counted as in progress
    // while none exists yet.
    Frames(3);
    EXPECT_TRUE(Icons().empty());
    Seconds(0.1);
    const std::vector<rt::RectTransform*> icons = Icons();
    ASSERT_EQ(icons.size(), static_cast<size_t>(c.count));
    EXPECT_EQ(icons[0]->anchoredPosition, from);
    rt::Random::InitState(4242);
    float farthest = 0.0f;
    for (size_t i = 1; i < icons.size(); ++i) {
        // Only x and z of the sphere sample are used. Dropping y can only shorten the vector, so
        // an offset never exceeds the radius.
        const glm::vec3 s = rt::Random::InsideUnitSphere();
        const glm::vec2 expected = from + c.radius * glm::vec2(s.x, s.z);
        EXPECT_NEAR(icons[i]->anchoredPosition.x, expected.x, 1e-3f) << i;
        EXPECT_NEAR(icons[i]->anchoredPosition.y, expected.y, 1e-3f) << i;
        farthest = std::max(farthest, glm::length(icons[i]->anchoredPosition - from));
    }
    EXPECT_LE(farthest, c.radius + 1e-3f);
    EXPECT_TRUE(calls.empty());
}

// The two counts are neighbours on either side of a step: 10 icons scatter within 100, 11 within
// 150.
INSTANTIATE_TEST_SUITE_P(Counts, CollectionScatterTest,
                         ::testing::Values(ScatterCase{10, 100.0f}, ScatterCase{11, 150.0f}),
                         [](const ::testing::TestParamInfo<ScatterCase>& p) {
                             // Yields names such as 10IconsWithin100. The cast to int matters
                             // because a float would print with a decimal point, which is not
                             // allowed in a test name.
                             return std::to_string(p.param.count) + "IconsWithin" +
                                    std::to_string(static_cast<int>(p.param.radius));
                         });

TEST_F(CollectionTest, HopThenFlightLandsOnTheTargetAndRemovesTheIcon) {
    rt::RectTransform* star = nullptr;
    glm::vec2 landedAt{0.0f};
    glm::vec2 landedSize{0.0f};
    int landings = 0;
    // The callback reads the star through a reference to the local pointer, so that pointer must
    // be filled in before the landing. Position and size are copied here because the icon is
    // removed soon afterwards.
    auto onLanded = [&](int count) {
        EXPECT_EQ(count, 1);
        ++landings;
        landedAt = star->anchoredPosition;
        landedSize = star->sizeDelta;
    };
    collection->AddPrefabOnScreenPositionWithDelay(icon, onLanded, {10.0f, 20.0f}, {300.0f, 900.0f},
                                                   0.0f, 1);
    Frames(2);
    ASSERT_EQ(Icons().size(), 1u);
    star = Icons()[0];
    // Once the icon is destroyed the raw pointer is no longer usable, so this reference is what
    // the later removal check relies on.
    rt::Ref<rt::GameObject> starObject(&star->gameObject());
    Seconds(0.2);  // the hop: 50 up
    EXPECT_NEAR(star->anchoredPosition.x, 10.0f, 1e-3f);
    EXPECT_NEAR(star->anchoredPosition.y, 70.0f, 2.0f);
    // Brings the stepped time to about 0.95 s, just short of the 0.2 s hop plus 0.8 s flight. The
    // next 0.1 s crosses that mark, so the landing is pinned between the two checks.
    Seconds(0.75);
    EXPECT_EQ(landings, 0);  // the flight takes 0.8 s after the hop
    Seconds(0.1);
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(landedAt, glm::vec2(300.0f, 900.0f));
    // The icon started at 80 by 80, so it shrinks on the way.
    EXPECT_EQ(landedSize, glm::vec2(50.0f, 50.0f));
    Frames(3);
    EXPECT_FALSE(starObject);
    EXPECT_TRUE(Icons().empty());
    EXPECT_EQ(collection->AnimsInProgress(), 0);
}

TEST_F(CollectionTest, OverlappingBurstsCallOnlyTheLastLandersCallbackWithTheSecondCount) {
    collection->AddPrefabOnScreenPositionWithDelay(icon, Recorder("first"), {0.0f, 0.0f},
                                                   {0.0f, 600.0f}, 0.0f, 2);
    Seconds(0.1);
    collection->AddPrefabOnScreenPositionWithDelay(icon, Recorder("second"), {0.0f, 0.0f},
                                                   {0.0f, 600.0f}, 0.0f, 3);
    // The first two icons are still flying when three more start, giving 5. They land while the
    // later ones are in the air, so the first callback is never run, and the single call reports 3
    // rather than 5.
    EXPECT_EQ(collection->AnimsInProgress(), 5);
    Seconds(2.0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::pair<std::string, int>{"second", 3}));
    EXPECT_EQ(collection->AnimsInProgress(), 0);
}

TEST_F(CollectionTest, SeriesOfThreeArrivesAboutEightTenthsOfASecondAfterTheStart) {
    rt::RectTransform* target = nullptr;
    world->Build([&] {
        target = world->CreateGameObject("Target", &panel->transform())
                     ->AddComponent<rt::RectTransform>();
        target->anchoredPosition = {200.0f, 700.0f};
    });
    collection->AddPrefabInSeriesOnWorldPositionWithDelay(icon, Recorder("series"), glm::vec3(0.0f),
                                                          *target, 0.2f, 3);
    EXPECT_EQ(collection->AnimsInProgress(), 3);
    Seconds(0.1);
    // The first icon is out after 0.1 s although the delay passed is 0.2 s, so that delay does not
    // hold back the start of the series.
    EXPECT_EQ(Icons().size(), 2u);  // the target and the first icon
    // Checks at 0.75 s and 0.85 s bracket the arrival.
    Seconds(0.65);
    EXPECT_TRUE(calls.empty());
    Seconds(0.1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::pair<std::string, int>{"series", 3}));
}

// A zero or negative count is stored as given, yet it launches nothing, leaves the in-progress
// counter at 0 and never calls back.
TEST_F(CollectionTest, EmptyBurstOnlySetsTheCount) {
    collection->AddPrefabOnScreenPositionWithDelay(icon, Recorder("none"), {0.0f, 0.0f},
                                                   {0.0f, 100.0f}, 0.0f, 0);
    collection->AddPrefabOnScreenPositionWithDelay(icon, Recorder("none"), {0.0f, 0.0f},
                                                   {0.0f, 100.0f}, 0.0f, -2);
    EXPECT_EQ(collection->PrefabCount, -2);
    EXPECT_EQ(collection->AnimsInProgress(), 0);
    Seconds(1.0);
    EXPECT_TRUE(Icons().empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(CollectionTest, IconWithoutCallbackLandsQuietly) {
    collection->AddPrefabOnScreenPositionWithDelay(icon, nullptr, {0.0f, 0.0f}, {0.0f, 100.0f},
                                                   0.0f, 2);
    // Long enough for hop and flight, so both icons reach the point where a callback would have
    // run.
    Seconds(1.5);
    EXPECT_EQ(collection->AnimsInProgress(), 0);
    EXPECT_TRUE(Icons().empty());
}

TEST_F(CollectionTest, RectangleCentreIsExpressedAsAPanelCoordinate) {
    rt::RectTransform* centred = nullptr;
    rt::RectTransform* corner = nullptr;
    world->Build([&] {
        centred = world->CreateGameObject("Centred", &panel->transform())
                      ->AddComponent<rt::RectTransform>();
        centred->anchoredPosition = {120.0f, -40.0f};
        corner = world->CreateGameObject("Corner", &panel->transform())
                     ->AddComponent<rt::RectTransform>();
        corner->pivot = {0.0f, 0.0f};
        corner->sizeDelta = {60.0f, 30.0f};
        corner->anchoredPosition = {-200.0f, 100.0f};
    });
    const glm::vec2 a = collection->GetRectTransformPositionOnHolderPanel(*centred);
    EXPECT_NEAR(a.x, 120.0f, 1e-3f);
    EXPECT_NEAR(a.y, -40.0f, 1e-3f);
    // The centre sits half the size from a bottom-left pivot.
    const glm::vec2 b = collection->GetRectTransformPositionOnHolderPanel(*corner);
    // Worked through: -200 + 60 / 2 = -170 and 100 + 30 / 2 = 115.
    EXPECT_NEAR(b.x, -170.0f, 1e-3f);
    EXPECT_NEAR(b.y, 115.0f, 1e-3f);
}

}  // namespace
}  // namespace display_test
