#include "gameflow/player_input.hpp"

#include <string>

#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "gameflow/game_manager.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/raycast_hit.hpp"

namespace tilerise {

ControlScheme::ControlScheme() : m_Player(std::make_unique<rt::InputActionMap>("Player")) {
    m_Player_Click = &m_Player->AddAction("Click", rt::InputActionType::Button)
                          .AddBinding("<Touchscreen>/press")
                          .AddBinding("<Mouse>/leftButton", "tap");
    m_Player_Position = &m_Player->AddAction("Position", rt::InputActionType::Value)
                             .AddBinding("<Touchscreen>/position")
                             .AddBinding("<Mouse>/position");
}

ControlScheme::~ControlScheme() {
    RemoveCallbacks();
}

rt::InputAction* ControlScheme::FindAction(std::string_view name) const {
    constexpr std::string_view kPrefix = "Player/";
    if (name.substr(0, kPrefix.size()) == kPrefix) name.remove_prefix(kPrefix.size());
    return m_Player->FindAction(name);
}

void ControlScheme::RemoveCallbacks() {
    if (m_PlayerActionsCallbackInterface == nullptr) return;
    std::size_t i = 0;
    for (rt::InputAction* action : {m_Player_Click, m_Player_Position}) {
        action->started.Remove(callbackIds_[i++]);
        action->performed.Remove(callbackIds_[i++]);
        action->canceled.Remove(callbackIds_[i++]);
    }
    callbackIds_.clear();
    m_PlayerActionsCallbackInterface = nullptr;
}

void ControlScheme::SetCallbacks(IPlayerActions* instance) {
    RemoveCallbacks();
    m_PlayerActionsCallbackInterface = instance;
    if (instance == nullptr) return;
    auto click = [instance](const rt::CallbackContext& c) { instance->OnClick(c); };
    auto position = [instance](const rt::CallbackContext& c) { instance->OnPosition(c); };
    callbackIds_ = {
        m_Player_Click->started.Add(click),         m_Player_Click->performed.Add(click),
        m_Player_Click->canceled.Add(click),        m_Player_Position->started.Add(position),
        m_Player_Position->performed.Add(position), m_Player_Position->canceled.Add(position)};
}

void PlayerInput::Awake() {
    input = std::make_unique<ControlScheme>();
    input->Player().Enable();
    cam = rt::Camera::main();
}

void PlayerInput::OnEnable() {
    clickCallback_ = input->Player().Click().performed.Add(
        [this](const rt::CallbackContext& context) { OnClick(context); });
    Messenger::AddListener(Message::EnableInput, this, &PlayerInput::EnableInput);
    Messenger::AddListener(Message::DisableInput, this, &PlayerInput::DisableInput);
    Messenger::AddListener(Message::LockInput, this, &PlayerInput::LockInput);
    Messenger::AddListener(Message::PreGameStateChange, this, &PlayerInput::ToggleInput);
}

void PlayerInput::OnDisable() {
    input->Player().Click().performed.Remove(clickCallback_);
    clickCallback_ = 0;
    Messenger::RemoveListener(Message::EnableInput, this, &PlayerInput::EnableInput);
    Messenger::RemoveListener(Message::DisableInput, this, &PlayerInput::DisableInput);
    Messenger::RemoveListener(Message::LockInput, this, &PlayerInput::LockInput);
    Messenger::RemoveListener(Message::PreGameStateChange, this, &PlayerInput::ToggleInput);
}

void PlayerInput::OnClick(const rt::CallbackContext& /*context*/) {
    if (uiLock) return;
    // During a replay the board is the playback's: the player's own presses
    // reach the bar's buttons and nothing else.
    if (const GameManager* game = FindInScene<GameManager>();
        game != nullptr && game->CurrentRunKind() == RunKind::Replay) {
        return;
    }
    CastAndAnnounce(input->Player().Position().ReadValue<glm::vec2>());
}

bool PlayerInput::PressAt(glm::vec2 screen) {
    if (uiLock || !input->Player().enabled()) return false;
    CastAndAnnounce(screen);
    return true;
}

void PlayerInput::CastAndAnnounce(glm::vec2 screen) {
    rt::RaycastHit hit;
    // Without a camera there is no ray; the press still reaches the tap handler,
    // as an empty record it ignores, rather than crashing the frame.
    if (rt::Camera* camera = cam.Get()) {
        const rt::Ray ray = camera->ScreenPointToRay(glm::vec3(screen.x, screen.y, 0.0f));
        rt::Physics::Raycast(ray, hit);
    }
    Messenger::Broadcast(Message::OnClick, hit);
}

void PlayerInput::EnableInput() {
    input->Player().Enable();
}

void PlayerInput::DisableInput() {
    input->Player().Disable();
}

void PlayerInput::LockInput(bool lockInput) {
    uiLock = lockInput;
}

void PlayerInput::ToggleInput(GameState currState, GameState /*preState*/) {
    if (currState == GameState::GameOverLose) {
        input->Player().Disable();
    } else if (currState == GameState::Gameplay) {
        input->Player().Enable();
    }
}

}  // namespace tilerise
