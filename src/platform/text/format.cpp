#include "platform/text/format.hpp"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/math/float_scan.hpp"

namespace rt {
namespace {

// The exact decimal value of a finite double, digits * 10^exponent: a double
// is m * 2^e, which is (m << e) for e >= 0 and m * 5^-e / 10^-e below, both
// integers written out in base 10 from a small big integer. Every digit is
// exact, so any rounding done on them afterwards is exact too. The largest
// (m * 5^1074, for the smallest subnormal) has some 770 digits.
struct Exact {
    std::string digits;  // no leading zeros; "0" for zero
    int exponent = 0;
};

Exact ExactOf(double magnitude) {
    uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);  // no std::bit_cast in the browser's C++ library
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    int e = -1074;
    if (biased != 0) {
        mantissa |= uint64_t{1} << 52;
        e = biased - 1075;
    }
    if (mantissa == 0) return {"0", 0};
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++e;
    }

    // Little-endian 32-bit limbs.
    std::vector<uint32_t> n{static_cast<uint32_t>(mantissa), static_cast<uint32_t>(mantissa >> 32)};
    const auto multiply = [&n](uint32_t by) {
        uint64_t carry = 0;
        for (uint32_t& limb : n) {
            const uint64_t p = static_cast<uint64_t>(limb) * by + carry;
            limb = static_cast<uint32_t>(p);
            carry = p >> 32;
        }
        if (carry != 0) n.push_back(static_cast<uint32_t>(carry));
    };
    Exact out;
    if (e >= 0) {
        for (int left = e; left > 0; left -= 31)
            multiply(uint32_t{1} << (left < 31 ? left : 31));
    } else {
        constexpr uint32_t kFive13 = 1220703125;  // 5^13, the largest power of 5 in 32 bits
        int left = -e;
        for (; left >= 13; left -= 13)
            multiply(kFive13);
        uint32_t rest = 1;
        for (; left > 0; --left)
            rest *= 5;
        multiply(rest);
        out.exponent = e;
    }

    // Base 10^9 chunks from the lowest up, by long division.
    std::vector<uint32_t> chunks;
    while (!n.empty()) {
        uint64_t remainder = 0;
        for (size_t i = n.size(); i-- > 0;) {
            const uint64_t cur = (remainder << 32) | n[i];
            n[i] = static_cast<uint32_t>(cur / 1000000000);
            remainder = cur % 1000000000;
        }
        chunks.push_back(static_cast<uint32_t>(remainder));
        while (!n.empty() && n.back() == 0)
            n.pop_back();
    }
    for (size_t i = chunks.size(); i-- > 0;) {
        char buf[9];
        uint32_t c = chunks[i];
        for (int k = 8; k >= 0; --k) {
            buf[k] = static_cast<char>('0' + c % 10);
            c /= 10;
        }
        out.digits.append(buf, 9);
    }
    const size_t first = out.digits.find_first_not_of('0');
    out.digits.erase(0, first);
    while (out.digits.size() > 1 && out.digits.back() == '0') {
        out.digits.pop_back();
        ++out.exponent;
    }
    return out;
}

// A number d0.d1d2... * 10^point: significant digits without trailing zeros.
struct Decimal {
    std::string digits;
    int point = 0;
};

Decimal Scientific(const Exact& x) {
    return {x.digits, static_cast<int>(x.digits.size()) - 1 + x.exponent};
}

// The first `keep` digits of d, the rest rounded away: half to even when
// `up` is not given, else always up (true) or always down (false).
Decimal RoundTo(const Decimal& d, int keep, std::optional<bool> up = std::nullopt) {
    const int n = static_cast<int>(d.digits.size());
    if (keep >= n) return d;
    bool bump = false;
    if (keep < 0) {
        bump = false;
    } else if (up) {
        bump = *up;
    } else {
        const char next = d.digits[static_cast<size_t>(keep)];
        const bool beyond =
            d.digits.find_first_not_of('0', static_cast<size_t>(keep) + 1) != std::string::npos;
        const bool odd = keep > 0 && ((d.digits[static_cast<size_t>(keep) - 1] - '0') % 2) == 1;
        bump = next > '5' || (next == '5' && (beyond || odd));
    }
    Decimal r{d.digits.substr(0, static_cast<size_t>(keep < 0 ? 0 : keep)), d.point};
    if (bump) {
        int i = keep - 1;
        while (i >= 0 && r.digits[static_cast<size_t>(i)] == '9') {
            r.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            r.digits.insert(r.digits.begin(), '1');
            ++r.point;
        } else {
            ++r.digits[static_cast<size_t>(i)];
        }
    }
    while (!r.digits.empty() && r.digits.back() == '0')
        r.digits.pop_back();
    if (r.digits.empty()) r = {"0", 0};
    return r;
}

void AppendExponentForm(std::string& out, const Decimal& d) {
    out += d.digits[0];
    if (d.digits.size() > 1) {
        out += '.';
        out.append(d.digits, 1);
    }
    out += 'e';
    out += d.point < 0 ? '-' : '+';
    const int e = d.point < 0 ? -d.point : d.point;
    if (e < 10) out += '0';
    out += std::to_string(e);
}

void AppendPlainForm(std::string& out, const Decimal& d) {
    const int n = static_cast<int>(d.digits.size());
    if (d.point < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-d.point - 1), '0');
        out += d.digits;
    } else if (d.point >= n - 1) {
        out += d.digits;
        out.append(static_cast<size_t>(d.point - (n - 1)), '0');
    } else {
        out.append(d.digits, 0, static_cast<size_t>(d.point) + 1);
        out += '.';
        out.append(d.digits, static_cast<size_t>(d.point) + 1);
    }
}

// Plain from 10^-4 up to below 10^upper, exponent form outside.
void AppendGeneral(std::string& out, const Decimal& d, int upper) {
    if (d.digits == "0" || (d.point >= -4 && d.point < upper)) {
        AppendPlainForm(out, d);
    } else {
        AppendExponentForm(out, d);
    }
}

bool ReadsBack(const Decimal& d, double value, bool single) {
    std::string text;
    AppendExponentForm(text, d);
    if (single) return ScanFloat(text.c_str(), nullptr) == static_cast<float>(value);
    return ScanDouble(text.c_str(), nullptr) == value;
}

// The fewest significant digits that read back to the same value; of two
// such, the nearer (the one rounded half to even).
Decimal Shortest(double magnitude, bool single) {
    const Decimal exact = Scientific(ExactOf(magnitude));
    const int most = single ? 9 : 17;
    for (int p = 1; p < most; ++p) {
        const Decimal nearest = RoundTo(exact, p);
        if (ReadsBack(nearest, magnitude, single)) return nearest;
        // Beside a power of two the gap below is half the gap above: the
        // nearest p digits may miss while the other way round still reads back.
        const Decimal down = RoundTo(exact, p, false);
        const bool roundedDown = nearest.digits == down.digits && nearest.point == down.point;
        const Decimal other = roundedDown ? RoundTo(exact, p, true) : down;
        if (ReadsBack(other, magnitude, single)) return other;
    }
    return RoundTo(exact, most);
}

void AppendFixed(std::string& out, double magnitude, int decimals) {
    const Decimal exact = Scientific(ExactOf(magnitude));
    Decimal r = RoundTo(exact, exact.point + 1 + decimals);
    if (r.digits == "0") r.point = 0;
    const int n = static_cast<int>(r.digits.size());
    // The integer part: digits 0..point, then the decimals.
    if (r.point < 0) {
        out += '0';
    } else {
        for (int i = 0; i <= r.point; ++i)
            out += i < n ? r.digits[static_cast<size_t>(i)] : '0';
    }
    if (decimals == 0) return;
    out += '.';
    for (int k = 1; k <= decimals; ++k) {
        const int i = r.point + k;  // the digit of 10^-k
        out += (i >= 0 && i < n) ? r.digits[static_cast<size_t>(i)] : '0';
    }
}

struct FieldLayout {
    bool zero = false;
    int width = 0;
    int precision = -1;
    char type = 0;  // 0, 'f' or 'g'
};

// "[0][width][.precision][f|g]"; false when it is anything else.
bool ParseField(std::string_view s, FieldLayout& layout) {
    size_t i = 0;
    const auto number = [&](int& into) {
        const size_t start = i;
        int v = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            v = v * 10 + (s[i] - '0');
            if (v > 100000) return false;
            ++i;
        }
        into = v;
        return i > start;
    };
    if (i < s.size() && s[i] == '0') {
        layout.zero = true;
        ++i;
    }
    if (i < s.size() && s[i] >= '1' && s[i] <= '9') number(layout.width);
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!number(layout.precision)) return false;
    }
    if (i < s.size() && (s[i] == 'f' || s[i] == 'g')) layout.type = s[i++];
    return i == s.size();
}

void AppendReal(std::string& out, const FormatArg& arg, const FieldLayout& layout) {
    const double v = arg.real;
    if (std::signbit(v)) out += '-';
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    if (std::isinf(v)) {
        out += "inf";
        return;
    }
    const double magnitude = std::fabs(v);
    const bool single = arg.kind == FormatArg::Kind::Float;
    if (layout.type == 'f') {
        AppendFixed(out, magnitude, layout.precision < 0 ? 6 : layout.precision);
    } else if (layout.type == 'g') {
        int p = layout.precision < 0 ? 6 : layout.precision;
        if (p == 0) p = 1;
        AppendGeneral(out, RoundTo(Scientific(ExactOf(magnitude)), p), p);
    } else if (magnitude == 0.0) {
        out += '0';
    } else {
        AppendGeneral(out, Shortest(magnitude, single), 16);
    }
}

void AppendUnsigned(std::string& out, uint64_t v) {
    char buf[20];
    int i = 20;
    do {
        buf[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    out.append(buf + i, static_cast<size_t>(20 - i));
}

// One field's value written and padded to its width; false when the
// field layout does not fit the value.
bool AppendField(std::string& out, const FormatArg& arg, const FieldLayout& layout) {
    using Kind = FormatArg::Kind;
    const bool real = arg.kind == Kind::Float || arg.kind == Kind::Double;
    const bool integer = arg.kind == Kind::Signed || arg.kind == Kind::Unsigned;
    if ((layout.type != 0 || layout.precision >= 0) && !real) return false;
    if (layout.type == 0 && layout.precision >= 0) return false;
    if (layout.zero && !real && !integer) return false;

    const size_t start = out.size();
    switch (arg.kind) {
        case Kind::Bool:
            out += arg.boolean ? "true" : "false";
            break;
        case Kind::Char:
            out += arg.character;
            break;
        case Kind::Text:
            out += arg.text;
            break;
        case Kind::Signed:
            if (arg.signedValue < 0) {
                out += '-';
                AppendUnsigned(out, 0 - static_cast<uint64_t>(arg.signedValue));
            } else {
                AppendUnsigned(out, static_cast<uint64_t>(arg.signedValue));
            }
            break;
        case Kind::Unsigned:
            AppendUnsigned(out, arg.unsignedValue);
            break;
        case Kind::Float:
        case Kind::Double:
            AppendReal(out, arg, layout);
            break;
    }

    const size_t length = out.size() - start;
    const size_t width = static_cast<size_t>(layout.width);
    if (length >= width) return true;
    const size_t fill = width - length;
    const bool finite = integer || (real && std::isfinite(arg.real));
    if (finite && layout.zero) {
        const size_t sign = out[start] == '-' ? 1 : 0;
        out.insert(start + sign, fill, '0');
    } else if (finite || layout.zero) {
        out.insert(start, fill, ' ');
    } else {
        // Texts, and nan or inf unless zero-filled, as the game's texts always
        // were: to the left.
        out.append(fill, ' ');
    }
    return true;
}

}  // namespace

std::optional<std::string> TryFormatArgs(std::string_view pattern,
                                         std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 8 * args.size());
    size_t next = 0;
    bool numbered = false;
    bool automatic = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '}') {
            if (i + 1 >= pattern.size() || pattern[i + 1] != '}') return std::nullopt;
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const size_t close = pattern.find('}', i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view field = pattern.substr(i + 1, close - i - 1);
        const size_t colon = field.find(':');
        const std::string_view index = field.substr(0, colon);
        size_t at = 0;
        if (index.empty()) {
            if (numbered) return std::nullopt;
            automatic = true;
            at = next++;
        } else {
            if (automatic) return std::nullopt;
            numbered = true;
            for (const char d : index) {
                if (d < '0' || d > '9' || at > 1000) return std::nullopt;
                at = at * 10 + static_cast<size_t>(d - '0');
            }
        }
        if (at >= args.size()) return std::nullopt;
        FieldLayout layout;
        if (colon != std::string_view::npos && !ParseField(field.substr(colon + 1), layout))
            return std::nullopt;
        if (!AppendField(out, args[at], layout)) return std::nullopt;
        i = close;
    }
    return out;
}

std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args) {
    std::optional<std::string> text = TryFormatArgs(pattern, args);
    if (!text) throw std::invalid_argument("malformed format pattern: " + std::string(pattern));
    return std::move(*text);
}

}  // namespace rt
