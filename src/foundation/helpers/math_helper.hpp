#pragma once

#include <glm/vec2.hpp>

namespace tilerise {

// Float comparisons the board code shares, so that bounds tests and node lookups
// agree on what "the same position" means.
class MathHelper {
  public:
    // |b - a| < max(1e-6 * max(|a|, |b|), 8 * smallest positive denormal float):
    // a relative tolerance with a tiny floor near zero.
    static bool Approximately(float a, float b);
    static bool MoreOrApproximately(float x, float y);
    static bool LessOrApproximately(float x, float y);
    // Strictly closer than distance; a point exactly distance away is not close.
    static bool CloseEnough(const glm::vec2& a, const glm::vec2& b, float distance);
};

}  // namespace tilerise
