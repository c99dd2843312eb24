/*
 * Runs a bar of town buttons with a switch between two seasons. InitUI clones the buttons from a
 * single one; UpdateNavigationButtons then reads the season from WorldControl, rebuilds
 * _navigationTowns and restyles the grid's children, where a child's position is its index into
 * that list. A click on an open town moves the view through FocusTown, while a click on a season
 * switch goes through OnClicked and a confirming popup to WorldSeasonControl. The static
 * UpdateNavigation and UpdateReward pick the bar to refresh: the visited town's during a visit,
 * otherwise the main menu's.
 */
#include "game/lobby/ui_main_navigation.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/values/enum_names.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/core/player_place.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/lobby/ui_main_menu.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_seasons.h"
#include "game/world/world_visit_info.h"

namespace {
constexpr int kSeason2FirstTown = 10;
// The bar shown in a visited town, which holds the other navigation.
constexpr const char* kVisitBar = "UI_VisitWorld";
}  // namespace

void UIMainNavigation::Describe(engine::Type<UIMainNavigation>& type) { type.Base<UIBase>(); }

engine::Node* UIMainNavigation::Grid() const { return GetControl("NavigationGrid"); }

void UIMainNavigation::InitUI() {
    UIBase::InitUI();
    for (const char* parent : {"Season1Enable", "Season1Disable"})
        if (engine::Node* p = GetControl(parent))
            if (auto* label = p->Find("Label_Season1"))
                label->GetComponent<engine::UILabel>()->SetText(YUUtils::GetText("TEXT_SEASON_1"));
    for (const char* parent : {"Season2Enable", "Season2Disable"})
        if (engine::Node* p = GetControl(parent))
            if (auto* label = p->Find("Label_Season2"))
                label->GetComponent<engine::UILabel>()->SetText(YUUtils::GetText("TEXT_SEASON_2"));
    engine::Node* first = GetControl("ButtonTown");
    if (first) {
        engine::Node* parent = first->Parent();
        // Renamed before it is copied, so the original counts as number 1 and the copies run from
        // 2 to kTownButtons.
        first->SetName(engine::Format("ButtonTown ({0})", 1));
        for (int i = 2; i <= kTownButtons; ++i) {
            engine::Node* copy = engine::Instantiate(*first, parent);
            copy->SetName(engine::Format("ButtonTown ({0})", i));
            copy->SetLocalScale(engine::Vec3(1));
        }
        // Every button's relay gets its click from the bar; the copies are wired here.
        for (size_t i = 0; i < parent->ChildCount(); ++i) {
            engine::Node* button = parent->Child(i);
            auto* relay = button->GetComponent<UIButtonBase>();
            if (!relay) relay = button->AddComponent<UIButtonBase>();
            relay->Manager = engine::Ref<engine::Node>(GetNode());
            if (button != first)
                if (auto* ui = button->GetComponent<engine::UIButton>()) relay->Listen(*ui);
        }
    }
    // Needs the copies in place, since it walks the grid's children to give each its town.
    UpdateNavigationButtons();
    if (engine::Node* grid = Grid())
        if (auto* layout = grid->GetComponent<engine::UIGrid>()) layout->Reposition();
}

// _season is stored before UpdateNavigationButtons is called, because that method calls back here.
// When the world has moved from season 1 to 2, the inner call finds 2 already stored and returns
// at the first line; stored later, the two would call each other without end.
void UIMainNavigation::set_season(int season) {
    if (season == _season) return;
    _season = season;
    UpdateNavigationButtons();
    SetActive("Season1Enable", season == 1);
    SetActive("Season1Disable", season != 1);
    SetActive("Season2Enable", season == 2);
    SetActive("Season2Disable", season != 2);
    // Only the switch to the other season takes clicks, and OnClicked answers to just these two
    // names.
    SetColliderEnabled("Season1Disable", season != 1);
    SetColliderEnabled("Season2Disable", season != 2);
    // The column lays out only the switches shown: the two just shown take their places.
    if (engine::Node* seasons = GetControl("Seasons"))
        for (auto* layout : seasons->GetComponentsInChildren<engine::UILayoutBase>(true)) layout->Reposition();
}

void UIMainNavigation::UpdateNavigationButtons() {
    set_season(WorldControl::worldType());
    _navigationTowns.clear();
    // Season 1 counts its towns from 1, so index 2 is town 3; season 2 counts from 10, so index 2
    // is town 12. The list is always kTownButtons long, and in season 2 the indexes from
    // kSeason2Buttons on stay hidden.
    int firstTown = _season == 2 ? kSeason2FirstTown : 1;
    for (int i = 0; i < kTownButtons; ++i) _navigationTowns.push_back(firstTown + i);
    engine::Node* grid = Grid();
    if (!grid) return;
    for (size_t i = 0; i < grid->ChildCount(); ++i) {
        engine::Node* go = grid->Child(i);
        int index = static_cast<int>(i);
        bool shown = index < static_cast<int>(_navigationTowns.size()) && (_season == 1 || index < kSeason2Buttons);
        go->SetActive(shown);
        if (!shown) continue;
        UpdateNavigationButton(index, go);
        UpdateReward(index, go);
    }
    if (auto* layout = grid->GetComponent<engine::UIGrid>()) layout->Reposition();
    // Comes after the loop, as it counts the children left active.
    FitBackToButtons();
}

// Say the card is 1000 wide at x 0, the grid starts at -400 with cells of 100, and nine buttons
// were made. The ninth ends at 450, so the margin is 50. With three shown the right edge is -400 +
// 250 + 50 = -100: the card becomes 400 wide, centred on -300, and its left edge stays at -500.
void UIMainNavigation::FitBackToButtons() {
    // The bar's card ends just past its last button shown, with the margin it has past the
    // ninth, and the bar stands centred where it was made: the second season's three buttons
    // do not sit at one end of a card made for nine.
    engine::Node* back = GetControl("NavigationBack");
    auto* card = back ? back->GetComponent<engine::UISprite>() : nullptr;
    engine::Node* grid = Grid();
    auto* layout = grid ? grid->GetComponent<engine::UIGrid>() : nullptr;
    if (!card || !layout) return;
    int shown = 0;
    for (size_t i = 0; i < grid->ChildCount(); ++i) shown += grid->Child(i)->ActiveSelf() ? 1 : 0;
    const float cell = layout->cellWidth;
    const float gridX = grid->LocalPosition().x;
    // Measured once, before the first resize; taken again later, the shrunken card would pass for
    // the made one.
    if (!_madeCard) {
        _madeCard = MadeCard{card->Size().x, back->LocalPosition().x, GetNode()->LocalPosition().x};
        const float ninthRight = gridX + cell * (static_cast<float>(kTownButtons) - 0.5f);
        _madeCard->rightMargin = _madeCard->x + _madeCard->width / 2 - ninthRight;
    }
    const float left = _madeCard->x - _madeCard->width / 2;
    // With no button shown, the card keeps room for one.
    const float right = gridX + cell * (static_cast<float>(std::max(shown, 1)) - 0.5f) + _madeCard->rightMargin;
    const float centre = (left + right) / 2;
    card->SetSize(engine::Vec2(right - left, card->Size().y));
    const engine::Vec3 at = back->LocalPosition();
    back->SetLocalPosition(engine::Vec3(centre, at.y, at.z));
    const engine::Vec3 self = GetNode()->LocalPosition();
    const float scale = GetNode()->LocalScale().x;
    // Moves the whole bar back by as much as the card's centre has shifted, times the scale
    // because that shift is in the bar's own units. It starts from the stored rootX, so repeated
    // calls do not drift.
    GetNode()->SetLocalPosition(engine::Vec3(_madeCard->rootX - (centre - _madeCard->x) * scale, self.y, self.z));
}

// Without a user manager the town counts as closed. Index must lie within _navigationTowns, as
// at() throws otherwise.
void UIMainNavigation::UpdateNavigationButton(int index, engine::Node* go) {
    int town = _navigationTowns.at(index);
    auto* user = UserDataManager::instance();
    bool open = user && user->IsOpenCloud(static_cast<E_FRIENDS_TOWN_TYPE>(town));
    auto* sprite = go->Find("Sprite_Town");
    if (auto* s = sprite ? sprite->GetComponent<engine::UISprite>() : nullptr)
        s->SetSpriteName(open ? "btn_220_seaseon2_friendPark_select" : "btn_220_seaseon2_friendPark_lock");
    if (auto* label = go->Find("Label_Town"))
        label->GetComponent<engine::UILabel>()->SetText(open ? YUUtils::GetTownName(town) : "");
    if (auto* lock = go->Find("Sprite_Lock")) lock->SetActive(!open);
    if (auto* picture = go->Find("Sprite_TownPic")) {
        picture->SetActive(open);
        if (auto* s = picture->GetComponent<engine::UISprite>(); s && open)
            s->SetSpriteName("icon_town_" + std::to_string(town));
    }
    auto* relay = go->GetComponent<UIButtonBase>();
    if (!relay) return;
    // The handler may run after the bar is gone, so it holds a Ref and checks it.
    engine::Ref<UIMainNavigation> self(this);
    if (open)
        relay->onClicked = [self, town](engine::Node*, int) {
            if (auto* bar = self.Get()) bar->FocusTown(town);
        };
    else
        relay->onClicked = [](engine::Node*, int) {};
}

// The bell shows only during a visit and only on an open town; at home it is always turned off.
void UIMainNavigation::UpdateReward(int index, engine::Node* go) {
    int town = _navigationTowns.at(index);
    auto* user = UserDataManager::instance();
    bool open = user && user->IsOpenCloud(static_cast<E_FRIENDS_TOWN_TYPE>(town));
    const auto& visit = WorldVisitInfo::instance();
    bool reward = open && PlayerPlace::Visiting() && visit.HasSpecialReward(town);
    if (auto* mark = go->Find("Sprite_DecoBell_BG")) mark->SetActive(reward);
}

void UIMainNavigation::UpdateAllRewards() {
    engine::Node* grid = Grid();
    if (!grid) return;
    // Also bounded by the town list, which is empty until UpdateNavigationButtons has run.
    for (size_t i = 0; i < grid->ChildCount() && i < _navigationTowns.size(); ++i)
        UpdateReward(static_cast<int>(i), grid->Child(i));
}

void UIMainNavigation::FocusTown(int town) {
    engine::Log::Info("townType : {}", engine::EnumName(static_cast<E_FRIENDS_TOWN_TYPE>(town)));
    auto* world = WorldControl::instance();
    if (world) {
        bool visiting = PlayerPlace::Visiting();
        engine::Vec2 point =
            visiting ? WorldControl::GetVisitTownPosition(town) : WorldControl::GetAreaFocusPosition(town);
        // A visited town is shown at the town zoom; the player's own at its everyday view, which
        // shows our larger towns whole.
        world->GotoWorldPosition(engine::Vec3(-point, 0),
                                 visiting ? WorldControl::DEFAULT_TOWN_SCALE : WorldControl::EVERYDAY_TOWN_SCALE);
    }
    Sound::Play("sfx_003-01");
}

void UIMainNavigation::OnClicked(engine::Node* obj, int SlotNum) {
    engine::Log::Info("OnClicked : {}", obj->Name());
    UIBase::OnClicked(obj, SlotNum);
    auto& visit = WorldVisitInfo::instance();
    // In the town of a user whose key starts with "npc_", in upper or lower case, the season
    // cannot be switched; the base class has already had the click.
    if (PlayerPlace::Visiting() && engine::ToLowerAscii(visit.targetUserKey).starts_with("npc_")) return;
    int target = obj->Name() == "Season1Disable" ? 1 : obj->Name() == "Season2Disable" ? 2 : 0;
    if (target == 0) return;
    if (!WorldSeasonControl::instance().CheckChangeWorld(target)) return;
    bool visiting = PlayerPlace::Visiting();
    // Copied now, since the popup is answered later and the visit data may have changed by then.
    std::string key = visiting ? visit.targetUserKey : std::string();
    MessagePopupManager::instance()->PushMessage(
        YUUtils::GetText("TEXT_WORLD_MOVE_POP_" + std::to_string(target)), UIAction([target, visiting, key] {
            // On a visit the bar is refreshed from the callback given to ChangeWorld; at home the
            // key is empty, no callback is given, and the move icon is updated straight after the
            // call.
            if (visiting) {
                WorldSeasonControl::instance().ChangeWorld(target, key, false,
                                                           [](bool) { UIMainNavigation::UpdateNavigation(); });
            } else {
                WorldSeasonControl::instance().ChangeWorld(target, "", false, {});
                if (UIManager::Exists()) UIManager::instance()->UpdateMoveTownIcon(false);
            }
        }),
        UIAction(), YUUtils::GetText("cm_bt_cancel"), YUUtils::GetText("cm_bt_ok"), false, E_MSG_POPUP_STATE_OKCANCEL);
}

// Searches the visit bar's node tree with a stack of its own and returns the first navigation met,
// or null when the UI manager, the bar or the component is not there.
UIMainNavigation* UIMainNavigation::VisitBarNavigation() {
    if (!UIManager::Exists()) return nullptr;
    UIBase* bar = UIManager::instance()->GetUIBase(E_UI_LAYER_COMMON, kVisitBar);
    if (!bar) return nullptr;
    std::vector<engine::Node*> open{bar->GetNode()};
    while (!open.empty()) {
        engine::Node* node = open.back();
        open.pop_back();
        if (auto* navigation = node->GetComponent<UIMainNavigation>()) return navigation;
        for (size_t i = 0; i < node->ChildCount(); ++i) open.push_back(node->Child(i));
    }
    return nullptr;
}

// During a visit the hook, if set, takes the place of the search through the visit bar, and the
// main menu is left alone. UpdateReward chooses in the same way.
void UIMainNavigation::UpdateNavigation() {
    if (PlayerPlace::Visiting()) {
        if (visitBarUpdateNavigation)
            visitBarUpdateNavigation();
        else if (UIMainNavigation* navigation = VisitBarNavigation())
            navigation->UpdateNavigationButtons();
        return;
    }
    if (UIMainMenu::instance) UIMainMenu::instance->UpdateNavigation();
}

void UIMainNavigation::UpdateReward() {
    if (PlayerPlace::Visiting()) {
        if (visitBarUpdateAllRewards)
            visitBarUpdateAllRewards();
        else if (UIMainNavigation* navigation = VisitBarNavigation())
            navigation->UpdateAllRewards();
        return;
    }
    if (UIMainMenu::instance) UIMainMenu::instance->UpdateAllRewards();
}

MABREL_COMPONENT(UIMainNavigation)
