#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace scenario {

struct SimRun {
    int exitCode = -1;
    std::vector<nlohmann::json> lines;  // every stdout line, parsed
    std::string stderrText;

    // The lines that have this key, in order.
    // The broadcasts, in order.
    std::vector<nlohmann::json> Events() const { return With("event"); }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& l : With("event"))
            names.push_back(l["event"]);
        return names;
    }
    // The answer of the n-th dump of this kind (0 = first, -1 = last).
    nlohmann::json Dump(const std::string& kind, int n = -1) const {
        std::vector<nlohmann::json> found;
        for (const auto& l : lines) {
            if (l.contains("dump") && l["dump"] == kind) found.push_back(l);
        }
        if (found.empty()) return nullptr;
        int index = n < 0 ? static_cast<int>(found.size()) + n : n;
        if (index < 0 || index >= static_cast<int>(found.size())) return nullptr;
        return found[static_cast<size_t>(index)];
    }
    std::vector<nlohmann::json> With(const std::string& key) const {
        std::vector<nlohmann::json> out;
        for (const auto& l : lines) {
            if (l.contains(key)) out.push_back(l);
        }
        return out;
    }
};

// Runs the real driver on a script given as text; `args` are extra options.
// With useScript false, the script text is ignored and args name the script.
inline SimRun RunSim(const std::string& script, const std::string& args = "",
                     bool useScript = true) {
    namespace fs = std::filesystem;
    static int counter = 0;
    fs::path dir = fs::temp_directory_path() / ("tilerise-scenario-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(counter++));
    fs::create_directories(dir);
    fs::path scriptPath = dir / "script.txt";
    fs::path errPath = dir / "stderr.txt";
    std::ofstream(scriptPath) << script;
    std::string cmd = std::string(TILERISE_SIM_PATH) + " " + args + " " +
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
            run.lines.push_back(nlohmann::json::parse(line, nullptr, false));
        }
        start = end + 1;
    }
    std::ifstream err(errPath);
    run.stderrText.assign(std::istreambuf_iterator<char>(err), {});
    fs::remove_all(dir);
    return run;
}

}  // namespace scenario
