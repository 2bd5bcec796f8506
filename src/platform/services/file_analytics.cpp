#include "platform/services/file_analytics.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/log/log.hpp"
#include "platform/storage/paths.hpp"
#include "platform/storage/persistent_data.hpp"

namespace rt {
namespace {

const char* StatusText(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Fail:
            return "fail";
        case ProgressionStatus::Complete:
            return "complete";
    }
    return "start";
}

// Keys stay in the order written, so the lines read "type" first.
std::string Line(const nlohmann::ordered_json& object) {
    // Bad UTF-8 in a name is replaced rather than thrown over.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string FileAnalytics::DefaultPath() {
    return Paths::Join(PersistentData::Path(), kFileName);
}

FileAnalytics::FileAnalytics(std::string path, std::shared_ptr<IAnalytics> forward)
    : path_(std::move(path)), forward_(std::move(forward)) {}

FileAnalytics::~FileAnalytics() {
    CloseFile();
}

void FileAnalytics::Initialize() {
    nlohmann::ordered_json o;
    o["type"] = "initialise";
    Append(Line(o));
    if (forward_) forward_->Initialize();
}

void FileAnalytics::Progression(ProgressionStatus status, std::string_view name) {
    nlohmann::ordered_json o;
    o["type"] = "progression";
    o["status"] = StatusText(status);
    o["name"] = std::string(name);
    Append(Line(o));
    if (forward_) forward_->Progression(status, name);
}

void FileAnalytics::Design(std::string_view eventName, int value) {
    nlohmann::ordered_json o;
    o["type"] = "design";
    o["event"] = std::string(eventName);
    o["value"] = value;
    Append(Line(o));
    if (forward_) forward_->Design(eventName, value);
}

bool FileAnalytics::Open() {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        Fail(std::string("cannot open: ") + std::strerror(errno));
        return false;
    }
    struct stat info {};
    size_ = ::fstat(fd_, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
    return true;
}

bool FileAnalytics::StartAfresh() {
    CloseFile();
    std::string kept;
    std::string error;
    if (!Files::KeepAside(path_, ".old", 1, &kept, &error)) {
        Fail("is full and cannot be moved aside (" + error + ")");
        return false;
    }
    Log::Info("Analytics file " + path_ + " reached its cap of " +
              std::to_string(Files::kRecordCap) + " bytes; kept as " + kept + ", starting afresh");
    brokenLine_ = false;
    return Open();
}

void FileAnalytics::Append(const std::string& line) {
    if (fd_ < 0 && !Open()) return;
    // One write per line: with O_APPEND a line lands whole at the end of the
    // file. After a short write (a full disk) the next line starts on a line of
    // its own, so a reader loses only the broken one.
    std::string text = brokenLine_ ? "\n" + line : line;
    // The log only ever grows: past the cap of any file of the data folder it
    // goes aside whole (the one before it is dropped) and a new one begins.
    if (size_ > 0 && size_ + text.size() > Files::kRecordCap) {
        if (!StartAfresh()) return;
        text = line;
    }
    ssize_t written = 0;
    do {
        written = ::write(fd_, text.data(), text.size());
    } while (written < 0 && errno == EINTR);
    if (written > 0) {
        PersistentData::NoteWrite();
        size_ += static_cast<std::uintmax_t>(written);
    }
    if (written < 0) {
        Fail(std::string("cannot write: ") + std::strerror(errno));
    } else if (static_cast<size_t>(written) != text.size()) {
        brokenLine_ = written > 0 || brokenLine_;
        Fail("cannot write: only part of a line was written");
    } else {
        brokenLine_ = false;
    }
}

void FileAnalytics::Fail(const std::string& why) {
    // Reopened at the next line: the folder may come back (or the disk free up).
    CloseFile();
    if (warned_) return;
    warned_ = true;
    Log::Warning("Analytics file " + path_ + " " + why +
                 "; analytics lines that cannot be written are dropped");
}

void FileAnalytics::CloseFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace rt
