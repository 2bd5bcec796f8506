#pragma once

#include <vector>

#include "model/board.hpp"
#include "model/rule_params.hpp"

namespace tilerise::model {

// How a merge is decided: which cells form a group, which tile flies where, how
// a tap's chain of merges runs and how landed tiles cascade. Everything here is
// a function of a board value; the merge manager plays the answers with its
// tweens, waits and broadcasts.

struct GroupMember {
    int cell = 0;
    int distance = 0;  // steps inside the group from the origin

    bool operator==(const GroupMember&) const = default;
};

// A connected group of equal numbers grown from one origin.
struct Group {
    // Breadth-first visiting order, the origin first at distance 0. Who is found
    // first decides the layer order and with it which tile flies first.
    std::vector<GroupMember> members;
    // Cells by distance, farthest first; the last layer holds only the origin.
    std::vector<std::vector<int>> layers;
    // More cells than numberToMerge, the origin included.
    bool merges = false;

    int Origin() const { return members.front().cell; }
    int Size() const { return static_cast<int>(members.size()); }
    int GreatestDistance() const { return static_cast<int>(layers.size()) - 1; }
};

// Grows the group of `origin` over neighbours showing its number, sweep by
// sweep, each sweep visiting the group in the order it was found and each
// cell's neighbours in link order. An empty origin is a group of one that never
// merges.
Group FindGroup(const Board& board, int origin, const RuleParams& params);

// The members' cells by distance, farthest first, each layer in member order.
std::vector<std::vector<int>> LayersOf(const std::vector<GroupMember>& members);

struct Flight {
    int from = 0;
    int to = 0;

    bool operator==(const Flight&) const = default;
};

// A group flying into its origin, one layer at a time from the outside in.
struct FlightPlan {
    // One entry per layer of the group, in layer order; the origin's layer stays
    // empty (it is where everything lands), but it still takes its turn.
    std::vector<std::vector<Flight>> layers;
    Board after;  // every flown cell empty, the origin untouched
};

// Each tile of a layer flies to the first neighbour, in link order, that still
// shows its number once the tiles before it have left. Layers leave in turn, so a
// tile always finds the nearer group cell it is heading for; a cell that is
// empty or has nowhere to go stays where it is.
FlightPlan PlanFlights(const Board& board, const Group& group);

// One raise of the tapped tile: the number it shows afterwards and its group at
// that number. The board is the one before the raise.
struct ChainLink {
    int number = 0;
    Group group;
};
ChainLink RaiseTapped(const Board& board, int tapped, const RuleParams& params);

// A whole tap: raise, merge the group in, raise again while it keeps matching.
struct TapChain {
    // One per raise; every link but the last merges. The first is the player's
    // own raise, the later ones are chained.
    std::vector<ChainLink> links;
    // One per merging link, in order: how its group flew into the tapped cell.
    std::vector<FlightPlan> flights;
    Board after;

    // What the end of the chain announces; 0 when the tap merged nothing.
    int Merges() const { return static_cast<int>(flights.size()); }
};
// A threshold below 1 lets a lone tile merge with itself for ever; the plan
// then stops after as many links as the board has cells.
TapChain PlanTapChain(const Board& board, int tapped, const RuleParams& params);

// One wave of a cascade: every landed cell's group, searched on the same board
// before anything flies, so the groups of a wave never share a cell.
struct CascadeWave {
    // The landed cells whose group was searched, in order; a landed cell already
    // taken into an earlier group of this wave is not searched again.
    std::vector<int> searched;
    // The groups that merge, in the order found: each flies into its origin,
    // which then rises once and scores the group's size.
    std::vector<Group> merges;
    // The deepest merging group's greatest distance: how long the wave lasts.
    int greatestDistance = 0;
};
CascadeWave FindWave(const Board& board, const std::vector<int>& landed, const RuleParams& params);
// The board once the wave's groups have flown in and their origins have risen.
Board ApplyWave(const Board& board, const CascadeWave& wave);

// Waves until one merges nothing; each wave's raised origins are the next
// wave's landed cells.
struct Cascade {
    std::vector<CascadeWave> waves;  // only waves that merged
    Board after;
};
// As with the tap chain, a threshold below 1 would never settle; the plan then
// stops after as many waves as the board has cells.
Cascade PlanCascade(const Board& board, const std::vector<int>& landed, const RuleParams& params);

}  // namespace tilerise::model
