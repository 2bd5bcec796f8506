#include "foundation/helpers/reduced_motion.hpp"

#include "foundation/singleton/scene_lookup.hpp"
#include "platform/core/world.hpp"

namespace tilerise {

bool ReducedMotion() {
    const rt::World* world = rt::World::CurrentOrNull();
    if (world == nullptr) return false;
    if (world->screen().reducedMotion) return true;
    const MotionChoice* choice = FindInScene<MotionChoice>();
    return choice != nullptr && choice->PlayerReducesMotion();
}

float MoveTime(float seconds) {
    return ReducedMotion() ? seconds * kReducedMotionPace : seconds;
}

}  // namespace tilerise
