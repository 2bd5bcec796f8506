#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/base64.hpp"

namespace scenario {

struct SimRun {
    int exitCode = -1;
    std::vector<nlohmann::ordered_json> lines;  // every stdout line, parsed
    std::vector<std::string> rawLines;          // the same lines as printed
    std::string stderrText;

    // The lines that have this key, in order.
    // The broadcasts, in order.
    std::vector<nlohmann::ordered_json> Events() const { return With("event"); }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& l : With("event"))
            names.push_back(l["event"]);
        return names;
    }
    // The answer of the n-th dump of this kind (0 = first, -1 = last).
    nlohmann::ordered_json Dump(const std::string& kind, int n = -1) const {
        std::vector<nlohmann::ordered_json> found;
        for (const auto& l : lines) {
            if (l.contains("dump") && l["dump"] == kind) found.push_back(l);
        }
        if (found.empty()) return nullptr;
        int index = n < 0 ? static_cast<int>(found.size()) + n : n;
        if (index < 0 || index >= static_cast<int>(found.size())) return nullptr;
        return found[static_cast<size_t>(index)];
    }
    std::vector<nlohmann::ordered_json> With(const std::string& key) const {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& l : lines) {
            if (l.contains(key)) out.push_back(l);
        }
        return out;
    }
};

// Runs the real driver on a script given as text; `args` are extra options.
// With useScript false, the script text is ignored and args name the script.
// `shellPrefix` runs in the shell that then becomes the driver ("ulimit -f 1; ").
inline SimRun RunSim(const std::string& script, const std::string& args = "", bool useScript = true,
                     const std::string& shellPrefix = "") {
    namespace fs = std::filesystem;
    static int counter = 0;
    fs::path dir = fs::temp_directory_path() / ("tilerise-scenario-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(counter++));
    fs::create_directories(dir);
    fs::path scriptPath = dir / "script.txt";
    fs::path errPath = dir / "stderr.txt";
    std::ofstream(scriptPath) << script;
    std::string cmd = shellPrefix + "exec " + std::string(TILERISE_SIM_PATH) + " " + args + " " +
                      (useScript ? scriptPath.string() : std::string()) + " 2>" + errPath.string();
    SimRun run;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string current;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        current.append(buf, n);
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    size_t start = 0;
    while (start < current.size()) {
        size_t end = current.find('\n', start);
        if (end == std::string::npos) end = current.size();
        std::string line = current.substr(start, end - start);
        if (!line.empty()) {
            run.lines.push_back(nlohmann::ordered_json::parse(line, nullptr, false));
            run.rawLines.push_back(line);
        }
        start = end + 1;
    }
    std::ifstream err(errPath);
    run.stderrText.assign(std::istreambuf_iterator<char>(err), {});
    fs::remove_all(dir);
    return run;
}

// The four taps that play the tutorial: the 1 of the first board, then the 3 of
// the second raised to 6; the real run is on the board afterwards.
inline constexpr const char* kTutorial =
    "settle\n"
    "tapcell 1 0\nsettle\n"
    "tapcell 1 0\nsettle\n"
    "tapcell 1 0\nsettle\n"
    "tapcell 1 0\nsettle\n"
    "settle\n";

// A data folder of its own for one test: the save file "qzpp" read and written in
// its real format (Base64 of the JSON record).
struct DataDir {
    std::filesystem::path path;
    DataDir() {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("tilerise-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~DataDir() { std::filesystem::remove_all(path); }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

    std::string Arg() const { return "--data-dir " + path.string(); }
    nlohmann::ordered_json Save() const {
        std::ifstream in(path / "qzpp");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        auto decoded = rt::Base64::Decode(text);
        return decoded ? nlohmann::ordered_json::parse(*decoded, nullptr, false)
                       : nlohmann::ordered_json();
    }
    void WriteSave(const nlohmann::ordered_json& record) const {
        std::ofstream(path / "qzpp") << rt::Base64::Encode(record.dump());
    }
};

// The plain value of an obscured field of the save file.
inline int64_t Unmask(const nlohmann::ordered_json& obscured) {
    return obscured["hidden"].get<int64_t>() ^ obscured["key"].get<int64_t>();
}

// A saved board as rows of numbers, top row first, as `dump board` prints them.
// The numbers are read as the file holds them (obscured), or with `plain` as
// a record whose obscured fields were already made plain.
inline nlohmann::json RowsOfSave(const nlohmann::json& save, bool plain = false) {
    std::map<double, std::map<double, int>, std::greater<>> byRow;
    for (const nlohmann::json& tile : save["gameData"]["Tiles"]) {
        const nlohmann::json& number = tile["Number"];
        byRow[tile["Position"]["y"].get<double>()][tile["Position"]["x"].get<double>()] =
            plain ? number.get<int>() : static_cast<int>(Unmask(number));
    }
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& [y, row] : byRow) {
        nlohmann::json numbers = nlohmann::json::array();
        for (const auto& [x, n] : row)
            numbers.push_back(n);
        rows.push_back(numbers);
    }
    return rows;
}

}  // namespace scenario
