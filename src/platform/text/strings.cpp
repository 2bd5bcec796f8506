#include "platform/text/strings.hpp"

#include <algorithm>
#include <cctype>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/assets/asset_store.hpp"
#include "platform/math/heap_sort.hpp"
#include "platform/storage/bounded_json.hpp"
#include "platform/storage/paths.hpp"
#include "platform/storage/persistent_data.hpp"

namespace rt {
namespace {

// Far beyond any table of a game's texts; a bigger file is not one.
constexpr std::uintmax_t kMaxTableBytes = 1u << 20;

struct State {
    std::vector<std::string> system;
    std::string forced;
    std::string override;
    std::string language;
    bool resolved = false;
    uint64_t revision = 0;
    std::map<std::string, std::optional<Strings::Table>, std::less<>> tables;
};

State& S() {
    static State state;
    return state;
}

std::string Folder() {
    return Paths::Join(AssetStore::Root(), Strings::kFolder);
}

// Kept by file rather than by language: a run (or a test) that moves the assets
// root reads the tables of the new root, not the ones it read before.
const Strings::Table* TableOf(std::string_view code) {
    auto& tables = S().tables;
    const std::string file = Paths::Join(Folder(), std::string(code) + ".json");
    auto it = tables.find(file);
    if (it == tables.end()) it = tables.emplace(file, Strings::ReadTable(code)).first;
    return it->second ? &*it->second : nullptr;
}

void Resolve() {
    State& s = S();
    std::string next;
    for (const std::string* choice : {&s.forced, &s.override}) {
        const std::string tag = Strings::PrimaryTag(*choice);
        if (!tag.empty() && TableOf(tag) != nullptr) {
            next = tag;
            break;
        }
    }
    if (next.empty()) next = Strings::Matching(s.system);
    if (!s.resolved || next != s.language) {
        s.language = next;
        ++s.revision;
    }
    s.resolved = true;
}

}  // namespace

std::optional<Strings::Table> Strings::ReadTable(std::string_view code) {
    if (code.empty() || code.find_first_of("/\\.") != std::string_view::npos) return std::nullopt;
    // The game's one JSON type and C stdio: a second JSON type or a file
    // stream would each add their weight to the browser's module.
    const std::optional<std::string> text =
        Files::ReadAllText(Paths::Join(Folder(), std::string(code) + ".json"), kMaxTableBytes);
    if (!text) return std::nullopt;
    // Read as every other reader does: one parser in the module.
    const auto json = ParseBoundedJson<nlohmann::ordered_json>(*text);
    if (!json || !json->is_object()) return std::nullopt;
    Table table;
    for (const auto& [key, value] : json->items()) {
        if (!value.is_string()) return std::nullopt;
        table.emplace(key, value.get<std::string>());
    }
    return table;
}

std::vector<std::string> Strings::Languages() {
    std::vector<std::string> out;
    constexpr std::string_view kSuffix = ".json";
    for (const std::string& name : Paths::FolderNames(Folder())) {
        // "de.json", not ".json" alone: a name that starts with its only dot has no suffix.
        const bool table = name.size() > kSuffix.size() &&
                           name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
        if (table) out.push_back(name.substr(0, name.size() - kSuffix.size()));
    }
    HeapSort(out.begin(), out.end(), std::less<>());
    return out;
}

bool Strings::HasLanguage(std::string_view code) {
    return !code.empty() && PrimaryTag(code) == code && TableOf(code) != nullptr;
}

std::string Strings::PrimaryTag(std::string_view locale) {
    std::string tag;
    for (const char c : locale) {
        if (c == '-' || c == '_' || c == '.' || c == '@') break;
        tag.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return tag;
}

std::string Strings::Matching(const std::vector<std::string>& preferred) {
    for (const std::string& locale : preferred) {
        const std::string tag = PrimaryTag(locale);
        if (!tag.empty() && TableOf(tag) != nullptr) return tag;
    }
    return std::string(kFallbackLanguage);
}

void Strings::SetSystemLanguages(std::vector<std::string> preferred) {
    S().system = std::move(preferred);
    Resolve();
}

void Strings::SetForcedLanguage(std::string code) {
    S().forced = std::move(code);
    Resolve();
}

void Strings::SetOverride(std::string code) {
    if (S().resolved && code == S().override) return;
    S().override = std::move(code);
    Resolve();
}

const std::string& Strings::Override() {
    return S().override;
}

const std::string& Strings::Language() {
    if (!S().resolved) Resolve();
    return S().language;
}

uint64_t Strings::Revision() {
    if (!S().resolved) Resolve();
    return S().revision;
}

std::string Strings::Get(std::string_view key) {
    for (const std::string_view code : {std::string_view(Language()), kFallbackLanguage}) {
        if (const Table* table = TableOf(code)) {
            if (auto it = table->find(key); it != table->end()) return it->second;
        }
    }
    return std::string(key);
}

void Strings::Reset() {
    const uint64_t revision = S().revision;
    S() = State{};
    // A reset is a change too: texts written before it are written again.
    S().revision = revision;
}

}  // namespace rt
