#pragma once

#include <memory>
#include <string_view>

#include <glm/vec2.hpp>

#include "foundation/singleton/singleton_behaviour.hpp"
#include "model/game_state.hpp"
#include "platform/core/object.hpp"
#include "platform/input/input_action.hpp"
#include "platform/input/input_action_map.hpp"
#include "platform/render/camera.hpp"

namespace rt {
struct RaycastHit;
}

namespace tilerise {

// The input definition "ControlScheme": one map, "Player", with "Click" (a touch
// press, or a short tap of the mouse's left button) and "Position" (where the
// touch or the mouse is, in screen pixels).
class ControlScheme {
  public:
    static constexpr std::string_view kName = "ControlScheme";

    // A receiver for every phase of both actions (SetCallbacks).
    class IPlayerActions {
      public:
        virtual ~IPlayerActions() = default;
        virtual void OnClick(const rt::CallbackContext& context) = 0;
        virtual void OnPosition(const rt::CallbackContext& context) = 0;
    };

    // The "Player" map as the game uses it.
    class PlayerActions {
      public:
        explicit PlayerActions(ControlScheme& wrapper) : wrapper_(&wrapper) {}
        rt::InputActionMap& Get() const { return *wrapper_->m_Player; }
        rt::InputAction& Click() const { return *wrapper_->m_Player_Click; }
        rt::InputAction& Position() const { return *wrapper_->m_Player_Position; }
        void Enable() const { Get().Enable(); }
        void Disable() const { Get().Disable(); }
        bool enabled() const { return Get().enabled(); }
        // Replaces the registered receiver (null: none).
        void SetCallbacks(IPlayerActions* instance) const { wrapper_->SetCallbacks(instance); }

      private:
        ControlScheme* wrapper_;
    };

    // Builds the map in the current world's input system, switched off.
    ControlScheme();
    ~ControlScheme();
    ControlScheme(const ControlScheme&) = delete;
    ControlScheme& operator=(const ControlScheme&) = delete;

    PlayerActions Player() { return PlayerActions(*this); }
    void Enable() { m_Player->Enable(); }
    void Disable() { m_Player->Disable(); }
    // "Click", "Position", or the map-qualified "Player/Click"; null otherwise.
    rt::InputAction* FindAction(std::string_view name) const;

  private:
    void SetCallbacks(IPlayerActions* instance);
    void RemoveCallbacks();

    std::unique_ptr<rt::InputActionMap> m_Player;
    rt::InputAction* m_Player_Click = nullptr;
    rt::InputAction* m_Player_Position = nullptr;
    IPlayerActions* m_PlayerActionsCallbackInterface = nullptr;
    std::vector<rt::InputCallbackId> callbackIds_;
};

// Turns a press into a ray cast into the board's world and announces what it hit
// ("OnClick"). Two independent switches keep presses away from the board: the
// action map (switched by "EnableInput"/"DisableInput" and the game state) and
// uiLock (set by "LockInput"; the latest value wins).
class PlayerInput : public SingletonBehaviour<PlayerInput> {
  public:
    static constexpr std::string_view kClassName = "PlayerInput";

    std::unique_ptr<ControlScheme> input;
    bool uiLock = false;
    rt::Ref<rt::Camera> cam;

    void OnClick(const rt::CallbackContext& context);
    // A press at a screen point that came from elsewhere than the pointer (the
    // keyboard's focus on a cell): it takes the pointer's path from the ray on,
    // under the same two switches. Returns whether it went out.
    bool PressAt(glm::vec2 screen);
    void EnableInput();
    void DisableInput();
    void LockInput(bool lockInput);
    void ToggleInput(GameState currState, GameState preState);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void CastAndAnnounce(glm::vec2 screen);
    rt::InputCallbackId clickCallback_ = 0;
};

}  // namespace tilerise
