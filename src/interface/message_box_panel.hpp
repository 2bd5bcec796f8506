#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace rt {
class Button;
class UiText;
}  // namespace rt

namespace tilerise {

// A message with an OK button that closes it.
class MessageBoxPanel : public rt::Component {
  public:
    rt::Button* OkButton = nullptr;
    rt::UiText* MessageText = nullptr;

    void SetMessage(std::string text);
    // Closes the box once: a second press while it fades out would otherwise
    // close whichever message box was opened after it.
    void OnButtonClick();
    void CloseMessageBox();

  protected:
    void Awake() override;

  private:
    bool closing_ = false;
};

}  // namespace tilerise
