#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/analytics.hpp"
#include "platform/storage/persistent_data.hpp"

namespace rt {

// The local analytics sink: every call becomes one JSON object on its own line,
// appended to a file (by default "analytics.jsonl" in the persistent data
// folder), and is then handed on to `forward` when one is given (the headless
// driver keeps its trace that way).
//
// The sink must never cost the player anything: a line that cannot be written
// is dropped, the first such failure is logged as one warning for the life of
// the sink, and nothing throws. Main thread only, like every analytics call.
// The file stays under the cap of the data folder's records
// (Files::kRecordCap): the line that would pass it moves the file aside as
// "<name>.old" (replacing the one before) and starts a new one.
class FileAnalytics : public IAnalytics {
  public:
    static constexpr std::string_view kFileName = "analytics.jsonl";
    // "analytics.jsonl" in the persistent data folder of this moment.
    static std::string DefaultPath();

    explicit FileAnalytics(std::string path, std::shared_ptr<IAnalytics> forward = {});
    ~FileAnalytics() override;
    FileAnalytics(const FileAnalytics&) = delete;
    FileAnalytics& operator=(const FileAnalytics&) = delete;

    void Initialize() override;
    void Progression(ProgressionStatus status, std::string_view name) override;
    void Design(std::string_view eventName, int value) override;

    const std::string& FilePath() const { return path_; }

  private:
    bool Open();
    bool StartAfresh();
    void Append(const std::string& line);
    void Fail(const std::string& why);
    void CloseFile();

    std::string path_;
    std::shared_ptr<IAnalytics> forward_;
    int fd_ = -1;              // opened on the first line, reopened after a failure
    std::uintmax_t size_ = 0;  // of the open file
    bool warned_ = false;
    bool brokenLine_ = false;  // the file ends in part of a line
};

}  // namespace rt
