#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/prefab.hpp"
#include "platform/core/world.hpp"
#include "platform/log/log.hpp"

namespace {

using Journal = std::vector<std::string>;

// Records every lifecycle moment as "<tag>.<Moment>".
class Probe : public rt::Component {
  public:
    Journal* journal = nullptr;
    std::string tag;
    std::function<void(Probe&)> onAwake;
    std::function<void(Probe&)> onUpdate;

  protected:
    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

  private:
    void Note(const char* moment) {
        if (journal != nullptr) journal->push_back(tag + "." + moment);
    }
};

Probe* AddProbe(rt::GameObject* go, Journal& journal, std::string tag) {
    auto* p = go->AddComponent<Probe>();
    p->journal = &journal;
    p->tag = std::move(tag);
    return p;
}

constexpr double kFrame = 1.0 / 60.0;

TEST(Lifecycle, BuildRunsAwakeAndEnablePerComponentAfterFieldsAreSet) {
    Journal j;  // outlives the world, whose teardown still writes to it
    rt::World world;
    world.Build([&] {
        auto* a = world.CreateGameObject("A");
        AddProbe(a, j, "a1");
        AddProbe(a, j, "a2");
        auto* b = world.CreateGameObject("B", &a->transform());
        AddProbe(b, j, "b");
        // Fields are set after AddComponent and still seen by Awake.
        EXPECT_TRUE(j.empty());
    });
    EXPECT_EQ(j, (Journal{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "b.Awake",
                          "b.OnEnable"}));
    j.clear();
    world.Step(kFrame);
    EXPECT_EQ(j,
              (Journal{"a1.Start", "a2.Start", "b.Start", "a1.Update", "a2.Update", "b.Update"}));
}

TEST(Lifecycle, ObjectsCreatedDuringAFrameStartOnTheNextFrame) {
    Journal j;  // outlives the world, whose teardown still writes to it
    rt::World world;
    rt::GameObject* spawned = nullptr;
    world.Build([&] {
        auto* p = AddProbe(world.CreateGameObject("Spawner"), j, "s");
        p->onUpdate = [&](Probe&) {
            if (spawned == nullptr) {
                world.Build([&] {
                    spawned = world.CreateGameObject("Child");
                    AddProbe(spawned, j, "c");
                });
            }
        };
    });
    j.clear();
    world.Step(kFrame);
    EXPECT_EQ(j, (Journal{"s.Start", "s.Update", "c.Awake", "c.OnEnable"}));
    j.clear();
    world.Step(kFrame);
    EXPECT_EQ(j, (Journal{"c.Start", "s.Update", "c.Update"}));
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivationAndTogglesEnable) {
    Journal j;  // outlives the world, whose teardown still writes to it
    rt::World world;
    rt::GameObject* go = nullptr;
    world.Build([&] {
        go = world.CreateGameObject("Sleeper");
        AddProbe(go, j, "p");
        go->SetActive(false);
    });
    EXPECT_TRUE(j.empty());
    go->SetActive(true);
    EXPECT_EQ(j, (Journal{"p.Awake", "p.OnEnable"}));
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(j, (Journal{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnEnable"}));
}

TEST(Lifecycle, ParentDeactivationReachesChildrenAndComponentSwitchIsSeparate) {
    Journal j;  // outlives the world, whose teardown still writes to it
    rt::World world;
    rt::GameObject* parent = nullptr;
    Probe* childProbe = nullptr;
    world.Build([&] {
        parent = world.CreateGameObject("Parent");
        auto* child = world.CreateGameObject("Child", &parent->transform());
        childProbe = AddProbe(child, j, "c");
    });
    j.clear();
    parent->SetActive(false);
    EXPECT_EQ(j, (Journal{"c.OnDisable"}));
    EXPECT_FALSE(childProbe->isActiveAndEnabled());
    parent->SetActive(true);
    childProbe->SetEnabled(false);
    childProbe->SetEnabled(true);
    EXPECT_EQ(j, (Journal{"c.OnDisable", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
    world.Step(kFrame);
    // A disabled component does not update; an enabled one starts once.
    childProbe->SetEnabled(false);
    world.Step(kFrame);
    EXPECT_EQ(std::count(j.begin(), j.end(), "c.Start"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "c.Update"), 1);
}

TEST(Lifecycle, DestructionIsDeferredToTheEndOfTheFrameAndRefsGoNull) {
    Journal j;  // outlives the world, whose teardown still writes to it
    rt::World world;
    rt::GameObject* parent = nullptr;
    rt::GameObject* child = nullptr;
    world.Build([&] {
        parent = world.CreateGameObject("Parent");
        AddProbe(parent, j, "p")->onUpdate = [&](Probe& self) {
            self.world().Destroy(&self.gameObject());
            // Still there until the frame ends.
            EXPECT_NE(self.world().Find("Parent"), nullptr);
        };
        child = world.CreateGameObject("Child", &parent->transform());
        AddProbe(child, j, "c");
    });
    rt::Ref<rt::GameObject> parentRef(parent);
    rt::Ref<rt::GameObject> childRef(child);
    rt::Ref<Probe> probeRef(child->GetComponent<Probe>());
    j.clear();
    world.Step(kFrame);
    EXPECT_EQ(j, (Journal{"p.Start", "c.Start", "p.Update", "c.Update", "p.OnDisable",
                          "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef.Get(), nullptr);
    EXPECT_TRUE(world.Objects().empty());
}

TEST(Lifecycle, DestroyingAComponentLeavesItsObject) {
    Journal j;  // outlives the world, whose teardown still writes to it
    rt::World world;
    rt::GameObject* go = nullptr;
    Probe* probe = nullptr;
    world.Build([&] {
        go = world.CreateGameObject("Holder");
        probe = AddProbe(go, j, "p");
    });
    rt::Ref<Probe> ref(probe);
    world.Destroy(probe);
    world.Step(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(world.Objects().size(), 1u);
    EXPECT_EQ(j.back(), "p.OnDestroy");
}

TEST(Lifecycle, SceneLoadKeepsPersistentRootsAndRunsStartsAfterAllAwakes) {
    Journal j;  // outlives the world, whose teardown still writes to it
    rt::World world;
    std::vector<int> loaded;
    world.SetSceneLoadedHook([&](int index) { loaded.push_back(index); });
    world.RegisterScene(0, [&](rt::World& w) {
        auto* keeper = w.CreateGameObject("Keeper");
        AddProbe(keeper, j, "k");
        w.DontDestroyOnLoad(keeper);
        AddProbe(w.CreateGameObject("Gone"), j, "g");
    });
    world.RegisterScene(1, [&](rt::World& w) {
        AddProbe(w.CreateGameObject("First"), j, "f");
        AddProbe(w.CreateGameObject("Second"), j, "s");
    });
    world.Start(0);
    EXPECT_EQ(j, (Journal{"k.Awake", "k.OnEnable", "g.Awake", "g.OnEnable", "k.Pause(false)",
                          "g.Pause(false)"}));
    j.clear();
    world.Build([&] {
        // A load asked for during a frame happens at its end.
        AddProbe(world.CreateGameObject("Loader"), j, "l")->onUpdate = [&](Probe& self) {
            self.world().LoadScene(1);
        };
    });
    world.Step(kFrame);
    EXPECT_EQ(loaded, (std::vector<int>{0, 1}));
    EXPECT_NE(world.Find("Keeper"), nullptr);
    EXPECT_EQ(world.Find("Gone"), nullptr);
    EXPECT_EQ(world.Find("Loader"), nullptr);
    j.clear();
    world.Step(kFrame);
    EXPECT_EQ(j, (Journal{"f.Start", "s.Start", "k.Update", "f.Update", "s.Update"}));
}

TEST(Lifecycle, PauseAndQuitMoments) {
    Journal j;  // outlives the world, whose teardown still writes to it
    rt::World world;
    world.RegisterScene(1, [&](rt::World& w) { AddProbe(w.CreateGameObject("A"), j, "a"); });
    world.Start(1);
    world.Step(kFrame);
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
    j.clear();
    world.SetApplicationPaused(true);
    world.Quit();
    EXPECT_EQ(j, (Journal{"a.Pause(true)", "a.Quit", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_TRUE(world.HasQuit());
}

TEST(Lifecycle, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    Journal j;  // outlives the world, whose teardown still writes to it
    rt::World world;
    Probe* second = nullptr;
    world.Build([&] {
        auto* first = world.CreateGameObject("First");
        AddProbe(first, j, "1");
        first->SetActive(false);
        second = AddProbe(world.CreateGameObject("Second"), j, "2");
    });
    EXPECT_EQ(world.FindObjectOfType<Probe>(), second);
    EXPECT_EQ(world.FindObjectOfType<Probe>(true)->tag, "1");
    EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 1u);
}

TEST(Lifecycle, ExceptionInALifecycleCallIsLoggedAndTheFrameGoesOn) {
    Journal j;  // outlives the world, whose teardown still writes to it
    rt::World world;
    world.Build([&] {
        AddProbe(world.CreateGameObject("Bad"), j, "b")->onUpdate = [](Probe&) {
            throw std::runtime_error("boom");
        };
        AddProbe(world.CreateGameObject("Good"), j, "g");
    });
    rt::LogCapture log;
    world.Step(kFrame);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(j.back(), "g.Update");
}

TEST(Prefab, InstantiateBuildsAFreshCopyAndThePrototypeNeverWakes) {
    Journal j;  // outlives the world, whose teardown still writes to it
    rt::World world;
    rt::Prefab prefab("Thing", [&](rt::World& w, rt::Transform* parent) {
        auto* go = w.CreateGameObject("Thing", parent);
        AddProbe(go, j, "t");
        return go;
    });
    Probe* proto = prefab.GetComponent<Probe>();
    ASSERT_NE(proto, nullptr);
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(world.FindObjectOfType<Probe>(true), nullptr);
    auto* holder = world.CreateGameObject("Holder");
    auto* copy = prefab.Instantiate(world, &holder->transform());
    EXPECT_EQ(copy->transform().parent(), &holder->transform());
    EXPECT_EQ(j, (Journal{"t.Awake", "t.OnEnable"}));
    EXPECT_NE(copy->GetComponent<Probe>(), proto);
    EXPECT_EQ(prefab.GetComponent<Probe>(), proto);  // built once per world
}

TEST(Transform, WorldPositionFollowsParentAndReparentingKeepsIt) {
    rt::World world;
    auto* parent = world.CreateGameObject("Parent");
    auto* child = world.CreateGameObject("Child", &parent->transform());
    parent->transform().SetLocalPosition({1, 2, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    child->transform().SetLocalPosition({1, 0, 0});
    EXPECT_FLOAT_EQ(child->transform().position().x, 3.0f);
    child->transform().SetParent(nullptr);
    EXPECT_FLOAT_EQ(child->transform().position().x, 3.0f);
    EXPECT_FLOAT_EQ(child->transform().localScale().x, 2.0f);
    child->transform().SetLocalEulerAngles({0, 0, 90});
    glm::vec3 r = child->transform().right();
    EXPECT_NEAR(r.y, 1.0f, 1e-6);
    glm::vec3 e = rt::Transform::QuatToEuler(rt::Transform::EulerToQuat({10, 20, 30}));
    EXPECT_NEAR(e.x, 10.0f, 1e-3);
    EXPECT_NEAR(e.y, 20.0f, 1e-3);
    EXPECT_NEAR(e.z, 30.0f, 1e-3);
}

}  // namespace

namespace {

// A template with children: its prototype is freed with the world, children and
// parent in whatever order, without touching freed memory (the sanitizer build
// catches it otherwise).
TEST(Prefab, APrototypeWithChildrenGoesWithItsWorld) {
    rt::Prefab nested("Nested", [](rt::World& w, rt::Transform* parent) {
        rt::GameObject* root = w.CreateGameObject("Root", parent);
        rt::GameObject* child = w.CreateGameObject("Child", &root->transform());
        w.CreateGameObject("Grandchild", &child->transform());
        return root;
    });
    {
        rt::World world;
        ASSERT_NE(nested.Prototype(), nullptr);
        EXPECT_EQ(nested.Prototype()->transform().childCount(), 1);
    }
    rt::World next;
    EXPECT_EQ(nested.Prototype()->transform().GetChild(0)->childCount(), 1);
}

}  // namespace
