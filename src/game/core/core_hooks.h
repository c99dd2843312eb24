#pragma once
// What the player state tells screens and other subsystems, and what it asks of them.
// Each hook is filled by the subsystem that owns it when it starts; an empty hook means
// the feature is idle (screen closed, no town loaded), and the player state goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/user_types.h"

struct VariationInfo {
    int variType = 0;  // E_SPECIAL_VARIATION
};

struct BadgedecodataSQLData;
struct ProfilephotodataSQLData;
class TitledataMaster;

struct CoreHooks {
    // ---- the master data's profile decorations (empty while the tables are not loaded) ----
    std::function<std::vector<int>()> badgeIds;  // "badge_data" ids in table order
    std::function<std::vector<std::pair<int, std::shared_ptr<const BadgedecodataSQLData>>>()> badgeDecoRows;
    std::function<std::vector<std::pair<int, std::shared_ptr<const ProfilephotodataSQLData>>>()> profileDecoRows;
    std::function<TitledataMaster*()> titleMaster;

    // WorldObjectDataManager and WorldControl, filled by the town; without one no variation is known.
    std::function<bool(int variationId, VariationInfo&)> variationData;
    std::function<int(int objectId)> townTypeOfObject;   // the object's town type (1..18)
    std::function<void(int delta)> addSpecialDecoCount;  // WorldControl.m_nSpecialDecoCount += delta
    std::function<void()> resetSpecialDecoCount;         // WorldControl.m_nSpecialDecoCount = 0
    // VXCommon state, filled by the common root.
    std::function<bool(int world)> isAllCleared;  // VXCommon.IsAllCleared
    std::function<int()> selectedStageType;       // ZELT_StageType of the selected mode
    // NotificationManager's local notices, filled by the platform layer.
    std::function<void(int id, const std::string& name, const std::string& item, double ms)> addSkillNotification;
    std::function<void(int id)> cancelNotification;
    // ItemUtil.GetItemName of an item type, filled by the content services.
    std::function<std::string(int itemType)> itemName;
    // CoreUtils::SetFont's effect on labels, filled by the shell's font switch.
    std::function<void(const std::string&)> setFont;

    static CoreHooks& Get();
};
