#include "foundation/helpers/math_helper.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tilerise {

bool MathHelper::Approximately(float a, float b) {
    const float floor = std::numeric_limits<float>::denorm_min() * 8.0f;
    const float relative = 0.000001f * std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(relative, floor);
}

bool MathHelper::MoreOrApproximately(float x, float y) {
    return x > y || Approximately(x, y);
}

bool MathHelper::LessOrApproximately(float x, float y) {
    return x < y || Approximately(x, y);
}

bool MathHelper::CloseEnough(const glm::vec2& a, const glm::vec2& b, float distance) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy) < distance;
}

}  // namespace tilerise
