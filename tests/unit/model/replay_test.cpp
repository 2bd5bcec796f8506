#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/replay.hpp"

namespace {

using namespace tilerise::model;
using Kind = ReplayError::Kind;

// A 3 x 1 board with numbers 1..3: two bits per number, three bits per step
// code (three cells, a reshuffle and a +5), so byte offsets below are known:
// 0 format, 1..4 fingerprint, 5 mode, 6 day, 7..22 random, 23 width,
// 24 height, 25 bits per number, 26 the board, 27 energy, 28 score,
// 29 pool count, 30 the pool (a spare 1 and the tile on cell 2, four bits
// each), 31 step count, 32.. the steps (one byte each for short pauses).
Replay SmallReplay() {
    Replay replay;
    replay.fingerprint = 0xA1B2C3D4U;
    replay.mode = Replay::Mode::Endless;
    replay.random[0] = 1;
    replay.random[1] = 2;
    replay.random[2] = 3;
    replay.random[3] = 4;
    replay.width = 3;
    replay.height = 1;
    replay.board = {1, 2, 3};
    replay.energy = 5;
    replay.score = 7;
    replay.pool = {1, -3};
    replay.steps = {{ReplayStep::Kind::Tap, 2, 0.5f},
                    {ReplayStep::Kind::Reshuffle, 0, 1.0f},
                    {ReplayStep::Kind::AddEnergy, 0, 1.5f}};
    return replay;
}

std::vector<std::uint8_t> BytesOf(const std::string& text) {
    auto bytes = Base64UrlDecode(text);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(std::vector<std::uint8_t>{});
}

struct DamagedCase {
    const char* name;
    // Either a text as it is, or a change to the small replay's bytes.
    const char* text;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    Kind kind;
};

class DamagedReplay : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedReplay, IsRefusedWithItsOwnLine) {
    const DamagedCase& c = GetParam();
    std::string text;
    if (c.text != nullptr) {
        text = c.text;
    } else {
        std::vector<std::uint8_t> bytes = BytesOf(EncodeReplay(SmallReplay()));
        c.damage(bytes);
        text = Base64UrlEncode(bytes);
    }
    const DecodedReplay decoded = DecodeReplay(text);
    ASSERT_FALSE(decoded.replay.has_value());
    ASSERT_TRUE(decoded.error.has_value());
    EXPECT_EQ(decoded.error->kind, c.kind);
    EXPECT_EQ(decoded.error->message, ReplayErrorMessage(c.kind));
    EXPECT_FALSE(decoded.error->message.empty());
    EXPECT_EQ(decoded.error->message.find('\n'), std::string::npos);
}

const DamagedCase kDamaged[] = {
    {"StrayCharacter", "AQ*B", nullptr, Kind::NotText},
    {"Padding", "AQ==", nullptr, Kind::NotText},
    {"LengthNoEncoderMakes", "AQIDB", nullptr, Kind::NotText},
    {"UnusedBitsSet", "AR", nullptr, Kind::NotText},
    {"Empty", "", nullptr, Kind::Truncated},
    {"OnlyFormat", nullptr, [](auto& b) { b.resize(1); }, Kind::Truncated},
    {"CutInBoard", nullptr, [](auto& b) { b.resize(26); }, Kind::Truncated},
    {"LastStepCut", nullptr, [](auto& b) { b.pop_back(); }, Kind::Truncated},
    {"MoreStepsThanBytes", nullptr, [](auto& b) { b[31] = 9; }, Kind::Truncated},
    {"ExtraByte", nullptr, [](auto& b) { b.push_back(0); }, Kind::Trailing},
    {"PaddingBitsSet", nullptr, [](auto& b) { b[26] = static_cast<std::uint8_t>(b[26] | 0x80U); },
     Kind::Trailing},
    {"NewerFormat", nullptr, [](auto& b) { b[0] = 2; }, Kind::UnknownFormat},
    {"ZeroFormat", nullptr, [](auto& b) { b[0] = 0; }, Kind::UnknownFormat},
    {"ZeroWidth", nullptr, [](auto& b) { b[23] = 0; }, Kind::BadSize},
    {"ZeroHeight", nullptr, [](auto& b) { b[24] = 0; }, Kind::BadSize},
    {"OversizedHeight", nullptr, [](auto& b) { b[24] = kReplayMaxSide + 1; }, Kind::BadSize},
    {"UnknownMode", nullptr, [](auto& b) { b[5] = 7; }, Kind::OutOfRange},
    {"TooManyBitsPerNumber", nullptr, [](auto& b) { b[25] = 31; }, Kind::OutOfRange},
    {"NoBitsPerNumber", nullptr, [](auto& b) { b[25] = 0; }, Kind::OutOfRange},
    // The first cell's number 0: a board at rest has no empty cell.
    {"EmptyCell", nullptr, [](auto& b) { b[26] = static_cast<std::uint8_t>(b[26] & 0xFCU); },
     Kind::OutOfRange},
    {"ScorePastInt", nullptr,
     [](auto& b) {
         b.erase(b.begin() + 28);
         b.insert(b.begin() + 28, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
     },
     Kind::OutOfRange},
    {"EndlessVarint", nullptr,
     [](auto& b) {
         b.erase(b.begin() + 27);
         b.insert(b.begin() + 27, {0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
     },
     Kind::OutOfRange},
    {"MillionsOfSteps", nullptr,
     [](auto& b) {
         b.erase(b.begin() + 31);
         b.insert(b.begin() + 31, {0xFF, 0xFF, 0x7F});
     },
     Kind::OutOfRange},
    // Code 7 of three bits: past the three cells, the reshuffle and the +5.
    {"StepOutsideBoard", nullptr,
     [](auto& b) { b[32] = static_cast<std::uint8_t>((b[32] & 0xF8U) | 7U); }, Kind::OutsideBoard},
    // A pooled tile on cell 3 of a three-cell board.
    {"PoolTileOutsideBoard", nullptr,
     [](auto& b) { b[30] = static_cast<std::uint8_t>((b[30] & 0x07U) | 0x08U | (3U << 4)); },
     Kind::OutsideBoard},
    {"StepJustPastAddEnergy", nullptr,
     [](auto& b) { b[33] = static_cast<std::uint8_t>((b[33] & 0xF8U) | 5U); }, Kind::OutsideBoard},
};

INSTANTIATE_TEST_SUITE_P(Codec, DamagedReplay, ::testing::ValuesIn(kDamaged),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ReplayCodec, SmallReplayLaysOutAsDocumented) {
    const std::vector<std::uint8_t> bytes = BytesOf(EncodeReplay(SmallReplay()));
    ASSERT_EQ(bytes.size(), 35U);
    EXPECT_EQ(bytes[0], kReplayFormat);
    EXPECT_EQ(bytes[1], 0xD4);
    EXPECT_EQ(bytes[4], 0xA1);
    EXPECT_EQ(bytes[23], 3);
    EXPECT_EQ(bytes[24], 1);
    EXPECT_EQ(bytes[25], 2);
    EXPECT_EQ(bytes[26], 1 | (2 << 2) | (3 << 4));
    EXPECT_EQ(bytes[29], 2);
    // A spare (0) numbered 1 in two bits, then a board tile (1) on cell 2 in three.
    EXPECT_EQ(bytes[30], 0 | (1 << 1) | (1 << 3) | (2 << 4));
    EXPECT_EQ(bytes[31], 3);
    // Tap on cell 2 after 5 tenths; reshuffle (code 3) after 5; +5 (code 4) after 5.
    EXPECT_EQ(bytes[32], 2 | (5 << 3));
    EXPECT_EQ(bytes[33], 3 | (5 << 3));
    EXPECT_EQ(bytes[34], 4 | (5 << 3));
}

// Random replays: boards of every shape up to the limit, numbers of any width,
// pauses short and long (escapes), every kind of step.
Replay RandomReplay(std::mt19937& rng) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Replay replay;
    replay.fingerprint = static_cast<std::uint32_t>(rng());
    replay.mode = pick(0, 1) == 0 ? Replay::Mode::Endless : Replay::Mode::Daily;
    replay.day = pick(0, 1) == 0 ? 0 : pick(0, 100000);
    for (std::uint32_t& word : replay.random) {
        word = static_cast<std::uint32_t>(rng());
    }
    replay.width = pick(1, kReplayMaxSide);
    replay.height = pick(1, pick(0, 3) == 0 ? kReplayMaxSide : 8);
    const int biggest = pick(0, 3) == 0 ? pick(1, kReplayMaxTile) : pick(1, 40);
    replay.board.resize(static_cast<std::size_t>(replay.width * replay.height));
    for (int& number : replay.board) {
        number = pick(1, biggest);
    }
    replay.energy = pick(0, 1 << 30);
    replay.score = pick(0, 2000000000);
    replay.pool.resize(static_cast<std::size_t>(pick(0, 3) == 0 ? 0 : pick(1, 80)));
    for (int& entry : replay.pool) {
        entry = pick(0, 1) == 0 ? -pick(1, replay.width * replay.height) : pick(0, biggest);
    }
    const int steps = pick(0, 300);
    const int cells = replay.width * replay.height;
    int tenths = 0;
    for (int i = 0; i < steps; ++i) {
        ReplayStep step;
        const int kind = pick(0, 9);
        step.kind = kind == 0 ? ReplayStep::Kind::Reshuffle
                              : (kind == 1 ? ReplayStep::Kind::AddEnergy : ReplayStep::Kind::Tap);
        step.cell = step.kind == ReplayStep::Kind::Tap ? pick(0, cells - 1) : 0;
        tenths += pick(0, 4) == 0 ? pick(0, 200000) : pick(0, 30);
        step.moment = static_cast<float>(static_cast<double>(tenths) / 10.0);
        replay.steps.push_back(step);
    }
    return replay;
}

TEST(ReplayCodec, RandomReplaysComeBackEqual) {
    std::mt19937 rng(20260101U);
    for (int i = 0; i < 300; ++i) {
        const Replay replay = RandomReplay(rng);
        const DecodedReplay decoded = DecodeReplay(EncodeReplay(replay));
        ASSERT_TRUE(decoded.replay.has_value()) << "replay " << i << ": " << decoded.error->message;
        EXPECT_FALSE(decoded.error.has_value());
        ASSERT_EQ(*decoded.replay, replay) << "replay " << i;
    }
}

TEST(ReplayCodec, MomentsRoundToTenthsWithoutDrift) {
    Replay replay = SmallReplay();
    replay.steps.clear();
    // 0.33 s apart: each moment rounds on its own, so the thousandth step is
    // still within a twentieth of a second of where it was.
    for (int i = 1; i <= 1000; ++i) {
        replay.steps.push_back({ReplayStep::Kind::Tap, i % 3, 0.33f * static_cast<float>(i)});
    }
    const DecodedReplay decoded = DecodeReplay(EncodeReplay(replay));
    ASSERT_TRUE(decoded.replay.has_value());
    for (std::size_t i = 0; i < replay.steps.size(); ++i) {
        EXPECT_NEAR(decoded.replay->steps[i].moment, replay.steps[i].moment, 0.051f) << i;
    }
    // A moment before the one ahead of it (a clock that went back) becomes a zero pause.
    replay.steps = {{ReplayStep::Kind::Tap, 0, 2.0f}, {ReplayStep::Kind::Tap, 1, 1.0f}};
    const DecodedReplay backwards = DecodeReplay(EncodeReplay(replay));
    ASSERT_TRUE(backwards.replay.has_value());
    EXPECT_FLOAT_EQ(backwards.replay->steps[1].moment, 2.0f);
}

// Every cut of a valid text, by characters and by bytes: refused, or (where a
// cut leaves a text that still decodes) a replay that agrees with the whole
// one as far as it goes. Run under the address sanitizer too.
TEST(ReplayCodec, EveryTruncationIsRefusedOrAPrefix) {
    std::mt19937 rng(7U);
    for (int i = 0; i < 12; ++i) {
        Replay replay = RandomReplay(rng);
        if (replay.steps.size() > 40) {
            replay.steps.resize(40);
        }
        const std::string text = EncodeReplay(replay);
        for (std::size_t cut = 0; cut < text.size(); ++cut) {
            const DecodedReplay decoded = DecodeReplay(std::string_view(text).substr(0, cut));
            if (decoded.replay) {
                const Replay& part = *decoded.replay;
                EXPECT_EQ(part.board, replay.board);
                ASSERT_LE(part.steps.size(), replay.steps.size());
                for (std::size_t s = 0; s < part.steps.size(); ++s) {
                    EXPECT_EQ(part.steps[s], replay.steps[s]);
                }
            } else {
                ASSERT_TRUE(decoded.error.has_value());
                EXPECT_TRUE(decoded.error->kind == Kind::Truncated ||
                            decoded.error->kind == Kind::NotText)
                    << "cut " << cut << ": " << decoded.error->message;
            }
        }
        const std::vector<std::uint8_t> bytes = BytesOf(text);
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            const std::vector<std::uint8_t> part(bytes.begin(),
                                                 bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            const DecodedReplay decoded = DecodeReplay(Base64UrlEncode(part));
            EXPECT_FALSE(decoded.replay.has_value()) << "byte cut " << cut;
        }
    }
}

// Any byte flipped anywhere: the decoder answers (a replay or a line) without
// reading past its input; the sanitizer run is what shows the "without".
TEST(ReplayCodec, FlippedBytesNeverCrash) {
    const std::vector<std::uint8_t> bytes = BytesOf(EncodeReplay(SmallReplay()));
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<std::uint8_t> damaged = bytes;
            damaged[at] = static_cast<std::uint8_t>(damaged[at] ^ (1U << bit));
            const DecodedReplay decoded = DecodeReplay(Base64UrlEncode(damaged));
            EXPECT_NE(decoded.replay.has_value(), decoded.error.has_value()) << at << ":" << bit;
        }
    }
}

TEST(ReplayCodec, Base64UrlMatchesTheStandardVectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xfe", "-__-"},
    };
    for (const auto& [plain, encoded] : vectors) {
        const std::string p(plain);
        const std::vector<std::uint8_t> bytes(p.begin(), p.end());
        EXPECT_EQ(Base64UrlEncode(bytes), encoded);
        EXPECT_EQ(Base64UrlDecode(encoded), bytes) << encoded;
    }
}

TEST(ReplayCodec, TheTextIsFoundInALinkOrAFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"AbC-_9", "AbC-_9"},
        {"  AbC-_9\n", "AbC-_9"},
        {"https://example.test/play/#replay=AbC-_9", "AbC-_9"},
        {"https://example.test/#replay=AbC&lang=de", "AbC"},
        {"#replay=\r\n", ""},
        {"not a replay", "not a replay"},
    };
    for (const auto& [link, text] : cases) {
        EXPECT_EQ(ReplayTextOf(link), text) << link;
    }
}

// The length of a shared link's text for a long run on the shipped 5 x 6
// board (its tile pool too): 500 taps a second or so apart, a few reshuffles and +5s, a few long
// pauses. Printed for docs/PERFORMANCE.md; held under a size a link carries.
TEST(ReplayCodec, FiveHundredTapRunFitsALink) {
    std::mt19937 rng(500U);
    Replay replay;
    replay.fingerprint = 0x12345678U;
    replay.random[0] = 0x9E3779B9U;
    replay.random[1] = 0x7F4A7C15U;
    replay.random[2] = 0xF39CC060U;
    replay.random[3] = 0x5CEDC834U;
    replay.width = 5;
    replay.height = 6;
    for (int i = 0; i < 30; ++i) {
        replay.board.push_back(std::uniform_int_distribution<int>(1, 7)(rng));
    }
    replay.energy = 5;
    // The tile pool: the board's 30 tiles in a shuffled order and three spares.
    for (int cell = 0; cell < 30; ++cell) {
        replay.pool.push_back(-cell - 1);
    }
    std::shuffle(replay.pool.begin(), replay.pool.end(), rng);
    replay.pool.insert(replay.pool.begin() + 7, {2, 5, 1});
    int tenths = 0;
    for (int i = 0; i < 500; ++i) {
        tenths += i % 50 == 49 ? 80 : std::uniform_int_distribution<int>(3, 25)(rng);
        ReplayStep step{ReplayStep::Kind::Tap, std::uniform_int_distribution<int>(0, 29)(rng),
                        static_cast<float>(tenths) / 10.0f};
        if (i % 97 == 96) {
            step.kind = ReplayStep::Kind::AddEnergy;
        } else if (i % 131 == 130) {
            step.kind = ReplayStep::Kind::Reshuffle;
        }
        replay.steps.push_back(step);
    }
    replay.score = 48210;
    const std::string text = EncodeReplay(replay);
    std::printf("500-tap replay: %zu characters of link text\n", text.size());
    EXPECT_LT(text.size(), 1000U);
    ASSERT_TRUE(DecodeReplay(text).replay.has_value());
}

}  // namespace
