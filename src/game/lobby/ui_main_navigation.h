#pragma once
// The town navigation bar: nine town buttons and the two season switches. A town button
// shows the town's name when the town is open and a lock otherwise; tapping an open one
// moves the camera there. While visiting a friend's world a mark shows the towns where a
// special reward waits. One bar sits under the lobby menu's "Anchor_MyTown", made from the
// template "UI_MainNavigation" when the menu is set up.

#include <functional>
#include <optional>
#include <vector>

#include "game/ui/ui_base.h"

class UIMainNavigation : public UIBase {
public:
    static void Describe(engine::Type<UIMainNavigation>& type);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnBackButtonClicked() override {}

    int season() const { return _season; }
    void set_season(int season);
    void UpdateNavigationButtons();
    void UpdateAllRewards();
    void UpdateNavigationButton(int index, engine::Node* go);
    void UpdateReward(int index, engine::Node* go);
    const std::vector<int>& Towns() const { return _navigationTowns; }

    // The bar of the world on show: the visit bar's while visiting, else the lobby's.
    static void UpdateNavigation();
    static void UpdateReward();
    // The visit bar's own updates, which forward to its navigation; filled by the town screens.
    static inline std::function<void()> visitBarUpdateNavigation;
    static inline std::function<void()> visitBarUpdateAllRewards;

    static constexpr int kTownButtons = 9;
    static constexpr int kSeason2Buttons = 3;  // season 2 shows only its first three towns

private:
    void FocusTown(int town);
    void FitBackToButtons();
    engine::Node* Grid() const;
    // The navigation inside the visit bar, when that bar is up.
    static UIMainNavigation* VisitBarNavigation();

    int _season = 0;
    std::vector<int> _navigationTowns;  // E_FRIENDS_TOWN_TYPE, in button order
    // The card as the template made it for nine buttons, and where the bar stood then.
    struct MadeCard {
        float width = 0, x = 0, rootX = 0, rightMargin = 0;
    };
    std::optional<MadeCard> _madeCard;
};
