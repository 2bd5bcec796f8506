#include "interface/watch_offer.hpp"

#include "foundation/configuration/gui_configuration.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "gameflow/game_manager.hpp"
#include "platform/core/game_object.hpp"
#include "platform/services/advertising_sdk.hpp"
#include "platform/services/services.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/rect_transform.hpp"

namespace tilerise {

namespace {
// Faded far enough to read as switched off, not so far the caption is lost.
constexpr float kUnavailableAlpha = 0.4f;
}  // namespace

bool WatchOfferAvailable() {
    // The daily board is the same for everyone: no video buys anything there.
    if (const GameManager* manager = FindInScene<GameManager>();
        manager != nullptr && manager->CurrentRunKind() == RunKind::Daily)
        return false;
    return GUIConfiguration::instance().AlwaysShowWatchButtons ||
           rt::Services::Advertising().RewardedAdReady();
}

void ShowAsAvailable(rt::GameObject& control, bool available) {
    auto* group = control.GetComponent<rt::CanvasGroup>();
    if (group == nullptr) group = control.AddComponent<rt::CanvasGroup>();
    group->alpha = available ? 1.0f : kUnavailableAlpha;
}

void WatchOffer::Bind(rt::Button* button, rt::RectTransform* card, float room) {
    button_ = button;
    card_ = card;
    room_ = room;
    if (card_ != nullptr) fullHeight_ = card_->sizeDelta.y;
    known_ = false;
    Refresh();
}

void WatchOffer::Refresh() {
    if (button_ == nullptr) return;
    const bool show = WatchOfferAvailable();
    if (known_ && show == shown_) return;
    known_ = true;
    shown_ = show;
    button_->gameObject().SetActive(show);
    if (card_ != nullptr) card_->sizeDelta.y = show ? fullHeight_ : fullHeight_ - room_;
}

}  // namespace tilerise
