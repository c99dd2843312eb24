#pragma once
// The friends' leaderboards ("UI_RankingList"): which tab it opens on and whether it opens as
// the weekend's daily popup. The lobby's ranking buttons and its post-login daily popup set
// these before they open the screen.
// TODO(game/social): the leaderboard screen itself, which reads both when it opens.

enum E_FRIENDSLIST_TAB : int {
    E_FRIENDSLIST_TAB_DECO_POINT = 0,
    E_FRIENDSLIST_TAB_STAGE = 1,
    E_FRIENDSLIST_TAB_BADGE = 2,
};

class UIRankingList {
public:
    static inline E_FRIENDSLIST_TAB m_eFriendsListTab = E_FRIENDSLIST_TAB_STAGE;
    static inline bool isWeekendPopup = false;
};
