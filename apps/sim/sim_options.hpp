#pragma once

#include <optional>
#include <string>

#include "host/headless_run.hpp"

namespace tilerise::sim {

struct SimOptions {
    host::HeadlessOptions run;
    std::string script;  // empty or "-": standard input
};

// Parses the command line; on a bad option prints to stderr and returns the exit
// code in *exitCode (0 for --help).
std::optional<SimOptions> ParseOptions(int argc, char** argv, int* exitCode);

}  // namespace tilerise::sim
