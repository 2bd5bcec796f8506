#pragma once

#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/component.hpp"

namespace rt {
class Button;
class UiText;
}  // namespace rt

namespace tilerise {

// A message with an OK button that closes it; or a question, whose OK (with a
// caption of the asker's) answers yes and whose cancel button beside it only
// closes the box.
class MessageBoxPanel : public rt::Component {
  public:
    rt::Button* OkButton = nullptr;
    rt::UiText* MessageText = nullptr;
    // Hidden unless the box asks; where the two buttons stand when it does.
    rt::Button* CancelButton = nullptr;
    glm::vec2 OkWhenAsking{0.0f};
    glm::vec2 CancelWhenAsking{0.0f};
    float AskingButtonWidth = 0.0f;

    // The text of a plain message: a question the box was asking is dropped,
    // its buttons back as they were.
    void SetMessage(std::string text);
    // Turns the box into a question: OK reads okText and runs confirmed before
    // the box closes; the cancel button reads cancelText.
    void AskToConfirm(std::string okText, std::string cancelText, std::function<void()> confirmed);
    // Closes the box once: a second press while it fades out would otherwise
    // close whichever message box was opened after it.
    void OnButtonClick();
    void CloseMessageBox();

  protected:
    void Awake() override;

  private:
    bool closing_ = false;
    std::function<void()> confirmed_;
    bool asking_ = false;
    // The OK button as authored, for a plain message after a question.
    glm::vec2 okHome_{0.0f};
    float okHomeWidth_ = 0.0f;
    std::string okHomeText_;
};

}  // namespace tilerise
