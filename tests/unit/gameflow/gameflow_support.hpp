/*
 * Scope guards that let a gameflow test take over process-wide state: the messenger's table and
 * trace hook, the data folder with the save path, and the local clock. A test holds them as locals
 * or fixture members; construction takes over and destruction gives back. BusRecorder puts back
 * what it found, while the other two keep no previous value and simply reset, so an inner one does
 * not bring an outer one back.
 */
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/messaging/messenger.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "platform/storage/persistent_data.hpp"
#include "platform/time/date_time.hpp"
#include "unit/platform/temp_folder.hpp"

namespace gameflow_test {

// An empty bus for the test, with every broadcast recorded as "Name" plus its
// traced arguments; the previous bus comes back afterwards.
class BusRecorder {
  public:
    struct Entry {
        std::string name;
        nlohmann::ordered_json args;
    };

    BusRecorder()
        : savedTable_(tilerise::MessengerInternal::eventTable),
          savedHook_(tilerise::MessengerInternal::traceHook) {
        tilerise::MessengerInternal::eventTable.clear();
        // The hook captures this, so the recorder must stay at one address while it is installed;
        // that is why copying is deleted below.
        tilerise::Messenger::SetTraceHook(
            [this](std::string_view name, const nlohmann::ordered_json& a) {
                entries.push_back({std::string(name), a});
            });
    }
    ~BusRecorder() {
        tilerise::MessengerInternal::eventTable = savedTable_;
        tilerise::MessengerInternal::traceHook = savedHook_;
    }
    BusRecorder(const BusRecorder&) = delete;
    BusRecorder& operator=(const BusRecorder&) = delete;

    std::vector<nlohmann::ordered_json> ArgsOf(const std::string& name) const {
        std::vector<nlohmann::ordered_json> out;
        for (const Entry& e : entries)
            if (e.name == name) out.push_back(e.args);
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Entry& e : entries)
            out.push_back(e.name);
        return out;
    }

    std::vector<Entry> entries;

  private:
    tilerise::EventTable savedTable_;
    tilerise::MessengerInternal::TraceHook savedHook_;
};

// A private persistent data folder; the save path is fixed afresh inside it.
class SaveFolder {
  public:
    SaveFolder() {
        rt::PersistentData::SetPath(folder.path());
        // The helper remembers its path once used. Without this reset it would go on using the
        // folder of an earlier test.
        tilerise::PlayerProgressHelper::ResetSaveFilePathForTests();
    }
    ~SaveFolder() {
        tilerise::PlayerProgressHelper::ResetSaveFilePathForTests();
        rt::PersistentData::ResetPath();
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    std::filesystem::path SaveFile() const { return folder / "qzpp"; }

    // Destroyed after the destructor body, so the data path has already left the folder when the
    // folder goes.
    tilerise_test::TempFolder folder;
};

// The local clock stands still at `now` until the object goes.
class FixedClock {
  public:
    explicit FixedClock(rt::DateTime now) { Set(now); }
    ~FixedClock() { rt::LocalClock::SetSource(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    void Set(rt::DateTime now) {
        // Captured by value, so the source does not depend on the caller's variable.
        rt::LocalClock::SetSource([now] { return now; });
    }
};

}  // namespace gameflow_test
