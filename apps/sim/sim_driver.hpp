#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "options.hpp"
#include "platform/core/world.hpp"
#include "platform/services/services.hpp"
#include "script.hpp"
#include "trace.hpp"

namespace tilerise::sim {

// Runs the real game scenes with no window at a fixed frame time, driven by a
// script, and prints everything that happens as JSON lines.
class SimDriver {
  public:
    SimDriver(SimOptions options, std::ostream& out);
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
    void NotAvailable(const std::string& command);
    void QuitMoment();

    SimOptions options_;
    TraceWriter trace_;
    std::unique_ptr<rt::World> world_;
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = false;
    int logSink_ = 0;
    int errors_ = 0;
    bool quit_ = false;
    std::shared_ptr<rt::HeadlessReachability> reachability_;
};

}  // namespace tilerise::sim
