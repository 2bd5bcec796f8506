#include "board/grid_manager.hpp"

#include <algorithm>
#include <numeric>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "board/board_snapshot.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/runtime_random.hpp"
#include "board/settle_steps.hpp"
#include "board/tile.hpp"
#include "foundation/configuration/assets_configuration.hpp"
#include "foundation/configuration/color_theme.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/helpers/math_helper.hpp"
#include "foundation/helpers/position_sort.hpp"
#include "foundation/helpers/reduced_motion.hpp"
#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "model/fall_rules.hpp"
#include "model/reshuffle_rules.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/math/heap_sort.hpp"
#include "platform/math/vector_text.hpp"
#include "platform/tween/tweens.hpp"

namespace tilerise {

namespace {
constexpr float kSameCellDistance = 0.7f;
constexpr float kReshuffleTimeOffset = 0.1f;
constexpr float kSecondTutorialDelay = 1.3f;
constexpr double kLongestLanding = 1.0;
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
    // The tutorial board does not settle: each of its merges is a tutorial step.
    if (const TutorialSteps* tutorial = FindInScene<TutorialSteps>();
        tutorial != nullptr && !tutorial->TutorialDone()) {
        if (tutorialCount != 1) {
            ++tutorialCount;
            Messenger::Broadcast(Message::OnFirstTutorialDone);
            co_return;
        }
        Messenger::Broadcast(Message::OnSecondTutorialDone);
        co_await rt::Wait(kSecondTutorialDelay);
        if (TutorialSteps* current = FindInScene<TutorialSteps>()) current->FinishTutorial();
        co_return;
    }

    // The rules visit cells in the board's index order, so sorting the nodes
    // bottom row first is what makes every tile land on what settled below it.
    rt::HeapSort(Nodes.begin(), Nodes.end(), PositionSort::DownTopLeftRightOrder{});
    const BoardSnapshot snapshot(Nodes);
    std::vector<int> visitOrder(Nodes.size());
    std::iota(visitOrder.begin(), visitOrder.end(), 0);
    const model::FallPass pass = model::PlanFalls(snapshot.board(), visitOrder);

    std::vector<GridNode*> landed;
    float longest = 0.0f;
    for (const model::Fall& fall : pass.falls) {
        GridNode* from = snapshot.Node(fall.from);
        GridNode* to = snapshot.Node(fall.to);
        Tile* tile = from->GetTile();
        from->SetTile(nullptr);
        to->SetTile(tile);
        landed.push_back(to);
        const float duration = innerSlideTime * static_cast<float>(fall.cells);
        // The pass still waits the whole fall: reduced motion only lands it sooner.
        rt::Tweens::Move(tile->transform(), to->Position(), MoveTime(duration))
            .SetEase(rt::Ease::OutQuad);
        longest = std::max(longest, duration);
    }

    if (!landed.empty()) {
        StartCoroutine(WaitTillSlide(std::move(landed), longest));
    } else {
        // The refill takes free tiles from the pool, and a tile that left its
        // cell is free only once it has landed: on long frames a merge's last
        // flight can still be in the air here, and the pool would grow a tile.
        // A tile whose flight was cut short never lands: it is not waited for
        // past any flight's length.
        const double giveUp = world().clock().gameTime + kLongestLanding;
        while (TilesStillLanding() && world().clock().gameTime < giveUp)
            co_await rt::NextFrame();
        Messenger::Broadcast(Message::OnEndSequence);
        Messenger::Broadcast(Message::OnUpdateColliders);
    }
}

bool GridManager::TilesStillLanding() const {
    const ObjectPooler* pool = FindInScene<ObjectPooler>();
    if (pool == nullptr) return false;
    const auto held = std::count_if(Nodes.begin(), Nodes.end(), [](const GridNode* node) {
        return node->GetTile() != nullptr;
    });
    return pool->GetActiveTiles().size() > static_cast<std::size_t>(held);
}

rt::Sequence GridManager::WaitTillSlide(std::vector<GridNode*> fallingNodes, float time) {
    co_await rt::Wait(time);
    // Without a cascade in the scene the next pass simply finds nothing to move.
    if (CascadeStep* cascade = FindInScene<CascadeStep>())
        co_await cascade->AfterFallMerge(fallingNodes);
    StartCoroutine(DelayedSlideTiles(0, glm::vec3(0.0f)));
}

// --- reshuffle -----------------------------------------------------------------

void GridManager::Reshuffle() {
    Tile::SettleShakes();
    Messenger::Broadcast(Message::DisableInput);
    StartCoroutine(ReshuffleSequence());
}

void GridManager::DEV_ReshuffleTest() {
    Reshuffle();
}

rt::Sequence GridManager::ReshuffleSequence() {
    const BoardSnapshot snapshot(Nodes);
    RuntimeRandom random;
    const model::ReshufflePlan plan = model::PlanReshuffle(snapshot.board(), random);
    for (const model::Swap& swap : plan.swaps) {
        SwitchTiles(snapshot.Node(swap.first), snapshot.Node(swap.second));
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
