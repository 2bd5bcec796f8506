#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"

namespace rt {
class GameObject;
class UiText;
}  // namespace rt

namespace tilerise {

// The consent window: asks once whether ads may be personalised, keeps the
// answer in the settings store and opens the game scene. Once answered, every
// later start passes straight through to the game scene.
class GDPRController : public rt::Component {
  public:
    static constexpr std::string_view kPersonalizationDoneKey = "ADSPersonalizationDone";
    static constexpr std::string_view kPersonalizationKey = "ADSPersonalization";
    static constexpr std::string_view kPrivacyLinkId = "Privacy";
    // The home page, opened for any link of the consent text other than the
    // privacy policy.
    static constexpr std::string_view DefaultUrl = "https://tilerise.example/";
    // The game scene, which replaces this one.
    static constexpr int kGameSceneBuildIndex = 1;

    rt::GameObject* buttons = nullptr;         // parent of Agree and Decline
    rt::GameObject* content = nullptr;         // the consent text panel
    rt::GameObject* settingsButton = nullptr;  // hidden while the window is open
    rt::GameObject* contentList = nullptr;
    rt::UiText* text = nullptr;  // the consent text, with a "Privacy" link
    rt::GameObject* icon = nullptr;
    std::string QZPrivacyLink;  // the privacy-policy page
    // Asked again from the game's settings: the window opens whatever was
    // answered before, and the answer calls `answered` instead of loading the
    // game scene, which is already there.
    bool askAgain = false;
    std::function<void()> answered;

    void Agree();
    void Decline();
    // A click on the consent text: opens the link under the mouse pointer, if any.
    void OnTextClick();
    // The same for a given screen point.
    void OpenLinkAt(glm::vec2 screenPoint);
    // The privacy page for "Privacy", the home page for any other link.
    void OpenLink(std::string_view linkId);

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void Answer(bool agreed);
    void SetWindowOpen(bool open);

    rt::Ref<rt::UiText> linkSource_;  // the label whose link clicks we hear
    int linkListener_ = 0;
};

}  // namespace tilerise
