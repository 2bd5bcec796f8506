// One line of a headless driver script, then each word as a number argument.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/script_line.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const tilerise::host::ScriptLine line = tilerise::host::ParseScriptLine(text, 1);
    for (const std::string& word : line.words) {
        double d = 0;
        long long i = 0;
        (void)tilerise::host::ParseFloatArg(word, d);
        (void)tilerise::host::ParseIntArg(word, i);
    }
    return 0;
}
