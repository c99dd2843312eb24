#pragma once
// What the friends' screens draw alike: badge sprites from a badge and its decoration, and
// player names, which are outside text: their labels never read markup, so a name holding
// "[...]" neither recolours nor breaks a row.

#include <string>
#include <string_view>

namespace engine {
class Node;
}

namespace SocialLook {

// "badge_set_{id}" with the badge id when it is a row of "badge_data", else with 0.
std::string BadgeSetSprite(int badgeId);
// The decoration's sprite with "_small" turned into "_big" when the id is a row of
// "badge_deco_data"; else the badge's own sprite.
std::string BadgeSprite(int badgeId, int badgeDecoId);
// Whether the badge id is a row of "badge_data".
bool IsBadge(int badgeId);
// Shows the title tag under root ("Sprite_TitleTag" with the row's sprite, its "Label_TitleTag"
// with the title's name) when the id is a row of "title_data"; hides it otherwise. Returns
// whether it is shown.
bool ShowTitleTag(engine::Node* root, int titleTagId);
// A name on the label of that object (searched under root), with markup off.
void SetName(engine::Node* root, std::string_view labelName, const std::string& name);
// Shortens a name to `limit` characters with "..." appended when longer.
std::string CutName(const std::string& name, int limit);

}  // namespace SocialLook
