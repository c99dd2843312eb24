#pragma once
// The bar that replaces the lobby's menus in another player's town: its first button shows
// whose town this is, the other nine a page of that player's friends (a tap visits one), a
// button goes home and the town navigation moves the camera between the visited towns.
// The town creates it when a visited town has loaded and closes it at every town load.

#include <memory>
#include <string>
#include <vector>

#include "game/ui/ui_base.h"

namespace Velmor::Struct {
class UserProfile;
}
class UIMainNavigation;

class UIVisitWorld : public UIBaseOf<UIVisitWorld> {
public:
    static void Describe(engine::Type<UIVisitWorld>& type);
    using Profile = std::shared_ptr<const Velmor::Struct::UserProfile>;

    // The page the next bar opens on; it outlives the bar.
    static inline int previousPageIndex = 0;
    static constexpr int kButtons = 10;

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnBackButtonClicked() override {}

    void SetFriendList();
    void UpdateTargetUser();
    void UpdateFriendsList();
    void UpdateNavigation();
    void UpdateAllRewards();
    void UpdateListItem(engine::Node* button, const Profile& profile, bool isTarget);

    // Orders the friends: a waiting heart-tree gift first, then the higher stage, then name.
    static void SortFriends(std::vector<Profile>& friends, const std::vector<std::string>& noGiftKeys);

    int pageIndex() const { return _pageIndex; }
    int pageMax() const { return _pageMax; }
    const std::vector<Profile>& friendDataList() const { return _friendDataList; }

    static constexpr float kNextButtonGap = 160;
    static constexpr float kNextButtonY = 55;

private:
    std::vector<engine::Ref<engine::Node>> _friendsGameObjects;
    std::vector<Profile> _friendDataList;
    int _pageIndex = 0;
    int _pageMax = 0;
    int _pageItemCount = kButtons - 1;
    engine::Ref<engine::Node> _nextButton;
    engine::Ref<engine::Node> _grid;
    engine::Ref<UIMainNavigation> navigation;
};
