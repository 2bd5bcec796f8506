#include "interface/message_box_panel.hpp"

#include <utility>

#include "interface/gui_manager.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise {

void MessageBoxPanel::Awake() {
    if (OkButton == nullptr) return;
    OkButton->onClick.AddListener([] { GUIManager::instance()->ButtonOnClick(); });
    OkButton->onClick.AddListener([this] { OnButtonClick(); });
}

void MessageBoxPanel::SetMessage(std::string text) {
    if (MessageText != nullptr) MessageText->SetText(std::move(text));
}

void MessageBoxPanel::OnButtonClick() {
    CloseMessageBox();
}

void MessageBoxPanel::CloseMessageBox() {
    if (closing_) return;
    closing_ = true;
    GUIManager::instance()->RemoveGUIScreen(GUIScreenType::MessageBox);
}

}  // namespace tilerise
