#pragma once

#include <string>
#include <vector>

#include "platform/input/key_code.hpp"

namespace tilerise::host {

// One line of a script, split into words; `rest` is the text after the command
// word (for echo).
struct ScriptLine {
    int number = 0;
    std::vector<std::string> words;
    std::string rest;
    bool Empty() const { return words.empty(); }
};

// Strips the comment ('#' to the end) and splits on blanks.
ScriptLine ParseScriptLine(const std::string& text, int number);

// Strict number parsing for command arguments: the whole word must be the number.
bool ParseFloatArg(const std::string& word, double& out);
bool ParseIntArg(const std::string& word, long long& out);

// A key as a script names it (any case): Up, Down, Left, Right, Enter, Space,
// Tab, Escape, Backspace, Shift, Ctrl, A-Z, 0-9, F1-F12. False for anything else.
bool ParseKeyName(const std::string& word, rt::KeyCode& out);

}  // namespace tilerise::host
