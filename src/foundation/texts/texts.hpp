#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/text/format.hpp"

namespace rt {
class TextLabel;
class UiText;
class World;
}  // namespace rt

namespace tilerise {

// The player's text of a key in the language in use.
std::string Text(std::string_view key);
// The same with its placeholders ({0}, {1} ...) filled in; a translation whose
// placeholders do not parse reads as written rather than stopping the game.
std::string TextWith(std::string_view key, const std::vector<std::string>& args);
template <class... A>
std::string Text(std::string_view key, const A&... args) {
    return TextWith(key, {rt::Format("{}", args)...});
}

// Remembers which key (and which values) wrote the text of its object's label,
// so a change of language writes it again in the new one.
class KeyedText : public rt::Component {
  public:
    std::string key;
    std::vector<std::string> args;

    void Apply();
    uint64_t AppliedRevision() const { return applied_; }

  protected:
    // A label switched off while the language changed catches up when shown.
    void OnEnable() override;

  private:
    uint64_t applied_ = 0;
};

// Writes the key's text into the label and keeps the key beside it.
void SetKeyedText(rt::UiText* label, std::string key, std::vector<std::string> args = {});
void SetKeyedText(rt::TextLabel* label, std::string key, std::vector<std::string> args = {});
template <class L, class... A>
void SetKeyedTextWith(L* label, std::string key, const A&... args) {
    SetKeyedText(label, std::move(key), {rt::Format("{}", args)...});
}

// Writes every keyed text of the world again, shown or not, when the language
// in use is not the one they were written in.
void ReapplyKeyedTexts(rt::World& world);

}  // namespace tilerise
