#pragma once

#include <functional>
#include <vector>

namespace rt {

// The social SDK. Its callbacks run on the main thread inside a frame (from
// Services::Pump), never inside the call that registered them.
class ISocialSdk {
  public:
    using InitCallback = std::function<void()>;
    // true when the game is visible again, false when the SDK's own interface covers it.
    using GameShownCallback = std::function<void(bool shown)>;

    virtual ~ISocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Init(InitCallback onInitComplete, GameShownCallback onGameShown) = 0;
    virtual void ActivateApp() = 0;
    virtual void Pump() = 0;
};

// Stands in where no social SDK is built in. Initialisation succeeds (unless
// told to fail) at the next pump; SetGameShown lets a test play the SDK
// covering and uncovering the game.
class HeadlessSocialSdk : public ISocialSdk {
  public:
    bool IsInitialized() const override { return initialized_; }
    void Init(InitCallback onInitComplete, GameShownCallback onGameShown) override;
    void ActivateApp() override;
    void Pump() override;

    void SetInitSucceeds(bool succeeds) { initSucceeds_ = succeeds; }
    // Queues a covered (false) or uncovered (true) notice for the next pump.
    void SetGameShown(bool shown) { shownNotices_.push_back(shown); }

    int InitCount() const { return initCount_; }
    int ActivateCount() const { return activateCount_; }

  private:
    bool initialized_ = false;
    bool initSucceeds_ = true;
    bool initPending_ = false;
    int initCount_ = 0;
    int activateCount_ = 0;
    InitCallback onInitComplete_;
    GameShownCallback onGameShown_;
    std::vector<char> shownNotices_;  // bytes: the browser's module then carries no bit vector
};

}  // namespace rt
