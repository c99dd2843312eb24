#pragma once
// What the town screens ask of the features above them, the social screens and a lesson
// still to come. An empty hook answers as if the feature were idle.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmor::Struct {
class UserProfile;
}

struct TownUiHooks {
    // What a profile popup shows of another player (the reply to a profile request).
    struct UserProfileInfo {
        std::shared_ptr<const Velmor::Struct::UserProfile> profile;
        int stageNum = 0, starQty = 0, decoCount = 0;
        std::vector<bool> lstOpenTowns;
        std::vector<int> lstEquippedCharacter;
        bool heartTreeGift = false;  // the player's tree holds a gift for the asker
        int badgeId = 0, badgeDecoItemUId = 0, titleTagId = 0;
    };
    // TODO(game/social): UIPopupUserProfile.ProfileInfo filled, then "UI_PopupUserProfile" on
    // the popup layer, moved to the top.
    static inline std::function<void(const UserProfileInfo&)> openUserProfile;
    // TODO(game/social): UIRankingList.m_eFriendsListTab = E_FRIENDSLIST_TAB_STAGE and
    // "UI_RankingList" on the popup layer.
    static inline std::function<void()> openRankingList;

    // TODO(game/tutorial): the room-decoration lesson, StartTutorial(E_TUTORIAL_LOBBY_ROOMDECO),
    // once its steps are scripted past the screen's own taps.
    static inline std::function<void()> roomDecoTutorial;
};
