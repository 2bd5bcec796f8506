#include "platform/tween/animation_curve.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/math/insertion_sort.hpp"

namespace rt {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) {
    SortKeys();
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    SortKeys();
}

void AnimationCurve::SortKeys() {
    InsertionSort(keys_.begin(), keys_.end(),
                  [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key strictly after time; the one before it starts the segment.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so they scale with the segment length.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

void from_json(const nlohmann::ordered_json& j, Keyframe& key) {
    key.time = j.at("time").get<float>();
    key.value = j.at("value").get<float>();
    key.inTangent = j.value("inTangent", 0.0f);
    key.outTangent = j.value("outTangent", 0.0f);
}

void to_json(nlohmann::ordered_json& j, const Keyframe& key) {
    j = nlohmann::ordered_json{{"time", key.time},
                               {"value", key.value},
                               {"inTangent", key.inTangent},
                               {"outTangent", key.outTangent}};
}

void from_json(const nlohmann::ordered_json& j, AnimationCurve& curve) {
    curve = AnimationCurve(j.get<std::vector<Keyframe>>());
}

void to_json(nlohmann::ordered_json& j, const AnimationCurve& curve) {
    j = curve.keys();
}

}  // namespace rt
