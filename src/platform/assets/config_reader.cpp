#include "platform/assets/config_reader.hpp"

#include <cmath>
#include <limits>

#include "platform/storage/bounded_json.hpp"
#include "platform/text/format.hpp"

namespace rt {

ConfigReader::ConfigReader(std::string fileName, const nlohmann::ordered_json& object,
                           std::set<std::string, std::less<>> overridden, bool fileMissing)
    : fileName_(std::move(fileName)),
      object_(object),
      overridden_(std::move(overridden)),
      fileMissing_(fileMissing) {
    RequireObject(fileName_, object_);
}

void ConfigReader::RequireObject(const std::string& fileName, const nlohmann::ordered_json& value) {
    if (!value.is_object())
        throw ConfigError(rt::Format("{}: must hold a JSON object of fields (got {})", fileName,
                                     Describe(value)));
}

const nlohmann::ordered_json* ConfigReader::Find(std::string_view field) const {
    auto it = object_.find(field);
    return it == object_.end() ? nullptr : &*it;
}

bool ConfigReader::Has(std::string_view field) const {
    return Find(field) != nullptr;
}

const nlohmann::ordered_json* ConfigReader::Raw(std::string_view field) {
    known_.emplace(field);
    return Find(field);
}

int ConfigReader::ToInt(const nlohmann::ordered_json& v) {
    if (!v.is_number_integer()) throw FieldError("must be an integer (got " + Describe(v) + ")");
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)
                               : (v.get<std::int64_t>() < lo || v.get<std::int64_t>() > hi))
        throw FieldError("is out of the integer range (got " + v.dump() + ")");
    return v.get<int>();
}

bool ConfigReader::Read(std::string_view field, int& out) {
    return ReadWith(field, out, ToInt);
}

float ConfigReader::ToFloat(const nlohmann::ordered_json& v) {
    if (!v.is_number()) throw FieldError("must be a number (got " + Describe(v) + ")");
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        throw FieldError("must be a finite number (got " + v.dump() + ")");
    return static_cast<float>(d);
}

bool ConfigReader::Read(std::string_view field, float& out) {
    return ReadWith(field, out, ToFloat);
}

bool ConfigReader::Read(std::string_view field, bool& out) {
    return ReadWith(field, out, [](const nlohmann::ordered_json& v) {
        if (!v.is_boolean()) throw FieldError("must be true or false (got " + Describe(v) + ")");
        return v.get<bool>();
    });
}

bool ConfigReader::Read(std::string_view field, std::string& out) {
    return ReadWith(field, out, [](const nlohmann::ordered_json& v) {
        if (!v.is_string()) throw FieldError("must be a string (got " + Describe(v) + ")");
        return v.get<std::string>();
    });
}

bool ConfigReader::Read(std::string_view field, std::vector<float>& out) {
    return ReadWith(field, out,
                    [](const nlohmann::ordered_json& v) { return ListOf<float>(v, ToFloat); });
}

bool ConfigReader::Read(std::string_view field, std::vector<std::string>& out) {
    return ReadWith(field, out, [](const nlohmann::ordered_json& v) {
        return ListOf<std::string>(v, [](const nlohmann::ordered_json& e) {
            if (!e.is_string()) throw FieldError("must be a string (got " + Describe(e) + ")");
            return e.get<std::string>();
        });
    });
}

void ConfigReader::RequireBetween(std::string_view field, int value, int lo, int hi) const {
    if (value < lo || value > hi)
        Fail(field, rt::Format("must be between {} and {} (got {})", lo, hi, value));
}

void ConfigReader::RequireAtLeast(std::string_view field, int value, int lo) const {
    if (value < lo) Fail(field, rt::Format("must be at least {} (got {})", lo, value));
}

void ConfigReader::RequireNonNegative(std::string_view field, float value) const {
    if (value < 0.0f) Fail(field, rt::Format("must not be negative (got {})", value));
}

void ConfigReader::RequireNonNegative(std::string_view field,
                                      const std::vector<float>& values) const {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] < 0.0f)
            FailAt(field, rt::Format("[{}]", i),
                   rt::Format("must not be negative (got {})", values[i]));
    }
}

void ConfigReader::EachElement(const nlohmann::ordered_json& value, void* target,
                               void (*add)(void* target, const nlohmann::ordered_json& item)) {
    if (!value.is_array()) throw FieldError("must be a list (got " + Describe(value) + ")");
    for (std::size_t i = 0; i < value.size(); ++i) {
        try {
            add(target, value[i]);
        } catch (const FieldError& e) {
            throw FieldError(e.what(), "[" + std::to_string(i) + "]" + e.path());
        }
    }
}

bool ConfigReader::ReadInto(std::string_view field, void* target,
                            void (*assign)(void* target, const nlohmann::ordered_json& value)) {
    const nlohmann::ordered_json* value = Raw(field);
    if (value == nullptr) return false;
    try {
        assign(target, *value);
    } catch (const FieldError& e) {
        FailAt(field, e.path(), e.what());
    } catch (const ConfigError&) {
        throw;
    } catch (const nlohmann::ordered_json::exception& e) {
        FailAt(field, {}, CleanJsonMessage(e.what()));
    } catch (const std::exception& e) {
        FailAt(field, {}, e.what());
    }
    return true;
}

void ConfigReader::Fail(std::string_view field, std::string_view why) const {
    FailAt(field, {}, why);
}

void ConfigReader::FailAt(std::string_view field, std::string_view path,
                          std::string_view why) const {
    std::string line = rt::Format("{}: {}{}", fileName_, field, path);
    if (overridden_.count(field) != 0) line += " (overridden)";
    line += ": ";
    line += why;
    // A value that no one wrote is still a bad value, but the fix is to write one.
    if (overridden_.count(field) == 0 && !Has(field))
        line += fileMissing_ ? "; the file is missing" : "; the field is missing";
    throw ConfigError(line);
}

std::vector<std::string> ConfigReader::UnknownFields() const {
    std::vector<std::string> unknown;
    // By name, so the first one reported is the same however the file is laid out.
    for (const auto& [name, value] : SortedMembers(object_)) {
        if (known_.count(name) == 0) unknown.emplace_back(name);
    }
    return unknown;
}

void ConfigReader::Finish() const {
    auto unknown = UnknownFields();
    if (!unknown.empty()) FailAt(unknown.front(), {}, "unknown field");
}

std::string ConfigReader::Describe(const nlohmann::ordered_json& value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    if (value.is_string() || value.is_number() || value.is_boolean() || value.is_null())
        return std::string(value.type_name()) + " " + text;
    return std::string(value.type_name());
}

std::string ConfigReader::CleanJsonMessage(std::string_view what) {
    // "[json.exception.type_error.302] type must be ..." -> "type must be ..."
    if (!what.empty() && what.front() == '[') {
        auto end = what.find("] ");
        if (end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    std::string out(what);
    for (char& c : out) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    // The parser quotes the whole token it stopped in: a file of garbage with no
    // delimiter would make an error line of megabytes.
    constexpr std::size_t kMaxLength = 240;
    if (out.size() > kMaxLength) {
        std::size_t cut = kMaxLength;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;  // not inside a UTF-8 character
        out.resize(cut);
        out += "...";
    }
    return out;
}

std::optional<glm::vec4> ConfigReader::ParseHexColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text.front() != '#') return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int hi = nibble(text[1 + i * 2]);
        int lo = nibble(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return glm::vec4(channels[0], channels[1], channels[2], channels[3]);
}

}  // namespace rt
