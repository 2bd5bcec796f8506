#include "interface/try_again.hpp"

#include "gameflow/game_manager.hpp"
#include "platform/ui/button.hpp"

namespace tilerise {

void TryAgain::Awake() {
    button = GetComponent<rt::Button>();
}

void TryAgain::OnEnable() {
    if (button != nullptr) listener_ = button->onClick.AddListener([this] { LoadNextLevel(); });
}

void TryAgain::OnDisable() {
    if (button != nullptr && listener_ != 0) button->onClick.RemoveListener(listener_);
    listener_ = 0;
}

void TryAgain::LoadNextLevel() {
    GameManager::instance()->StartLevel();
}

}  // namespace tilerise
