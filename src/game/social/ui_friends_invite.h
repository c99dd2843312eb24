#pragma once
// The invites ("UI_FriendsInvite", popup layer): the player's messenger friends who do not play
// yet, those who may be invited first, by name, the first four marked as recommended. An invite
// goes one friend at a time through the server, which keeps the day's count and refuses past
// its limit. UIFriendsInviteEvent ("UI_FriendsInviteEvent") is the same screen while the invite
// campaign runs, with its row of rewards by invite count, which follows the campaign's pushes.
//
// Everything comes from the server and the kit on every opening; nothing is kept between them.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/platform/platform_manager.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_list_base.h"

namespace Velmor::Social {
class GetUnableInviteUsersRes;
class InviteUserRes;
}  // namespace Velmor::Social

class UIFriendsInvite : public UIBaseOf<UIFriendsInvite> {
public:
    static void Describe(engine::Type<UIFriendsInvite>& type);

    static constexpr int kNameLimit = 5;
    static constexpr int kRecommended = 4;
    static constexpr int kListPool = 20;

    // One messenger friend.
    struct InviteFriendInfo : UIListBaseInfo {
        ClientProfile userProfile;  // a copy of the kit's record
        bool isInvited = false;     // may not be invited now
        bool isRecommand = false;
    };

    // The rows of the kit's profiles: those who may be invited first, each group by name, the
    // first four recommended.
    static std::vector<InviteFriendInfo> BuildRows(const std::vector<ClientProfile>& profiles,
                                                   const std::vector<std::string>& unableProviderKeys);
    // The order of names as a reader expects it: letters compared without case and without
    // their marks first, so that "bea" and "Béa" sit beside "Bea" and before "Carl"; then
    // the bytes, for a strict weak order.
    static bool NameLess(const std::string& a, const std::string& b);
    // The client refuses an invite only once the day's count is past the maximum.
    static bool OverTodayLimit(int invitedToday, int maxToday) { return invitedToday > maxToday; }
    // The attribution event of the day's count after an invite, empty for none.
    static std::string AttributionEventOf(int todayInviteCnt);

    int InvitedCountToday() const { return _invitedCountToday; }
    int InviteMaxCountToday() const { return _inviteMaxCountToday; }
    int RowCount() const { return _listView.GetInfoCount(); }
    const InviteFriendInfo* Row(int index) const;

    void InitUI() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

protected:
    // Runs after the plain opening (the campaign's part).
    virtual void AfterOpening() {}

    UIListBase _listView;
    int _invitedCountToday = 0;
    int _inviteMaxCountToday = 0;

private:
    void OnUnableInviteUsers(const Velmor::Social::GetUnableInviteUsersRes& res);
    void OnNonGameFriends(const std::vector<ClientProfile>& profiles);
    void UpdateListItem(engine::Node* row, UIListBaseInfo& info);
    void AskInvite(int slot);
    void SendInvite(int slot);
    void OnInvited(int slot, const Velmor::Social::InviteUserRes& res);

    std::vector<std::string> _unableProviderKeys;
};

class UIFriendsInviteEvent : public UIFriendsInvite {
public:
    static void Describe(engine::Type<UIFriendsInviteEvent>& type);

    void InitUI() override;
    void OnDestroy() override;

    int CurrentInviteCount() const { return _currentInviteCount; }
    int MaxInviteCount() const { return _maxInviteCount; }

    // The campaign's rewards and the two labels, from the cached pushes.
    void OnFriendInviteNotiPush();
    void OnFriendInviteCurCountSyncPush();
    void OnFriendInviteRewardNotiPush();

protected:
    void AfterOpening() override;

private:
    void DrawCountLabels();

    int _currentInviteCount = 0;
    int _maxInviteCount = 0;
};
