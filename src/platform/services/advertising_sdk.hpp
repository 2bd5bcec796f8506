#pragma once

namespace rt {

// The advertising SDK: the game only starts it, with no arguments; the
// player's consent choice is not handed to it.
class IAdvertisingSdk {
  public:
    virtual ~IAdvertisingSdk() = default;
    virtual void Initialize() = 0;
};

// Stands in where no advertising SDK is built in: no ads are ever shown.
class HeadlessAdvertisingSdk : public IAdvertisingSdk {
  public:
    void Initialize() override;
    int InitializeCount() const { return initializeCount_; }

  private:
    int initializeCount_ = 0;
};

}  // namespace rt
