// The script's commands that play the game: taps and clicks through the real
// input path, presses through the interface event system, settling and the
// autoplayer, and the invariant checks of a settled board.
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/player_input.hpp"
#include "host/board_lattice.hpp"
#include "host/screen_buttons.hpp"
#include "host/script_runner.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input_system.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/event_system.hpp"
#include "rules/score_manager.hpp"
#include "rules/tap_manager.hpp"

namespace tilerise::host {
namespace {

// Keys of the runner's own bus listeners.
constexpr uint64_t kCountTaps = 1;
constexpr uint64_t kCountMerges = 2;
constexpr uint64_t kCountRuns = 3;

constexpr long long kInvariantLinesShown = 100;

// How long autoplay goes on without a tap the game took before it gives up: a
// minute of game time, or, for a clock slowed or stopped by the time scale,
// ten minutes of frames.
constexpr double kStallGameSeconds = 60;
constexpr double kStallRealSeconds = 600;

// The screens the autoplayer answers by skipping.
constexpr const char* kAnswered[] = {"GameoverLose", "HighestNumberRV"};

// Whether a manager is in the scene; the rest check asks after every frame.
template <class T>
bool Exists() {
    return FindInScene<T>() != nullptr;
}

float TapDepth(const GridNode* node) {
    return node != nullptr && node->boxCollider != nullptr ? node->boxCollider->size.z : 0.0f;
}

// The nodes the tap handler would accept; the autoplayer picks among these.
std::vector<GridNode*> TappableNodes() {
    std::vector<GridNode*> out;
    if (!Exists<GameManager>() || !Exists<TapManager>()) return out;
    const TapManager& taps = *TapManager::instance();
    for (GridNode* node : CurrentNodes()) {
        if (taps.AcceptsTap(node)) out.push_back(node);
    }
    return out;
}

// Where a point of the board, raised to the top of the block nearest to it,
// shows on screen.
glm::vec2 ScreenPointOnBoard(rt::Camera& camera, double x, double y) {
    GridNode* node = NearestNode(static_cast<float>(x), static_cast<float>(y));
    glm::vec3 world(static_cast<float>(x), static_cast<float>(y), -TapDepth(node));
    return glm::vec2(camera.WorldToScreenPoint(world));
}

template <class Sig>
void RemoveIfListed(const char* name, const void* receiver, uint64_t key) {
    if (MessengerInternal::eventTable.count(name) != 0)
        Messenger::RemoveListener<Sig>(name, receiver, key);
}

}  // namespace

void ScriptRunner::InstallGameHooks() {
    rest_.Install();
    Messenger::AddListener(Message::OnGridUpdate, this, kCountTaps,
                           [this](GridNode*, int) { ++acceptedTaps_; });
    Messenger::AddListener(Message::OnMergeComplete, this, kCountMerges,
                           [this](int count, glm::vec3) {
                               if (count > 0) ++mergeChains_;
                           });
    Messenger::AddListener(Message::PostGameStateChange, this, kCountRuns,
                           [this](GameState state, GameState) {
                               if (state == GameState::GameOverLose) ++lostRuns_;
                           });
}

void ScriptRunner::RemoveGameHooks() {
    rest_.Remove();
    RemoveIfListed<void(GridNode*, int)>(Message::OnGridUpdate, this, kCountTaps);
    RemoveIfListed<void(int, glm::vec3)>(Message::OnMergeComplete, this, kCountMerges);
    RemoveIfListed<void(GameState, GameState)>(Message::PostGameStateChange, this, kCountRuns);
}

bool ScriptRunner::Tap(double x, double y) {
    rt::Camera* camera = rt::Camera::main();
    if (camera == nullptr) return false;
    const glm::vec2 screen = ScreenPointOnBoard(*camera, x, y);
    world_.input().QueueTouch(true, screen);
    StepFrame();
    world_.input().QueueTouch(false, screen);
    return true;
}

bool ScriptRunner::TapCell(long long column, long long row, const ScriptLine& line) {
    const BoardLattice lattice = LatticeOf(CurrentNodes());
    const auto& xs = lattice.xs;
    const auto& ys = lattice.ys;
    if (column < 0 || row < 0 || column >= static_cast<long long>(xs.size()) ||
        row >= static_cast<long long>(ys.size())) {
        LineError(line, "no cell at column " + std::to_string(column) + ", row " +
                            std::to_string(row) + " on a " + std::to_string(xs.size()) + " x " +
                            std::to_string(ys.size()) + " board");
        return false;
    }
    return Tap(xs[static_cast<size_t>(column)], ys[static_cast<size_t>(row)]);
}

void ScriptRunner::Click(double x, double y) {
    rt::Camera* camera = rt::Camera::main();
    if (camera == nullptr) return;
    const glm::vec2 screen = ScreenPointOnBoard(*camera, x, y);
    world_.input().QueueMouseMove(screen);
    world_.input().QueueMouseButton(true, screen);
    StepFrame();
    // Released 0.05 s after the press, the tap interaction's short press.
    RunFrames(static_cast<long long>(std::ceil(0.05 * settings_.fps - 1e-6)) - 1);
    world_.input().QueueMouseButton(false, screen);
    StepFrame();
}

void ScriptRunner::PressKey(rt::KeyCode key, rt::KeyCode held) {
    if (held != rt::KeyCode::None) world_.input().QueueKey(held, true);
    world_.input().QueueKey(key, true);
    world_.input().QueueKey(key, false);
    StepFrame();
    if (held != rt::KeyCode::None) world_.input().QueueKey(held, false);
}

bool ScriptRunner::BoardAtRest() const {
    // Objects the last frame brought in (a whole scene, new tiles) have not begun yet.
    if (world_.HasPendingStarts()) return false;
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

bool ScriptRunner::Settle(double seconds) {
    const double start = world_.clock().realTime;
    // At least one frame, so that what the last command set going has begun.
    StepFrame();
    while (!quit_ && !BoardAtRest()) {
        if (world_.clock().realTime - start + 1e-9 >= seconds) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "not settled after %g s", seconds);
            trace_.Error(buf);
            return false;
        }
        StepFrame();
    }
    if (invariants_ && !quit_) CheckInvariants();
    return true;
}

void ScriptRunner::CheckInvariants() {
    ++invariantChecks_;
    const long long frame = world_.clock().frameCount;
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

bool ScriptRunner::Press(const std::string& screen, const std::string& button,
                         const ScriptLine& line) {
    std::string why;
    rt::Button* target = FindPressTarget(world_, screen, button, &why);
    if (target == nullptr) {
        LineError(line, why);
        return false;
    }
    // Through the interface event system, so its lock and the view groups apply.
    const bool delivered = rt::EventSystem::PressWithCurrent(*target);
    TraceLine out;
    out["frame"] = world_.clock().frameCount;
    out["press"] = screen + "/" + button;
    out["delivered"] = delivered;
    trace_.Emit(out);
    return delivered;
}

void ScriptRunner::Autoplay(long long taps, const ScriptLine& line) {
    // The player's choices come from a generator of its own, so that autoplay
    // draws nothing from the game's random source beyond what the game draws.
    std::mt19937 choose(settings_.seed);
    const long long frameStart = world_.clock().frameCount;
    const long long tapStart = acceptedTaps_;
    const long long mergeStart = mergeChains_;
    const long long lostStart = lostRuns_;
    int stuck = 0;
    auto open = [this](const char* kind) { return FindOpenScreen(world_, kind) != nullptr; };
    long long lastTaps = acceptedTaps_;
    double lastGame = world_.clock().gameTime;
    double lastReal = world_.clock().realTime;
    while (!quit_ && acceptedTaps_ - tapStart < taps) {
        if (acceptedTaps_ != lastTaps) {
            lastTaps = acceptedTaps_;
            lastGame = world_.clock().gameTime;
            lastReal = world_.clock().realTime;
        } else if (world_.clock().gameTime - lastGame >= kStallGameSeconds ||
                   world_.clock().realTime - lastReal >= kStallRealSeconds) {
            char buf[128];
            std::snprintf(buf, sizeof buf,
                          "autoplay took no tap for %g s of game time (%g s of frames)",
                          world_.clock().gameTime - lastGame, world_.clock().realTime - lastReal);
            LineError(line, buf);
            break;
        }
        Settle(30);
        // The daily board's result ends its one attempt: nothing is left to play.
        if (open("DailyEnd")) break;
        // Answer the screens that ask for a press, then wait until they have gone
        // and the board is open to taps again.
        bool answered = false;
        for (const char* kind : kAnswered) {
            if (open(kind)) {
                Press(kind, "SkipButton", line);
                answered = true;
            }
        }
        if (answered || PlayerInput::instance()->uiLock) {
            for (int i = 0; i < 600 && !quit_; ++i) {
                StepFrame();
                if (!PlayerInput::instance()->uiLock && !open(kAnswered[0]) &&
                    !open(kAnswered[1]) && BoardAtRest())
                    break;
                // A press held back by the interface lock is tried again.
                for (const char* kind : kAnswered) {
                    if (i % 15 == 14 && open(kind)) Press(kind, "SkipButton", line);
                }
            }
            continue;
        }
        auto candidates = TappableNodes();
        if (candidates.empty()) {
            if (++stuck > 600) {
                LineError(line, "autoplay found nothing to tap");
                break;
            }
            StepFrame();
            continue;
        }
        stuck = 0;
        std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
        GridNode* node = candidates[pick(choose)];
        Tap(node->Position().x, node->Position().y);
    }
    Settle(30);
    TraceLine summary;
    summary["taps"] = acceptedTaps_ - tapStart;
    summary["runs"] = lostRuns_ - lostStart;
    summary["merges"] = mergeChains_ - mergeStart;
    summary["best"] = ScoreManager::BestScore();
    summary["frames"] = world_.clock().frameCount - frameStart;
    TraceLine out;
    out["autoplay"] = summary;
    trace_.Emit(out);
}

}  // namespace tilerise::host
