#include "platform/services/http_client.hpp"

#include <algorithm>

namespace rt {

void HeadlessHttpClient::Get(std::string_view url, const HttpHeaders& headers, Callback callback) {
    requests_.push_back({std::string(url), headers, false});
    callbacks_.push_back(std::move(callback));
    if (observer_) {
        const size_t index = requests_.size() - 1;
        Request copy = requests_[index];
        observer_(index, copy);
    }
}

bool HeadlessHttpClient::Respond(size_t index, HttpResult result) {
    if (index >= requests_.size() || requests_[index].answered) return false;
    requests_[index].answered = true;
    ready_.push_back({std::move(callbacks_[index]), std::move(result)});
    callbacks_[index] = nullptr;
    return true;
}

void HeadlessHttpClient::Pump() {
    // Answers given by a callback (to a request it just made) wait for the next pump.
    std::vector<Delivery> batch;
    batch.swap(ready_);
    for (auto& d : batch) {
        if (d.callback) d.callback(d.result);
    }
}

size_t HeadlessHttpClient::PendingCount() const {
    return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(),
                                             [](const Request& r) { return !r.answered; }));
}

}  // namespace rt
