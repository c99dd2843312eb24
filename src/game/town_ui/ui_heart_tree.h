#pragma once
// The visitor book of a heart tree: how many players came by today and in all, up to five
// rewards for visitor totals (claimed in the own book only), and today's visitors, whose
// towns and profiles open from their rows. A tap on a tree opens it through RequestEnter;
// the screen is made anew for every opening and shows the book of the town being shown.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Social.pb.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_list_base.h"

namespace Velmor::Struct {
class UserProfile;
class TotalVisitorCountReward;
}  // namespace Velmor::Struct

class UIHeartTree : public UIBaseOf<UIHeartTree> {
public:
    static void Describe(engine::Type<UIHeartTree>& type);

    // One row of the visitor list.
    struct VisitorListInfo : UIListBaseInfo {
        std::shared_ptr<const Velmor::Struct::UserProfile> userProfile;
    };

    static constexpr int kRewardSlots = 5;
    static constexpr int kNameLimit = 12;
    static constexpr float kNoFriendDrop = 40;

    // Opens the book of the shown town (the visited player's, or the own).
    static void RequestEnter(std::function<void()> onCompleted);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    void SetInfo(const Velmor::Social::EnterHeartTreeVisitorBookRes& res);
    void UpdateNoFriends(const std::string& name);
    void UpdateListItem(engine::Node* row, UIListBaseInfo& info);
    void RequestGetReward(int rewardId, engine::Node* button);

    // Tints of a reward slot, from its book and state.
    struct SlotLook {
        const char* item;
        const char* name;
        const char* count;
    };
    static SlotLook LookOf(bool ownBook, bool rewarded);
    // Whether the slot offers its claim button.
    static bool IsReady(bool ownBook, const Velmor::Struct::TotalVisitorCountReward& reward, int totalVisitors);

    const UIListBase& listView() const { return *_listView; }

private:
    void ShowReceived(engine::Node* slot);
    void OpenProfile(const std::string& userKey, std::shared_ptr<const Velmor::Struct::UserProfile> profile);

    std::unique_ptr<UIListBase> _listView = std::make_unique<UIListBase>();
    std::vector<std::string> _noHeartTreeGiftUserKeys;
    Velmor::Enum::HeartTreeGiftType _giftType = Velmor::Enum::NONE_GIFT;
    Velmor::Social::EnterHeartTreeVisitorBookRes _res;
    bool _ownBook = true;
};
