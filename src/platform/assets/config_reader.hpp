#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace rt {

// A configuration file the game cannot start with. what() is one line that names
// the file and, where there is one, the field:
//   "LevelsConfiguration.json: Width: must be between 1 and 64 (got 0)"
class ConfigError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Thrown by a field converter for a value it cannot take; the reader turns it into
// a ConfigError that names the file and the field. `path` locates the part of the
// value at fault ("[2]", ".color").
class FieldError : public std::runtime_error {
  public:
    explicit FieldError(const std::string& why, std::string path = {})
        : std::runtime_error(why), path_(std::move(path)) {}
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Reads the fields of one configuration file into typed members, strictly: an int
// takes only an integer, a float any number, a bool only a bool, a string only a
// string. A field that is absent leaves the member as it is (its value on
// construction). Every field read is remembered, so that Finish() can reject the
// fields nobody asked for, which are almost always typos.
class ConfigReader {
  public:
    // `fileName` is what messages call the file ("LevelsConfiguration.json").
    // `overridden` names the fields whose value came from an override instead of
    // the file, so that a bad override is not blamed on the file. `fileMissing`
    // says the file does not exist (the object then holds only overrides).
    ConfigReader(std::string fileName, const nlohmann::ordered_json& object,
                 std::set<std::string, std::less<>> overridden = {}, bool fileMissing = false);

    const std::string& fileName() const { return fileName_; }
    bool Has(std::string_view field) const;
    // The raw value of a field, or null when absent; marks the field as known.
    const nlohmann::ordered_json* Raw(std::string_view field);

    // Each returns true when the field was present (and read).
    bool Read(std::string_view field, int& out);
    bool Read(std::string_view field, float& out);
    bool Read(std::string_view field, bool& out);
    bool Read(std::string_view field, std::string& out);
    bool Read(std::string_view field, std::vector<float>& out);
    bool Read(std::string_view field, std::vector<std::string>& out);

    // Reads a field through `convert(const nlohmann::ordered_json&) -> T`. The converter
    // reports a bad value by throwing FieldError; a json or standard exception it
    // lets through is reported the same way.
    template <class T, class Convert>
    bool ReadWith(std::string_view field, T& out, Convert&& convert) {
        struct Into {
            T* out;
            std::remove_reference_t<Convert>* convert;
        } into{&out, &convert};
        return ReadInto(field, &into, [](void* target, const nlohmann::ordered_json& value) {
            Into& to = *static_cast<Into*>(target);
            *to.out = (*to.convert)(value);
        });
    }

    // Range checks on the value a member ends up with, whether it came from the
    // file or is still its value on construction.
    void RequireBetween(std::string_view field, int value, int lo, int hi) const;
    void RequireAtLeast(std::string_view field, int value, int lo) const;
    void RequireNonNegative(std::string_view field, float value) const;
    void RequireNonNegative(std::string_view field, const std::vector<float>& values) const;

    [[noreturn]] void Fail(std::string_view field, std::string_view why) const;
    [[noreturn]] void FailAt(std::string_view field, std::string_view path,
                             std::string_view why) const;

    // The fields of the object that no Read has asked for yet, by name.
    std::vector<std::string> UnknownFields() const;
    // Rejects the first unknown field.
    void Finish() const;

    // Throws the error the constructor gives for a file whose top level is not an
    // object of fields.
    static void RequireObject(const std::string& fileName, const nlohmann::ordered_json& value);

    // Helpers shared by converters.
    // A JSON list through `element(const nlohmann::ordered_json&) -> T`; a FieldError of an
    // element is located by its index ("[2]").
    template <class T, class Element>
    static std::vector<T> ListOf(const nlohmann::ordered_json& value, Element&& element);
    static std::string Describe(const nlohmann::ordered_json& value);
    // A JSON integer that fits an int; FieldError otherwise.
    static int ToInt(const nlohmann::ordered_json& value);
    // Any finite JSON number that fits a float; FieldError otherwise.
    static float ToFloat(const nlohmann::ordered_json& value);
    // A parser's message as one line of at most a few hundred characters.
    static std::string CleanJsonMessage(std::string_view what);
    // "#RRGGBB" or "#RRGGBBAA" into a colour with channels in [0, 1].
    static std::optional<glm::vec4> ParseHexColor(std::string_view text);

  private:
    const nlohmann::ordered_json* Find(std::string_view field) const;
    // ListOf's list check and the index put in front of an element's error,
    // once for every element type: `add(target, item)` reads and keeps one.
    static void EachElement(const nlohmann::ordered_json& value, void* target,
                            void (*add)(void* target, const nlohmann::ordered_json& item));
    // ReadWith's field lookup and error handling, once for every type read:
    // `assign(target, value)` converts and stores the value.
    bool ReadInto(std::string_view field, void* target,
                  void (*assign)(void* target, const nlohmann::ordered_json& value));

    std::string fileName_;
    nlohmann::ordered_json object_;
    std::set<std::string, std::less<>> overridden_;
    bool fileMissing_ = false;
    std::set<std::string, std::less<>> known_;
};

template <class T, class Element>
std::vector<T> ConfigReader::ListOf(const nlohmann::ordered_json& value, Element&& element) {
    std::vector<T> out;
    struct Into {
        std::vector<T>* out;
        std::remove_reference_t<Element>* element;
    } into{&out, &element};
    EachElement(value, &into, [](void* target, const nlohmann::ordered_json& item) {
        Into& to = *static_cast<Into*>(target);
        to.out->push_back((*to.element)(item));
    });
    return out;
}

}  // namespace rt
