#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The application's persistent data folder. Each world has its own, handed to
// it when it is made (WorldSetup); unset, it is $XDG_DATA_HOME/tilerise, or
// ~/.local/share/tilerise when that is unset. Path() creates the folder when it
// is missing.
//
// These act on the current world's folder. With no world alive (start-up before
// the world is made, code tested without one) they act on the start-up folder,
// which a world made without a folder of its own takes over
// (WorldSetup::FromStartup).
class PersistentData {
  public:
    static void SetPath(std::string path);
    static std::string Path();
    // Forgets a path set with SetPath: the next Path() is the default again.
    static void ResetPath();
    static std::string DefaultPath();
    // The folder a world made now without one of its own takes over (unset: the
    // default).
    static const std::optional<std::string>& StartupPath();

    // Rises with every file this process replaces or deletes through Files and
    // every line the analytics sink appends: a front-end whose storage needs an
    // explicit flush (the browser's) flushes when it has moved.
    static unsigned long long WriteGeneration();
    static void NoteWrite();
};

// Whole-file text access. Text is taken and returned as raw bytes; paths are
// strings (platform/storage/paths.hpp).
class Files {
  public:
    // No cap on what ReadAllText takes in.
    static constexpr std::uintmax_t kNoCap = UINTMAX_MAX;
    // A save, settings or analytics record is kilobytes; a file this large is
    // damaged, and reading it whole would cost its size in memory and time.
    static constexpr std::uintmax_t kRecordCap = 4u << 20;

    // The whole content, or nothing when the file cannot be read (missing, a
    // folder, no permission, a read error) or is larger than maxBytes, which
    // is then left unread.
    static std::optional<std::string> ReadAllText(const std::string& path,
                                                  std::uintmax_t maxBytes = kNoCap);
    // What Read found: the content, no file at all, a file larger than the
    // reader's cap (left unread: no record of ours is that big), or a file that
    // is there but whose bytes could not be had (no permission, an I/O error, a
    // folder or a pipe in its place). Only the last is not the content's fault.
    enum class ReadStatus { Ok, Missing, TooLarge, Failed };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::string text;
        std::string error;  // for Failed: why, readable
    };
    static ReadResult Read(const std::string& path, std::uintmax_t maxBytes = kNoCap);

    // Moves the file aside under the first free name of path + suffix,
    // path + suffix + ".1" ... ".<keep - 1>", never over another file; with all of
    // them taken the oldest one goes to make room, so the newest `keep` stay.
    // The name used goes to keptAs. False with a readable error when the file
    // stays where it is.
    static bool KeepAside(const std::string& path, const std::string& suffix, int keep,
                          std::string* keptAs, std::string* error = nullptr);

    // True when path names a regular file (after following links).
    static bool Exists(const std::string& path);
    // Removes the file. True when no file is there afterwards (a missing file
    // counts as deleted); false with a readable error otherwise.
    static bool Delete(const std::string& path, std::string* error = nullptr);

    // Replaces the file's content as a whole: writes a temporary file next to
    // it, flushes it to disk, renames it over the target and syncs the folder.
    // Whenever the process stops, the target holds either the old or the new
    // text, never part of one. On failure the old file is untouched, the
    // temporary is removed and error (if given) says what went wrong.
    static bool WriteAllTextAtomic(const std::string& path, std::string_view text,
                                   std::string* error = nullptr);
};

}  // namespace rt
