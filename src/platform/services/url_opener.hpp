#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Opens an address in the system's browser.
class IUrlOpener {
  public:
    virtual ~IUrlOpener() = default;
    virtual void Open(std::string_view url) = 0;
};

// No browser: remembers each address and tells the observer.
class HeadlessUrlOpener : public IUrlOpener {
  public:
    using Observer = std::function<void(const std::string&)>;

    void Open(std::string_view url) override;

    const std::vector<std::string>& Opened() const { return opened_; }
    void Clear() { opened_.clear(); }
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

  private:
    std::vector<std::string> opened_;
    Observer observer_;
};

}  // namespace rt
