/*
 * Follows the game's bus messages and reduces them to two flags, which Settling joins with "or".
 * One flag covers a board in motion, from controls taken to controls given back or board ready;
 * the other covers a level start. Install must run before the flags mean anything, and Remove must
 * run before the object goes, since the listeners hold its address.
 */
#include "host/rest_watch.hpp"

#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger.hpp"
#include "model/game_state.hpp"

namespace tilerise::host {
namespace {

// Keys of the watch's bus listeners.
constexpr uint64_t kControlsTaken = 1;
constexpr uint64_t kControlsBack = 2;
constexpr uint64_t kBoardReady = 3;
constexpr uint64_t kStateChanged = 4;

// Asks for a removal only while the event table still has an entry under that name.
template <class Sig>
void RemoveIfListed(const char* name, const void* receiver, uint64_t key) {
    if (MessengerInternal::eventTable.count(name) != 0)
        Messenger::RemoveListener<Sig>(name, receiver, key);
}

}  // namespace

void RestWatch::Install() {
    // A second Install would otherwise register the same four keys again.
    if (installed_) return;
    installed_ = true;
    Messenger::AddListener(Message::DisableInput, this, kControlsTaken,
                           [this] { boardSettling_ = true; });
    Messenger::AddListener(Message::EnableInput, this, kControlsBack,
                           [this] { boardSettling_ = false; });
    Messenger::AddListener(Message::OnBoardReady, this, kBoardReady,
                           [this] { boardSettling_ = false; });
    Messenger::AddListener(Message::PostGameStateChange, this, kStateChanged,
                           [this](GameState state, GameState) {
                               // The new level ends the old board's wait, even if its EnableInput
                               // never came. After DisableInput, PreGameplay, Gameplay, Settling
                               // reads true, true, false; other states leave both flags alone.
                               if (state == GameState::PreGameplay) {
                                   boardSettling_ = false;
                                   levelStarting_ = true;
                               } else if (state == GameState::Gameplay) {
                                   levelStarting_ = false;
                               }
                           });
}

void RestWatch::Remove() {
    if (!installed_) return;
    installed_ = false;
    RemoveIfListed<void()>(Message::DisableInput, this, kControlsTaken);
    RemoveIfListed<void()>(Message::EnableInput, this, kControlsBack);
    RemoveIfListed<void()>(Message::OnBoardReady, this, kBoardReady);
    RemoveIfListed<void(GameState, GameState)>(Message::PostGameStateChange, this, kStateChanged);
}

}  // namespace tilerise::host
