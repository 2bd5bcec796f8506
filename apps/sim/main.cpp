// tilerise-sim: the headless driver. See README.md for its options and script.
#include <signal.h>

#include <fstream>
#include <iostream>

#include "options.hpp"
#include "sim_driver.hpp"

namespace {

void OnStopSignal(int) {
    tilerise::sim::RequestStop();
}

// No SA_RESTART: a read of the script that is waiting on standard input returns,
// so the driver gets to its quit moment.
void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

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

    InstallStopHandlers();
    tilerise::sim::SimDriver driver(*options, std::cout);
    if (int setup = driver.Setup(); setup != 0) return setup;
    return driver.Run(*script);
}
