// The world's registries: what a frame visits instead of every object. Who is in
// them and when, the order they are visited in, what an Update that changes the
// scene does to the visit, and the world's own random source and data folder.
#include "platform/core/component_registry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/random/random.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/text_label.hpp"
#include "platform/storage/persistent_data.hpp"
#include "platform/time/time.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "temp_folder.hpp"

namespace {

using Journal = std::vector<std::string>;
using Registry = rt::World::Registry;
constexpr double kFrame = 1.0 / 60.0;

// Notes its tag on every Update; onUpdate lets a test change the scene from it.
class Ticker : public rt::Component {
  public:
    Journal* journal = nullptr;
    std::string tag;
    std::function<void()> onUpdate;

  protected:
    void Update() override {
        if (journal != nullptr) journal->push_back(tag);
        if (onUpdate) onUpdate();
    }
};

// No per-frame work of its own.
class Quiet : public rt::Component {};

bool In(const rt::World& world, Registry which, const rt::Component* c) {
    const auto members = world.registry(which).Members();
    return std::find(members.begin(), members.end(), c) != members.end();
}

// --- who is in ------------------------------------------------------------------

// One component of every registered sort on a child object, under a parent.
struct Scene {
    rt::World world;
    rt::GameObject* parent = nullptr;
    rt::GameObject* child = nullptr;
    std::vector<std::pair<Registry, rt::Component*>> members;

    Scene() {
        world.Build([&] {
            parent = world.CreateGameObject("Parent");
            child = world.CreateGameObject("Child", &parent->transform());
            child->AddComponent<rt::RectTransform>();
            members = {
                {Registry::Updates, child->AddComponent<Ticker>()},
                {Registry::Colliders, child->AddComponent<rt::BoxCollider>()},
                {Registry::Cameras, child->AddComponent<rt::Camera>()},
                {Registry::SceneDrawables, child->AddComponent<rt::TextLabel>()},
                {Registry::Canvases, child->AddComponent<rt::Canvas>()},
                {Registry::UiDrawables, child->AddComponent<rt::UiImage>()},
            };
        });
        world.Step(kFrame);
    }
    // How many of the members are in their registry.
    size_t Registered() const {
        return static_cast<size_t>(std::count_if(
            members.begin(), members.end(), [&](auto& m) { return In(world, m.first, m.second); }));
    }
    // Everything in any registry (the scene has nothing else).
    size_t AnyRegistered() const {
        size_t n = 0;
        for (Registry r :
             {Registry::Updates, Registry::SceneDrawables, Registry::UiDrawables,
              Registry::Colliders, Registry::Canvases, Registry::Cameras, Registry::EventSystems})
            n += world.registry(r).Members().size();
        return n;
    }
};

struct StopCase {
    const char* name;
    std::function<void(Scene&)> stop;
    // Undoes the stop; null when it cannot be undone (destruction).
    std::function<void(Scene&)> undo;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class RegistryMembership : public ::testing::TestWithParam<StopCase> {};

TEST_P(RegistryMembership, InWhileActiveOutWhenItStops) {
    Scene s;
    ASSERT_EQ(s.Registered(), s.members.size());
    ASSERT_EQ(s.AnyRegistered(), s.members.size());
    GetParam().stop(s);
    s.world.Step(kFrame);  // destruction completes at the frame's end
    EXPECT_EQ(s.AnyRegistered(), 0u);
    if (GetParam().undo) {
        GetParam().undo(s);
        EXPECT_EQ(s.Registered(), s.members.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, RegistryMembership,
    ::testing::Values(
        StopCase{"ObjectDeactivated", [](Scene& s) { s.child->SetActive(false); },
                 [](Scene& s) { s.child->SetActive(true); }},
        StopCase{"ParentDeactivated", [](Scene& s) { s.parent->SetActive(false); },
                 [](Scene& s) { s.parent->SetActive(true); }},
        StopCase{"MovedUnderAnInactiveParent",
                 [](Scene& s) {
                     rt::GameObject* asleep = s.world.CreateGameObject("Asleep");
                     asleep->SetActive(false);
                     s.child->transform().SetParent(&asleep->transform());
                 },
                 [](Scene& s) { s.child->transform().SetParent(&s.parent->transform()); }},
        StopCase{"ComponentsSwitchedOff",
                 [](Scene& s) {
                     for (auto& m : s.members)
                         m.second->SetEnabled(false);
                 },
                 [](Scene& s) {
                     for (auto& m : s.members)
                         m.second->SetEnabled(true);
                 }},
        StopCase{"ComponentsDestroyed",
                 [](Scene& s) {
                     for (auto& m : s.members)
                         s.world.Destroy(m.second);
                 },
                 nullptr},
        StopCase{"ParentDestroyed", [](Scene& s) { s.world.Destroy(s.parent); }, nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(RegistryMembership, OnlyComponentsWithPerFrameWorkStayInTheUpdates) {
    rt::World world;
    Ticker* ticker = nullptr;
    Quiet* quiet = nullptr;
    world.Build([&] {
        rt::GameObject* go = world.CreateGameObject("Both");
        quiet = go->AddComponent<Quiet>();
        ticker = go->AddComponent<Ticker>();
    });
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_TRUE(In(world, Registry::Updates, ticker));
    EXPECT_FALSE(In(world, Registry::Updates, quiet));
    // Switched off and on again, it still has nothing to do each frame.
    quiet->gameObject().SetActive(false);
    quiet->gameObject().SetActive(true);
    world.Step(kFrame);
    EXPECT_FALSE(In(world, Registry::Updates, quiet));
    EXPECT_TRUE(In(world, Registry::Updates, ticker));
}

TEST(RegistryMembership, SearchesFromABuildSeeItsObjectsBeforeTheyWake) {
    // A camera made earlier in the same build is found from a later Awake, as a
    // search over every object would.
    rt::World world;
    rt::Camera* camera = nullptr;
    rt::Camera* seen = nullptr;
    struct Looker : rt::Component {
        rt::Camera** seen = nullptr;
        void Awake() override { *seen = rt::Camera::MainOf(world()); }
    };
    world.Build([&] {
        world.CreateGameObject("Looker")->AddComponent<Looker>()->seen = &seen;
        camera = world.CreateGameObject("Camera")->AddComponent<rt::Camera>();
    });
    EXPECT_EQ(seen, camera);
}

// --- the order of a visit ---------------------------------------------------------

TEST(RegistryOrder, UpdatesFollowCreationOrderWithComponentsAddedLater) {
    Journal j;
    rt::World world;
    rt::GameObject *a = nullptr, *b = nullptr;
    world.Build([&] {
        a = world.CreateGameObject("A");
        b = world.CreateGameObject("B");
        auto* a1 = a->AddComponent<Ticker>();
        a1->journal = &j;
        a1->tag = "a1";
        auto* b1 = b->AddComponent<Ticker>();
        b1->journal = &j;
        b1->tag = "b1";
        // During its first Update, a1 adds to B, then to A, and makes C.
        a1->onUpdate = [&, done = false]() mutable {
            if (done) return;
            done = true;
            for (auto [go, tag] : {std::pair{b, "b2"}, std::pair{a, "a2"}}) {
                auto* t = go->AddComponent<Ticker>();
                t->journal = &j;
                t->tag = tag;
            }
            auto* c = world.CreateGameObject("C")->AddComponent<Ticker>();
            c->journal = &j;
            c->tag = "c1";
        };
    });
    world.Step(kFrame);
    EXPECT_EQ(j, (Journal{"a1", "b1"}));  // what joined mid-frame waits
    j.clear();
    world.Step(kFrame);
    EXPECT_EQ(j, (Journal{"a1", "a2", "b1", "b2", "c1"}));
    // The registry's order is the order a scan of every object gives.
    std::vector<rt::Component*> scan;
    for (Ticker* t : world.FindObjectsOfType<Ticker>())
        scan.push_back(t);
    EXPECT_EQ(world.registry(Registry::Updates).Members(), scan);
}

TEST(RegistryOrder, ARayCastTieGoesToTheEarlierObjectEvenIfItsColliderCameLater) {
    rt::World world;
    rt::GameObject *first = nullptr, *second = nullptr;
    world.Build([&] {
        first = world.CreateGameObject("First");
        second = world.CreateGameObject("Second");
        second->AddComponent<rt::BoxCollider>();
    });
    auto* late = first->AddComponent<rt::BoxCollider>();  // the same box, added last
    rt::RaycastHit hit;
    ASSERT_TRUE(rt::Physics::Raycast(world, rt::Ray({0, 0, -10}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, late);
    // Gone while its object sleeps, the other one is hit.
    first->SetActive(false);
    ASSERT_TRUE(rt::Physics::Raycast(world, rt::Ray({0, 0, -10}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.gameObject(), second);
}

// --- an Update that changes the scene ---------------------------------------------

// A and B tick; during A's Update, `act` changes B (or C, switched off at first).
struct ReentryCase {
    const char* name;
    std::function<void(rt::World&, Ticker& b, Ticker& c)> act;
    Journal thisFrame;
    Journal nextFrame;
};

void PrintTo(const ReentryCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateReentry : public ::testing::TestWithParam<ReentryCase> {};

TEST_P(UpdateReentry, TheVisitKeepsToWhatWasLiveWhenItBegan) {
    Journal j;
    rt::World world;
    Ticker *a = nullptr, *b = nullptr, *c = nullptr;
    world.Build([&] {
        for (auto [slot, tag] : {std::pair{&a, "a"}, std::pair{&b, "b"}, std::pair{&c, "c"}}) {
            *slot = world.CreateGameObject(tag)->AddComponent<Ticker>();
            (*slot)->journal = &j;
            (*slot)->tag = tag;
        }
    });
    world.Step(kFrame);
    c->gameObject().SetActive(false);
    world.Step(kFrame);
    j.clear();
    a->onUpdate = [&, done = false]() mutable {
        if (done) return;
        done = true;
        GetParam().act(world, *b, *c);
    };
    world.Step(kFrame);
    EXPECT_EQ(j, GetParam().thisFrame);
    j.clear();
    world.Step(kFrame);
    EXPECT_EQ(j, GetParam().nextFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateReentry,
    ::testing::Values(
        // Destruction is deferred to the frame's end: B still ticks this frame.
        ReentryCase{"DestroyedObject",
                    [](rt::World& w, Ticker& b, Ticker&) { w.Destroy(&b.gameObject()); },
                    {"a", "b"},
                    {"a"}},
        ReentryCase{"DeactivatedObject",
                    [](rt::World&, Ticker& b, Ticker&) { b.gameObject().SetActive(false); },
                    {"a"},
                    {"a"}},
        ReentryCase{"SwitchedOffAndOnAgain",
                    [](rt::World&, Ticker& b, Ticker&) {
                        b.SetEnabled(false);
                        b.SetEnabled(true);
                    },
                    {"a", "b"},
                    {"a", "b"}},
        ReentryCase{"DeactivatedAndReactivated",
                    [](rt::World&, Ticker& b, Ticker&) {
                        b.gameObject().SetActive(false);
                        b.gameObject().SetActive(true);
                    },
                    {"a", "b"},
                    {"a", "b"}},
        // C was asleep when the frame began: it ticks from the next one.
        ReentryCase{"WokenUp",
                    [](rt::World&, Ticker&, Ticker& c) { c.gameObject().SetActive(true); },
                    {"a", "b"},
                    {"a", "b", "c"}}),
    [](const auto& param) { return std::string(param.param.name); });

// --- what draws ---------------------------------------------------------------------

TEST(RegistryDrawing, NothingUnderAnInactiveParentIsDrawn) {
    rt::World world;
    world.screen() = {500, 1000, 160.0f, 60, {0, 0, 500, 1000}};
    rt::GameObject *sceneParent = nullptr, *uiParent = nullptr;
    world.Build([&] {
        world.CreateGameObject("Camera")->AddComponent<rt::Camera>();
        sceneParent = world.CreateGameObject("Board");
        rt::GameObject* label = world.CreateGameObject("Label", &sceneParent->transform());
        label->transform().SetLocalPosition({0, 0, 5});
        label->AddComponent<rt::TextLabel>()->text = "7";
        rt::GameObject* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<rt::RectTransform>();
        canvas->AddComponent<rt::Canvas>();
        uiParent = world.CreateGameObject("Panel", &canvas->transform());
        uiParent->AddComponent<rt::RectTransform>()->Stretch();
        rt::GameObject* picture = world.CreateGameObject("Picture", &uiParent->transform());
        picture->AddComponent<rt::RectTransform>()->sizeDelta = {100, 100};
        picture->AddComponent<rt::UiImage>()->sprite = "card";
    });
    auto drawn = [&] {
        rt::DrawList list;
        rt::BuildDrawList(world, list);
        std::string out;
        for (const auto& c : list.commands)
            out += c.kind == rt::DrawCommand::Kind::Text ? c.text : c.texture;
        return out;
    };
    EXPECT_EQ(drawn(), "7card");
    sceneParent->SetActive(false);
    uiParent->SetActive(false);
    EXPECT_EQ(drawn(), "");
    uiParent->SetActive(true);
    EXPECT_EQ(drawn(), "card");
    sceneParent->SetActive(true);
    EXPECT_EQ(drawn(), "7card");
}

// --- the world's random source and data folder --------------------------------------

TEST(WorldSetup, EachWorldDrawsFromItsOwnSource) {
    rt::World first(rt::WorldSetup{rt::RandomSource(7), std::nullopt});
    rt::World second(rt::WorldSetup{rt::RandomSource(7), std::nullopt});
    rt::RandomSource reference(7);
    // Draws in the first world do not move the second one's source.
    first.MakeCurrent();
    const int a = rt::Random::Range(0, 1 << 30);
    const int b = rt::Random::Range(0, 1 << 30);
    second.MakeCurrent();
    EXPECT_EQ(rt::Random::Range(0, 1 << 30), a);
    EXPECT_EQ(rt::Random::DrawCount(), 1u);
    EXPECT_EQ(reference.Range(0, 1 << 30), a);
    EXPECT_EQ(reference.Range(0, 1 << 30), b);
    // Seeding one world leaves the other alone.
    rt::Random::InitState(99);
    first.MakeCurrent();
    EXPECT_EQ(rt::Random::DrawCount(), 2u);
    EXPECT_EQ(first.random().Range(0, 1 << 30), reference.Range(0, 1 << 30));
}

TEST(RandomState, PuttingATakenStateBackDrawsTheSameNumbersAgain) {
    rt::RandomSource source(31);
    for (int i = 0; i < 5; ++i)
        source.Range(0, 100);
    const rt::RandomSource::State taken = source.GetState();
    std::vector<int> first;
    for (int i = 0; i < 8; ++i)
        first.push_back(source.Range(0, 1 << 30));
    // Put into another source: the same run of numbers from there on.
    rt::RandomSource other(5);
    other.SetState(taken);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(other.Range(0, 1 << 30), first[static_cast<size_t>(i)]);
    // All zeros would be stuck at zero for ever: it is taken as seed 0's state.
    rt::RandomSource zero(9);
    zero.SetState({});
    rt::RandomSource seedZero(0);
    EXPECT_EQ(zero.GetState(), seedZero.GetState());
    EXPECT_NE(zero.Range(0, 1 << 30), zero.Range(0, 1 << 30));
}

TEST(WorldSetup, AWorldMadeAfterStartUpTakesOverItsSeedAndFolder) {
    tilerise_test::TempFolder folder;
    ASSERT_EQ(rt::World::CurrentOrNull(), nullptr);
    rt::Random::InitState(4242);
    rt::PersistentData::SetPath(folder.path());
    {
        rt::World world;
        rt::RandomSource reference(4242);
        EXPECT_EQ(rt::Random::Value(), reference.Value());
        EXPECT_EQ(rt::PersistentData::Path(), folder.path());
        // The world's own folder from then on.
        tilerise_test::TempFolder other;
        rt::PersistentData::SetPath(other.path());
        EXPECT_EQ(world.dataFolder(), other.path());
    }
    EXPECT_EQ(rt::PersistentData::Path(), folder.path());
    rt::PersistentData::ResetPath();
}

TEST(WorldSetup, EachWorldKeepsItsOwnDataFolder) {
    tilerise_test::TempFolder a, b;
    rt::World first(rt::WorldSetup{rt::RandomSource(1), a.path()});
    rt::World second(rt::WorldSetup{rt::RandomSource(1), b.path()});
    EXPECT_EQ(rt::PersistentData::Path(), b.path());  // the newest world is current
    first.MakeCurrent();
    EXPECT_EQ(rt::PersistentData::Path(), a.path());
    rt::PersistentData::ResetPath();
    EXPECT_EQ(first.dataFolder(), std::nullopt);  // back to the default, for it alone
    EXPECT_EQ(second.dataFolder(), b.path());
}

}  // namespace

// Two screens that each stop the game, closed in either order, and a speed
// asked for while they are up: the game runs again only once both are gone,
// at the speed asked for last.
TEST(GameClockHold, HoldsNestAndTheScaleSetMeanwhileAppliesAfterTheLast) {
    rt::World world(rt::WorldSetup{rt::RandomSource(1), std::nullopt});
    rt::Time::SetTimeScale(1.0f);
    rt::Time::Hold();
    rt::Time::Hold();
    EXPECT_EQ(rt::Time::timeScale(), 0.0f);
    rt::Time::SetTimeScale(2.0f);
    EXPECT_EQ(rt::Time::timeScale(), 0.0f);
    rt::Time::Release();
    EXPECT_TRUE(rt::Time::Held());
    EXPECT_EQ(rt::Time::timeScale(), 0.0f);
    rt::Time::Release();
    EXPECT_FALSE(rt::Time::Held());
    EXPECT_EQ(rt::Time::timeScale(), 2.0f);
    // A release with no hold taken changes nothing.
    rt::Time::Release();
    EXPECT_EQ(rt::Time::timeScale(), 2.0f);
}
