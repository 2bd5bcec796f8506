#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// The texts a player reads, one table per language: `<assets>/strings/<code>.json`,
// a flat JSON object of key -> text. A key missing from the language in use is
// looked up in English, and a key missing there too reads as itself, so a
// forgotten text shows up on screen instead of as a blank.
//
// Which table is in use: a forced language (a command line's choice) wins, then
// the player's own choice (the override), then the first of the system's
// preferred languages that has a table, then English. Each time the outcome
// changes the revision moves on, so whoever shows texts can tell it must
// write them again.
class Strings {
  public:
    using Table = std::map<std::string, std::string, std::less<>>;

    static constexpr std::string_view kFallbackLanguage = "en";
    static constexpr std::string_view kFolder = "strings";

    // The table of one language read from the assets, or nullopt when it has no
    // file or the file is not a JSON object of strings.
    static std::optional<Table> ReadTable(std::string_view code);
    // The languages with a table in the assets, sorted.
    static std::vector<std::string> Languages();
    static bool HasLanguage(std::string_view code);
    // "de-DE", "de_DE.UTF-8", "DE" -> "de": the part a table is named by.
    static std::string PrimaryTag(std::string_view locale);
    // The first preferred locale whose primary tag has a table, else English.
    static std::string Matching(const std::vector<std::string>& preferred);

    static void SetSystemLanguages(std::vector<std::string> preferred);
    static void SetForcedLanguage(std::string code);
    static void SetOverride(std::string code);
    static const std::string& Override();

    // The language in use, resolved now.
    static const std::string& Language();
    static uint64_t Revision();
    // The text of a key in the language in use (see above for the fallbacks).
    static std::string Get(std::string_view key);

    // Back to no system, forced or override language, tables dropped (tests).
    static void Reset();
};

}  // namespace rt
