#include "foundation/configuration/gui_configuration.hpp"

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/storage/bounded_json.hpp"

namespace tilerise {
namespace {

RectOffset ReadRectOffset(const nlohmann::ordered_json& value) {
    if (!value.is_object())
        throw rt::FieldError("must be an object with left, right, top and bottom (got " +
                             rt::ConfigReader::Describe(value) + ")");
    RectOffset out;
    for (const auto& [key, side] : rt::SortedMembers(value)) {
        int* target = key == "left"     ? &out.left
                      : key == "right"  ? &out.right
                      : key == "top"    ? &out.top
                      : key == "bottom" ? &out.bottom
                                        : nullptr;
        if (target == nullptr) throw rt::FieldError("unknown field", "." + std::string(key));
        try {
            *target = rt::ConfigReader::ToInt(*side);
        } catch (const rt::FieldError& e) {
            throw rt::FieldError(e.what(), "." + std::string(key));
        }
    }
    return out;
}

}  // namespace

void GUIConfiguration::ReadFields(rt::ConfigReader& reader, const ConfigurationLoad&) {
    reader.ReadWith("AllGUIScreens", AllGUIScreens, config_fields::TemplateList);
    reader.Read("ForceSafeAreaForIphone", ForceSafeAreaForIphone);
    reader.ReadWith("SafeAreaPadding", SafeAreaPadding, ReadRectOffset);
    reader.Read("AdsEnabled", AdsEnabled);
    reader.Read("AlwaysShowWatchButtons", AlwaysShowWatchButtons);
    reader.Read("TutorialTeachingCaptions", TutorialTeachingCaptions);
    reader.Read("winPanelDelay", winPanelDelay);
    reader.Read("winPanelWithExplosivesDelay", winPanelWithExplosivesDelay);
    reader.Read("privacyPolicyURL", privacyPolicyURL);
    reader.Read("showScreenTime", showScreenTime);
    reader.Read("hideScreenTime", hideScreenTime);
    reader.Read("showPopupTime", showPopupTime);
    reader.Read("hidePopusTime", hidePopusTime);

    reader.RequireNonNegative("winPanelDelay", winPanelDelay);
    reader.RequireNonNegative("winPanelWithExplosivesDelay", winPanelWithExplosivesDelay);
    reader.RequireNonNegative("showScreenTime", showScreenTime);
    reader.RequireNonNegative("hideScreenTime", hideScreenTime);
    reader.RequireNonNegative("showPopupTime", showPopupTime);
    reader.RequireNonNegative("hidePopusTime", hidePopusTime);
}

rt::Prefab GUIConfiguration::GetGUIScreen(GUIScreenType type) const {
    for (const rt::Prefab& screen : AllGUIScreens) {
        const ScreenKindSource* root = screen.GetComponent<ScreenKindSource>();
        if (root != nullptr && root->ScreenKind() == type) return screen;
    }
    return {};
}

}  // namespace tilerise
