#pragma once

#include <string_view>
#include <vector>

#include "board/tile_raise_judge.hpp"
#include "foundation/singleton/singleton_behaviour.hpp"
#include "model/game_state.hpp"
#include "platform/core/prefab.hpp"
#include "platform/sequence/sequence.hpp"

namespace tilerise {

struct GameData;
class GridNode;
class ObjectPooler;

// Puts numbered tiles on the board: the opening board, the two tutorial boards,
// a restored board, and the refill after every slide pass, whose numbers follow
// the biggest number on the board. Also clears numbers that have fallen below
// what can still spawn, and ends each refill by giving input back.
class SpawnManager : public SingletonBehaviour<SpawnManager>, public TileRaiseJudge {
  public:
    static constexpr std::string_view kClassName = "SpawnManager";
    // The tap finds it by this.
    using FoundAs = rt::FoundAs<TileRaiseJudge>;

    SpawnManager();

    ObjectPooler* pooler = nullptr;
    float outerSlideTime = 0.0f;  // a new tile's drop, and the refill's first wait
    int maxNumberSpawnSubtractor = 0;
    // The grid's own node list, shared: its current order is the visiting order.
    std::vector<GridNode*>& nodes;
    rt::Prefab spriteMask;  // placed once on the first tutorial board
    int BiggestNumber = 3;

    void SpawnTiles();
    void SpawnFirstTutorial();
    void SpawnTilesFromSave(const GameData& gameData);
    // "OnEndSequence".
    void FillUpGrid();
    // "OnFirstTutorialDone".
    void FillUpGridTutorial();
    // A zero-based value for a new tile, drawn from the range that the board's
    // biggest number allows (the tile being filled already counts as active).
    int CalculateRandomNumber();
    rt::Sequence FinishSequence(std::vector<GridNode*> filled);
    // True when it has started clearing tiles below the spawn range.
    bool EliminateMinimum();
    rt::Sequence DeleteTooSmall(std::vector<GridNode*> toDelete);
    // "PostGameStateChange": play starts from the board's largest number, 3 at least.
    void ResetBiggestNumber(GameState newState, GameState previousState);
    // True when a tile raised to `number` goes past BiggestNumber; changes nothing.
    bool CheckBiggestNumber(int number) const;
    // A tile's raise: a new biggest number is announced and earns the bonus.
    void OnTileRaise(int nextNumber) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    // Drops a new tile into every empty node; `valueFor` gives each its number.
    template <class ValueFor>
    void FillEmptyNodes(ValueFor valueFor);
    // The numbers of every active tile of the pool, in pool order.
    std::vector<int> ActiveNumbers() const;
};

}  // namespace tilerise
