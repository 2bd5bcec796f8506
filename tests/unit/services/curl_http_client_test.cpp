/*
 * Exercises the curl-based HTTP client over real TLS against a small Python server on the loopback
 * address, both directly and through InternetTime. Each suite starts one LocalServer and its tests
 * share it, while every test makes its own client. Requests run in the background and their
 * callbacks are delivered on the thread that pumps: Fetch pumps the client itself, and
 * RunUntilAnswered steps a world instead. The waiting loops have a deadline, so a lost answer
 * fails a test rather than hanging it.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/log/log.hpp"
#include "platform/services/curl_http_client.hpp"
#include "platform/services/services.hpp"
#include "services/internet_time.hpp"
#include "unit/platform/temp_folder.hpp"
#include "unit/services/network_clock_fixture.hpp"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that the server
// inherits the environment of the tests.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using tilerise::InternetTime;
using tilerise_test::At;
using tilerise_test::MakeClock;
using tilerise_test::NotificationProbe;
using Call = NotificationProbe::Call;

// A small HTTPS server for the tests: fixed answers by path; /good insists on the
// JSON content type; /silent takes the request and never answers.
constexpr const char* kServerScript = R"PY(
import http.server, os, ssl, sys, time
folder = sys.argv[1]
GOOD = ('{"year":2023,"month":12,"day":28,"hour":11,"minute":22,"seconds":50,'
        '"milliSeconds":360,"dateTime":"2023-12-28T11:22:50.360864","date":"12/28/2023",'
        '"time":"11:22","timeZone":"Greenwich","dayOfWeek":"Thursday","dstActive":false}')
ROUTES = {
    '/api/Time/current/zone': (200, GOOD),
    '/error': (500, '{"dateTime":"2023-12-28T11:22:50"}'),
    '/broken': (200, '<html><body>Service Unavailable'),
    '/nodate': (200, '{"year":2023,"month":12}'),
    # The good answer padded to exactly 64 KB, and to a megabyte.
    '/padded': (200, GOOD + ' ' * (65536 - len(GOOD))),
    '/huge': (200, GOOD + ' ' * (1 << 20)),
}
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        path = self.path.split('?')[0]
        if path == '/silent':
            time.sleep(120)
            return
        status, body = ROUTES.get(path, (404, 'no such page'))
        if path == '/api/Time/current/zone' and self.headers.get('Content-Type') != 'application/json':
            status, body = 415, 'wants application/json'
        data = body.encode()
        self.send_response(status)
        self.send_header('Content-Type', 'application/json')
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(os.path.join(folder, 'cert.pem'), os.path.join(folder, 'key.pem'))
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(os.path.join(folder, 'port.tmp'), 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, 'port.tmp'), os.path.join(folder, 'port'))
server.serve_forever()
)PY";

// The shell's "command -v" exits with 0 only if the tool is found. The name goes into the command
// line unquoted, so pass plain literals.
bool Have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The certificate, the server process and its port, shared by the whole suite.
struct LocalServer {
    // Holds the key, the certificate, the script and the port file. As a member it is destroyed
    // after the destructor body, that is, once the server process has ended.
    tilerise_test::TempFolder folder;
    pid_t pid = -1;
    int port = 0;
    // A reason here makes every test skip, while a text in failure makes every test fail. Both
    // empty means the server is up and port is valid. They are plain strings because fatal
    // assertions cannot be used in a constructor.
    std::string skipReason;
    std::string failure;

    LocalServer() {
        if (!Have("openssl") || !Have("python3")) {
            skipReason = "needs the openssl and python3 commands (scripts/install-deps.sh)";
            return;
        }
        const std::string dir = folder.path().string();
        // The certificate is self-signed, so the same file later serves as the authority that the
        // client trusts. The address has to be in subjectAltName for the host check to match it,
        // and -nodes leaves the key without a passphrase, so Python can load it unattended.
        const std::string makeCert =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
            "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            dir + "/key.pem' -out '" + dir + "/cert.pem' >/dev/null 2>&1";
        if (std::system(makeCert.c_str()) != 0) {
            failure = "openssl could not make a certificate";
            return;
        }
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before Python is started.
        std::ofstream(folder / "server.py") << kServerScript;
        const std::string script = (folder / "server.py").string();
        // The folder becomes sys.argv[1] in the script, which finds the certificate there and
        // writes its port there. The list must end with a null pointer.
        const char* argv[] = {"python3", script.c_str(), dir.c_str(), nullptr};
        if (posix_spawnp(&pid, "python3", nullptr, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            // The value of pid is not defined after a failed spawn, and the destructor signals any
            // value above 0.
            pid = -1;
            failure = "cannot start python3";
            return;
        }
        // Waits up to 200 times 50 ms, about 10 seconds. The script writes port.tmp and renames
        // it, so the file called "port" is never seen half written.
        for (int i = 0; i < 200 && port == 0; ++i) {
            std::ifstream in(folder / "port");
            if (!(in >> port)) {
                // Keeps the loop going whatever a failed read has left in port.
                port = 0;
                std::this_thread::sleep_for(50ms);
            }
        }
        if (port == 0) failure = "the test server did not come up";
    }
    // The check on pid matters, because kill with -1 would signal every process the user may
    // signal. Waiting afterwards reaps the child, so no zombie is left behind.
    ~LocalServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    // The host can be replaced to reach the same server under a name its certificate does not
    // carry.
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const {
        return "https://" + host + ":" + std::to_string(port) + path;
    }
    std::string CaFile() const { return (folder / "cert.pem").string(); }
};

// A port that takes connections and never says a word: listening, never accepting.
struct MuteListener {
    int fd = -1;
    int port = 0;
    MuteListener() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // Port 0 lets the kernel pick a free port, and getsockname reads it back into addr. If any
        // of the three calls fails, port stays 0, which the test checks. The kernel completes
        // connections from the backlog by itself, so a client connects successfully and then waits
        // for a TLS greeting that never comes.
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && listen(fd, 8) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
    }
    ~MuteListener() {
        if (fd >= 0) close(fd);
    }
};

class CurlHttpClientTest : public ::testing::Test {
  protected:
    // Runs once for each suite, not once for each test. CurlHttpClientFailure inherits both
    // functions and therefore gets a server of its own; suites run one after another, so the
    // shared pointer holds one server at a time.
    static void SetUpTestSuite() { server = new LocalServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        // Skipping or failing here keeps the test body from running, so the bodies can rely on a
        // working server.
        if (!server->skipReason.empty()) GTEST_SKIP() << server->skipReason;
        ASSERT_TRUE(server->failure.empty()) << server->failure;
        rt::Services::Reset();
    }
    void TearDown() override { rt::Services::Reset(); }

    // Without trustServer the caFile option keeps its default, and the test certificate is then
    // unknown to the client.
    std::shared_ptr<rt::CurlHttpClient> Client(long timeoutMs = 5000, bool trustServer = true) {
        rt::CurlHttpOptions options;
        options.timeoutMs = timeoutMs;
        if (trustServer) options.caFile = server->CaFile();
        return std::make_shared<rt::CurlHttpClient>(options);
    }
    // One request straight through the client, pumped from this (the main) thread.
    rt::HttpResult Fetch(rt::CurlHttpClient& client, const std::string& url) {
        // Stays empty until the callback runs, which tells "no answer yet" apart from a failed
        // answer.
        std::optional<rt::HttpResult> answer;
        const auto mainThread = std::this_thread::get_id();
        bool onMainThread = false;
        client.Get(url, {{"Content-Type", "application/json"}}, [&](const rt::HttpResult& r) {
            onMainThread = std::this_thread::get_id() == mainThread;
            answer = r;
        });
        EXPECT_FALSE(answer.has_value()) << "answered inside Get";
        // Well above the default client timeout of 5 seconds, so a slow request ends with the
        // client's own error before the test gives up.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!answer && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
            client.Pump();
        }
        EXPECT_TRUE(onMainThread);
        EXPECT_EQ(client.PendingCount(), 0u);
        return answer.value_or(rt::HttpResult::Failure("test gave up waiting"));
    }
    // Steps a world until the clock's request has been handled.
    void RunUntilAnswered(rt::World& world, InternetTime* clock) {
        // Counts the scheduled routines that belong to this clock. Zero means the request has been
        // dealt with, whether it succeeded or failed.
        auto busy = [&] {
            return world.scheduler().CountOwned(
                [&](const rt::Component& c) { return &c == clock; });
        };
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (busy() > 0 && std::chrono::steady_clock::now() < deadline) {
            // The transfer advances in real time, not in the world's time, so stepping without a
            // pause would only spin.
            std::this_thread::sleep_for(5ms);
            world.Step(1.0 / 60);
        }
        EXPECT_EQ(busy(), 0u) << "the request never ended";
    }

    static inline LocalServer* server = nullptr;
};

// The server answers this path with 415 unless the request has the JSON content type, so a good
// result also shows that InternetTime sends that header.
TEST_F(CurlHttpClientTest, AGoodAnswerReachesOnlyTheCallerOnTheMainThread) {
    rt::Services::SetHttp(Client());
    rt::World world;
    NotificationProbe probe;
    rt::LogCapture log;
    InternetTime* clock =
        MakeClock(world, server->Url("/api/Time/current/zone?timeZone=Greenwich"));
    clock->GetInternetTime("GetPassedTime");
    RunUntilAnswered(world, clock);
    // The dateTime in the body ends in 50.360864 seconds; the expected time stops at the 360
    // milliseconds.
    const rt::DateTime expected = At(2023, 12, 28, 11, 22, 50, 360);
    EXPECT_EQ(probe.calls, (std::vector<Call>{{"GetPassedTime", expected}}));
    EXPECT_EQ(clock->now, expected);
    EXPECT_FALSE(log.Contains("Error While Sending")) << log.Lines().back().text;
}

// The counterpart of the test above: the request and the answer are the same, but "Leaderboard"
// has no notification tied to it. The clock is still updated.
TEST_F(CurlHttpClientTest, AnUnknownCallerUpdatesTheTimeAndCallsNothing) {
    rt::Services::SetHttp(Client());
    rt::World world;
    NotificationProbe probe;
    InternetTime* clock =
        MakeClock(world, server->Url("/api/Time/current/zone?timeZone=Greenwich"));
    clock->GetInternetTime("Leaderboard");
    RunUntilAnswered(world, clock);
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_EQ(clock->now, At(2023, 12, 28, 11, 22, 50, 360));
}

struct Failing {
    std::string label;
    std::string path;  // on the test server; empty: the mute listener
    // The cases that are meant to time out use 1000, which keeps the suite quick; the others get
    // 5000, so that they fail for their own reason first.
    long timeoutMs;
    std::string logged;  // part of the line after "Error While Sending: "
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const Failing& c, std::ostream* os) {
    *os << c.label;
}

class CurlHttpClientFailure : public CurlHttpClientTest,
                              public ::testing::WithParamInterface<Failing> {};

TEST_P(CurlHttpClientFailure, LogsErrorWhileSendingAndCallsNothing) {
    // Opened for every case, although only the one with an empty path connects to it.
    MuteListener mute;
    ASSERT_NE(mute.port, 0);
    rt::Services::SetHttp(Client(GetParam().timeoutMs));
    rt::World world;
    NotificationProbe probe;
    rt::LogCapture log;
    const std::string url = GetParam().path.empty()
                                ? "https://127.0.0.1:" + std::to_string(mute.port) + "/"
                                : server->Url(GetParam().path);
    InternetTime* clock = MakeClock(world, url);
    // An arbitrary time with a different value in every field, so that even a partial update of
    // the clock would show.
    const rt::DateTime before = At(2001, 2, 3, 4, 5, 6, 7);
    clock->now = before;
    clock->GetInternetTime("SaveDateTime");
    RunUntilAnswered(world, clock);

    EXPECT_TRUE(probe.calls.empty());
    EXPECT_EQ(clock->now, before);
    bool found = false;
    for (const auto& line : log.Lines()) {
        // rfind with position 0 matches only at the start of the line. The case's own text may
        // then stand anywhere after the prefix.
        if (line.text.rfind("Error While Sending: ", 0) == 0 &&
            line.text.find(GetParam().logged) != std::string::npos)
            found = true;
    }
    EXPECT_TRUE(found) << (log.Lines().empty() ? "(nothing logged)" : log.Lines().back().text);
}

// The body behind "/error" has a valid dateTime, so the status alone must cause that failure.
// "/huge" sends over a megabyte against the default cap of 65536 bytes. The labels become part of
// the test names, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Server, CurlHttpClientFailure,
    ::testing::Values(Failing{"ErrorStatus", "/error", 5000, "HTTP status 500"},
                      Failing{"BrokenBody", "/broken", 5000, "the answer is not JSON"},
                      Failing{"NoDateTime", "/nodate", 5000, "the answer has no dateTime"},
                      Failing{"HugeAnswer", "/huge", 5000, "the answer is over 65536 bytes"},
                      Failing{"NeverAnswers", "/silent", 1000, "timed out"},
                      Failing{"NeverGreets", "", 1000, "timed out"}),
    [](const auto& p) { return p.param.label; });

TEST_F(CurlHttpClientTest, VerifiesTheCertificateAndTheHostName) {
    // Without the test certificate as an authority the server is a stranger.
    auto untrusting = Client(5000, /*trustServer=*/false);
    rt::HttpResult stranger = Fetch(*untrusting, server->Url("/api/Time/current/zone"));
    EXPECT_FALSE(stranger.ok);
    EXPECT_NE(stranger.error.find("certificate"), std::string::npos) << stranger.error;

    // The certificate names 127.0.0.1 only; asking for it as "localhost" must fail.
    auto trusting = Client();
    rt::HttpResult wrongName = Fetch(*trusting, server->Url("/api/Time/current/zone", "localhost"));
    EXPECT_FALSE(wrongName.ok);
    EXPECT_FALSE(wrongName.error.empty());

    // The same client succeeds under the right address, so the failure before it came from the
    // name and not from the server or the authority.
    rt::HttpResult good = Fetch(*trusting, server->Url("/api/Time/current/zone"));
    EXPECT_TRUE(good.ok) << good.error;
    EXPECT_EQ(good.status, 200);
    EXPECT_NE(good.body.find("\"dateTime\":\"2023-12-28T11:22:50.360864\""), std::string::npos);
}

// The server pads the good answer with spaces to exactly 65536 bytes. That equals the default cap
// and passes; a cap of 65535 is exceeded by a single byte.
TEST_F(CurlHttpClientTest, AnAnswerUpToTheCapArrivesWholeAndOneByteMoreFails) {
    auto client = Client();
    rt::HttpResult fits = Fetch(*client, server->Url("/padded"));
    EXPECT_TRUE(fits.ok) << fits.error;
    EXPECT_EQ(fits.body.size(), 65536u);

    auto tighter = std::make_shared<rt::CurlHttpClient>([] {
        rt::CurlHttpOptions o;
        o.caFile = server->CaFile();
        o.maxBodyBytes = 65535;
        return o;
    }());
    rt::HttpResult over = Fetch(*tighter, server->Url("/padded"));
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.error, "the answer is over 65535 bytes");
    // An answer over the cap is dropped altogether, not cut to the allowed length.
    EXPECT_TRUE(over.body.empty()) << over.body.size() << " bytes kept";
}

// Unlike an answer over the cap, an error status leaves the body readable for the caller, although
// ok is false.
TEST_F(CurlHttpClientTest, AnErrorStatusKeepsTheStatusAndBody) {
    auto client = Client();
    rt::HttpResult r = Fetch(*client, server->Url("/error"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.error, "HTTP status 500");
    EXPECT_EQ(r.body, R"({"dateTime":"2023-12-28T11:22:50"})");
}

TEST_F(CurlHttpClientTest, AnswersWaitForThePumpAndAClosingClientDropsWhatIsInFlight) {
    // Lives outside the block, because the callbacks refer to it for as long as the client exists.
    int called = 0;
    {
        // A timeout of 60 seconds keeps the silent request pending throughout, so it cannot time
        // out and be counted as an answer.
        auto client = Client(60000);
        client->Get(server->Url("/api/Time/current/zone"), {{"Content-Type", "application/json"}},
                    [&](const rt::HttpResult&) { ++called; });
        client->Get(server->Url("/silent"), {}, [&](const rt::HttpResult&) { ++called; });
        // The first answer arrives on its worker but is only handed over by Pump.
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(called, 0);
        EXPECT_EQ(client->PendingCount(), 2u);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (called == 0 && std::chrono::steady_clock::now() < deadline) {
            client->Pump();
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(called, 1);
        EXPECT_EQ(client->PendingCount(), 1u);
        const auto closing = std::chrono::steady_clock::now();
        client.reset();  // aborts the silent one instead of waiting out its minute
        // Ten seconds leaves room for a slow machine, yet is far below the 60 seconds that waiting
        // for the timeout would take.
        EXPECT_LT(std::chrono::steady_clock::now() - closing, 10s);
    }
    // Checked after the client is gone: the aborted request must not have called its callback
    // during the close.
    EXPECT_EQ(called, 1);
}

}  // namespace

namespace {

// The HTTP library is opened at the first request: without it each request
// fails with the reason, answered at the pump as a transfer would be, and the
// log says so once.
TEST(CurlHttpClientLibrary, WithoutTheLibraryEachRequestFailsAndTheLogSaysSoOnce) {
    rt::LogCapture log;
    rt::CurlHttpOptions options;
    // A library name that the loader will not find, which makes the failure independent of what is
    // installed. This test uses no fixture, so it also runs where openssl and python3 are absent.
    options.library = "libtilerise-no-such-http.so.0";
    rt::CurlHttpClient client(options);
    for (int i = 0; i < 3; ++i) {
        std::optional<rt::HttpResult> answer;
        client.Get("https://time.example.invalid/", {},
                   [&](const rt::HttpResult& r) { answer = r; });
        EXPECT_FALSE(answer.has_value()) << "answered inside Get";
        EXPECT_EQ(client.PendingCount(), 1u);
        // One pump is enough, since no transfer is started. The failure is already waiting to be
        // delivered.
        client.Pump();
        ASSERT_TRUE(answer.has_value());
        EXPECT_FALSE(answer->ok);
        // Zero stands for no HTTP response at all, as opposed to an error status sent by a server.
        EXPECT_EQ(answer->status, 0);
        EXPECT_NE(answer->error.find("libtilerise-no-such-http.so.0"), std::string::npos)
            << answer->error;
        EXPECT_EQ(client.PendingCount(), 0u);
    }
    const auto& lines = log.Lines();
    // All three requests went through the same client and each reported the reason to its caller,
    // but the log may name the library only once.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const rt::LogCapture::Line& l) {
                                return l.text.find("libtilerise-no-such-http.so.0") !=
                                       std::string::npos;
                            }),
              1);
}

}  // namespace
