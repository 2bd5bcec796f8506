#include "interface/blue_background.hpp"

#include "foundation/messaging/messenger.hpp"
#include "platform/render/renderer.hpp"

namespace tilerise {

void BlueBackground::OnEnable() {
    Messenger::AddListener(Message::PreGameStateChange, this, &BlueBackground::ShowBackground);
}

void BlueBackground::OnDisable() {
    Messenger::RemoveListener(Message::PreGameStateChange, this, &BlueBackground::ShowBackground);
}

void BlueBackground::ShowBackground(GameState newState, GameState /*previous*/) {
    if (newState != GameState::Gameplay) return;
    if (auto* sprite = GetComponent<rt::SpriteRenderer>()) sprite->SetEnabled(true);
}

}  // namespace tilerise
