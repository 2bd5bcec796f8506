#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/configuration/configuration.hpp"
#include "foundation/configuration/gui_screen_type.hpp"
#include "platform/core/prefab.hpp"

namespace tilerise {

// Offsets from the edges of a rectangle, in whole pixels.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

// The screen templates and a few interface timings.
class GUIConfiguration final : public ConfigurationAsset<GUIConfiguration> {
  public:
    static constexpr std::string_view kClassName = "GUIConfiguration";
    static constexpr std::string_view kDefaultPrivacyPolicyURL =
        "https://tilerise.example/privacy-policy";

    std::vector<rt::Prefab> AllGUIScreens;  // templates whose root has a GUIScreen
    bool ForceSafeAreaForIphone = false;
    RectOffset SafeAreaPadding;
    bool AdsEnabled = false;
    // Watch-a-video buttons show only while the advertising SDK has an ad
    // ready, so none sits there doing nothing; true shows them always, as the
    // screens were first authored.
    bool AlwaysShowWatchButtons = false;
    // The tutorial's captions teach each rule in a few words and never leave
    // the caption card empty; false keeps the captions as first authored (the
    // second one only counts the taps, and the card stands empty in between).
    bool TutorialTeachingCaptions = true;
    float winPanelDelay = 1.5f;
    float winPanelWithExplosivesDelay = 1.5f;
    std::string privacyPolicyURL{kDefaultPrivacyPolicyURL};
    float showScreenTime = 0.7f;
    float hideScreenTime = 0.7f;
    float showPopupTime = 0.7f;
    float hidePopusTime = 0.7f;

    void ReadFields(rt::ConfigReader& reader, const ConfigurationLoad& load);

    // The first template in AllGUIScreens whose screen kind is `type`, or an
    // empty template when there is none. Reads the templates' prototypes in the
    // current world.
    rt::Prefab GetGUIScreen(GUIScreenType type) const;
};

}  // namespace tilerise
