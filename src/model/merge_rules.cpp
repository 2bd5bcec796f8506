#include "model/merge_rules.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace tilerise::model {

namespace {

std::size_t At(int cell) {
    return static_cast<std::size_t>(cell);
}

// Every flown cell emptied; the board's other cells as they were.
Board Fly(const Board& board, const Group& group) {
    return PlanFlights(board, group).after;
}

}  // namespace

Group FindGroup(const Board& board, int origin, const RuleParams& params) {
    Group group;
    group.members.push_back({origin, 0});
    const int target = board.Number(origin);
    if (target != 0) {
        std::vector<char> inGroup(board.size(), 0);  // bytes: no bit vector in the module
        inGroup[At(origin)] = 1;
        // Each sweep visits only the ring the previous one found: a cell found
        // earlier has had all its equal neighbours taken in already, so going
        // over it again would add nothing.
        std::size_t ringBegin = 0;
        for (int distance = 1;; ++distance) {
            const std::size_t ringEnd = group.members.size();
            for (std::size_t i = ringBegin; i < ringEnd; ++i) {
                for (int neighbour : board.Neighbours(group.members[i].cell)) {
                    if (inGroup[At(neighbour)] || board.Number(neighbour) != target) continue;
                    inGroup[At(neighbour)] = 1;
                    group.members.push_back({neighbour, distance});
                }
            }
            if (group.members.size() == ringEnd) break;
            ringBegin = ringEnd;
        }
        group.merges = group.Size() > params.numberToMerge;
    }
    group.layers = LayersOf(group.members);
    return group;
}

std::vector<std::vector<int>> LayersOf(const std::vector<GroupMember>& members) {
    int greatest = 0;
    for (const GroupMember& member : members)
        greatest = std::max(greatest, member.distance);
    std::vector<std::vector<int>> layers;
    for (int d = greatest; d >= 0; --d) {
        std::vector<int> layer;
        for (const GroupMember& member : members) {
            if (member.distance == d) layer.push_back(member.cell);
        }
        layers.push_back(std::move(layer));
    }
    return layers;
}

FlightPlan PlanFlights(const Board& board, const Group& group) {
    FlightPlan plan;
    plan.after = board;
    Board& now = plan.after;
    const int origin = group.members.empty() ? Board::kNoCell : group.Origin();
    for (const std::vector<int>& layer : group.layers) {
        std::vector<Flight> flights;
        for (int cell : layer) {
            // The origin is where the group lands; it never leaves.
            if (cell == origin || now.Empty(cell)) continue;
            const std::vector<int>& links = now.Neighbours(cell);
            const auto target = std::find_if(links.begin(), links.end(), [&](int other) {
                return now.Number(other) == now.Number(cell);
            });
            if (target == links.end()) continue;
            flights.push_back({cell, *target});
            now.SetNumber(cell, 0);
        }
        plan.layers.push_back(std::move(flights));
    }
    return plan;
}

ChainLink RaiseTapped(const Board& board, int tapped, const RuleParams& params) {
    Board raised = board;
    raised.SetNumber(tapped, board.Number(tapped) + 1);
    return {raised.Number(tapped), FindGroup(raised, tapped, params)};
}

TapChain PlanTapChain(const Board& board, int tapped, const RuleParams& params) {
    TapChain chain;
    Board now = board;
    for (std::size_t raises = 0; raises <= board.size(); ++raises) {
        ChainLink link = RaiseTapped(now, tapped, params);
        now.SetNumber(tapped, link.number);
        const bool merges = link.group.merges;
        if (merges) {
            chain.flights.push_back(PlanFlights(now, link.group));
            now = chain.flights.back().after;
        }
        chain.links.push_back(std::move(link));
        if (!merges) break;
    }
    chain.after = std::move(now);
    return chain;
}

CascadeWave FindWave(const Board& board, const std::vector<int>& landed, const RuleParams& params) {
    CascadeWave wave;
    std::vector<char> seen(board.size(), 0);
    for (int cell : landed) {
        if (seen[At(cell)]) continue;
        Group group = FindGroup(board, cell, params);
        wave.searched.push_back(cell);
        for (const GroupMember& member : group.members)
            seen[At(member.cell)] = 1;
        if (!group.merges) continue;
        wave.greatestDistance = std::max(wave.greatestDistance, group.GreatestDistance());
        wave.merges.push_back(std::move(group));
    }
    return wave;
}

Board ApplyWave(const Board& board, const CascadeWave& wave) {
    Board now = board;
    // The groups of a wave are disjoint, so the order they fly in changes nothing.
    for (const Group& group : wave.merges)
        now = Fly(now, group);
    for (const Group& group : wave.merges)
        now.SetNumber(group.Origin(), now.Number(group.Origin()) + 1);
    return now;
}

Cascade PlanCascade(const Board& board, const std::vector<int>& landed, const RuleParams& params) {
    Cascade cascade;
    Board now = board;
    std::vector<int> cells = landed;
    for (std::size_t waves = 0; waves < board.size(); ++waves) {
        CascadeWave wave = FindWave(now, cells, params);
        if (wave.merges.empty()) break;
        now = ApplyWave(now, wave);
        cells.clear();
        for (const Group& group : wave.merges)
            cells.push_back(group.Origin());
        cascade.waves.push_back(std::move(wave));
    }
    cascade.after = std::move(now);
    return cascade;
}

}  // namespace tilerise::model
