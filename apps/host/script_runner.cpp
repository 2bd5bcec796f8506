#include "host/script_runner.hpp"

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <limits>

#include "foundation/messaging/messenger.hpp"
#include "interface/message_box_manager.hpp"
#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/services/reachability.hpp"

namespace tilerise::host {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
    RequestStop();
}

}  // namespace

void RequestStop() {
    stopRequested = 1;
}

bool StopRequested() {
    return stopRequested != 0;
}

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

ScriptRunner::ScriptRunner(rt::World& world, std::ostream& out, RunnerSettings settings,
                           std::function<void()> step)
    : world_(world), trace_(out), settings_(settings), step_(std::move(step)) {
    if (settings_.checkInvariants) invariants_ = std::make_unique<InvariantChecker>();
    InstallHooks();
}

ScriptRunner::~ScriptRunner() {
    RemoveHooks();
}

void ScriptRunner::UseHeadlessNetwork(std::shared_ptr<rt::HeadlessReachability> reachability) {
    reachability_ = std::move(reachability);
}

void ScriptRunner::InstallHooks() {
    logSink_ = rt::Log::AddSink([this](rt::LogLevel level, std::string_view text) {
        TraceLine line;
        line["frame"] = world_.clock().frameCount;
        line["log"] = text;
        line["level"] = rt::LogLevelName(level);
        trace_.Emit(line);
    });
    Messenger::SetTraceHook([this](std::string_view name, const nlohmann::ordered_json& args) {
        TraceLine line;
        line["frame"] = world_.clock().frameCount;
        line["time"] = std::round(world_.clock().gameTime * 1e6) / 1e6;
        line["event"] = name;
        line["args"] = args;
        trace_.Emit(line);
        if (invariants_) invariants_->OnBroadcast(name, args);
    });
    InstallGameHooks();
}

void ScriptRunner::RemoveHooks() {
    if (logSink_ != 0) rt::Log::RemoveSink(logSink_);
    logSink_ = 0;
    Messenger::SetTraceHook({});
    RemoveGameHooks();
}

void ScriptRunner::StepFrame() {
    if (StopRequested()) {
        quit_ = true;
        return;
    }
    step_();
    if (world_.application().quitRequested) quit_ = true;
}

void ScriptRunner::RunFrames(long long n) {
    for (long long i = 0; i < n && !quit_; ++i)
        StepFrame();
}

long long ScriptRunner::FramesLeft() const {
    // What the world's frame counter can still count up to; a double's rounding
    // near the top is kept clear of.
    constexpr int64_t kTop = std::numeric_limits<int64_t>::max() / 2;
    return static_cast<long long>(kTop - world_.clock().frameCount);
}

void ScriptRunner::LineError(const ScriptLine& line, const std::string& why) {
    ++errors_;
    trace_.Error("line " + std::to_string(line.number) + ": " + why);
}

bool ScriptRunner::Execute(const ScriptLine& line) {
    if (line.Empty()) return true;
    const std::string& cmd = line.words[0];
    const size_t argc = line.words.size() - 1;
    auto arg = [&](size_t i) -> const std::string& { return line.words[i + 1]; };
    auto wantArgs = [&](size_t n) {
        if (argc == n) return true;
        LineError(line, cmd + " wants " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
        return false;
    };

    if (cmd == "wait") {
        double s = 0;
        if (!wantArgs(1)) return true;
        if (!ParseFloatArg(arg(0), s) || s < 0) {
            LineError(line, "wait wants seconds >= 0, got '" + arg(0) + "'");
            return true;
        }
        // Frames until the real time passed reaches S (within a microsecond).
        const double frames = std::ceil(s * settings_.fps - 1e-6);
        if (frames > static_cast<double>(FramesLeft())) {
            LineError(line, "wait of " + arg(0) + " s is more than the frame counter holds (" +
                                std::to_string(FramesLeft()) + " frames)");
            return true;
        }
        RunFrames(static_cast<long long>(frames));
    } else if (cmd == "frames") {
        long long n = 0;
        if (!wantArgs(1)) return true;
        if (!ParseIntArg(arg(0), n) || n < 0) {
            LineError(line, "frames wants a count >= 0, got '" + arg(0) + "'");
            return true;
        }
        if (n > FramesLeft()) {
            LineError(line, "frames " + arg(0) + " is more than the frame counter holds (" +
                                std::to_string(FramesLeft()) + " frames)");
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
        world_.clock().timeScale = static_cast<float>(v);
    } else if (cmd == "pause" || cmd == "resume") {
        if (!wantArgs(0)) return true;
        world_.SetApplicationPaused(cmd == "pause");
    } else if (cmd == "quit") {
        if (!wantArgs(0)) return true;
        return false;
    } else if (cmd == "echo") {
        TraceLine out;
        out["echo"] = line.rest;
        trace_.Emit(out);
    } else if (cmd == "message") {
        // The box the game opens for a notice, shown on demand so its look can
        // be checked on every window shape.
        if (line.rest.empty()) {
            LineError(line, "message wants a text");
            return true;
        }
        auto* box = MessageBoxManager::instance();
        if (box == nullptr) {
            LineError(line, "message needs the game scene");
            return true;
        }
        box->ShowMessageBox(line.rest);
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
    } else if (cmd == "key") {
        if (!wantArgs(1)) return true;
        // "Shift+Tab": the modifier is held over the key's frame.
        const std::string& name = arg(0);
        const size_t plus = name.find('+');
        rt::KeyCode held = rt::KeyCode::None, key = rt::KeyCode::None;
        if ((plus != std::string::npos && !ParseKeyName(name.substr(0, plus), held)) ||
            !ParseKeyName(plus == std::string::npos ? name : name.substr(plus + 1), key)) {
            LineError(line, "key wants a key name (Up, Enter, Tab, Shift+Tab, M, F11 ...), got '" +
                                name + "'");
            return true;
        }
        PressKey(key, held);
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
        if (argc > 1 || (argc == 1 && (!ParseFloatArg(arg(0), s) || s < 0))) {
            LineError(line, "settle wants an optional number of seconds >= 0");
            return true;
        }
        Settle(s);
    } else if (cmd == "press") {
        if (!wantArgs(1)) return true;
        auto slash = arg(0).find('/');
        if (slash == std::string::npos || slash == 0 || slash + 1 == arg(0).size()) {
            LineError(line, "press wants SCREEN/BUTTON, got '" + arg(0) + "'");
            return true;
        }
        Press(arg(0).substr(0, slash), arg(0).substr(slash + 1), line);
    } else if (cmd == "dump") {
        if (!wantArgs(1)) return true;
        const std::string& what = arg(0);
        if (what != "board" && what != "nodes" && what != "state" && what != "save" &&
            what != "ui" && what != "cells" && what != "sounds" && what != "replay") {
            LineError(line,
                      "dump wants board, nodes, state, save, ui, cells, sounds or replay, got '" +
                          what + "'");
            return true;
        }
        if (what == "board") DumpBoard();
        if (what == "nodes") DumpNodes();
        if (what == "state") DumpState();
        if (what == "save") DumpSave();
        if (what == "ui") DumpUi();
        if (what == "cells") DumpCells();
        if (what == "sounds") DumpSounds();
        if (what == "replay") DumpReplay();
    } else if (cmd == "screen") {
        // The screen turns or its safe area changes under a running game.
        if (argc != 2 && argc != 6) {
            LineError(line, "screen wants W H, or W H LEFT TOP RIGHT BOTTOM");
            return true;
        }
        long long v[6] = {0, 0, 0, 0, 0, 0};
        for (size_t i = 0; i < argc; ++i) {
            if (!ParseIntArg(arg(i), v[i]) || v[i] < 0 || v[i] > 100000 || (i < 2 && v[i] < 1)) {
                LineError(line, "screen wants whole pixels, got '" + arg(i) + "'");
                return true;
            }
        }
        auto& screen = world_.screen();
        screen.width = static_cast<int>(v[0]);
        screen.height = static_cast<int>(v[1]);
        // Insets wider than the screen leave an empty safe area, not a negative one.
        const long long w = std::max(0LL, v[0] - v[2] - v[4]);
        const long long h = std::max(0LL, v[1] - v[3] - v[5]);
        screen.safeArea = {static_cast<float>(v[2]), static_cast<float>(v[5]),
                           static_cast<float>(w), static_cast<float>(h)};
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

void ScriptRunner::RunLines(std::istream& script) {
    std::string text;
    int number = 0;
    while (!quit_ && !StopRequested() && std::getline(script, text)) {
        ++number;
        if (!Execute(ParseScriptLine(text, number))) {
            quitAsked_ = true;
            break;
        }
        trace_.Flush();
    }
}

int ScriptRunner::Finish() {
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

}  // namespace tilerise::host
