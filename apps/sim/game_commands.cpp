// The driver's commands that play the game: taps through the real input path,
// settling, dumps of the board and the state, and the autoplayer.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/tile.hpp"
#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/outbound.hpp"
#include "gameflow/player_input.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "interface/gameplay_screen.hpp"
#include "interface/gui_manager.hpp"
#include "interface/gui_screen.hpp"
#include "interface/gui_screen_type.hpp"
#include "interface/lose_screen.hpp"
#include "interface/message_box_panel.hpp"
#include "interface/new_highest_number_screen.hpp"
#include "interface/reshuffle_panel.hpp"
#include "platform/input/input_system.hpp"
#include "platform/render/camera.hpp"
#include "platform/storage/base64.hpp"
#include "platform/storage/persistent_data.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/event_system.hpp"
#include "rules/merge_manager.hpp"
#include "rules/score_manager.hpp"
#include "rules/spawn_manager.hpp"
#include "rules/tap_manager.hpp"
#include "services/gdpr_controller.hpp"
#include "services/internet_availability_check.hpp"
#include "sim_driver.hpp"

namespace tilerise::sim {
namespace {

// Keys of the driver's own bus listeners.
constexpr uint64_t kCountTaps = 1;
// The counting listeners differ by these keys, not by owner: all are added with the same owner,
// this, so two sharing a message and a key could not be told apart when they are removed.
constexpr uint64_t kCountMerges = 2;
constexpr uint64_t kCountRuns = 3;

// With 100 here the hundredth broken invariant still gets its line and the 101st is counted
// without one.
constexpr long long kInvariantLinesShown = 100;

// Asked before an instance() call wherever the manager may be absent, as on the consent screen,
// which has no board. It looks in the current world on each call, so the answer follows scene
// changes.
template <class T>
bool Exists() {
    return rt::World::Current().FindObjectOfType<T>() != nullptr;
}

// Returns the list by value, empty without a board, so callers can loop without a null check. The
// nodes belong to the board; callers fetch the list afresh instead of keeping pointers across
// frames.
std::vector<GridNode*> CurrentNodes() {
    if (!Exists<GridManager>()) return {};
    return GridManager::instance()->Nodes;
}

// Compares squared distances in x and y, which order the nodes as true distances would and spare
// the root; z is ignored. On a tie the earlier node in the list stays, because the test is a
// strict less-than. Null when there is no board.
GridNode* NearestNode(float x, float y) {
    GridNode* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (GridNode* node : CurrentNodes()) {
        glm::vec3 p = node->Position();
        float d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = node;
        }
    }
    return best;
}

// Tap and Click negate this for the z of the point they aim at: a collider 0.2 deep puts the point
// at z = -0.2. Without a node or a collider the depth is 0 and the point lies in the plane z = 0.
float TapDepth(const GridNode* node) {
    return node != nullptr && node->boxCollider != nullptr ? node->boxCollider->size.z : 0.0f;
}

// The board's columns and rows, left to right and bottom to top.
void Lattice(const std::vector<GridNode*>& nodes, std::vector<float>& xs, std::vector<float>& ys) {
    // The sets sort and drop duplicates by exact float value, so nodes of one column must have the
    // very same x; a tiny difference would make a second column. Nodes at (-1,0), (0,0) and (-1,1)
    // give xs {-1, 0} and ys {0, 1}.
    std::set<float> sx, sy;
    for (GridNode* n : nodes) {
        sx.insert(n->Position().x);
        sy.insert(n->Position().y);
    }
    xs.assign(sx.begin(), sx.end());
    ys.assign(sy.begin(), sy.end());
}

TraceLine Point2(const glm::vec3& p) {
    return TraceLine::array({TraceNumber(p.x), TraceNumber(p.y)});
}

// The nodes the tap handler would accept; the autoplayer picks among these.
std::vector<GridNode*> TappableNodes() {
    std::vector<GridNode*> out;
    // Missing managers give the same empty list as a board that takes no taps, so Autoplay counts
    // both as having nothing to tap.
    if (!Exists<GameManager>() || !Exists<TapManager>()) return out;
    const TapManager& taps = *TapManager::instance();
    for (GridNode* node : CurrentNodes()) {
        if (taps.AcceptsTap(node)) out.push_back(node);
    }
    return out;
}

}  // namespace

// Counts what the game reports and not what the driver asked for, so a tap the game turns down
// leaves acceptedTaps_ alone. Autoplay reads these counters as differences from its own start,
// since they run on through the whole session.
void SimDriver::InstallGameHooks() {
    rest_.Install();
    Messenger::AddListener(Message::OnGridUpdate, this, kCountTaps,
                           [this](GridNode*, int) { ++acceptedTaps_; });
    Messenger::AddListener(Message::OnMergeComplete, this, kCountMerges,
                           [this](int count, glm::vec3) {
                               // A completed merge step that merged nothing is broadcast with a
                               // count of 0 and is no chain.
                               if (count > 0) ++mergeChains_;
                           });
    Messenger::AddListener(Message::PostGameStateChange, this, kCountRuns,
                           [this](GameState state, GameState) {
                               // The first argument is the state compared here; the second is not
                               // used. One entry into GameOverLose is one lost run.
                               if (state == GameState::GameOverLose) ++lostRuns_;
                           });
}

// Also reached from the destructor when Setup gave up before InstallGameHooks, so each message is
// looked up in the bus table before its listener is removed. The signature given to RemoveListener
// has to match the one the listener was added with.
void SimDriver::RemoveGameHooks() {
    rest_.Remove();
    if (MessengerInternal::eventTable.count(Message::OnGridUpdate) != 0) {
        Messenger::RemoveListener<void(GridNode*, int)>(Message::OnGridUpdate, this, kCountTaps);
    }
    if (MessengerInternal::eventTable.count(Message::OnMergeComplete) != 0) {
        Messenger::RemoveListener<void(int, glm::vec3)>(Message::OnMergeComplete, this,
                                                        kCountMerges);
    }
    if (MessengerInternal::eventTable.count(Message::PostGameStateChange) != 0) {
        Messenger::RemoveListener<void(GameState, GameState)>(Message::PostGameStateChange, this,
                                                              kCountRuns);
    }
}

// Returns true once the touch is queued, which does not mean the game took it; acceptance shows in
// acceptedTaps_. False means there is no camera to turn the board position into a screen point.
bool SimDriver::Tap(double x, double y) {
    rt::Camera* camera = rt::Camera::main();
    if (camera == nullptr) return false;
    GridNode* node = NearestNode(static_cast<float>(x), static_cast<float>(y));
    glm::vec3 world(static_cast<float>(x), static_cast<float>(y), -TapDepth(node));
    glm::vec2 screen(camera->WorldToScreenPoint(world));
    world_->input().QueueTouch(true, screen);
    // The press needs a frame of its own before the release is queued, or both would arrive in the
    // same frame. The release waits in the queue for the next frame that anyone steps, for
    // instance the first one of Settle.
    StepFrame();
    world_->input().QueueTouch(false, screen);
    return true;
}

// Columns count from 0 at the left and rows from 0 at the bottom, whereas DumpBoard lists the top
// row first: on a board of 5 rows, row 0 here is rows[4] in the dump. Without a board the lattice
// is 0 x 0, so any cell is an error.
bool SimDriver::TapCell(long long column, long long row, const ScriptLine& line) {
    std::vector<float> xs, ys;
    Lattice(CurrentNodes(), xs, ys);
    // Negative numbers are refused before the casts to size_t below, which would turn them into
    // huge indices.
    if (column < 0 || row < 0 || column >= static_cast<long long>(xs.size()) ||
        row >= static_cast<long long>(ys.size())) {
        LineError(line, "no cell at column " + std::to_string(column) + ", row " +
                            std::to_string(row) + " on a " + std::to_string(xs.size()) + " x " +
                            std::to_string(ys.size()) + " board");
        return false;
    }
    return Tap(xs[static_cast<size_t>(column)], ys[static_cast<size_t>(row)]);
}

// The mouse counterpart of Tap. Unlike Tap it steps the frame of the release itself, so the whole
// click has been fed in when it returns.
void SimDriver::Click(double x, double y) {
    rt::Camera* camera = rt::Camera::main();
    if (camera == nullptr) return;
    GridNode* node = NearestNode(static_cast<float>(x), static_cast<float>(y));
    glm::vec3 world(static_cast<float>(x), static_cast<float>(y), -TapDepth(node));
    glm::vec2 screen(camera->WorldToScreenPoint(world));
    // The pointer is moved before the button goes down, so the press lands on the target and not
    // where the mouse last was.
    world_->input().QueueMouseMove(screen);
    world_->input().QueueMouseButton(true, screen);
    // This frame is part of the hold, hence the minus one below. At 60 fps 0.05 s is 3 frames:
    // this one and 2 more. At 10 fps the sum is 1 - 1 = 0 and the release follows straight away.
    // The small 1e-6 keeps a product just above a whole number from costing an extra frame.
    StepFrame();
    // Released 0.05 s after the press, the tap interaction's short press.
    RunFrames(static_cast<long long>(std::ceil(0.05 * options_.fps - 1e-6)) - 1);
    world_->input().QueueMouseButton(false, screen);
    StepFrame();
}

// Each test can veto on its own and the first that does ends the check. The test for a missing
// board has to stay ahead of the one on the controls, which reads PlayerInput without looking
// again. Settle and Autoplay's waiting loop both rely on this answer.
bool SimDriver::BoardAtRest() const {
    // Objects the last frame brought in (a whole scene, new tiles) have not begun yet.
    if (world_->HasPendingStarts()) return false;
    // Without a board (the consent screen) there is nothing to settle.
    if (!Exists<PlayerInput>() || !Exists<GridManager>()) return true;
    // The game holds the controls back while the board moves and at the end of a run.
    if (!PlayerInput::instance()->input->Player().enabled()) return false;
    if (rest_.Settling()) return false;
    // A reward's energy goes on being counted in after the board has stopped.
    if (Exists<TapManager>() && TapManager::instance()->GrantingEnergy()) return false;
    // Tiles still on their way: a tapped tile's punch, a reshuffle's last hops.
    if (Exists<ObjectPooler>() &&
        rt::Tweens::IsTweeningInHierarchy(ObjectPooler::instance()->gameObject())) {
        return false;
    }
    return true;
}

// Returns false on a timeout and true otherwise, also when a quit cuts the wait short. The timeout
// writes an error line but does not add to errors_, so by itself it leaves Run's exit code as it
// was.
bool SimDriver::Settle(double seconds) {
    const double start = world_->clock().realTime;
    // At least one frame, so that what the last command set going has begun.
    StepFrame();
    while (!quit_ && !BoardAtRest()) {
        // The limit is measured on the world's real time, so timescale does not stretch it. The
        // 1e-9 absorbs rounding from adding up many frame times, which could otherwise leave the
        // sum a hair below the limit and cost one frame more. With a limit of 0 the single frame
        // above is all the board gets.
        if (world_->clock().realTime - start + 1e-9 >= seconds) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "not settled after %g s", seconds);
            trace_.Error(buf);
            return false;
        }
        StepFrame();
    }
    // Checked at rest only, and not after a timeout or a quit, when tiles may still be on their
    // way and the scene need not hold together.
    if (invariants_ && !quit_) CheckInvariants();
    return true;
}

// Uses invariants_ without a null test, so a caller must make sure the checker exists, as Settle
// does. A single broken invariant makes Run return 3, even when there were script errors as well.
void SimDriver::CheckInvariants() {
    ++invariantChecks_;
    const long long frame = world_->clock().frameCount;
    for (const BrokenInvariant& broken : invariants_->CheckScene()) {
        ++brokenInvariants_;
        // A fault that stays would repeat at every settle: the first hundred
        // lines tell the story, the summary at the end counts them all.
        if (brokenInvariants_ > kInvariantLinesShown) continue;
        TraceLine line;
        line["frame"] = frame;
        line["invariant"] = broken.name;
        line["error"] = "invariant " + broken.name + " broken at frame " + std::to_string(frame) +
                        ": " + broken.detail;
        trace_.Emit(line);
    }
}

// Prints the board as it looks on screen, top row first, with 0 both for an empty node and for a
// place in the lattice where no node stands.
void SimDriver::DumpBoard() {
    auto nodes = CurrentNodes();
    std::vector<float> xs, ys;
    Lattice(nodes, xs, ys);
    // Keyed by exact positions. That works because the lattice below is built from the very same
    // floats, so the lookups match bit for bit.
    std::map<std::pair<float, float>, int> numbers;
    for (GridNode* n : nodes) {
        numbers[{n->Position().x, n->Position().y}] =
            n->GetTile() != nullptr ? n->GetTile()->Number : 0;
    }
    TraceLine rows = TraceLine::array();
    for (auto y = ys.rbegin(); y != ys.rend(); ++y) {
        TraceLine row = TraceLine::array();
        for (float x : xs) {
            auto it = numbers.find({x, *y});
            row.push_back(it != numbers.end() ? it->second : 0);
        }
        rows.push_back(row);
    }
    TraceLine out;
    out["dump"] = "board";
    out["rows"] = rows;
    trace_.Emit(out);
}

// Neighbours are given by position, which matches the "pos" of their own entries, so a reader can
// rebuild the links without any node numbers. The entries keep the order of the grid manager's
// list.
void SimDriver::DumpNodes() {
    TraceLine list = TraceLine::array();
    for (GridNode* n : CurrentNodes()) {
        TraceLine entry;
        entry["pos"] = Point2(n->Position());
        entry["tile"] = n->GetTile() != nullptr ? n->GetTile()->Number : 0;
        TraceLine neighbours = TraceLine::array();
        for (GridNode* m : n->Neighbours)
            neighbours.push_back(Point2(m->Position()));
        entry["neighbours"] = neighbours;
        list.push_back(entry);
    }
    TraceLine out;
    out["dump"] = "nodes";
    out["nodes"] = list;
    trace_.Emit(out);
}

// Can be asked for in any scene: a missing manager gives "none", 0, false or an empty list instead
// of being read. The keys are therefore the same in every dump.
void SimDriver::DumpState() {
    TraceLine out;
    out["dump"] = "state";
    const bool game = Exists<GameManager>();
    out["state"] = game ? GameStateName(GameManager::instance()->GameState()) : "none";
    out["energy"] = Exists<TapManager>() ? TapManager::instance()->EnergyLeft() : 0;
    out["score"] = ScoreManager::Score();
    out["best"] = ScoreManager::BestScore();
    out["daily"] = ScoreManager::DailyBestScore();
    const bool input = Exists<PlayerInput>();
    // The short circuit matters here and on the next line, since instance() is not touched when no
    // PlayerInput exists.
    out["input"] = input && PlayerInput::instance()->input->Player().enabled();
    out["locked"] = input && PlayerInput::instance()->uiLock;
    TraceLine screens = TraceLine::array();
    for (const std::string& name : OpenScreens())
        screens.push_back(name);
    out["screens"] = screens;
    out["biggest"] = Exists<SpawnManager>() ? SpawnManager::instance()->BiggestNumber : 0;
    trace_.Emit(out);
}

// Reads the file on disk, so it shows what was last saved and not the live state. The result is
// null when there is no file, when the text is not Base64 or when the decoded text is not JSON.
void SimDriver::DumpSave() {
    TraceLine out;
    out["dump"] = "save";
    auto text = rt::Files::ReadAllText(PlayerProgressHelper::SaveFilePath());
    std::optional<std::string> decoded = text ? rt::Base64::Decode(*text) : std::nullopt;
    if (decoded) {
        // With exceptions off a failed parse returns a discarded value. The next line swaps it for
        // null, because a discarded value would not be written out as valid JSON.
        out["save"] = TraceLine::parse(*decoded, nullptr, false);
        if (out["save"].is_discarded()) out["save"] = nullptr;
    } else {
        out["save"] = nullptr;
    }
    trace_.Emit(out);
}

// A button field of a screen's own components, by its field name; else a
// button object of that name inside the screen.
rt::Button* FindScreenButton(GUIScreen& screen, const std::string& name) {
    rt::GameObject& go = screen.gameObject();
    std::vector<std::pair<std::string, rt::Button*>> fields;
    if (auto* lose = go.GetComponent<LoseScreen>()) {
        fields.push_back({"SkipButton", lose->SkipButton});
        fields.push_back({"WatchRVButton", lose->WatchRVButton});
    }
    if (auto* reward = go.GetComponent<NewHighestNumberScreen>()) {
        fields.push_back({"SkipButton", reward->SkipButton});
        fields.push_back({"WatchRVButton", reward->WatchRVButton});
    }
    if (auto* gameplay = go.GetComponent<GameplayScreen>())
        fields.push_back({"AddEnergyButton", gameplay->AddEnergyButton});
    if (auto* reshuffle = go.GetComponentInChildren<ReshufflePanel>(true))
        fields.push_back({"ReshuffleButton", reshuffle->ReshuffleButton});
    if (auto* box = go.GetComponent<MessageBoxPanel>())
        fields.push_back({"OkButton", box->OkButton});
    // A field that matches by name but is null is passed over, so the search by object name below
    // still gets its chance.
    for (const auto& [field, button] : fields) {
        if (field == name && button != nullptr) return button;
    }
    for (rt::Button* button : go.GetComponentsInChildren<rt::Button>(true)) {
        if (button->gameObject().name() == name) return button;
    }
    return nullptr;
}

// Compares with the same type names that OpenScreens returns, so a name seen under "screens" in a
// state dump can be used as it stands in a press command. If two screens of one type are open, the
// first in the manager's list is taken.
GUIScreen* FindOpenScreen(const std::string& kind) {
    if (!Exists<GUIManager>()) return nullptr;
    for (GUIScreen* screen : GUIManager::instance()->AllOpenedUIScreens) {
        if (screen != nullptr && GUIScreenTypeName(screen->GUIScreenType) == kind) return screen;
    }
    return nullptr;
}

std::vector<std::string> SimDriver::OpenScreens() const {
    std::vector<std::string> names;
    if (!Exists<GUIManager>()) return names;
    for (GUIScreen* screen : GUIManager::instance()->AllOpenedUIScreens) {
        if (screen != nullptr) names.push_back(GUIScreenTypeName(screen->GUIScreenType));
    }
    return names;
}

// The consent window is no screen of the screen manager: its buttons (Agree,
// Decline) are found by name under the controller's object, while it is open.
rt::Button* FindConsentButton(const std::string& name, bool& windowOpen) {
    auto* consent = rt::World::Current().FindObjectOfType<GDPRController>();
    windowOpen =
        consent != nullptr && consent->buttons != nullptr && consent->buttons->activeInHierarchy();
    if (!windowOpen) return nullptr;
    for (rt::Button* button : consent->buttons->GetComponentsInChildren<rt::Button>()) {
        if (button->gameObject().name() == name) return button;
    }
    return nullptr;
}

// Finds the button by one of three routes, then hands it to the event system. A window or button
// that cannot be found is a script error; a button that is found but refused is not, and shows as
// "delivered": false. No frame is stepped here, so a script has to wait or settle to see what
// follows.
bool SimDriver::Press(const std::string& screen, const std::string& button,
                      const ScriptLine& line) {
    rt::Button* target = nullptr;
    if (screen == "Consent") {
        bool windowOpen = false;
        target = FindConsentButton(button, windowOpen);
        // Tested before the null check on target, so a closed window gets its own message and is
        // not reported as a missing button.
        if (!windowOpen) {
            LineError(line, "the consent window is not open");
            return false;
        }
    } else if (screen == "InternetAvailabilityCheck") {
        // The no-internet gate's overlay: its check button while the overlay shows.
        auto* gate = world_->FindObjectOfType<InternetAvailabilityCheck>();
        if (gate == nullptr || gate->_canvas == nullptr || !gate->_canvas->activeInHierarchy()) {
            LineError(line, "the no-internet overlay is not shown");
            return false;
        }
        for (rt::Button* b : gate->_canvas->GetComponentsInChildren<rt::Button>()) {
            if (b->gameObject().name() == button) target = b;
        }
    } else {
        GUIScreen* open = FindOpenScreen(screen);
        if (open == nullptr) {
            LineError(line, "no open screen " + screen);
            return false;
        }
        target = FindScreenButton(*open, button);
    }
    if (target == nullptr) {
        LineError(line, "screen " + screen + " has no button " + button);
        return false;
    }
    // Through the interface event system, so its lock and the view groups apply.
    const bool delivered = rt::EventSystem::PressWithCurrent(*target);
    TraceLine out;
    out["frame"] = world_->clock().frameCount;
    out["press"] = screen + "/" + button;
    out["delivered"] = delivered;
    trace_.Emit(out);
    return delivered;
}

// Taps random acceptable nodes until the game has accepted the given number, answering the screens
// that come up in between. Turned-down taps do not count and simply lead to another round. With 0
// taps it still settles once and prints its summary.
void SimDriver::Autoplay(long long taps, const ScriptLine& line) {
    // The player's choices come from a generator of its own, so that autoplay
    // draws nothing from the game's random source beyond what the game draws.
    std::mt19937 choose(options_.seed);
    const long long frameStart = world_->clock().frameCount;
    const long long tapStart = acceptedTaps_;
    const long long mergeStart = mergeChains_;
    const long long lostStart = lostRuns_;
    // Counts rounds that found nothing to tap, and starts again from 0 as soon as there is a
    // candidate.
    int stuck = 0;
    ScriptLine quiet = line;
    while (!quit_ && acceptedTaps_ - tapStart < taps) {
        // The result is not looked at: after a timeout the round goes on, and a board that takes
        // no taps ends up in the stuck count below.
        Settle(30);
        // Answer the screens that ask for a press, then wait until they have gone
        // and the board is open to taps again.
        bool answered = false;
        for (const char* kind : {"GameoverLose", "HighestNumberRV"}) {
            if (FindOpenScreen(kind) != nullptr) {
                Press(kind, "SkipButton", quiet);
                answered = true;
            }
        }
        // Entered after a press even if that press was not delivered; the loop below repeats it.
        if (answered || PlayerInput::instance()->uiLock) {
            // Gives up after 600 frames, 10 s at 60 fps. The outer loop then begins a new round
            // and looks at the screens again.
            for (int i = 0; i < 600 && !quit_; ++i) {
                StepFrame();
                if (!PlayerInput::instance()->uiLock && FindOpenScreen("GameoverLose") == nullptr &&
                    FindOpenScreen("HighestNumberRV") == nullptr && BoardAtRest())
                    break;
                // A press held back by the interface lock is tried again.
                for (const char* kind : {"GameoverLose", "HighestNumberRV"}) {
                    // True for i = 14, 29, 44 and so on, so a screen that stays open is pressed
                    // every 15 frames, 4 times a second at 60 fps.
                    if (i % 15 == 14 && FindOpenScreen(kind) != nullptr)
                        Press(kind, "SkipButton", quiet);
                }
            }
            continue;
        }
        auto candidates = TappableNodes();
        if (candidates.empty()) {
            // The 601st such round in a row ends the autoplay with an error. Each round steps at
            // least two frames, one in Settle and one here, so a board that is slow to open has
            // time to do so.
            if (++stuck > 600) {
                LineError(line, "autoplay found nothing to tap");
                break;
            }
            StepFrame();
            continue;
        }
        stuck = 0;
        // Both ends are included, so the upper one is size - 1. An empty list, for which that
        // would wrap around, has been dealt with above.
        std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
        GridNode* node = candidates[pick(choose)];
        Tap(node->Position().x, node->Position().y);
    }
    // Lets the last tap play out, including its queued release, so that the merges and runs it
    // causes are in the summary.
    Settle(30);
    TraceLine summary;
    summary["taps"] = acceptedTaps_ - tapStart;
    summary["runs"] = lostRuns_ - lostStart;
    summary["merges"] = mergeChains_ - mergeStart;
    summary["best"] = ScoreManager::BestScore();
    summary["frames"] = world_->clock().frameCount - frameStart;
    TraceLine out;
    out["autoplay"] = summary;
    trace_.Emit(out);
}

}  // namespace tilerise::sim
