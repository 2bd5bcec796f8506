#include "foundation/configuration/gui_screen_type.hpp"

namespace tilerise {

std::string GUIScreenTypeName(GUIScreenType type) {
    switch (type) {
        case GUIScreenType::Gameplay:
            return "Gameplay";
        case GUIScreenType::GameoverWin:
            return "GameoverWin";
        case GUIScreenType::GameoverLose:
            return "GameoverLose";
        case GUIScreenType::CoinsCollection:
            return "CoinsCollection";
        case GUIScreenType::Reshuffle:
            return "Reshuffle";
        case GUIScreenType::Tutorial:
            return "Tutorial";
        case GUIScreenType::HighestNumberRV:
            return "HighestNumberRV";
        case GUIScreenType::NoAds:
            return "NoAds";
        case GUIScreenType::MessageBox:
            return "MessageBox";
        case GUIScreenType::Settings:
            return "Settings";
        case GUIScreenType::Statistics:
            return "Statistics";
        case GUIScreenType::DailyEnd:
            return "DailyEnd";
        case GUIScreenType::ReplayPlayback:
            return "ReplayPlayback";
        case GUIScreenType::Example:
            return "Example";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace tilerise
