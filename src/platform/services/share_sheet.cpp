#include "platform/services/share_sheet.hpp"

namespace rt {

void HeadlessShareSheet::Share(std::string_view text, std::function<void(Outcome)> done) {
    shared_.emplace_back(text);
    if (observer_) observer_(shared_.back());
    if (done) done(Outcome::Copied);
}

}  // namespace rt
