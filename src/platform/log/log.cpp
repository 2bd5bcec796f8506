#include "platform/log/log.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace rt {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}

int& NextId() {
    static int next = 1;
    return next;
}

bool& Echo() {
    static bool echo = true;
    return echo;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& sinks = Sinks();
    if (sinks.empty()) {
        // stdio, not std::cerr: a stream would pull the C++ locale machinery into
        // the browser build for this one line.
        if (Echo()) {
            // Nor fprintf: the browser build would carry the C library's printf for it.
            std::fputc('[', stderr);
            std::fputs(LogLevelName(level), stderr);
            std::fputs("] ", stderr);
            std::fwrite(text.data(), 1, text.size(), stderr);
            std::fputc('\n', stderr);
        }
        return;
    }
    // A sink may add or remove sinks while it runs; call a snapshot.
    auto snapshot = sinks;
    for (auto& entry : snapshot)
        entry.sink(level, text);
}

int Log::AddSink(Sink sink) {
    int id = NextId()++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = Sinks();
    sinks.erase(
        std::remove_if(sinks.begin(), sinks.end(), [id](const SinkEntry& e) { return e.id == id; }),
        sinks.end());
}

void Log::SetEchoToStderr(bool echo) {
    Echo() = echo;
}

LogCapture::LogCapture()
    : id_(Log::AddSink([this](LogLevel level, std::string_view text) {
          lines_.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(text) != std::string::npos; });
}

}  // namespace rt
