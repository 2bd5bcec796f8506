#include "rules/merge_manager.hpp"

#include <algorithm>
#include <memory>

#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/messaging/messenger.hpp"
#include "platform/core/game_object.hpp"
#include "platform/services/haptics.hpp"
#include "platform/services/services.hpp"
#include "platform/tween/tweens.hpp"
#include "rules/score_manager.hpp"

namespace tilerise {

namespace {

bool Contains(const GroupMap& group, const GridNode* node) {
    return std::any_of(group.begin(), group.end(),
                       [node](const auto& entry) { return entry.first == node; });
}

int GreatestDistance(const GroupMap& group) {
    int greatest = 0;
    for (const auto& entry : group)
        greatest = std::max(greatest, entry.second);
    return greatest;
}

int DistanceOf(const GroupMap& group, const GridNode* node) {
    for (const auto& entry : group) {
        if (entry.first == node) return entry.second;
    }
    return 0;
}

}  // namespace

void MergeManager::Awake() {
    gameplayConfig = &GameplayConfiguration::instance();
    numberToMerge = gameplayConfig->NumberToMerge;
    mergeTime = gameplayConfig->MergeTime;
    mergeSpeedCurve = gameplayConfig->MergeSpeedCurve;
}

void MergeManager::OnEnable() {
    Messenger::AddListener(
        Message::OnGridUpdate, this,
        static_cast<void (MergeManager::*)(GridNode*, int)>(&MergeManager::MergeTiles));
}

void MergeManager::OnDisable() {
    Messenger::RemoveListener(
        Message::OnGridUpdate, this,
        static_cast<void (MergeManager::*)(GridNode*, int)>(&MergeManager::MergeTiles));
}

bool MergeManager::BFS(GridNode* node, GroupMap& group) const {
    Tile* originTile = node->GetTile();
    if (originTile == nullptr) return false;
    const int target = originTile->Number;
    int distance = 1;
    while (true) {
        // Sweep over the map as it stood when the sweep began; what this sweep
        // finds is the next ring, searched by the next sweep.
        const std::size_t sweepEnd = group.size();
        for (std::size_t i = 0; i < sweepEnd; ++i) {
            for (GridNode* neighbour : group[i].first->Neighbours) {
                Tile* tile = neighbour->GetTile();
                if (tile == nullptr || tile->Number != target) continue;
                if (Contains(group, neighbour)) continue;
                group.emplace_back(neighbour, distance);
            }
        }
        if (group.size() == sweepEnd) break;
        ++distance;
    }
    return static_cast<int>(group.size()) > numberToMerge;
}

GroupLayers MergeManager::GetTilesOrder(const GroupMap& group) {
    GroupLayers layers;
    for (int d = GreatestDistance(group); d >= 0; --d) {
        std::vector<GridNode*> layer;
        for (const auto& [node, distance] : group) {
            if (distance == d) layer.push_back(node);
        }
        layers.push_back(std::move(layer));
    }
    return layers;
}

void MergeManager::MergeTiles(GridNode* node, int tapsLeft) {
    const bool isTap = originNode == nullptr;
    node->GetTile()->Increment(isTap);
    nodesToMerge = GroupMap{{node, 0}};
    if (originNode != nullptr) node->GetTile()->PlayMerge();

    if (BFS(node, nodesToMerge)) {
        if (originNode == nullptr) Messenger::Broadcast(Message::DisableInput);
        if (presenter) presenter->HideTutorialHand();
        originNode = node;
        ++mergeIter;
        StartCoroutine(MoveTiles(GetTilesOrder(nodesToMerge), tapsLeft, nodesToMerge));
        return;
    }

    if (originNode != nullptr) {
        Messenger::Broadcast(Message::OnMergeComplete, mergeIter, node->Position());
    }
    // A tap that merged nothing re-announces what the tap left, which also ends
    // the run when that is 0.
    if (mergeIter == 0) Messenger::Broadcast(Message::OnEnergyUpdate, tapsLeft);
    mergeIter = 0;
    originNode = nullptr;
}

std::vector<GridNode*> MergeManager::MergeTiles(GridNode* node, GroupMap& groupOut, bool& toMerge) {
    groupOut = GroupMap{{node, 0}};
    toMerge = BFS(node, groupOut);
    if (toMerge) StartCoroutine(MoveTiles(GetTilesOrder(groupOut), groupOut));
    std::vector<GridNode*> found;
    found.reserve(groupOut.size());
    for (const auto& entry : groupOut)
        found.push_back(entry.first);
    return found;
}

rt::Sequence MergeManager::FlyLayers(GroupLayers layers, GroupMap group) {
    // The curve is shared by every flight of this merge.
    const auto curve = std::make_shared<const rt::AnimationCurve>(mergeSpeedCurve);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        for (GridNode* node : layers[i]) {
            if (DistanceOf(group, node) == 0) continue;
            Tile* tile = node->GetTile();
            if (tile == nullptr) continue;
            GridNode* target = nullptr;
            for (GridNode* neighbour : node->Neighbours) {
                Tile* other = neighbour->GetTile();
                if (other != nullptr && other->Number == tile->Number) {
                    target = neighbour;
                    break;
                }
            }
            if (target == nullptr) continue;
            node->SetTile(nullptr);
            rt::GameObject* tileObject = &tile->gameObject();
            rt::Tweens::Move(tile->transform(), target->Position() + glm::vec3(0.0f, 0.0f, 0.02f),
                             mergeTime)
                .SetEase(curve)
                .OnComplete([tileObject] { tileObject->SetActive(false); });
        }
        if (i + 1 == layers.size()) {
            co_await rt::Wait(mergeTime / 5.0f);
            break;
        }
        co_await rt::Wait(mergeTime);
    }
}

rt::Sequence MergeManager::MoveTiles(GroupLayers layers, int newTapsLeft, GroupMap group) {
    if (mergeIter > 1) co_await rt::Wait(0.4f);
    for (const auto& entry : group) {
        if (Tile* tile = entry.first->GetTile()) tile->PlayEliminated();
    }
    co_await rt::Wait(0.3f);
    co_await FlyLayers(layers, group);
    UpdateScore(group.front().first->Position(), static_cast<int>(group.size()));
    MergeTiles(originNode, newTapsLeft);
}

rt::Sequence MergeManager::MoveTiles(GroupLayers layers, GroupMap group) {
    co_await rt::Wait(0.2f);
    for (const auto& entry : group) {
        if (Tile* tile = entry.first->GetTile()) tile->PlayEliminated();
    }
    co_await rt::Wait(0.3f);
    co_await FlyLayers(std::move(layers), std::move(group));
}

rt::Sequence MergeManager::AfterFallMerge(std::vector<GridNode*> fallingNodes) {
    while (true) {
        std::vector<GridNode*> seen;
        GroupMap origins;  // origin -> group size, in the order found
        int greatest = 0;
        for (GridNode* node : fallingNodes) {
            if (std::find(seen.begin(), seen.end(), node) != seen.end()) continue;
            GroupMap group;
            bool toMerge = false;
            const std::vector<GridNode*> found = MergeTiles(node, group, toMerge);
            seen.insert(seen.end(), found.begin(), found.end());
            if (toMerge) {
                origins.emplace_back(node, static_cast<int>(group.size()));
                greatest = std::max(greatest, GreatestDistance(group));
            }
        }
        if (origins.empty()) co_return;

        // Long enough for the deepest group's last tiles to land.
        co_await rt::Wait(mergeTime * static_cast<float>(greatest) + 0.5f);
        fallingNodes.clear();
        for (const auto& [origin, size] : origins) {
            Tile* tile = origin->GetTile();
            tile->PlayMerge();
            tile->Increment(false);
            UpdateScore(origin->Position(), size);
            fallingNodes.push_back(origin);
        }
    }
}

void MergeManager::UpdateScore(glm::vec3 position, int mergeCount) {
    ScoreManager::ComboUpForGroup(mergeCount);
    rt::Services::Haptics().Pulse(rt::HapticStrength::Medium);
    Messenger::Broadcast(Message::OnCombo, mergeCount, position);
    ScoreManager::AddPoints(mergeCount);
    ScoreManager::ResetCombo();
}

}  // namespace tilerise
