#include "rules/merge_manager.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

#include "board/board_snapshot.hpp"
#include "board/grid_manager.hpp"
#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "foundation/configuration/gameplay_configuration.hpp"
#include "foundation/helpers/reduced_motion.hpp"
#include "foundation/messaging/messenger.hpp"
#include "model/merge_rules.hpp"
#include "platform/core/game_object.hpp"
#include "platform/services/haptics.hpp"
#include "platform/services/services.hpp"
#include "platform/tween/tweens.hpp"
#include "rules/score_manager.hpp"

namespace tilerise {

namespace {

// The rules answer in cells of the board as it stands; the grid's node list is
// that board.
BoardSnapshot CurrentBoard() {
    return BoardSnapshot(GridManager::instance()->Nodes);
}

GroupMap ToGroupMap(const BoardSnapshot& snapshot, const model::Group& group) {
    GroupMap map;
    map.reserve(group.members.size());
    for (const model::GroupMember& member : group.members)
        map.emplace_back(snapshot.Node(member.cell), member.distance);
    return map;
}

GroupLayers ToLayers(const BoardSnapshot& snapshot, const model::Group& group) {
    GroupLayers layers;
    layers.reserve(group.layers.size());
    for (const std::vector<int>& cells : group.layers) {
        std::vector<GridNode*> layer;
        layer.reserve(cells.size());
        for (int cell : cells)
            layer.push_back(snapshot.Node(cell));
        layers.push_back(std::move(layer));
    }
    return layers;
}

// A node that has left the board has no tile to fly and is left out.
model::Group ToModelGroup(const BoardSnapshot& snapshot, const GroupMap& group,
                          const GroupLayers& layers) {
    model::Group out;
    for (const auto& [node, distance] : group) {
        const int cell = snapshot.IndexOf(node);
        if (cell != model::Board::kNoCell) out.members.push_back({cell, distance});
    }
    for (const std::vector<GridNode*>& layer : layers) {
        std::vector<int> cells;
        for (const GridNode* node : layer) {
            const int cell = snapshot.IndexOf(node);
            if (cell != model::Board::kNoCell) cells.push_back(cell);
        }
        out.layers.push_back(std::move(cells));
    }
    return out;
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

model::RuleParams MergeManager::Params() const {
    model::RuleParams params;
    params.numberToMerge = numberToMerge;
    return params;
}

bool MergeManager::BFS(GridNode* node, GroupMap& group) const {
    const BoardSnapshot snapshot = CurrentBoard();
    const int origin = snapshot.IndexOf(node);
    if (origin == model::Board::kNoCell) return false;
    const model::Group found = model::FindGroup(snapshot.board(), origin, Params());
    group = ToGroupMap(snapshot, found);
    return found.merges;
}

GroupLayers MergeManager::GetTilesOrder(const GroupMap& group) {
    // The group's own positions serve as cells: layering needs nothing else.
    std::vector<model::GroupMember> members;
    members.reserve(group.size());
    for (std::size_t i = 0; i < group.size(); ++i)
        members.push_back({static_cast<int>(i), group[i].second});
    GroupLayers layers;
    for (const std::vector<int>& positions : model::LayersOf(members)) {
        std::vector<GridNode*> layer;
        layer.reserve(positions.size());
        for (int position : positions)
            layer.push_back(group[static_cast<std::size_t>(position)].first);
        layers.push_back(std::move(layer));
    }
    return layers;
}

void MergeManager::MergeTiles(GridNode* node, int tapsLeft) {
    const bool isTap = originNode == nullptr;
    // Asked before the raise: the rules raise the tile on their board as the tile
    // raises itself here.
    const BoardSnapshot snapshot = CurrentBoard();
    const int tapped = snapshot.IndexOf(node);
    model::ChainLink link;
    if (tapped != model::Board::kNoCell) {
        link = model::RaiseTapped(snapshot.board(), tapped, Params());
    }
    node->GetTile()->Increment(isTap);
    nodesToMerge =
        tapped != model::Board::kNoCell ? ToGroupMap(snapshot, link.group) : GroupMap{{node, 0}};
    if (originNode != nullptr) node->GetTile()->PlayMerge();

    if (link.group.merges) {
        if (originNode == nullptr) Messenger::Broadcast(Message::DisableInput);
        if (presenter) presenter->HideTutorialHand();
        originNode = node;
        ++mergeIter;
        StartCoroutine(MoveTiles(ToLayers(snapshot, link.group), tapsLeft, nodesToMerge));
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

rt::Sequence MergeManager::FlyLayers(GroupLayers layers, GroupMap group,
                                     std::shared_ptr<int> launching) {
    // The whole flight is planned on the board as it stands now: while a group
    // flies only its own tiles leave, so each layer finds the board the plan
    // expects when its turn comes. A tile only ever aims at a cell of its own
    // group (an equal neighbour is a member), so the plan needs the group's
    // cells, not the whole board: a cascade on a big board flies many groups.
    std::vector<GridNode*> cells;
    cells.reserve(group.size());
    for (const auto& entry : group)
        cells.push_back(entry.first);
    const BoardSnapshot snapshot(cells);
    const model::FlightPlan plan =
        model::PlanFlights(snapshot.board(), ToModelGroup(snapshot, group, layers));
    // The curve is shared by every flight of this merge.
    const auto curve = std::make_shared<const rt::AnimationCurve>(mergeSpeedCurve);
    // Reduced motion shortens the flight, not the layer's turn: the chain keeps its pace.
    const float flightTime = MoveTime(mergeTime);
    // The origin's own layer comes last and sends nothing: the group's cells are
    // all empty once the last layer that does send a tile has gone.
    std::size_t lastSending = 0;
    for (std::size_t i = 0; i < plan.layers.size(); ++i) {
        if (!plan.layers[i].empty()) lastSending = i;
    }
    for (std::size_t i = 0; i < plan.layers.size(); ++i) {
        for (const model::Flight& flight : plan.layers[i]) {
            GridNode* node = snapshot.Node(flight.from);
            Tile* tile = node->GetTile();
            if (tile == nullptr) continue;
            node->SetTile(nullptr);
            rt::GameObject* tileObject = &tile->gameObject();
            rt::Tweens::Move(tile->transform(),
                             snapshot.Node(flight.to)->Position() + glm::vec3(0.0f, 0.0f, 0.02f),
                             flightTime)
                .SetEase(curve)
                .OnComplete([tileObject] { tileObject->SetActive(false); });
        }
        if (launching && i >= lastSending) {
            --*launching;
            launching = nullptr;
        }
        if (i + 1 == plan.layers.size()) {
            co_await rt::Wait(mergeTime / 5.0f);
            break;
        }
        co_await rt::Wait(mergeTime);
    }
    if (launching) --*launching;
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

rt::Sequence MergeManager::MoveTiles(GroupLayers layers, GroupMap group,
                                     std::shared_ptr<int> launching) {
    co_await rt::Wait(0.2f);
    for (const auto& entry : group) {
        if (Tile* tile = entry.first->GetTile()) tile->PlayEliminated();
    }
    co_await rt::Wait(0.3f);
    co_await FlyLayers(std::move(layers), std::move(group), std::move(launching));
}

rt::Sequence MergeManager::AfterFallMerge(std::vector<GridNode*> fallingNodes) {
    while (true) {
        const BoardSnapshot snapshot = CurrentBoard();
        const model::CascadeWave wave =
            model::FindWave(snapshot.board(), snapshot.IndexesOf(fallingNodes), Params());
        // Every group of the wave is found before any of them starts to fly.
        auto launching = std::make_shared<int>(static_cast<int>(wave.merges.size()));
        for (const model::Group& group : wave.merges) {
            StartCoroutine(
                MoveTiles(ToLayers(snapshot, group), ToGroupMap(snapshot, group), launching));
        }
        if (wave.merges.empty()) co_return;

        // Long enough for the deepest group's last tiles to land.
        co_await rt::Wait(mergeTime * static_cast<float>(wave.greatestDistance) + 0.5f);
        // Each wait of a flight ends on a frame, so on long frames a flight of
        // many layers runs past that nominal time: its last tiles would still
        // stand on their cells, the falls would be planned around them, and the
        // refill would find those cells taken and leave them empty when the
        // tiles go.
        while (*launching > 0)
            co_await rt::NextFrame();
        fallingNodes.clear();
        for (const model::Group& group : wave.merges) {
            GridNode* origin = snapshot.Node(group.Origin());
            Tile* tile = origin->GetTile();
            tile->PlayMerge();
            tile->Increment(false);
            UpdateScore(origin->Position(), group.Size());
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
