#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "host/board_invariants.hpp"
#include "host/rest_watch.hpp"
#include "host/script_line.hpp"
#include "host/trace_writer.hpp"
#include "platform/input/key_code.hpp"

namespace rt {
class World;
class HeadlessReachability;
}  // namespace rt

namespace tilerise::host {

// Set from a signal handler (SIGINT, SIGTERM): a script stops at the next frame
// or line and the front-end runs the quit moment, so the game saves before the
// process ends.
void RequestStop();
bool StopRequested();
// Both signals ask for a stop. No SA_RESTART: a read of the script that is
// waiting on standard input returns, so the run gets to its quit moment.
void InstallStopSignals();

struct RunnerSettings {
    int fps = 60;       // the frame rate the waits count in
    unsigned seed = 1;  // the autoplayer's own choices
    // After every settled board, check the game's invariants; a broken one is
    // an error line and exit code 3.
    bool checkInvariants = false;
};

// Plays a script of the headless driver's language on a world someone else
// owns and starts, one frame at a time through `step`, and prints everything
// that happens as JSON lines: every bus broadcast and log line while it lives,
// the answers to dumps and presses, errors. The front-end's services stay its
// own.
class ScriptRunner {
  public:
    ScriptRunner(rt::World& world, std::ostream& out, RunnerSettings settings,
                 std::function<void()> step);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // The switch the `net` command turns; without one `net` is an error line.
    void UseHeadlessNetwork(std::shared_ptr<rt::HeadlessReachability> reachability);

    // One script line; false when the script asked to quit.
    bool Execute(const ScriptLine& line);
    // The lines to the end, `quit` or a stop request; each line's trace goes out
    // as soon as the line is done.
    void RunLines(std::istream& script);
    // The closing summary of the invariant checks (when asked for) and the exit
    // code: 0, 2 after a bad line, 3 after a broken invariant.
    int Finish();

    bool HadErrors() const { return errors_ > 0; }
    // Whether the script ended with `quit`; the front-end then ends too.
    bool QuitAsked() const { return quitAsked_; }
    TraceWriter& trace() { return trace_; }

  private:
    void InstallHooks();
    void RemoveHooks();
    void StepFrame();
    void RunFrames(long long n);
    void LineError(const ScriptLine& line, const std::string& why);
    // The frames a wait may still ask for.
    long long FramesLeft() const;

    // Playing (play_commands.cpp).
    void InstallGameHooks();
    void RemoveGameHooks();
    bool Tap(double x, double y);
    bool TapCell(long long column, long long row, const ScriptLine& line);
    void Click(double x, double y);
    // A key pressed and released within one frame, as the front-ends deliver a
    // key stroke; `held` (or None) is down from before the key until after it.
    void PressKey(rt::KeyCode key, rt::KeyCode held);
    bool BoardAtRest() const;
    bool Settle(double seconds);
    // The settled scene against the rules; each broken one is an error line
    // naming it and the frame.
    void CheckInvariants();
    void Autoplay(long long taps, const ScriptLine& line);
    bool Press(const std::string& screen, const std::string& button, const ScriptLine& line);

    // Dumps (dump_commands.cpp).
    void DumpBoard();
    void DumpNodes();
    void DumpState();
    void DumpSave();
    // The interface's visible elements and the board's tiles on screen (ui_probe).
    void DumpUi();
    void DumpCells();
    // The sounds played since the last such dump, the music and the pause, as
    // the headless speakers recorded them.
    void DumpSounds();
    void DumpReplay();

    rt::World& world_;
    TraceWriter trace_;
    RunnerSettings settings_;
    std::function<void()> step_;
    std::shared_ptr<rt::HeadlessReachability> reachability_;
    int logSink_ = 0;
    int errors_ = 0;
    std::size_t soundsDumped_ = 0;  // recorded sounds already in a `dump sounds`
    bool quit_ = false;
    bool quitAsked_ = false;

    RestWatch rest_;
    std::unique_ptr<InvariantChecker> invariants_;  // set with checkInvariants
    long long invariantChecks_ = 0;
    long long brokenInvariants_ = 0;

    long long acceptedTaps_ = 0;
    long long mergeChains_ = 0;
    long long lostRuns_ = 0;
};

}  // namespace tilerise::host
