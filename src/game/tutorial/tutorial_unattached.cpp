/*
 * Runs seven scripted lessons as coroutines that lead the player through a screen or a town one
 * step at a time. A lesson first awaits its TutorialTask base, then alternates guide speeches with
 * waits for a press, a double tap or a screen. The helpers at the top do the speaking, clearing
 * and lookups for them. The lessons share the manager's overlay, dimming and input lock and the
 * world's quest and input flags, so what a script switches on has to be switched back on its way
 * out. Singletons may go away during a wait, which is why many are fetched again afterwards.
 */
#include "game/tutorial/tutorial_unattached.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "game/app/vx_common.h"
#include "game/characters/world_character.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/platform/platform_manager.h"
#include "game/quest/quest_types.h"
#include "game/quest/ui_quest.h"
#include "game/social/ui_ranking_list.h"
#include "game/town_ui/ui_visit_world.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/ui_dialog.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_control.h"
#include "game/world/world_drag_panel.h"
#include "game/world/world_visit_info.h"

using engine::Node;
using engine::Ref;
using engine::Routine;
using engine::Vec2;
using engine::Vec3;

namespace {

// The lessons' screens as this game names them: the lobby's main menu, its ranking button
// (the friend list), and the visit bar with its way home.
constexpr const char* kMainMenu = "UI_MainMenu";
constexpr const char* kFriendsButton = "Button_Ranking";
constexpr const char* kVisitBar = "UI_VisitWorld";

// A speech of these lessons: slot 1, undimmed unless asked, depth and order 1000. The text
// key takes the home town's variant unless `plainKey`; the portrait is a format of the home
// town's guide name.
Routine Speak(int order, std::string portrait, std::string key, std::string buttonKey, bool dim = false,
              bool plainKey = false) {
    // The portrait pattern is only known at run time, hence fmt::runtime: "{0}_question" with the
    // guide name "pelmy" becomes "pelmy_question". The character is set before the text is shown.
    UIDialog::AddCharacter(1, fmt::format(fmt::runtime(portrait), TutorialTask::GetSelectedCharName(true)), false);
    const std::string text = YUUtils::GetText(plainKey ? key : TutorialTask::GetSelectedCharDialog(key));
    // An empty button key means a speech without a button label; it skips the text lookup and
    // passes an empty string on.
    const std::string button = buttonKey.empty() ? std::string() : YUUtils::GetText(buttonKey);
    // The strings are taken by value or kept as locals, so they live in the coroutine's frame for
    // as long as the dialog is awaited.
    if (TutorialManager* manager = TutorialManager::instance())
        co_await manager->ShowDialog(order, 1, text, dim, 472, button);
}

void CloseDialog() {
    if (UIDialog* dialog = UIDialog::instance()) dialog->OnCloseUI();
}

// Takes down the overlay and then the dialog, but leaves the dimming as it is; a caller that wants
// the screen bright again sets that itself.
void ClearAndClose() {
    if (TutorialManager* manager = TutorialManager::instance()) manager->ClearUI();
    CloseDialog();
}

// Marks the world as busy with a quest while a lesson directs it. Calls come in pairs, on and then
// off; without a world the call does nothing.
void QuestMode(bool on) {
    if (WorldControl* world = WorldControl::instance()) world->set_isQuestProcessing(on);
}

// Turns the copy's arrow, about its parent or, with `world`, on the screen whatever turns
// the copy stands in.
void TurnArrow(Node* copy, float degrees, bool world = false) {
    // A missing copy or a copy without an arrow is accepted, so focus callbacks can pass their
    // node straight through.
    Node* arrow = copy ? copy->FindDeep("Sprite_Arrow") : nullptr;
    if (!arrow) return;
    if (world)
        arrow->SetRotation(degrees);
    else
        arrow->SetLocalRotation(degrees);
}

// Where a town point stands on the overlay, through the town camera; none without it.
std::optional<Vec3> OverlayPosition(Vec3 world) {
    WorldControl* control = WorldControl::instance();
    WQWorldDragPanel* panel = control ? control->dragPanel() : nullptr;
    engine::Camera* camera = panel ? panel->camera() : nullptr;
    if (!camera) return std::nullopt;
    const Vec2 v = camera->WorldToViewport(Vec2(world.x, world.y));
    const Vec2 screen = TutorialManager::GetCurScreenVec();
    // The viewport runs from 0 to 1 from a corner while the overlay counts from its centre, so
    // half the screen is taken off. On a 1280 by 720 screen, a viewport point of (0.75, 0.5)
    // becomes (960 - 640, 360 - 360), that is (320, 0).
    return Vec3(v.x * screen.x - screen.x * 0.5f, v.y * screen.y - screen.y * 0.5f, 0);
}

// Finds a master row by its key name instead of its id by walking the whole table, so it costs a
// full scan when nothing matches. The row type is read off the return type of Master::Find, which
// is never called here. The result is null for a missing table, an empty key or an unknown key.
template <class Master>
auto RowByKey(const std::string& key) -> decltype(std::declval<Master>().Find(0)) {
    using Row = typename decltype(std::declval<Master>().Find(0))::element_type;
    auto* master = SQLiteDataManager::instance().GetMasterData<Master>();
    if (!master || key.empty()) return nullptr;
    for (const auto& [id, row] : master->GetDataList())
        if (auto typed = std::dynamic_pointer_cast<Row>(row); typed && typed->keyname == key) return typed;
    return nullptr;
}

}  // namespace

// ---- from the town into the first stage ------------------------------------------------------

Routine TutorialTask_1_GuideToGame::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
    TutorialManager* manager = TutorialManager::instance();
    if (manager) manager->ClearUI();
    UserDataManager* user = UserDataManager::instance();
    // The walk to the start button only fits a player whose current stage is 1. Otherwise the
    // building lesson is started in its place if it is not complete yet, and this one is then
    // reported complete.
    if (!user || user->GetCurStage() != 1) {
        if (manager && !manager->IsCompledted(E_TUTORIAL_INDEX_BUILD_A_BUILDING)) {
            manager->StartRoutine(manager->StartTutorial(E_TUTORIAL_INDEX_BUILD_A_BUILDING, {}, true));
            manager->OnCompleteTutorial(m_eTutoIndex, true);
        }
        co_return;
    }
    QuestMode(true);
    const int town = GetSelectedTown();
    // The town is captured by value and the world is looked up on each call, so the guide can be
    // posed after any wait, even if the world has gone in the meantime.
    auto act = [town](E_WORLDPLAYER_STATE state) {
        if (WorldControl* world = WorldControl::instance())
            world->ActionQuestCharacter(town, state, E_WORLD_PLAYER_FLIP_CURRENT, -1);
    };
    act(E_WORLDPLAYER_STATE_WAIT_LOOP);
    co_await Speak(101, "{0}_question", "TEXT_TUTO_01_01", "TEXT_DIALOG_CHECK_GUIDE");
    ClearAndClose();
    co_await ShowTutorialGuide("tuto_material", 1, 1);
    act(E_WORLDPLAYER_STATE_CLAP_LOOP);
    co_await Speak(103, "{0}_smile", "TEXT_TUTO_01_03", "TEXT_TUTO_01_03_BTN");
    ClearAndClose();
    act(E_WORLDPLAYER_STATE_IDLE_1);
    // The main menu has to be there before the focus below can find its start button; the extra
    // second gives it time to settle.
    co_await UIManager::instance()->CreateUIAsync(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT,
                                                  true);
    co_await engine::Seconds(1);
    if (!manager) co_return;
    co_await manager->FocusUIForClick(E_UI_LAYER_MAIN, kMainMenu, "Button_GameStart", "Button_GameStart",
                                      Vec3(8, -150, 0), true, [](Node* copy) { TurnArrow(copy, 180); });
    // The overlay and the dimming go before the game starts, so that neither is left standing over
    // the stage.
    manager->ClearUI();
    manager->SetDimming(false);
    if (VXCommon* root = VXCommon::Existing()) root->UpdateWorldPosition();
    GameStart();
    QuestMode(false);
    // The manager is fetched anew after the waits; if it is gone, no completion is reported.
    if (TutorialManager* still = TutorialManager::instance()) still->OnCompleteTutorial(m_eTutoIndex, true);
}

// ---- a building's variation -------------------------------------------------------------------

std::string TutorialTask_8_ChangeTownObject::FirstQuestKey(std::string guideName) {
    if (guideName == "pelmie") guideName = "pelmy";
    return fmt::format("{0}_101s", guideName);
}

int TutorialTask_8_ChangeTownObject::FindOutFirstBuildedID() {
    const std::string key = FirstQuestKey(GetSelectedCharName(true));
    // Tested apart from the row, so that a table that is not loaded gives 0 quietly and the error
    // below is logged only for a missing quest.
    if (!SQLiteDataManager::instance().GetMasterData<QuestdataMaster>()) return 0;
    auto quest = RowByKey<QuestdataMaster>(key);
    if (!quest) {
        engine::Log::Error("Quest For Tutorial does not exist!! : {}", key);
        return 0;
    }
    // Each step names the next: a loop in the table ends the search as a missing step does.
    std::string next = quest->start_subquest;
    for (int guard = 0; guard < 10000 && !next.empty(); ++guard) {
        auto step = RowByKey<QuestsubdataMaster>(next);
        if (!step) return 0;
        // The first focus step in the chain decides. Its opt1 is read as a number, and text that
        // is no number reads as 0, the same answer as finding no building.
        if (step->type == E_SUBQUEST_TYPE_OBJECT_FOCUS || step->type == E_SUBQUEST_TYPE_POSITION_FOCUS)
            return std::atoi(step->opt1.c_str());
        next = step->next_sub_quest;
    }
    return 0;
}

Routine TutorialTask_8_ChangeTownObject::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
    TutorialManager* manager = TutorialManager::instance();
    QuestMode(true);
    const int id = FindOutFirstBuildedID();
    // The lesson needs a building the player already owns. Without one it undoes the quest mode
    // set above, unregisters itself and releases the input lock, and it reports no completion,
    // because nothing was taught.
    if (!TownObjectManager::Get().HasPurchased(id) || !manager) {
        QuestMode(false);
        if (manager) {
            manager->UnRegisterTuto(m_eTutoIndex);
            manager->SetTutorialInputLock(false);
        }
        co_return;
    }
    co_await Speak(201, "{0}_question", "TEXT_TUTO_02_01", "TEXT_DIALOG_CHECK_GUIDE");
    ClearAndClose();
    manager->SetDimming(false);
    co_await engine::Seconds(1);
    // The steps follow the player's own way: pick the building, wait for its settings screen, then
    // choose a variation. Each wait relies on the state the one before it left behind.
    co_await WaitForObjectPickking(id, 1.5f, 1);
    co_await WaitForBuildingUI(id);
    UIManager* ui = UIManager::instance();
    // Raises the list of variations to depth and order 1000 on the CommonUI layer. This has to
    // follow the wait above, since the screen does not exist before it.
    if (Node* screen = ui->GetUIObject(E_UI_LAYER_MAIN, "ui_buildingsetting"))
        SetPanelDepthOrder(screen, "ListView", engine::Layers::NameToLayer("CommonUI"), 1000, 1000);
    // The super popup mode is held only around the choice of a variation and is dropped straight
    // after it, so that later popups are not affected.
    ui->SetUseSuperPopup(true);
    co_await WaitForBuilding(id, [] {});
    ui->SetUseSuperPopup(false);
    co_await engine::Seconds(2);
    // The closing speech needs a dialog on screen; if none is left after the building screens, one
    // is made and awaited first.
    if (!UIDialog::instance())
        co_await ui->CreateUIAsync(E_UI_LAYER_QUEST, "ui_dialog", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true);
    co_await Speak(203, "{0}_smile", "TEXT_TUTO_02_03", "");
    ClearAndClose();
    QuestMode(false);
    if (TutorialManager* still = TutorialManager::instance()) still->OnCompleteTutorial(m_eTutoIndex, true);
}

// ---- the map's double taps ------------------------------------------------------------------

Routine TutorialTask_9_WorldmapDoubleTap::OnEnterWorldComplete() {
    // The script hangs on the end of world entry and not on DoTutorialTask, because it moves the
    // town view from its first step.
    co_await TutorialTask::OnEnterWorldComplete();
    TutorialManager* manager = TutorialManager::instance();
    WorldControl* world = WorldControl::instance();
    if (!manager || !world) co_return;
    // World input stays off through both taps and the speeches between them, and is given back
    // just before completion.
    world->SetTutorialInputEnable(false);
    co_await world->GotoCurrentTownAsync(0.5f);
    co_await Speak(601, "{0}_front", "TEXT_TUTO_06_01", "TEXT_TUTO_06_01_BTN");
    ClearAndClose();
    manager->SetDimming(false);
    co_await engine::Seconds(0.2);
    // Overlay coordinates start at the centre, so the zero vector puts the first mark in the
    // middle of the screen.
    Ref<Node> mark = manager->AddDoubleTouchUI(Vec3(0, 0, 0));
    co_await WaitForDoubleTap();
    if (mark) engine::Destroy(mark.Get());
    // The script passes the double tap on to the world itself once its own wait has ended.
    if (WorldControl* w = WorldControl::instance()) w->OnTutorialDoubleClicked();
    co_await engine::Seconds(0.5);
    co_await Speak(603, "{0}_good", "TEXT_TUTO_06_03", "TEXT_TUTO_06_03_BTN");
    ClearAndClose();
    co_await engine::Seconds(0.3);
    const int town = GetSelectedTown();
    world = WorldControl::instance();
    // The second mark stands on the player's own town, so its place is worked out only now, after
    // the first double tap has changed the view. Without a world or a town camera this step is
    // skipped and the lesson still completes.
    if (auto place = world ? OverlayPosition(world->GetTownAbsPosition(town)) : std::nullopt) {
        Ref<Node> second = manager->AddDoubleTouchUI(*place);
        co_await WaitForDoubleTap();
        if (second) engine::Destroy(second.Get());
        Sound::Play("sfx_011");
        if (WorldControl* w = WorldControl::instance()) co_await w->GotoTownAsync(town, 0.5f, false, false);
    }
    if (WorldControl* w = WorldControl::instance()) w->SetTutorialInputEnable(true);
    if (TutorialManager* still = TutorialManager::instance()) still->OnCompleteTutorial(m_eTutoIndex, true);
}

// ---- the guest book and user level 6 ----------------------------------------------------------

Routine TutorialTaskUI_2_1_GuestBook::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    // The shortest lesson: one undimmed speech without a button label, then completion.
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
    if (TutorialManager* manager = TutorialManager::instance()) manager->SetDimming(false);
    co_await engine::Seconds(1);
    co_await Speak(801, "{0}_idle", "TEXT_TUTO_08_01", "");
    ClearAndClose();
    if (TutorialManager* manager = TutorialManager::instance()) manager->OnCompleteTutorial(m_eTutoIndex, true);
}

Routine TutorialTaskUI_4_1_UserLevel6::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
    TutorialManager* manager = TutorialManager::instance();
    if (!manager) co_return;
    // The hole is placed before the dimming comes on, so the highlighted area is already open when
    // the rest darkens. The speech asks for dimming too and uses the plain text key, which makes
    // its text the same for each home town.
    manager->ShowBoxHole(Vec2(0, 96), Vec3(835, 290, 0));
    manager->SetDimming(true);
    co_await Speak(408, "{0}_smile", "TEXT_TUTO_04_08", "TEXT_TUTO_04_08_BTN", true, true);
    if (TutorialManager* still = TutorialManager::instance()) {
        still->HideBoxHole();
        CloseDialog();
        still->SetDimming(false);
        // This lesson ends without OnCompleteTutorial, so it has to unregister itself and release
        // the input lock here.
        still->UnRegisterTuto(m_eTutoIndex);
        still->SetTutorialInputLock(false);
    }
}

// ---- the friend list and a friend's town --------------------------------------------------------

Routine TutorialTaskUI_1_1_FriendList::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
    // Only takes the input lock; the speaking and pointing wait for OnEnterWorldComplete, when the
    // town is there to point at.
    if (TutorialManager* manager = TutorialManager::instance()) manager->SetTutorialInputLock(true, false);
}

Routine TutorialTaskUI_1_1_FriendList::OnEnterWorldComplete() {
    co_await TutorialTask::OnEnterWorldComplete();
    TutorialManager* manager = TutorialManager::instance();
    if (!manager) co_return;
    manager->SetDimming(false);
    co_await engine::Seconds(1);
    co_await Speak(701, "{0}_question", "TEXT_TUTO_07_01", "TEXT_TUTO_07_01_BTN");
    CloseDialog();
    manager->SetDimming(true);
    // The menu is expanded first and the friends button pressed second. Between the two the
    // overlay is cleared, so the first copy is gone before the next one is made.
    co_await manager->FocusUIForClick(E_UI_LAYER_MAIN, kMainMenu, "Button_Expand", "Button_Expand", Vec3(0, 45, 0),
                                      true, [](Node* copy) {
                                          if (!copy) return;
                                          // The copy's animator is stopped before the arrow is
                                          // turned, so that no running animation moves the copy or
                                          // its arrow.
                                          if (auto* anim = copy->GetComponent<engine::Animator>())
                                              anim->SetEnabled(false);
                                          TurnArrow(copy, 180, true);
                                      });
    co_await engine::NextFrame();
    manager->ClearUI();
    co_await engine::Seconds(0.5);
    co_await manager->FocusUIForClick(E_UI_LAYER_MAIN, kMainMenu, kFriendsButton, kFriendsButton, Vec3(0, 30, 0), true,
                                      {});
    manager->ClearUI();
    // The list opens in its own time: the loop below looks every tenth of a second until the
    // instance exists, and one more second passes before the guide speaks.
    manager->SetDimming(false);
    while (!UIRankingList::instance) co_await engine::Seconds(0.1);
    co_await engine::Seconds(1);
    co_await Speak(702, "{0}_front", "TEXT_TUTO_07_02", "TEXT_TUTO_07_02_BTN");
    CloseDialog();
    manager->SetDimming(true);
    // The first friend's row: the board's first row that is neither the player's nor the invite.
    Ref<Node> visit;
    if (UIRankingList* list = UIRankingList::instance) {
        const std::string own = PlatformManager::Existing() ? PlatformManager::Existing()->userKey() : std::string();
        // Only the first fitting row is tried. With rows for the player, the invite, friend A and
        // friend B, the loop skips two, takes A and stops; if A has no item or no visit button, B
        // is not tried and the lesson is abandoned below.
        for (const auto& row : list->rows()) {
            if (row.userKey == own || row.userKey == UIRankingList::kInviteKey) continue;
            if (Node* item = list->GetFriendListItem(row.userKey))
                visit = YUUtils::FindGameObject(item, "Button_VisitHome");
            break;
        }
    }
    if (!visit) {
        // No friend row to press: the lesson lets go of the player, storing nothing.
        AbandonTutorial("the friend list has no row to visit");
        co_return;
    }
    co_await manager->FocusUIForClick(visit, "Button_VisitHome", Vec3(0, 30, 0), true, [](Node*) {});
    if (VXCommon* root = VXCommon::Existing()) root->m_bWasInFriendsTown = true;
    // The next lesson is started before the visit is pressed, because its script waits for the
    // friend's town to be entered and must be in place by then.
    manager->StartRoutine(manager->StartTutorial(E_TUTORIALUI_INDEX_FRIEND_TOWN, {}, true));
    manager->OnCompleteTutorial(E_TUTORIALUI_INDEX_FRIEND_LIST, true);
    manager->ClearUI();
    manager->SetDimming(false);
    // The real press comes last, after the overlay and dimming are gone. The button is tested
    // again because the row may have disappeared while the player was being waited for.
    if (visit) OnClicked(visit->Parent(), "Button_VisitHome");
}

Routine TutorialTaskUI_1_1_FriendsTown::OnEnterWorldComplete() {
    co_await TutorialTask::OnEnterWorldComplete();
    co_await engine::Seconds(1);
    // An open quest board would cover the town, so it is closed before the view moves to the heart
    // tree.
    if (UIQuest* board = UIQuest::instance) board->OnCloseUI();
    engine::Log::Error("MoveToHeartTreeObjectAsync");
    co_await MoveToHeartTreeObjectAsync(1, 1);
    TutorialManager* manager = TutorialManager::instance();
    if (!manager) co_return;
    VXCommon* root = VXCommon::Existing();
    // A friend visited before today holds no gift for the player: no gift popup comes.
    const auto& visit = WorldVisitInfo::instance();
    const bool visited = std::find(visit.NoHeartTreeGiftUserKeys.begin(), visit.NoHeartTreeGiftUserKeys.end(),
                                   visit.targetUserKey) != visit.NoHeartTreeGiftUserKeys.end();
    // If the target's key is in the list of friends without a gift, the script goes straight on to
    // the clearing below; waiting for the popup's button would then hold the lesson up.
    if (!visited) {
        co_await manager->FocusUIForClick(E_UI_LAYER_POPUP, "UI_MessagePopup", "Confirm_Button", "Confirm_Button",
                                          Vec3(0, -70, 0), true, [](Node* copy) { TurnArrow(copy, 180); });
        // The popup is looked up again after the wait, as it may have closed by then; only one
        // that is still open is confirmed.
        if (Node* popup = UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, "UI_MessagePopup"))
            OnClicked(popup, "Confirm_Button");
    }
    manager->ClearUI();
    if (root) root->UnlockGoogleGamesAchievement("Achievement_GetHeart_HeartTree");
    // Completion is reported before the way home, so a player who leaves during the last speech
    // has still finished. It passes false where the other lessons here pass true, and the script
    // unregisters itself at its end.
    manager->OnCompleteTutorial(m_eTutoIndex, false);
    co_await Speak(704, "{0}_front", "TEXT_TUTO_07_03", "TEXT_TUTO_07_03_BTN");
    CloseDialog();
    manager->SetDimming(true);
    co_await manager->FocusUIForClick(E_UI_LAYER_COMMON, kVisitBar, "Button_MyTown", "Button_MyTown", Vec3(0, 45, 0),
                                      true, {});
    // Clears the copy of the home button, then releases the lock before unregistering, which
    // leaves the player free to act on the way back.
    if (TutorialManager* still = TutorialManager::instance()) {
        still->ClearUI();
        still->SetTutorialInputLock(false);
        still->UnRegisterTuto(m_eTutoIndex);
    }
}

// One line for each lesson class that the header declares; a lesson added there needs its line
// here as well.
MABREL_COMPONENT(TutorialTask_1_GuideToGame)
MABREL_COMPONENT(TutorialTask_8_ChangeTownObject)
MABREL_COMPONENT(TutorialTask_9_WorldmapDoubleTap)
MABREL_COMPONENT(TutorialTaskUI_2_1_GuestBook)
MABREL_COMPONENT(TutorialTaskUI_4_1_UserLevel6)
MABREL_COMPONENT(TutorialTaskUI_1_1_FriendList)
MABREL_COMPONENT(TutorialTaskUI_1_1_FriendsTown)
