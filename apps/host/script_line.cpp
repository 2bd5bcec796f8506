#include "host/script_line.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace tilerise::host {

ScriptLine ParseScriptLine(const std::string& text, int number) {
    ScriptLine line;
    line.number = number;
    std::string body = text.substr(0, text.find('#'));
    if (!body.empty() && body.back() == '\r') body.pop_back();
    std::istringstream in(body);
    std::string word;
    while (in >> word)
        line.words.push_back(word);
    if (!line.words.empty()) {
        auto start = body.find(line.words[0]) + line.words[0].size();
        auto first = body.find_first_not_of(" \t", start);
        if (first != std::string::npos) {
            auto last = body.find_last_not_of(" \t\r");
            line.rest = body.substr(first, last - first + 1);
        }
    }
    return line;
}

bool ParseFloatArg(const std::string& word, double& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (end != word.c_str() + word.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseIntArg(const std::string& word, long long& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 10);
    if (end != word.c_str() + word.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

}  // namespace tilerise::host
