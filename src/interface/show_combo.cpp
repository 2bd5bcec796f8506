#include "interface/show_combo.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "foundation/messaging/messenger.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/tween/tweens.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise {

namespace {
// Straight up: a drift to the side ran the label over the next column, where
// tiles fall into the cells the merge emptied.
const glm::vec3 kRise{0.0f, 160.0f, 0.0f};  // screen pixels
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

glm::vec3 ShowCombo::KeptOnScreen(const rt::RectTransform& rect, glm::vec3 at) const {
    const rt::UiRect box = rect.ScreenRect();
    // Where the rectangle's corner lies from the point it is placed by.
    const glm::vec2 corner = glm::vec2(box.x, box.y) - glm::vec2(rect.position());
    const auto& screen = world().screen();
    auto keep = [](float v, float lo, float hi) { return std::clamp(v, lo, std::max(lo, hi)); };
    at.x = keep(at.x, -corner.x, static_cast<float>(screen.width) - box.width - corner.x);
    at.y = keep(at.y, -corner.y, static_cast<float>(screen.height) - box.height - corner.y);
    return at;
}

glm::vec3 ShowCombo::AboveTheTile(const rt::RectTransform& rect, const rt::Camera& camera,
                                  const glm::vec3& tile) const {
    const glm::vec3 centre = camera.WorldToScreenPoint(tile);
    const glm::vec3 top = camera.WorldToScreenPoint(tile + glm::vec3(0.0f, 0.5f, 0.0f));
    const rt::UiRect box = rect.ScreenRect();
    // Where the rectangle's corner lies from the point it is placed by.
    const glm::vec2 corner = glm::vec2(box.x, box.y) - glm::vec2(rect.position());
    return {centre.x - 0.5f * box.width - corner.x, std::max(top.y, centre.y) - corner.y,
            rect.position().z};
}

void ShowCombo::DisplayCombo(int combo, const glm::vec3& position) {
    for (size_t i = 0; i < comboObjects.size(); ++i) {
        rt::GameObject* go = comboObjects[i];
        if (go == nullptr || go->activeInHierarchy()) continue;
        const std::string text = Format(combo);
        if (i < comboTexts.size() && comboTexts[i] != nullptr) comboTexts[i]->SetText(text);
        // The label's outline copies say the same.
        for (rt::UiText* copy : go->GetComponentsInChildren<rt::UiText>(true))
            copy->SetText(text);
        go->SetActive(true);
        auto* rect = go->GetComponent<rt::RectTransform>();
        if (rect == nullptr) return;
        if (cam == nullptr) cam = rt::Camera::main();
        if (cam != nullptr) rect->SetPosition(AboveTheTile(*rect, *cam, position));
        // The whole label stays on the screen from its start to the end of its
        // rise: a combo by the right edge or the top rises along it, not off it.
        const glm::vec3 start = KeptOnScreen(*rect, rect->position());
        const glm::vec3 end = KeptOnScreen(*rect, start + kRise);
        rect->SetPosition(start);
        rt::Ref<rt::GameObject> label(go);
        rt::Tweens::Move(*rect, end, kRiseTime).OnComplete([label] {
            if (rt::GameObject* done = label.Get()) done->SetActive(false);
        });
        return;
    }
}

}  // namespace tilerise
