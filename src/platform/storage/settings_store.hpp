#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The engine's key-value settings store: integers by name, kept in
// "settings.json" in the persistent data folder. The file is read the first
// time the store is used and written only by Save(), as a whole.
//
// A file that does not hold settings is moved aside to the first free name of
// "settings.json.bad", "settings.json.bad.1" ... (the newest five stay), with one
// warning, and the store starts empty, so the next Save() does not silently
// destroy what was in it. When it cannot be moved aside, or its bytes cannot be
// read at all, the store starts empty and Save() leaves the file alone.
class SettingsStore {
  public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes every key to disk; false (with a warning in the log) when it fails.
    static bool Save();

    // The file the store reads and writes (fixed when the store is first used).
    static std::string FilePath();
    // Forgets what is in memory without saving; the next use reads the file
    // again from the persistent data folder of that moment. For tests and for
    // a front-end that changes the data folder.
    static void Reset();

    // One line when the file is there but cannot be read (as opposed to read
    // and found damaged), for start-up to stop on. Nothing when it reads.
    static std::optional<std::string> ReadProblem();
};

}  // namespace rt
