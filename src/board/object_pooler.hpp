#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "foundation/singleton/singleton_behaviour.hpp"
#include "platform/core/prefab.hpp"

namespace tilerise {

class GridNode;

class Tile;

// The stock of tile objects. Tiles are made once and handed out again and
// again: a free tile is an inactive one, and deactivating a tile returns it.
class ObjectPooler : public SingletonBehaviour<ObjectPooler> {
  public:
    static constexpr std::string_view kClassName = "ObjectPooler";

    std::vector<rt::GameObject*> pooledObjects;
    rt::Prefab objectToPool;
    // Stock made up front.
    int AmountToPool = 0;

    // A free tile placed at pos (the list is reshuffled first, so which free
    // tile is taken is left to chance), or a new one when none is free.
    rt::GameObject* GetPooledObject(const glm::vec3& pos);
    void PrepareObject(rt::GameObject* obj, const glm::vec3& pos);
    // The tiles in use, in the pool's current (arbitrary) order.
    std::vector<Tile*> GetActiveTiles() const;
    void DisableObjects();
    // Each tile taken shuffles the whole pool, and a spare tile counts with
    // the number it last showed until it is given a new one: the pool's order
    // and its spares' numbers are part of what a refill draws. A replay keeps
    // them as a layout (see model::Replay::pool) and puts them back.
    std::vector<int> Layout(const std::vector<GridNode*>& nodes) const;
    void Arrange(const std::vector<int>& layout, const std::vector<GridNode*>& nodes);
    // A pooled object's tile, without searching its components again.
    Tile* TileOf(rt::GameObject* obj) const;

  protected:
    void Awake() override;
    void Update() override;

  private:
    rt::GameObject* CreatePooled(const glm::vec3& pos);

    // Each pooled object's tile, found once: the spawn draw asks for the active
    // tiles once per new tile, and a component search per object adds up.
    mutable std::unordered_map<const rt::GameObject*, Tile*> tiles_;
    // The motion choice the tiles in play were last asked to follow.
    bool reducedMotion_ = false;
};

}  // namespace tilerise
