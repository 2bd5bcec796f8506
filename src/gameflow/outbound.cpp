#include "gameflow/outbound.hpp"

namespace tilerise {

std::function<void(GUIScreenType)> Outbound::openScreen;
std::function<void(int)> Outbound::setupNewHighestNumber;
std::function<void()> Outbound::hideTutorialHand;
std::function<void()> Outbound::levelStart;
std::function<void()> Outbound::levelFail;

void Outbound::OpenScreen(GUIScreenType type) {
    if (openScreen) openScreen(type);
}

void Outbound::SetupNewHighestNumber(int number) {
    if (setupNewHighestNumber) setupNewHighestNumber(number);
}

void Outbound::HideTutorialHand() {
    if (hideTutorialHand) hideTutorialHand();
}

void Outbound::LevelStart() {
    if (levelStart) levelStart();
}

void Outbound::LevelFail() {
    if (levelFail) levelFail();
}

void Outbound::Reset() {
    openScreen = nullptr;
    setupNewHighestNumber = nullptr;
    hideTutorialHand = nullptr;
    levelStart = nullptr;
    levelFail = nullptr;
}

}  // namespace tilerise
