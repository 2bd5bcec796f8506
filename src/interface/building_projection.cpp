#include "interface/building_projection.hpp"

#include "foundation/messaging/messenger.hpp"
#include "platform/render/text_label.hpp"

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
    return "TOP " + std::to_string(number);
}

void BuildingProjection::OnNewBiggestNumber(int number, bool newHighest) {
    if (!newHighest || buildingGO.empty()) return;
    for (rt::GameObject* go : buildingGO) {
        if (go != nullptr) go->SetActive(false);
    }
    const int count = static_cast<int>(buildingGO.size());
    // Numbers start at 1; a number below that still lands inside the list.
    const int index = (((number - 1) % count) + count) % count;
    if (rt::GameObject* chosen = buildingGO[static_cast<size_t>(index)]) {
        chosen->SetActive(true);
        if (caption != nullptr) caption->text = CaptionFor(number);
    }
}

}  // namespace tilerise
