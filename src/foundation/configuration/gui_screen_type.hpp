#pragma once

#include <cstdint>
#include <string>

namespace tilerise {

// The kind of a screen; the key by which screens and their templates are found.
enum class GUIScreenType : std::int32_t {
    Gameplay = 0,
    GameoverWin = 1,
    GameoverLose = 2,
    CoinsCollection = 3,
    Reshuffle = 4,
    Tutorial = 5,
    HighestNumberRV = 6,
    NoAds = 7,
    MessageBox = 8,
    Settings = 10,
    Statistics = 11,
    DailyEnd = 12,
    ReplayPlayback = 13,
    Example = 9999,
};

// Declared beside the screen kinds; nothing uses it.
enum class PanelType : std::int32_t {
    Screen = 0,
    Popup = 1,
};

// The enumeration name ("GameoverLose"), or the number for a value with no name.
std::string GUIScreenTypeName(GUIScreenType type);

// What the configuration reads off a screen template's root component to find
// a screen by kind. The screens themselves live above the configuration, so it
// knows them only through this.
class ScreenKindSource {
  public:
    virtual GUIScreenType ScreenKind() const = 0;

  protected:
    ~ScreenKindSource() = default;
};

}  // namespace tilerise
