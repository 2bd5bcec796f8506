#pragma once

#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"

namespace tilerise {

class GameManager;

// Keeps the texts on screen in the language in use: each frame it hands the
// player's own choice (the record's language, "" to follow the system) to the
// string tables, and when the language in use has changed for any reason it
// writes every keyed text of the scene again, shown or hidden, in one go, so a
// change from the settings takes effect on the same frame everywhere.
class LanguageFollower : public rt::Component {
  protected:
    void Start() override;
    void Update() override;

  private:
    rt::Ref<GameManager> game_;
    uint64_t revision_ = 0;
};

}  // namespace tilerise
