#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Hands a short text to the player's own ways of sharing it: the system's share
// sheet where there is one (phones), else the clipboard.
class IShareSheet {
  public:
    virtual ~IShareSheet() = default;
    enum class Outcome {
        Shared,  // a share sheet took it (or was opened with it)
        Copied,  // it is on the clipboard
        Failed,  // neither was possible
    };
    // The outcome may only be known later (a share sheet the player closes):
    // `done` is called on the main thread once it is, at most once.
    virtual void Share(std::string_view text, std::function<void(Outcome)> done) = 0;
};

// No system to share with: remembers each text, reports it copied and tells the
// observer.
class HeadlessShareSheet : public IShareSheet {
  public:
    using Observer = std::function<void(const std::string&)>;

    void Share(std::string_view text, std::function<void(Outcome)> done) override;

    const std::vector<std::string>& Shared() const { return shared_; }
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

  private:
    std::vector<std::string> shared_;
    Observer observer_;
};

}  // namespace rt
