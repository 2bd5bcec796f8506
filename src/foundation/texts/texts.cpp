#include "foundation/texts/texts.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/text_label.hpp"
#include "platform/text/format.hpp"
#include "platform/text/strings.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise {

std::string Text(std::string_view key) {
    return rt::Strings::Get(key);
}

std::string TextWith(std::string_view key, const std::vector<std::string>& args) {
    const std::string pattern = rt::Strings::Get(key);
    if (args.empty()) return pattern;
    std::vector<rt::FormatArg> values(args.begin(), args.end());
    std::optional<std::string> text = rt::TryFormatArgs(pattern, values);
    return text ? std::move(*text) : pattern;
}

void KeyedText::Apply() {
    applied_ = rt::Strings::Revision();
    const std::string text = TextWith(key, args);
    if (auto* ui = GetComponent<rt::UiText>()) ui->SetText(text);
    if (auto* label = GetComponent<rt::TextLabel>()) label->text = text;
}

void KeyedText::OnEnable() {
    if (!key.empty() && applied_ != rt::Strings::Revision()) Apply();
}

namespace {
template <class L>
void Keyed(L* label, std::string key, std::vector<std::string> args) {
    if (label == nullptr) return;
    auto* keyed = label->template GetComponent<KeyedText>();
    if (keyed == nullptr) keyed = label->gameObject().template AddComponent<KeyedText>();
    keyed->key = std::move(key);
    keyed->args = std::move(args);
    keyed->Apply();
}
}  // namespace

void SetKeyedText(rt::UiText* label, std::string key, std::vector<std::string> args) {
    Keyed(label, std::move(key), std::move(args));
}

void SetKeyedText(rt::TextLabel* label, std::string key, std::vector<std::string> args) {
    Keyed(label, std::move(key), std::move(args));
}

void ReapplyKeyedTexts(rt::World& world) {
    const uint64_t revision = rt::Strings::Revision();
    for (KeyedText* keyed : world.FindObjectsOfType<KeyedText>(true)) {
        if (keyed->AppliedRevision() != revision) keyed->Apply();
    }
}

}  // namespace tilerise
