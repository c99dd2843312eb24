/*
 * Reads the player's badge, decoration and title rows from the user data manager and turns them
 * into sprite names or a drawn tag. A missing manager, a zero id and an unknown row all end in the
 * same fallback: the badge set sprite with 0, or a hidden tag. BadgeSprite falls back to
 * BadgeSetSprite, which in turn relies on IsBadge.
 */
#include "game/social/social_look.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/values/format.h"
#include "game/app/vx_common.h"
#include "game/content/masters.h"
#include "game/core/user_data_manager.h"
#include "game/ui/ui_base.h"
#include "game/ui/yu_utils.h"

namespace SocialLook {

bool IsBadge(int badgeId) {
    auto* user = UserDataManager::instance();
    if (!user || badgeId == 0) return false;
    const std::vector<int>& ids = user->GetBadgeList();
    return std::find(ids.begin(), ids.end(), badgeId) != ids.end();
}

std::string BadgeSetSprite(int badgeId) { return engine::Format("badge_set_{0}", IsBadge(badgeId) ? badgeId : 0); }

std::string BadgeSprite(int badgeId, int badgeDecoId) {
    auto* user = UserDataManager::instance();
    auto row = user && badgeDecoId != 0 ? user->GetBadgeDecoInfo(badgeDecoId) : nullptr;
    if (!row) return BadgeSetSprite(badgeId);
    std::string sprite = row->description;
    // The count 6 is the length of "_small". Only the first match is replaced, so "deco_small"
    // becomes "deco_big", and a name without it is returned unchanged.
    if (size_t at = sprite.find("_small"); at != std::string::npos) sprite.replace(at, 6, "_big");
    return sprite;
}

bool ShowTitleTag(engine::Node* root, int titleTagId) {
    auto* user = UserDataManager::instance();
    TitledataMaster* titles = user && titleTagId >= 1 ? user->GetTitledataMaster() : nullptr;
    auto row = titles ? titles->Find(titleTagId) : nullptr;
    const bool shown = row && !row->spritetag_name.empty();
    engine::Node* tag = root ? root->FindDeep("Sprite_TitleTag", true) : nullptr;
    // Without a tag node nothing is drawn, and the result then tells only whether the row names a
    // sprite.
    if (!tag) return shown;
    tag->SetActive(shown);
    if (shown) {
        UIBase::SetSprite(root, "Sprite_TitleTag", row->spritetag_name);
        UIBase::SetLabelText(tag, "Label_TitleTag", YUUtils::GetText(row->bonusdeco_name));
    }
    return shown;
}

void SetName(engine::Node* root, std::string_view labelName, const std::string& name) {
    engine::Node* node = root ? YUUtils::FindGameObject(root, labelName) : nullptr;
    auto* label = node ? node->GetComponent<engine::UILabel>() : nullptr;
    if (!label) return;
    label->SetSupportEncoding(false);
    label->SetText(name);
}

std::string CutName(const std::string& name, int limit) { return VXCommon::GetSupportedString(name, limit); }

}  // namespace SocialLook
