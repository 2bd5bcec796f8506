#include "interface/board_focus.hpp"

#include <cmath>
#include <set>
#include <vector>

#include <glm/vec3.hpp>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "gameflow/player_input.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"

namespace tilerise {
namespace {

// Warm and light, so it reads over every tile colour and the dark board alike.
constexpr glm::vec4 kRingColor{1.0f, 0.93f, 0.45f, 1.0f};
// Just above the tile's top face, so it is drawn over it.
constexpr float kRingLift = 0.02f;
// The ring spans a whole cell, just outside the tile's own edge.
constexpr float kRingSpan = 1.0f;

struct BoardCells {
    std::vector<GridNode*> nodes;
    std::vector<FocusCell> cells;  // the place of each node, in the same order
};

BoardCells CurrentCells() {
    BoardCells out;
    GridManager* grid = FindInScene<GridManager>();
    if (grid == nullptr) return out;
    out.nodes = grid->Nodes;
    std::set<float> xs, ys;
    for (GridNode* node : out.nodes) {
        xs.insert(node->Position().x);
        ys.insert(node->Position().y);
    }
    auto place = [](const std::set<float>& sorted, float v) {
        return static_cast<int>(std::distance(sorted.begin(), sorted.find(v)));
    };
    for (GridNode* node : out.nodes)
        out.cells.push_back({place(xs, node->Position().x), place(ys, node->Position().y)});
    return out;
}

float TopOf(const GridNode& node) {
    return node.boxCollider != nullptr ? node.boxCollider->size.z : 0.0f;
}

// A rounded rectangle's outline, `inset` in from the picture's edge, as a loop
// of corners going round clockwise (picture units, y down).
void RoundedLoop(std::vector<float>& out, float inset, float radius) {
    constexpr int kArcSteps = 6;
    constexpr float kQuarter = 1.5707964f;
    const float lo = inset + radius, hi = 1.0f - inset - radius;
    const float centres[4][2] = {{hi, lo}, {hi, hi}, {lo, hi}, {lo, lo}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int step = 0; step <= kArcSteps; ++step) {
            const float a = kQuarter * (static_cast<float>(corner) - 1.0f +
                                        static_cast<float>(step) / kArcSteps);
            out.push_back(centres[corner][0] + radius * std::cos(a));
            out.push_back(centres[corner][1] + radius * std::sin(a));
        }
    }
}

}  // namespace

rt::VectorPicture BoardFocus::RingPicture() {
    // One even-odd polygon: the outer loop, a seam in, the inner loop, and the
    // same seam back out; the band between the loops is what gets painted.
    std::vector<float> numbers;
    RoundedLoop(numbers, 0.02f, 0.2f);
    numbers.push_back(numbers[0]);
    numbers.push_back(numbers[1]);
    std::vector<float> inner;
    RoundedLoop(inner, 0.1f, 0.12f);
    numbers.insert(numbers.end(), inner.begin(), inner.end());
    numbers.push_back(inner[0]);
    numbers.push_back(inner[1]);
    rt::PictureShape band;
    band.kind = rt::PictureShape::Kind::Polygon;
    band.color = {1.0f, 1.0f, 1.0f, 1.0f};
    band.numbers = std::move(numbers);
    return {std::string(kRingPicture), {band}};
}

void BoardFocus::Awake() {
    rt::GameObject* ring = world().CreateGameObject("FocusRing", &transform());
    ring->transform().SetLocalScale({kRingSpan, kRingSpan, 1.0f});
    auto* sprite = ring->AddComponent<rt::SpriteRenderer>();
    sprite->material = {std::string(kRingPicture), kRingColor};
    sprite->SetEnabled(false);
    ring_ = sprite;
}

GridNode* BoardFocus::FocusedNode() const {
    if (!shown_) return nullptr;
    const BoardCells board = CurrentCells();
    for (size_t i = 0; i < board.cells.size(); ++i) {
        if (board.cells[i] == cell_) return board.nodes[i];
    }
    return nullptr;
}

bool BoardFocus::TapFocused() {
    GridNode* node = FocusedNode();
    rt::Camera* camera = rt::Camera::main();
    PlayerInput* input = FindInScene<PlayerInput>();
    if (node == nullptr || camera == nullptr || input == nullptr) return false;
    // The very point a pointer press aims at: the middle of the block's top.
    const glm::vec3 top = node->Position() + glm::vec3(0.0f, 0.0f, -TopOf(*node));
    return input->PressAt(glm::vec2(camera->WorldToScreenPoint(top)));
}

void BoardFocus::Hide() {
    shown_ = false;
    PlaceRing();
}

bool BoardFocus::ShowFocus() {
    if (shown_) return true;
    const BoardCells board = CurrentCells();
    bool known = false;
    for (const FocusCell& c : board.cells)
        known = known || c == cell_;
    if (!placed_ || !known) cell_ = StartingFocus(board.cells);
    placed_ = shown_ = !board.cells.empty();
    // Drawn this very frame, whichever of the two goes first in it.
    PlaceRing();
    return false;
}

void BoardFocus::Move(int dx, int dy) {
    if (!ShowFocus()) return;
    const BoardCells board = CurrentCells();
    if (dx != 0) cell_ = StepFocus(board.cells, cell_, dx, 0);
    if (dy != 0) cell_ = StepFocus(board.cells, cell_, 0, dy);
    PlaceRing();
}

void BoardFocus::ShowOn(const GridNode* node) {
    const BoardCells board = CurrentCells();
    for (size_t i = 0; i < board.nodes.size(); ++i) {
        if (board.nodes[i] != node) continue;
        cell_ = board.cells[i];
        placed_ = shown_ = true;
        PlaceRing();
        return;
    }
}

void BoardFocus::Activate() {
    if (ShowFocus()) TapFocused();
}

void BoardFocus::Update() {
    PlaceRing();
}

void BoardFocus::PlaceRing() {
    rt::SpriteRenderer* sprite = ring_.Get();
    if (sprite == nullptr) return;
    GridNode* node = FocusedNode();
    sprite->SetEnabled(node != nullptr);
    if (node == nullptr) return;
    const glm::vec3 at = node->Position() + glm::vec3(0.0f, 0.0f, -TopOf(*node) - kRingLift);
    if (sprite->transform().position() != at) sprite->transform().SetPosition(at);
}

}  // namespace tilerise
