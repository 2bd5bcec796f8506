#include "interface/language_follower.hpp"

#include "foundation/texts/texts.hpp"
#include "gameflow/game_manager.hpp"
#include "platform/core/world.hpp"
#include "platform/text/strings.hpp"

namespace tilerise {

void LanguageFollower::Start() {
    // Looked up, not asked for: the consent scene has no game manager, and
    // asking would make one.
    game_ = world().FindObjectOfType<GameManager>();
    Update();
}

void LanguageFollower::Update() {
    if (const GameManager* game = game_.Get()) rt::Strings::SetOverride(game->Progress.language);
    const uint64_t revision = rt::Strings::Revision();
    if (revision == revision_) return;
    revision_ = revision;
    ReapplyKeyedTexts(world());
}

}  // namespace tilerise
