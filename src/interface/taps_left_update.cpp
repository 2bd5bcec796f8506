#include "interface/taps_left_update.hpp"

#include <glm/vec3.hpp>

#include "foundation/helpers/reduced_motion.hpp"
#include "foundation/messaging/messenger.hpp"
#include "platform/text/format.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_text.hpp"
#include "rules/tap_manager.hpp"

namespace tilerise {

namespace {
const glm::vec3 kPunch{0.5f, 0.5f, 0.5f};
constexpr float kPunchTime = 0.25f;
constexpr int kPunchVibrato = 10;
constexpr float kPunchElasticity = 1.0f;
}  // namespace

std::string TapsLeftUpdate::Format(int energy) {
    return rt::Format("<sprite=4>{0}", energy);
}

void TapsLeftUpdate::Awake() {
    label_ = GetComponent<rt::UiText>();
    if (label_ != nullptr) energyRT = label_->GetComponent<rt::RectTransform>();
}

void TapsLeftUpdate::OnEnable() {
    Messenger::AddListener(Message::OnEnergyVisualsUpdate, this, &TapsLeftUpdate::UpdateText);
}

void TapsLeftUpdate::Start() {
    UpdateText(false);
}

void TapsLeftUpdate::OnDisable() {
    Messenger::RemoveListener(Message::OnEnergyVisualsUpdate, this, &TapsLeftUpdate::UpdateText);
}

void TapsLeftUpdate::UpdateText(bool withAnim) {
    const int energy = TapManager::instance()->EnergyLeft();
    if (energy < 0) return;
    if (label_ != nullptr) label_->SetText(Format(energy));
    // In reduced motion the new count is the whole news: no pulse.
    if (!withAnim || energyRT == nullptr || ReducedMotion()) return;
    // A pulse that starts over from the resting scale, not on top of the last one.
    // The rewound pulse is then dropped: left paused it would stay in the tween
    // list for good, one more per pulse over a whole session.
    rt::Tweens::Rewind(*energyRT);
    rt::Tweens::Kill(*energyRT);
    rt::Tweens::PunchScale(*energyRT, kPunch, kPunchTime, kPunchVibrato, kPunchElasticity);
}

}  // namespace tilerise
