#include "platform/math/float_scan.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

namespace rt {
namespace {

// A decimal number 0.d[0]d[1]...d[nd-1] x 10^dp with up to kMaxDigits digits,
// shifted by powers of two exactly (the digits past the capacity only leave
// `trunc`), then rounded once to the target's bits.
struct Decimal {
    static constexpr int kMaxDigits = 800;
    // The largest shift one step takes: a digit shifted by it still fits the
    // 64-bit accumulator with the carry.
    static constexpr int kMaxShift = 60;

    uint8_t d[kMaxDigits];
    int nd = 0;
    int dp = 0;
    bool neg = false;
    bool trunc = false;  // nonzero digits were dropped past d[nd-1]

    void Trim() {
        while (nd > 0 && d[nd - 1] == 0)
            --nd;
        if (nd == 0) dp = 0;
    }

    void Put(int at, unsigned digit) {
        if (at < kMaxDigits) {
            d[at] = static_cast<uint8_t>(digit);
        } else if (digit != 0) {
            trunc = true;
        }
    }

    // Times 2^k, k <= kMaxShift.
    void LeftShift(int k) {
        // The product has at most nd + 19 digits (2^60 < 10^19): written from
        // the lowest up into a buffer of its own, then moved to the front.
        uint8_t out[kMaxDigits + 20];
        int w = nd + 19;
        uint64_t n = 0;
        for (int r = nd - 1; r >= 0; --r) {
            n += static_cast<uint64_t>(d[r]) << k;
            const uint64_t quo = n / 10;
            out[--w] = static_cast<uint8_t>(n - 10 * quo);
            n = quo;
        }
        while (n > 0) {
            const uint64_t quo = n / 10;
            out[--w] = static_cast<uint8_t>(n - 10 * quo);
            n = quo;
        }
        const int count = nd + 19 - w;
        dp += count - nd;
        nd = 0;
        for (int i = 0; i < count; ++i) {
            Put(i, out[w + i]);
            if (i < kMaxDigits) nd = i + 1;
        }
        Trim();
    }

    // Divided by 2^k, k <= kMaxShift.
    void RightShift(int k) {
        int r = 0;
        int w = 0;
        uint64_t n = 0;
        for (; (n >> k) == 0; ++r) {
            if (r >= nd) {
                if (n == 0) {
                    nd = 0;
                    return;
                }
                while ((n >> k) == 0) {
                    n *= 10;
                    ++r;
                }
                break;
            }
            n = n * 10 + d[r];
        }
        dp -= r - 1;
        const uint64_t mask = (uint64_t{1} << k) - 1;
        for (; r < nd; ++r) {
            const unsigned digit = static_cast<unsigned>(n >> k);
            n &= mask;
            d[w++] = static_cast<uint8_t>(digit);
            n = n * 10 + d[r];
        }
        while (n > 0) {
            const unsigned digit = static_cast<unsigned>(n >> k);
            n &= mask;
            Put(w, digit);
            if (w < kMaxDigits) ++w;
            n *= 10;
        }
        nd = w;
        Trim();
    }

    void Shift(int k) {
        if (nd == 0) return;
        while (k > kMaxShift) {
            LeftShift(kMaxShift);
            k -= kMaxShift;
        }
        while (k < -kMaxShift) {
            RightShift(kMaxShift);
            k += kMaxShift;
        }
        if (k > 0) LeftShift(k);
        if (k < 0) RightShift(-k);
    }

    // The digit at `at` and what follows say the integer part goes up: more
    // than half, or exactly half on an odd digit.
    bool ShouldRoundUp(int at) const {
        if (at < 0 || at >= nd) return false;
        if (d[at] == 5 && at + 1 == nd) {
            if (trunc) return true;
            return at > 0 && d[at - 1] % 2 != 0;
        }
        return d[at] >= 5;
    }

    // The nearest integer, ties to even (below 2^64: the callers' values have
    // at most 54 bits).
    uint64_t RoundedInteger() const {
        uint64_t n = 0;
        int i = 0;
        for (; i < dp && i < nd; ++i)
            n = n * 10 + d[i];
        for (; i < dp; ++i)
            n *= 10;
        if (ShouldRoundUp(dp)) ++n;
        return n;
    }

    // Digits left after the point once the value was shifted to an integer.
    bool HasFraction() const { return nd > dp || trunc; }
};

struct Format {
    int mantBits;
    int expBits;
    int bias;
};
constexpr Format kDouble{52, 11, -1023};
constexpr Format kFloat{23, 8, -127};

// The bits of the nearest value of the format; range tells of an overflow or
// an inexact result below the normal numbers.
uint64_t ToBits(Decimal& dec, const Format& f, bool& range) {
    static constexpr int kPowerSteps[] = {1, 3, 6, 9, 13, 16, 19, 23, 26};
    constexpr int kSteps = static_cast<int>(sizeof kPowerSteps / sizeof kPowerSteps[0]);
    const int maxExp = (1 << f.expBits) - 1;
    uint64_t mant = 0;
    int exp = f.bias;
    range = false;
    bool overflow = false;
    if (dec.nd == 0) {
        // zero
    } else if (dec.dp > 310) {
        overflow = true;
    } else if (dec.dp < -330) {
        range = true;  // far below the smallest number: zero
    } else {
        exp = 0;
        // Into [0.5, 1) x 2^exp.
        while (dec.dp > 0) {
            const int n = dec.dp >= kSteps ? 27 : kPowerSteps[dec.dp];
            dec.Shift(-n);
            exp += n;
        }
        while (dec.dp < 0 || (dec.dp == 0 && dec.d[0] < 5)) {
            const int n = -dec.dp >= kSteps ? 27 : kPowerSteps[-dec.dp];
            dec.Shift(n);
            exp -= n;
        }
        --exp;  // [1, 2) x 2^exp
        bool below = false;
        if (exp < f.bias + 1) {
            // Below the normal numbers: as many bits as the smallest exponent keeps.
            const int n = f.bias + 1 - exp;
            dec.Shift(-n);
            exp += n;
            below = true;
        }
        if (exp - f.bias >= maxExp) {
            overflow = true;
        } else {
            dec.Shift(1 + f.mantBits);
            const bool inexact = dec.HasFraction();
            mant = dec.RoundedInteger();
            // Inexact below the normal numbers, unless rounding reached the
            // smallest of them.
            if (below && inexact && (mant & (uint64_t{1} << f.mantBits)) == 0) range = true;
            if (mant == uint64_t{2} << f.mantBits) {
                // Rounding carried into a new bit.
                mant >>= 1;
                ++exp;
                if (exp - f.bias >= maxExp) overflow = true;
            }
            if (!overflow && (mant & (uint64_t{1} << f.mantBits)) == 0) exp = f.bias;
        }
    }
    if (overflow) {
        mant = 0;
        exp = maxExp + f.bias;
        range = true;
    }
    uint64_t bits = mant & ((uint64_t{1} << f.mantBits) - 1);
    bits |= static_cast<uint64_t>((exp - f.bias) & maxExp) << f.mantBits;
    if (dec.neg) bits |= uint64_t{1} << (f.mantBits + f.expBits);
    return bits;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsNoCase(const char* s, const char* word) {
    for (; *word != '\0'; ++s, ++word) {
        if (Lower(*s) != *word) return false;
    }
    return true;
}

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// An exponent's digits after e or p, capped far beyond any format's range.
// Null when there are no digits (the letter is then not part of the number).
const char* ReadExponent(const char* s, int& out) {
    int sign = 1;
    if (*s == '+' || *s == '-') {
        if (*s == '-') sign = -1;
        ++s;
    }
    if (!IsDigit(*s)) return nullptr;
    int e = 0;
    for (; IsDigit(*s); ++s) {
        if (e < 100000) e = e * 10 + (*s - '0');
    }
    out = sign * e;
    return s;
}

// The digits after "0x"; null when there is not one hexadecimal digit.
const char* ReadHex(const char* s, Decimal& dec) {
    // The first 60 significant bits exactly, the rest as one sticky bit below
    // them: enough to round to 53 bits as the whole number would.
    uint64_t mant = 0;
    int bits = 0;
    int exp2 = 0;
    bool sticky = false;
    bool digits = false;
    bool dot = false;
    for (;; ++s) {
        if (*s == '.' && !dot) {
            dot = true;
            continue;
        }
        const int v = HexValue(*s);
        if (v < 0) break;
        digits = true;
        if (mant == 0 && v == 0) {
            if (dot) exp2 -= 4;
            continue;
        }
        if (bits < 60) {
            mant = (mant << 4) | static_cast<uint64_t>(v);
            bits += 4;
            if (dot) exp2 -= 4;
        } else {
            if (v != 0) sticky = true;
            if (!dot) exp2 += 4;
        }
    }
    if (!digits) return nullptr;
    if (Lower(*s) == 'p') {
        int e = 0;
        if (const char* after = ReadExponent(s + 1, e)) {
            exp2 += e;
            s = after;
        }
    }
    if (sticky) {
        mant = (mant << 1) | 1;
        exp2 -= 1;
    }
    // The integer's decimal digits, then shifted by the binary exponent.
    char text[24];
    int n = 0;
    for (uint64_t m = mant; m > 0; m /= 10)
        text[n++] = static_cast<char>(m % 10);
    dec.nd = n;
    dec.dp = n;
    for (int i = 0; i < n; ++i)
        dec.d[i] = static_cast<uint8_t>(text[n - 1 - i]);
    dec.Trim();
    if (exp2 > 4000) exp2 = 4000;
    if (exp2 < -4000) exp2 = -4000;
    dec.Shift(exp2);
    return s;
}

// Decimal digits with an optional point and exponent; null when there is not
// one digit.
const char* ReadDecimal(const char* s, Decimal& dec) {
    bool digits = false;
    bool dot = false;
    for (;; ++s) {
        if (*s == '.' && !dot) {
            dot = true;
            dec.dp = dec.nd;
            continue;
        }
        if (!IsDigit(*s)) break;
        digits = true;
        const unsigned v = static_cast<unsigned>(*s - '0');
        if (v == 0 && dec.nd == 0) {
            --dec.dp;  // a leading zero
            continue;
        }
        if (dec.nd < Decimal::kMaxDigits) {
            dec.d[dec.nd++] = static_cast<uint8_t>(v);
        } else if (v != 0) {
            dec.trunc = true;
        }
    }
    if (!digits) return nullptr;
    if (!dot) dec.dp = dec.nd;
    if (Lower(*s) == 'e') {
        int e = 0;
        if (const char* after = ReadExponent(s + 1, e)) {
            dec.dp += e;
            s = after;
        }
    }
    dec.Trim();
    return s;
}

template <class T>
T Scan(const char* text, char** end, const Format& f) {
    const char* s = text;
    while (IsSpace(*s))
        ++s;
    Decimal dec;
    if (*s == '+' || *s == '-') {
        dec.neg = *s == '-';
        ++s;
    }
    const T sign = dec.neg ? T(-1) : T(1);
    const char* stop = nullptr;
    T value = 0;
    if (StartsNoCase(s, "inf")) {
        stop = s + (StartsNoCase(s, "infinity") ? 8 : 3);
        value = sign * std::numeric_limits<T>::infinity();
    } else if (StartsNoCase(s, "nan")) {
        stop = s + 3;
        if (*stop == '(') {
            const char* p = stop + 1;
            while (IsDigit(*p) || (Lower(*p) >= 'a' && Lower(*p) <= 'z') || *p == '_')
                ++p;
            if (*p == ')') stop = p + 1;
        }
        // Unsigned, as the C library reads "-nan" too.
        value = std::numeric_limits<T>::quiet_NaN();
    } else {
        if (s[0] == '0' && Lower(s[1]) == 'x') {
            stop = ReadHex(s + 2, dec);
            // "0x" alone is the number 0 and an x left over.
            if (stop == nullptr) {
                stop = s + 1;
                dec.nd = 0;
            }
        } else {
            stop = ReadDecimal(s, dec);
        }
        if (stop != nullptr) {
            bool range = false;
            const uint64_t bits = ToBits(dec, f, range);
            if (range) errno = ERANGE;
            if constexpr (sizeof(T) == sizeof(uint64_t)) {
                std::memcpy(&value, &bits, sizeof value);
            } else {
                const auto narrow = static_cast<uint32_t>(bits);
                std::memcpy(&value, &narrow, sizeof value);
            }
        }
    }
    if (end != nullptr) *end = const_cast<char*>(stop != nullptr ? stop : text);
    return value;
}

}  // namespace

double ScanDouble(const char* text, char** end) {
    return Scan<double>(text, end, kDouble);
}

float ScanFloat(const char* text, char** end) {
    return Scan<float>(text, end, kFloat);
}

}  // namespace rt
