#include "interface/message_box_panel.hpp"

#include <utility>

#include "interface/gui_manager.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise {

namespace {
rt::UiText* CaptionOf(rt::Button* button) {
    return button != nullptr ? button->gameObject().GetComponentInChildren<rt::UiText>(true)
                             : nullptr;
}
}  // namespace

void MessageBoxPanel::Awake() {
    if (OkButton == nullptr) return;
    if (auto* rect = OkButton->GetComponent<rt::RectTransform>()) {
        okHome_ = rect->anchoredPosition;
        okHomeWidth_ = rect->sizeDelta.x;
    }
    if (rt::UiText* caption = CaptionOf(OkButton)) okHomeText_ = caption->text;
    OkButton->onClick.AddListener([] { GUIManager::instance()->ButtonOnClick(); });
    OkButton->onClick.AddListener([this] { OnButtonClick(); });
    if (CancelButton != nullptr) {
        CancelButton->onClick.AddListener([this] {
            confirmed_ = nullptr;
            CloseMessageBox();
        });
    }
}

void MessageBoxPanel::AskToConfirm(std::string okText, std::string cancelText,
                                   std::function<void()> confirmed) {
    confirmed_ = std::move(confirmed);
    asking_ = true;
    auto place = [this](rt::Button* button, glm::vec2 at, std::string text) {
        if (button == nullptr) return;
        button->gameObject().SetActive(true);
        if (auto* rect = button->GetComponent<rt::RectTransform>()) {
            rect->anchoredPosition = at;
            if (AskingButtonWidth > 0.0f) rect->sizeDelta.x = AskingButtonWidth;
        }
        if (rt::UiText* caption = CaptionOf(button)) caption->SetText(std::move(text));
    };
    place(OkButton, OkWhenAsking, std::move(okText));
    place(CancelButton, CancelWhenAsking, std::move(cancelText));
}

void MessageBoxPanel::SetMessage(std::string text) {
    if (MessageText != nullptr) MessageText->SetText(std::move(text));
    if (!asking_) return;
    asking_ = false;
    confirmed_ = nullptr;
    if (CancelButton != nullptr) CancelButton->gameObject().SetActive(false);
    if (OkButton == nullptr) return;
    if (auto* rect = OkButton->GetComponent<rt::RectTransform>()) {
        rect->anchoredPosition = okHome_;
        rect->sizeDelta.x = okHomeWidth_;
    }
    if (rt::UiText* caption = CaptionOf(OkButton)) caption->SetText(okHomeText_);
}

void MessageBoxPanel::OnButtonClick() {
    if (closing_) return;
    std::function<void()> confirmed = std::move(confirmed_);
    confirmed_ = nullptr;
    CloseMessageBox();
    if (confirmed) confirmed();
}

void MessageBoxPanel::CloseMessageBox() {
    if (closing_) return;
    closing_ = true;
    GUIManager::instance()->RemoveGUIScreen(GUIScreenType::MessageBox);
}

}  // namespace tilerise
