// The town screens' connections, installed when this library loads: the town's long press
// opens the building settings and fills the lobby's gauge, the lobby's menu gates the
// town's touches, and the screens reach the screen manager and the status bar.
#include <algorithm>
#include <memory>
#include <vector>

#include "content/Social.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/ui/progress.h"
#include "engine/ui/widget.h"
#include "game/app/event_state_manager.h"
#include "game/app/network_control.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/lobby/ui_main_menu.h"
#include "game/lobby/ui_main_navigation.h"
#include "game/lobby/ui_main_status.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/quest/quest_hooks.h"
#include "game/quest/quest_manager.h"
#include "game/quest/ui_quest.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/town_ui/town_ui_hooks.h"
#include "game/town_ui/ui_building_setting.h"
#include "game/town_ui/ui_heart_tree.h"
#include "game/town_ui/ui_room_deco.h"
#include "game/town_ui/ui_room_deco_reward.h"
#include "game/town_ui/ui_visit_world.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_control.h"
#include "game/world/world_effects.h"
#include "game/world/world_heart_tree.h"
#include "game/world/world_input.h"
#include "game/world/world_special_reward.h"
#include "game/world/world_visit_info.h"

namespace {

// The right edge of the lobby's left column as a part of the window's width, at the height
// `rowY` (a part of the window's height): its buttons, and the opened menu's card, that reach
// that row; nothing while the column is slid away or the lobby is gone.
float LobbyLeftCover(float rowY) {
    UIMainMenu* menu = UIMainMenu::instance;
    if (!menu || !menu->GetNode()->ActiveInHierarchy()) return 0;
    float right = 0;
    for (const char* name : {"Button_StarMap", "Button_Quest", "ExpandToggle", "ExpandBG"}) {
        engine::Node* node = menu->GetNode()->FindDeep(name);
        auto* widget = node && node->ActiveInHierarchy() ? node->GetComponent<engine::UIWidget>() : nullptr;
        engine::Camera* camera = widget ? engine::Camera::ForNode(*node) : nullptr;
        if (!camera) continue;
        float low = 1, high = 0, edge = 0;
        for (engine::Vec2 corner : widget->WorldCorners()) {
            const engine::Vec2 at = camera->WorldToViewport(corner);
            low = std::min(low, at.y);
            high = std::max(high, at.y);
            edge = std::max(edge, at.x);
        }
        if (rowY >= low && rowY <= high) right = std::max(right, edge);
    }
    return right;
}

// The heart tree's decoration strip, while it is open: its card, its ribbon and its two buttons
// as boxes of the window.
std::vector<engine::Rect> DecoStripCover() {
    std::vector<engine::Rect> boxes;
    UIBase* strip =
        UIManager::Exists() ? UIManager::instance()->GetUIBase(E_UI_LAYER_MAIN, "UI_BonusDecoSelect") : nullptr;
    if (!strip || !strip->GetNode()->ActiveInHierarchy()) return boxes;
    for (const char* name : {"Sprite_BG", "Ribbon", "Button_Guide", "Button_Close"}) {
        engine::Node* node = strip->GetControl(name);
        auto* widget = node && node->ActiveInHierarchy() ? node->GetComponent<engine::UIWidget>() : nullptr;
        engine::Camera* camera = widget ? engine::Camera::ForNode(*node) : nullptr;
        if (!camera) continue;
        engine::Vec2 low(1e9f), high(-1e9f);
        for (engine::Vec2 corner : widget->WorldCorners()) {
            const engine::Vec2 at = camera->WorldToViewport(corner);
            low = engine::Vec2(std::min(low.x, at.x), std::min(low.y, at.y));
            high = engine::Vec2(std::max(high.x, at.x), std::max(high.y, at.y));
        }
        boxes.push_back({low.x, low.y, high.x - low.x, high.y - low.y});
    }
    return boxes;
}

engine::Node* Gauge() {
    UIMainMenu* menu = UIMainMenu::instance;
    return menu ? menu->GetNode()->FindDeep("Progress_ModifyGauge", true) : nullptr;
}

// Opens the screen and runs `closed` once it has gone; the routine lives on the manager.
engine::Routine OpenBuildSetting(int objectId, std::function<void()> closed) {
    UIBuildingSetting::Initialize(objectId);
    UIBuildingSetting::isQuest = false;
    co_await UIManager::instance()->CreateUIAsync(E_UI_LAYER_MAIN, "ui_buildingsetting",
                                                  E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true, false);
    co_await UIBuildingSetting::WaitForCompleteBuild(nullptr);
    closed();
}

// A quest's building step: the screen in quest mode, until the player has applied a look
// (the quest keeps it) or closed it (the quest is cancelled).
engine::Routine QuestBuildSetting(QuestManager* runner, int objectId, bool* skipBuildPrefab) {
    UIBuildingSetting::Initialize(objectId);
    UIBuildingSetting::isQuest = true;
    UIBuildingSetting::m_bSkipBuildPrefab = false;
    if (!UIBuildingSetting::instance)
        co_await UIManager::instance()->CreateUIAsync(E_UI_LAYER_MAIN, "ui_buildingsetting",
                                                      E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true, false);
    co_await UIBuildingSetting::WaitForCompleteBuild(runner);
    if (skipBuildPrefab) *skipBuildPrefab = UIBuildingSetting::m_bSkipBuildPrefab;
}

void Install() {
    QuestHooks::Get().buildSetting = [](QuestManager* runner, int objectId, bool* skip) {
        return QuestBuildSetting(runner, objectId, skip);
    };
    WorldInputHooks::mainMenuBlocks = [] {
        if (!VXCommon::Existing()) return false;  // a town alone (tests, tools) takes touches
        UIMainMenu* menu = UIMainMenu::instance;
        return !menu || menu->IsDestroying() || !menu->GetClickable();
    };
    WorldInputHooks::mainMenuPress = [] {
        UIMainMenu* menu = UIMainMenu::instance;
        if (!menu || !menu->isOpenMenu()) return false;
        menu->set_isOpenMenu(false);
        menu->RequestConfirmNewWorld();
        if (VXCommon* root = VXCommon::Existing())
            if (root->soundManager) root->soundManager->PlayEffSound("sfx_005(out)");
        return true;
    };
    WorldInputHooks::gauge = [](float value, bool shown) {
        engine::Node* gauge = Gauge();
        if (!gauge) return;
        gauge->SetActive(shown);
        if (auto* bar = gauge->GetComponentInChildren<engine::UIProgressBar>(true)) bar->SetValue(value);
    };
    WorldInputHooks::placeGauge = [](engine::Vec2 screen) {
        engine::Node* gauge = Gauge();
        VXCommon* root = VXCommon::Existing();
        if (!gauge || !root || !root->UICamera() || !gauge->Parent()) return;
        engine::Vec2 world = root->UICamera()->ScreenToWorld(screen);
        engine::Vec2 local = gauge->Parent()->WorldToLocal(world);
        // Over the building pressed, kept clear of the screen's top and bottom bars.
        float y = std::clamp(local.y, WorldInputControl::kGaugeMinY, WorldInputControl::kGaugeMaxY);
        gauge->SetLocalPosition(engine::Vec2(local.x, y));
    };
    WorldInputHooks::buildSettingOpen = [] { return UIBuildingSetting::instance != nullptr; };
    WorldInputHooks::openBuildSetting = [](int objectId, std::function<void()> closed) {
        if (!UIManager::Exists()) return closed();
        UIManager::instance()->StartRoutine(OpenBuildSetting(objectId, std::move(closed)));
    };
    WorldControlHooks::confirmNewWorld = [] {
        if (UIMainMenu* menu = UIMainMenu::instance) menu->RequestConfirmNewWorld();
    };
    WorldSeasonObject::updateNavigation = [] { UIMainNavigation::UpdateNavigation(); };
    UIHooks::Get().updateNavigation = [] { UIMainNavigation::UpdateNavigation(); };
    WorldDoorObject::gameFriendsUserKeys = [] { return UserProfileManager::instance().GetGameFriendsUserKeys(); };
    WorldVisitInfo::isKitFriend = [](const std::string& key) {
        return UserProfileManager::instance().orvaneFriends.Find(key) != nullptr;
    };
    WorldVisitInfo::npcProfile = [](int which) {
        return which == 2 ? UserProfileManager::instance().NPC_2() : UserProfileManager::instance().NPC_1();
    };
    // Back from a room stage, the town reopens the room; its stages start from their popup.
    EventStateManager::RegisterCustomReturn("UIRoomDeco", {[] {
                                                               UIRoomDeco::RequestEnter();
                                                               return true;
                                                           },
                                                           "UI_RoomDeco"});
    UIGameStartRoomDeco::themeNo = [] { return UIRoomDeco::ThemeNo; };
    UIGameStartRoomDeco::silverNo = [] { return UIRoomDeco::silverNo(); };
    UIGameStartRoomDeco::showSilverBells = [] {
        if (UIMainStatus* status = UIMainStatus::instance) status->set_bellType(E_MAIN_BELL_TYPE::SILVER);
    };
    LobbyActions::EventButtons()["Button_RoomDeco"] = [] {
        if (!UIRoomDeco::instance) UIRoomDeco::RequestEnter();
    };
    WorldHeartTreeHooks::openVisitorBook = [] { UIHeartTree::RequestEnter(nullptr); };
    WorldHeartTreeHooks::visitBarChanged = [] {
        if (UIVisitWorld* bar = UIVisitWorld::instance) {
            bar->UpdateTargetUser();
            bar->UpdateFriendsList();
        }
    };
    WorldSpecialRewardHooks::navigationRewardsChanged = [] { UIMainNavigation::UpdateReward(); };
    WorldSpecialRewardHooks::leftCover = [](float rowY) { return LobbyLeftCover(rowY); };
    WorldSpecialRewardHooks::lowerCover = [] { return DecoStripCover(); };
    UIMainNavigation::visitBarUpdateNavigation = [] {
        if (UIVisitWorld* bar = UIVisitWorld::instance) bar->UpdateNavigation();
    };
    UIMainNavigation::visitBarUpdateAllRewards = [] {
        if (UIVisitWorld* bar = UIVisitWorld::instance) bar->UpdateAllRewards();
    };
    QuestHooks::Get().showDecoBells = [] {
        if (UIMainStatus* status = UIMainStatus::instance) status->set_bellType(E_MAIN_BELL_TYPE::DECO);
    };
    QuestHooks::Get().showNormalBells = [](bool redraw) {
        if (UIMainStatus* status = UIMainStatus::instance) {
            status->set_bellType(E_MAIN_BELL_TYPE::NORMAL);
            if (redraw) status->UpdateBell();
        }
    };
}

[[maybe_unused]] const bool kInstalled = [] {
    Install();
    return true;
}();

}  // namespace
