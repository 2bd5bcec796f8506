#pragma once

namespace rt {

// The advertising SDK: the game starts it, with no arguments (the player's
// consent choice is not handed to it), and asks whether a rewarded video is
// ready before it offers one.
class IAdvertisingSdk {
  public:
    virtual ~IAdvertisingSdk() = default;
    virtual void Initialize() = 0;
    virtual bool RewardedAdReady() const = 0;
};

// Stands in where no advertising SDK is built in: no ad is ever ready, unless
// a test says otherwise.
class HeadlessAdvertisingSdk : public IAdvertisingSdk {
  public:
    void Initialize() override;
    bool RewardedAdReady() const override { return rewardedAdReady_; }
    int InitializeCount() const { return initializeCount_; }
    void SetRewardedAdReady(bool ready) { rewardedAdReady_ = ready; }

  private:
    int initializeCount_ = 0;
    bool rewardedAdReady_ = false;
};

}  // namespace rt
