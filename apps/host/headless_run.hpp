#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/script_line.hpp"
#include "platform/time/date_time.hpp"

namespace rt {
class World;
class HeadlessAnalytics;
class HeadlessReachability;
}  // namespace rt

namespace tilerise::host {

class ScriptRunner;
class ReplayOpening;

struct HeadlessOptions {
    std::string dataDir;    // empty: a fresh temporary folder removed at the end
    std::string assetsDir;  // empty: the asset store's search (installed, else the source tree)
    unsigned seed = 1;
    int fps = 60;
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::optional<rt::DateTime> date;  // the local clock's start; none: now
    std::vector<std::string> sets;     // "Class.Field=VALUE"
    int scene = 1;
    // After every settled board, check the game's invariants; a broken one is
    // an error line and a non-zero exit.
    bool checkInvariants = false;
    // The screen's insets that no interface may cover (a notch, a home bar),
    // in pixels; none by default.
    int safeLeft = 0, safeTop = 0, safeRight = 0, safeBottom = 0;
    // Text measured with the game font's advances (fonts/ of the assets) instead
    // of the runtime's fixed-width stand-in, as wide as a window draws it.
    bool fontMetrics = false;
    // Played as on a system that asks for less movement (the screen's flag).
    bool reducedMotion = false;
    // The texts' language (see StartOptions::language); the driver has no
    // system language, so without one the texts follow the record, else English.
    std::string language;
    // A replay to play once the game scene is up (its text), at 1x or 2x.
    std::optional<std::string> replay;
    float replaySpeed = 1.0f;
};

// The real game scenes with no window at a fixed frame time, driven by a script:
// the world and its data folder are its own, and the services are the runtime's
// headless ones, each call of which becomes a trace line (haptic pulses,
// analytics calls, addresses opened), as does each scene load.
class HeadlessRun {
  public:
    HeadlessRun(HeadlessOptions options, std::ostream& out);
    ~HeadlessRun();
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    // Start-up. Returns 0, or the exit code when start-up must stop (the reason
    // has been traced as one error line).
    int Setup();
    // Runs the script to its end (or `quit`) and the quit moment; the exit code.
    int Run(std::istream& script);
    // One script line; false when the script asked to quit.
    bool Execute(const ScriptLine& line);

    rt::World& world() { return *world_; }

  private:
    void InstallTracedServices();

    HeadlessOptions options_;
    std::ostream& out_;
    std::unique_ptr<rt::World> world_;
    std::unique_ptr<ScriptRunner> runner_;
    std::unique_ptr<ReplayOpening> replayOpening_;
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = false;
    bool installedMetrics_ = false;                     // put the headless metrics back at the end
    std::shared_ptr<rt::HeadlessAnalytics> analytics_;  // traced; the file sink forwards here
};

}  // namespace tilerise::host
