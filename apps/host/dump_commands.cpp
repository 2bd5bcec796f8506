// The script's dumps: the board as rows of numbers, the nodes with their
// neighbours, the game state at a glance, the save file as it is on disk, and
// the interface and the board's tiles as they are on screen.
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "board/grid_node.hpp"
#include "board/tile.hpp"
#include "gameflow/player_progress_helper.hpp"
#include "host/board_lattice.hpp"
#include "host/game_glance.hpp"
#include "host/replay_opening.hpp"
#include "host/script_runner.hpp"
#include "host/ui_probe.hpp"
#include "platform/core/world.hpp"
#include "platform/services/audio.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/base64.hpp"
#include "platform/storage/persistent_data.hpp"

namespace tilerise::host {
namespace {

TraceLine Point2(const glm::vec3& p) {
    return TraceLine::array({TraceNumber(p.x), TraceNumber(p.y)});
}

int NumberOn(const GridNode* node) {
    return node->GetTile() != nullptr ? node->GetTile()->Number : 0;
}

}  // namespace

void ScriptRunner::DumpBoard() {
    const auto nodes = CurrentNodes();
    const BoardLattice lattice = LatticeOf(nodes);
    std::map<std::pair<float, float>, int> numbers;
    for (GridNode* n : nodes)
        numbers[{n->Position().x, n->Position().y}] = NumberOn(n);
    TraceLine rows = TraceLine::array();
    for (auto y = lattice.ys.rbegin(); y != lattice.ys.rend(); ++y) {
        TraceLine row = TraceLine::array();
        for (float x : lattice.xs) {
            auto it = numbers.find({x, *y});
            row.push_back(it != numbers.end() ? it->second : 0);
        }
        rows.push_back(row);
    }
    TraceLine out;
    out["dump"] = "board";
    out["rows"] = rows;
    trace_.Emit(out);
}

void ScriptRunner::DumpNodes() {
    TraceLine list = TraceLine::array();
    for (GridNode* n : CurrentNodes()) {
        TraceLine entry;
        entry["pos"] = Point2(n->Position());
        entry["tile"] = NumberOn(n);
        TraceLine neighbours = TraceLine::array();
        for (GridNode* m : n->Neighbours)
            neighbours.push_back(Point2(m->Position()));
        entry["neighbours"] = neighbours;
        list.push_back(entry);
    }
    TraceLine out;
    out["dump"] = "nodes";
    out["nodes"] = list;
    trace_.Emit(out);
}

void ScriptRunner::DumpState() {
    const GameGlance glance = TakeGlance(world_);
    TraceLine out;
    out["dump"] = "state";
    out["state"] = glance.state;
    out["energy"] = glance.energy;
    out["score"] = glance.score;
    out["best"] = glance.best;
    out["daily"] = glance.daily;
    out["input"] = glance.inputEnabled;
    out["locked"] = glance.inputLocked;
    out["screens"] = glance.screens;
    out["biggest"] = glance.biggest;
    trace_.Emit(out);
}

void ScriptRunner::DumpReplay() {
    TraceLine out;
    out["dump"] = "replay";
    const TraceLine glance = TraceLine::parse(ReplayGlanceJson(world_));
    for (const auto& [key, value] : glance.items())
        out[key] = value;
    trace_.Emit(out);
}

void ScriptRunner::DumpSave() {
    TraceLine out;
    out["dump"] = "save";
    auto text = rt::Files::ReadAllText(PlayerProgressHelper::SaveFilePath());
    std::optional<std::string> decoded = text ? rt::Base64::Decode(*text) : std::nullopt;
    if (decoded) {
        out["save"] = TraceLine::parse(*decoded, nullptr, false);
        if (out["save"].is_discarded()) out["save"] = nullptr;
    } else {
        out["save"] = nullptr;
    }
    trace_.Emit(out);
}

void ScriptRunner::DumpUi() {
    TraceLine out;
    out["dump"] = "ui";
    // The probe's keys after the dump's name.
    const TraceLine probe = TraceLine::parse(UiOnPicture(world_, world_.screen().height).dump());
    for (const auto& [key, value] : probe.items())
        out[key] = value;
    trace_.Emit(out);
}

void ScriptRunner::DumpSounds() {
    TraceLine out;
    out["dump"] = "sounds";
    const auto* audio = rt::Services::Audio().Recorder();
    if (audio == nullptr) {
        // Real speakers keep no record to read back.
        out["played"] = nullptr;
        trace_.Emit(out);
        return;
    }
    const auto& played = audio->PlayedSounds();
    // A record cleared meanwhile starts over.
    if (soundsDumped_ > played.size()) soundsDumped_ = 0;
    TraceLine list = TraceLine::array();
    for (std::size_t i = soundsDumped_; i < played.size(); ++i) {
        TraceLine sound;
        sound["sound"] = played[i].sound;
        sound["gain"] = TraceNumber(played[i].gain);
        sound["semitones"] = TraceNumber(played[i].semitones);
        list.push_back(sound);
    }
    soundsDumped_ = played.size();
    out["played"] = list;
    out["music"] = audio->Music();
    out["musicGain"] = TraceNumber(audio->MusicGain());
    out["paused"] = audio->Paused();
    trace_.Emit(out);
}

void ScriptRunner::DumpCells() {
    TraceLine out;
    out["dump"] = "cells";
    out["cells"] = TraceLine::parse(CellRectsOnPicture(world_, world_.screen().height).dump());
    trace_.Emit(out);
}

}  // namespace tilerise::host
