#include "rules/spawn_manager.hpp"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/object_pooler.hpp"
#include "board/tile.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/helpers/position_sort.hpp"
#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "gameflow/player_progress.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/random/random.hpp"
#include "platform/tween/tweens.hpp"
#include "rules/spawn_draw.hpp"

namespace tilerise {

namespace {

// New tiles drop in from this far above their cell.
constexpr float kDropHeight = 5.0f;

Tile* TakeTile(ObjectPooler* pooler, const glm::vec3& position) {
    rt::GameObject* object = pooler->GetPooledObject(position);
    return object->GetComponent<Tile>();
}

}  // namespace

SpawnManager::SpawnManager() : nodes(GridManager::instance()->Nodes) {}

void SpawnManager::Awake() {
    pooler = ObjectPooler::instance();
    const GameplayConfiguration& config = GameplayConfiguration::instance();
    outerSlideTime = config.OuterSlideTime;
    maxNumberSpawnSubtractor = config.MaxNumberSpawnSubtractor;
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
    int largest = 0;
    if (LargestActiveNumber(largest)) BiggestNumber = largest;
}

bool SpawnManager::LargestActiveNumber(int& largest) const {
    const std::vector<Tile*> active = pooler->GetActiveTiles();
    if (active.empty()) return false;
    largest = active.front()->Number;
    for (const Tile* tile : active)
        largest = std::max(largest, tile->Number);
    return true;
}

void SpawnManager::SpawnTiles() {
    BiggestNumber = 3;
    for (GridNode* node : nodes) {
        Tile* tile = TakeTile(pooler, node->Position());
        node->SetTile(tile);
        tile->InitMaterial();
    }
    if (!nodes.empty()) {
        const int index = rt::Random::Range(0, static_cast<int>(nodes.size()));
        nodes[static_cast<std::size_t>(index)]->GetTile()->InitMaterial(BiggestNumber - 1);
    }
    Messenger::Broadcast(Message::OnUpdateColliders);
}

void SpawnManager::SpawnFirstTutorial() {
    std::sort(nodes.begin(), nodes.end(), PositionSort::TopDownLeftRightOrder{});
    // 2 2 / 2 1: only the 1 can be tapped, and raising it merges all four.
    const std::size_t count = std::min<std::size_t>(nodes.size(), 4);
    for (std::size_t i = 0; i < count; ++i) {
        Tile* tile = TakeTile(pooler, nodes[i]->Position());
        nodes[i]->SetTile(tile);
        tile->InitMaterial(i < 3 ? 1 : 0);
    }
    if (spriteMask) {
        spriteMask.Instantiate(world(), glm::vec3(0.48f, -1.18f, -2.0f),
                               glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    }
}

void SpawnManager::SpawnTilesFromSave(const GameData& gameData) {
    if (!gameData.Tiles.empty()) {
        int largest = gameData.Tiles.front().Number;
        for (const TileData& saved : gameData.Tiles)
            largest = std::max(largest, static_cast<int>(saved.Number));
        BiggestNumber = largest;
    }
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
        rt::Tweens::Move(tile->transform(), node->Position(), outerSlideTime)
            .SetEase(rt::Ease::InQuad);
    }
    StartCoroutine(FinishSequence(std::move(filled)));
}

void SpawnManager::FillUpGrid() {
    FillEmptyNodes([this] { return CalculateRandomNumber(); });
}

void SpawnManager::FillUpGridTutorial() {
    // Three 6s beside the merged 3: the second lesson raises it to 6.
    FillEmptyNodes([] { return 5; });
}

int SpawnManager::CalculateRandomNumber() {
    const std::vector<Tile*> active = pooler->GetActiveTiles();
    int largest = 0;
    for (const Tile* tile : active)
        largest = std::max(largest, tile->Number);
    BiggestNumber = largest;

    const SpawnRange range = SpawnRange::For(largest, maxNumberSpawnSubtractor);
    const auto smallest =
        static_cast<std::size_t>(std::count_if(active.begin(), active.end(), [&](const Tile* tile) {
            return tile->Number == range.lower + 1;
        }));
    // The smallest number is held back in proportion to how much of the board shows it.
    const float redrawChance =
        active.empty() ? 0.0f : static_cast<float>(smallest) / static_cast<float>(active.size());
    return DrawSpawnValue(range, redrawChance);
}

rt::Sequence SpawnManager::FinishSequence(std::vector<GridNode*> filled) {
    co_await rt::Wait(outerSlideTime);
    GameManager::instance()->SaveLevelData();
    co_await rt::Wait(0.2f);
    for (GridNode* node : filled) {
        if (Tile* tile = node->GetTile()) {
            tile->HideLongTrail();
            tile->ShowShortTrail();
        }
    }
    if (!EliminateMinimum()) {
        Messenger::Broadcast(Message::EnableInput);
        Messenger::Broadcast(Message::OnBoardReady);
    }
}

bool SpawnManager::EliminateMinimum() {
    int largest = 0;
    if (LargestActiveNumber(largest)) BiggestNumber = largest;
    const int threshold = EliminationThreshold(BiggestNumber, maxNumberSpawnSubtractor);

    std::vector<GridNode*> tooSmall;
    for (GridNode* node : nodes) {
        const Tile* tile = node->GetTile();
        if (tile != nullptr && tile->Number <= threshold) tooSmall.push_back(node);
    }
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
                         1, 0.6f)
            .SetEase(rt::Ease::InQuad)
            .OnComplete([tileObject] { tileObject->SetActive(false); });
    }
    co_await rt::Wait(1.0f);
    Messenger::Broadcast(Message::OnMergeComplete, 0, glm::vec3(0.0f));
}

void SpawnManager::ResetBiggestNumber(GameState newState, GameState /*previousState*/) {
    if (newState == GameState::Gameplay) BiggestNumber = 3;
}

}  // namespace tilerise
