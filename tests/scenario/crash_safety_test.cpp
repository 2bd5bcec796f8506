// The save file under hard kills: the real driver plays and pauses in a loop
// (every pause writes "qzpp", and so does every board that comes to rest) and is
// killed with SIGKILL at random moments. After each kill the file must hold a
// whole record, one that this run wrote, and the next start must read it as it
// is; a run that only plays, never pausing, loses at most the board in play.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/base64.hpp"
#include "scenario/sim_runner.hpp"

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;
using scenario::DataDir;
using scenario::RowsOfSave;

constexpr unsigned kKillSeed = 20240301;
constexpr int kKills = 200;
constexpr int kPauses = 12;

// Every killed run starts from the same folder: the tutorial done and a board in
// play saved, so that the records carry tiles and the kills land in the saves
// rather than in the tutorial.
constexpr const char* kPrepareScript = "autoplay 1\nquit\n";

// Restores that board, then pauses (the save moment) again and again with a
// couple of frames or a little play in between, so that the records differ from
// one pause to the next.
std::string PauseLoopScript() {
    std::string script = "dump save\n";
    for (int i = 0; i < kPauses; ++i) {
        // The tap's settled board is written as soon as it rests: reported too.
        script += i == kPauses / 2 ? "autoplay 1\ndump save\n" : "frames 2\n";
        script += "pause\ndump save\nresume\n";
    }
    return script + "quit\n";
}

// Same seed and date, same game: only the masks of the obscured fields are drawn
// afresh by each process.
const char* const kArgs[] = {"--seed", "7", "--date", "2024-03-01T10:00:00"};

// A record with every obscured field replaced by its plain bits, so records of
// two processes compare by what they mean.
json Plain(const json& value) {
    if (value.is_object()) {
        if (value.size() == 2 && value.contains("key") && value.contains("hidden") &&
            value["key"].is_number_integer() && value["hidden"].is_number_integer())
            return value["key"].get<int64_t>() ^ value["hidden"].get<int64_t>();
        json out = json::object();
        for (const auto& [k, v] : value.items())
            out[k] = Plain(v);
        return out;
    }
    if (value.is_array()) {
        json out = json::array();
        for (const auto& v : value)
            out.push_back(Plain(v));
        return out;
    }
    return value;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The file's record: Base64 of a JSON object, or null when it is anything else.
json DecodeSave(const std::string& text) {
    auto bytes = rt::Base64::Decode(text);
    if (!bytes) return nullptr;
    json record = json::parse(*bytes, nullptr, false);
    return record.is_object() ? record : json(nullptr);
}

// How many records a trace reports with `dump save`, and the last of them; a
// line cut short by the kill is not one. Only the last is parsed: the rest are
// counted by their opening, which the driver writes first.
struct Dumped {
    size_t count = 0;
    json last;
};
Dumped DumpedSaves(const std::string& trace) {
    Dumped dumped;
    std::string lastLine;
    size_t start = 0;
    for (size_t end; (end = trace.find('\n', start)) != std::string::npos; start = end + 1) {
        if (trace.compare(start, 15, "{\"dump\":\"save\",") != 0) continue;
        ++dumped.count;
        lastLine = trace.substr(start, end - start);
    }
    if (dumped.count > 0) dumped.last = json::parse(lastLine)["save"];
    return dumped;
}

// Every whole line of a trace, parsed.
std::vector<json> TraceLines(const std::string& trace) {
    std::vector<json> lines;
    size_t start = 0;
    for (size_t end; (end = trace.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(json::parse(trace.substr(start, end - start), nullptr, false));
    return lines;
}

std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(".qzpp.tmp", 0) == 0) names.push_back(name);
    }
    return names;
}

// The driver started on a script file with its trace going to a file.
class SimProcess {
  public:
    SimProcess(const fs::path& script, const DataDir& data, const fs::path& trace) {
        std::vector<std::string> args = {TILERISE_SIM_PATH, "--data-dir", data.path.string()};
        args.insert(args.end(), std::begin(kArgs), std::end(kArgs));
        args.push_back(script.string());
        pid_ = ::fork();
        if (pid_ == 0) {
            int out = ::open(trace.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (out < 0 || devNull < 0 || ::dup2(out, 1) < 0 || ::dup2(devNull, 2) < 0) _exit(126);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            _exit(127);
        }
    }
    bool Started() const { return pid_ > 0; }
    // Kills it (if it is still running) and returns how it ended: true when the
    // kill stopped it, false when it had already exited.
    bool Kill() {
        ::kill(pid_, SIGKILL);
        return Wait() < 0;
    }
    // The exit code, or -1 when a signal ended it.
    int Wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
};

class CrashSafety : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_ = fs::temp_directory_path() / ("tilerise-crash-" + std::to_string(::getpid()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
        script_ = scratch_ / "script.txt";
        std::ofstream(script_) << PauseLoopScript();
        std::string args;
        for (const char* a : kArgs)
            args += std::string(" ") + a;
        auto prepare = scenario::RunSim(std::string(scenario::kTutorial) + kPrepareScript,
                                        start_.Arg() + args);
        ASSERT_EQ(prepare.exitCode, 0) << prepare.stderrText;
        ASSERT_TRUE(start_.Save()["isLevelSaved"].get<bool>());
    }
    // A data folder holding the prepared one's files.
    void Prepare(const DataDir& data) const {
        fs::copy(start_.path, data.path,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(scratch_, ec);
    }

    // A script played to its end on a copy of the prepared folder, timed: how
    // it started and ended, and its trace's lines.
    struct WholeRun {
        bool started = false;
        int exitCode = -1;
        double seconds = 0;
        std::vector<json> lines;
    };
    WholeRun RunToTheEnd(const fs::path& script, const DataDir& data) const {
        Prepare(data);
        WholeRun run;
        const auto begin = std::chrono::steady_clock::now();
        SimProcess sim(script, data, scratch_ / "reference.trace");
        run.started = sim.Started();
        if (run.started) run.exitCode = sim.Wait();
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        run.lines = TraceLines(ReadAll(scratch_ / "reference.trace"));
        return run;
    }

    // The script started on a copy of the prepared folder and killed after
    // `delayUs`, its trace in KilledTrace(); counts a kill that stopped it
    // mid-run.
    void StartAndKill(const fs::path& script, const DataDir& data, int delayUs,
                      int* killedMidRun) const {
        Prepare(data);
        // A kill before the driver opens its trace must not find the last one's.
        fs::remove(KilledTrace());
        SimProcess sim(script, data, KilledTrace());
        ASSERT_TRUE(sim.Started());
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        *killedMidRun += sim.Kill() ? 1 : 0;
    }
    fs::path KilledTrace() const { return scratch_ / "killed.trace"; }

    // One whole run: every record it wrote, in order (each pause's as its trace
    // dumped it, then the one written at quit), made plain.
    std::vector<json> ReferenceRecords(double* seconds) {
        DataDir data;
        const WholeRun run = RunToTheEnd(script_, data);
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, 0);
        *seconds = run.seconds;
        std::vector<json> records;
        for (const json& line : run.lines) {
            if (line.value("dump", "") == "save") records.push_back(Plain(line["save"]));
        }
        records.push_back(Plain(DecodeSave(ReadAll(data.path / "qzpp"))));
        return records;
    }

    fs::path scratch_;
    fs::path script_;
    DataDir start_;
};

TEST_F(CrashSafety, KilledAtRandomMomentsTheSaveIsAlwaysOneOfTheRecordsWritten) {
    double seconds = 0;
    const std::vector<json> records = ReferenceRecords(&seconds);
    // The prepared record, the tap's settled board, one per pause, one at quit.
    ASSERT_EQ(records.size(), static_cast<size_t>(kPauses + 3));
    ASSERT_EQ(records[0], Plain(start_.Save()));
    for (const json& r : records)
        ASSERT_TRUE(r.is_object());
    // The method rests on this: a second run writes the same records.
    double again = 0;
    ASSERT_EQ(ReferenceRecords(&again), records);
    ASSERT_TRUE(records[kPauses + 1]["isLevelSaved"].get<bool>());

    std::mt19937 random(kKillSeed);
    // Kill moments spread over the whole run as this machine runs it now, and a
    // little beyond (a run that already ended must have left its last record).
    std::uniform_int_distribution<int> delayUs(0, static_cast<int>(seconds * 1.1e6) + 1000);
    int killedMidRun = 0;
    int leftTemporary = 0;
    int beforeFirstPause = 0;
    int restarted = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const int delay = delayUs(random);
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(delay) +
                     " us (seed " + std::to_string(kKillSeed) + ")");
        DataDir data;
        ASSERT_NO_FATAL_FAILURE(StartAndKill(script_, data, delay, &killedMidRun));

        const Dumped dumped = DumpedSaves(ReadAll(KilledTrace()));
        const size_t n = dumped.count;
        ASSERT_LE(n, records.size() - 1);
        const bool temporaryLeft = !Temporaries(data.path).empty();
        leftTemporary += temporaryLeft ? 1 : 0;

        const fs::path file = data.path / "qzpp";
        ASSERT_TRUE(fs::exists(file));
        const std::string text = ReadAll(file);
        const json onDisk = DecodeSave(text);
        ASSERT_TRUE(onDisk.is_object()) << text.size() << " bytes: " << text.substr(0, 80);
        // The last record the trace reported (the prepared one before any),
        // or the next one, written before its trace line got out; never an
        // older one, never a mixture.
        const json plain = Plain(onDisk);
        if (n == 0) {
            // Nothing was written yet: the very file the run started with.
            EXPECT_EQ(text, ReadAll(start_.path / "qzpp"));
            ++beforeFirstPause;
        }
        const bool last = n > 0 && plain == records[n - 1];
        const bool next = plain == records[n];
        ASSERT_TRUE(last || next) << "after " << n << " dumps the file holds " << plain.dump();
        // The very bytes this process reported, masks and all.
        if (last && !next) {
            EXPECT_EQ(onDisk, dumped.last);
        }

        // The next start reads that record as it is: no warning, nothing moved
        // aside, and no temporary file left over once it has saved. Checked
        // after every kill that left a temporary and after every eighth (a start
        // under the sanitizers is slow).
        if (!temporaryLeft && kill % 8 != 0) continue;
        ++restarted;
        auto restart = scenario::RunSim("dump save\nquit\n", data.Arg());
        ASSERT_EQ(restart.exitCode, 0) << restart.stderrText;
        for (const json& l : restart.With("log"))
            EXPECT_TRUE(l["level"] == "info" || l["level"] == "debug") << l.dump();
        EXPECT_FALSE(fs::exists(data.path / "qzpp.bak"));
        EXPECT_EQ(restart.Dump("save")["save"], onDisk);
        EXPECT_EQ(Temporaries(data.path), std::vector<std::string>{});
    }
    // Not a condition of the test (the machine decides where the kills land),
    // but a run that never killed mid-way would prove little, so say so.
    std::printf(
        "[ crash    ] %d of %d kills mid-run, %d left a temporary file, %d before the "
        "first pause, %d restarts\n",
        killedMidRun, kKills, leftTemporary, beforeFirstPause, restarted);
}

// Play only, no pause: a tap, the board as it came to rest, the file as it is
// then, and a second of waiting (the least time between two saves of settled
// boards), again and again. On the prepared board these taps stay within one
// run, so each of them leaves exactly one settled board.
constexpr int kSettledSteps = 8;
std::string PlayOnlyScript() {
    std::string script;
    for (int i = 0; i < kSettledSteps; ++i)
        script += "autoplay 1\ndump board\ndump state\ndump save\nwait 1\n";
    return script + "quit\n";
}

// How many `dump state` lines a trace holds whole.
size_t StatesReported(const std::string& trace) {
    size_t count = 0;
    size_t start = 0;
    for (size_t end; (end = trace.find('\n', start)) != std::string::npos; start = end + 1)
        count += trace.compare(start, 16, "{\"dump\":\"state\",") == 0 ? 1 : 0;
    return count;
}

TEST_F(CrashSafety, PlayingWithoutAPauseAKillLosesAtMostTheBoardInPlay) {
    const fs::path script = scratch_ / "play.txt";
    std::ofstream(script) << PlayOnlyScript();

    // The reference run: each board that came to rest is on disk at once, with
    // the taps and score it rested with.
    DataDir reference;
    const WholeRun run = RunToTheEnd(script, reference);
    ASSERT_TRUE(run.started);
    ASSERT_EQ(run.exitCode, 0);
    const double seconds = run.seconds;
    std::vector<json> boards, states, records;
    for (const json& line : run.lines) {
        const std::string kind = line.value("dump", "");
        if (kind == "board") boards.push_back(line["rows"]);
        if (kind == "state") states.push_back(line);
        if (kind == "save") records.push_back(Plain(line["save"]));
    }
    ASSERT_EQ(records.size(), static_cast<size_t>(kSettledSteps));
    ASSERT_EQ(boards.size(), records.size());
    ASSERT_EQ(states.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("settled board " + std::to_string(i));
        const json& record = records[i];
        ASSERT_TRUE(record.is_object());
        ASSERT_GE(states[i]["score"].get<int>(), 1) << "the run was lost: not one board per tap";
        EXPECT_TRUE(record["isLevelSaved"].get<bool>());
        EXPECT_EQ(RowsOfSave(record, /*plain=*/true), boards[i]);
        EXPECT_EQ(record["gameData"]["TapsLeft"], states[i]["energy"]);
        EXPECT_EQ(record["score"], states[i]["score"]);
        EXPECT_EQ(record["bestScore"], states[i]["best"]);
        if (i > 0) {
            EXPECT_NE(boards[i], boards[i - 1]) << "the tap left the board as it was";
        }
    }
    // Before the first board rests: the prepared record; after the last: the quit's.
    records.insert(records.begin(), Plain(start_.Save()));
    records.push_back(Plain(DecodeSave(ReadAll(reference.path / "qzpp"))));

    // Killed at random moments: the file holds the last board the trace saw
    // come to rest, or the next one (written before its lines got out).
    std::mt19937 random(kKillSeed + 1);
    std::uniform_int_distribution<int> delayUs(0, static_cast<int>(seconds * 1.1e6) + 1000);
    constexpr int kPlayKills = 40;
    int midRun = 0;
    for (int kill = 0; kill < kPlayKills; ++kill) {
        const int delay = delayUs(random);
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(delay) + " us");
        DataDir data;
        ASSERT_NO_FATAL_FAILURE(StartAndKill(script, data, delay, &midRun));
        const size_t n = StatesReported(ReadAll(KilledTrace()));
        ASSERT_LE(n, static_cast<size_t>(kSettledSteps));
        const json onDisk = Plain(DecodeSave(ReadAll(data.path / "qzpp")));
        ASSERT_TRUE(onDisk.is_object());
        EXPECT_TRUE(onDisk == records[n] || onDisk == records[n + 1])
            << "after " << n << " settled boards the file holds " << onDisk.dump();
    }
    std::printf("[ crash    ] %d of %d kills mid-run\n", midRun, kPlayKills);
}

}  // namespace
