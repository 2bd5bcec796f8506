// The runner's settle waits while the watch says the board is settling; each
// flow of the game must end it with its own last signal.
#include "host/rest_watch.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "model/game_state.hpp"
#include "support/test_names.hpp"

namespace {

using tilerise::GameState;
using tilerise::Message;
using tilerise::Messenger;
using tilerise::MessengerInternal;

using Signal = std::function<void()>;

// The broadcast runs when the signal is called, not when the table of cases is built, so a watch
// installed in between hears it. Only the pointer is captured: the name's text must outlive the
// signal.
Signal Say(const char* name) {
    return [name] { Messenger::Broadcast(name); };
}

// Argument order follows the message: the state entered first, then the one left. Enter(Gameplay,
// PreGameplay) is the step from PreGameplay into Gameplay.
Signal Enter(GameState state, GameState from) {
    return [state, from] { Messenger::Broadcast(Message::PostGameStateChange, state, from); };
}

struct FlowCase {
    const char* what;
    std::vector<Signal> signals;
    bool settling;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const FlowCase& c, std::ostream* os) {
    *os << c.what;
}

// The event table is static and shared by the whole process, so each case starts with an empty
// one, where the watch is the only listener, and puts the former table back afterwards.
class RestWatchFlow : public ::testing::TestWithParam<FlowCase> {
  protected:
    void SetUp() override {
        saved_ = MessengerInternal::eventTable;
        MessengerInternal::eventTable.clear();
    }
    void TearDown() override { MessengerInternal::eventTable = saved_; }

  private:
    tilerise::EventTable saved_;
};

TEST_P(RestWatchFlow, SettlesUntilTheFlowsLastSignal) {
    const FlowCase& c = GetParam();
    SCOPED_TRACE(c.what);
    tilerise::host::RestWatch watch;
    watch.Install();
    // Settling is read once, after the last signal; what the watch says between signals is not
    // checked. With no signals this tests a freshly installed watch.
    for (const Signal& signal : c.signals)
        signal();
    EXPECT_EQ(watch.Settling(), c.settling);
}

// The tutorial's last merge sends DisableInput with no EnableInput after it, so entering Gameplay
// must end the settling by itself.
const FlowCase kFlows[] = {
    {"nothing has happened", {}, false},
    {"a merging tap takes the controls", {Say(Message::DisableInput)}, true},
    {"the refill hands the board back",
     {Say(Message::DisableInput), Say(Message::EnableInput), Say(Message::OnBoardReady)},
     false},
    {"a reshuffle gives the controls back at its end",
     {Say(Message::DisableInput), Say(Message::EnableInput)},
     false},
    {"a level between its two states", {Enter(GameState::PreGameplay, GameState::Tutorial)}, true},
    {"a level that has begun",
     {Enter(GameState::PreGameplay, GameState::Tutorial),
      Enter(GameState::Gameplay, GameState::PreGameplay)},
     false},
    {"the tutorial's last merge ends in a new level, not a refill",
     {Say(Message::DisableInput), Enter(GameState::PreGameplay, GameState::Tutorial),
      Enter(GameState::Gameplay, GameState::PreGameplay)},
     false},
    {"a lost run is no settling board",
     {Enter(GameState::GameOverLose, GameState::Gameplay)},
     false},
};

INSTANTIATE_TEST_SUITE_P(Flows, RestWatchFlow, ::testing::ValuesIn(kFlows),
                         [](const ::testing::TestParamInfo<FlowCase>& p) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, so the sentence has to be converted.
                             return test_names::FromWords(p.param.what);
                         });

// No fixture here, so the test saves and restores the table itself. The checks are EXPECTs, which
// carry on after a failure, so the last line still restores it.
TEST(RestWatch, HearsNothingOnceRemoved) {
    const tilerise::EventTable saved = MessengerInternal::eventTable;
    MessengerInternal::eventTable.clear();
    tilerise::host::RestWatch watch;
    watch.Install();
    watch.Remove();
    Messenger::Broadcast(Message::DisableInput);
    EXPECT_FALSE(watch.Settling());
    // Removal must leave no entry behind, not even an empty one, and a broadcast nobody hears must
    // not add one.
    EXPECT_EQ(MessengerInternal::eventTable.count(Message::DisableInput), 0u);
    MessengerInternal::eventTable = saved;
}

}  // namespace
