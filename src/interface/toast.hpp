#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace rt {
class CanvasGroup;
class UiText;
class World;
}  // namespace rt

namespace tilerise {

// A short message over the game that fades on its own: why a control that
// looks switched off did nothing. One sits on the gameplay screen; a new
// message replaces the one showing and starts its time again.
class Toast : public rt::Component {
  public:
    static constexpr float kShowTime = 1.6f;  // seconds of real time at full strength
    static constexpr float kFadeTime = 0.4f;  // then fading out

    rt::UiText* Text = nullptr;
    rt::CanvasGroup* Group = nullptr;  // on the toast's own object

    // Shows a key's text (string tables) on the world's toast; nothing when the
    // scene has none.
    static void Show(rt::World& world, const std::string& key);
    void ShowText(const std::string& key);

    bool Showing() const;
    const std::string& CurrentKey() const { return current_; }

  protected:
    void Awake() override;

  private:
    void Hide();

    std::string current_;
    int shown_ = 0;  // counts messages, so only the latest one's timer hides it
};

}  // namespace tilerise
