#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "model/run_statistics.hpp"
#include "platform/core/component.hpp"

namespace rt {
class Button;
class GameObject;
class RectTransform;
class UiImage;
class UiText;
}  // namespace rt

namespace tilerise {

class Toast;

// The statistics screen: what the player has done over all runs (the record's
// statistics, best score, biggest tile and daily results) and a bar chart of
// the last scores, oldest on the left, the best in the action colour with its
// value. Opened from the settings and from the lose screen; like the settings,
// game time stands still behind it. Its two watch buttons play a recorded run
// back through the hook it is handed; without a recording they look faded and
// a press says why.
class StatisticsScreen : public rt::Component {
  public:
    // The figures' values, each under its name on the card.
    rt::UiText* RunsValue = nullptr;
    rt::UiText* BestScoreValue = nullptr;
    rt::UiText* BestChainValue = nullptr;
    rt::UiText* BiggestTileValue = nullptr;
    rt::UiText* MergesValue = nullptr;
    rt::UiText* TimeValue = nullptr;
    rt::UiText* DailyBestValue = nullptr;
    rt::UiText* DailyTodayValue = nullptr;

    // The chart: its drawing area (bars stand on its lower edge), one bar per
    // kept run (as many as are kept; the unused ones hidden), the best bar's
    // value, the top of the scale, and the text shown instead with no run yet.
    rt::RectTransform* ChartArea = nullptr;
    std::vector<rt::UiImage*> Bars;
    rt::UiText* BestMark = nullptr;
    rt::UiText* ScaleTop = nullptr;
    rt::GameObject* ChartFrame = nullptr;  // scale, baseline and ends' captions
    rt::UiText* EmptyText = nullptr;
    glm::vec4 BarColour{0.45f, 0.6f, 0.95f, 1.0f};
    glm::vec4 BestColour{1.0f, 0.6f, 0.2f, 1.0f};
    // Room kept over the tallest bar for the best's value.
    float MarkRoom = 60.0f;

    rt::Button* WatchBestButton = nullptr;
    rt::Button* WatchDailyButton = nullptr;
    rt::Button* CloseButton = nullptr;
    Toast* Message = nullptr;  // the screen's own: the gameplay's lies under the card

    // Plays an encoded recording back at a speed; answers the one-line reason
    // when it cannot. Handed in by whoever builds the screen; none: watching is
    // not offered in this build.
    using ReplayHook = std::function<std::optional<std::string>(std::string_view, float)>;
    ReplayHook PlayReplay;

    // One bar: its left edge, width and height in the chart's units.
    struct Bar {
        float x = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        bool best = false;
    };
    // The bars of these runs, oldest first, in a chart `width` x `height`: one
    // slot each of the kRecentRuns slots from the left, heights in proportion
    // to the scores with the best (the earliest of equal bests) at full height.
    static std::vector<Bar> LayOutBars(const model::RunStatistics& stats, float width,
                                       float height);
    // Time played as hours and minutes, "h:mm".
    static std::string HoursAndMinutes(double seconds);

    void WatchBest();
    void WatchDaily();
    void Close();
    // Every figure and the chart from the record as it is now.
    void Refresh();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Watch(const std::string& encoded, const char* missingKey);
    void ShowChart(const model::RunStatistics& stats);

    bool paused_ = false;
};

}  // namespace tilerise
