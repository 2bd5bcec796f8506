#pragma once

#include <string>
#include <string_view>

#include "foundation/singleton/singleton_behaviour.hpp"

namespace tilerise {

class MessageBoxPanel;

// Shows the message box. A box that is already open gets the new text and plays
// its fade-in again on the same object.
class MessageBoxManager : public SingletonBehaviour<MessageBoxManager> {
  public:
    static constexpr std::string_view kClassName = "MessageBoxManager";

    void ShowMessageBox(const std::string& text);
    // The same, and the box's panel so that the caller can change the text
    // later; null when there is no message box template.
    MessageBoxPanel* ShowMessageBoxWithUpdate(const std::string& text);
};

}  // namespace tilerise
