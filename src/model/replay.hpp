#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tilerise::model {

// A run as it can be played again: where it started and every step the player
// took that the rules answered. The game is deterministic, so the same start and
// the same steps give the same board, events and score.
//
// A replay carries the board it started on (a fresh run's opening board, or
// the saved board a relaunch resumed), the energy and score it started with,
// and the random source's whole state at that moment, so the spawns that
// follow come out the same. Moments are seconds of game time since the start,
// kept for pacing the playback only: the playback waits for the board to take
// each step, so a slower or faster frame rate cannot change the game.
struct ReplayStep {
    enum class Kind : std::uint8_t {
        Tap = 0,        // a tap on `cell` that the board took
        Reshuffle = 1,  // the reshuffle button
        AddEnergy = 2,  // the +5 (free or watched) during play or on the lose screen
    };
    Kind kind = Kind::Tap;
    int cell = 0;         // board cell index (Tap only)
    float moment = 0.0f;  // seconds of game time since the replay's start

    friend bool operator==(const ReplayStep&, const ReplayStep&) = default;
};

struct Replay {
    enum class Mode : std::uint8_t { Endless = 0, Daily = 1 };

    // Which rules the run was played under: the configuration's rule-affecting
    // values and the rules' own version (ReplayFingerprint). Playback refuses
    // a replay whose fingerprint is not today's.
    std::uint32_t fingerprint = 0;
    Mode mode = Mode::Endless;
    // The daily board's day (days since 2026-01-01); 0 for endless runs.
    int day = 0;
    // The random source's state as the run started (x, y, z, w).
    std::uint32_t random[4] = {0, 0, 0, 0};
    int width = 0;
    int height = 0;
    // Numbers of the starting board by cell index, width * height of them.
    std::vector<int> board;
    int energy = 0;
    int score = 0;
    // The game's tile objects as the run started, in their order: a tile on
    // the board as -(its cell + 1), a spare one as the number it last showed.
    // Each tile the game takes shuffles them all and counts the spare one it
    // takes with its old number until it is given a new one, so their order
    // and numbers are part of what a refill draws. Empty: not known.
    std::vector<int> pool;
    std::vector<ReplayStep> steps;

    friend bool operator==(const Replay&, const Replay&) = default;
};

// The largest side a replay's board may have (the levels' own limit).
inline constexpr int kReplayMaxSide = 64;
// The biggest tile number a replay's board may hold: far past any a run reaches.
inline constexpr int kReplayMaxTile = 9999;

// Why a replay cannot be played, in one line a player can read. The kind lets
// the game show the line in the player's language.
struct ReplayError {
    enum class Kind : std::uint8_t {
        NotText,        // not Base64url
        Truncated,      // ends before its last step
        Trailing,       // bytes after its last step
        UnknownFormat,  // a format byte this game does not read
        BadSize,        // a zero or oversized board
        OutOfRange,     // a number the game cannot hold
        OutsideBoard,   // a step on a cell the board does not have
        Foreign,        // recorded under other rules (the game's own check)
        Busy,           // a replay is playing already
        NotNow,         // a daily board is in play: it comes first
        BackFirst,      // the daily's result is up: back to the run first
        Moving,         // the board is still moving (a grant of taps under way)
    };
    Kind kind = Kind::NotText;
    std::string message;
};
// The line for each kind, in English.
std::string ReplayErrorMessage(ReplayError::Kind kind);
// The format byte EncodeReplay writes.
inline constexpr std::uint8_t kReplayFormat = 1;

// Compact binary (a format byte, the header, then each step in a few bits:
// the cell and the pause since the last step, in tenths of a second) as
// Base64url without padding: what goes after "#replay=" in a link, and into
// a replay file.
std::string EncodeReplay(const Replay& replay);
// Either the replay or why not: not Base64url, truncated, an unknown format,
// a board that does not fit its size, a step outside the board.
struct DecodedReplay {
    std::optional<Replay> replay;
    std::optional<ReplayError> error;
};
DecodedReplay DecodeReplay(std::string_view text);

// Base64url (RFC 4648 section 5) without padding; decoding refuses any other
// character and a length no encoder makes.
std::string Base64UrlEncode(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> Base64UrlDecode(std::string_view text);

// The replay text in what a player pastes or a file holds: whatever follows
// "#replay=" in a whole link (up to a further '&', '#' or blank), else the
// whole text, without surrounding blanks (a damaged one stays damaged).
std::string_view ReplayTextOf(std::string_view link);

}  // namespace tilerise::model
