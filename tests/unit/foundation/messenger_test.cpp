#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "model/game_state.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/text/format.hpp"

namespace tilerise {
namespace {

using ListenerException = MessengerInternal::ListenerException;
using BroadcastException = MessengerInternal::BroadcastException;

// The bus is process-wide: each test starts from an empty table and leaves the
// table (and trace hook) exactly as it found them.
class MessengerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedTable_ = MessengerInternal::eventTable;
        savedHook_ = MessengerInternal::traceHook;
        MessengerInternal::eventTable.clear();
        Messenger::SetTraceHook({});
    }
    void TearDown() override {
        MessengerInternal::eventTable = savedTable_;
        MessengerInternal::traceHook = savedHook_;
    }

    static std::size_t ListenerCount(std::string_view name) {
        auto it = MessengerInternal::eventTable.find(name);
        return it == MessengerInternal::eventTable.end() ? 0 : it->second.size();
    }
    static bool Known(std::string_view name) {
        return MessengerInternal::eventTable.find(name) != MessengerInternal::eventTable.end();
    }

    std::vector<std::string> log;

  private:
    EventTable savedTable_;
    MessengerInternal::TraceHook savedHook_;
};

// A receiver whose handlers append what they were called with to a shared log.
struct Probe {
    std::string id;
    std::vector<std::string>* log;

    void None() { log->push_back(id); }
    void Int(int v) { log->push_back(rt::Format("{}:{}", id, v)); }
    void OtherInt(int v) { log->push_back(rt::Format("{}/other:{}", id, v)); }
    void IntBool(int v, bool b) { log->push_back(rt::Format("{}:{}:{}", id, v, b)); }
    void States(GameState now, GameState before) {
        log->push_back(rt::Format("{}:{}<-{}", id, GameStateName(now), GameStateName(before)));
    }
    void Combo(int count, const glm::vec3& at) {
        log->push_back(rt::Format("{}:{}@{},{},{}", id, count, at.x, at.y, at.z));
    }
    void Scores(int score, int best, int daily) {
        log->push_back(rt::Format("{}:{}/{}/{}", id, score, best, daily));
    }
    int Doubled(int v) {
        log->push_back(rt::Format("{}:{}", id, v));
        return v * 2;
    }
    void Fail(int) { throw std::runtime_error("listener failed"); }
};

struct DerivedProbe : Probe {};

TEST_F(MessengerTest, CallsListenersInRegistrationOrderWithEachArity) {
    Probe a{"a", &log}, b{"b", &log};
    Messenger::AddListener(Message::OnEndSequence, &a, &Probe::None);
    Messenger::AddListener(Message::OnEndSequence, &b, &Probe::None);
    Messenger::AddListener(Message::OnEnergyUpdate, &b, &Probe::Int);
    Messenger::AddListener(Message::OnEnergyUpdate, &a, &Probe::Int);
    Messenger::AddListener(Message::PreGameStateChange, &a, &Probe::States);
    Messenger::AddListener(Message::OnCombo, &a, &Probe::Combo);
    Messenger::AddListener(Message::OnScoreChanged, &a, &Probe::Scores);

    Messenger::Broadcast(Message::OnEndSequence);
    Messenger::Broadcast(Message::OnEnergyUpdate, 4);
    Messenger::Broadcast(Message::PreGameStateChange, GameState::Gameplay, GameState::PreGameplay);
    Messenger::Broadcast(Message::OnCombo, 3, glm::vec3(0.5f, -1.0f, 0.0f));
    Messenger::Broadcast(Message::OnScoreChanged, 10, 20, 15);

    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b:4", "a:4", "a:Gameplay<-PreGameplay",
                                             "a:3@0.5,-1,0", "a:10/20/15"}));
}

TEST_F(MessengerTest, ExplicitArgumentTypesConvertTheBroadcastValues) {
    Probe a{"a", &log};
    Messenger::AddListener(Message::OnNewBiggestNumber, &a, &Probe::IntBool);
    const short small = 7;
    Messenger::Broadcast<int, bool>(Message::OnNewBiggestNumber, small, 1);
    Messenger::Broadcast<int, bool>(Message::OnNewBiggestNumber, small, false,
                                    MessengerMode::REQUIRE_LISTENER);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7:true", "a:7:false"}));
}

TEST_F(MessengerTest, UnheardBroadcastIsDroppedUnlessAListenerIsRequired) {
    EXPECT_NO_THROW(Messenger::Broadcast(Message::OnBoardReady));
    EXPECT_NO_THROW(Messenger::Broadcast(Message::LockInput, true));
    EXPECT_FALSE(Known(Message::OnBoardReady));

    struct Case {
        std::function<void()> broadcast;
    };
    const std::vector<Case> cases = {
        {[] { Messenger::Broadcast(Message::OnBoardReady, MessengerMode::REQUIRE_LISTENER); }},
        {[] { Messenger::Broadcast(Message::OnBoardReady, 1, MessengerMode::REQUIRE_LISTENER); }},
        {[] {
            Messenger::Broadcast(Message::OnBoardReady, 1, true, MessengerMode::REQUIRE_LISTENER);
        }},
        {[] {
            Messenger::Broadcast(Message::OnBoardReady, 1, 2, 3, MessengerMode::REQUIRE_LISTENER);
        }},
    };
    for (const Case& c : cases) {
        try {
            c.broadcast();
            ADD_FAILURE() << "no error raised";
        } catch (const BroadcastException& e) {
            EXPECT_STREQ(e.what(), "Broadcasting message OnBoardReady but no listener found.");
        }
    }
    EXPECT_FALSE(Known(Message::OnBoardReady));
}

TEST_F(MessengerTest, BroadcasterWithAnotherSignatureRaisesBeforeAnyListenerRuns) {
    Probe a{"a", &log}, b{"b", &log};
    Messenger::AddListener(Message::OnClick, &a, &Probe::None);
    Messenger::AddListener(Message::OnClick, &b, &Probe::None);

    const std::string expected =
        "Broadcasting message OnClick but listeners have a different signature than the "
        "broadcaster.";
    const std::vector<std::function<void()>> wrongBroadcasts = {
        [] { Messenger::Broadcast(Message::OnClick, rt::RaycastHit{}); },
        [] { Messenger::Broadcast(Message::OnClick, 1); },
        [] { Messenger::Broadcast(Message::OnClick, 1, true); },
        [] { Messenger::Broadcast(Message::OnClick, 1.0f); },
        [] { Messenger::BroadcastWithResult<int>(Message::OnClick, [](const int&) {}); },
    };
    for (const auto& broadcast : wrongBroadcasts) {
        try {
            broadcast();
            ADD_FAILURE() << "no error raised";
        } catch (const BroadcastException& e) {
            EXPECT_EQ(e.what(), expected);
        }
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ListenerCount(Message::OnClick), 2u);
}

TEST_F(MessengerTest, AddingAnInconsistentSignatureNamesBothAndChangesNothing) {
    Probe a{"a", &log};
    struct Case {
        std::function<void()> first;
        std::function<void()> second;
        std::string registered;
        std::string added;
    };
    const std::vector<Case> cases = {
        {[&] { Messenger::AddListener("E", &a, &Probe::None); },
         [&] { Messenger::AddListener("E", &a, &Probe::Int); }, "Callback", "Callback<Int32>"},
        {[&] { Messenger::AddListener("E", &a, &Probe::Int); },
         [&] { Messenger::AddListener("E", &a, &Probe::Doubled); }, "Callback<Int32>",
         "Func<Int32, Int32>"},
        {[&] { Messenger::AddListener("E", &a, &Probe::States); },
         [&] { Messenger::AddListener("E", &a, &Probe::Combo); }, "Callback<GameState, GameState>",
         "Callback<Int32, Vector3>"},
        {[&] { Messenger::AddListener("E", &a, 1, [](GridNode*, int) {}); },
         [&] { Messenger::AddListener("E", &a, &Probe::IntBool); }, "Callback<GridNode, Int32>",
         "Callback<Int32, Boolean>"},
        {[&] { Messenger::AddListener("E", &a, 1, [](const rt::RaycastHit&) {}); },
         [&] { Messenger::AddListener("E", &a, &Probe::Scores); }, "Callback<RaycastHit>",
         "Callback<Int32, Int32, Int32>"},
        {[&] { Messenger::AddListener("E", &a, 1, []() { return true; }); },
         [&] { Messenger::AddListener("E", &a, 1, [](float) {}); }, "Func<Boolean>",
         "Callback<Single>"},
    };
    for (const Case& c : cases) {
        MessengerInternal::eventTable.clear();
        c.first();
        try {
            c.second();
            ADD_FAILURE() << "no error for " << c.added;
        } catch (const ListenerException& e) {
            EXPECT_EQ(e.what(),
                      "Attempting to add listener with inconsistent signature for event "
                      "type E. Current listeners have type " +
                          c.registered + " and listener being added has type " + c.added);
        }
        EXPECT_EQ(ListenerCount("E"), 1u) << c.added;
    }
}

TEST_F(MessengerTest, RemovalErrorsLeaveTheTableAsItWas) {
    Probe a{"a", &log};
    try {
        Messenger::RemoveListener(Message::OnReshuffleUpdated, &a, &Probe::None);
        ADD_FAILURE() << "no error raised";
    } catch (const ListenerException& e) {
        EXPECT_STREQ(e.what(),
                     "Attempting to remove listener for type OnReshuffleUpdated but Messenger "
                     "doesn't know about this event type.");
    }
    EXPECT_FALSE(Known(Message::OnReshuffleUpdated));

    Messenger::AddListener(Message::OnReshuffleUpdated, &a, &Probe::None);
    try {
        Messenger::RemoveListener(Message::OnReshuffleUpdated, &a, &Probe::Int);
        ADD_FAILURE() << "no error raised";
    } catch (const ListenerException& e) {
        EXPECT_STREQ(e.what(),
                     "Attempting to remove listener with inconsistent signature for event type "
                     "OnReshuffleUpdated. Current listeners have type Callback and listener being "
                     "removed has type Callback<Int32>");
    }
    EXPECT_EQ(ListenerCount(Message::OnReshuffleUpdated), 1u);

    // The bus never leaves a name without listeners itself; an entry put there by
    // hand still gets its own error.
    MessengerInternal::eventTable["Hollow"];
    try {
        Messenger::RemoveListener("Hollow", &a, &Probe::None);
        ADD_FAILURE() << "no error raised";
    } catch (const ListenerException& e) {
        EXPECT_STREQ(e.what(),
                     "Attempting to remove listener with for event type Hollow but current "
                     "listener is null.");
    }
    EXPECT_TRUE(Known("Hollow"));
}

TEST_F(MessengerTest, SamePairTwiceIsCalledTwiceAndUnwindsOneAtATime) {
    Probe a{"a", &log};
    Messenger::AddListener(Message::OnEnergyVisualsUpdate, &a, &Probe::IntBool);
    Messenger::AddListener(Message::OnEnergyVisualsUpdate, &a, &Probe::IntBool);
    Messenger::Broadcast(Message::OnEnergyVisualsUpdate, 1, true);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1:true", "a:1:true"}));

    log.clear();
    Messenger::RemoveListener(Message::OnEnergyVisualsUpdate, &a, &Probe::IntBool);
    Messenger::Broadcast(Message::OnEnergyVisualsUpdate, 2, false);
    EXPECT_EQ(log, (std::vector<std::string>{"a:2:false"}));
}

TEST_F(MessengerTest, RemovingTakesTheLastEqualListener) {
    Probe r{"r", &log};
    Messenger::AddListener("E", &r, 1, [&] { log.push_back("first"); });
    Messenger::AddListener("E", &r, 2, [&] { log.push_back("middle"); });
    Messenger::AddListener("E", &r, 1, [&] { log.push_back("last"); });

    Messenger::RemoveListener<void()>("E", &r, 1);
    Messenger::Broadcast("E");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "middle"}));
}

TEST_F(MessengerTest, IdentityIsReceiverAndHandlerTogether) {
    Probe a{"a", &log}, b{"b", &log};
    DerivedProbe d;
    d.id = "d";
    d.log = &log;
    Messenger::AddListener("E", &a, &Probe::Int);
    Messenger::AddListener("E", &a, &Probe::OtherInt);
    Messenger::AddListener("E", &b, &Probe::Int);
    Messenger::AddListener("E", &d, &Probe::Int);  // a base-class handler on a derived receiver

    // Neither another receiver's pair nor an unregistered pair is removed, and
    // neither is an error.
    Messenger::RemoveListener("E", &b, &Probe::OtherInt);
    Messenger::RemoveListener("E", &a, 9, [](int) {});
    Messenger::Broadcast("E", 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a/other:1", "b:1", "d:1"}));

    log.clear();
    Messenger::RemoveListener("E", &a, &Probe::Int);
    Messenger::RemoveListener("E", &d, &Probe::Int);
    Messenger::Broadcast("E", 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a/other:2", "b:2"}));
}

TEST_F(MessengerTest, LastRemovalForgetsTheNameSoAnotherSignatureMayFollow) {
    Probe a{"a", &log};
    Messenger::AddListener(Message::OnMergeComplete, &a, &Probe::Combo);
    Messenger::RemoveListener(Message::OnMergeComplete, &a, &Probe::Combo);
    EXPECT_FALSE(Known(Message::OnMergeComplete));
    EXPECT_THROW(Messenger::RemoveListener(Message::OnMergeComplete, &a, &Probe::Combo),
                 ListenerException);

    Messenger::AddListener(Message::OnMergeComplete, &a, &Probe::None);
    Messenger::Broadcast(Message::OnMergeComplete);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(MessengerTest, ChangesDuringABroadcastWaitForTheNextOne) {
    Probe late{"late", &log}, victim{"victim", &log};
    struct Meddler {
        Probe* late;
        Probe* victim;
        std::vector<std::string>* log;
        void Act(int v) {
            log->push_back(rt::Format("meddler:{}", v));
            Messenger::RemoveListener("E", victim, &Probe::Int);
            Messenger::AddListener("E", late, &Probe::Int);
        }
    } meddler{&late, &victim, &log};
    Messenger::AddListener("E", &meddler, &Meddler::Act);
    Messenger::AddListener("E", &victim, &Probe::Int);

    Messenger::Broadcast("E", 1);
    EXPECT_EQ(log, (std::vector<std::string>{"meddler:1", "victim:1"}));

    log.clear();
    Messenger::RemoveListener("E", &meddler, &Meddler::Act);
    Messenger::Broadcast("E", 2);
    EXPECT_EQ(log, (std::vector<std::string>{"late:2"}));
}

TEST_F(MessengerTest, ListenerErrorEndsTheBroadcastAndReachesTheBroadcaster) {
    Probe a{"a", &log}, b{"b", &log};
    Messenger::AddListener("E", &a, &Probe::Int);
    Messenger::AddListener("E", &a, &Probe::Fail);
    Messenger::AddListener("E", &b, &Probe::Int);
    EXPECT_THROW(Messenger::Broadcast("E", 1), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
    EXPECT_EQ(ListenerCount("E"), 3u);
}

TEST_F(MessengerTest, ListenersSeeTheValuesAsBroadcastEvenIfTheSourceChanges) {
    int taps = 5;
    Messenger::AddListener("E", &taps, 1, [&](int v) {
        log.push_back(rt::Format("first:{}", v));
        taps = 0;
    });
    Messenger::AddListener("E", &taps, 2,
                           [&](const int& v) { log.push_back(rt::Format("second:{}", v)); });
    Messenger::Broadcast("E", taps);
    EXPECT_EQ(log, (std::vector<std::string>{"first:5", "second:5"}));
}

TEST_F(MessengerTest, EnergyUpdateConstantIsHeardUnderItsStringValue) {
    Probe a{"a", &log};
    Messenger::AddListener("OnTapUpdate", &a, &Probe::Int);
    Messenger::Broadcast(Message::OnEnergyUpdate, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:3"}));
    EXPECT_STREQ(Message::OnStopTime, "OnBulletShoot");
}

TEST_F(MessengerTest, EventNamesAreDistinct) {
    const std::vector<std::string_view> names = {Message::PreGameStateChange,
                                                 Message::PostGameStateChange,
                                                 Message::OnClick,
                                                 Message::OnGridUpdate,
                                                 Message::OnMergeComplete,
                                                 Message::OnEndSequence,
                                                 Message::OnEnergyUpdate,
                                                 Message::EnableInput,
                                                 Message::DisableInput,
                                                 Message::OnCombo,
                                                 Message::OnScoreChanged,
                                                 Message::OnNewBiggestNumber,
                                                 Message::OnFirstTutorialDone,
                                                 Message::OnSecondTutorialDone,
                                                 Message::LockInput,
                                                 Message::OnEnergyVisualsUpdate,
                                                 Message::OnAdsPersonalizationDone,
                                                 Message::OnNoAdsRefresh,
                                                 Message::OnBoardReady,
                                                 Message::OnReshuffleUpdated,
                                                 Message::OnUpdateColliders,
                                                 Message::GUIPanelChange,
                                                 Message::ShowStars,
                                                 Message::OnStopTime,
                                                 Message::OnRemoteConfigReady};
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
}

void FreeCounter(int v);
std::vector<int>* freeLog = nullptr;
void FreeCounter(int v) {
    freeLog->push_back(v);
}

TEST_F(MessengerTest, FreeFunctionsAreTheirOwnIdentity) {
    std::vector<int> seen;
    freeLog = &seen;
    Messenger::AddListener("E", &FreeCounter);
    Messenger::Broadcast("E", 1);
    Messenger::RemoveListener("E", &FreeCounter);
    Messenger::Broadcast("E", 2);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_FALSE(Known("E"));
}

TEST_F(MessengerTest, ResultsReachTheCallbackBeforeTheNextListener) {
    Probe a{"a", &log}, b{"b", &log};
    Messenger::AddListener("Ask", &a, &Probe::Doubled);
    Messenger::AddListener("Ask", &b, &Probe::Doubled);
    Messenger::BroadcastWithResult<int>(
        "Ask", [&](const int& r) { log.push_back(rt::Format("result:{}", r)); }, 21);
    EXPECT_EQ(log, (std::vector<std::string>{"a:21", "result:42", "b:21", "result:42"}));

    log.clear();
    EXPECT_THROW(Messenger::BroadcastWithResult<int>(
                     "Nobody", MessengerMode::REQUIRE_LISTENER, [](const int&) {}, 1),
                 BroadcastException);
    // A value-returning listener is not reachable by a plain broadcast.
    EXPECT_THROW(Messenger::Broadcast("Ask", 1), BroadcastException);
    EXPECT_TRUE(log.empty());
}

TEST_F(MessengerTest, TraceHookSeesEveryBroadcastFirstWithEncodedArguments) {
    std::vector<std::string> trace;
    Messenger::SetTraceHook([&](std::string_view name, const nlohmann::ordered_json& args) {
        trace.push_back(std::string(name) + " " + args.dump());
        log.push_back("trace");
    });
    Probe a{"a", &log};
    Messenger::AddListener(Message::OnCombo, &a, &Probe::Combo);

    Messenger::Broadcast(Message::OnCombo, 2, glm::vec3(0.5f, -1.0f, 0.0f));
    Messenger::Broadcast(Message::OnBoardReady);
    Messenger::Broadcast(Message::PostGameStateChange, GameState::GameOverLose,
                         GameState::Gameplay);
    Messenger::Broadcast(Message::OnNewBiggestNumber, 12, true);
    Messenger::Broadcast("Ratio", 0.25f);
    rt::World world;
    rt::RaycastHit hit;
    world.Build([&] {
        hit.collider =
            world.CreateGameObject("Node: (0.50, 0.50, 0.00)")->AddComponent<rt::BoxCollider>();
    });
    Messenger::Broadcast(Message::OnClick, hit);
    Messenger::Broadcast(Message::OnClick, rt::RaycastHit{});
    EXPECT_THROW(Messenger::Broadcast(Message::OnCombo), BroadcastException);

    EXPECT_EQ(trace, (std::vector<std::string>{
                         "OnCombo [2,[0.5,-1.0,0.0]]",
                         "OnBoardReady []",
                         R"(PostGameStateChange ["GameOverLose","Gameplay"])",
                         "OnNewBiggestNumber [12,true]",
                         "Ratio [0.25]",
                         R"json(OnClick [{"hit":"Node: (0.50, 0.50, 0.00)"}])json",
                         R"(OnClick [{"hit":null}])",
                         "OnCombo []",
                     }));
    EXPECT_EQ(log.at(0), "trace");
    EXPECT_EQ(log.at(1), "a:2@0.5,-1,0");

    trace.clear();
    Messenger::SetTraceHook({});
    Messenger::Broadcast(Message::OnBoardReady);
    EXPECT_TRUE(trace.empty());
}

TEST(GameStateName, SpellsEveryStateAndNumbersTheRest) {
    const std::vector<std::pair<GameState, std::string>> cases = {
        {GameState::Tutorial, "Tutorial"},
        {GameState::SplashScreen, "SplashScreen"},
        {GameState::Settings, "Settings"},
        {GameState::PreGameplay, "PreGameplay"},
        {GameState::Gameplay, "Gameplay"},
        {GameState::Pause, "Pause"},
        {GameState::Menu, "Menu"},
        {GameState::GameOverWin, "GameOverWin"},
        {GameState::GameOverLose, "GameOverLose"},
        {static_cast<GameState>(9), "9"},
        {static_cast<GameState>(-1), "-1"},
    };
    for (const auto& [state, name] : cases) {
        EXPECT_EQ(GameStateName(state), name) << static_cast<int>(state);
    }
}

}  // namespace
}  // namespace tilerise
