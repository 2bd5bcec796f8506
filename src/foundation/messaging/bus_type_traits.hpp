#pragma once

#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

namespace rt {
struct RaycastHit;
}

namespace tilerise {

class GridNode;
namespace model {
enum class GameState : std::int32_t;
}

// What the bus needs to know about a type that travels on it: a readable name for
// the signature texts of its errors, and how the headless trace encodes a value.
// ToJson writes into a slot instead of returning, so this header (included by
// every component that talks on the bus) gets away with the json forward
// declarations.
//
// The primary template is left undefined on purpose: a type without a
// specialisation cannot be broadcast or listened for. A type's own header
// provides the specialisation where it can; the runtime types, the run's phase
// and the board cell are declared here because the runtime must not know the
// game, the layers below may not include the model or the board, and the cell
// would otherwise drag the whole board into this header.
template <class T>
struct BusTypeTraits;

template <>
struct BusTypeTraits<int> {
    static constexpr std::string_view name = "Int32";
    static void ToJson(const int& value, nlohmann::ordered_json& out);
};

template <>
struct BusTypeTraits<bool> {
    static constexpr std::string_view name = "Boolean";
    static void ToJson(const bool& value, nlohmann::ordered_json& out);
};

template <>
struct BusTypeTraits<float> {
    static constexpr std::string_view name = "Single";
    static void ToJson(const float& value, nlohmann::ordered_json& out);
};

// A world position; traced as [x, y, z].
template <>
struct BusTypeTraits<glm::vec3> {
    static constexpr std::string_view name = "Vector3";
    static void ToJson(const glm::vec3& value, nlohmann::ordered_json& out);
};

// A pointer-ray hit record; traced as {"hit": "<name of the hit object>"}, or
// {"hit": null} when the ray hit nothing. Listeners take it as const&.
template <>
struct BusTypeTraits<rt::RaycastHit> {
    static constexpr std::string_view name = "RaycastHit";
    static void ToJson(const rt::RaycastHit& value, nlohmann::ordered_json& out);
};

// The run's phase; traced by name. ToJson is defined by the game flow, which
// announces it; the enumeration itself is the rules model's.
template <>
struct BusTypeTraits<model::GameState> {
    static constexpr std::string_view name = "GameState";
    static void ToJson(const model::GameState& value, nlohmann::ordered_json& out);
};

// A board cell; traced as {"node": [x, y]}. ToJson is defined next to GridNode by
// the board code: until then only registration (not broadcasting) links.
template <>
struct BusTypeTraits<GridNode*> {
    static constexpr std::string_view name = "GridNode";
    static void ToJson(GridNode* const& value, nlohmann::ordered_json& out);
};

}  // namespace tilerise
