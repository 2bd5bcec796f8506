#include "platform/services/social_sdk.hpp"

#include "platform/log/log.hpp"

namespace rt {

void HeadlessSocialSdk::Init(InitCallback onInitComplete, GameShownCallback onGameShown) {
    ++initCount_;
    onInitComplete_ = std::move(onInitComplete);
    onGameShown_ = std::move(onGameShown);
    initPending_ = true;
    Log::Info("Social SDK stand-in: initialising; nothing is connected in this build");
}

void HeadlessSocialSdk::ActivateApp() {
    ++activateCount_;
    Log::Info("Social SDK stand-in: app activation noted, not sent anywhere");
}

void HeadlessSocialSdk::Pump() {
    if (initPending_) {
        initPending_ = false;
        initialized_ = initSucceeds_;
        // Copied: the callback may call Init again.
        if (auto callback = onInitComplete_) callback();
    }
    std::vector<char> notices;
    notices.swap(shownNotices_);
    for (const char shown : notices) {
        if (auto callback = onGameShown_) callback(shown != 0);
    }
}

}  // namespace rt
