#pragma once

#include <functional>
#include <string_view>

#include "platform/services/share_sheet.hpp"

namespace tilerise::desktop {

// A desktop has no share sheet: the text goes on the clipboard, and is read
// back from it, so "copied" is only said when the clipboard really holds it.
class SdlShareSheet final : public rt::IShareSheet {
  public:
    void Share(std::string_view text, std::function<void(Outcome)> done) override;
};

}  // namespace tilerise::desktop
