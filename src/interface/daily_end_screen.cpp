/*
 * Fills the daily run's end screen from the daily record held by the GameManager, and handles its
 * two buttons. Awake wires the buttons and Start calls Refresh, which writes the labels and lays
 * out a row of coloured images in place of the emoji squares. Share builds its text afresh from
 * the same record and reports the outcome in StatusText, while Back closes the screen and returns
 * to the endless game.
 */
#include "interface/daily_end_screen.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "foundation/texts/texts.hpp"
#include "gameflow/daily_run.hpp"
#include "gameflow/game_manager.hpp"
#include "interface/gui_manager.hpp"
#include "platform/core/game_object.hpp"
#include "platform/services/services.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise {

namespace {

// The key is the UTF-8 text of one emoji, compared byte for byte in SquareColour.
struct SquareLook {
    std::string_view square;
    glm::vec4 colour;
};

// The squares as the common emoji sets draw them.
constexpr std::array<SquareLook, 9> kSquareLooks{{
    {"\U0001F7E5", {0.87f, 0.18f, 0.27f, 1.0f}},
    {"\U0001F7E7", {0.96f, 0.56f, 0.05f, 1.0f}},
    {"\U0001F7E8", {0.99f, 0.80f, 0.35f, 1.0f}},
    {"\U0001F7E9", {0.47f, 0.69f, 0.35f, 1.0f}},
    {"\U0001F7E6", {0.33f, 0.67f, 0.93f, 1.0f}},
    {"\U0001F7EA", {0.67f, 0.56f, 0.84f, 1.0f}},
    {"\U0001F7EB", {0.76f, 0.41f, 0.31f, 1.0f}},
    {"\u2B1B", {0.19f, 0.22f, 0.24f, 1.0f}},
    {"\u2B1C", {0.90f, 0.91f, 0.91f, 1.0f}},
}};

}  // namespace

glm::vec4 DailyEndScreen::SquareColour(std::string_view square) {
    for (const SquareLook& look : kSquareLooks) {
        if (look.square == square) return look.colour;
    }
    // A square missing from the table gets opaque white.
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

void DailyEndScreen::Awake() {
    if (ShareButton != nullptr) ShareButton->onClick.AddListener([this] { Share(); });
    if (BackButton != nullptr) BackButton->onClick.AddListener([this] { Back(); });
}

void DailyEndScreen::Start() {
    Refresh();
}

void DailyEndScreen::Refresh() {
    const DailyRecord& daily = GameManager::instance()->Progress.daily;
    const DailyShareCard card = DailyShareCardOf(daily);
    if (DateText != nullptr) SetKeyedTextWith(DateText, "daily.date", card.date);
    if (ScoreText != nullptr) ScoreText->text = std::to_string(card.score);
    if (BiggestText != nullptr) SetKeyedTextWith(BiggestText, "daily.biggest", card.biggestTile);
    if (BestText != nullptr) SetKeyedTextWith(BestText, "daily.best", daily.bestScore);
    if (CardText != nullptr) {
        // The squares are cleared in a copy, so the preview's text goes without the row that the
        // images draw; Share sends the card with its squares.
        DailyShareCard lines = card;
        lines.squares.clear();
        CardText->text = DailyShareText(lines);
    }
    // The preview's squares: the card's own row, one image a square, centred
    // and as big as the row allows.
    const std::vector<glm::vec4> colours = TileColours();
    // One square per step of the biggest tile, capped by the images at hand. With no colours the
    // count is 0, which also keeps the modulo below from dividing by zero.
    const int shown =
        std::min(card.biggestTile, static_cast<int>(Squares.size())) * (colours.empty() ? 0 : 1);
    const float size =
        shown > 0 ? std::min(SquareMaxSize, SquareRowWidth / static_cast<float>(shown)) : 0.0f;
    for (std::size_t i = 0; i < Squares.size(); ++i) {
        rt::UiImage* image = Squares[i];
        const bool on = static_cast<int>(i) < shown;
        image->gameObject().SetActive(on);
        if (!on) continue;
        // The colours start over when there are more squares than colours: with 5 colours, square
        // 6 (i = 5) takes the first again.
        image->color = SquareColour(EmojiSquareFor(colours[i % colours.size()]));
        auto* rect = image->gameObject().GetComponent<rt::RectTransform>();
        // The image fills 86% of its slot, and the rest is the gap between neighbours.
        rect->sizeDelta = {size * 0.86f, size * 0.86f};
        // Centres the row on x = 0: three squares stand at -1, 0 and 1 times size, four at -1.5,
        // -0.5, 0.5 and 1.5. The authored y is kept.
        rect->anchoredPosition = {
            (static_cast<float>(i) - (static_cast<float>(shown) - 1) / 2) * size,
            rect->anchoredPosition.y};
    }
}

void DailyEndScreen::Share() {
    const std::string text =
        DailyShareText(DailyShareCardOf(GameManager::instance()->Progress.daily));
    // The outcome may arrive after this screen is gone, so the callback holds a Ref and checks it
    // instead of capturing this.
    rt::Ref<DailyEndScreen> self(this);
    rt::Services::ShareSheet().Share(text, [self](rt::IShareSheet::Outcome outcome) {
        DailyEndScreen* screen = self.Get();
        if (screen == nullptr || screen->StatusText == nullptr) return;
        const char* key = outcome == rt::IShareSheet::Outcome::Shared   ? "daily.shared"
                          : outcome == rt::IShareSheet::Outcome::Copied ? "daily.copied"
                                                                        : "daily.share_failed";
        SetKeyedText(screen->StatusText, key);
    });
}

void DailyEndScreen::Back() {
    // Only the first press counts; a second would remove the screen and switch the game over
    // again.
    if (leaving_) return;
    leaving_ = true;
    GUIManager::instance()->RemoveGUIScreen(GUIScreenType::DailyEnd);
    GameManager::instance()->BackToEndless();
}

}  // namespace tilerise
