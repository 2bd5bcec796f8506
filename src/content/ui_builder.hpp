#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace rt {
class Button;
class GameObject;
class RectTransform;
class Transform;
class UiImage;
class UiText;
class World;
}  // namespace rt

namespace tilerise::ui {

// Small helpers for authoring interface templates in code. Sizes and positions
// are in canvas units of the 1080 x 1920 reference screen.

// The game's palette: deep night blue for panels, warm accents for actions.
inline constexpr glm::vec4 kPanel{0.07f, 0.11f, 0.26f, 0.94f};
inline constexpr glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};
inline constexpr glm::vec4 kAction{0.98f, 0.62f, 0.16f, 1.0f};
inline constexpr glm::vec4 kQuiet{0.22f, 0.36f, 0.66f, 1.0f};
inline constexpr glm::vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};
// Dark ink for the warm action plates: white on that orange reads at about 2:1.
inline constexpr glm::vec4 kActionInk{0x1A / 255.0f, 0x1A / 255.0f, 0x2E / 255.0f, 1.0f};
inline constexpr glm::vec4 kInk{0.07f, 0.14f, 0.37f, 1.0f};
inline constexpr glm::vec4 kCaptionCard{0.97f, 0.97f, 1.0f, 0.96f};
inline constexpr glm::vec4 kCaptionText{0.66f, 0.26f, 0.0f, 1.0f};

struct Anchors {
    glm::vec2 min{0.5f, 0.5f};
    glm::vec2 max{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
};
inline constexpr Anchors kCentre{};
inline constexpr Anchors kStretch{{0, 0}, {1, 1}, {0.5f, 0.5f}};
inline constexpr Anchors kTop{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
inline constexpr Anchors kTopLeft{{0, 1}, {0, 1}, {0, 1}};
inline constexpr Anchors kTopRight{{1, 1}, {1, 1}, {1, 1}};
inline constexpr Anchors kBottom{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
inline constexpr Anchors kBottomLeft{{0, 0}, {0, 0}, {0, 0}};
inline constexpr Anchors kBottomRight{{1, 0}, {1, 0}, {1, 0}};

// An object with a rectangle transform under parent (null: a root).
rt::GameObject* Panel(rt::World& world, rt::Transform* parent, const std::string& name,
                      const Anchors& anchors, glm::vec2 position, glm::vec2 size);
// A screen's root: full-screen rectangle, its own canvas and view group.
rt::GameObject* ScreenRoot(rt::World& world, rt::Transform* parent, const std::string& name);
// A full-screen child that keeps its content inside the safe area, in a
// centred portrait column on a screen wider than the reference's aspect.
rt::GameObject* SafeArea(rt::World& world, rt::Transform* parent);
rt::UiImage* Image(rt::World& world, rt::Transform* parent, const std::string& name,
                   const Anchors& anchors, glm::vec2 position, glm::vec2 size, glm::vec4 color,
                   const std::string& sprite = "");
rt::UiText* Label(rt::World& world, rt::Transform* parent, const std::string& name,
                  const Anchors& anchors, glm::vec2 position, glm::vec2 size,
                  const std::string& text, float fontSize, glm::vec4 color = kText);
// A key of the string tables: a label or button made with one shows that key's
// text in the language in use, and again in the next one when it changes.
struct Key {
    const char* name;
};
rt::UiText* Label(rt::World& world, rt::Transform* parent, const std::string& name,
                  const Anchors& anchors, glm::vec2 position, glm::vec2 size, Key text,
                  float fontSize, glm::vec4 color = kText);
// The caption ink for a plate: white, or the dark ink where that reads better.
glm::vec4 InkOn(const glm::vec4& plate);
// A button: a rounded plate with a caption in InkOn(plate); the caption label is
// returned in *caption.
// The caption is sized from the plate's height unless captionSize is given.
rt::Button* Button(rt::World& world, rt::Transform* parent, const std::string& name,
                   const Anchors& anchors, glm::vec2 position, glm::vec2 size,
                   const std::string& text, glm::vec4 plate, rt::UiText** caption = nullptr,
                   float captionSize = 0.0f);
rt::Button* Button(rt::World& world, rt::Transform* parent, const std::string& name,
                   const Anchors& anchors, glm::vec2 position, glm::vec2 size, Key text,
                   glm::vec4 plate, rt::UiText** caption = nullptr, float captionSize = 0.0f);

}  // namespace tilerise::ui
