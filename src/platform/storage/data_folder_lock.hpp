#pragma once

#include <string>

namespace rt {

// One running game per data folder: two processes saving into the same folder
// would each overwrite the other's run without a word. The lock is an exclusive
// advisory lock on the folder's ".lock" file, held until the process ends (the
// system drops it then, even after a crash).
class DataFolderLock {
  public:
    enum class Outcome {
        Held,   // this process holds the folder now (or already did)
        InUse,  // another process holds it
        Failed  // the lock file could not be opened; error says why
    };

    // Takes the folder's lock for the rest of the process's life; the folder
    // must exist. Taking it again in the same process is a no-op. Without file
    // locks (the browser build) every folder counts as held.
    static Outcome Hold(const std::string& folder, std::string* error = nullptr);

    static constexpr const char* kFileName = ".lock";
};

}  // namespace rt
