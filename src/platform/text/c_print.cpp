#include "platform/text/c_print.hpp"

#include <cstdint>

namespace rt {
namespace {

class Sink {
  public:
    Sink(char* out, std::size_t size) : out_(out), size_(size) {}

    void Put(char c) {
        if (length_ + 1 < size_) out_[length_] = c;
        ++length_;
    }

    void Repeat(char c, int count) {
        for (; count > 0; --count)
            Put(c);
    }

    void Text(const char* text, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            Put(text[i]);
    }

    int Finish() {
        if (size_ > 0) out_[length_ < size_ ? length_ : size_ - 1] = '\0';
        return static_cast<int>(length_);
    }

  private:
    char* out_;
    std::size_t size_;
    std::size_t length_ = 0;
};

enum class Length { None, Char, Short, Long, LongLong, Size, Max, Diff, LongDouble };

struct Flags {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    int width = 0;
    int precision = -1;
    Length length = Length::None;
};

// A field of prefix (sign, 0x), leading zeros and body, padded to the width.
void Field(Sink& sink, const Flags& flags, const char* prefix, std::size_t prefixLength, int zeros,
           const char* body, std::size_t bodyLength) {
    const int content =
        static_cast<int>(prefixLength) + (zeros > 0 ? zeros : 0) + static_cast<int>(bodyLength);
    int pad = flags.width > content ? flags.width - content : 0;
    if (!flags.left && flags.zero) {
        zeros += pad;
        pad = 0;
    }
    if (!flags.left) sink.Repeat(' ', pad);
    sink.Text(prefix, prefixLength);
    sink.Repeat('0', zeros);
    sink.Text(body, bodyLength);
    if (flags.left) sink.Repeat(' ', pad);
}

void Integer(Sink& sink, Flags flags, std::uintmax_t magnitude, bool negative, char conversion) {
    const bool signedConversion = conversion == 'd' || conversion == 'i';
    const unsigned base = conversion == 'o'                          ? 8
                          : (conversion == 'x' || conversion == 'X') ? 16
                                                                     : 10;
    const char* digits = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char body[32];
    std::size_t at = sizeof body;
    for (std::uintmax_t rest = magnitude; rest != 0; rest /= base)
        body[--at] = digits[rest % base];
    const auto bodyLength = static_cast<int>(sizeof body - at);
    // A precision is the least count of digits and turns the zero flag off.
    int zeros = flags.precision > bodyLength ? flags.precision - bodyLength : 0;
    if (flags.precision >= 0) flags.zero = false;
    if (flags.precision < 0 && magnitude == 0) zeros = 1;
    char prefix[2];
    std::size_t prefixLength = 0;
    if (signedConversion && negative)
        prefix[prefixLength++] = '-';
    else if (signedConversion && flags.plus)
        prefix[prefixLength++] = '+';
    else if (signedConversion && flags.space)
        prefix[prefixLength++] = ' ';
    if (flags.alternate && base == 16 && magnitude != 0) {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = conversion;
    }
    if (flags.alternate && base == 8 && zeros == 0 && (bodyLength == 0 || body[at] != '0'))
        zeros = 1;
    Field(sink, flags, prefix, prefixLength, zeros, body + at,
          static_cast<std::size_t>(bodyLength));
}

std::intmax_t SignedArgument(Length length, std::va_list& args) {
    switch (length) {
        case Length::Char:
            return static_cast<signed char>(va_arg(args, int));
        case Length::Short:
            return static_cast<short>(va_arg(args, int));
        case Length::Long:
            return va_arg(args, long);
        case Length::LongLong:
            return va_arg(args, long long);
        case Length::Size:
        case Length::Diff:
            return va_arg(args, std::ptrdiff_t);
        case Length::Max:
            return va_arg(args, std::intmax_t);
        case Length::None:
        case Length::LongDouble:
            break;
    }
    return va_arg(args, int);
}

std::uintmax_t UnsignedArgument(Length length, std::va_list& args) {
    switch (length) {
        case Length::Char:
            return static_cast<unsigned char>(va_arg(args, unsigned));
        case Length::Short:
            return static_cast<unsigned short>(va_arg(args, unsigned));
        case Length::Long:
            return va_arg(args, unsigned long);
        case Length::LongLong:
            return va_arg(args, unsigned long long);
        case Length::Size:
        case Length::Diff:
            return va_arg(args, std::size_t);
        case Length::Max:
            return va_arg(args, std::uintmax_t);
        case Length::None:
        case Length::LongDouble:
            break;
    }
    return va_arg(args, unsigned);
}

// Reads a width or precision: digits, or * for the next int argument.
int Count(const char*& at, std::va_list& args) {
    if (*at == '*') {
        ++at;
        return va_arg(args, int);
    }
    int count = 0;
    for (; *at >= '0' && *at <= '9'; ++at)
        count = count * 10 + (*at - '0');
    return count;
}

Length ReadLength(const char*& at) {
    switch (*at) {
        case 'h':
            ++at;
            if (*at == 'h') {
                ++at;
                return Length::Char;
            }
            return Length::Short;
        case 'l':
            ++at;
            if (*at == 'l') {
                ++at;
                return Length::LongLong;
            }
            return Length::Long;
        case 'z':
            ++at;
            return Length::Size;
        case 'j':
            ++at;
            return Length::Max;
        case 't':
            ++at;
            return Length::Diff;
        case 'L':
            ++at;
            return Length::LongDouble;
        default:
            return Length::None;
    }
}

// One conversion, from just past its '%'; returns where the format goes on.
const char* Convert(Sink& sink, const char* start, std::va_list& args) {
    const char* at = start;
    Flags flags;
    for (;; ++at) {
        if (*at == '-')
            flags.left = true;
        else if (*at == '0')
            flags.zero = true;
        else if (*at == '+')
            flags.plus = true;
        else if (*at == ' ')
            flags.space = true;
        else if (*at == '#')
            flags.alternate = true;
        else
            break;
    }
    flags.width = Count(at, args);
    if (flags.width < 0) {
        flags.left = true;
        flags.width = -flags.width;
    }
    if (*at == '.') {
        ++at;
        flags.precision = Count(at, args);
        if (flags.precision < 0) flags.precision = -1;
    }
    flags.length = ReadLength(at);
    const char conversion = *at;
    switch (conversion) {
        case 'd':
        case 'i': {
            const std::intmax_t value = SignedArgument(flags.length, args);
            const std::uintmax_t magnitude = value < 0 ? 0 - static_cast<std::uintmax_t>(value)
                                                       : static_cast<std::uintmax_t>(value);
            Integer(sink, flags, magnitude, value < 0, conversion);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            Integer(sink, flags, UnsignedArgument(flags.length, args), false, conversion);
            break;
        case 'p': {
            flags.alternate = true;
            flags.length = Length::None;
            const auto address = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
            Integer(sink, flags, address, false, 'x');
            break;
        }
        case 'c': {
            const char c = static_cast<char>(va_arg(args, int));
            flags.zero = false;
            Field(sink, flags, "", 0, 0, &c, 1);
            break;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            if (text == nullptr) text = "(null)";
            std::size_t length = 0;
            while (text[length] != '\0' &&
                   (flags.precision < 0 || length < static_cast<std::size_t>(flags.precision)))
                ++length;
            flags.zero = false;
            Field(sink, flags, "", 0, 0, text, length);
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (flags.length == Length::LongDouble)
                static_cast<void>(va_arg(args, long double));
            else
                static_cast<void>(va_arg(args, double));
            flags.zero = false;
            Field(sink, flags, "", 0, 0, "?", 1);
            break;
        case '%':
            sink.Put('%');
            break;
        case '\0':
            // A lone '%' at the end stays as it is.
            sink.Put('%');
            return at;
        default:
            sink.Put('%');
            sink.Text(start, static_cast<std::size_t>(at - start) + 1);
            break;
    }
    return at + 1;
}

}  // namespace

int PrintC(char* out, std::size_t size, const char* format, std::va_list args) {
    Sink sink(out, size);
    std::va_list rest;
    va_copy(rest, args);
    for (const char* at = format; *at != '\0';) {
        if (*at != '%') {
            sink.Put(*at++);
            continue;
        }
        at = Convert(sink, at + 1, rest);
    }
    va_end(rest);
    return sink.Finish();
}

}  // namespace rt
