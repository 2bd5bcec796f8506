#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "invariants.hpp"
#include "options.hpp"
#include "platform/core/world.hpp"
#include "platform/services/services.hpp"
#include "rest_watch.hpp"
#include "script.hpp"
#include "trace.hpp"

namespace tilerise::sim {

// Runs the real game scenes with no window at a fixed frame time, driven by a
// script, and prints everything that happens as JSON lines.
// Set from a signal handler (SIGINT, SIGTERM): the driver stops at the next frame
// or line and runs the quit moment, so the game saves before the process ends.
void RequestStop();
bool StopRequested();

class SimDriver {
  public:
    SimDriver(SimOptions options, std::ostream& out);
    // Drives a world someone else owns and steps (the desktop window): Setup()
    // then only installs the trace and game hooks, since the owner has done the
    // start-up and keeps its own services; each frame the driver asks for goes
    // through `step`. The options still give the frame rate the waits count in.
    SimDriver(SimOptions options, std::ostream& out, rt::World& world, std::function<void()> step);
    ~SimDriver();
    SimDriver(const SimDriver&) = delete;
    SimDriver& operator=(const SimDriver&) = delete;

    // Start-up: data folder, configuration, scenes. Returns 0, or the exit code
    // when start-up must stop (the reason has been traced as one error line).
    int Setup();
    // Runs the script to its end (or `quit`) and the quit moment; the exit code.
    int Run(std::istream& script);
    // One script line; false when the script asked to quit.
    bool Execute(const ScriptLine& line);

    rt::World& world() { return *world_; }
    bool HadErrors() const { return errors_ > 0; }

  private:
    void InstallHooks();
    void RemoveHooks();
    void StepFrame();
    void RunFrames(long long n);
    void LineError(const ScriptLine& line, const std::string& why);
    void QuitMoment();

    // Game commands (game_commands.cpp).
    void InstallGameHooks();
    void RemoveGameHooks();
    bool Tap(double x, double y);
    bool TapCell(long long column, long long row, const ScriptLine& line);
    void Click(double x, double y);
    bool BoardAtRest() const;
    bool Settle(double seconds);
    // --check-invariants: the settled scene against the rules; each broken one
    // is an error line naming it and the frame.
    void CheckInvariants();
    void DumpBoard();
    void DumpNodes();
    void DumpState();
    void DumpSave();
    void Autoplay(long long taps, const ScriptLine& line);
    bool Press(const std::string& screen, const std::string& button, const ScriptLine& line);
    std::vector<std::string> OpenScreens() const;

    SimOptions options_;
    TraceWriter trace_;
    std::unique_ptr<rt::World> ownedWorld_;
    rt::World* world_ = nullptr;
    std::function<void()> externalStep_;  // set: the world is not ours
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = false;
    int logSink_ = 0;
    int errors_ = 0;
    bool quit_ = false;
    std::shared_ptr<rt::HeadlessReachability> reachability_;
    std::shared_ptr<rt::HeadlessAnalytics> analytics_;  // traced; the file sink forwards here

    std::unique_ptr<InvariantChecker> invariants_;  // set with --check-invariants
    long long invariantChecks_ = 0;
    long long brokenInvariants_ = 0;

    RestWatch rest_;

    long long acceptedTaps_ = 0;
    long long mergeChains_ = 0;
    long long lostRuns_ = 0;
};

}  // namespace tilerise::sim
