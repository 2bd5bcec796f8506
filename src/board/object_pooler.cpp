#include "board/object_pooler.hpp"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "foundation/configuration/assets_configuration.hpp"
#include "foundation/configuration/color_theme.hpp"
#include "foundation/helpers/collections_extensions.hpp"
#include "foundation/helpers/reduced_motion.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"

namespace tilerise {

void ObjectPooler::Awake() {
    if (const auto& theme = AssetsConfiguration::instance().ColorThemeSO)
        objectToPool = theme->TilePrefab;
    for (int i = 0; i < AmountToPool; ++i) {
        rt::GameObject* obj = CreatePooled(glm::vec3(0.0f));
        obj->SetActive(false);
    }
}

rt::GameObject* ObjectPooler::CreatePooled(const glm::vec3& pos) {
    rt::GameObject* obj =
        objectToPool.Instantiate(world(), pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &transform());
    pooledObjects.push_back(obj);
    return obj;
}

rt::GameObject* ObjectPooler::GetPooledObject(const glm::vec3& pos) {
    CollectionsExtensions::Shuffle(pooledObjects);
    // The whole list is searched: on a board bigger than the stock, a search
    // cut short at the stock passed over free tiles and made new ones, and the
    // pool outgrew the board (4,188 tiles for a 64 x 64 board's 4,096 cells).
    for (rt::GameObject* obj : pooledObjects) {
        if (!obj->activeInHierarchy()) {
            PrepareObject(obj, pos);
            return obj;
        }
    }
    return CreatePooled(pos);
}

void ObjectPooler::PrepareObject(rt::GameObject* obj, const glm::vec3& pos) {
    obj->SetActive(true);
    obj->transform().SetPosition(pos);
}

Tile* ObjectPooler::TileOf(rt::GameObject* obj) const {
    auto found = tiles_.find(obj);
    if (found != tiles_.end()) return found->second;
    // Pooled objects live as long as the pool; a tile is never added or removed later.
    Tile* tile = obj->GetComponent<Tile>();
    tiles_.emplace(obj, tile);
    return tile;
}

// A board at rest is a pool of idle tiles: only this looks at the motion
// choice every frame, and the tiles in play follow it when it changes.
void ObjectPooler::Update() {
    const bool reduced = ReducedMotion();
    if (reduced == reducedMotion_) return;
    reducedMotion_ = reduced;
    for (Tile* tile : GetActiveTiles())
        tile->FollowMotionChoice();
}

std::vector<Tile*> ObjectPooler::GetActiveTiles() const {
    std::vector<Tile*> tiles;
    tiles.reserve(pooledObjects.size());
    for (rt::GameObject* obj : pooledObjects) {
        if (!obj->activeInHierarchy()) continue;
        if (Tile* tile = TileOf(obj)) tiles.push_back(tile);
    }
    return tiles;
}

std::vector<int> ObjectPooler::Layout(const std::vector<GridNode*>& nodes) const {
    std::vector<int> layout;
    layout.reserve(pooledObjects.size());
    for (rt::GameObject* obj : pooledObjects) {
        Tile* tile = TileOf(obj);
        int entry = tile != nullptr ? std::max(tile->Number, 0) : 0;
        if (obj->activeInHierarchy() && tile != nullptr) {
            for (size_t cell = 0; cell < nodes.size(); ++cell) {
                if (nodes[cell]->GetTile() == tile) entry = -static_cast<int>(cell) - 1;
            }
        }
        layout.push_back(entry);
    }
    return layout;
}

void ObjectPooler::Arrange(const std::vector<int>& layout, const std::vector<GridNode*>& nodes) {
    std::vector<rt::GameObject*> spares;
    for (rt::GameObject* obj : pooledObjects) {
        if (!obj->activeInHierarchy()) spares.push_back(obj);
    }
    size_t nextSpare = 0;
    std::vector<rt::GameObject*> arranged;
    arranged.reserve(layout.size());
    for (const int entry : layout) {
        const size_t cell = entry < 0 ? static_cast<size_t>(-entry - 1) : nodes.size();
        if (cell < nodes.size() && nodes[cell]->GetTile() != nullptr) {
            arranged.push_back(&nodes[cell]->GetTile()->gameObject());
            continue;
        }
        rt::GameObject* spare = nullptr;
        if (nextSpare < spares.size()) {
            spare = spares[nextSpare++];
        } else {
            spare = objectToPool.Instantiate(world(), glm::vec3(0.0f),
                                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &transform());
            spare->SetActive(false);
        }
        if (Tile* tile = TileOf(spare)) tile->Number = std::max(entry, 0);
        arranged.push_back(spare);
    }
    // What the layout does not name: tiles in play stay at the end; spares beyond
    // it go, as they were not there when the run was recorded.
    for (rt::GameObject* obj : pooledObjects) {
        if (std::find(arranged.begin(), arranged.end(), obj) != arranged.end()) continue;
        if (obj->activeInHierarchy()) {
            arranged.push_back(obj);
        } else {
            tiles_.erase(obj);
            world().Destroy(obj);
        }
    }
    pooledObjects = std::move(arranged);
}

void ObjectPooler::DisableObjects() {
    for (rt::GameObject* obj : pooledObjects)
        obj->SetActive(false);
}

}  // namespace tilerise
