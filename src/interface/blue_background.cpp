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
    // The tutorial's boards stand before the same skyline as the run's.
    if (newState != GameState::Gameplay && newState != GameState::Tutorial) return;
    if (auto* sprite = GetComponent<rt::SpriteRenderer>()) sprite->SetEnabled(true);
}

}  // namespace tilerise
