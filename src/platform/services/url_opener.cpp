#include "platform/services/url_opener.hpp"

namespace rt {

void HeadlessUrlOpener::Open(std::string_view url) {
    std::string address(url);
    opened_.push_back(address);
    if (observer_) observer_(address);
}

}  // namespace rt
