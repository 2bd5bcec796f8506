#pragma once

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

// Text parsed as JSON, or nothing with the reason in *error: a syntax error, a
// number beyond a double, a NUL byte, or nesting deeper than maxDepth. Never throws a parser
// exception.
template <class Json>
std::optional<Json> ParseBoundedJson(std::string_view text, std::string* error = nullptr,
                                     int maxDepth = kMaxJsonDepth) {
    struct TooDeep {};
    using Event = typename Json::parse_event_t;
    auto guard = [maxDepth](int depth, Event event, Json&) {
        // depth counts the containers around this one: the top level is 0.
        if ((event == Event::object_start || event == Event::array_start) && depth >= maxDepth)
            throw TooDeep{};
        return true;
    };
    // The parser takes a NUL byte for the end of the text and would quietly drop
    // whatever follows it; no JSON text holds one.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        if (error != nullptr) *error = "a NUL byte at offset " + std::to_string(nul);
        return std::nullopt;
    }
    try {
        return Json::parse(text, guard);
    } catch (const TooDeep&) {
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
