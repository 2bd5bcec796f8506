#include "model/replay.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace tilerise::model {

namespace {

// The layout, in order: the format byte; the fingerprint (4 bytes, least
// significant first); the mode (1 byte); the day (varint); the random state
// (4 x 4 bytes); width and height (1 byte each); the bits per tile number
// (1 byte) and the board's numbers packed in that many bits each; energy,
// score and the tile pool's size (varints); each pooled tile (a bit: on the
// board, then its cell in the step code's bits, or else its number in the
// board's bits); the step count (varint); then the steps, bit-packed: the cell
// (or a code past the last cell for a reshuffle or a +5) and the pause since
// the previous step. Bit streams are filled from each byte's lowest bit and
// end on a byte boundary with zero bits.

// A pause of up to 3 s (nearly every pause between two taps) fits the short
// code; longer ones escape into a bit varint.
constexpr int kPauseBits = 5;
constexpr std::uint32_t kPauseEscape = (1U << kPauseBits) - 1U;
// Bit varints come in groups of 7 bits with a continuation bit.
constexpr int kGroupBits = 7;
constexpr int kMaxGroups = 4;
// Generous limits that no real run reaches, so a damaged count cannot make the
// decoder reserve memory for millions of steps or numbers.
constexpr std::uint32_t kMaxSteps = 1U << 20;
constexpr std::uint32_t kMaxPool = 1U << 16;
constexpr int kMaxTileBits = 30;
constexpr std::int64_t kMaxTotalTenths = 1LL << 31;

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '-') {
        return 62;
    }
    if (c == '_') {
        return 63;
    }
    return -1;
}

// Bits needed to write every value below `count` (at least one).
int BitsFor(std::uint32_t count) {
    int bits = 1;
    while (bits < 32 && (1ULL << bits) < count) {
        ++bits;
    }
    return bits;
}

class ByteWriter {
  public:
    void Byte(std::uint8_t value) { bytes_.push_back(value); }
    void U32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            Byte(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    void Varint(std::uint32_t value) {
        while (value >= 0x80U) {
            Byte(static_cast<std::uint8_t>(value | 0x80U));
            value >>= 7U;
        }
        Byte(static_cast<std::uint8_t>(value));
    }
    void Bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (bitFill_ == 0) {
                bytes_.push_back(0);
            }
            if (((value >> i) & 1U) != 0) {
                bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (1U << bitFill_));
            }
            bitFill_ = (bitFill_ + 1) % 8;
        }
    }
    void BitVarint(std::uint32_t value) {
        do {
            const std::uint32_t group = value & ((1U << kGroupBits) - 1U);
            value >>= kGroupBits;
            Bits(group, kGroupBits);
            Bits(value != 0 ? 1U : 0U, 1);
        } while (value != 0);
    }
    // Ends a bit stream; the next byte starts fresh.
    void EndBits() { bitFill_ = 0; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
    int bitFill_ = 0;
};

// Reads what ByteWriter wrote; the first failure sticks and names its kind.
class ByteReader {
  public:
    explicit ByteReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    bool Failed() const { return failure_.has_value(); }
    ReplayError::Kind Failure() const { return *failure_; }
    void Fail(ReplayError::Kind kind) {
        if (!failure_) {
            failure_ = kind;
        }
    }
    bool AtEnd() const { return pos_ == bytes_.size() && bitFill_ == 0; }
    std::size_t BitsLeft() const {
        return (bytes_.size() - pos_) * 8 - static_cast<std::size_t>(bitFill_);
    }

    std::uint8_t Byte() {
        if (Failed() || pos_ >= bytes_.size()) {
            Fail(ReplayError::Kind::Truncated);
            return 0;
        }
        return bytes_[pos_++];
    }
    std::uint32_t U32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        }
        return value;
    }
    // A varint that must fit a non-negative int.
    int Varint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint8_t byte = Byte();
            if (Failed()) {
                return 0;
            }
            value |= static_cast<std::uint64_t>(byte & 0x7FU) << shift;
            if ((byte & 0x80U) == 0) {
                if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                    Fail(ReplayError::Kind::OutOfRange);
                    return 0;
                }
                return static_cast<int>(value);
            }
        }
        Fail(ReplayError::Kind::OutOfRange);
        return 0;
    }
    std::uint32_t Bits(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            if (Failed() || pos_ >= bytes_.size()) {
                Fail(ReplayError::Kind::Truncated);
                return 0;
            }
            if (((bytes_[pos_] >> bitFill_) & 1U) != 0) {
                value |= 1U << i;
            }
            if (++bitFill_ == 8) {
                bitFill_ = 0;
                ++pos_;
            }
        }
        return value;
    }
    std::uint32_t BitVarint() {
        std::uint32_t value = 0;
        for (int group = 0; group < kMaxGroups; ++group) {
            value |= Bits(kGroupBits) << (kGroupBits * group);
            if (Bits(1) == 0) {
                return value;
            }
        }
        Fail(ReplayError::Kind::OutOfRange);
        return 0;
    }
    // The rest of a part-filled byte is padding, and padding is zero.
    void EndBits() {
        if (bitFill_ == 0) {
            return;
        }
        if (!Failed() && (bytes_[pos_] >> bitFill_) != 0) {
            Fail(ReplayError::Kind::Trailing);
        }
        bitFill_ = 0;
        ++pos_;
    }

  private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t pos_ = 0;
    int bitFill_ = 0;
    std::optional<ReplayError::Kind> failure_;
};

std::int64_t Tenths(float seconds) {
    if (!(seconds > 0.0f)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 10.0));
}

DecodedReplay Refuse(ReplayError::Kind kind) {
    return DecodedReplay{std::nullopt, ReplayError{kind, ReplayErrorMessage(kind)}};
}

}  // namespace

std::string ReplayErrorMessage(ReplayError::Kind kind) {
    switch (kind) {
        case ReplayError::Kind::NotText:
            return "This replay link is damaged: it holds characters a replay never has.";
        case ReplayError::Kind::Truncated:
            return "This replay link is cut short: copy the whole link and try again.";
        case ReplayError::Kind::Trailing:
            return "This replay link has something extra at its end.";
        case ReplayError::Kind::UnknownFormat:
            return "This replay was made by a newer version of the game.";
        case ReplayError::Kind::BadSize:
            return "This replay's board has a size the game does not play.";
        case ReplayError::Kind::OutOfRange:
            return "This replay holds a number the game cannot use.";
        case ReplayError::Kind::OutsideBoard:
            return "This replay taps outside its own board.";
        case ReplayError::Kind::Foreign:
            return "This replay was recorded with another version of the game.";
        case ReplayError::Kind::Busy:
            return "A replay is playing already: stop it first.";
        case ReplayError::Kind::NotNow:
            return "Finish today's daily board before watching a replay.";
        case ReplayError::Kind::BackFirst:
            return "Go back to your run before watching a replay.";
        case ReplayError::Kind::Moving:
            return "The board is still moving: try again in a moment.";
    }
    return "This replay cannot be played.";
}

std::string Base64UrlEncode(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    text.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) |
                                (std::uint32_t{bytes[i + 1]} << 8) | std::uint32_t{bytes[i + 2]};
        text += kAlphabet[(v >> 18) & 63U];
        text += kAlphabet[(v >> 12) & 63U];
        text += kAlphabet[(v >> 6) & 63U];
        text += kAlphabet[v & 63U];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        text += kAlphabet[(v >> 18) & 63U];
        text += kAlphabet[(v >> 12) & 63U];
    } else if (rest == 2) {
        const std::uint32_t v =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        text += kAlphabet[(v >> 18) & 63U];
        text += kAlphabet[(v >> 12) & 63U];
        text += kAlphabet[(v >> 6) & 63U];
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> Base64UrlDecode(std::string_view text) {
    if (text.size() % 4 == 1) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int buffered = 0;
    for (const char c : text) {
        const int value = Base64Value(c);
        if (value < 0) {
            return std::nullopt;
        }
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        buffered += 6;
        if (buffered >= 8) {
            buffered -= 8;
            bytes.push_back(static_cast<std::uint8_t>(buffer >> buffered));
            buffer &= (1U << buffered) - 1U;
        }
    }
    // An encoder leaves the last character's unused bits at zero.
    if (buffer != 0) {
        return std::nullopt;
    }
    return bytes;
}

std::string EncodeReplay(const Replay& replay) {
    ByteWriter out;
    out.Byte(kReplayFormat);
    out.U32(replay.fingerprint);
    out.Byte(static_cast<std::uint8_t>(replay.mode));
    out.Varint(static_cast<std::uint32_t>(std::max(replay.day, 0)));
    for (const std::uint32_t word : replay.random) {
        out.U32(word);
    }
    out.Byte(static_cast<std::uint8_t>(replay.width));
    out.Byte(static_cast<std::uint8_t>(replay.height));
    const std::size_t cells =
        static_cast<std::size_t>(replay.width) * static_cast<std::size_t>(replay.height);
    int biggest = 0;
    for (std::size_t i = 0; i < cells && i < replay.board.size(); ++i) {
        biggest = std::max(biggest, replay.board[i]);
    }
    for (const int entry : replay.pool) {
        biggest = std::max(biggest, entry);
    }
    const int tileBits = BitsFor(static_cast<std::uint32_t>(biggest) + 1U);
    out.Byte(static_cast<std::uint8_t>(tileBits));
    for (std::size_t i = 0; i < cells; ++i) {
        const int number = i < replay.board.size() ? std::max(replay.board[i], 0) : 0;
        out.Bits(static_cast<std::uint32_t>(number), tileBits);
    }
    out.EndBits();
    out.Varint(static_cast<std::uint32_t>(std::max(replay.energy, 0)));
    out.Varint(static_cast<std::uint32_t>(std::max(replay.score, 0)));
    const auto cellCount = static_cast<std::uint32_t>(cells);
    const int cellBits = BitsFor(cellCount + 2U);
    out.Varint(static_cast<std::uint32_t>(replay.pool.size()));
    for (const int entry : replay.pool) {
        out.Bits(entry < 0 ? 1U : 0U, 1);
        if (entry < 0) {
            out.Bits(static_cast<std::uint32_t>(-entry - 1), cellBits);
        } else {
            out.Bits(static_cast<std::uint32_t>(entry), tileBits);
        }
    }
    out.EndBits();
    out.Varint(static_cast<std::uint32_t>(replay.steps.size()));

    std::int64_t previous = 0;
    for (const ReplayStep& step : replay.steps) {
        std::uint32_t code = static_cast<std::uint32_t>(std::max(step.cell, 0));
        if (step.kind == ReplayStep::Kind::Reshuffle) {
            code = cellCount;
        } else if (step.kind == ReplayStep::Kind::AddEnergy) {
            code = cellCount + 1U;
        }
        out.Bits(code, cellBits);
        // Pauses are kept as differences of rounded moments, so rounding never
        // adds up over a long run.
        const std::int64_t moment = std::max(Tenths(step.moment), previous);
        const auto pause = static_cast<std::uint32_t>(moment - previous);
        previous = moment;
        if (pause < kPauseEscape) {
            out.Bits(pause, kPauseBits);
        } else {
            out.Bits(kPauseEscape, kPauseBits);
            out.BitVarint(pause - kPauseEscape);
        }
    }
    out.EndBits();
    return Base64UrlEncode(out.Take());
}

DecodedReplay DecodeReplay(std::string_view text) {
    const std::optional<std::vector<std::uint8_t>> bytes = Base64UrlDecode(text);
    if (!bytes) {
        return Refuse(ReplayError::Kind::NotText);
    }
    if (bytes->empty()) {
        return Refuse(ReplayError::Kind::Truncated);
    }
    ByteReader in(*bytes);
    if (in.Byte() != kReplayFormat) {
        return Refuse(ReplayError::Kind::UnknownFormat);
    }
    Replay replay;
    replay.fingerprint = in.U32();
    const std::uint8_t mode = in.Byte();
    if (!in.Failed() && mode > static_cast<std::uint8_t>(Replay::Mode::Daily)) {
        in.Fail(ReplayError::Kind::OutOfRange);
    }
    replay.mode = static_cast<Replay::Mode>(mode);
    replay.day = in.Varint();
    for (std::uint32_t& word : replay.random) {
        word = in.U32();
    }
    replay.width = in.Byte();
    replay.height = in.Byte();
    if (in.Failed()) {
        return Refuse(in.Failure());
    }
    if (replay.width <= 0 || replay.height <= 0 || replay.width > kReplayMaxSide ||
        replay.height > kReplayMaxSide) {
        return Refuse(ReplayError::Kind::BadSize);
    }
    const int tileBits = in.Byte();
    if (!in.Failed() && (tileBits <= 0 || tileBits > kMaxTileBits)) {
        return Refuse(ReplayError::Kind::OutOfRange);
    }
    const auto cells = static_cast<std::uint32_t>(replay.width * replay.height);
    if (!in.Failed() &&
        in.BitsLeft() < static_cast<std::size_t>(cells) * static_cast<std::size_t>(tileBits)) {
        return Refuse(ReplayError::Kind::Truncated);
    }
    replay.board.reserve(cells);
    for (std::uint32_t i = 0; i < cells && !in.Failed(); ++i) {
        replay.board.push_back(static_cast<int>(in.Bits(tileBits)));
    }
    in.EndBits();
    replay.energy = in.Varint();
    replay.score = in.Varint();
    const int cellBits = BitsFor(cells + 2U);
    const int poolCount = in.Varint();
    if (in.Failed()) {
        return Refuse(in.Failure());
    }
    if (static_cast<std::uint32_t>(poolCount) > kMaxPool) {
        return Refuse(ReplayError::Kind::OutOfRange);
    }
    if (in.BitsLeft() < static_cast<std::size_t>(poolCount) *
                            static_cast<std::size_t>(1 + std::min(cellBits, tileBits))) {
        return Refuse(ReplayError::Kind::Truncated);
    }
    replay.pool.reserve(static_cast<std::size_t>(poolCount));
    for (int i = 0; i < poolCount && !in.Failed(); ++i) {
        if (in.Bits(1) != 0) {
            const std::uint32_t cell = in.Bits(cellBits);
            if (!in.Failed() && cell >= cells) {
                return Refuse(ReplayError::Kind::OutsideBoard);
            }
            replay.pool.push_back(-static_cast<int>(cell) - 1);
        } else {
            replay.pool.push_back(static_cast<int>(in.Bits(tileBits)));
        }
    }
    in.EndBits();
    const int stepCount = in.Varint();
    if (in.Failed()) {
        return Refuse(in.Failure());
    }
    if (static_cast<std::uint32_t>(stepCount) > kMaxSteps) {
        return Refuse(ReplayError::Kind::OutOfRange);
    }
    if (in.BitsLeft() <
        static_cast<std::size_t>(stepCount) * static_cast<std::size_t>(cellBits + kPauseBits)) {
        return Refuse(ReplayError::Kind::Truncated);
    }
    replay.steps.reserve(static_cast<std::size_t>(stepCount));
    std::int64_t tenths = 0;
    for (int i = 0; i < stepCount; ++i) {
        const std::uint32_t code = in.Bits(cellBits);
        std::uint32_t pause = in.Bits(kPauseBits);
        if (pause == kPauseEscape) {
            pause += in.BitVarint();
        }
        if (in.Failed()) {
            return Refuse(in.Failure());
        }
        if (code > cells + 1U) {
            return Refuse(ReplayError::Kind::OutsideBoard);
        }
        tenths += pause;
        if (tenths > kMaxTotalTenths) {
            return Refuse(ReplayError::Kind::OutOfRange);
        }
        ReplayStep step;
        if (code == cells) {
            step.kind = ReplayStep::Kind::Reshuffle;
        } else if (code == cells + 1U) {
            step.kind = ReplayStep::Kind::AddEnergy;
        } else {
            step.cell = static_cast<int>(code);
        }
        step.moment = static_cast<float>(static_cast<double>(tenths) / 10.0);
        replay.steps.push_back(step);
    }
    in.EndBits();
    if (in.Failed()) {
        return Refuse(in.Failure());
    }
    if (!in.AtEnd()) {
        return Refuse(ReplayError::Kind::Trailing);
    }
    // Every cell of a board at rest holds a tile, numbered from 1; an empty or
    // absurd one would be built into a tile the game cannot show.
    for (const int number : replay.board) {
        if (number < 1 || number > kReplayMaxTile) return Refuse(ReplayError::Kind::OutOfRange);
    }
    return DecodedReplay{std::move(replay), std::nullopt};
}

std::string_view ReplayTextOf(std::string_view link) {
    constexpr std::string_view kMarker = "#replay=";
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!link.empty() && blank(link.front())) {
        link.remove_prefix(1);
    }
    while (!link.empty() && blank(link.back())) {
        link.remove_suffix(1);
    }
    const std::size_t marker = link.find(kMarker);
    if (marker == std::string_view::npos) {
        return link;
    }
    // In a link the text ends where the address's next part begins.
    link.remove_prefix(marker + kMarker.size());
    const std::size_t end = link.find_first_of("&# \t\r\n");
    return end == std::string_view::npos ? link : link.substr(0, end);
}

}  // namespace tilerise::model
