#pragma once

#include <initializer_list>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace rt {

// One authored point of a curve, with the slopes of the curve arriving at it
// (inTangent) and leaving it (outTangent).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// A float of time drawn by an artist: cubic Hermite segments between keys, held
// flat at the first and last key's values outside them.
class AnimationCurve {
  public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // An empty curve reads 0 everywhere, a single key its value.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    bool empty() const { return keys_.empty(); }
    // Adds a key in time order; returns its index.
    int AddKey(const Keyframe& key);

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

  private:
    void SortKeys();

    std::vector<Keyframe> keys_;
};

// JSON form: a list of {"time", "value", "inTangent", "outTangent"} objects; a
// missing tangent reads 0.
void from_json(const nlohmann::ordered_json& j, Keyframe& key);
void to_json(nlohmann::ordered_json& j, const Keyframe& key);
void from_json(const nlohmann::ordered_json& j, AnimationCurve& curve);
void to_json(nlohmann::ordered_json& j, const AnimationCurve& curve);

}  // namespace rt
