#include "interface/show_combo.hpp"

#include <fmt/format.h>

#include "foundation/messaging/messenger.hpp"
#include "platform/render/camera.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise {

namespace {
const glm::vec3 kRise{100.0f, 200.0f, 0.0f};  // screen pixels: right and up
constexpr float kRiseTime = 1.0f;
}  // namespace

std::string ShowCombo::Format(int combo) {
    return fmt::format("x{0}", combo);
}

void ShowCombo::Awake() {
    cam = rt::Camera::main();
    if (comboTexts.empty()) {
        for (rt::GameObject* go : comboObjects) {
            comboTexts.push_back(go != nullptr ? go->GetComponentInChildren<rt::UiText>(true)
                                               : nullptr);
        }
    }
}

void ShowCombo::OnEnable() {
    Messenger::AddListener(Message::OnCombo, this, &ShowCombo::DisplayCombo);
}

void ShowCombo::OnDisable() {
    Messenger::RemoveListener(Message::OnCombo, this, &ShowCombo::DisplayCombo);
}

void ShowCombo::DisplayCombo(int combo, const glm::vec3& position) {
    for (size_t i = 0; i < comboObjects.size(); ++i) {
        rt::GameObject* go = comboObjects[i];
        if (go == nullptr || go->activeInHierarchy()) continue;
        if (i < comboTexts.size() && comboTexts[i] != nullptr)
            comboTexts[i]->SetText(Format(combo));
        go->SetActive(true);
        auto* rect = go->GetComponent<rt::RectTransform>();
        if (rect == nullptr) return;
        if (cam == nullptr) cam = rt::Camera::main();
        if (cam != nullptr) rect->SetPosition(cam->WorldToScreenPoint(position));
        rt::Ref<rt::GameObject> label(go);
        rt::Tweens::Move(*rect, rect->position() + kRise, kRiseTime).OnComplete([label] {
            if (rt::GameObject* done = label.Get()) done->SetActive(false);
        });
        return;
    }
}

}  // namespace tilerise
