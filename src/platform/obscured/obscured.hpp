#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/math/bit_cast.hpp"

namespace rt {

namespace obscured_detail {

// A fresh masking key. Drawn from a generator of its own (seeded from the
// system's entropy source), never from the game's seeded random source:
// masking must not change which numbers the game draws.
uint64_t NextKey();

template <class T>
struct Traits;

template <>
struct Traits<int> {
    using Bits = uint32_t;
    using Wire = int32_t;
    static constexpr const char* kName = "int";
    static Bits ToBits(int v) { return BitCast<Bits>(v); }
    static bool Valid(Bits) { return true; }
    static int FromBits(Bits b) { return BitCast<int>(b); }
};

template <>
struct Traits<bool> {
    using Bits = uint32_t;
    using Wire = int32_t;
    static constexpr const char* kName = "bool";
    static Bits ToBits(bool v) { return v ? 1u : 0u; }
    static bool Valid(Bits b) { return b <= 1u; }
    static bool FromBits(Bits b) { return b != 0u; }
};

template <>
struct Traits<float> {
    using Bits = uint32_t;
    using Wire = int32_t;
    static constexpr const char* kName = "float";
    static Bits ToBits(float v) { return BitCast<Bits>(v); }
    static bool Valid(Bits) { return true; }
    static float FromBits(Bits b) { return BitCast<float>(b); }
};

template <>
struct Traits<double> {
    using Bits = uint64_t;
    using Wire = int64_t;
    static constexpr const char* kName = "double";
    static Bits ToBits(double v) { return BitCast<Bits>(v); }
    static bool Valid(Bits) { return true; }
    static double FromBits(Bits b) { return BitCast<double>(b); }
};

}  // namespace obscured_detail

static_assert(sizeof(int) == 4, "obscured ints are stored as 32-bit patterns");

// A value kept masked in memory (XOR a random key that changes at every
// write), so a memory scanner does not find the plain number. It converts to
// and from the plain type implicitly: game code uses it as the plain value.
template <class T>
class Obscured {
    using Tr = obscured_detail::Traits<T>;

  public:
    using ValueType = T;
    using Bits = typename Tr::Bits;

    Obscured() { Set(T{}); }
    Obscured(T value) { Set(value); }  // NOLINT(google-explicit-constructor)
    Obscured& operator=(T value) {
        Set(value);
        return *this;
    }

    operator T() const { return Get(); }  // NOLINT(google-explicit-constructor)
    T Get() const { return Tr::FromBits(hidden_ ^ key_); }
    void Set(T value) {
        key_ = static_cast<Bits>(obscured_detail::NextKey());
        hidden_ = Tr::ToBits(value) ^ key_;
    }

    // The masked form, for serialisation: plain bits = hidden ^ key.
    Bits Key() const { return key_; }
    Bits Hidden() const { return hidden_; }

    Obscured& operator+=(T v) requires(!std::is_same_v<T, bool>) {
        Set(Get() + v);
        return *this;
    }
    Obscured& operator-=(T v) requires(!std::is_same_v<T, bool>) {
        Set(Get() - v);
        return *this;
    }
    Obscured& operator*=(T v) requires(!std::is_same_v<T, bool>) {
        Set(Get() * v);
        return *this;
    }
    Obscured& operator/=(T v) requires(!std::is_same_v<T, bool>) {
        Set(Get() / v);
        return *this;
    }
    Obscured& operator%=(T v) requires std::is_same_v<T, int> {
        Set(Get() % v);
        return *this;
    }
    Obscured& operator++() requires(!std::is_same_v<T, bool>) {
        Set(Get() + T{1});
        return *this;
    }
    Obscured& operator--() requires(!std::is_same_v<T, bool>) {
        Set(Get() - T{1});
        return *this;
    }
    T operator++(int) requires(!std::is_same_v<T, bool>) {
        T old = Get();
        Set(old + T{1});
        return old;
    }
    T operator--(int) requires(!std::is_same_v<T, bool>) {
        T old = Get();
        Set(old - T{1});
        return old;
    }

  private:
    Bits key_ = 0;
    Bits hidden_ = 0;
};

using ObscuredInt = Obscured<int>;
using ObscuredBool = Obscured<bool>;
using ObscuredFloat = Obscured<float>;
using ObscuredDouble = Obscured<double>;

// --- JSON --------------------------------------------------------------------
// Written as {"key": K, "hidden": H} with H ^ K the plain value (ints, bools)
// or its IEEE bit pattern (floats, doubles), K and H signed integers of the
// value's width, and K fresh at every write. Read from that object, or from a
// bare number (bool for ObscuredBool) as a hand-written file may hold.

namespace obscured_detail {

template <class BasicJsonType>
[[noreturn]] void Fail(const BasicJsonType& j, const std::string& what) {
    throw BasicJsonType::type_error::create(302, what, &j);
}

// An integer field of the masked object, as the bit pattern of its width.
template <class Wire, class BasicJsonType>
std::make_unsigned_t<Wire> ReadWire(const BasicJsonType& j, const char* field, const char* name) {
    using Bits = std::make_unsigned_t<Wire>;
    const auto it = j.find(field);
    if (it == j.end())
        Fail(j, std::string("obscured ") + name + " lacks the field \"" + field + "\"");
    const BasicJsonType& v = *it;
    if (v.is_number_unsigned()) {
        if (v.template get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<Wire>::max()))
            return static_cast<Bits>(v.template get<uint64_t>());
    } else if (v.is_number_integer()) {
        const int64_t n = v.template get<int64_t>();
        if (n >= std::numeric_limits<Wire>::min() && n <= std::numeric_limits<Wire>::max())
            return BitCast<Bits>(static_cast<Wire>(n));
    }
    Fail(v, std::string("obscured ") + name + " field \"" + field + "\" must be a " +
                std::to_string(sizeof(Wire) * 8) + "-bit signed integer, but is " +
                (v.is_number() ? v.dump() : std::string(v.type_name())));
}

template <class T, class BasicJsonType>
T ReadBare(const BasicJsonType& j) {
    const std::string expected = std::string("type must be an obscured ") + Traits<T>::kName +
                                 " (an object with \"key\" " + "and \"hidden\") or a " +
                                 (std::is_same_v<T, bool> ? "bool" : "number") + ", but is ";
    if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean()) return j.template get<bool>();
    } else if constexpr (std::is_same_v<T, int>) {
        if (j.is_number_unsigned()) {
            if (j.template get<uint64_t>() <=
                static_cast<uint64_t>(std::numeric_limits<int>::max()))
                return static_cast<int>(j.template get<uint64_t>());
            Fail(j, "obscured int out of range: " + j.dump());
        }
        if (j.is_number_integer()) {
            const int64_t n = j.template get<int64_t>();
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                return static_cast<int>(n);
            Fail(j, "obscured int out of range: " + j.dump());
        }
        if (j.is_number_float()) Fail(j, "obscured int must be a whole number, but is " + j.dump());
    } else if constexpr (std::is_same_v<T, float>) {
        if (j.is_number()) {
            const double d = j.template get<double>();
            if (std::isfinite(d) &&
                std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
                Fail(j, "obscured float out of range: " + j.dump());
            return static_cast<float>(d);
        }
    } else {
        if (j.is_number()) return j.template get<double>();
    }
    Fail(j, expected + j.type_name());
}

}  // namespace obscured_detail

template <class BasicJsonType, class T>
void to_json(BasicJsonType& j, const Obscured<T>& value) {
    using Tr = obscured_detail::Traits<T>;
    using Bits = typename Tr::Bits;
    using Wire = typename Tr::Wire;
    const Bits key = static_cast<Bits>(obscured_detail::NextKey());
    const Bits hidden = Tr::ToBits(value.Get()) ^ key;
    j = BasicJsonType::object();
    j["key"] = BitCast<Wire>(key);
    j["hidden"] = BitCast<Wire>(hidden);
}

template <class BasicJsonType, class T>
void from_json(const BasicJsonType& j, Obscured<T>& value) {
    using Tr = obscured_detail::Traits<T>;
    using Wire = typename Tr::Wire;
    if (!j.is_object()) {
        value = obscured_detail::ReadBare<T>(j);
        return;
    }
    const auto key = obscured_detail::ReadWire<Wire>(j, "key", Tr::kName);
    const auto hidden = obscured_detail::ReadWire<Wire>(j, "hidden", Tr::kName);
    const auto bits = key ^ hidden;
    if (!Tr::Valid(bits))
        obscured_detail::Fail(j, std::string("obscured ") + Tr::kName + " unmasks to " +
                                     std::to_string(bits) + ", which is neither 0 nor 1");
    value = Tr::FromBits(bits);
}

}  // namespace rt
