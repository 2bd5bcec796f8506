#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "content/scene_presenter.hpp"
#include "display_fixture.hpp"
#include "foundation/messaging/messenger.hpp"
#include "foundation/texts/texts.hpp"
#include "interface/tutorial.hpp"
#include "interface/tutorial_text.hpp"
#include "platform/core/prefab.hpp"
#include "platform/render/animation.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/ui_text.hpp"

namespace display_test {
namespace {

class TutorialTest : public DisplayTest {
  protected:
    // The progress flag is set before the component is created, because it decides whether the
    // hand and background appear at all. The tests read them straight after Build, with no frame
    // in between.
    void Build(bool tutorialDone) {
        game->Progress.tutorialDone = tutorialDone;
        world->Build([&] {
            tutorial = world->CreateGameObject("Tutorial")->AddComponent<Tutorial>();
            tutorial->handPrefab = rt::Prefab("Test.Hand", [](rt::World& w, rt::Transform* parent) {
                return w.CreateGameObject("Hand", parent);
            });
            tutorial->tutorialBckg =
                rt::Prefab("Test.Background", [](rt::World& w, rt::Transform* parent) {
                    // Only the background gets a sprite renderer, as its material's alpha is what
                    // the fade changes and Alpha reads. The hand is simply removed and can be a
                    // bare object.
                    rt::GameObject* go = w.CreateGameObject("Background", parent);
                    go->AddComponent<rt::SpriteRenderer>();
                    return go;
                });
        });
    }
    // Needs a living object with a sprite renderer; check the reference before calling it on
    // something that may have faded away.
    static float Alpha(rt::GameObject* go) {
        return go->GetComponent<rt::SpriteRenderer>()->material.color.w;
    }

    Tutorial* tutorial = nullptr;
};

TEST_F(TutorialTest, HandAndBackgroundAreShownWhenCreatedBeforeTheTutorialIsDone) {
    Build(false);
    rt::GameObject* hand = tutorial->hand.Get();
    rt::GameObject* background = tutorial->background.Get();
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(hand->transform().position(), glm::vec3(0.8f, -1.45f, -1.0f));
    EXPECT_EQ(background->transform().position(), glm::vec3(0.0f, 0.0f, -1.5f));
    // Both stand at the root of the scene, so the positions above are world positions and do not
    // depend on where the Tutorial object is.
    EXPECT_EQ(hand->transform().parent(), nullptr);
    EXPECT_EQ(background->transform().parent(), nullptr);
}

TEST_F(TutorialTest, NothingIsShownOnceTheTutorialIsDoneAndPlaySwitchesItOff) {
    Build(true);
    EXPECT_FALSE(tutorial->hand);
    EXPECT_FALSE(tutorial->background);
    // Looks in the world as well, in case a hand was created without the component keeping a
    // reference to it.
    EXPECT_EQ(world->Find("Hand"), nullptr);
    // While it is on, the run's request reaches it; switched off, nothing does.
    ScenePresenter presenter(*world);
    // Called directly, ShowHand creates a hand even though the tutorial is done, which gives the
    // presenter something to hide.
    tutorial->ShowHand();
    presenter.HideTutorialHand();
    EXPECT_FALSE(tutorial->hand);
    // The new state comes first and the one being left second.
    Messenger::Broadcast(Message::PostGameStateChange, GameState::Gameplay, GameState::PreGameplay);
    EXPECT_FALSE(tutorial->enabled());
    tutorial->ShowHand();
    presenter.HideTutorialHand();
    // The hand is still there because the presenter's request no longer reaches the component once
    // it is switched off.
    EXPECT_TRUE(tutorial->hand);
}

TEST_F(TutorialTest, HidingRemovesTheHandAndFadesTheBackgroundOut) {
    Build(false);
    rt::GameObject* background = tutorial->background.Get();
    // Separate references to the two objects, since the component clears its own as soon as it
    // hides them. These turn false when the object itself is destroyed.
    rt::Ref<rt::GameObject> hand = tutorial->hand;
    rt::Ref<rt::GameObject> fading(background);

    ScenePresenter(*world).HideTutorialHand();  // merge resolution's call
    EXPECT_FALSE(tutorial->hand);
    EXPECT_FALSE(tutorial->background);  // forgotten at once
    Frames(1);
    EXPECT_FALSE(hand);
    ASSERT_TRUE(fading);
    EXPECT_GT(Alpha(background), 0.0f);
    EXPECT_LT(Alpha(background), 1.0f);
    // Brackets the length of the fade: the background still exists one frame and 0.15 s after
    // hiding, and is gone 0.1 s later, so the fade ends between about 0.15 and 0.25 s.
    Seconds(0.15);
    EXPECT_TRUE(fading);
    Seconds(0.1);
    EXPECT_FALSE(fading);

    // Hiding with nothing shown does nothing.
    ScenePresenter(*world).HideTutorialHand();
    Frames(1);
}

TEST_F(TutorialTest, FirstBoardDoneShowsTheHandAgain) {
    Build(false);
    ScenePresenter(*world).HideTutorialHand();
    // Outlasts the fade, so the old background is gone before the new one is asked for.
    Seconds(0.3);
    Messenger::Broadcast(Message::OnFirstTutorialDone);
    ASSERT_TRUE(tutorial->hand);
    ASSERT_TRUE(tutorial->background);
    // The new background starts fully opaque and takes nothing over from the one that faded.
    EXPECT_EQ(Alpha(tutorial->background.Get()), 1.0f);
}

TEST_F(TutorialTest, PlayRemovesEverythingAndSwitchesTheComponentOff) {
    Build(false);
    rt::Ref<rt::GameObject> hand = tutorial->hand;
    rt::Ref<rt::GameObject> background = tutorial->background;
    // Leaving the tutorial for PreGameplay is not enough; only the change to Gameplay below
    // switches the component off.
    Messenger::Broadcast(Message::PostGameStateChange, GameState::PreGameplay, GameState::Tutorial);
    EXPECT_TRUE(tutorial->enabled());
    EXPECT_TRUE(tutorial->hand);

    Messenger::Broadcast(Message::PostGameStateChange, GameState::Gameplay, GameState::PreGameplay);
    EXPECT_FALSE(tutorial->enabled());
    // The background may still be fading after the switch-off, so the wait covers the whole fade.
    Seconds(0.3);
    EXPECT_FALSE(hand);
    EXPECT_FALSE(background);
    // Off for good: the event no longer brings the hand back.
    Messenger::Broadcast(Message::OnFirstTutorialDone);
    EXPECT_FALSE(tutorial->hand);
}

// --- captions -------------------------------------------------------------------

class TutorialCaptionTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // Has to fall between the base SetUp, which provides gui, and Build, which creates the
        // caption component under this setting.
        gui->TutorialTeachingCaptions = false;  // the captions as first authored
        Build();
    }
    // Builds the caption tree by hand. The second caption starts hidden with the text "authored",
    // so a test can tell whether anything has written to it. The component's own anim field is
    // left unset on purpose.
    void Build() {
        world->Build([&] {
            rt::GameObject* go = world->CreateGameObject("TutorialTexts");
            anim = go->AddComponent<rt::Animation>();
            texts = go->AddComponent<TutorialText>();
            texts->TutorialText_1 =
                world->CreateGameObject("Caption1", &go->transform())->AddComponent<rt::UiText>();
            texts->TutorialText_1->text = "Tap the 1";
            rt::GameObject* second = world->CreateGameObject("Caption2", &go->transform());
            texts->TutorialText_2 = second->AddComponent<rt::UiText>();
            texts->TutorialText_2->text = "authored";
            second->SetActive(false);
            card = world->CreateGameObject("CaptionCard", &go->transform());
            texts->CaptionCard = card;
        });
    }
    void Announce(int x) { Messenger::Broadcast(Message::OnEnergyUpdate, x); }
    std::string Caption2() const { return texts->TutorialText_2->text; }
    bool Caption2Shown() const { return texts->TutorialText_2->gameObject().activeSelf(); }

    rt::Animation* anim = nullptr;
    TutorialText* texts = nullptr;
    rt::GameObject* card = nullptr;
};

TEST_F(TutorialCaptionTest, SecondCaptionCountsTheTapsOnceShown) {
    // Build never assigned this, so the component found the animation on its own object.
    EXPECT_EQ(texts->anim, anim);
    // Counts are ignored until the second caption is up, which takes more than the first board
    // being done.
    Announce(3);
    EXPECT_EQ(Caption2(), "authored");

    Messenger::Broadcast(Message::OnFirstTutorialDone);
    EXPECT_FALSE(texts->TutorialText_1->gameObject().activeSelf());
    EXPECT_EQ(anim->playCount(), 1);
    Seconds(1.2);
    Announce(3);  // still inside the 1.3 s: ignored
    EXPECT_FALSE(Caption2Shown());
    EXPECT_EQ(Caption2(), "authored");
    // 1.2 + 0.15 = 1.35 s, just past the 1.3 s delay. The caption is now visible but keeps its
    // authored text until the next count arrives.
    Seconds(0.15);
    ASSERT_TRUE(Caption2Shown());
    EXPECT_EQ(Caption2(), "authored");

    Announce(2);
    EXPECT_EQ(Caption2(),
              "<size=120%>Tap <color=#12245E>x2</color></size><br>to increase the number");
    for (int x : {1, 0}) {
        Announce(x);
        EXPECT_EQ(Caption2(), TutorialText::CaptionFor(x));
        // Looks for the number itself, as comparing with CaptionFor alone would pass even if the
        // function left it out.
        EXPECT_NE(Caption2().find("x" + std::to_string(x) + "</color>"), std::string::npos);
    }

    Messenger::Broadcast(Message::OnSecondTutorialDone);
    EXPECT_FALSE(Caption2Shown());
    EXPECT_EQ(anim->playCount(), 2);
    Announce(5);
    // With the second board done, the 5 is ignored and the text stays as the count of 0 left it.
    EXPECT_EQ(Caption2(), TutorialText::CaptionFor(0));
}

// The shipped captions: each says its rule in a few words, the card is never
// empty from the first board to the real one, and the real board clears it at
// once rather than letting a caption fade out over it.
class TeachingCaptionTest : public TutorialCaptionTest {
  protected:
    // Calls DisplayTest::SetUp directly and skips the parent's version, which would turn the
    // teaching captions off.
    void SetUp() override {
        DisplayTest::SetUp();
        Build();
        // The second caption opens with this count before any energy message is sent, which the
        // test checks as CaptionFor(3).
        tap->SetEnergyLeft(3);
    }
    bool Shown(const rt::UiText* caption) const { return caption->gameObject().activeSelf(); }
    // What the card shows now; empty when no caption is up.
    std::string OnCard() const {
        // Joins the texts of the visible captions. Two at once would run together here, so look
        // also checks that they are never both up.
        std::string shown;
        for (const rt::UiText* caption : {texts->TutorialText_1, texts->TutorialText_2})
            if (Shown(caption)) shown += caption->text;
        return shown;
    }
};

TEST_F(TeachingCaptionTest, EveryMomentOfTheLessonsHasACaptionAndTheRealBoardClearsThem) {
    std::vector<std::string> seen;
    auto look = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_FALSE(OnCard().empty());
        EXPECT_FALSE(Shown(texts->TutorialText_1) && Shown(texts->TutorialText_2))
            << "one caption at a time";
        // Stores a caption only when it differs from the last one stored, so looking on 80 frames
        // in a row adds one entry per change, not 80.
        if (seen.empty() || seen.back() != OnCard()) seen.push_back(OnCard());
    };
    Frames(1);
    look("first board");
    Messenger::Broadcast(Message::OnFirstTutorialDone);
    for (int i = 0; i < 80; ++i) {  // past the 1.3 s before the second caption
        Frames(1);
        look("between the boards");
    }
    ASSERT_TRUE(Shown(texts->TutorialText_2));
    EXPECT_EQ(texts->TutorialText_2->text, TutorialText::CaptionFor(3)) << "counts from the start";
    for (int x : {2, 1, 0}) {
        Announce(x);
        look("second board");
    }
    Messenger::Broadcast(Message::OnSecondTutorialDone);
    Seconds(1.3);
    look("after the second board");

    // The lessons, in the words the player reads.
    const std::vector<std::string> expected = {
        Text(TutorialText::kFirstCaption), Text(TutorialText::kBetweenCaption),
        TutorialText::CaptionFor(3),       TutorialText::CaptionFor(2),
        TutorialText::CaptionFor(1),       TutorialText::CaptionFor(0),
        Text(TutorialText::kLastCaption)};
    // Comparing the whole list catches a caption that is missing, repeated later, out of order or
    // flashed up for a single frame between the boards.
    EXPECT_EQ(seen, expected);
    std::string all;
    for (const std::string& caption : seen)
        all += caption;
    // Checked in plain words as well, because the list above is built from the same texts the
    // component uses and would still match if a rule were dropped from them.
    for (const char* rule : {"A tap raises a tile", "neighbours merge into it",
                             "biggest number<br>cannot be tapped", "merges give taps back"})
        EXPECT_NE(all.find(rule), std::string::npos) << rule;
    // One tap left takes the singular: "taps left" would not match this.
    EXPECT_NE(TutorialText::CaptionFor(1).find(">1</color> tap left"), std::string::npos);

    // No frame passes before the checks, so the captions and their card must be hidden within the
    // broadcast, with no fade over the real board.
    Messenger::Broadcast(Message::PostGameStateChange, GameState::Gameplay, GameState::Tutorial);
    EXPECT_TRUE(OnCard().empty());
    EXPECT_FALSE(card->activeSelf());
}

}  // namespace
}  // namespace display_test
