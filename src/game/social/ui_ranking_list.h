#pragma once
// The friends' leaderboards ("UI_RankingList", popup layer): the decoration-point and the
// main-stage boards of the player's messenger friends, each followed by the two NPC rows and
// the invite row, and the badge tab with the player's own badge progression. From a row the
// player gives a heart, visits a town, opens a profile card or, on the last row, the invite
// screen. Rows and badge cells are recycled objects of two scroll views.
//
// The tab and the weekend flag are class-wide: the lobby's buttons and its daily popup set
// them before they open the screen, and the last tab survives closing it.

#include <memory>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_list_base.h"
#include "game/ui/vx_scroll_view.h"

namespace Velmor::Struct {
class Ranking;
class UserProfile;
}  // namespace Velmor::Struct
namespace Velmor::Social {
class GetUserBadgeProfileRes;
}

enum E_FRIENDSLIST_TAB : int {
    E_FRIENDSLIST_TAB_DECO_POINT = 0,
    E_FRIENDSLIST_TAB_STAGE = 1,
    E_FRIENDSLIST_TAB_BADGE = 2,
};

// One leaderboard row.
struct RankingListInfo : UIListBaseInfo {
    int nRank = 0;  // 1-based position; also the slot the row's buttons report
    std::string userKey;
    int nScore = 0;
    int nBadgeId = 0;
    int nBadgeDecoItemUId = 0;
    int nProfileDecoItemUId = 0;
    std::string userNick;  // already cut to the row's length
    std::string userPhotoURL;
    bool unableGiveHpUser = false;
    bool noHeartTreeGiftUser = false;
    int titleTag = 0;

    bool IsNpc() const;
    bool IsInvite() const;
};

// One badge cell.
struct BadgeListInfo : UIListBaseInfo {
    int badgeId = 0;
    int starPoint = 0;
    bool isLock = false;
};

// The recycled row object: remembers whose row it shows.
class UIRankingListItem : public VXUIListItem {
public:
    static void Describe(engine::Type<UIRankingListItem>& type);
    std::string userKey;
    int nRank = 0;
    void SetUserInfo(const RankingListInfo& info, E_FRIENDSLIST_TAB tab);

    // The row's buttons report to the screen with the row's rank as slot; the badge button
    // reports as the portrait does, the invite button with slot 0. Bound once per row object.
    void BindRelays();
    void OnClickedVisitHome();
    void OnClickedSendHeart();
    void OnClickedPortraitGroup();
    void OnClickedChangeBadge();
    void OnClickedInviteFriends();

private:
    void Relay(const char* button, int slot);
    bool _relaysBound = false;
};

class UIRankingBadgeItem : public VXUIListItem {
public:
    static void Describe(engine::Type<UIRankingBadgeItem>& type);
    void SetBadgeInfo(const BadgeListInfo& info, int curBadgeId);
};

class UIRankingList : public UIBaseOf<UIRankingList> {
public:
    static void Describe(engine::Type<UIRankingList>& type);

    static inline E_FRIENDSLIST_TAB m_eFriendsListTab = E_FRIENDSLIST_TAB_STAGE;
    static inline bool isWeekendPopup = false;

    static constexpr int kNameLimit = 10;
    static constexpr int kHeartNameLimit = 5;
    static constexpr const char* kInviteKey = "InviteButton";

    // ---- what the lobby's ranking lesson drives ----------------------------------------------
    void SetTab(int tab);
    void RefreshFriendsList(const std::string& focusUserkey);
    int GetListCount() const { return _listCount; }
    engine::Node* GetFriendListItem(const std::string& userKey) const;

    // ---- redraws after an equip in the inventories ---------------------------------------------
    void SetChangeBadge(int badgeDecoId);
    void SetChangeProfile(int profileDecoId);

    // ---- rows from a leaderboard reply -----------------------------------------------------------
    // The friends in the server's order, then the two NPCs and the invite row.
    static std::vector<RankingListInfo> BuildRows(
        const google::protobuf::RepeatedPtrField<Velmor::Struct::Ranking>& rankings,
        const std::vector<std::string>& unableGiveHp, const std::vector<std::string>& noHeartTreeGift,
        const google::protobuf::RepeatedPtrField<Velmor::Struct::UserProfile>& profiles, const std::string& myKey,
        int* ownRank);
    // The two NPC rows and the invite row after the friends, numbered on.
    static void AddNPCRankingList(std::vector<RankingListInfo>& rows, const std::vector<std::string>& noHeartTreeGift);
    // The row index shown first: the player's row is the third shown from rank 4 on.
    static int FirstShownRow(int ownRank) { return ownRank > 3 ? ownRank - 3 : 0; }
    // The badge cells of "badge_data", in table order, locked above the current badge.
    static std::vector<BadgeListInfo> BuildBadges(int curBadgeId);

    const std::vector<RankingListInfo>& rows() const { return m_lstRanking; }
    const std::vector<BadgeListInfo>& badges() const { return m_lstBadge; }

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

private:
    void ShowTab(int tab);
    void RequestLeaderboard(int tab);
    template <class Res>
    void OnLeaderboard(const Res& res);
    void SendBadgeReq();
    void GetBadgeList(const Velmor::Social::GetUserBadgeProfileRes& res);
    // Lays the board's rows out from the top again and jumps so that row `first` is the first
    // shown, wherever the view stood; `evenIfShort` brings it up in a list shorter than the view.
    void ShowRowsFrom(int first, bool evenIfShort);
    void OnScrollRankingItemChanged(VXUIListItem* item, int index);
    void OnScrollBadgeItemChanged(VXUIListItem* item, int index);
    void OpenProfile(int slot);
    void AskSendHeart(engine::Node* button, int slot);
    void SendHeart(engine::Ref<engine::Node> button, std::string userKey);
    void ShowHeartGiven(const std::string& userKey);
    void StartTutorial();
    RankingListInfo* OwnRow();
    UIRankingListItem* ShownRow(const std::string& userKey) const;

    std::vector<RankingListInfo> m_lstRanking;
    std::vector<BadgeListInfo> m_lstBadge;
    std::vector<std::string> m_lstUnableGiveHpUserKeys;
    std::vector<std::string> m_lstNoHeartTreeGiftUserKeys;
    int curBadgeId = 0, curStageNum = 0, lastStageNum = 0, myStarCount = 0;
    int _listCount = 0;
    // Bumped by every tab switch: a reply for an older tab is dropped.
    int _generation = 0;
    engine::Ref<VXUIScrollView> _rankingView;
    engine::Ref<VXUIScrollView> _badgeView;
};
