// The town's hand-kept corrections ("special_reward_positions", "dont_remove_objects").
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "game/world/world_input.h"

using engine::Vec3;

// Both tables are emptied before parsing, so text that fails to parse or isn't an object leaves
// them empty instead of keeping earlier entries. Passing false to parse yields a discarded value
// instead of an exception.
void WorldModifyData::Load(std::string_view json) {
    specialRewardPositions.clear();
    dontRemoveObjects.clear();
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_object()) return;
    // Fractions are cut off, so 12.7 becomes 12, and a non-number becomes 0.
    auto whole = [](const nlohmann::json& v) { return v.is_number() ? static_cast<float>(v.get<int>()) : 0.0f; };
    if (auto it = doc.find("special_reward_positions"); it != doc.end() && it->is_object())
        for (auto& [key, value] : it->items()) {
            if (!value.is_array() || value.size() < 2) continue;
            // atoi turns a key that doesn't start with a number into 0, and a repeated id
            // overwrites the earlier entry.
            specialRewardPositions[std::atoi(key.c_str())] = Vec3(whole(value[0]), whole(value[1]), 0);
        }
    if (auto it = doc.find("dont_remove_objects"); it != doc.end() && it->is_object())
        for (auto& [key, value] : it->items()) dontRemoveObjects.insert(key);
}

Vec3 WorldModifyData::GetSpecialRewardAddPosition(int objectId) {
    auto it = specialRewardPositions.find(objectId);
    return it == specialRewardPositions.end() ? Vec3(0) : it->second;
}

bool WorldModifyData::IsDontRemoveObect(const std::string& prefabName) {
    return dontRemoveObjects.contains(prefabName);
}
