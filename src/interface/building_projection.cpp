#include "interface/building_projection.hpp"

#include "foundation/messaging/messenger.hpp"
#include "foundation/singleton/scene_lookup.hpp"
#include "foundation/texts/texts.hpp"
#include "platform/render/text_label.hpp"
#include "rules/spawn_manager.hpp"

namespace tilerise {

void BuildingProjection::OnEnable() {
    Messenger::AddListener(Message::OnNewBiggestNumber, this,
                           &BuildingProjection::OnNewBiggestNumber);
}

void BuildingProjection::OnDisable() {
    Messenger::RemoveListener(Message::OnNewBiggestNumber, this,
                              &BuildingProjection::OnNewBiggestNumber);
}

std::string BuildingProjection::CaptionFor(int number) {
    return Text("board.top_tile", number);
}

void BuildingProjection::OnNewBiggestNumber(int number, bool newHighest) {
    if (!newHighest) return;
    Show(number);
}

// The spawner's biggest number moves when a board starts (a fresh run starts
// below the last one's, a restored board at its own) and when a refill settles:
// the picture follows each move, so it never names a number the board lacks.
// Within a chain the spawner still holds the old number while the message has
// already shown the new one; only a move of the spawner's own number counts.
void BuildingProjection::Update() {
    const SpawnManager* spawner = FindInScene<SpawnManager>();
    const int number = spawner != nullptr ? spawner->BiggestNumber : 0;
    if (looked_ && number == spawnerNumber_) return;
    looked_ = true;
    spawnerNumber_ = number;
    if (number > 0 && number != shownNumber_) {
        Show(number);
    } else if (shownNumber_ == 0) {
        // The pictures come in switched on, so that each has started before
        // it is first shown: none is on until there is a number to show.
        for (rt::GameObject* go : buildingGO) {
            if (go != nullptr) go->SetActive(false);
        }
    }
}

void BuildingProjection::Show(int number) {
    if (buildingGO.empty()) return;
    for (rt::GameObject* go : buildingGO) {
        if (go != nullptr) go->SetActive(false);
    }
    const int count = static_cast<int>(buildingGO.size());
    // Numbers start at 1; a number below that still lands inside the list.
    const int index = (((number - 1) % count) + count) % count;
    if (rt::GameObject* chosen = buildingGO[static_cast<size_t>(index)]) {
        chosen->SetActive(true);
        shownNumber_ = number;
        SetKeyedTextWith(caption, "board.top_tile", number);
    }
}

}  // namespace tilerise
