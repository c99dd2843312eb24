#pragma once
// Two popups of what the player sends friends. UIRequestHeart ("UI_RequestHeart") lists the
// game friends and asks one of them for a heart, which reaches the friend as a heart-request
// mail; friends asked today sort last with their button off. UIFriendsGift ("UI_FriendsGift"),
// opened by the lobby's daily popup, sends the day's gift to friends one by one until the
// server says a friend holds enough. The server keeps both lists; the popups reflect them and
// hold nothing between openings.

#include <memory>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "engine/core/object.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_list_base.h"

namespace Velmor::Social {
class EnterGiveGiftDailyPopupRes;
class GiveGiftInDailyPopupRes;
}  // namespace Velmor::Social

// One friend of the heart-request popup.
struct RequestHeartInfoList : UIListBaseInfo {
    int userIndex = 0;  // position in the list; the row button's slot
    std::string userKey;
    std::string userNick;
    std::string strUserPicUrl;
    int profileDecoUId = 0;
    bool bSentHeart = false;  // asked already: the button is off
};

class UIRequestHeart : public UIBaseOf<UIRequestHeart> {
public:
    static void Describe(engine::Type<UIRequestHeart>& type);
    static constexpr int kListPool = 20;

    // The friends who may be asked first, then those asked today; each group keeps the order
    // of the keys given.
    static std::vector<std::string> SortedKeys(const std::vector<std::string>& friendKeys,
                                               const std::vector<std::string>& unable);

    // A friend's name as the rows and the question show it: its first five characters and
    // "..." when longer.
    static std::string ShortName(const std::string& name);

    void RefreshFriendsList();
    int RowCount() const { return m_ReqHeartList.GetInfoCount(); }
    const RequestHeartInfoList* Row(int index) const;

    void InitUI() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

private:
    void SetReqHeartInfo(engine::Node* row, UIListBaseInfo& info);
    void AskHeart(engine::Node* button, int slot);
    void SendRequest(int slot);
    void OnRequested(int slot);
    void DimRow(engine::Node* row);
    void Loading(bool on);

    UIListBase m_ReqHeartList;
    engine::Ref<engine::Node> m_objReqHeartListRoot;
    std::vector<std::string> _lstUnableRequstHPUsers;
    bool _loading = false;
    bool _clicksTaken = false;  // a request is out: the popup takes no clicks
    // Friends whose ask failed in this opening: their rows stay dimmed, also when redrawn.
    std::vector<std::string> _failedAsks;
};

class UIFriendsGift : public UIBaseOf<UIFriendsGift> {
public:
    static void Describe(engine::Type<UIFriendsGift>& type);
    static constexpr int kListPool = 20;

    struct FriendInfo : UIListBaseInfo {
        Velmor::Struct::UserProfile profile;
    };

    // A friend's name on the gift rows and popups: the first four characters and "..." when
    // longer; a private profile shows its masked name.
    static std::string ShortName(const Velmor::Struct::UserProfile& profile);

    void SetInfo(const Velmor::Social::EnterGiveGiftDailyPopupRes& res);
    bool AlreadyGiven(const std::string& userKey) const;
    int RowCount() const { return _listView.GetInfoCount(); }

    void InitUI() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // The back key asks as the close button does.
    void OnBackButtonClicked() override;

private:
    void UpdateListItem(engine::Node* row, UIListBaseInfo& info);
    void AskSendGift(int slot);
    void SendGift(int slot);
    void OnGiftSent(int slot, const Velmor::Social::GiveGiftInDailyPopupRes& res);
    void Close();

    UIListBase _listView;
    bool _isSendGift = false;
    std::vector<std::string> _alreadyGiveUserKeys;
    std::string _rewardName;
    bool _locked = false;
};
