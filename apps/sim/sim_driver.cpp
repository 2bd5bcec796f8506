/*
 * Plays a script against the game frame by frame and reports what happens as trace lines and an
 * exit code. The driver either builds its own world, with its own data folder, seed and clock, or
 * works on a world and step function lent by an owner, whose services it leaves alone. Setup has
 * to succeed before Run, which passes each line to Execute. Commands move time through StepFrame,
 * where a stop request or the game's own quit becomes quit_, the flag the frame loops watch.
 * Whichever way the script ends, Run finishes with the quit moment.
 */
#include "sim_driver.hpp"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <system_error>

#include "content/scenes.hpp"
#include "foundation/configuration/configuration_loader.hpp"
#include "foundation/messaging/messenger.hpp"
#include "platform/assets/asset_store.hpp"
#include "platform/assets/config_reader.hpp"
#include "platform/log/log.hpp"
#include "platform/random/random.hpp"
#include "platform/services/file_analytics.hpp"
#include "platform/storage/persistent_data.hpp"
#include "platform/time/date_time.hpp"

namespace tilerise::sim {
namespace {

// Of a type that a signal handler may write. Nothing here sets it back to 0, so one request stops
// every driver in the process.
volatile std::sig_atomic_t stopRequested = 0;

const char* HapticName(rt::HapticStrength s) {
    switch (s) {
        case rt::HapticStrength::Light:
            return "light";
        case rt::HapticStrength::Medium:
            return "medium";
        case rt::HapticStrength::Heavy:
            return "heavy";
    }
    // The switch has no default, so a compiler that warns about switches can point out a newly
    // added strength. This return covers values outside the named ones.
    return "light";
}

const char* StatusName(rt::ProgressionStatus s) {
    switch (s) {
        case rt::ProgressionStatus::Start:
            return "start";
        case rt::ProgressionStatus::Fail:
            return "fail";
        case rt::ProgressionStatus::Complete:
            return "complete";
    }
    return "start";
}

// mkdtemp writes the chosen name over the X's in place, so it needs a string of our own to write
// to. An empty path means failure, which Setup tests for.
std::filesystem::path MakeTempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tilerise-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace

void RequestStop() {
    stopRequested = 1;
}
bool StopRequested() {
    return stopRequested != 0;
}

// The world is not made until Setup, so commands cannot be run before that.
SimDriver::SimDriver(SimOptions options, std::ostream& out)
    : options_(std::move(options)), trace_(out) {
    if (options_.checkInvariants) invariants_ = std::make_unique<InvariantChecker>();
}

// The world stays the caller's. A non-empty step function is what marks this mode throughout the
// class; an empty one would make Setup build a world of its own.
SimDriver::SimDriver(SimOptions options, std::ostream& out, rt::World& world,
                     std::function<void()> step)
    : options_(std::move(options)), trace_(out), world_(&world), externalStep_(std::move(step)) {
    if (options_.checkInvariants) invariants_ = std::make_unique<InvariantChecker>();
}

// The world goes first and world_ is cleared, so a log line written after that is reported with
// frame 0. The data folder goes last, once the hooks are out. It is deleted only if it was a
// temporary one, and the error code keeps a failed removal from throwing.
SimDriver::~SimDriver() {
    ownedWorld_.reset();
    world_ = nullptr;
    RemoveHooks();
    if (ownsDataDir_ && !dataDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void SimDriver::InstallHooks() {
    logSink_ = rt::Log::AddSink([this](rt::LogLevel level, std::string_view text) {
        TraceLine line;
        line["frame"] = world_ ? world_->clock().frameCount : 0;
        line["log"] = text;
        line["level"] = rt::LogLevelName(level);
        trace_.Emit(line);
    });
    // Shared by the hooks below. It copes with a missing world because they stay installed for a
    // moment after the world is gone.
    auto frame = [this] { return world_ ? world_->clock().frameCount : 0; };
    Messenger::SetTraceHook([this, frame](std::string_view name, const nlohmann::json& args) {
        TraceLine line;
        line["frame"] = frame();
        // Rounded to microseconds to keep the trace readable and steady: 1/60 s is written as
        // 0.016667.
        line["time"] = std::round(world_->clock().gameTime * 1e6) / 1e6;
        line["event"] = name;
        line["args"] = args;
        trace_.Emit(line);
        // The checker hears every broadcast, after its trace line has been written, so it can
        // follow the game between the settled boards that CheckInvariants looks at.
        if (invariants_) invariants_->OnBroadcast(name, args);
    });

    if (externalStep_) return;  // the owner's services and scene hook stay

    auto haptics = std::make_shared<rt::HeadlessHaptics>();
    haptics->SetObserver([this, frame](rt::HapticStrength strength) {
        TraceLine line;
        line["frame"] = frame();
        line["haptic"] = HapticName(strength);
        trace_.Emit(line);
    });
    rt::Services::SetHaptics(haptics);

    auto analytics = std::make_shared<rt::HeadlessAnalytics>();
    analytics->SetObserver([this, frame](const rt::AnalyticsCall& call) {
        TraceLine a;
        switch (call.kind) {
            case rt::AnalyticsCall::Kind::Initialize:
                a["type"] = "initialise";
                break;
            case rt::AnalyticsCall::Kind::Progression:
                a["type"] = "progression";
                a["status"] = StatusName(call.status);
                a["name"] = call.name;
                break;
            case rt::AnalyticsCall::Kind::Design:
                a["type"] = "design";
                a["event"] = call.name;
                a["value"] = call.value;
                break;
        }
        TraceLine line;
        line["frame"] = frame();
        line["analytics"] = a;
        trace_.Emit(line);
    });
    rt::Services::SetAnalytics(analytics);
    // Kept because Setup later wraps this object in the file analytics, which it cannot do here,
    // before the data folder is known.
    analytics_ = analytics;

    auto opener = std::make_shared<rt::HeadlessUrlOpener>();
    opener->SetObserver([this, frame](const std::string& url) {
        TraceLine line;
        line["frame"] = frame();
        line["open_url"] = url;
        trace_.Emit(line);
    });
    rt::Services::SetUrlOpener(opener);

    // Kept for the net command. With an owner's world this line is not reached, the pointer stays
    // null and net answers with an error.
    reachability_ = std::make_shared<rt::HeadlessReachability>();
    rt::Services::SetReachability(reachability_);

    world_->SetSceneLoadedHook([this](int index) {
        TraceLine line;
        line["frame"] = world_->clock().frameCount;
        line["scene"] = index;
        trace_.Emit(line);
    });
}

// Works after a Setup that stopped halfway and when called twice: a sink number of 0 means there
// is none to remove. With an owner's world it stops before the reset, which would throw out the
// owner's services.
void SimDriver::RemoveHooks() {
    if (logSink_ != 0) rt::Log::RemoveSink(logSink_);
    logSink_ = 0;
    Messenger::SetTraceHook({});
    RemoveGameHooks();
    if (externalStep_) return;
    rt::Services::Reset();
    // The source set in Setup captures this driver, so it must not outlive it.
    rt::LocalClock::SetSource({});
}

// Returns 0 when the first scene is started, 2 for a bad --set or scene number, and 1 when the
// data folder or the configuration fails. With an owner's world only the hooks are installed.
int SimDriver::Setup() {
    if (externalStep_) {
        InstallHooks();
        InstallGameHooks();
        return 0;
    }
    ownedWorld_ = std::make_unique<rt::World>();
    world_ = ownedWorld_.get();
    // Installed before anything that can fail, so the errors below reach the trace.
    InstallHooks();

    if (options_.dataDir.empty()) {
        dataDir_ = MakeTempDataDir();
        ownsDataDir_ = true;
    } else {
        dataDir_ = options_.dataDir;
        std::error_code ec;
        // A folder that already exists is no error and keeps its contents, so a script can carry
        // on from an earlier save.
        std::filesystem::create_directories(dataDir_, ec);
        if (ec) {
            rt::Log::Error("Cannot use the data folder " + dataDir_.string() + ": " + ec.message());
            return 1;
        }
    }
    if (dataDir_.empty()) {
        rt::Log::Error("Cannot create a temporary data folder");
        return 1;
    }
    // Has to come before the default path of the analytics file is asked for, as that file lies in
    // this folder.
    rt::PersistentData::SetPath(dataDir_);
    // Analytics also goes to the data folder's file, as in a real launch.
    rt::Services::SetAnalytics(
        std::make_shared<rt::FileAnalytics>(rt::FileAnalytics::DefaultPath(), analytics_));

    rt::Random::InitState(options_.seed);
    // Read once, before the source is replaced. From then on the date moves with the world's
    // frames and not with the machine's clock: from 23:59:50, 600 frames at 60 fps reach midnight
    // however fast they are run.
    rt::DateTime start = options_.date ? *options_.date : rt::LocalClock::Now();
    rt::LocalClock::SetSource([this, start] { return start.AddSeconds(world_->clock().realTime); });

    auto& screen = world_->screen();
    screen.width = options_.screenWidth;
    screen.height = options_.screenHeight;
    screen.safeArea = {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    screen.refreshRate = options_.fps;

    // Configuration: the shipped files, then the --set overrides, all checked; the
    // first problem stops start-up with one line naming the file and the field.
    Overrides overrides;
    for (const auto& text : options_.sets) {
        auto o = ConfigOverride::Parse(text);
        if (!o) {
            rt::Log::Error("--set wants Class.Field=VALUE, got '" + text + "'");
            return 2;
        }
        overrides.push_back(*o);
    }
    // The fallback folder is fixed when the program is built.
    rt::AssetStore::SetRoot(options_.assetsDir.empty() ? TILERISE_ASSETS_DIR : options_.assetsDir);
    RegisterTemplates();
    try {
        LoadAllConfigurations(overrides);
    } catch (const rt::ConfigError& e) {
        rt::Log::Error(e.what());
        return 1;
    }

    // In place before the scene starts, so that broadcasts from its very first frame are counted.
    InstallGameHooks();
    RegisterScenes(*world_);
    if (!world_->HasScene(options_.scene)) {
        rt::Log::Error("No scene with build index " + std::to_string(options_.scene));
        return 2;
    }
    world_->Start(options_.scene);
    return 0;
}

// The one place where a frame is run. After a stop request no further frame starts, while a quit
// asked for by the game takes effect once its frame is complete. In its own world each step is
// exactly 1/fps long, whatever time the machine needs for it.
void SimDriver::StepFrame() {
    if (StopRequested()) {
        quit_ = true;
        return;
    }
    if (externalStep_) {
        externalStep_();
    } else {
        world_->Step(1.0 / options_.fps);
    }
    if (world_->application().quitRequested) quit_ = true;
}

// A count of zero or less runs nothing, which Click relies on at low frame rates.
void SimDriver::RunFrames(long long n) {
    for (long long i = 0; i < n && !quit_; ++i)
        StepFrame();
}

// Records the fault and lets the script go on; the count turns Run's exit code into 2.
void SimDriver::LineError(const ScriptLine& line, const std::string& why) {
    ++errors_;
    trace_.Error("line " + std::to_string(line.number) + ": " + why);
}

// The game may have quit by itself already, and its quit handling must not run twice.
void SimDriver::QuitMoment() {
    if (!world_->HasQuit()) world_->Quit();
}

// Returns false for quit alone. A faulty line is reported through LineError and still returns
// true, so the lines after it are run.
bool SimDriver::Execute(const ScriptLine& line) {
    if (line.Empty()) return true;
    const std::string& cmd = line.words[0];
    const size_t argc = line.words.size() - 1;
    // Skips the command word, so arg(0) is words[1]. There is no range check, so the argument
    // count has to be tested first.
    auto arg = [&](size_t i) -> const std::string& { return line.words[i + 1]; };
    auto wantArgs = [&](size_t n) {
        if (argc == n) return true;
        LineError(line, cmd + " wants " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
        return false;
    };

    // Rounds up to whole frames: at 60 fps, wait 0.51 is 30.6 and runs 31 frames, while wait 0
    // runs none. The count comes from fps alone, so timescale does not change it.
    if (cmd == "wait") {
        double s = 0;
        if (!wantArgs(1)) return true;
        if (!ParseFloatArg(arg(0), s) || s < 0) {
            LineError(line, "wait wants seconds >= 0, got '" + arg(0) + "'");
            return true;
        }
        // Frames until the real time passed reaches S (within a microsecond).
        RunFrames(static_cast<long long>(std::ceil(s * options_.fps - 1e-6)));
    } else if (cmd == "frames") {
        long long n = 0;
        if (!wantArgs(1)) return true;
        if (!ParseIntArg(arg(0), n) || n < 0) {
            LineError(line, "frames wants a count >= 0, got '" + arg(0) + "'");
            return true;
        }
        RunFrames(n);
    } else if (cmd == "timescale") {
        double v = 0;
        if (!wantArgs(1)) return true;
        if (!ParseFloatArg(arg(0), v) || v < 0) {
            LineError(line, "timescale wants a value >= 0, got '" + arg(0) + "'");
            return true;
        }
        world_->clock().timeScale = static_cast<float>(v);
    } else if (cmd == "pause" || cmd == "resume") {
        if (!wantArgs(0)) return true;
        world_->SetApplicationPaused(cmd == "pause");
    } else if (cmd == "quit") {
        if (!wantArgs(0)) return true;
        // Ends Run's loop without setting quit_; the quit moment follows there.
        return false;
    } else if (cmd == "echo") {
        TraceLine out;
        out["echo"] = line.rest;
        trace_.Emit(out);
    } else if (cmd == "net") {
        if (!wantArgs(1)) return true;
        if (arg(0) != "on" && arg(0) != "off") {
            LineError(line, "net wants on or off, got '" + arg(0) + "'");
            return true;
        }
        if (!reachability_) {
            LineError(line, "net needs the headless network, not a real one");
            return true;
        }
        reachability_->SetReachable(arg(0) == "on");
    } else if (cmd == "tap" || cmd == "click") {
        double x = 0, y = 0;
        if (!wantArgs(2)) return true;
        if (!ParseFloatArg(arg(0), x) || !ParseFloatArg(arg(1), y)) {
            LineError(line, cmd + " wants two numbers");
            return true;
        }
        if (cmd == "tap") {
            Tap(x, y);
        } else {
            Click(x, y);
        }
    } else if (cmd == "tapcell") {
        long long c = 0, r = 0;
        if (!wantArgs(2)) return true;
        if (!ParseIntArg(arg(0), c) || !ParseIntArg(arg(1), r)) {
            LineError(line, "tapcell wants a column and a row");
            return true;
        }
        TapCell(c, r, line);
    } else if (cmd == "settle") {
        double s = 30;
        // Without an argument the limit stays at 30 s.
        if (argc > 1 || (argc == 1 && (!ParseFloatArg(arg(0), s) || s < 0))) {
            LineError(line, "settle wants an optional number of seconds >= 0");
            return true;
        }
        Settle(s);
    } else if (cmd == "press") {
        if (!wantArgs(1)) return true;
        auto slash = arg(0).find('/');
        // Refuses a missing name on either side, such as "/OkButton" or "Consent/". The split is
        // at the first slash, so a button's name may contain further ones but a screen's may not.
        if (slash == std::string::npos || slash == 0 || slash + 1 == arg(0).size()) {
            LineError(line, "press wants SCREEN/BUTTON, got '" + arg(0) + "'");
            return true;
        }
        Press(arg(0).substr(0, slash), arg(0).substr(slash + 1), line);
    } else if (cmd == "dump") {
        if (!wantArgs(1)) return true;
        const std::string& what = arg(0);
        if (what != "board" && what != "nodes" && what != "state" && what != "save") {
            LineError(line, "dump wants board, nodes, state or save, got '" + what + "'");
            return true;
        }
        if (what == "board") DumpBoard();
        if (what == "nodes") DumpNodes();
        if (what == "state") DumpState();
        if (what == "save") DumpSave();
    } else if (cmd == "autoplay") {
        long long n = 0;
        if (!wantArgs(1)) return true;
        if (!ParseIntArg(arg(0), n) || n < 0) {
            LineError(line, "autoplay wants a number of taps >= 0, got '" + arg(0) + "'");
            return true;
        }
        Autoplay(n, line);
    } else {
        LineError(line, "unknown command '" + cmd + "'");
    }
    return true;
}

// Returns 3 if any invariant was broken, else 2 if any line was faulty, else 0.
int SimDriver::Run(std::istream& script) {
    std::string text;
    int number = 0;
    // The flags are tested before the read, so that a driver told to stop does not sit waiting for
    // another line of input.
    while (!quit_ && !StopRequested() && std::getline(script, text)) {
        // Blank lines count too, so the numbers in error lines match the script as an editor shows
        // it.
        ++number;
        if (!Execute(ParseScriptLine(text, number))) break;
        // Flushed after each line, so a program feeding the script through a pipe can read the
        // results before it sends the next command.
        trace_.Flush();
    }
    QuitMoment();
    if (invariants_) {
        TraceLine summary;
        summary["checks"] = invariantChecks_;
        summary["broken"] = brokenInvariants_;
        TraceLine out;
        out["invariants"] = summary;
        trace_.Emit(out);
    }
    trace_.Flush();
    if (brokenInvariants_ > 0) return 3;
    return errors_ > 0 ? 2 : 0;
}

}  // namespace tilerise::sim
