/*
 * Splits one line of a driver script into words and converts single words into numbers or key
 * codes. ParseScriptLine cuts the comment, then fills both the word list and the raw remainder
 * after the first word. The three converters share one contract: they return false for a word they
 * do not accept and leave the output untouched.
 */
#include "host/script_line.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace tilerise::host {

ScriptLine ParseScriptLine(const std::string& text, int number) {
    ScriptLine line;
    line.number = number;
    // Without a '#', find gives npos and substr keeps the whole line. A '#' cuts even in the
    // middle of a word.
    std::string body = text.substr(0, text.find('#'));
    if (!body.empty() && body.back() == '\r') body.pop_back();
    std::istringstream in(body);
    std::string word;
    while (in >> word)
        line.words.push_back(word);
    if (!line.words.empty()) {
        // Keeps the inner spacing that the word list loses: "say a  b # x" gives the words say, a,
        // b and the rest "a  b".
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
    // The whole word must be used up, so "1.5s" fails; "1e999" fails as out of range, and "inf"
    // and "nan" as not finite.
    if (end != word.c_str() + word.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseIntArg(const std::string& word, long long& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    // Base 10 is fixed: "010" is ten, and "0x10" fails because parsing stops at the x.
    long long v = std::strtoll(word.c_str(), &end, 10);
    if (end != word.c_str() + word.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

bool ParseKeyName(const std::string& word, rt::KeyCode& out) {
    std::string name;
    for (char c : word)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Named {
        const char* name;
        rt::KeyCode key;
    };
    static constexpr Named kNamed[] = {
        {"up", rt::KeyCode::UpArrow},          {"down", rt::KeyCode::DownArrow},
        {"left", rt::KeyCode::LeftArrow},      {"right", rt::KeyCode::RightArrow},
        {"enter", rt::KeyCode::Return},        {"return", rt::KeyCode::Return},
        {"space", rt::KeyCode::Space},         {"tab", rt::KeyCode::Tab},
        {"escape", rt::KeyCode::Escape},       {"esc", rt::KeyCode::Escape},
        {"backspace", rt::KeyCode::Backspace}, {"shift", rt::KeyCode::LeftShift},
        {"ctrl", rt::KeyCode::LeftControl},
    };
    for (const Named& n : kNamed) {
        if (name == n.name) {
            out = n.key;
            return true;
        }
    }
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        // Relies on the letter codes being consecutive: "c" gives A + 2.
        out = static_cast<rt::KeyCode>(static_cast<int>(rt::KeyCode::A) + (name[0] - 'a'));
        return true;
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        out = static_cast<rt::KeyCode>(static_cast<int>(rt::KeyCode::Alpha0) + (name[0] - '0'));
        return true;
    }
    long long f = 0;
    // The sign tests are needed because ParseIntArg accepts a sign, so "f+5" would otherwise pass
    // as F5. A lone "f" was already taken as a letter.
    if (name.size() >= 2 && name[0] == 'f' && ParseIntArg(name.substr(1), f) && f >= 1 && f <= 12 &&
        name[1] != '+' && name[1] != '-') {
        out = static_cast<rt::KeyCode>(static_cast<int>(rt::KeyCode::F1) + (f - 1));
        return true;
    }
    return false;
}

}  // namespace tilerise::host
