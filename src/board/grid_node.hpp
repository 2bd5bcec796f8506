#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/component.hpp"
#include "platform/physics/box_collider.hpp"

namespace tilerise {

class Tile;

// One board cell: where it sits, the cells beside it and the tile it holds.
class GridNode : public rt::Component {
  public:
    // The tap target, wired by the node template (found on the object otherwise).
    rt::BoxCollider* boxCollider = nullptr;
    // Orthogonal neighbours in the order the generation linked them; merge
    // animation picks the first suitable one, so the order matters.
    std::vector<GridNode*> Neighbours;

    const glm::vec3& Position() const { return position; }
    // Also moves the node's object.
    void SetPosition(const glm::vec3& value);

    Tile* GetTile() const { return tile; }
    void SetTile(Tile* value) { tile = value; }

    // Depth grows with the tile's number so that higher tiles are easier to hit
    // from the tilted camera; an empty cell keeps only a thin target.
    void SetupCollider();

  protected:
    void Awake() override;

  private:
    glm::vec3 position{0.0f};
    Tile* tile = nullptr;
};

}  // namespace tilerise
