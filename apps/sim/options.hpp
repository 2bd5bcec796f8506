#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/time/date_time.hpp"

namespace tilerise::sim {

struct SimOptions {
    std::string dataDir;    // empty: a fresh temporary folder removed at exit
    std::string assetsDir;  // empty: the source tree's assets folder
    unsigned seed = 1;
    int fps = 60;
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::optional<rt::DateTime> date;
    std::vector<std::string> sets;  // "Class.Field=VALUE"
    int scene = 1;
    std::string script;  // empty or "-": standard input
    // After every settled board, check the game's invariants; a broken one is
    // an error line and a non-zero exit.
    bool checkInvariants = false;
};

// Parses the command line; on a bad option prints to stderr and returns the exit
// code in *exitCode (0 for --help).
std::optional<SimOptions> ParseOptions(int argc, char** argv, int* exitCode);

}  // namespace tilerise::sim
