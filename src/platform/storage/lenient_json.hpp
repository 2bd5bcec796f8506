#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/obscured/obscured.hpp"

namespace rt::lenient_json {

// Readers for records that must survive damage field by field (the save file):
// each leaves `out` alone unless the key is there with a usable value, and none
// of them throws.

using Json = nlohmann::ordered_json;

inline void ReadInt(const Json& json, std::string_view key, int& out) {
    const auto it = json.find(key);
    if (it == json.end()) return;
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<int>::max())) out = static_cast<int>(v);
    } else if (it->is_number_integer()) {
        const auto v = it->get<int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            out = static_cast<int>(v);
    }
}

inline void ReadBool(const Json& json, std::string_view key, bool& out) {
    const auto it = json.find(key);
    if (it != json.end() && it->is_boolean()) out = it->get<bool>();
}

inline void ReadString(const Json& json, std::string_view key, std::string& out) {
    const auto it = json.find(key);
    if (it != json.end() && it->is_string()) out = it->template get<std::string>();
}

inline void ReadDouble(const Json& json, std::string_view key, double& out) {
    const auto it = json.find(key);
    if (it != json.end() && it->is_number()) out = it->get<double>();
}

template <class T>
bool TryReadObscured(const Json& value, Obscured<T>& out) {
    try {
        Obscured<T> read;
        value.get_to(read);
        out = read.Get();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

template <class T>
void ReadObscured(const Json& json, std::string_view key, Obscured<T>& out) {
    const auto it = json.find(key);
    if (it != json.end()) TryReadObscured(*it, out);
}

inline bool ReadFloat(const Json& json, std::string_view key, float& out) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number()) return false;
    const double d = it->get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace rt::lenient_json
