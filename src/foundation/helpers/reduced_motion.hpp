#pragma once

namespace tilerise {

// Who keeps the player's own choice of reduced motion: the game manager, with
// the player record. The board and the interface ask through this, found among
// the scene's components, so they need not know the game flow above them.
class MotionChoice {
  public:
    virtual ~MotionChoice() = default;
    virtual bool PlayerReducesMotion() const = 0;
};

// Whether the game plays with reduced motion now: when the system asks for it
// (the screen's flag, set by the front-end) or the player does. Asked at each
// effect rather than remembered, so a toggle in settings applies at once.
bool ReducedMotion();

// In reduced motion tiles still travel to their places, only in this share of
// their usual time: a move stays readable without sweeping across the board.
inline constexpr float kReducedMotionPace = 0.5f;

// The time a tile's move takes now: `seconds` itself unless in reduced motion.
// Only the tween is shortened; what waits for the move keeps its own time, so
// the game's steps happen when they always did.
float MoveTime(float seconds);

}  // namespace tilerise
