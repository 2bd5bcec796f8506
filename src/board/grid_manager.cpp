#include "board/grid_manager.hpp"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "foundation/configuration/assets_configuration.hpp"
#include "foundation/configuration/color_theme.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/helpers/collections_extensions.hpp"
#include "foundation/helpers/math_helper.hpp"
#include "foundation/helpers/position_sort.hpp"
#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/math/vector_text.hpp"
#include "platform/tween/tweens.hpp"
#include "rules/merge_manager.hpp"

namespace tilerise {

namespace {
constexpr float kSameCellDistance = 0.7f;
constexpr float kReshuffleTimeOffset = 0.1f;
constexpr int kReshuffleSwitchLimit = 20;
constexpr float kSecondTutorialDelay = 1.3f;
}  // namespace

void GridManager::Awake() {
    if (const auto& theme = AssetsConfiguration::instance().ColorThemeSO)
        gridNodePrefab = theme->GridNodePrefab;
    innerSlideTime = GameplayConfiguration::instance().InnerSlideTime;
    left = glm::vec3(-1.0f, 0.0f, 0.0f);
    right = glm::vec3(1.0f, 0.0f, 0.0f);
    up = glm::vec3(0.0f, 1.0f, 0.0f);
    down = glm::vec3(0.0f, -1.0f, 0.0f);
}

void GridManager::OnEnable() {
    Messenger::AddListener(Message::OnUpdateColliders, this, &GridManager::UpdateColliders);
    Messenger::AddListener(Message::OnMergeComplete, this, &GridManager::SlideTiles);
}

void GridManager::OnDisable() {
    Messenger::RemoveListener(Message::OnUpdateColliders, this, &GridManager::UpdateColliders);
    Messenger::RemoveListener(Message::OnMergeComplete, this, &GridManager::SlideTiles);
}

// --- the lattice ---------------------------------------------------------------

bool GridManager::OutsideBoard(const glm::vec3& position, int width, int height) const {
    const float halfWidth = static_cast<float>(width) / 2.0f;
    const float halfHeight = static_cast<float>(height) / 2.0f;
    return MathHelper::LessOrApproximately(position.x, -halfWidth) ||
           MathHelper::MoreOrApproximately(position.x, halfWidth) ||
           MathHelper::MoreOrApproximately(position.y, halfHeight) ||
           MathHelper::LessOrApproximately(position.y, -halfHeight);
}

GridNode* GridManager::GenerateGrid(const glm::vec3& position, int width, int height) {
    if (OutsideBoard(position, width, height)) return nullptr;

    GridNode* node = NodeInPosition(Nodes, position);
    if (node == nullptr) {
        rt::GameObject* go = gridNodePrefab.Instantiate(
            world(), position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), GridContainer);
        node = go->GetComponent<GridNode>();
    }
    node->gameObject().SetName("Node: " + rt::ToString(node->Position()));
    if (std::find(Nodes.begin(), Nodes.end(), node) == Nodes.end()) Nodes.push_back(node);

    CheckNeighbour(node, position + left, width, height);
    CheckNeighbour(node, position + right, width, height);
    CheckNeighbour(node, position + up, width, height);
    CheckNeighbour(node, position + down, width, height);
    return node;
}

void GridManager::CheckNeighbour(GridNode* node, const glm::vec3& position, int width, int height) {
    GridNode* other = NodeInPosition(Nodes, position);
    if (other == nullptr) other = GenerateGrid(position, width, height);
    if (other == nullptr) return;
    auto& mine = node->Neighbours;
    if (std::find(mine.begin(), mine.end(), other) != mine.end()) return;
    mine.push_back(other);
    auto& theirs = other->Neighbours;
    if (std::find(theirs.begin(), theirs.end(), node) == theirs.end()) theirs.push_back(node);
}

GridNode* GridManager::NodeInPosition(const std::vector<GridNode*>& nodes,
                                      const glm::vec3& newPos) {
    const glm::vec2 wanted(newPos.x, newPos.y);
    for (GridNode* node : nodes) {
        const glm::vec3& p = node->Position();
        if (MathHelper::CloseEnough(glm::vec2(p.x, p.y), wanted, kSameCellDistance)) return node;
    }
    return nullptr;
}

void GridManager::ResetGrid() {
    for (GridNode* node : Nodes)
        world().Destroy(&node->gameObject());
    Nodes.clear();
}

void GridManager::UpdateColliders() {
    for (GridNode* node : Nodes)
        node->SetupCollider();
}

// --- settling ------------------------------------------------------------------

void GridManager::SlideTiles(int x, glm::vec3 pos) {
    StartCoroutine(DelayedSlideTiles(x, pos));
}

rt::Sequence GridManager::DelayedSlideTiles(int /*x*/, glm::vec3 /*pos*/) {
    GameManager* game = GameManager::instance();
    if (!game->Progress.tutorialDone) {
        if (tutorialCount != 1) {
            ++tutorialCount;
            Messenger::Broadcast(Message::OnFirstTutorialDone);
            co_return;
        }
        Messenger::Broadcast(Message::OnSecondTutorialDone);
        co_await rt::Wait(kSecondTutorialDelay);
        GameManager* current = GameManager::instance();
        current->Progress.tutorialDone = true;
        current->StartLevel();
        co_return;
    }

    std::sort(Nodes.begin(), Nodes.end(), PositionSort::DownTopLeftRightOrder{});

    std::vector<GridNode*> landed;
    float longest = 0.0f;
    for (GridNode* node : Nodes) {
        Tile* tile = node->GetTile();
        if (tile == nullptr) continue;
        int fall = 0;
        GridNode* cur = node;
        for (;;) {
            // The cell directly below: the only neighbour lower than this one.
            auto below = std::find_if(
                cur->Neighbours.begin(), cur->Neighbours.end(),
                [cur](const GridNode* n) { return n->Position().y < cur->Position().y; });
            if (below == cur->Neighbours.end() || (*below)->GetTile() != nullptr) break;
            (*below)->SetTile(tile);
            cur->SetTile(nullptr);
            cur = *below;
            ++fall;
        }
        if (fall > 0) {
            landed.push_back(cur);
            const float duration = innerSlideTime * static_cast<float>(fall);
            rt::Tweens::Move(tile->transform(), cur->Position(), duration)
                .SetEase(rt::Ease::OutQuad);
            longest = std::max(longest, duration);
        }
    }

    if (!landed.empty()) {
        StartCoroutine(WaitTillSlide(std::move(landed), longest));
    } else {
        Messenger::Broadcast(Message::OnEndSequence);
        Messenger::Broadcast(Message::OnUpdateColliders);
    }
}

rt::Sequence GridManager::WaitTillSlide(std::vector<GridNode*> fallingNodes, float time) {
    co_await rt::Wait(time);
    co_await MergeManager::instance()->AfterFallMerge(fallingNodes);
    StartCoroutine(DelayedSlideTiles(0, glm::vec3(0.0f)));
}

// --- reshuffle -----------------------------------------------------------------

void GridManager::Reshuffle() {
    Messenger::Broadcast(Message::DisableInput);
    StartCoroutine(ReshuffleSequence());
}

void GridManager::DEV_ReshuffleTest() {
    Reshuffle();
}

rt::Sequence GridManager::ReshuffleSequence() {
    std::vector<int> indexes(Nodes.size());
    for (size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = static_cast<int>(i);
    CollectionsExtensions::Shuffle(indexes);

    // Only cells holding a tile swap, so a small or part-empty board swaps as
    // many pairs as it has (up to the usual ten) instead of reading past the list
    // or hopping a missing tile. A full board of 20 or more takes exactly the
    // first twenty shuffled cells, as always.
    std::vector<GridNode*> tiled;
    for (int index : indexes) {
        GridNode* node = Nodes[static_cast<size_t>(index)];
        if (node->GetTile() != nullptr) tiled.push_back(node);
    }
    const size_t limit = std::min(static_cast<size_t>(kReshuffleSwitchLimit), tiled.size() / 2 * 2);
    for (size_t i = 0; i < limit; i += 2) {
        SwitchTiles(tiled[i], tiled[i + 1]);
        co_await rt::Wait(kReshuffleTimeOffset);
    }

    Messenger::Broadcast(Message::EnableInput);
    Messenger::Broadcast(Message::OnUpdateColliders);
}

void GridManager::SwitchTiles(GridNode* gn1, GridNode* gn2) {
    Tile* first = gn1->GetTile();
    gn1->SetTile(gn2->GetTile());
    gn2->SetTile(first);
    if (Tile* tile = gn1->GetTile()) tile->MoveToPosition(gn1->Position());
    if (Tile* tile = gn2->GetTile()) tile->MoveToPosition(gn2->Position());
}

}  // namespace tilerise
