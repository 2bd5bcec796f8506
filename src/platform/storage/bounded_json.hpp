#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace rt {

// Far deeper than anything the game writes or authors (its deepest file nests
// five levels), yet shallow enough for every recursive walk of a value: copying,
// comparing and printing recurse once per level, and a value nested 100,000 deep
// overflows the stack in any of them. Stopping the parser at the limit also keeps
// a file of millions of '[' from costing gigabytes before it is rejected.
inline constexpr int kMaxJsonDepth = 64;

namespace detail {

struct JsonTooDeep {};

// The library's own value builder, with the depth counted on the way: the
// game's every JSON text is read through this one event handler, so the
// browser's module carries one parser instance (the library's parse with a
// callback would bring a second builder and the parse routine that serves
// both).
template <class Json>
class DepthBoundJsonSax {
  public:
    DepthBoundJsonSax(Json& result, int maxDepth) : build_(result, true), maxDepth_(maxDepth) {}

    bool null() { return build_.null(); }
    bool boolean(bool value) { return build_.boolean(value); }
    bool number_integer(typename Json::number_integer_t value) {
        return build_.number_integer(value);
    }
    bool number_unsigned(typename Json::number_unsigned_t value) {
        return build_.number_unsigned(value);
    }
    bool number_float(typename Json::number_float_t value, const typename Json::string_t& text) {
        return build_.number_float(value, text);
    }
    bool string(typename Json::string_t& value) { return build_.string(value); }
    bool binary(typename Json::binary_t& value) { return build_.binary(value); }
    bool start_object(std::size_t size) {
        Enter();
        return build_.start_object(size);
    }
    bool key(typename Json::string_t& name) { return build_.key(name); }
    bool end_object() {
        --depth_;
        return build_.end_object();
    }
    bool start_array(std::size_t size) {
        Enter();
        return build_.start_array(size);
    }
    bool end_array() {
        --depth_;
        return build_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        return build_.parse_error(position, token, error);
    }

  private:
    // depth_ counts the containers around the one starting: the top level is 0.
    void Enter() {
        if (depth_ >= maxDepth_) throw JsonTooDeep{};
        ++depth_;
    }

    nlohmann::detail::json_sax_dom_parser<Json> build_;
    int maxDepth_;
    int depth_ = 0;
};

}  // namespace detail

// Text parsed as JSON, or nothing with the reason in *error: a syntax error, a
// number beyond a double, a NUL byte, or nesting deeper than maxDepth. Never throws a parser
// exception.
template <class Json>
std::optional<Json> ParseBoundedJson(std::string_view text, std::string* error = nullptr,
                                     int maxDepth = kMaxJsonDepth) {
    // The parser takes a NUL byte for the end of the text and would quietly drop
    // whatever follows it; no JSON text holds one.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        if (error != nullptr) *error = "a NUL byte at offset " + std::to_string(nul);
        return std::nullopt;
    }
    Json result;
    detail::DepthBoundJsonSax<Json> sax(result, maxDepth);
    try {
        Json::sax_parse(text, &sax);
        return result;
    } catch (const detail::JsonTooDeep&) {
        if (error != nullptr) *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    } catch (const typename Json::exception& e) {
        if (error != nullptr) *error = e.what();
    }
    return std::nullopt;
}

// The members of an object by key, in the order a sorted map would walk them.
// The game keeps one JSON type, which remembers the order keys were written in;
// a reader that reports the first bad member walks them sorted, so which of
// several a message names does not depend on how the file was laid out. The
// views and pointers live as long as `object` is left unchanged. Objects the
// game reads hold a handful of members, so an insertion sort does: smaller in
// the browser's module than a general sort for each kind of element.
template <class Json>
std::vector<std::pair<std::string_view, const Json*>> SortedMembers(const Json& object) {
    std::vector<std::pair<std::string_view, const Json*>> members;
    members.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        std::pair<std::string_view, const Json*> member{it.key(), &it.value()};
        auto at = members.end();
        while (at != members.begin() && member.first < (at - 1)->first)
            --at;
        members.insert(at, member);
    }
    return members;
}

}  // namespace rt
