#include "content/ui_builder.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/texts/texts.hpp"
#include "interface/safe_area_panel.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise::ui {

rt::GameObject* Panel(rt::World& world, rt::Transform* parent, const std::string& name,
                      const Anchors& anchors, glm::vec2 position, glm::vec2 size) {
    rt::GameObject* go = world.CreateGameObject(name, parent);
    auto* rect = go->AddComponent<rt::RectTransform>();
    rect->anchorMin = anchors.min;
    rect->anchorMax = anchors.max;
    rect->pivot = anchors.pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return go;
}

rt::GameObject* ScreenRoot(rt::World& world, rt::Transform* parent, const std::string& name) {
    rt::GameObject* go = Panel(world, parent, name, kStretch, {0, 0}, {0, 0});
    go->AddComponent<rt::Canvas>();
    go->AddComponent<rt::CanvasGroup>();
    return go;
}

rt::GameObject* SafeArea(rt::World& world, rt::Transform* parent) {
    rt::GameObject* go = Panel(world, parent, "SafeArea", kStretch, {0, 0}, {0, 0});
    // As wide as the reference screen's portrait at most.
    go->AddComponent<QZ_SafeAreaPanel>()->maxAspect = 1080.0f / 1920.0f;
    return go;
}

rt::UiImage* Image(rt::World& world, rt::Transform* parent, const std::string& name,
                   const Anchors& anchors, glm::vec2 position, glm::vec2 size, glm::vec4 color,
                   const std::string& sprite) {
    rt::GameObject* go = Panel(world, parent, name, anchors, position, size);
    auto* image = go->AddComponent<rt::UiImage>();
    image->color = color;
    image->sprite = sprite;
    return image;
}

rt::UiText* Label(rt::World& world, rt::Transform* parent, const std::string& name,
                  const Anchors& anchors, glm::vec2 position, glm::vec2 size,
                  const std::string& text, float fontSize, glm::vec4 color) {
    rt::GameObject* go = Panel(world, parent, name, anchors, position, size);
    auto* label = go->AddComponent<rt::UiText>();
    label->SetText(text);
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = rt::TextAlignment::Center;
    label->spriteSheet = "icons";
    // Captions never take a press away from the button under them.
    label->raycastTarget = false;
    // Texts come from the run (scores, messages) and fonts differ by front-end:
    // a text too big for its box is drawn smaller rather than past its edges.
    label->shrinkToFit = true;
    return label;
}

rt::UiText* Label(rt::World& world, rt::Transform* parent, const std::string& name,
                  const Anchors& anchors, glm::vec2 position, glm::vec2 size, Key text,
                  float fontSize, glm::vec4 color) {
    rt::UiText* label =
        Label(world, parent, name, anchors, position, size, std::string(), fontSize, color);
    SetKeyedText(label, text.name);
    return label;
}

namespace {

double Luminance(const glm::vec4& c) {
    auto channel = [](float v) {
        const double s = std::clamp(static_cast<double>(v), 0.0, 1.0);
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.x) + 0.7152 * channel(c.y) + 0.0722 * channel(c.z);
}

}  // namespace

glm::vec4 InkOn(const glm::vec4& plate) {
    // Whichever of white and the dark ink stands further from the plate's
    // luminance (the ratio a reader's eye goes by).
    const double l = Luminance(plate);
    const double onWhite = (Luminance(kText) + 0.05) / (l + 0.05);
    const double onDark = (l + 0.05) / (Luminance(kActionInk) + 0.05);
    return onDark > onWhite ? kActionInk : kText;
}

rt::Button* Button(rt::World& world, rt::Transform* parent, const std::string& name,
                   const Anchors& anchors, glm::vec2 position, glm::vec2 size,
                   const std::string& text, glm::vec4 plate, rt::UiText** caption,
                   float captionSize) {
    rt::UiImage* image = Image(world, parent, name, anchors, position, size, plate, "button");
    rt::GameObject* go = &image->gameObject();
    auto* button = go->AddComponent<rt::Button>();
    const float fontSize = captionSize > 0.0f ? captionSize : size.y * 0.42f;
    // The caption keeps off the plate's rounded ends: about a seventh of the
    // plate's height each side (the height a caption of this size is made for
    // when the plate is stretched).
    const float ends = 0.15f * (size.y > 0.0f ? size.y : fontSize / 0.42f);
    rt::UiText* label = Label(world, &go->transform(), "Caption", kStretch, {0, 0},
                              {-2.0f * ends, 0}, text, fontSize, InkOn(plate));
    if (caption != nullptr) *caption = label;
    return button;
}

rt::Button* Button(rt::World& world, rt::Transform* parent, const std::string& name,
                   const Anchors& anchors, glm::vec2 position, glm::vec2 size, Key text,
                   glm::vec4 plate, rt::UiText** caption, float captionSize) {
    rt::UiText* label = nullptr;
    rt::Button* button = Button(world, parent, name, anchors, position, size, std::string(), plate,
                                &label, captionSize);
    SetKeyedText(label, text.name);
    if (caption != nullptr) *caption = label;
    return button;
}

}  // namespace tilerise::ui
