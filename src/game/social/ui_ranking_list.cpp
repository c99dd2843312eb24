/*
 * Draws the social board with its three tabs: two leaderboards that share one recycled scroll
 * view, and a grid of badges in another. SetTab drives the screen: it empties both lists, raises
 * _generation and sends the request of the chosen tab, and the reply fills a vector of plain row
 * data from which the scroll view's callbacks draw cells as they come into view. A cell's buttons
 * go back through UIRankingListItem::Relay to UIRankingList::OnClicked with the row's rank as the
 * slot, so rank and vector index must stay one apart. Changes made while the board is open, such
 * as a sent heart or a new decoration, are written to the vector as well as to the visible cell,
 * because scrolling redraws cells from the vector.
 */
#include "game/social/ui_ranking_list.h"

#include <algorithm>
#include <map>

#include "common/Struct.pb.h"
#include "content/Social.pb.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/app/profile_picture.h"
#include "game/app/vx_common.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/josa.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/social/social_look.h"
#include "game/social/ui_popup_user_profile.h"
#include "game/social/ui_profile_inventories.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_input.h"

using Velmor::Struct::UserProfile;

namespace {

// The "On" colours go to the chosen tab's labels and the "Off" colours to the other two; ShowTab
// writes both kinds on each switch.
constexpr const char* kTabOn = "#FFFBC1FF";
constexpr const char* kTabOff = "#0B7397FF";
constexpr const char* kTabOnRim = "#A86924FF";
constexpr const char* kTabOffRim = "#A8692400";
constexpr float kLockedAlpha = 0.3f;

// What ShowTab needs for one tab: the name of its button control, and the text keys of the title
// and description shown while it is chosen.
struct TabLook {
    const char* button;
    const char* title;
    const char* desc;
};
// The order must match the values of E_FRIENDSLIST_TAB: ShowTab indexes this table with the tab,
// and OnClicked passes the index of the clicked button straight to SetTab.
constexpr TabLook kTabs[] = {
    {"Button_DecoPointTab", "text_rank_page_03", "text_rank_page_02"},
    {"Button_StageTab", "text_rank_page_01", "text_rank_page_04"},
    {"Button_BadgeTab", "text_rank_page_12", "text_rank_page_20"},
};

// The look of a row by its rank: the podium's three, then every other row.
struct RankLook {
    // Sprite names for the row's background and for the portrait's frame.
    const char* frame;
    const char* portrait;
    const char* icon;  // none: the rank label shows
    // Name and score are colours for ColorHex::ToColor, written without a leading '#'. The score
    // colour tints both the stage label and the decoration label, so switching tabs needs no
    // second colour.
    const char* name;
    const char* score;
};
constexpr RankLook kPodium[] = {
    {"frm_ranking_gold", "frm_ranking_gold_pic_top", "icon_ranking_gold", "d67000", "b54806"},
    {"frm_ranking_silver", "frm_ranking_silver_pic_top", "icon_ranking_silver", "7e8b8f", "4a707d"},
    {"frm_ranking_bronze", "frm_ranking_bronze_pic_top", "icon_ranking_bronze", "97560f", "773d00"},
};
// Has no icon, which makes SetUserInfo hide the medal and its star and show the rank label in
// their place.
constexpr RankLook kOther = {"frm_cell_gray", "frm_ranking_pic", nullptr, "0466bc", "47a1ef"};

// Ranks 1 to 3 take podium entries 0 to 2; a rank of 4, or one of 0 or less, falls to the plain
// look, so the table is not read out of bounds.
const RankLook& LookOf(int rank) { return rank >= 1 && rank <= 3 ? kPodium[rank - 1] : kOther; }

// The normal lock is the opener's, the request-in-flight lock the board's.
void Lock(bool locked) {
    // The argument is inverted here: locking disables input. With no root present there is nothing
    // to lock and the call does nothing.
    if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(!locked);
}
void PacketLock(bool locked) {
    if (VXCommon* root = VXCommon::Existing()) root->SetPacketInputEnable(!locked);
}

bool Contains(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string MyKey() { return PlatformManager::instance().userKey(); }

void Show(engine::Node* root, std::string_view name, bool on) {
    // A missing root or part is skipped, so drawing code can name a part without testing for it
    // first.
    if (engine::Node* n = root ? root->FindDeep(name, true) : nullptr) n->SetActive(on);
}
engine::UITexture* TextureOf(engine::Node* root, std::string_view name) {
    engine::Node* n = root ? root->FindDeep(name, true) : nullptr;
    return n ? n->GetComponent<engine::UITexture>() : nullptr;
}

void SetRankText(engine::Node* row, const std::string& text) {
    engine::Node* n = row ? row->FindDeep("Label_Rank", true) : nullptr;
    if (auto* label = n ? n->GetComponent<engine::UILabel>() : nullptr) label->SetText(text);
}

// A row with a title tag lowers its name block and its decoration points, so that the tag
// stands on their line; a recycled row takes its place back when it shows no tag.
void PlaceNameBlock(engine::Node* row, bool titled) {
    // Both positions are absolute, so drawing the same row repeatedly does not push it further
    // down. A title lowers the name block by 11 and the points by 7 (from -33 to -40).
    if (engine::Node* block = row->FindDeep("NameBlock", true))
        block->SetLocalPosition(titled ? engine::Vec3(0, -11, 0) : engine::Vec3(0, 0, 0));
    if (engine::Node* deco = row->FindDeep("Label_Deco", true))
        deco->SetLocalPosition(titled ? engine::Vec3(47.7f, -40, 0) : engine::Vec3(47.7f, -33, 0));
}

// Builds the row of a built-in character from its profile. It carries no score of its own;
// SetUserInfo leaves the score text empty for such rows. The profile comes in by value, so the
// helpers that take its address work on a copy.
RankingListInfo NpcRow(UserProfile npc, int rank, const std::vector<std::string>& noHeartTreeGift) {
    RankingListInfo row;
    row.nRank = rank;
    row.userKey = npc.userkey();
    row.nBadgeId = npc.badgeid();
    row.nBadgeDecoItemUId = npc.badgedecoitemuid();
    row.userNick = UserProfileUtility::ToLimitedName(&npc, UIRankingList::kNameLimit).value_or(std::string());
    row.userPhotoURL = UserProfileUtility::LargeImageUrl(&npc);
    row.noHeartTreeGiftUser = Contains(noHeartTreeGift, row.userKey);
    return row;
}

}  // namespace

// ---- rows

bool RankingListInfo::IsNpc() const { return engine::ToLowerAscii(userKey).starts_with("npc_"); }
// The invite row is an ordinary entry of the list marked by a reserved key, so code that walks the
// rows has to test for it before treating the key as a player's.
bool RankingListInfo::IsInvite() const { return userKey == UIRankingList::kInviteKey; }

// Turns a leaderboard reply into the rows to draw, in the server's order. The rank is the
// position, not a field of the reply: with five rankings the players get 1 to 5, the two NPCs 6
// and 7, and the invite row 8. A player without a profile keeps key, score and rank but has no
// name or picture.
std::vector<RankingListInfo> UIRankingList::BuildRows(
    const google::protobuf::RepeatedPtrField<Velmor::Struct::Ranking>& rankings,
    const std::vector<std::string>& unableGiveHp, const std::vector<std::string>& noHeartTreeGift,
    const google::protobuf::RepeatedPtrField<UserProfile>& profiles, const std::string& myKey, int* ownRank) {
    // The first profile of a key wins; the server sends each key once.
    std::map<std::string, const UserProfile*> byKey;
    for (const UserProfile& p : profiles) byKey.emplace(p.userkey(), &p);
    std::vector<RankingListInfo> rows;
    // Stays 0 when the player is not among the rankings, which the caller receives as the own
    // rank.
    int own = 0;
    for (const auto& entry : rankings) {
        RankingListInfo row;
        row.nRank = static_cast<int>(rows.size()) + 1;
        row.userKey = entry.userkey();
        row.nScore = entry.score();
        if (row.userKey == myKey) own = row.nRank;
        if (auto found = byKey.find(row.userKey); found != byKey.end()) {
            // The map points into the reply's profiles, so the helpers below are given the address
            // of a local copy instead.
            UserProfile profile = *found->second;
            row.userNick = UserProfileUtility::ToLimitedName(&profile, kNameLimit).value_or(std::string());
            row.userPhotoURL = UserProfileUtility::LargeImageUrl(&profile);
            row.titleTag = profile.titletagid();
            // An id that SocialLook does not accept as a badge becomes 0 before it reaches the
            // drawing code.
            row.nBadgeId = SocialLook::IsBadge(profile.badgeid()) ? profile.badgeid() : 0;
            row.nBadgeDecoItemUId = profile.badgedecoitemuid();
            row.nProfileDecoItemUId = profile.profilephotodecoid();
        }
        // Both key lists are looked up for each player and stored as flags, so a cell can be drawn
        // later without searching them again.
        row.unableGiveHpUser = Contains(unableGiveHp, row.userKey);
        row.noHeartTreeGiftUser = Contains(noHeartTreeGift, row.userKey);
        rows.push_back(std::move(row));
    }
    // Has to follow the loop, because the extra rows take their ranks from the number of rows
    // already present.
    AddNPCRankingList(rows, noHeartTreeGift);
    if (ownRank) *ownRank = own;
    return rows;
}

// Appends the two NPCs and then the invite row, continuing the ranks. The invite row needs its
// rank too: the list keeps rank equal to index plus one throughout, and OnClicked relies on that.
void UIRankingList::AddNPCRankingList(std::vector<RankingListInfo>& rows,
                                      const std::vector<std::string>& noHeartTreeGift) {
    UserProfileManager& profilesOf = UserProfileManager::instance();
    for (const UserProfile& npc : {profilesOf.NPC_1(), profilesOf.NPC_2()})
        rows.push_back(NpcRow(npc, static_cast<int>(rows.size()) + 1, noHeartTreeGift));
    RankingListInfo invite;
    invite.userKey = kInviteKey;
    invite.userNick = kInviteKey;
    invite.nRank = static_cast<int>(rows.size()) + 1;
    rows.push_back(std::move(invite));
}

// Makes one cell for each badge id of the user data, in that order. Without user data or the badge
// table the result is empty, and GetBadgeList then leaves the grid unfilled.
std::vector<BadgeListInfo> UIRankingList::BuildBadges(int curBadgeId) {
    std::vector<BadgeListInfo> cells;
    auto* user = UserDataManager::instance();
    auto* badges = SQLiteDataManager::instance().GetMasterData<BadgedataMaster>();
    if (!user || !badges) return cells;
    for (int id : user->GetBadgeList()) {
        auto row = badges->Find(id);
        BadgeListInfo cell;
        cell.badgeId = id;
        // A badge that the table does not know keeps its cell and shows 0 stars.
        cell.starPoint = row ? row->number_star : 0;
        // Badges are reached in order of id: with a current badge of 4, badges 3 and 4 are open
        // and 5 is locked.
        cell.isLock = curBadgeId < id;
        cells.push_back(cell);
    }
    return cells;
}

// ---- drawing a row

void UIRankingListItem::Describe(engine::Type<UIRankingListItem>& type) {
    type.Base<VXUIListItem>()
        .Method("OnClickedVisitHome", &UIRankingListItem::OnClickedVisitHome)
        .Method("OnClickedSendHeart", &UIRankingListItem::OnClickedSendHeart)
        .Method("OnClickedPortraitGroup", &UIRankingListItem::OnClickedPortraitGroup)
        .Method("OnClickedChangeBadge", &UIRankingListItem::OnClickedChangeBadge)
        .Method("OnClickedInviteFriends", &UIRankingListItem::OnClickedInviteFriends);
}
MABREL_COMPONENT(UIRankingListItem)

void UIRankingListItem::BindRelays() {
    // The scroll callback calls this each time a cell is drawn. Without the flag a recycled cell
    // would collect one more callback per redraw, and a single tap would then be handled several
    // times.
    if (_relaysBound) return;
    _relaysBound = true;
    using Relay = void (UIRankingListItem::*)();
    static constexpr std::pair<const char*, Relay> kRelays[] = {
        {"Button_VisitHome", &UIRankingListItem::OnClickedVisitHome},
        {"Button_SendHeart", &UIRankingListItem::OnClickedSendHeart},
        {"PortraitGroup", &UIRankingListItem::OnClickedPortraitGroup},
        {"Button_ChangeBadge", &UIRankingListItem::OnClickedChangeBadge},
        {"Button_Invite", &UIRankingListItem::OnClickedInviteFriends},
    };
    for (const auto& [name, relay] : kRelays)
        if (engine::Node* node = GetNode()->FindDeep(name, true))
            if (auto* button = node->GetComponent<engine::UIButton>())
                button->onClick.Add(engine::Callback<>(this, relay));
}

// Finds the button again inside this cell and hands it to the open board as if the board itself
// had been clicked. Without an open board or that button the tap is dropped.
void UIRankingListItem::Relay(const char* button, int slot) {
    UIRankingList* screen = UIRankingList::instance;
    engine::Node* obj = GetNode()->FindDeep(button, true);
    if (screen && obj) screen->OnClicked(obj, slot);
}

// The relays read nRank at the moment of the tap, so a cell bound once still reports the player it
// shows now.
void UIRankingListItem::OnClickedVisitHome() { Relay("Button_VisitHome", nRank); }
void UIRankingListItem::OnClickedSendHeart() { Relay("Button_SendHeart", nRank); }
void UIRankingListItem::OnClickedPortraitGroup() { Relay("PortraitGroup", nRank); }
// Uses the portrait's name; OnClicked handles that name and "Button_ChangeBadge" in one branch, so
// both taps open the profile of the row.
void UIRankingListItem::OnClickedChangeBadge() { Relay("PortraitGroup", nRank); }
// The slot is 0 because the invite branch of OnClicked does not read it.
void UIRankingListItem::OnClickedInviteFriends() { Relay("Button_Invite", 0); }

// Draws one entry into a cell that may have shown somebody else before. Parts that depend on the
// entry are therefore written in both directions, shown or hidden, enabled or disabled, and a new
// conditional part must do the same or the last player's state will remain.
void UIRankingListItem::SetUserInfo(const RankingListInfo& info, E_FRIENDSLIST_TAB tab) {
    engine::Node* row = GetNode();
    // A reused row first lets go of the last player's picture.
    ProfilePicture::Cancel(TextureOf(row, "Texture_Portrait"));
    // Set before the early return for the invite row: ShownRow finds cells by this key, and the
    // relays send this rank. A cell that kept the old values would answer for its former player.
    userKey = info.userKey;
    nRank = info.nRank;
    const bool invite = info.IsInvite();
    Show(row, "InvitePart", invite);
    Show(row, "FriendPart", !invite);
    if (invite) {
        UIBase::SetLabelText(row, "Label_Invite", YUUtils::GetText("text_rank_page_16"));
        return;
    }
    const bool own = info.userKey == MyKey();
    const bool npc = info.IsNpc();
    Show(row, "Sprite_MyRank", own);

    // The frame goes by the place, an NPC's too: behind a player with few friends the two NPCs
    // stand second and third with their medals, and their "-" shows only below the podium.
    const RankLook& look = LookOf(info.nRank);
    UIBase::SetButtonSprite(row, "Button_Row", look.frame);
    UIBase::SetSprite(row, "Button_Row", look.frame);
    UIBase::SetButtonSprite(row, "PortraitGroup", look.portrait);
    UIBase::SetSprite(row, "PortraitGroup", look.portrait);
    Show(row, "Sprite_RankIcon", look.icon != nullptr);
    Show(row, "Sprite_RankStar", look.icon != nullptr);
    Show(row, "Label_Rank", look.icon == nullptr);
    if (look.icon) UIBase::SetSprite(row, "Sprite_RankIcon", look.icon);
    UIBase::SetLabelTint(row, "Label_Name", ColorHex::ToColor(look.name));
    UIBase::SetLabelTint(row, "Label_Stage", ColorHex::ToColor(look.score));
    UIBase::SetLabelTint(row, "Label_Deco", ColorHex::ToColor(look.score));

    SocialLook::SetName(row, "Label_Name", SocialLook::CutName(info.userNick, UIRankingList::kNameLimit));
    const bool deco = tab == E_FRIENDSLIST_TAB_DECO_POINT;
    Show(row, "Label_Stage", !deco);
    Show(row, "Label_Deco", deco);
    // The same score number is worded as decoration points or as a stage, depending on the tab;
    // NPCs get an empty text, which also clears what the recycled label held.
    std::string score = npc    ? std::string()
                        : deco ? YUUtils::GetTextFormat("text_rank_score_deco", info.nScore)
                               : YUUtils::GetTextFormat("text_rank_score_stage", info.nScore);
    UIBase::SetLabelText(row, deco ? "Label_Deco" : "Label_Stage", score);

    if (npc) {
        Show(row, "Sprite_Badge", false);
        Show(row, "Texture_Portrait", false);
        Show(row, "Sprite_TitleTag", false);
        SetRankText(row, "-");
        PlaceNameBlock(row, false);
    } else {
        Show(row, "Sprite_Badge", true);
        SetRankText(row, std::to_string(info.nRank));
        UIBase::SetSprite(row, "Sprite_Badge", SocialLook::BadgeSprite(info.nBadgeId, info.nBadgeDecoItemUId));
        // ShowTitleTag both draws the tag and reports whether one is shown, and that answer
        // decides where the name stands.
        PlaceNameBlock(row, SocialLook::ShowTitleTag(row, info.titleTag));
    }
    // Every row but the invite row draws its portrait, the NPCs' built-in pictures included.
    ProfilePicture::Show(TextureOf(row, "Texture_Portrait"), info.nProfileDecoItemUId, info.userPhotoURL);

    auto* user = UserDataManager::instance();
    // Without user data the kind is NONE_GIFT, which hides the gift sprite on every row.
    auto gift = user ? user->heartTreeGiftType : Velmor::Enum::NONE_GIFT;
    // Every row whose tree the server does not name as empty shows the kind of gift the trees
    // hold now, the player's own row too.
    bool showGift = !info.noHeartTreeGiftUser && (gift == Velmor::Enum::HP_GIFT || gift == Velmor::Enum::PANKORO_MEDAL);
    Show(row, "Sprite_HeartTreeGift", showGift);
    if (showGift)
        UIBase::SetSprite(row, "Sprite_HeartTreeGift",
                          gift == Velmor::Enum::HP_GIFT ? "icon_heart_small" : "icon_coin_small");

    UIBase::SetSprite(row, "Sprite_SendHeart", info.unableGiveHpUser ? "icon_heartDim_small" : "icon_heartArrow_small");
    UIBase::SetButtonSprite(row, "Button_SendHeart", info.unableGiveHpUser ? "btn_dim_big" : "btn_yellow_big");
    UIBase::SetSprite(row, "Button_SendHeart", info.unableGiveHpUser ? "btn_dim_big" : "btn_yellow_big");
    // Written on each draw, so a button that a sent heart disabled becomes usable again once its
    // cell shows a player who can still receive one.
    UIBase::SetEnableCollider(row, "Button_SendHeart", !info.unableGiveHpUser);

    // The own row offers the badge change in place of visit and heart. An NPC can be visited but
    // gets no heart button.
    Show(row, "Button_VisitHome", !own);
    Show(row, "Button_SendHeart", !own && !npc);
    Show(row, "Button_ChangeBadge", own);
}

void UIRankingBadgeItem::Describe(engine::Type<UIRankingBadgeItem>& type) { type.Base<VXUIListItem>(); }
MABREL_COMPONENT(UIRankingBadgeItem)

void UIRankingBadgeItem::SetBadgeInfo(const BadgeListInfo& info, int curBadgeId) {
    engine::Node* cell = GetNode();
    UIBase::SetSprite(cell, "Sprite_Badge", engine::Format("badge_set_{0}", info.badgeId));
    // The lock depends on the current badge passed in as well as on the flag computed by
    // BuildBadges; a badge at or below the current one is not drawn as locked.
    const bool locked = info.isLock && info.badgeId > curBadgeId;
    // Full alpha is written for open badges too, since the cell may have been dimmed for a locked
    // one.
    UIBase::SetSpriteTint(cell, "Sprite_Badge", engine::Color(1, 1, 1, locked ? kLockedAlpha : 1));
    Show(cell, "Sprite_Lock", locked);
    // The completion label and the star requirement take turns: an open badge shows the first, a
    // locked one the second.
    Show(cell, "Label_Complete", !info.isLock);
    Show(cell, "StarTable", info.isLock);
    UIBase::SetLabelText(cell, "Label_Star", std::to_string(info.starPoint));
    const bool current = info.badgeId == curBadgeId;
    Show(cell, "Sprite_Check", current);
    UIBase::SetSprite(cell, "Sprite_CellBG", current ? "frm_badge_cell_01" : "frm_badge_cell_02");
    if (!info.isLock) UIBase::SetLabelTint(cell, "Label_Complete", ColorHex::ToColor(current ? "9e5d00" : "acacac"));
}

// ---- the screen

void UIRankingList::Describe(engine::Type<UIRankingList>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIRankingList)

void UIRankingList::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_RankTitle", GetText("text_rank_page_03"));
    SetLabelText("Label_RankDesc", GetText("text_rank_page_02"));
    SetLabelText("Label_DecoPointTab", GetText("text_rank_page_11"));
    SetLabelText("Label_StageTab", GetText("text_rank_page_10"));
    SetLabelText("Label_BadgeTab", GetText("text_rank_page_12"));
    SetLabelText("Label_BadgeDesc", GetText("text_rank_page_07"));
    if (engine::Node* n = GetControl("RankingList"))
        _rankingView = engine::Ref<VXUIScrollView>(n->GetComponent<VXUIScrollView>());
    if (engine::Node* n = GetControl("BadgeList"))
        _badgeView = engine::Ref<VXUIScrollView>(n->GetComponent<VXUIScrollView>());
    // Comes after both views are looked up, because SetTab clears them. It also replaces the title
    // and description set above with those of the current tab and sends the first request.
    SetTab(m_eFriendsListTab);
    StartTutorial();
}

void UIRankingList::StartTutorial() {
    // The flag works once: it suppresses the lesson for this opening and is cleared, so the next
    // opening can start it.
    if (isWeekendPopup) {
        isWeekendPopup = false;
        return;
    }
    // The first opening teaches the boards and a visit; the lesson drives this screen through
    // SetTab, RefreshFriendsList, GetListCount and GetFriendListItem. It leads from the lobby and
    // back, so it waits for an opening straight from the lobby (not over the mailbox or a shop).
    UIManager* ui = UIManager::Exists() ? UIManager::instance() : nullptr;
    if (ui) {
        const bool listed = ui->GetUIBase(E_UI_LAYER_POPUP, "UI_RankingList") == this;  // not yet while it opens
        // Counts the popups other than this one. With a mailbox below, the result is 1 whether
        // this screen is already listed (2 - 1) or not yet (1 - 0), and the lesson waits; alone it
        // is 0 and the lesson goes on.
        if (ui->GetUICount(E_UI_LAYER_POPUP) - (listed ? 1 : 0) > 0) return;
    }
    // The hook is optional; when none is installed the board simply opens without a lesson.
    if (auto& start = TutorialHooks::Get().startScreenLesson) start(kRankingLesson);
}

void UIRankingList::SetTab(int tab) {
    m_eFriendsListTab = static_cast<E_FRIENDSLIST_TAB>(tab);
    // Makes replies to earlier requests stale. If a request went out at generation 4 and the tab
    // changes, the counter is 5 when the reply arrives and its rows are dropped.
    ++_generation;
    // Data, count and cells are emptied together, so the new tab starts blank until its reply
    // comes. Pointers and references into m_lstRanking do not survive this.
    m_lstRanking.clear();
    m_lstBadge.clear();
    _listCount = 0;
    if (_rankingView) _rankingView->RemoveAll();
    if (_badgeView) _badgeView->RemoveAll();
    // A value outside the three tabs leaves the board empty and sends nothing. The test must stay
    // ahead of ShowTab, which uses the tab as an array index.
    if (tab < E_FRIENDSLIST_TAB_DECO_POINT || tab > E_FRIENDSLIST_TAB_BADGE) return;
    ShowTab(tab);
    if (tab == E_FRIENDSLIST_TAB_BADGE) {
        SendBadgeReq();
        return;
    }
    // The podium over the boards only decorates: its frames take no heart, visit or badge.
    for (const char* frame : {"FirstRank", "SecondRank", "ThirdRank"})
        if (engine::Node* podium = GetControl(frame))
            for (const char* part : {"Button_SendHeart", "Button_VisitHome", "Sprite_BadgeIcon"})
                if (engine::Node* child = podium->FindDeep(part)) child->SetActive(false);
    RequestLeaderboard(tab);
}

// Expects a tab from 0 to 2. It changes just the frame of the screen, such as groups, buttons and
// texts; the rows come later with the reply.
void UIRankingList::ShowTab(int tab) {
    SetActive("RankingGroup", tab != E_FRIENDSLIST_TAB_BADGE);
    SetActive("BadgeGroup", tab == E_FRIENDSLIST_TAB_BADGE);
    for (int i = 0; i < 3; ++i) {
        // The chosen tab's button stops taking taps, so tapping it does not send its request
        // again.
        SetColliderEnabled(kTabs[i].button, i != tab);
        SetButtonSprite(GetNode(), kTabs[i].button, i == tab ? "gadget_tab_on" : "gadget_tab_off");
        SetSpriteName(kTabs[i].button, i == tab ? "gadget_tab_on" : "gadget_tab_off");
        if (engine::Node* button = GetControl(kTabs[i].button))
            for (auto* label : button->GetComponentsInChildren<engine::UILabel>(true)) {
                label->SetColor(GetColorFromString(i == tab ? kTabOn : kTabOff));
                // The chosen tab's pale word takes a dark amber rim, so that it reads on the gold tab.
                label->SetEffectColor(GetColorFromString(i == tab ? kTabOnRim : kTabOffRim));
            }
    }
    SetLabelText("Label_RankTitle", GetText(kTabs[tab].title));
    // The description stands over either group; the badge group keeps its own line on what
    // raises the badge.
    SetLabelText("Label_RankDesc", GetText(kTabs[tab].desc));
}

void UIRankingList::RequestLeaderboard(int tab) {
    PacketLock(true);
    // The lock goes back on every end, the screen's own included; the rows only while the
    // screen lives and still shows the tab asked for.
    const int generation = _generation;
    engine::Ref<UIRankingList> self(this);
    // Generic over the reply type, so both leaderboards share the same unlock and staleness test.
    // The lock is released before the test: a reply that comes too late must still give input
    // back.
    auto done = [self, generation](const auto& res) {
        PacketLock(false);
        if (self && generation == self->_generation) self->OnLeaderboard(res);
    };
    // Touches nothing but the lock, so it needs no reference to the screen; the tab stays empty
    // until SetTab runs again.
    auto unanswered = Velmor::OnUnanswered([](Velmor::RequestEnd) { PacketLock(false); });
    auto& net = Velmor::NetworkManager::Instance();
    // Two tabs are left at this point, since SetTab has already sent the badge tab elsewhere;
    // whatever is not the decoration tab asks for the stage board.
    if (tab == E_FRIENDSLIST_TAB_DECO_POINT)
        net.Request<Velmor::Social::EnterDecoLeaderboardRes>(
            Velmor::Social::EnterDecoLeaderboardReq(),
            engine::Callback<const Velmor::Social::EnterDecoLeaderboardRes&>(
                [done](const Velmor::Social::EnterDecoLeaderboardRes& res) { done(res); }),
            unanswered);
    else
        net.Request<Velmor::Social::EnterMainStageLeaderboardRes>(
            Velmor::Social::EnterMainStageLeaderboardReq(),
            engine::Callback<const Velmor::Social::EnterMainStageLeaderboardRes&>(
                [done](const Velmor::Social::EnterMainStageLeaderboardRes& res) { done(res); }),
            unanswered);
}

// Serves both leaderboard replies, which have to offer the same accessors for rankings, profiles
// and the two key lists.
template <class Res>
void UIRankingList::OnLeaderboard(const Res& res) {
    // Kept as members beyond this call: OpenProfile reads the gift list and ShowHeartGiven adds to
    // the heart list.
    m_lstUnableGiveHpUserKeys.assign(res.unablegivehpuserkeys().begin(), res.unablegivehpuserkeys().end());
    m_lstNoHeartTreeGiftUserKeys.assign(res.nohearttreegiftuserkeys().begin(), res.nohearttreegiftuserkeys().end());
    int ownRank = 0;
    m_lstRanking = BuildRows(res.rankings(), m_lstUnableGiveHpUserKeys, m_lstNoHeartTreeGiftUserKeys, res.profiles(),
                             MyKey(), &ownRank);
    if (m_lstRanking.empty() || !_rankingView) return;
    _rankingView->RemoveAll();
    // Must be set before ShowRowsFrom, which takes from it both the number of items and the limit
    // of its loop.
    _listCount = static_cast<int>(m_lstRanking.size());
    ShowRowsFrom(FirstShownRow(ownRank), false);
}

// Rebuilds the view from the stored rows and brings the zero-based row "first" to its top as far
// as the list allows. evenIfShort is passed on to the view's jump.
void UIRankingList::ShowRowsFrom(int first, bool evenIfShort) {
    // The view's jumps only move forward from where it stands: it goes back to its start first,
    // so that a row above the view comes down as one below it comes up.
    if (auto* panel = _rankingView->Panel()) panel->SetClipOffset(engine::Vec2(0, 0));
    _rankingView->RefreshTransform();
    _rankingView->Init(_listCount, [this](VXUIListItem* item, int index) { OnScrollRankingItemChanged(item, index); });
    // A jump reaches only a few rows past where the view stands: from the top it is taken again
    // until the row stands first or the view goes no further (the list's end).
    engine::Vec3 before;
    // Bounds the loop by the number of rows, on top of the two other ends: the row is reached, or
    // a jump no longer moves the view. If a jump covered five rows, row 12 would take three
    // passes.
    int step = 0;
    do {
        before = _rankingView->GetNode()->LocalPosition();
        _rankingView->MoveToNthItemImmediately(first, evenIfShort);
    } while (_rankingView->GetCurrentItemIndex() != first && _rankingView->GetNode()->LocalPosition() != before &&
             ++step < _listCount);
}

void UIRankingList::SendBadgeReq() {
    Velmor::Social::GetUserBadgeProfileReq req;
    req.set_userkey("");
    PacketLock(true);
    // Same guard as for the leaderboards: the grid is filled only if no other tab was set in the
    // meantime, while the lock is released in either case.
    const int generation = _generation;
    engine::Ref<UIRankingList> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Social::GetUserBadgeProfileRes>(
        req,
        engine::Callback<const Velmor::Social::GetUserBadgeProfileRes&>(
            [self, generation](const Velmor::Social::GetUserBadgeProfileRes& res) {
                PacketLock(false);
                if (self && generation == self->_generation) self->GetBadgeList(res);
            }),
        Velmor::OnUnanswered([](Velmor::RequestEnd) { PacketLock(false); }));
}

void UIRankingList::GetBadgeList(const Velmor::Social::GetUserBadgeProfileRes& res) {
    // Stored before the cells are built, because BuildBadges and each later cell draw compare
    // against it.
    curBadgeId = res.badgeid();
    curStageNum = res.stageno();
    lastStageNum = res.laststageno();
    myStarCount = res.starqty();
    auto* own = UserProfileManager::instance().GetMyProfile();
    // The icon comes from the own profile and not from this reply; without a profile it is badge
    // 0.
    SetSpriteName("Sprite_MyBadgeIcon", engine::Format("badge_set_{0}", own ? own->badgeid() : 0));
    SetLabelText("Label_MyStarCount", std::to_string(myStarCount));
    RefreshCustomTableNow(GetNode(), "MyStar");
    m_lstBadge = BuildBadges(curBadgeId);
    if (m_lstBadge.empty() || !_badgeView) return;
    _badgeView->RemoveAll();
    _badgeView->Init(static_cast<int>(m_lstBadge.size()),
                     [this](VXUIListItem* item, int index) { OnScrollBadgeItemChanged(item, index); });
}

void UIRankingList::OnScrollRankingItemChanged(VXUIListItem* item, int index) {
    auto* row = dynamic_cast<UIRankingListItem*>(item);
    // An index beyond the stored rows leaves the cell untouched, which covers a callback that
    // comes after SetTab has emptied the list.
    if (!row || index < 0 || index >= static_cast<int>(m_lstRanking.size())) return;
    const RankingListInfo& info = m_lstRanking[index];
    row->BindRelays();
    row->SetUserInfo(info, m_eFriendsListTab);
}

void UIRankingList::OnScrollBadgeItemChanged(VXUIListItem* item, int index) {
    auto* cell = dynamic_cast<UIRankingBadgeItem*>(item);
    if (!cell || index < 0 || index >= static_cast<int>(m_lstBadge.size())) return;
    cell->SetBadgeInfo(m_lstBadge[index], curBadgeId);
}

// ---- what the lesson asks

void UIRankingList::RefreshFriendsList(const std::string& focusUserkey) {
    // An unknown key keeps index 0 and so shows the top of the list.
    int index = 0;
    for (int i = 0; i < static_cast<int>(m_lstRanking.size()); ++i)
        if (m_lstRanking[i].userKey == focusUserkey) index = i;
    // The lesson's row is brought up even in a list shorter than the view.
    if (_rankingView && _listCount > 0) ShowRowsFrom(std::max(index - 2, 0), true);
    // Runs on every path, even with an empty list or an unknown key, so the normal input lock does
    // not outlast this call.
    Lock(false);
}

// Searches the view's cells, not the data, so a player scrolled out of sight gives nullptr.
// Inactive cells are skipped because they may still carry the key of the player they last showed.
UIRankingListItem* UIRankingList::ShownRow(const std::string& userKey) const {
    if (!_rankingView) return nullptr;
    for (int i = 0; i < _rankingView->GetItemsCount(); ++i) {
        auto* row = dynamic_cast<UIRankingListItem*>(_rankingView->GetNThItem(i));
        if (row && row->GetNode()->ActiveSelf() && row->userKey == userKey) return row;
    }
    return nullptr;
}

engine::Node* UIRankingList::GetFriendListItem(const std::string& userKey) const {
    UIRankingListItem* row = ShownRow(userKey);
    return row ? row->GetNode() : nullptr;
}

// The pointer leads into m_lstRanking and is good only until that vector is changed. It is nullptr
// when the player has no row, as on the badge tab, where the vector is empty.
RankingListInfo* UIRankingList::OwnRow() {
    const std::string mine = MyKey();
    for (auto& row : m_lstRanking)
        if (row.userKey == mine) return &row;
    return nullptr;
}

void UIRankingList::SetChangeBadge(int badgeDecoId) {
    RankingListInfo* own = OwnRow();
    if (!own) return;
    // The data is changed first, whether or not the row is visible; a row out of sight picks up
    // the new decoration when it scrolls in.
    own->nBadgeDecoItemUId = badgeDecoId;
    auto* mine = UserProfileManager::instance().GetMyProfile();
    if (UIRankingListItem* row = ShownRow(own->userKey))
        SetSprite(row->GetNode(), "Sprite_Badge", SocialLook::BadgeSprite(mine ? mine->badgeid() : 0, badgeDecoId));
}

void UIRankingList::SetChangeProfile(int profileDecoId) {
    RankingListInfo* own = OwnRow();
    if (!own) return;
    own->nProfileDecoItemUId = profileDecoId;
    UIRankingListItem* row = ShownRow(own->userKey);
    if (!row) return;
    std::string url;
    // The player's own picture is needed only when no decoration is worn (id 0); otherwise the
    // address stays empty and the decoration id is what counts.
    if (profileDecoId == 0)
        if (auto* mine = UserProfileManager::instance().GetMyProfile()) {
            UserProfile copy = *mine;
            url = UserProfileUtility::LargeImageUrl(&copy);
        }
    ProfilePicture::Show(TextureOf(row->GetNode(), "Texture_Portrait"), profileDecoId, url);
}

// ---- buttons

void UIRankingList::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj) return;
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    // Tabs are matched before the slot is looked at, since their clicks have nothing to do with a
    // row.
    for (int i = 0; i < 3; ++i)
        if (name == kTabs[i].button) {
            if (i != m_eFriendsListTab) SetTab(i);
            return;
        }
    const int rows = static_cast<int>(m_lstRanking.size());
    // Slots are ranks starting at 1. With 8 rows, slot 8 is entry 7, while 0 and 9 are refused. On
    // the badge tab there are no rows, so no slot passes.
    const bool inRows = SlotNum >= 1 && SlotNum <= rows;
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Invite") {
        if (UIManager::Exists())
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_FriendsInvite", E_UI_CREATE_MODE_ADDITIVE, true);
    } else if (name == "Button_BadgeInfo") {
        Screens::Request guide;
        guide.pages = {"Tutorial_BadgeGuide"};
        Screens::Open("UI_GuideBook", guide);
    } else if (name == "Button_VisitHome") {
        // A slot outside the rows is ignored, as for the portrait and the heart.
        if (!inRows) return;
        if (WorldControl* world = WorldControl::instance())
            world->RequestVisitWorld(0, m_lstRanking[SlotNum - 1].userKey, nullptr);
    } else if (name == "PortraitGroup" || name == "Button_ChangeBadge") {
        if (inRows) OpenProfile(SlotNum);
    } else if (name == "Button_SendHeart") {
        if (inRows) AskSendHeart(obj, SlotNum);
    }
}

// The slot must already be checked against the rows, as OnClicked does. NPCs and the invite row
// have no profile card to open.
void UIRankingList::OpenProfile(int slot) {
    const RankingListInfo& row = m_lstRanking[slot - 1];
    if (row.IsNpc() || row.IsInvite()) return;
    UIPopupUserProfile::OpenArgs args;
    args.userKey = row.userKey;
    args.noHeartTreeGift = Contains(m_lstNoHeartTreeGiftUserKeys, row.userKey);
    UIPopupUserProfile::Open(args);
}

void UIRankingList::AskSendHeart(engine::Node* button, int slot) {
    const RankingListInfo& row = m_lstRanking[slot - 1];
    // Ends without a message for the own row, the invite row and a player who cannot receive a
    // heart now. The flag is read from the data, so it also holds if the cell was drawn before it
    // changed.
    if (row.userKey == MyKey() || row.IsInvite() || row.unableGiveHpUser) return;
    std::string name = SocialLook::CutName(row.userNick, kHeartNameLimit);
    std::string item = GetPriceText(Velmor::Enum::HP_ITEM);
    std::string question = YUUtils::GetTextFormat("text_friends_gift_7", name, item);
    // The answer comes after this function has returned, and the rows may have been replaced by
    // then. The question therefore keeps a checked reference to the button and a copy of the key,
    // not the row.
    engine::Ref<engine::Node> clicked(button);
    std::string userKey = row.userKey;
    MessagePopupManager::instance()->MessageBox(
        question, UIAction(this, [this, clicked, userKey] { SendHeart(clicked, userKey); }), UIAction());
}

void UIRankingList::SendHeart(engine::Ref<engine::Node> button, std::string userKey) {
    Velmor::Social::GiveHPReq req;
    req.set_targetuserkey(userKey);
    // Taken here and released in both outcomes below; a new way out of this request must release
    // it too, or input stays off.
    Lock(true);
    if (button)
        if (auto* collider = button->GetComponent<engine::Collider>()) collider->SetEnabled(false);
    engine::Ref<UIRankingList> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Social::GiveHPRes>(
        req, engine::Callback<const Velmor::Social::GiveHPRes&>([self, userKey](const Velmor::Social::GiveHPRes&) {
            // Unlocks before looking at the screen, so closing the board during the request does
            // not leave input disabled.
            Lock(false);
            if (self) self->ShowHeartGiven(userKey);
        }),
        Velmor::OnUnanswered([button](Velmor::RequestEnd) {
            Lock(false);
            // A refused gift leaves the button as it was, so the player may try again.
            if (button)
                if (auto* collider = button->GetComponent<engine::Collider>()) collider->SetEnabled(true);
        }));
}

void UIRankingList::ShowHeartGiven(const std::string& userKey) {
    // Recorded in the rows first, so the button stays dimmed when this player's cell is recycled
    // and drawn again.
    for (auto& row : m_lstRanking)
        if (row.userKey == userKey) row.unableGiveHpUser = true;
    // The key is added once at most, even if it came with the server's list.
    if (!Contains(m_lstUnableGiveHpUserKeys, userKey)) m_lstUnableGiveHpUserKeys.push_back(userKey);
    MessagePopupManager::instance()->MessageBox(GetText("text_friends_gift_13"));
    // The clicked row may show another player by now: redraw whichever row shows this one.
    if (UIRankingListItem* row = ShownRow(userKey)) {
        engine::Node* node = row->GetNode();
        SetSprite(node, "Sprite_SendHeart", "icon_heartDim_small");
        SetButtonSprite(node, "Button_SendHeart", "btn_dim_big");
        SetSprite(node, "Button_SendHeart", "btn_dim_big");
        SetEnableCollider(node, "Button_SendHeart", false);
    }
}
