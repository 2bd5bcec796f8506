#include "interface/gui_manager.hpp"

#include <algorithm>

#include "foundation/configuration/gui_configuration.hpp"
#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "interface/gui_event_system_lock.hpp"
#include "interface/gui_screen.hpp"
#include "interface/new_highest_number_screen.hpp"
#include "platform/core/game_object.hpp"
#include "platform/log/log.hpp"
#include "platform/text/format.hpp"

namespace tilerise {

GUIScreen* GUIManager::GetGUIScreen(GUIScreenType type, bool autoSetup, bool autoOpen) {
    for (GUIScreen* screen : AllOpenedUIScreens) {
        if (screen->GUIScreenType == type) return screen;
    }
    const rt::Prefab prefab = GUIConfiguration::instance().GetGUIScreen(type);
    if (!prefab) {
        rt::Log::Error(
            rt::Format("No GUIScreen prefab with _panelType: {0}", GUIScreenTypeName(type)));
        return nullptr;
    }
    rt::GameObject* instance = prefab.Instantiate(world());
    GUIScreen* screen = instance != nullptr ? instance->GetComponent<GUIScreen>() : nullptr;
    if (screen == nullptr) return nullptr;
    AllOpenedUIScreens.push_back(screen);
    if (autoSetup) screen->SetupPopup();
    if (autoOpen) screen->OpenPopup();
    return screen;
}

void GUIManager::RemoveGUIScreen(GUIScreenType type) {
    auto it = std::find_if(AllOpenedUIScreens.begin(), AllOpenedUIScreens.end(),
                           [type](const GUIScreen* s) { return s->GUIScreenType == type; });
    if (it == AllOpenedUIScreens.end()) return;
    GUIScreen* screen = *it;
    AllOpenedUIScreens.erase(it);
    screen->ClosePopup();
}

void GUIManager::ButtonOnClick() {
    if (QZ_GUIEventSystemLock* lock = QZ_GUIEventSystemLock::instance()) lock->LockForTime();
}

void GUIManager::OnGameStatePreChange(GameState newState, GameState /*previousState*/) {
    switch (newState) {
        case GameState::GameOverLose:
            RemoveGUIScreen(GUIScreenType::Gameplay);
            break;
        case GameState::Gameplay:
            RemoveGUIScreen(GUIScreenType::Tutorial);
            RemoveGUIScreen(GUIScreenType::GameoverLose);
            GetGUIScreen(GUIScreenType::Gameplay, true, true);
            break;
        case GameState::Tutorial:
            GetGUIScreen(GUIScreenType::Tutorial, true, true);
            break;
        default:
            break;
    }
}

void GUIManager::Forget(const GUIScreen* screen) {
    std::erase(AllOpenedUIScreens, screen);
}

void GUIManager::OnEnable() {
    Messenger::AddListener(Message::PreGameStateChange, this, &GUIManager::OnGameStatePreChange);
}

void GUIManager::OnDisable() {
    Messenger::RemoveListener(Message::PreGameStateChange, this, &GUIManager::OnGameStatePreChange);
}

void GUIManager::SetupNewHighestNumber(int number) {
    for (GUIScreen* screen : AllOpenedUIScreens) {
        if (screen->GUIScreenType != GUIScreenType::HighestNumberRV) continue;
        if (auto* reward = screen->GetComponent<NewHighestNumberScreen>()) reward->Setup(number);
        return;
    }
}

}  // namespace tilerise
