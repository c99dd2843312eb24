/*
 * Runs the screen shown while visiting a town: a row of profile buttons, the first for the player
 * being visited and the others for one page of friends. SetFriendList copies the friends out of
 * WorldVisitInfo, filters and sorts them, works out the pages and then fills the buttons. Each
 * filled button stores its player's key, which OnClicked reads back to request a visit to that
 * player's town. previousPageIndex carries the page from that click to the next time the list is
 * built.
 */
#include "game/town_ui/ui_visit_world.h"

#include <algorithm>

#include "common/Struct.pb.h"
#include "consts/Enum.pb.h"
#include "content/Social.pb.h"
#include "engine/core/log.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "game/app/network_control.h"
#include "game/app/profile_picture.h"
#include "game/content/item_util.h"
#include "game/core/data_control.h"
#include "game/core/josa.h"
#include "game/lobby/ui_main_navigation.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_templates.h"
#include "game/world/world_control.h"
#include "game/world/world_visit_info.h"

namespace {

// A plain linear search, run for both sides of every comparison in SortFriends, so its cost grows
// with the length of the key list.
bool Listed(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

engine::Node* Part(engine::Node* button, std::string_view name) { return button ? button->FindDeep(name) : nullptr; }

void ShowPart(engine::Node* button, std::string_view name, bool on) {
    if (engine::Node* n = Part(button, name)) n->SetActive(on);
}

// A missing node, or one without a sprite, is passed over silently, so templates may leave parts
// out.
void SpritePart(engine::Node* button, std::string_view name, const std::string& sprite) {
    if (engine::Node* n = Part(button, name))
        if (auto* s = n->GetComponent<engine::UISprite>()) s->SetSpriteName(sprite);
}

}  // namespace

void UIVisitWorld::Describe(engine::Type<UIVisitWorld>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIVisitWorld)

void UIVisitWorld::InitUI() {
    UIBase::InitUI();
    if (engine::Node* anchor = GetControl("Anchor_MyTown")) {
        // A navigation bar already under the anchor is used again; one is made from the template
        // only if none is found. If there is no template either, navigation stays empty and the
        // two update methods below do nothing.
        auto* bar = anchor->GetComponentInChildren<UIMainNavigation>(true);
        if (!bar)
            if (auto proto = UITemplates::Lookup("UI_MainNavigation"))
                bar = engine::Instantiate(*proto, anchor)->GetComponent<UIMainNavigation>();
        navigation = engine::Ref<UIMainNavigation>(bar);
    }
    // The buttons are gathered only once, so a second InitUI does not add them twice. Each is
    // hidden until a player is assigned to it.
    if (_friendsGameObjects.empty()) {
        for (int i = 1; i <= kButtons; ++i)
            if (engine::Node* button = GetControl("Profile_Button (" + std::to_string(i) + ")")) {
                button->SetActive(false);
                _friendsGameObjects.emplace_back(button);
            }
    }
    _grid = GetControl("GridProfile");
    _nextButton = GetControl("Button NextPage");
    SetLabelText("Label_MyTown", GetText("text_visit_my_town"));
    // Comes last because it fills the buttons, grid and next button found above.
    SetFriendList();
}

// Friends not in noGiftKeys come first, then the higher main stage, then the name. A friend at
// stage 10 who is not listed therefore stands before a listed one at stage 50. The profiles are
// dereferenced unchecked, so null ones have to be removed beforehand, as SetFriendList does.
void UIVisitWorld::SortFriends(std::vector<Profile>& friends, const std::vector<std::string>& noGiftKeys) {
    std::sort(friends.begin(), friends.end(), [&](const Profile& a, const Profile& b) {
        bool ga = !Listed(noGiftKeys, a->userkey()), gb = !Listed(noGiftKeys, b->userkey());
        if (ga != gb) return ga;
        if (a->mainstageno() != b->mainstageno()) return a->mainstageno() > b->mainstageno();
        return a->displayname() < b->displayname();
    });
}

void UIVisitWorld::SetFriendList() {
    const WorldVisitInfo& visit = WorldVisitInfo::instance();
    // A copy, so that removing and sorting entries leaves the shared visit data as it was.
    _friendDataList = visit.FriendProfiles;
    PlatformManager* platform = PlatformManager::Existing();
    std::string me = platform ? platform->userKey() : std::string();
    // Drops empty profiles, the player being visited, who has the first button, and the user's own
    // profile. The last test is skipped when the user's key is not known.
    std::erase_if(_friendDataList, [&](const Profile& p) {
        return !p || p->userkey() == visit.targetUserKey || (!me.empty() && p->userkey() == me);
    });
    SortFriends(_friendDataList, visit.NoHeartTreeGiftUserKeys);
    // One button is reserved for the visited player. With no buttons at all this is -1, which the
    // test below turns into zero pages.
    _pageItemCount = static_cast<int>(_friendsGameObjects.size()) - 1;
    int count = static_cast<int>(_friendDataList.size());
    // Rounds up: with 6 friends to a page, 13 friends give (13 + 5) / 6 = 3 pages.
    _pageMax = _pageItemCount > 0 ? (count + _pageItemCount - 1) / _pageItemCount : 0;
    // Returns to the page from which the last visit was started. It may lie beyond a list that has
    // become shorter; UpdateFriendsList wraps it.
    _pageIndex = previousPageIndex;
    if (engine::Node* next = _nextButton.Get()) next->SetActive(_pageMax > 1);
    UpdateTargetUser();
    UpdateFriendsList();
}

void UIVisitWorld::UpdateTargetUser() {
    if (_friendsGameObjects.empty()) return;
    const WorldVisitInfo& visit = WorldVisitInfo::instance();
    engine::Node* button = _friendsGameObjects[0].Get();
    if (!button) return;
    button->SetActive(true);
    Profile target = visit.targetProfile;
    if (!target) {  // no profile came with the reply: the key alone
        auto made = std::make_shared<Velmor::Struct::UserProfile>();
        made->set_userkey(visit.targetUserKey);
        made->set_displayname(visit.targetUserKey);
        target = made;
    }
    UpdateListItem(button, target, true);
}

void UIVisitWorld::UpdateFriendsList() {
    // Stepping past the last page wraps to the first: index 3 of 3 pages becomes 0. The test
    // avoids a division by zero when there are no pages.
    if (_pageMax >= 1) _pageIndex %= _pageMax;
    int hidden = 0;
    for (int i = 0; i < _pageItemCount; ++i) {
        // Shifted by one because button 0 belongs to the visited player.
        engine::Node* button =
            i + 1 < static_cast<int>(_friendsGameObjects.size()) ? _friendsGameObjects[i + 1].Get() : nullptr;
        if (!button) continue;
        // With 6 to a page, the first button of page index 2 shows friend 12; places past the end
        // of the list are hidden and counted.
        size_t at = static_cast<size_t>(_pageIndex * _pageItemCount + i);
        if (at < _friendDataList.size()) {
            button->SetActive(true);
            UpdateListItem(button, _friendDataList[at], false);
        } else {
            button->SetActive(false);
            ++hidden;
        }
    }
    // The next button's x is the width of a full row plus a gap, less one cell for each hidden
    // button: with cells 100 wide and two hidden it stands 200 further left. Without a grid layout
    // the width stays 0 and only the gap remains.
    float cell = 0;
    if (engine::Node* grid = _grid.Get())
        if (auto* layout = grid->GetComponent<engine::UIGrid>()) {
            cell = layout->cellWidth;
            layout->Reposition();
        }
    // The button follows the last shown friend; its holder in the template sets where the
    // row of buttons begins.
    if (engine::Node* next = _nextButton.Get())
        next->SetLocalPosition(engine::Vec3(cell * kButtons + kNextButtonGap - cell * hidden, kNextButtonY, 0));
}

void UIVisitWorld::UpdateListItem(engine::Node* button, const Profile& profile, bool isTarget) {
    if (!button || !profile) return;
    SpritePart(button, "Sprite_Outline", isTarget ? "frm_friendsList_target" : "frm_friendsList_normal");
    if (engine::Node* name = Part(button, "Label_Name"))
        if (auto* label = name->GetComponent<engine::UILabel>()) {
            // ToLimitedName is given a non-const pointer, so it works on a copy and the shared
            // profile stays as it is.
            Velmor::Struct::UserProfile shown = *profile;
            label->SetSupportEncoding(false);  // a name's brackets are text, not colours
            label->SetText(UserProfileUtility::ToLimitedName(&shown, 4).value_or(std::string()));
            label->SetColor(ColorHex::ToColor(isTarget ? "ffe91f" : "ffffff"));
            label->SetEffectColor(ColorHex::ToColor(isTarget ? "c00f77" : "3e7994"));
        }
    ShowPart(button, "Sprite_Check", isTarget);
    ShowPart(button, "Sprite_Eff", isTarget);
    // The heart appears only for a friend who is not in the no-gift list, and only when a cached
    // push names one of the two gift types handled here; its sprite follows that type.
    bool heart = false;
    if (!isTarget && !Listed(WorldVisitInfo::instance().NoHeartTreeGiftUserKeys, profile->userkey()))
        if (auto gift = NetworkControl::GetCachedMessage<Velmor::Social::HeartTreeGiftTypeSyncPush>()) {
            auto type = gift->hearttreegifttype();
            if (type == Velmor::Enum::PANKORO_MEDAL || type == Velmor::Enum::HP_GIFT) {
                heart = true;
                SpritePart(
                    button, "Sprite_Heart",
                    ItemUtil::GetSpriteName(
                        type == Velmor::Enum::HP_GIFT ? Velmor::Enum::HP_ITEM : Velmor::Enum::PANKORO_MEDAL_ITEM, 0));
            }
        }
    // Set in both directions, since the same button serves different players from page to page and
    // would otherwise keep the last one's heart.
    ShowPart(button, "Sprite_Heart", heart);
    ShowPart(button, "Texture", true);
    ShowPart(button, "Sprite_NPC", false);
    // A reused button first stops the picture still coming for its last player.
    if (engine::Node* texture = Part(button, "Texture"))
        ProfilePicture::Show(texture->GetComponent<engine::UITexture>(), *profile);
    // The component is added once and then reused, so only the key changes when the button gets
    // another player.
    auto* data = button->GetComponent<DataComponent>();
    if (!data) data = button->AddComponent<DataComponent>();
    data->stringData = profile->userkey();
}

void UIVisitWorld::UpdateNavigation() {
    if (UIMainNavigation* nav = navigation.Get()) nav->UpdateNavigationButtons();
}

void UIVisitWorld::UpdateAllRewards() {
    if (UIMainNavigation* nav = navigation.Get()) nav->UpdateAllRewards();
}

void UIVisitWorld::OnClicked(engine::Node* obj, int SlotNum) {
    // While a request is being sent every click is dropped, paging included, so a second visit
    // cannot be started on top of the first.
    if (!obj || Velmor::NetworkManager::Instance().IsSending()) return;
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    WorldControl* world = WorldControl::instance();
    if (name.starts_with("NaviTownDeck_")) {
        // A slot number of 0 names no town and is ignored.
        if (SlotNum != 0 && world) world->GotoVisitTown(SlotNum);
    } else if (name == "Button_MyTown") {
        // Going home forgets the remembered page, so the next list starts at the first one.
        previousPageIndex = 0;
        // A preWorldType of 0 means none is recorded, and world 1 is requested instead.
        if (world) world->RequestMyWorld(WorldControl::preWorldType ? WorldControl::preWorldType : 1, true, nullptr);
    } else if (name == "Button NextPage") {
        // May run one past the last page; UpdateFriendsList brings it back into range.
        ++_pageIndex;
        UpdateFriendsList();
    } else if (name.starts_with("Profile_Button (") && name != "Profile_Button (1)") {
        // The first profile button is left out above because it shows the player already being
        // visited. For the others the page is stored before the request, so that the list built
        // next can open on it.
        previousPageIndex = _pageIndex;
        auto* data = obj->GetComponent<DataComponent>();
        if (data && world && !data->stringData.empty()) world->RequestVisitWorld(0, data->stringData, nullptr);
    }
}
