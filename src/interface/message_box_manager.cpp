#include "interface/message_box_manager.hpp"

#include "interface/gui_manager.hpp"
#include "interface/gui_screen.hpp"
#include "interface/message_box_panel.hpp"

namespace tilerise {

void MessageBoxManager::ShowMessageBox(const std::string& text) {
    ShowMessageBoxWithUpdate(text);
}

MessageBoxPanel* MessageBoxManager::ShowMessageBoxWithUpdate(const std::string& text) {
    GUIScreen* screen = GUIManager::instance()->GetGUIScreen(GUIScreenType::MessageBox, true, true);
    if (screen == nullptr) return nullptr;
    // Once more, so an open box shows again from transparent with the new text.
    screen->SetupPopup();
    screen->OpenPopup();
    auto* panel = screen->GetComponent<MessageBoxPanel>();
    if (panel != nullptr) panel->SetMessage(text);
    return panel;
}

}  // namespace tilerise
