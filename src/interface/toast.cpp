#include "interface/toast.hpp"

#include "foundation/texts/texts.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise {

void Toast::Show(rt::World& world, const std::string& key) {
    if (auto* toast = world.FindObjectOfType<Toast>(); toast != nullptr) toast->ShowText(key);
}

void Toast::Awake() {
    Hide();
}

void Toast::ShowText(const std::string& key) {
    current_ = key;
    const int shown = ++shown_;
    SetKeyedText(Text, key);
    if (Group != nullptr) {
        rt::Tweens::Kill(rt::TweenTarget(*Group));
        Group->alpha = 1.0f;
    }
    // Real time: a message must go away even while the game clock stands still.
    rt::Tweens::DelayedCall(
        kShowTime,
        [this, shown] {
            if (shown != shown_ || Group == nullptr) return;
            rt::Tweens::Fade(*Group, 0.0f, kFadeTime).SetUpdate(true).OnComplete([this, shown] {
                if (shown == shown_) Hide();
            });
        },
        true)
        .SetOwner(*this);
}

bool Toast::Showing() const {
    return !current_.empty() && (Group == nullptr || Group->alpha > 0.0f);
}

void Toast::Hide() {
    current_.clear();
    if (Group != nullptr) Group->alpha = 0.0f;
}

}  // namespace tilerise
