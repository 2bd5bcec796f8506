// Looking components up by class without the compiler's type information: by
// the class a component was made as, by the interfaces it declares, and the
// debug build's check that a class does not leave one out.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/type_key.hpp"
#include "platform/core/world.hpp"

namespace {

class Named {
  public:
    virtual std::string Label() const = 0;

  protected:
    ~Named() = default;
};

class Counted {
  public:
    virtual int Count() const = 0;

  protected:
    ~Counted() = default;
};

// Both interfaces after the component base, so each sits at its own offset in
// the object: a lookup that forgot to adjust the pointer would call the wrong
// table.
class Both : public rt::Component, public Named, public Counted {
  public:
    using FoundAs = rt::FoundAs<Named, Counted>;
    std::string Label() const override { return "both"; }
    int Count() const override { return 2; }
};

// Implements Named without declaring it.
class Silent : public rt::Component, public Named {
  public:
    std::string Label() const override { return "silent"; }
};

class Plain : public rt::Component {};
class Extended : public Plain {};

TEST(TypeKey, OneKeyPerTypeWhateverItsQualifiers) {
    EXPECT_EQ(rt::KeyOf<Both>(), rt::KeyOf<const Both>());
    EXPECT_NE(rt::KeyOf<Both>(), rt::KeyOf<Plain>());
    EXPECT_NE(rt::KeyOf<Plain>(), rt::KeyOf<Extended>());
    EXPECT_NE(rt::KeyOf<int>(), rt::KeyOf<unsigned>());
}

TEST(ComponentLookup, FindsAComponentByItsClassAndByEachInterfaceItDeclares) {
    rt::World world;
    rt::GameObject* go = world.CreateGameObject("Holder");
    go->AddComponent<Plain>();
    auto* both = go->AddComponent<Both>();

    EXPECT_EQ(go->GetComponent<Both>(), both);
    EXPECT_EQ(go->GetComponent<const Both>(), both);
    EXPECT_EQ(go->GetComponent<rt::Component>(), go->components().front().get());

    Named* named = go->GetComponent<Named>();
    ASSERT_EQ(named, static_cast<Named*>(both));
    EXPECT_EQ(named->Label(), "both");
    const Counted* counted = world.FindObjectOfType<const Counted>();
    ASSERT_EQ(counted, static_cast<const Counted*>(both));
    EXPECT_EQ(counted->Count(), 2);
    EXPECT_EQ(world.FindComponentOfType<Counted>(), both);

    EXPECT_EQ(go->GetComponents<Named>().size(), 1u);
    EXPECT_EQ(go->GetComponent<Extended>(), nullptr);
    EXPECT_EQ(go->GetComponent<Silent>(), nullptr);
}

TEST(ComponentLookup, AnInactiveObjectIsFoundOnlyWhenAsked) {
    rt::World world;
    rt::GameObject* go = world.CreateGameObject("Hidden");
    auto* both = go->AddComponent<Both>();
    go->SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<Named>(), nullptr);
    EXPECT_EQ(world.FindComponentOfType<Named>(), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Named>(true), static_cast<Named*>(both));
}

#if defined(__cpp_rtti) && !defined(NDEBUG)
// A class that is a Named (or a Plain) without saying so would be found by a
// cast but not by its keys: the build without casts would miss it, so the
// debug build stops at the lookup.
TEST(ComponentLookupDeathTest, AnUndeclaredInterfaceOrBaseStopsTheDebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            rt::World world;
            world.CreateGameObject("Holder")->AddComponent<Silent>();
            (void)world.FindObjectOfType<Named>();
        },
        "does not say so in its FoundAs");
    EXPECT_DEATH(
        {
            rt::World world;
            world.CreateGameObject("Holder")->AddComponent<Extended>();
            (void)world.FindObjectOfType<Plain>();
        },
        "does not say so in its FoundAs");
}
#endif

}  // namespace
