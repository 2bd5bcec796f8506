#pragma once

namespace tilerise {

// The whole vocabulary of bus events. Senders and receivers use the string
// value; two constants deliberately carry a value that differs from their own
// name (OnEnergyUpdate and OnStopTime) because older builds shipped those names.
struct Message {
    static constexpr const char* PreGameStateChange = "PreGameStateChange";
    static constexpr const char* PostGameStateChange = "PostGameStateChange";
    static constexpr const char* OnClick = "OnClick";
    static constexpr const char* OnGridUpdate = "OnGridUpdate";
    static constexpr const char* OnMergeComplete = "OnMergeComplete";
    static constexpr const char* OnEndSequence = "OnEndSequence";
    static constexpr const char* OnEnergyUpdate = "OnTapUpdate";
    static constexpr const char* EnableInput = "EnableInput";
    static constexpr const char* DisableInput = "DisableInput";
    static constexpr const char* OnCombo = "OnCombo";
    static constexpr const char* OnScoreChanged = "OnScoreChanged";
    static constexpr const char* OnNewBiggestNumber = "OnNewBiggestNumber";
    static constexpr const char* OnFirstTutorialDone = "OnFirstTutorialDone";
    static constexpr const char* OnSecondTutorialDone = "OnSecondTutorialDone";
    static constexpr const char* LockInput = "LockInput";
    static constexpr const char* OnEnergyVisualsUpdate = "OnEnergyVisualsUpdate";
    static constexpr const char* OnAdsPersonalizationDone = "OnAdsPersonalizationDone";
    static constexpr const char* OnNoAdsRefresh = "OnNoAdsRefresh";
    static constexpr const char* OnBoardReady = "OnBoardReady";
    static constexpr const char* OnReshuffleUpdated = "OnReshuffleUpdated";
    static constexpr const char* OnUpdateColliders = "OnUpdateColliders";

    // Part of the vocabulary but never sent or heard.
    static constexpr const char* GUIPanelChange = "GUIPanelChange";
    static constexpr const char* ShowStars = "ShowStars";
    static constexpr const char* OnStopTime = "OnBulletShoot";
    static constexpr const char* OnRemoteConfigReady = "OnRemoteConfigReady";
};

}  // namespace tilerise
