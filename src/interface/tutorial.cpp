#include "interface/tutorial.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "platform/core/world.hpp"
#include "platform/render/renderer.hpp"
#include "platform/tween/tweens.hpp"

namespace tilerise {

namespace {
// Under the tapped cell's corner, its fingertip on the cell's near edge.
const glm::vec3 kHandPosition{0.8f, -1.45f, -1.0f};
const glm::vec3 kBackgroundPosition{0.0f, 0.0f, -1.5f};
constexpr float kBackgroundFadeTime = 0.2f;
}  // namespace

void Tutorial::Awake() {
    if (!GameManager::instance()->Progress.tutorialDone) ShowHand();
}

void Tutorial::OnEnable() {
    Messenger::AddListener(Message::OnFirstTutorialDone, this, &Tutorial::ShowHand);
    Messenger::AddListener(Message::PostGameStateChange, this, &Tutorial::DisableTutorial);
}

void Tutorial::OnDisable() {
    Messenger::RemoveListener(Message::OnFirstTutorialDone, this, &Tutorial::ShowHand);
    Messenger::RemoveListener(Message::PostGameStateChange, this, &Tutorial::DisableTutorial);
}

void Tutorial::ShowHand() {
    const glm::quat identity{1.0f, 0.0f, 0.0f, 0.0f};
    if (handPrefab) hand = handPrefab.Instantiate(world(), kHandPosition, identity);
    if (tutorialBckg) background = tutorialBckg.Instantiate(world(), kBackgroundPosition, identity);
}

void Tutorial::HideHand() {
    if (rt::GameObject* shown = hand.Get()) world().Destroy(shown);
    hand.Reset();
    FadeBackground();
}

void Tutorial::FadeBackground() {
    // Forgotten at once, so a ShowHand during the fade makes a fresh one.
    rt::Ref<rt::GameObject> fading = background;
    background.Reset();
    rt::GameObject* go = fading.Get();
    if (go == nullptr) return;
    auto* sprite = go->GetComponent<rt::SpriteRenderer>();
    if (sprite == nullptr) sprite = go->GetComponentInChildren<rt::SpriteRenderer>();
    if (sprite == nullptr) {
        // Nothing to fade: it would otherwise stay on screen for good.
        go->world().Destroy(go);
        return;
    }
    rt::Tweens::Fade(*sprite, 0.0f, kBackgroundFadeTime).OnComplete([fading] {
        if (rt::GameObject* done = fading.Get()) done->world().Destroy(done);
    });
}

void Tutorial::DisableTutorial(GameState newState, GameState /*previous*/) {
    if (newState != GameState::Gameplay) return;
    HideHand();
    SetEnabled(false);
}

}  // namespace tilerise
