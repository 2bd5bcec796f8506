// tilerise-sim: the headless driver. See README.md for its options and script.
#include <signal.h>

#include <fstream>
#include <iostream>

#include "host/headless_run.hpp"
#include "host/script_runner.hpp"
#include "sim_options.hpp"

int main(int argc, char** argv) {
    int code = 0;
    auto options = tilerise::sim::ParseOptions(argc, argv, &code);
    if (!options) return code;

    std::ifstream file;
    std::istream* script = &std::cin;
    if (!options->script.empty() && options->script != "-") {
        file.open(options->script);
        if (!file) {
            std::cerr << "tilerise-sim: cannot open script '" << options->script << "'\n";
            return 2;
        }
        script = &file;
    }

    tilerise::host::InstallStopSignals();
    {
        // The terminal or the display going away is a quit like any other: the
        // quit moment runs and saves instead of the session being lost.
        struct sigaction stop {};
        sigaction(SIGTERM, nullptr, &stop);
        sigaction(SIGHUP, &stop, nullptr);
    }
    tilerise::host::HeadlessRun run(options->run, std::cout);
    if (int setup = run.Setup(); setup != 0) return setup;
    return run.Run(*script);
}
