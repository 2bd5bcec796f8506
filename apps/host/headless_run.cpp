#include "host/headless_run.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <system_error>

#include "host/font_metrics.hpp"
#include "host/replay_opening.hpp"
#include "host/script_runner.hpp"
#include "host/startup.hpp"
#include "platform/assets/asset_store.hpp"
#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/services/file_analytics.hpp"
#include "platform/services/services.hpp"
#include "platform/text/strings.hpp"
#include "platform/time/date_time.hpp"

namespace tilerise::host {
namespace {

const char* HapticName(rt::HapticStrength s) {
    switch (s) {
        case rt::HapticStrength::Light:
            return "light";
        case rt::HapticStrength::Medium:
            return "medium";
        case rt::HapticStrength::Heavy:
            return "heavy";
    }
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

std::filesystem::path MakeTempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tilerise-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace

HeadlessRun::HeadlessRun(HeadlessOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out) {}

HeadlessRun::~HeadlessRun() {
    // The world goes while the trace still listens, as whatever it says on the
    // way out belongs to the run.
    world_.reset();
    runner_.reset();
    rt::Services::Reset();
    rt::LocalClock::SetSource({});
    if (installedMetrics_) rt::TextMetrics::Install(nullptr);
    // The run's language (its own or its record's) is not the next run's.
    rt::Strings::Reset();
    if (ownsDataDir_ && !dataDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void HeadlessRun::InstallTracedServices() {
    TraceWriter& trace = runner_->trace();
    // The world itself, not the owner's pointer to it, which is empty while the
    // world is being torn down.
    rt::World* world = world_.get();
    auto frame = [world] { return world->clock().frameCount; };

    auto haptics = std::make_shared<rt::HeadlessHaptics>();
    haptics->SetObserver([&trace, frame](rt::HapticStrength strength) {
        TraceLine line;
        line["frame"] = frame();
        line["haptic"] = HapticName(strength);
        trace.Emit(line);
    });
    rt::Services::SetHaptics(haptics);

    auto analytics = std::make_shared<rt::HeadlessAnalytics>();
    analytics->SetObserver([&trace, frame](const rt::AnalyticsCall& call) {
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
        trace.Emit(line);
    });
    rt::Services::SetAnalytics(analytics);
    analytics_ = analytics;

    auto opener = std::make_shared<rt::HeadlessUrlOpener>();
    opener->SetObserver([&trace, frame](const std::string& url) {
        TraceLine line;
        line["frame"] = frame();
        line["open_url"] = url;
        trace.Emit(line);
    });
    rt::Services::SetUrlOpener(opener);

    auto shareSheet = std::make_shared<rt::HeadlessShareSheet>();
    shareSheet->SetObserver([&trace, frame](const std::string& text) {
        TraceLine line;
        line["frame"] = frame();
        line["share"] = text;
        trace.Emit(line);
    });
    rt::Services::SetShareSheet(shareSheet);

    auto reachability = std::make_shared<rt::HeadlessReachability>();
    rt::Services::SetReachability(reachability);
    runner_->UseHeadlessNetwork(reachability);

    world_->SetSceneLoadedHook([&trace, frame](int index) {
        TraceLine line;
        line["frame"] = frame();
        line["scene"] = index;
        trace.Emit(line);
    });
}

int HeadlessRun::Setup() {
    world_ = std::make_unique<rt::World>();
    RunnerSettings settings;
    settings.fps = options_.fps;
    settings.seed = options_.seed;
    settings.checkInvariants = options_.checkInvariants;
    if (options_.replay) {
        replayOpening_ = std::make_unique<ReplayOpening>(*options_.replay, options_.replaySpeed);
    }
    runner_ = std::make_unique<ScriptRunner>(*world_, out_, settings, [this] {
        world_->Step(1.0 / options_.fps);
        if (replayOpening_) replayOpening_->Poll(*world_);
    });
    InstallTracedServices();

    if (options_.dataDir.empty()) {
        dataDir_ = MakeTempDataDir();
        ownsDataDir_ = true;
        if (dataDir_.empty()) {
            rt::Log::Error("Cannot create a temporary data folder");
            return 1;
        }
    } else {
        dataDir_ = options_.dataDir;
    }

    const rt::DateTime start = options_.date ? *options_.date : rt::LocalClock::Now();
    rt::World* running = world_.get();
    rt::LocalClock::SetSource(
        [running, start] { return start.AddSeconds(running->clock().realTime); });

    StartOptions startOptions;
    startOptions.dataFolder = dataDir_;
    startOptions.assetsFolder =
        options_.assetsDir.empty() ? rt::AssetStore::SearchedRoot() : options_.assetsDir;
    startOptions.seed = options_.seed;
    startOptions.configOverrides = options_.sets;
    startOptions.scene = options_.scene;
    startOptions.language = options_.language;
    FrontEndSetup headless;
    // Analytics also goes to the data folder's file, as in a real launch.
    headless.installServices = [this] {
        rt::Services::SetAnalytics(
            std::make_shared<rt::FileAnalytics>(rt::FileAnalytics::DefaultPath(), analytics_));
    };
    headless.measureScreen = [this](rt::World& world) {
        auto& screen = world.screen();
        screen.width = options_.screenWidth;
        screen.height = options_.screenHeight;
        // Insets wider than the screen leave an empty safe area, not a negative one.
        const int w = std::max(0, screen.width - options_.safeLeft - options_.safeRight);
        const int h = std::max(0, screen.height - options_.safeTop - options_.safeBottom);
        screen.safeArea = {static_cast<float>(options_.safeLeft),
                           static_cast<float>(options_.safeBottom), static_cast<float>(w),
                           static_cast<float>(h)};
        screen.refreshRate = options_.fps;
        screen.reducedMotion = options_.reducedMotion;
    };
    if (options_.fontMetrics) {
        const std::filesystem::path font =
            std::filesystem::path(startOptions.assetsFolder) / "fonts" / "DejaVuSans-Bold.ttf";
        auto metrics = FontAdvanceMetrics::Load(font);
        if (metrics == nullptr) {
            std::cerr << "tilerise-sim: cannot read the font " << font.string() << "\n";
            return 2;
        }
        rt::TextMetrics::Install(std::move(metrics));
        installedMetrics_ = true;
    }
    if (auto failure = StartGame(*world_, startOptions, headless)) {
        // Not a log line of this run: the run never began.
        if (failure->folderInUse) {
            std::cerr << "tilerise-sim: " << failure->reason << "\n";
            return failure->exitCode;
        }
        rt::Log::Error(failure->reason);
        return failure->exitCode;
    }
    return 0;
}

bool HeadlessRun::Execute(const ScriptLine& line) {
    return runner_ != nullptr && runner_->Execute(line);
}

int HeadlessRun::Run(std::istream& script) {
    runner_->RunLines(script);
    // The quit moment: the game saves.
    if (!world_->HasQuit()) world_->Quit();
    return runner_->Finish();
}

}  // namespace tilerise::host
