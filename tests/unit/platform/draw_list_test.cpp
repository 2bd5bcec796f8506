// The draw list without a window: what the scene and the interface turn into.
#include "platform/render/draw_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <glm/geometric.hpp>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/mesh_shape.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/scene_clip.hpp"
#include "platform/render/text_label.hpp"
#include "platform/render/trail_renderer.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text_metrics.hpp"
#include "platform/ui/ui_text.hpp"
#include "support/game_harness.hpp"

namespace {

using Kind = rt::DrawCommand::Kind;

bool SameRgb(const glm::vec4& a, const glm::vec4& b, float tolerance = 1e-3f) {
    return glm::length(glm::vec3(a) - glm::vec3(b)) < tolerance;
}

// A colour the shading could have made from base: the same hue, a little darker.
bool ShadedFrom(const glm::vec4& shaded, const glm::vec4& base) {
    for (int i = 0; i < 3; ++i) {
        if (base[i] < 0.05f) continue;
        const float k = shaded[i] / base[i];
        if (k < 0.45f || k > 1.001f) return false;
        for (int j = 0; j < 3; ++j) {
            if (std::abs(shaded[j] - base[j] * k) > 2e-3f) return false;
        }
        return true;
    }
    return false;
}

const rt::DrawCommand* FindText(const rt::DrawList& list, const std::string& text) {
    for (const auto& c : list.commands)
        if (c.kind == Kind::Text && c.text == text) return &c;
    return nullptr;
}

// --- the game's board ---------------------------------------------------------

class DrawListGame : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 240; ++i)
            world_.Step(1.0 / 60);
    }

    tilerise_support::GameHarness game_{"drawlist", {540, 960, 160.0f, 60, {0, 0, 540, 960}}};
    rt::World& world_ = game_.world;
};

TEST_F(DrawListGame, EveryTileShowsItsBlockLabelAndBuilding) {
    rt::DrawList list;
    rt::BuildDrawList(world_, list);
    EXPECT_EQ(list.width, 540);
    EXPECT_EQ(list.height, 960);

    auto* grid = tilerise::GridManager::instance();
    ASSERT_NE(grid, nullptr);
    int tiles = 0;
    for (auto* tile : world_.FindObjectsOfType<tilerise::Tile>()) {
        if (tile->Number == 0) continue;
        ++tiles;
        SCOPED_TRACE("tile " + std::to_string(tile->Number));
        const glm::vec4 material = tile->Render->material.color;

        // The number, in the ink that contrasts with the material.
        const rt::DrawCommand* label = FindText(list, std::to_string(tile->Number));
        ASSERT_NE(label, nullptr);
        EXPECT_GT(label->size, 15.0f);  // large: a good part of the block's width
        EXPECT_EQ(label->color, tilerise::Tile::LabelInk(material));
        const float ink = glm::dot(glm::vec3(label->color), glm::vec3(0.2126f, 0.7152f, 0.0722f));
        const float body = glm::dot(glm::vec3(material), glm::vec3(0.2126f, 0.7152f, 0.0722f));
        EXPECT_GT(std::abs(ink - body), 0.25f);

        // The block in its material.
        bool block = false;
        for (const auto& c : list.commands) {
            if (c.kind != Kind::Triangles) continue;
            for (const auto& v : c.vertices)
                block = block || ShadedFrom(v.color, material);
        }
        EXPECT_TRUE(block);

        // The building: its design's picture, upright on the block's face, right
        // above the number and clear of it.
        ASSERT_TRUE(tile->currentBuilding);
        const auto pictures = tile->currentBuilding->GetComponentsInChildren<rt::SpriteRenderer>();
        ASSERT_EQ(pictures.size(), 1u);
        const std::string& design = pictures.front()->material.name;
        EXPECT_FALSE(design.empty());
        // The label's run spans no more than a size per character.
        const float labelLeft = label->origin.x;
        const float labelRight =
            label->origin.x + label->size * static_cast<float>(label->text.size());
        const float labelMiddle = label->origin.y + 0.6f * label->size;
        const float labelTop = label->origin.y + 1.2f * label->size;
        bool standing = false;
        for (const auto& c : list.commands) {
            if (c.kind != Kind::Image || c.texture != design || c.vertices.size() != 4) continue;
            const glm::vec2 bl = c.vertices[0].position;
            const glm::vec2 tr = c.vertices[2].position;
            const float side = tr.x - bl.x;
            const float middle = (bl.x + tr.x) * 0.5f;
            if (middle < labelLeft || middle > labelRight) continue;
            if (bl.y < labelMiddle || bl.y > labelTop) continue;
            standing = side > label->size && tr.y - bl.y > 0.9f * side;
        }
        EXPECT_TRUE(standing) << design;
    }
    EXPECT_EQ(tiles, 30);
}

TEST_F(DrawListGame, TheBlockRisesWithTheNumber) {
    for (auto* tile : world_.FindObjectsOfType<tilerise::Tile>()) {
        if (tile->Number == 0) continue;
        const auto* block = tile->GetComponent<rt::MeshShape>();
        ASSERT_NE(block, nullptr);
        EXPECT_FLOAT_EQ(block->size.z, 0.85f + 0.15f * static_cast<float>(tile->Number));
        // The label stands on the top face, a hair in front of it.
        EXPECT_LT(tile->Label->transform().localPosition().z, -block->size.z);
        EXPECT_GT(tile->Label->transform().localPosition().z, -block->size.z - 0.05f);
    }
}

// A tile dropping in leaves a short smear of its own colour about as wide as
// itself, faint and fading: motion, not a grey pole standing on the block.
TEST_F(DrawListGame, AFallingTilesTrailIsAFaintSmearOfItsOwnColour) {
    tilerise::Tile* tile = nullptr;
    for (auto* t : world_.FindObjectsOfType<tilerise::Tile>())
        if (t->Number > 0 && tile == nullptr) tile = t;
    ASSERT_NE(tile, nullptr);
    const glm::vec4 material = tile->Render->material.color;
    tile->ShowLongTrail();
    const glm::vec3 start = tile->transform().position();
    rt::DrawList list;
    // A fall of a cell and a half over a quarter of a second.
    for (int i = 0; i <= 15; ++i) {
        tile->transform().SetPosition(start - glm::vec3(0, 0.1f * static_cast<float>(i), 0));
        world_.Step(1.0 / 60);
        rt::BuildDrawList(world_, list);
    }
    const rt::DrawCommand* label = FindText(list, std::to_string(tile->Number));
    ASSERT_NE(label, nullptr);
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f, strongest = 0.0f;
    int smeared = 0;
    for (const auto& c : list.commands) {
        if (c.kind != Kind::Triangles) continue;
        for (const auto& v : c.vertices) {
            if (v.color.w >= 1.0f || !SameRgb(v.color, material)) continue;
            ++smeared;
            left = std::min(left, v.position.x);
            right = std::max(right, v.position.x);
            bottom = std::min(bottom, v.position.y);
            top = std::max(top, v.position.y);
            strongest = std::max(strongest, v.color.w);
        }
    }
    ASSERT_GT(smeared, 0) << "no trail in the tile's colour";
    EXPECT_LE(strongest, 0.5f);
    // The number is about half the tile's width: the smear is wider than that,
    // and short: no longer than a cell (two numbers high) even at this speed.
    EXPECT_GE(right - left, label->size);
    EXPECT_LE(top - bottom, 2.0f * label->size);
}

TEST(DrawListInk, LabelInkContrastsWithLightAndDarkMaterials) {
    const glm::vec4 white{1.0f};
    EXPECT_EQ(tilerise::Tile::LabelInk({0.96f, 0.96f, 0.15f, 1}), tilerise::Tile::LabelInk(white));
    EXPECT_NE(tilerise::Tile::LabelInk({0.96f, 0.96f, 0.15f, 1}), white);  // yellow: dark ink
    EXPECT_EQ(tilerise::Tile::LabelInk({0.04f, 0.04f, 0.8f, 1}), white);   // deep blue: white
    EXPECT_EQ(tilerise::Tile::LabelInk({0.1f, 0.1f, 0.3f, 1}), white);
}

// --- the runtime on its own -------------------------------------------------------

class DrawListScene : public ::testing::Test {
  protected:
    void SetUp() override {
        world_.screen() = {500, 1000, 160.0f, 60, {0, 0, 500, 1000}};
        world_.Build([&] {
            rt::GameObject* go = world_.CreateGameObject("Camera");
            go->SetTag("MainCamera");
            camera_ = go->AddComponent<rt::Camera>();
            camera_->orthographicSize = 5.0f;
            go->transform().SetRotation(rt::Transform::EulerToQuat({12.0f, 0.0f, 0.0f}));
            go->transform().SetPosition(-(go->transform().forward()) * 20.0f);
        });
    }

    rt::GameObject* Block(const std::string& name, glm::vec3 position, glm::vec4 color,
                          float depth = 1.0f) {
        rt::GameObject* go = nullptr;
        world_.Build([&] {
            go = world_.CreateGameObject(name);
            go->transform().SetPosition(position);
            auto* shape = go->AddComponent<rt::MeshShape>();
            shape->kind = rt::MeshShape::Kind::RoundedBlock;
            shape->size = {0.9f, 0.9f, depth};
            go->AddComponent<rt::MeshRenderer>()->material = {name, color};
        });
        return go;
    }

    rt::GameObject* CanvasWith(int order) {
        rt::GameObject* go = nullptr;
        world_.Build([&] {
            go = world_.CreateGameObject("Canvas");
            go->AddComponent<rt::RectTransform>();
            go->AddComponent<rt::Canvas>()->sortingOrder = order;
        });
        return go;
    }

    rt::UiImage* ImageOn(rt::GameObject* parent, const std::string& sprite) {
        rt::UiImage* image = nullptr;
        world_.Build([&] {
            rt::GameObject* go = world_.CreateGameObject(sprite, &parent->transform());
            go->AddComponent<rt::RectTransform>();
            image = go->AddComponent<rt::UiImage>();
            image->sprite = sprite;
        });
        return image;
    }

    rt::World world_;
    rt::Camera* camera_ = nullptr;
};

TEST_F(DrawListScene, ANearerBlockIsDrawnAfterAFartherOne) {
    const glm::vec4 red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // Made nearest first, so creation order alone would get it wrong; the near
    // block stands on the next cell up, where it overlaps the far one on screen.
    Block("near", {0, 0.5f, 0}, red, 2.0f);
    Block("far", {0, 0, 0}, blue, 1.0f);
    rt::DrawList list;
    rt::BuildDrawList(world_, list);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.clearColor, camera_->backgroundColor);
    const auto& vertices = list.commands[0].vertices;
    ASSERT_EQ(vertices.size() % 3, 0u);
    int lastFar = -1, firstNear = -1;
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (ShadedFrom(vertices[i].color, blue)) lastFar = static_cast<int>(i);
        if (ShadedFrom(vertices[i].color, red) && firstNear < 0) firstNear = static_cast<int>(i);
    }
    ASSERT_GE(lastFar, 0);
    ASSERT_GE(firstNear, 0);
    EXPECT_LT(lastFar, firstNear);

    // Only faces turned to the camera are drawn; the top is lit more than a side.
    float brightest = 0.0f, darkest = 1.0f;
    for (const auto& v : vertices) {
        if (!ShadedFrom(v.color, blue)) continue;
        brightest = std::max(brightest, v.color.z);
        darkest = std::min(darkest, v.color.z);
    }
    EXPECT_GT(brightest - darkest, 0.1f);
}

TEST_F(DrawListScene, ALabelLandsOnItsBlockAtTheProjectedPoint) {
    rt::GameObject* block = Block("block", {1, -1, 0}, {0.2f, 0.6f, 0.3f, 1});
    world_.Build([&] {
        rt::GameObject* go = world_.CreateGameObject("Label", &block->transform());
        go->transform().SetLocalPosition({0, 0, -1.01f});
        auto* label = go->AddComponent<rt::TextLabel>();
        label->text = "12";
        label->color = {1, 1, 1, 1};
        label->fontSize = 0.5f;
        // Hidden things draw nothing.
        rt::GameObject* hidden = world_.CreateGameObject("Hidden", &block->transform());
        hidden->AddComponent<rt::TextLabel>()->text = "off";
        hidden->SetActive(false);
    });
    rt::DrawList list;
    rt::BuildDrawList(world_, list);
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].kind, Kind::Triangles);
    const rt::DrawCommand& text = list.commands[1];
    ASSERT_EQ(text.kind, Kind::Text);
    EXPECT_EQ(text.text, "12");
    // A line of 0.5 world units at 100 pixels per unit.
    EXPECT_NEAR(text.size * 1.2f, 50.0f, 0.01f);
    const glm::vec3 at = camera_->WorldToScreenPoint({1, -1, -1.01f});
    EXPECT_NEAR(text.origin.y + text.size * 0.6f, at.y, 0.01f);
    EXPECT_LT(text.origin.x, at.x);
}

// A clip cuts what its object and the objects under it draw at a screen
// height: the part of a block below the line stays, with its outline and
// colours along the cut, the part above goes, and a label reaching above the
// line is left out. Drawables outside the clip are not touched.
TEST_F(DrawListScene, AClipCutsTheSceneUnderItAtItsHeight) {
    const glm::vec4 green{0.2f, 0.7f, 0.3f, 1.0f}, blue{0.1f, 0.2f, 0.9f, 1.0f};
    rt::GameObject* clipped = Block("clipped", {-1, 0, 0}, green);
    Block("free", {1, 0, 0}, blue);
    rt::SceneClip* clip = nullptr;
    world_.Build([&] {
        clip = clipped->AddComponent<rt::SceneClip>();
        rt::GameObject* go = world_.CreateGameObject("Label", &clipped->transform());
        go->transform().SetLocalPosition({0, 0.3f, -1.01f});
        auto* label = go->AddComponent<rt::TextLabel>();
        label->text = "7";
        label->color = {1, 1, 1, 1};
        label->fontSize = 0.3f;
    });
    struct Extent {
        float low = 1e9f, high = -1e9f;
        int vertices = 0;
    };
    auto measure = [&](const glm::vec4& base, bool* label) {
        rt::DrawList list;
        rt::BuildDrawList(world_, list);
        Extent e;
        *label = FindText(list, "7") != nullptr;
        for (const auto& c : list.commands) {
            if (c.kind != Kind::Triangles) continue;
            EXPECT_EQ(c.vertices.size() % 3, 0u);
            for (const auto& v : c.vertices) {
                if (!ShadedFrom(v.color, base)) continue;
                e.low = std::min(e.low, v.position.y);
                e.high = std::max(e.high, v.position.y);
                ++e.vertices;
            }
        }
        return e;
    };
    bool label = false;
    const Extent whole = measure(green, &label);
    const Extent other = measure(blue, &label);
    ASSERT_TRUE(label) << "no clip set: everything drawn";
    ASSERT_GT(whole.vertices, 0);

    const float line = (whole.low + whole.high) * 0.5f;
    clip->top = line;
    const Extent cut = measure(green, &label);
    EXPECT_FALSE(label) << "the label reaches above the line";
    EXPECT_NEAR(cut.low, whole.low, 1e-3);
    EXPECT_NEAR(cut.high, line, 1e-3);
    const Extent untouched = measure(blue, &label);
    EXPECT_NEAR(untouched.high, other.high, 1e-3);
    EXPECT_EQ(untouched.vertices, other.vertices);

    // All of it above the line: nothing of it is drawn.
    clip->top = whole.low - 1.0f;
    EXPECT_EQ(measure(green, &label).vertices, 0);
    // A switched-off clip cuts nothing.
    clip->SetEnabled(false);
    const Extent off = measure(green, &label);
    EXPECT_TRUE(label);
    EXPECT_EQ(off.vertices, whole.vertices);
    EXPECT_NEAR(off.high, whole.high, 1e-3);
}

TEST_F(DrawListScene, AMovingTrailLeavesARibbonThatFades) {
    rt::TrailRenderer* trail = nullptr;
    world_.Build([&] {
        rt::GameObject* go = world_.CreateGameObject("Trail");
        trail = go->AddComponent<rt::TrailRenderer>();
        trail->time = 0.2f;
        trail->colorGradient.SetKeys({{{1, 0.5f, 0, 1}, 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    });
    rt::DrawList list;
    for (int i = 0; i < 6; ++i) {
        trail->transform().SetPosition({0.2f * static_cast<float>(i), 0, 0});
        world_.Step(1.0 / 60);
        rt::BuildDrawList(world_, list);
    }
    ASSERT_EQ(list.commands.size(), 1u);
    const auto& ribbon = list.commands[0].vertices;
    EXPECT_EQ(ribbon.size(), 5u * 6u);  // one quad between each pair of points
    float head = 0.0f, tail = 1.0f;
    for (const auto& v : ribbon) {
        EXPECT_TRUE(SameRgb(v.color, {1, 0.5f, 0, 1}));
        head = std::max(head, v.color.w);
        tail = std::min(tail, v.color.w);
    }
    EXPECT_GT(head, tail);
    // Standing still longer than the trail lasts, it is gone.
    for (int i = 0; i < 20; ++i) {
        world_.Step(1.0 / 60);
        rt::BuildDrawList(world_, list);
    }
    EXPECT_TRUE(list.commands.empty());
}

// A ribbon left over a block by something falling past it is drawn behind the
// block's faces, not across them.
TEST_F(DrawListScene, ATrailRunsBehindTheBlocksItPasses) {
    const glm::vec4 blue{0.1f, 0.2f, 0.9f, 1.0f};
    const glm::vec4 orange{1, 0.5f, 0, 1};
    Block("block", {0, 0, 0}, blue, 1.0f);
    rt::TrailRenderer* trail = nullptr;
    world_.Build([&] {
        rt::GameObject* go = world_.CreateGameObject("Trail");
        trail = go->AddComponent<rt::TrailRenderer>();
        trail->time = 0.5f;
        trail->colorGradient.SetKeys({{orange, 0.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    });
    rt::DrawList list;
    // Down across the block's top face, a little in front of it.
    for (int i = 0; i < 6; ++i) {
        trail->transform().SetPosition({0, 1.0f - 0.4f * static_cast<float>(i), -1.1f});
        world_.Step(1.0 / 60);
        rt::BuildDrawList(world_, list);
    }
    ASSERT_EQ(list.commands.size(), 1u);
    int lastTrail = -1, firstBlock = -1;
    const auto& vertices = list.commands[0].vertices;
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (SameRgb(vertices[i].color, orange)) lastTrail = static_cast<int>(i);
        if (ShadedFrom(vertices[i].color, blue) && firstBlock < 0) firstBlock = static_cast<int>(i);
    }
    ASSERT_GE(lastTrail, 0);
    ASSERT_GE(firstBlock, 0);
    EXPECT_LT(lastTrail, firstBlock);
}

// A burst is a few round motes (the soft "disc" picture) in the burst's colour,
// flung out fast and settling, shrinking and fading as they go, all gone once
// the lifetime is over.
TEST_F(DrawListScene, ABurstPopsRoundTintedMotesThatFadeWithinItsLife) {
    const glm::vec4 amber{0.9f, 0.6f, 0.2f, 1.0f};
    rt::ParticleSystem* burst = nullptr;
    world_.Build([&] {
        burst = world_.CreateGameObject("Burst")->AddComponent<rt::ParticleSystem>();
        burst->main.startLifetime = 0.5f;
        burst->main.startColor = amber;
    });
    rt::DrawList list;
    rt::BuildDrawList(world_, list);
    EXPECT_TRUE(list.commands.empty());  // not set off yet

    burst->Play();
    const glm::vec2 centre = glm::vec2(camera_->WorldToScreenPoint({0, 0, 0}));
    struct Look {
        size_t motes = 0;
        // The nearest mote's distance (each only flies outwards, and one going
        // leaves the nearest no nearer), the most opaque and the widest.
        float spread = 1e9f, alpha = 0, width = 0;
    };
    auto look = [&] {
        rt::BuildDrawList(world_, list);
        Look l;
        for (const auto& c : list.commands) {
            EXPECT_EQ(c.kind, Kind::Image);
            EXPECT_EQ(c.texture, "disc");
            EXPECT_TRUE(SameRgb(c.color, amber));
            if (c.vertices.size() != 4) {
                ADD_FAILURE() << "a mote is not one quad";
                continue;
            }
            const glm::vec2 size = c.vertices[2].position - c.vertices[0].position;
            EXPECT_NEAR(size.x, size.y, 1e-3f);  // round pictures stay round
            const glm::vec2 mid = (c.vertices[2].position + c.vertices[0].position) * 0.5f;
            ++l.motes;
            l.spread = std::min(l.spread, glm::length(mid - centre));
            l.alpha = std::max(l.alpha, c.color.w);
            l.width = std::max(l.width, size.x);
        }
        return l;
    };
    world_.Step(1.0 / 60);
    Look last = look();
    ASSERT_GT(last.motes, 2u);
    EXPECT_LT(last.motes, 16u);  // a few, not a shower
    const float firstStep = [&] {
        world_.Step(1.0 / 60);
        const Look next = look();
        const float moved = next.spread - last.spread;
        last = next;
        return moved;
    }();
    // Over the 0.5 s life: every frame the motes fly out, fainter and smaller.
    for (int frame = 3; frame < 27; ++frame) {
        SCOPED_TRACE(frame);
        world_.Step(1.0 / 60);
        const Look now = look();
        if (now.motes == 0) {
            ADD_FAILURE() << "every mote went before the lifetime was over";
            break;
        }
        EXPECT_LE(now.motes, last.motes);
        EXPECT_GE(now.spread, last.spread);
        EXPECT_LT(now.alpha, last.alpha);
        EXPECT_LT(now.width, last.width);
        last = now;
    }
    // Eased out: the last frames barely move next to the first, and little is left.
    world_.Step(1.0 / 60);
    const Look late = look();
    world_.Step(1.0 / 60);
    const Look later = look();
    ASSERT_GT(later.motes, 0u);
    EXPECT_LT(later.spread - late.spread, 0.25f * firstStep);
    EXPECT_LT(later.alpha, 0.05f);
    world_.Step(0.1);
    rt::BuildDrawList(world_, list);
    EXPECT_TRUE(list.commands.empty());
}

// A mote cannot be cut: one reaching above its clip is left out, the rest drawn.
TEST_F(DrawListScene, ABurstUnderAClipLeavesOutTheMotesAboveIt) {
    rt::ParticleSystem* burst = nullptr;
    rt::SceneClip* clip = nullptr;
    world_.Build([&] {
        rt::GameObject* go = world_.CreateGameObject("Burst");
        clip = go->AddComponent<rt::SceneClip>();
        burst = go->AddComponent<rt::ParticleSystem>();
        burst->main.startLifetime = 1.0f;
    });
    burst->Play();
    rt::DrawList list;
    rt::BuildDrawList(world_, list);  // the burst's life starts as it is first drawn
    world_.Step(0.2);
    rt::BuildDrawList(world_, list);
    const size_t whole = list.commands.size();
    ASSERT_GT(whole, 2u);

    clip->top = camera_->WorldToScreenPoint({0, 0, 0}).y;
    rt::BuildDrawList(world_, list);
    EXPECT_GT(list.commands.size(), 0u);
    EXPECT_LT(list.commands.size(), whole);
    for (const auto& c : list.commands)
        for (const auto& v : c.vertices)
            EXPECT_LE(v.position.y, clip->top + 1e-3f);
}

TEST_F(DrawListScene, ASpriteIsATintedQuadNamedByItsMaterial) {
    world_.Build([&] {
        rt::GameObject* go = world_.CreateGameObject("Sprite");
        go->transform().SetLocalScale({2, 3, 1});
        go->AddComponent<rt::SpriteRenderer>()->material = {"Tower", {1, 1, 1, 0.5f}};
        rt::GameObject* off = world_.CreateGameObject("Off");
        off->AddComponent<rt::SpriteRenderer>()->SetEnabled(false);
    });
    rt::DrawList list;
    rt::BuildDrawList(world_, list);
    ASSERT_EQ(list.commands.size(), 1u);
    const rt::DrawCommand& sprite = list.commands[0];
    EXPECT_EQ(sprite.kind, Kind::Image);
    EXPECT_EQ(sprite.texture, "Tower");
    EXPECT_FLOAT_EQ(sprite.color.w, 0.5f);
    ASSERT_EQ(sprite.vertices.size(), 4u);
    // 2 x 3 world units; the height seen a little foreshortened by the tilt.
    EXPECT_NEAR(sprite.vertices[1].position.x - sprite.vertices[0].position.x, 200.0f, 0.1f);
    EXPECT_NEAR(sprite.vertices[3].position.y - sprite.vertices[0].position.y,
                300.0f * std::cos(glm::radians(12.0f)), 0.1f);
}

TEST_F(DrawListScene, AFadedScreenMultipliesItsAlphaDown) {
    rt::GameObject* canvas = CanvasWith(0);
    rt::GameObject* screen = nullptr;
    rt::UiText* text = nullptr;
    world_.Build([&] {
        screen = world_.CreateGameObject("Screen", &canvas->transform());
        screen->AddComponent<rt::RectTransform>()->Stretch();
        screen->AddComponent<rt::CanvasGroup>()->alpha = 0.5f;
        rt::GameObject* label = world_.CreateGameObject("Label", &screen->transform());
        label->AddComponent<rt::RectTransform>()->sizeDelta = {600, 200};
        text = label->AddComponent<rt::UiText>();
        text->SetText("Tap <color=#FF0000>here</color><sprite=4>");
        text->color = {1, 1, 1, 0.5f};
    });
    rt::UiImage* image = ImageOn(screen, "card");
    image->color = {0.2f, 0.4f, 0.6f, 0.5f};

    rt::DrawList list;
    rt::BuildDrawList(world_, list);
    // The label first (hierarchy order), then the card.
    ASSERT_EQ(list.commands.size(), 4u);
    EXPECT_EQ(list.commands[0].text, "Tap ");
    EXPECT_EQ(list.commands[1].text, "here");
    EXPECT_TRUE(SameRgb(list.commands[1].color, {1, 0, 0, 1}));
    EXPECT_EQ(list.commands[2].kind, Kind::Image);
    EXPECT_EQ(list.commands[2].texture, "icons:4");
    EXPECT_EQ(list.commands[3].texture, "card");
    for (const auto& c : list.commands)
        EXPECT_FLOAT_EQ(c.color.w, 0.25f);
    // Text size in pixels: 36 canvas units on a 500-wide screen of a 1080 reference.
    EXPECT_NEAR(list.commands[0].size, 36.0f * 500.0f / 1080.0f, 1e-3f);

    // Faded out, nothing of it draws.
    screen->GetComponent<rt::CanvasGroup>()->alpha = 0.0f;
    rt::BuildDrawList(world_, list);
    EXPECT_TRUE(list.commands.empty());
}

TEST_F(DrawListScene, AHigherCanvasDrawsLaterAndAfterTheScene) {
    rt::GameObject* top = CanvasWith(10);
    rt::GameObject* bottom = CanvasWith(-1);
    ImageOn(top, "top");
    ImageOn(bottom, "bottom");
    rt::UiImage* hidden = ImageOn(bottom, "hidden");
    hidden->gameObject().SetActive(false);
    rt::UiImage* disabled = ImageOn(top, "disabled");
    disabled->SetEnabled(false);
    Block("block", {0, 0, 0}, {1, 1, 1, 1});

    rt::DrawList list;
    rt::BuildDrawList(world_, list);
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[0].kind, Kind::Triangles);
    EXPECT_EQ(list.commands[1].texture, "bottom");
    EXPECT_EQ(list.commands[2].texture, "top");
    // The image covers its RectTransform on screen, corners bl, br, tr, tl.
    const rt::UiRect r =
        top->transform().GetChild(0)->gameObject().GetComponent<rt::RectTransform>()->ScreenRect();
    const auto& v = list.commands[2].vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].position, r.min());
    EXPECT_EQ(v[2].position, r.max());
    EXPECT_EQ(v[2].uv, glm::vec2(1, 1));
}

// --- what a build keeps for the next ---------------------------------------------

// Through a long-lived cache and through a new one: the same picture, or the
// cache kept something that changed.
void ExpectCachedEqualsFresh(rt::World& world, rt::DrawListCache& cache, rt::DrawList& cached,
                             const std::string& when) {
    rt::BuildDrawList(world, cached, cache);
    rt::DrawListCache empty;
    rt::DrawList fresh;
    rt::BuildDrawList(world, fresh, empty);
    ASSERT_TRUE(cached.SamePicture(fresh)) << when;
}

TEST_F(DrawListGame, ACachedListEqualsAFreshOneFrameByFrameThroughPlay) {
    rt::DrawListCache cache;
    rt::DrawList cached;
    std::mt19937 choose(3);
    int frame = 0;
    // Taps that merge, fall and cascade: tiles move, numbers and labels change,
    // tiles leave the pool and come back, the HUD's texts count.
    for (int tap = 0; tap < 12 && !HasFailure(); ++tap) {
        ASSERT_TRUE(game_.TapSomething(choose));
        game_.Settle([&] {
            ExpectCachedEqualsFresh(world_, cache, cached, "frame " + std::to_string(++frame));
        });
    }
    EXPECT_GT(frame, 100);
}

// One change to a small scene of a block, a label, a sprite, an image and a text
// under a view group.
// The clip over a drawable is the one above it in this frame's hierarchy: a
// label whose holder moves under a clipped block is cut with it from the next
// frame on, and drawn whole again once the holder moves back, by a cache that
// has drawn it before as by a fresh one.
TEST_F(DrawListScene, ADrawableMovedUnderOrOutOfAClipIsCutFromTheNextFrame) {
    rt::GameObject* clipped = Block("clipped", {-1, 0, 0}, {0.2f, 0.7f, 0.3f, 1});
    rt::GameObject* open = Block("open", {1, 0, 0}, {0.1f, 0.2f, 0.9f, 1});
    rt::GameObject* holder = nullptr;
    world_.Build([&] {
        // At the foot of the screen: nothing under it is drawn.
        clipped->AddComponent<rt::SceneClip>()->top = 0.0f;
        holder = world_.CreateGameObject("Holder", &open->transform());
        rt::GameObject* go = world_.CreateGameObject("Label", &holder->transform());
        go->transform().SetLocalPosition({0, 0.3f, -1.01f});
        auto* label = go->AddComponent<rt::TextLabel>();
        label->text = "7";
        label->color = {1, 1, 1, 1};
        label->fontSize = 0.3f;
    });
    rt::DrawListCache cache;
    rt::DrawList list;
    const struct {
        const char* when;
        rt::GameObject* parent;
        bool drawn;
    } steps[] = {
        {"under the open block", open, true},
        {"moved under the clipped block", clipped, false},
        {"moved back", open, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.when);
        holder->transform().SetParent(&step.parent->transform());
        world_.Step(1.0 / 60);
        ExpectCachedEqualsFresh(world_, cache, list, step.when);
        EXPECT_EQ(FindText(list, "7") != nullptr, step.drawn);
    }
}

struct SceneChange {
    std::string name;
    std::function<void(class DrawListCacheScene&)> apply;
};
void PrintTo(const SceneChange& change, std::ostream* os) {
    *os << change.name;
}

class DrawListCacheScene : public DrawListScene, public ::testing::WithParamInterface<SceneChange> {
  protected:
    void SetUp() override {
        DrawListScene::SetUp();
        block_ = Block("block", {0, 0, 0}, {0.8f, 0.3f, 0.2f, 1});
        world_.Build([&] {
            rt::GameObject* go = world_.CreateGameObject("Label", &block_->transform());
            go->transform().SetLocalPosition({0, 0, -1.01f});
            label_ = go->AddComponent<rt::TextLabel>();
            label_->text = "4";
            label_->fontSize = 0.5f;
            rt::GameObject* sign = world_.CreateGameObject("Sign");
            sign->transform().SetPosition({2, 1, 0});
            sprite_ = sign->AddComponent<rt::SpriteRenderer>();
            sprite_->material = {"sign", {1, 1, 1, 1}};
            clip_ = block_->AddComponent<rt::SceneClip>();  // cuts nothing until lowered
        });
        canvas_ = CanvasWith(0);
        world_.Build([&] {
            screen_ = world_.CreateGameObject("Screen", &canvas_->transform());
            screen_->AddComponent<rt::RectTransform>()->Stretch();
            group_ = screen_->AddComponent<rt::CanvasGroup>();
            rt::GameObject* go = world_.CreateGameObject("Score", &screen_->transform());
            go->AddComponent<rt::RectTransform>()->sizeDelta = {600, 200};
            text_ = go->AddComponent<rt::UiText>();
            text_->SetText("Score <color=#FFD000>10</color>");
        });
        image_ = ImageOn(screen_, "card");
        image_->GetComponent<rt::RectTransform>()->sizeDelta = {300, 100};
    }
    void TearDown() override { rt::TextMetrics::Install(nullptr); }

  public:
    using DrawListScene::Block;
    using DrawListScene::camera_;
    using DrawListScene::world_;
    rt::GameObject* block_ = nullptr;
    rt::TextLabel* label_ = nullptr;
    rt::SpriteRenderer* sprite_ = nullptr;
    rt::SceneClip* clip_ = nullptr;
    rt::GameObject* canvas_ = nullptr;
    rt::GameObject* screen_ = nullptr;
    rt::CanvasGroup* group_ = nullptr;
    rt::UiText* text_ = nullptr;
    rt::UiImage* image_ = nullptr;
};

// Metrics twice as wide as the headless ones: new fonts, new layouts.
class WideMetrics final : public rt::ITextMetrics {
  public:
    float Width(std::string_view utf8, float size) const override {
        return 1.1f * size * static_cast<float>(rt::CountCodePoints(utf8));
    }
    float LineHeight(float size) const override { return 1.2f * size; }
};

TEST_P(DrawListCacheScene, AChangeShowsInTheNextBuildAsInAFreshOne) {
    rt::DrawListCache cache;
    rt::DrawList cached;
    // Twice, so what the change meets is a warm cache that has seen a frame at rest.
    ExpectCachedEqualsFresh(world_, cache, cached, "before");
    ExpectCachedEqualsFresh(world_, cache, cached, "at rest");
    const rt::DrawList before = cached;
    const uint64_t revision = cached.revision;

    GetParam().apply(*this);
    ExpectCachedEqualsFresh(world_, cache, cached, "after");
    // Each change is one the picture shows, and the list says it has a new one.
    EXPECT_FALSE(cached.SamePicture(before));
    EXPECT_NE(cached.revision, revision);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DrawListCacheScene,
    ::testing::Values(
        SceneChange{"BlockMoves",
                    [](DrawListCacheScene& s) {
                        s.block_->transform().SetPosition({0.25f, -0.5f, 0});
                    }},
        SceneChange{
            "BlockTurns",
            [](DrawListCacheScene& s) {
                s.block_->transform().SetRotation(rt::Transform::EulerToQuat({0.0f, 0.0f, 30.0f}));
            }},
        SceneChange{"BlockGrows",
                    [](DrawListCacheScene& s) {
                        s.block_->transform().SetLocalScale({1.2f, 1.2f, 1.5f});
                    }},
        SceneChange{
            "ShapeTaller",
            [](DrawListCacheScene& s) { s.block_->GetComponent<rt::MeshShape>()->size.z = 1.6f; }},
        SceneChange{"ShapeKind",
                    [](DrawListCacheScene& s) {
                        s.block_->GetComponent<rt::MeshShape>()->kind = rt::MeshShape::Kind::Dome;
                    }},
        SceneChange{"MaterialColour",
                    [](DrawListCacheScene& s) {
                        s.block_->GetComponent<rt::MeshRenderer>()->material.color = {0, 1, 0, 1};
                    }},
        SceneChange{"RendererDisabled",
                    [](DrawListCacheScene& s) {
                        s.block_->GetComponent<rt::MeshRenderer>()->SetEnabled(false);
                    }},
        SceneChange{"BlockDeactivated", [](DrawListCacheScene& s) { s.block_->SetActive(false); }},
        // Through the block's middle: its faces are cut, its number left out.
        SceneChange{"ClipLowered",
                    [](DrawListCacheScene& s) {
                        s.clip_->top = 0.5f * static_cast<float>(s.world_.screen().height);
                    }},
        SceneChange{"LabelNumber", [](DrawListCacheScene& s) { s.label_->text = "8"; }},
        SceneChange{"LabelColour",
                    [](DrawListCacheScene& s) {
                        s.label_->color = {0, 0, 0, 1};
                    }},
        SceneChange{"SpriteMaterial",
                    [](DrawListCacheScene& s) { s.sprite_->material.name = "sign-lit"; }},
        SceneChange{"SpriteMoves",
                    [](DrawListCacheScene& s) {
                        s.sprite_->transform().SetPosition({-1, 0, 0});
                    }},
        SceneChange{"GroupFades", [](DrawListCacheScene& s) { s.group_->alpha = 0.4f; }},
        SceneChange{"GroupHides", [](DrawListCacheScene& s) { s.group_->alpha = 0.0f; }},
        SceneChange{"ScreenDeactivated",
                    [](DrawListCacheScene& s) { s.screen_->SetActive(false); }},
        SceneChange{
            "TextChanges",
            [](DrawListCacheScene& s) { s.text_->SetText("Score <color=#FFD000>12</color>"); }},
        SceneChange{
            "TextAligned",
            [](DrawListCacheScene& s) { s.text_->alignment = rt::TextAlignment::BottomRight; }},
        SceneChange{"TextSize", [](DrawListCacheScene& s) { s.text_->fontSize = 48.0f; }},
        SceneChange{"ImageMovesByItsAnchor",
                    [](DrawListCacheScene& s) {
                        s.image_->GetComponent<rt::RectTransform>()->anchoredPosition = {40, -20};
                    }},
        SceneChange{"ImageParentMoves",
                    [](DrawListCacheScene& s) {
                        s.screen_->GetComponent<rt::RectTransform>()->anchoredPosition = {50, 30};
                    }},
        SceneChange{"ImageTint",
                    [](DrawListCacheScene& s) {
                        s.image_->color = {1, 0, 0, 1};
                    }},
        SceneChange{"ImageSprite", [](DrawListCacheScene& s) { s.image_->sprite = "card-on"; }},
        SceneChange{"ImageDisabled", [](DrawListCacheScene& s) { s.image_->SetEnabled(false); }},
        SceneChange{"CameraMoves",
                    [](DrawListCacheScene& s) {
                        s.camera_->transform().SetPosition(s.camera_->transform().position() +
                                                           glm::vec3(0.5f, 0, 0));
                    }},
        SceneChange{"CameraZooms",
                    [](DrawListCacheScene& s) { s.camera_->orthographicSize = 4.0f; }},
        SceneChange{"ScreenResized",
                    [](DrawListCacheScene& s) {
                        s.world_.screen() = {600, 1000, 160.0f, 60, {0, 0, 600, 1000}};
                    }},
        SceneChange{
            "FontsChange",
            [](DrawListCacheScene&) { rt::TextMetrics::Install(std::make_shared<WideMetrics>()); }},
        // The freed block's address may well come back for the new one.
        SceneChange{"BlockReplaced",
                    [](DrawListCacheScene& s) {
                        s.world_.Destroy(s.block_);
                        s.world_.Step(1.0 / 60);
                        s.Block("other", {0, 0, 0}, {0.2f, 0.3f, 0.8f, 1}, 0.5f);
                    }}),
    [](const ::testing::TestParamInfo<SceneChange>& change) { return change.param.name; });

TEST_F(DrawListScene, AFrameThatChangesNothingLeavesTheListAsItWas) {
    Block("block", {0, 0, 0}, {1, 1, 1, 1});
    ImageOn(CanvasWith(0), "card");
    rt::DrawListCache cache;
    rt::DrawList list;
    rt::BuildDrawList(world_, list, cache);
    const uint64_t first = list.revision;
    const auto* storage = list.commands.data();
    world_.Step(1.0 / 60);
    rt::BuildDrawList(world_, list, cache);
    EXPECT_EQ(list.revision, first);
    EXPECT_EQ(list.commands.data(), storage);

    // A list the cache did not fill last gets the picture, and a new revision.
    rt::DrawList other;
    rt::BuildDrawList(world_, other, cache);
    EXPECT_TRUE(other.SamePicture(list));
    EXPECT_NE(other.revision, 0u);
}

}  // namespace
