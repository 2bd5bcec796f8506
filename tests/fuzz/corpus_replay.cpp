// Replays a fuzz target's seed corpus through the target's own entry point, in
// the ordinary build: every file of the folder given goes to
// LLVMFuzzerTestOneInput once. A reader that crashes, trips a sanitizer or lets
// an exception out on a seed fails the test; under the asan preset that is the
// same check the fuzzer makes, without needing clang.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Only some targets have one.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " CORPUS_FOLDER\n";
        return 2;
    }
    const fs::path folder = argv[1];
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file()) files.push_back(entry.path());
    if (error || files.empty()) {
        // A moved or emptied corpus must not pass as a clean replay.
        std::cerr << "no corpus files in " << folder << (error ? ": " + error.message() : "")
                  << "\n";
        return 1;
    }
    // The same order on every machine, so a failure names the same file.
    std::sort(files.begin(), files.end());

    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        if (!in.eof() && in.fail()) {
            std::cerr << "cannot read " << file << "\n";
            return 1;
        }
        // Named before it runs, so a crash points at its input.
        std::cout << file.filename().string() << " (" << bytes.size() << " bytes)" << std::endl;
        try {
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        } catch (const std::exception& e) {
            std::cerr << file << ": an exception got out of the reader: " << e.what() << "\n";
            return 1;
        } catch (...) {
            std::cerr << file << ": an exception got out of the reader\n";
            return 1;
        }
    }
    std::cout << files.size() << " file(s) replayed\n";
    return 0;
}
