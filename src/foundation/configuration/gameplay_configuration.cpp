#include "foundation/configuration/gameplay_configuration.hpp"

#include <string>

#include "platform/log/log.hpp"
#include "platform/storage/bounded_json.hpp"
#include "platform/storage/paths.hpp"
#include "platform/storage/persistent_data.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/text/format.hpp"

namespace tilerise {
namespace {

constexpr float kShortestMergeTime = 1.0f / 60.0f;
constexpr int kLargestReward = 1000;

// [{"time", "value", "inTangent", "outTangent"}, ...]; tangents default to 0.
rt::Keyframe ReadKeyframe(const nlohmann::ordered_json& value) {
    if (!value.is_object())
        throw rt::FieldError("must be a key object with time and value (got " +
                             rt::ConfigReader::Describe(value) + ")");
    rt::Keyframe key;
    bool hasTime = false;
    bool hasValue = false;
    for (const auto& [name, field] : rt::SortedMembers(value)) {
        float* target = name == "time"         ? &key.time
                        : name == "value"      ? &key.value
                        : name == "inTangent"  ? &key.inTangent
                        : name == "outTangent" ? &key.outTangent
                                               : nullptr;
        if (target == nullptr) throw rt::FieldError("unknown field", "." + std::string(name));
        try {
            *target = rt::ConfigReader::ToFloat(*field);
        } catch (const rt::FieldError& e) {
            throw rt::FieldError(e.what(), "." + std::string(name));
        }
        hasTime = hasTime || name == "time";
        hasValue = hasValue || name == "value";
    }
    if (!hasTime) throw rt::FieldError("is missing", ".time");
    if (!hasValue) throw rt::FieldError("is missing", ".value");
    return key;
}

rt::AnimationCurve ReadCurve(const nlohmann::ordered_json& value) {
    return rt::AnimationCurve(rt::ConfigReader::ListOf<rt::Keyframe>(value, ReadKeyframe));
}

}  // namespace

void GameplayConfiguration::ReadFields(rt::ConfigReader& reader, const ConfigurationLoad&) {
    reader.Read("AddMovesForCombo", AddMovesForCombo);
    reader.Read("AddOneMoveForMerge", AddOneMoveForMerge);
    reader.Read("AddMovesForNewHighestNumber", AddMovesForNewHighestNumber);
    reader.Read("AddMovesEqualToHighestNumber", AddMovesEqualToHighestNumber);
    reader.Read("AddMovesForNewHighest", AddMovesForNewHighest);
    reader.Read("NewHighestEnergyReward", NewHighestEnergyReward);
    reader.Read("GameplayAddEnergyReward", GameplayAddEnergyReward);
    reader.Read("OnLoseEnergyReward", OnLoseEnergyReward);
    reader.Read("PreloadLevelOnStartup", PreloadLevelOnStartup);
    reader.Read("ShuffleAnimTime", ShuffleAnimTime);
    reader.Read("NumberToMerge", NumberToMerge);
    reader.Read("MergeTime", MergeTime);
    reader.ReadWith("MergeSpeedCurve", MergeSpeedCurve, ReadCurve);
    reader.Read("InnerSlideTime", InnerSlideTime);
    reader.Read("OuterSlideTime", OuterSlideTime);
    reader.Read("MaxNumberSpawnSubtractor", MaxNumberSpawnSubtractor);

    reader.RequireNonNegative("ShuffleAnimTime", ShuffleAnimTime);
    // With 0 a lone tile is a group that merges, and the chain never ends.
    reader.RequireAtLeast("NumberToMerge", NumberToMerge, 1);
    reader.RequireNonNegative("MergeTime", MergeTime);
    // A merge flight shorter than a frame lands before the board has moved, and
    // the board comes to rest with holes in it.
    if (reader.Has("MergeTime") && MergeTime < kShortestMergeTime)
        reader.Fail("MergeTime",
                    rt::Format("must be at least one frame, 1/60 s (got {})", MergeTime));
    reader.RequireNonNegative("InnerSlideTime", InnerSlideTime);
    reader.RequireNonNegative("OuterSlideTime", OuterSlideTime);
    reader.RequireAtLeast("MaxNumberSpawnSubtractor", MaxNumberSpawnSubtractor, 0);
    // Rewards are energy added to a counter; a thousand taps is already a run
    // nobody finishes.
    reader.RequireBetween("AddMovesForNewHighest", AddMovesForNewHighest, 0, kLargestReward);
    reader.RequireBetween("NewHighestEnergyReward", NewHighestEnergyReward, 0, kLargestReward);
    reader.RequireBetween("GameplayAddEnergyReward", GameplayAddEnergyReward, 0, kLargestReward);
    reader.RequireBetween("OnLoseEnergyReward", OnLoseEnergyReward, 0, kLargestReward);
}

bool GameplayConfiguration::ClearAllGameFiles() {
    const std::string saveFile = rt::Paths::Join(rt::PersistentData::Path(), "qzpp");
    bool deleted = true;
    std::string error;
    if (rt::Files::Exists(saveFile) && !rt::Files::Delete(saveFile, &error)) {
        rt::Log::Error("Could not delete " + saveFile + ": " + error);
        deleted = false;
    }
    rt::SettingsStore::DeleteAll();
    // The store is written only on Save; without it the erase would not outlive
    // the process.
    bool saved = rt::SettingsStore::Save();
    if (!deleted || !saved) return false;
    rt::Log::Info("All data cleared!");
    return true;
}

}  // namespace tilerise
