#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rt {

// An ordered list of handlers. Handlers run in the order they were added; one
// removed while the event is being invoked does not run if it has not yet, and
// one added during an invocation waits for the next.
template <class... Args>
class UiEventOf {
  public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Handler handler) {
        int id = nextId_++;
        handlers_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    // False when no handler has this id.
    bool RemoveListener(int id) {
        auto it = std::find_if(handlers_.begin(), handlers_.end(),
                               [id](const Entry& e) { return e.id == id; });
        if (it == handlers_.end()) return false;
        handlers_.erase(it);
        return true;
    }
    void RemoveAllListeners() { handlers_.clear(); }
    int Count() const { return static_cast<int>(handlers_.size()); }

    void Invoke(Args... args) {
        // A snapshot, so handlers may add or remove handlers (even themselves).
        std::vector<Entry> snapshot = handlers_;
        for (const Entry& e : snapshot) {
            bool stillThere = std::any_of(handlers_.begin(), handlers_.end(),
                                          [&](const Entry& h) { return h.id == e.id; });
            if (stillThere && *e.fn) (*e.fn)(args...);
        }
    }

  private:
    struct Entry {
        int id;
        std::shared_ptr<Handler> fn;  // shared: survives its own removal mid-call
    };
    std::vector<Entry> handlers_;
    int nextId_ = 1;
};

using UiEvent = UiEventOf<>;

}  // namespace rt
