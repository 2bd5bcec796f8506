// The desktop window under a virtual display: the board it draws, a scripted tap,
// and the save written when the window is told to close.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/base64.hpp"

#ifdef TILERISE_DESKTOP_PATH

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

struct Cell {
    int number = 0;
    int x = 0;
    int y = 0;
};
using Cells = std::map<std::pair<int, int>, Cell>;

struct Folder {
    fs::path path;
    Folder() {
        path = fs::temp_directory_path() /
               ("tilerise-desktop-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    // Past the tutorial, a 5 x 6 board on which no tap can merge.
    void WriteBoard() const {
        json tiles = json::array();
        for (int row = 0; row < 6; ++row) {
            for (int col = 0; col < 5; ++col) {
                tiles.push_back({{"Position", {{"x", col - 2.0}, {"y", row - 2.5}, {"z", 0.0}}},
                                 {"Number", 1 + ((col + 2 * row) % 5) * 2}});
            }
        }
        json record = {{"tutorialDone", true},
                       {"score", 40},
                       {"bestScore", 250},
                       {"isLevelSaved", true},
                       {"gameData", {{"TapsLeft", 5}, {"Tiles", tiles}}}};
        std::ofstream(path / "qzpp") << rt::Base64::Encode(record.dump());
    }
    json Save() const {
        std::ifstream in(path / "qzpp");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        auto decoded = rt::Base64::Decode(text);
        return decoded ? json::parse(*decoded, nullptr, false) : json();
    }
    static inline int counter = 0;
};

// Under the sanitizers the window's system libraries (session bus, X11, the GL
// driver) report leaks of their own, with stacks the fast unwinder cannot follow;
// the desktop runs with leak detection off, the rest of the checks on.
const char* kDesktopEnv = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" ";

std::string Desktop(const std::string& args) {
    return std::string(kDesktopEnv) + "xvfb-run -a -s '-screen 0 1280x1400x24' " +
           std::string(TILERISE_DESKTOP_PATH) + " --seed 1 " + args;
}

// Runs the desktop to its end; the cells it printed.
Cells RunToPicture(const std::string& args, int* exitCode) {
    Cells cells;
    FILE* pipe = ::popen((Desktop(args) + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return cells;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
        json line = json::parse(buf, nullptr, false);
        if (!line.is_object() || !line.contains("cell")) continue;
        cells[{line["cell"][0].get<int>(), line["cell"][1].get<int>()}] = {
            line["number"].get<int>(), line["x"].get<int>(), line["y"].get<int>()};
    }
    const int status = ::pclose(pipe);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return cells;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb Pixel(SDL_Surface* s, int x, int y) {
    Uint32 p = 0;
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    std::memcpy(&p, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    Rgb c;
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    c.r = r;
    c.g = g;
    c.b = b;
    return c;
}

std::vector<Rgb> ThemeColours() {
    std::ifstream in(fs::path(TILERISE_ASSETS_DIR) / "_Configuration" / "ColorTheme.json");
    json theme = json::parse(in, nullptr, false);
    std::vector<Rgb> out;
    for (const auto& m : theme["TileMaterials"]) {
        const std::string hex = m["color"];
        const unsigned v = static_cast<unsigned>(std::stoul(hex.substr(1), nullptr, 16));
        out.push_back({static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 0xFF),
                       static_cast<int>(v & 0xFF)});
    }
    return out;
}

// Top faces are lit a little; the hue and rough brightness must still be the
// material's.
constexpr int kTolerance = 40;

void ExpectMaterials(const Cells& cells, const fs::path& picture) {
    const auto theme = ThemeColours();
    ASSERT_FALSE(theme.empty());
    SDL_Surface* shot = IMG_Load(picture.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    for (const auto& [where, cell] : cells) {
        ASSERT_TRUE(cell.x >= 0 && cell.y >= 0 && cell.x < shot->w && cell.y < shot->h);
        const Rgb got = Pixel(shot, cell.x, cell.y);
        const Rgb want = theme[static_cast<size_t>(cell.number - 1) % theme.size()];
        EXPECT_LE(std::abs(got.r - want.r), kTolerance) << where.first << "," << where.second;
        EXPECT_LE(std::abs(got.g - want.g), kTolerance) << where.first << "," << where.second;
        EXPECT_LE(std::abs(got.b - want.b), kTolerance) << where.first << "," << where.second;
    }
    SDL_FreeSurface(shot);
}

class DesktopWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
        ASSERT_TRUE(AnswerConsent(data));
        data.WriteBoard();
    }
    // The consent question is asked once per data folder: a test answers it
    // first, then puts its known board in place.
    static bool AnswerConsent(const Folder& folder) {
        const fs::path consent = folder.path / "consent.txt";
        std::ofstream(consent) << "wait 0.5\npress Consent/Agree\nwait 0.5\n";
        int code = -1;
        RunToPicture(
            "--data-dir " + folder.path.string() + " --script " + consent.string() + " --frames 1",
            &code);
        return code == 0;
    }
    Folder data;
};

TEST_F(DesktopWindow, EachCellShowsItsTilesMaterial) {
    for (const char* size : {"540x960", "540x1260"}) {
        SCOPED_TRACE(size);
        const fs::path shot = data.path / "board.png";
        int code = -1;
        Cells cells =
            RunToPicture("--data-dir " + data.path.string() + " --window " + size +
                             " --screenshot " + shot.string() + " --frames 120 --dump-cells",
                         &code);
        ASSERT_EQ(code, 0);
        ASSERT_EQ(cells.size(), 30u);
        EXPECT_EQ(cells[std::pair(0, 0)].number, 1);
        EXPECT_EQ(cells[std::pair(4, 5)].number, 1 + ((4 + 10) % 5) * 2);
        ExpectMaterials(cells, shot);
    }
}

TEST_F(DesktopWindow, AScriptedTapChangesTheBoardOnScreen) {
    const fs::path before = data.path / "before.png";
    const fs::path after = data.path / "after.png";
    const fs::path script = data.path / "tap.txt";
    std::ofstream(script) << "wait 1\nsettle\ntapcell 2 2\nsettle\n";
    int code = -1;
    Cells was = RunToPicture("--data-dir " + data.path.string() + " --screenshot " +
                                 before.string() + " --frames 120 --dump-cells",
                             &code);
    ASSERT_EQ(code, 0);
    data.WriteBoard();
    Cells now = RunToPicture("--data-dir " + data.path.string() + " --script " + script.string() +
                                 " --screenshot " + after.string() + " --frames 120 --dump-cells",
                             &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(was.size(), 30u);
    ASSERT_FALSE(now.empty());
    EXPECT_NE(was[std::pair(2, 2)].number, now[std::pair(2, 2)].number);
    // The new number's screen may cover the board; the tapped cell's pixels
    // must differ from the picture before the tap either way.
    SDL_Surface* a = IMG_Load(before.c_str());
    SDL_Surface* b = IMG_Load(after.c_str());
    ASSERT_TRUE(a != nullptr && b != nullptr);
    const Cell& c = was[std::pair(2, 2)];
    const Rgb p = Pixel(a, c.x, c.y);
    const Rgb q = Pixel(b, c.x, c.y);
    EXPECT_GT(std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b), 3 * 20);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

// F11 takes the whole display and gives the window its size back; the board is
// laid out again for each size.
TEST_F(DesktopWindow, F11GoesFullScreenAndBack) {
    struct Step {
        const char* keys;
        int width, height;  // the picture's size after them
    };
    // The virtual display is 1280 x 1400.
    for (const Step& step : {Step{"", 540, 960}, Step{"key F11\nwait 0.5\n", 1280, 1400},
                             Step{"key F11\nwait 0.5\nkey F11\nwait 0.5\n", 540, 960}}) {
        SCOPED_TRACE(step.keys);
        data.WriteBoard();
        const fs::path shot = data.path / "full.png";
        const fs::path script = data.path / "full.txt";
        std::ofstream(script) << "wait 0.5\n" << step.keys;
        int code = -1;
        Cells cells =
            RunToPicture("--data-dir " + data.path.string() + " --script " + script.string() +
                             " --screenshot " + shot.string() + " --frames 5 --dump-cells",
                         &code);
        ASSERT_EQ(code, 0);
        SDL_Surface* picture = IMG_Load(shot.c_str());
        ASSERT_NE(picture, nullptr) << IMG_GetError();
        EXPECT_EQ(picture->w, step.width);
        EXPECT_EQ(picture->h, step.height);
        SDL_FreeSurface(picture);
        // The board stands about the middle of what the window is now (a cell's
        // point is where its top face is sampled, not its centre).
        ASSERT_EQ(cells.size(), 30u);
        const int middle = (cells[std::pair(0, 0)].x + cells[std::pair(4, 0)].x) / 2;
        EXPECT_NEAR(middle, step.width / 2, step.width / 8);
    }
}

// The HTTP stack is opened at the first request: nothing the program loads at
// start, directly or through another library, is of it.
TEST(DesktopProgram, LoadsNoHttpLibraryAtStart) {
    FILE* pipe = ::popen(("ldd " + std::string(TILERISE_DESKTOP_PATH) + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string libraries;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr)
        libraries += buf;
    ::pclose(pipe);
    ASSERT_NE(libraries.find("libSDL2"), std::string::npos) << libraries;
    for (const char* http : {"libcurl", "libnghttp2", "libssh2", "librtmp", "libldap"})
        EXPECT_EQ(libraries.find(http), std::string::npos) << http << " in\n" << libraries;
}

// Which of SDL's render drivers draws: under the virtual display (no GPU) the
// software one unless the environment or the command line names another, the
// command line over the environment.
TEST(DesktopProgram, ChoosesItsRendererFromTheOptionThenTheEnvironment) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0)
            GTEST_SKIP() << "this machine has a GPU; SDL chooses its own renderer";
    }
    const Folder data;
    struct Case {
        const char* environment;
        const char* option;
        const char* drawn;
    };
    for (const Case& c : {Case{"", "", "software"}, Case{"", "--renderer opengles2", "opengles2"},
                          Case{"SDL_RENDER_DRIVER=opengl ", "", "opengl"},
                          Case{"SDL_RENDER_DRIVER=opengl ", "--renderer software", "software"}}) {
        SCOPED_TRACE(std::string(c.environment) + c.option);
        const std::string cmd =
            std::string(c.environment) +
            Desktop("--data-dir " + data.path.string() + " --frames 1 " + c.option) + " 2>&1";
        FILE* pipe = ::popen(cmd.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string said;
        char buf[4096];
        while (std::fgets(buf, sizeof buf, pipe) != nullptr)
            said += buf;
        ::pclose(pipe);
        EXPECT_NE(said.find(std::string("Renderer: ") + c.drawn + "\n"), std::string::npos) << said;
    }
}

// A board left alone settles, and a settled board is not drawn again: the
// frames go on (the world steps), the window is drawn only while something moves.
TEST_F(DesktopWindow, ASettledBoardIsNotDrawnAgainFrameAfterFrame) {
    FILE* pipe =
        ::popen((Desktop("--data-dir " + data.path.string() + " --frames 300 --frame-stats") +
                 " 2>/dev/null")
                    .c_str(),
                "r");
    ASSERT_NE(pipe, nullptr);
    json stats;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
        json line = json::parse(buf, nullptr, false);
        if (line.is_object() && line.contains("presented")) stats = line;
    }
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(stats.is_object());
    EXPECT_EQ(stats["frames"].get<int>(), 300);
    // The board's entrance takes a few dozen frames at most; five seconds of
    // frames are mostly the same picture.
    EXPECT_GE(stats["presented"].get<int>(), 1);
    EXPECT_LT(stats["presented"].get<int>(), 100);
}

// A script that ends with quit closes the window through the quit moment; the
// time-out only bounds a window that plays on.
TEST_F(DesktopWindow, AScriptEndingInQuitClosesTheWindow) {
    const fs::path script = data.path / "quit.txt";
    std::ofstream(script) << "wait 0.2\nquit\n";
    fs::remove(data.path / "qzpp");
    const std::string cmd =
        std::string(kDesktopEnv) + "timeout 30 xvfb-run -a -s '-screen 0 1280x1400x24' " +
        std::string(TILERISE_DESKTOP_PATH) + " --seed 1 --data-dir " + data.path.string() +
        " --script " + script.string() + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(data.Save().is_object());
}

// The daily's share card goes on the window's clipboard: the window reads the
// clipboard back and says what it holds.
TEST_F(DesktopWindow, SharingTheDailyResultPutsItsCardOnTheClipboard) {
    const fs::path script = data.path / "share.txt";
    std::ofstream(script) << "timescale 4\nwait 1\nsettle\npress Gameplay/DailyButton\nsettle\n"
                             "autoplay 500\nwait 1\npress DailyEnd/ShareButton\nwait 0.5\nquit\n";
    const std::string cmd = std::string(kDesktopEnv) +
                            "timeout 60 xvfb-run -a -s '-screen 0 1280x1400x24' " +
                            std::string(TILERISE_DESKTOP_PATH) + " --seed 1 --data-dir " +
                            data.path.string() + " --script " + script.string() + " 2>/dev/null";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string held;
    bool delivered = false;
    char buf[8192];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
        const json line = json::parse(buf, nullptr, false);
        if (!line.is_object()) continue;
        if (line.contains("press") && line["press"] == "DailyEnd/ShareButton")
            delivered = line["delivered"].get<bool>();
        if (!line.contains("log")) continue;
        const std::string log = line["log"];
        const std::string prefix = "Share: the clipboard holds ";
        if (log.rfind(prefix, 0) == 0) held = log.substr(prefix.size());
    }
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(delivered);
    const json daily = data.Save()["daily"];
    ASSERT_TRUE(daily.is_object());
    EXPECT_TRUE(daily["finished"].get<bool>());
    const std::string head = "\nScore: " + daily["score"].dump() +
                             "\nBiggest tile: " + daily["biggestTile"].dump() + "\n";
    EXPECT_EQ(held.rfind("Tilerise daily 20", 0), 0u) << held;
    EXPECT_NE(held.find(head), std::string::npos) << held;
}

TEST_F(DesktopWindow, ClosingTheWindowWritesTheSave) {
    const fs::path script = data.path / "tap.txt";
    std::ofstream(script) << "wait 1\nsettle\ntapcell 2 2\nsettle\necho ready\n";
    const std::string cmd =
        std::string(kDesktopEnv) +
        "xvfb-run -a -s '-screen 0 1280x1400x24' sh -c 'echo pid $$; exec \"$0\" \"$@\"' " +
        std::string(TILERISE_DESKTOP_PATH) + " --seed 1 --data-dir " + data.path.string() +
        " --script " + script.string() + " 2>/dev/null";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    pid_t pid = 0;
    char buf[4096];
    bool ready = false;
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
        std::string line = buf;
        if (line.rfind("pid ", 0) == 0) pid = std::atoi(line.c_str() + 4);
        if (line.find("\"echo\":\"ready\"") != std::string::npos) {
            ready = true;
            break;
        }
    }
    ASSERT_TRUE(ready);
    ASSERT_GT(pid, 0);
    fs::remove(data.path / "qzpp");  // whatever is there now comes from the quit moment
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
    }
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    json save = data.Save();
    ASSERT_TRUE(save.is_object());
    EXPECT_EQ(save["gameData"]["Tiles"].size(), 30u);
    EXPECT_LT(save["gameData"]["TapsLeft"].get<int>(), 5);
}

// An X server of the test's own, so that the test can take it away.
class OwnDisplay {
  public:
    OwnDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1400x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The server writes its display number once it takes connections.
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~OwnDisplay() { Stop(); }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    const std::string& Name() const { return name_; }
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

// The X server going away ends the window at once (the display library exits
// with code 1 from inside the call that noticed); the quit moment still runs on
// the way out, so the game saves.
TEST_F(DesktopWindow, TheDisplayGoingAwayRunsTheQuitMomentSoTheGameSaves) {
    OwnDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const fs::path script = data.path / "tap.txt";
    std::ofstream(script) << "wait 1\nsettle\ntapcell 2 2\nsettle\necho ready\n";
    const std::string cmd = "DISPLAY=" + display.Name() + " " + std::string(kDesktopEnv) +
                            std::string(TILERISE_DESKTOP_PATH) + " --seed 1 --data-dir " +
                            data.path.string() + " --script " + script.string() + " 2>/dev/null";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[4096];
    bool ready = false;
    while (!ready && std::fgets(buf, sizeof buf, pipe) != nullptr)
        ready = std::string(buf).find("\"echo\":\"ready\"") != std::string::npos;
    ASSERT_TRUE(ready);
    fs::remove(data.path / "qzpp");  // whatever is there now comes from the way out
    display.Stop();
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
    }
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    json save = data.Save();
    ASSERT_TRUE(save.is_object());
    EXPECT_EQ(save["gameData"]["Tiles"].size(), 30u);
    EXPECT_EQ(save["gameData"]["TapsLeft"].get<int>(), 4);
    EXPECT_GT(save["appQuitTime"].get<double>(), 0.0);
}

// The whole game heard through SDL's disk driver, which writes every sample the
// speakers would have sounded into a file. On the crafted cascade board a tap on
// the bottom-left cell is heard at once, then nothing while the group flies,
// then the merge when it lands; with sound effects off nothing is heard at all.
// The music is off in both runs, so silence means silence.
struct Heard {
    std::vector<float> samples;  // mono: the first channel of each frame
    bool written = false;
};

Heard PlayTheCascadeHeard(const Folder& data, bool sfxOn) {
    std::ifstream in(fs::path(TILERISE_GOLDEN_DIR) / "crafted_cascade_elimination" / "save.json");
    json record = json::parse(in, nullptr, false);
    record["sfxOn"] = sfxOn;
    record["musicOn"] = false;
    std::ofstream(data.path / "qzpp") << rt::Base64::Encode(record.dump());
    const fs::path script = data.path / "merge.txt";
    std::ofstream(script) << "wait 1\nsettle\ntapcell 0 0\nsettle\nwait 0.5\nquit\n";
    const fs::path file = data.path / "speakers.raw";
    const std::string cmd =
        "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + file.string() + " " +
        Desktop("--data-dir " + data.path.string() + " --script " + script.string()) +
        " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    Heard heard;
    std::ifstream raw(file, std::ios::binary);
    heard.written = raw.good();
    float frame[2] = {0.0f, 0.0f};  // the speakers ask for two channels of floats
    while (raw.read(reinterpret_cast<char*>(frame), sizeof frame))
        heard.samples.push_back(frame[0]);
    return heard;
}

TEST_F(DesktopWindow, AScriptedMergeIsHeardWhenItLandsAndNotAtAllWithSoundOff) {
    constexpr std::size_t kBlock = 480;  // 10 ms at the 48 kHz the speakers ask for
    const Heard on = PlayTheCascadeHeard(data, true);
    ASSERT_TRUE(on.written);
    // Loud or quiet by 10 ms blocks, so a wave's zero crossings are not silence.
    std::vector<bool> loud;
    float peak = 0.0f;
    for (std::size_t at = 0; at < on.samples.size(); at += kBlock) {
        float blockPeak = 0.0f;
        for (std::size_t i = at; i < std::min(at + kBlock, on.samples.size()); ++i)
            blockPeak = std::max(blockPeak, std::fabs(on.samples[i]));
        loud.push_back(blockPeak > 0.01f);
        peak = std::max(peak, blockPeak);
    }
    const auto tap = std::find(loud.begin(), loud.end(), true);
    ASSERT_NE(tap, loud.end()) << "the tap was not heard";
    // The tap's click dies away within a fifth of a second; the group lands
    // about 0.4 s after the tap, so there is a quiet stretch between the two.
    const auto quiet = std::find(tap, loud.end(), false);
    const auto merge = std::find(quiet, loud.end(), true);
    ASSERT_NE(merge, loud.end()) << "nothing was heard after the tap";
    const float gap = static_cast<float>(merge - tap) / 100.0f;
    EXPECT_GT(gap, 0.25f) << "something sounded while the group was still flying";
    EXPECT_LT(gap, 1.0f) << "the merge was not heard within a second of the tap";
    EXPECT_LT(peak, 0.9f) << "the mix comes close to full scale";

    Folder silent;
    ASSERT_TRUE(AnswerConsent(silent));
    const Heard off = PlayTheCascadeHeard(silent, false);
    EXPECT_TRUE(std::all_of(off.samples.begin(), off.samples.end(),
                            [](float sample) { return std::fabs(sample) <= 0.01f; }));
}

}  // namespace

#endif

namespace {

// The desktop's own trace lines (its script's dumps), parsed.
std::vector<json> DesktopLines(const std::string& args, int* exitCode) {
    std::vector<json> lines;
    FILE* pipe = ::popen((Desktop(args) + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return lines;
    std::string text;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        text.append(buf, n);
    const int status = ::pclose(pipe);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        json line = json::parse(text.substr(start, end - start), nullptr, false);
        if (!line.is_discarded()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

json LastDump(const std::vector<json>& lines, const std::string& kind) {
    json found;
    for (const json& line : lines) {
        if (line.contains("dump") && line["dump"] == kind) found = line;
    }
    return found;
}

}  // namespace

// A run recorded in the window plays back in the window (at 2x, over the
// run the first launch left), from a link in a file, to the same board and score.
TEST_F(DesktopWindow, AReplayFilePlaysBackToTheSameBoard) {
    const fs::path record = data.path / "record.txt";
    std::ofstream(record) << "settle\ntapcell 1 0\nsettle\ntapcell 1 0\nsettle\ntapcell 1 0\n"
                             "settle\ntapcell 1 0\nsettle\nsettle\nautoplay 8\nsettle\n"
                             "dump board\ndump state\ndump replay\nquit\n";
    int code = -1;
    const std::vector<json> recorded =
        DesktopLines("--data-dir " + data.path.string() + " --script " + record.string(), &code);
    ASSERT_EQ(code, 0);
    const json replay = LastDump(recorded, "replay");
    ASSERT_TRUE(replay.is_object());
    const fs::path link = data.path / "link.txt";
    std::ofstream(link) << "http://localhost/#replay=" << replay["current"].get<std::string>();

    const fs::path play = data.path / "play.txt";
    std::ofstream(play) << "wait 25\ndump board\ndump state\ndump replay\nquit\n";
    const std::vector<json> played =
        DesktopLines("--data-dir " + data.path.string() + " --replay " + link.string() +
                         " --replay-speed 2 --script " + play.string(),
                     &code);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(LastDump(played, "replay")["over"].get<bool>());
    EXPECT_EQ(LastDump(played, "board")["rows"], LastDump(recorded, "board")["rows"]);
    EXPECT_EQ(LastDump(played, "state")["score"], LastDump(recorded, "state")["score"]);
}

TEST(DesktopProgram, AnUnreadableReplayFileIsOneLineAndExitTwo) {
    const std::string command =
        std::string(TILERISE_DESKTOP_PATH) + " --replay /no/such/replay.txt 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buf[512];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        text.append(buf, n);
    const int status = ::pclose(pipe);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
    EXPECT_NE(text.find("cannot read the replay file"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}
