#include "rules/spawn_manager.hpp"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/runtime_random.hpp"
#include "board/saved_board.hpp"
#include "board/tile.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/helpers/position_sort.hpp"
#include "foundation/helpers/reduced_motion.hpp"
#include "foundation/messaging/messenger.hpp"
#include "model/board.hpp"
#include "model/score_rules.hpp"
#include "model/spawn_rules.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/math/heap_sort.hpp"
#include "platform/tween/tweens.hpp"
#include "rules/run_owner_link.hpp"
#include "rules/score_manager.hpp"

namespace tilerise {

namespace {

// New tiles drop in from this far above their cell.
constexpr float kDropHeight = 5.0f;

Tile* TakeTile(ObjectPooler* pooler, const glm::vec3& position) {
    rt::GameObject* object = pooler->GetPooledObject(position);
    return pooler->TileOf(object);
}

}  // namespace

SpawnManager::SpawnManager() : nodes(GridManager::instance()->Nodes) {}

void SpawnManager::Awake() {
    pooler = ObjectPooler::instance();
    const GameplayConfiguration& config = GameplayConfiguration::instance();
    outerSlideTime = config.OuterSlideTime;
    maxNumberSpawnSubtractor = config.MaxNumberSpawnSubtractor;
}

// Every tile's raise asks the spawner, which knows the biggest number: a raise
// past it is announced and earns the bonus. The check leaves BiggestNumber
// alone, so every raise past it within one chain announces again.
void SpawnManager::OnTileRaise(int nextNumber) {
    if (!CheckBiggestNumber(nextNumber)) return;
    Messenger::Broadcast(Message::OnNewBiggestNumber, nextNumber, true);
    ScoreManager::AddPoints(model::kNewBiggestBonusCount);
}

void SpawnManager::OnEnable() {
    Messenger::AddListener(Message::PostGameStateChange, this, &SpawnManager::ResetBiggestNumber);
    Messenger::AddListener(Message::OnEndSequence, this, &SpawnManager::FillUpGrid);
    Messenger::AddListener(Message::OnFirstTutorialDone, this, &SpawnManager::FillUpGridTutorial);
}

void SpawnManager::OnDisable() {
    Messenger::RemoveListener(Message::PostGameStateChange, this,
                              &SpawnManager::ResetBiggestNumber);
    Messenger::RemoveListener(Message::OnEndSequence, this, &SpawnManager::FillUpGrid);
    Messenger::RemoveListener(Message::OnFirstTutorialDone, this,
                              &SpawnManager::FillUpGridTutorial);
}

void SpawnManager::Start() {
    if (const auto largest = model::LargestNumber(ActiveNumbers())) BiggestNumber = *largest;
}

std::vector<int> SpawnManager::ActiveNumbers() const {
    std::vector<int> numbers;
    for (const Tile* tile : pooler->GetActiveTiles())
        numbers.push_back(tile->Number);
    return numbers;
}

bool SpawnManager::CheckBiggestNumber(int number) const {
    return model::IsNewBiggestNumber(BiggestNumber, number);
}

void SpawnManager::SpawnTiles() {
    BiggestNumber = model::kStartingBiggestNumber;
    for (GridNode* node : nodes) {
        Tile* tile = TakeTile(pooler, node->Position());
        node->SetTile(tile);
        tile->InitMaterial();
    }
    if (!nodes.empty()) {
        RuntimeRandom random;
        const int index = model::DrawOpeningBiggestCell(static_cast<int>(nodes.size()), random);
        nodes[static_cast<std::size_t>(index)]->GetTile()->InitMaterial(BiggestNumber - 1);
    }
    Messenger::Broadcast(Message::OnUpdateColliders);
}

void SpawnManager::SpawnFirstTutorial() {
    rt::HeapSort(nodes.begin(), nodes.end(), PositionSort::TopDownLeftRightOrder{});
    const std::vector<int> levels = model::FirstTutorialLevels(static_cast<int>(nodes.size()));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        Tile* tile = TakeTile(pooler, nodes[i]->Position());
        nodes[i]->SetTile(tile);
        tile->InitMaterial(levels[i]);
    }
    if (spriteMask) {
        spriteMask.Instantiate(world(), glm::vec3(0.48f, -1.18f, -2.0f),
                               glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    }
}

void SpawnManager::SpawnTilesFromSave(const GameData& gameData) {
    std::vector<int> savedNumbers;
    for (const TileData& saved : gameData.Tiles)
        savedNumbers.push_back(static_cast<int>(saved.Number));
    if (const auto largest = model::LargestNumber(savedNumbers)) BiggestNumber = *largest;
    for (const TileData& saved : gameData.Tiles) {
        GridNode* node = GridManager::NodeInPosition(nodes, saved.Position);
        // A damaged file may name a cell twice: the first entry keeps it, as a
        // second tile would leave the first one active on no node.
        if (node == nullptr || node->GetTile() != nullptr) continue;
        Tile* tile = TakeTile(pooler, saved.Position);
        node->SetTile(tile);
        tile->InitMaterial(saved.Number - 1);
        Messenger::Broadcast(Message::OnUpdateColliders);
    }
}

template <class ValueFor>
void SpawnManager::FillEmptyNodes(ValueFor valueFor) {
    std::vector<GridNode*> filled;
    for (GridNode* node : nodes) {
        if (node->GetTile() == nullptr) filled.push_back(node);
    }
    for (GridNode* node : filled) {
        Tile* tile = TakeTile(pooler, node->Position() + glm::vec3(0.0f, kDropHeight, 0.0f));
        node->SetTile(tile);
        tile->HideShortTrail();
        tile->PlayIdle();
        // Drawn only now, so the tiles dropped earlier in this pass already count.
        tile->InitMaterial(valueFor());
        tile->ShowLongTrail();
        rt::Tweens::Move(tile->transform(), node->Position(), MoveTime(outerSlideTime))
            .SetEase(rt::Ease::InQuad);
    }
    StartCoroutine(FinishSequence(std::move(filled)));
}

void SpawnManager::FillUpGrid() {
    FillEmptyNodes([this] { return CalculateRandomNumber(); });
}

void SpawnManager::FillUpGridTutorial() {
    FillEmptyNodes([] { return model::kTutorialRefillLevel; });
}

int SpawnManager::CalculateRandomNumber() {
    RuntimeRandom random;
    const model::RefillDraw draw =
        model::DrawRefillValue(ActiveNumbers(), maxNumberSpawnSubtractor, random);
    BiggestNumber = draw.biggest;
    return draw.value;
}

rt::Sequence SpawnManager::FinishSequence(std::vector<GridNode*> filled) {
    co_await rt::Wait(outerSlideTime);
    co_await rt::Wait(0.2f);
    for (GridNode* node : filled) {
        if (Tile* tile = node->GetTile()) {
            tile->HideLongTrail();
            tile->ShowShortTrail();
        }
    }
    if (!EliminateMinimum()) {
        // Only now is the board at rest: a board about to lose its smallest
        // numbers is not one to come back to.
        RunOwnerLink::Current().SaveBoard();
        Messenger::Broadcast(Message::EnableInput);
        Messenger::Broadcast(Message::OnBoardReady);
    }
}

bool SpawnManager::EliminateMinimum() {
    if (const auto largest = model::LargestNumber(ActiveNumbers())) BiggestNumber = *largest;
    const int threshold = model::EliminationThreshold(BiggestNumber, maxNumberSpawnSubtractor);

    model::Board board;
    board.numbers.reserve(nodes.size());
    for (const GridNode* node : nodes) {
        const Tile* tile = node->GetTile();
        board.numbers.push_back(tile != nullptr ? tile->Number : 0);
    }
    std::vector<GridNode*> tooSmall;
    for (const int cell : model::CellsToEliminate(board, threshold))
        tooSmall.push_back(nodes[static_cast<std::size_t>(cell)]);
    if (tooSmall.empty()) return false;

    // Carries the threshold, not a biggest number: listeners see the flag false.
    Messenger::Broadcast(Message::OnNewBiggestNumber, threshold, false);
    StartCoroutine(DeleteTooSmall(std::move(tooSmall)));
    return true;
}

rt::Sequence SpawnManager::DeleteTooSmall(std::vector<GridNode*> toDelete) {
    for (GridNode* node : toDelete) {
        Tile* tile = node->GetTile();
        node->SetTile(nullptr);
        if (tile == nullptr) continue;
        tile->HideShortTrail();
        tile->HideLongTrail();
        rt::GameObject* tileObject = &tile->gameObject();
        rt::Tweens::Jump(tile->transform(), node->Position() + glm::vec3(0.0f, -7.0f, -1.0f), 4.0f,
                         1, MoveTime(0.6f))
            .SetEase(rt::Ease::InQuad)
            .OnComplete([tileObject] { tileObject->SetActive(false); });
    }
    co_await rt::Wait(1.0f);
    Messenger::Broadcast(Message::OnMergeComplete, 0, glm::vec3(0.0f));
}

// A fresh board holds one 3, so play starts there; a restored board starts at
// its own largest number, or raising a 3 to 4 next to a 5 would be rewarded as
// a new biggest number on every return.
void SpawnManager::ResetBiggestNumber(GameState newState, GameState /*previousState*/) {
    if (newState != GameState::Gameplay) return;
    BiggestNumber = model::kStartingBiggestNumber;
    if (const auto largest = model::LargestNumber(ActiveNumbers()))
        BiggestNumber = std::max(BiggestNumber, *largest);
}

}  // namespace tilerise
