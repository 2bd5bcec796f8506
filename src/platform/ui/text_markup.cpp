#include "platform/ui/text_markup.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/math/parse_float.hpp"

namespace rt {
namespace {

constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC";

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A value in quotes loses them; an opening quote without its closing one is malformed.
std::optional<std::string_view> Unquote(std::string_view s) {
    if (s.empty() || (s.front() != '"' && s.front() != '\'')) return s;
    if (s.size() < 2 || s.back() != s.front()) return std::nullopt;
    return s.substr(1, s.size() - 2);
}

std::optional<float> ParseNumber(std::string_view s) {
    float v = 0.0f;
    if (!ParseFloat(s, v) || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> ParseIndex(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// #RRGGBB or #RRGGBBAA.
std::optional<glm::vec4> ParseColor(std::string_view s) {
    if (s.empty() || s.front() != '#' || (s.size() != 7 && s.size() != 9)) return std::nullopt;
    glm::vec4 out{1.0f};
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        auto hi = HexDigit(s[1 + i * 2]);
        auto lo = HexDigit(s[2 + i * 2]);
        if (!hi || !lo) return std::nullopt;
        out[static_cast<int>(i)] = static_cast<float>(*hi * 16 + *lo) / 255.0f;
    }
    return out;
}

class Parser {
  public:
    Parser(float baseSize, glm::vec4 baseColor) : baseSize_(baseSize), baseColor_(baseColor) {}

    MarkupResult Run(std::string_view markup) {
        size_t i = 0;
        while (i < markup.size()) {
            char c = markup[i];
            if (c == '<') {
                size_t close = markup.find('>', i + 1);
                if (close != std::string_view::npos && Tag(markup.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            if (c == '\n') {
                Break();
            } else {
                Append(c);
            }
            ++i;
        }
        while (!links_.empty())
            CloseLink();
        return std::move(out_);
    }

  private:
    float Size() const { return sizes_.empty() ? baseSize_ : sizes_.back(); }
    glm::vec4 Color() const { return colors_.empty() ? baseColor_ : colors_.back(); }
    int Link() const { return links_.empty() ? -1 : links_.back(); }

    // True when the tag was understood (and applied or dropped).
    bool Tag(std::string_view body) {
        body = Trim(body);
        if (body.empty()) return false;
        if (body.front() == '/') {
            std::string name = Lower(Trim(body.substr(1)));
            if (name == "size") {
                if (!sizes_.empty()) sizes_.pop_back();
            } else if (name == "color") {
                if (!colors_.empty()) colors_.pop_back();
            } else if (name == "link") {
                if (!links_.empty()) CloseLink();
            } else {
                return false;
            }
            return true;
        }
        size_t eq = body.find('=');
        std::string name = Lower(Trim(body.substr(0, eq)));
        if (eq == std::string_view::npos) {
            if (name == "br") {
                Break();
                return true;
            }
            return false;
        }
        std::optional<std::string_view> quoted = Unquote(Trim(body.substr(eq + 1)));
        if (!quoted) return false;
        std::string_view value = *quoted;
        if (name == "size") {
            bool percent = !value.empty() && value.back() == '%';
            auto n = ParseNumber(percent ? value.substr(0, value.size() - 1) : value);
            if (!n || *n < 0.0f) return false;
            sizes_.push_back(percent ? baseSize_ * *n / 100.0f : *n);
            return true;
        }
        if (name == "color") {
            auto col = ParseColor(value);
            if (!col) return false;
            col->w = std::min(col->w, baseColor_.w);
            colors_.push_back(*col);
            return true;
        }
        if (name == "sprite") {
            auto index = ParseIndex(value);
            if (!index) return false;
            TextRun run;
            run.size = Size();
            run.color = {1.0f, 1.0f, 1.0f, baseColor_.w};
            run.sprite = *index;
            run.link = Link();
            out_.runs.push_back(run);
            out_.plainText += kObjectReplacement;
            ++characters_;
            return true;
        }
        if (name == "link") {
            out_.links.push_back({std::string(value), characters_, characters_ - 1});
            links_.push_back(static_cast<int>(out_.links.size()) - 1);
            return true;
        }
        return false;
    }

    void Break() {
        TextRun run;
        run.size = Size();
        run.color = Color();
        run.link = Link();
        run.lineBreak = true;
        out_.runs.push_back(run);
        out_.plainText += '\n';
        ++characters_;
    }

    void Append(char c) {
        bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        TextRun* last = out_.runs.empty() ? nullptr : &out_.runs.back();
        // A continuation byte always joins the code point it belongs to.
        bool joins = last != nullptr && last->sprite < 0 && !last->lineBreak &&
                     (continuation ||
                      (last->size == Size() && last->color == Color() && last->link == Link()));
        if (!joins) {
            TextRun run;
            run.size = Size();
            run.color = Color();
            run.link = Link();
            out_.runs.push_back(run);
            last = &out_.runs.back();
        }
        last->text += c;
        out_.plainText += c;
        if (!continuation) ++characters_;
    }

    void CloseLink() {
        out_.links[static_cast<size_t>(links_.back())].lastCharacter = characters_ - 1;
        links_.pop_back();
    }

    float baseSize_;
    glm::vec4 baseColor_;
    std::vector<float> sizes_;
    std::vector<glm::vec4> colors_;
    std::vector<int> links_;
    int characters_ = 0;
    MarkupResult out_;
};

}  // namespace

MarkupResult ParseMarkup(std::string_view markup, float baseSize, glm::vec4 baseColor) {
    return Parser(baseSize, baseColor).Run(markup);
}

}  // namespace rt
