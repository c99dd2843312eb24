#include "game/tutorial/tutorial_lobby.h"

#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/core/game_data_manager.h"
#include "game/core/game_option_manager.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/lobby/ui_main_menu.h"
#include "game/lobby/ui_main_status.h"
#include "game/net/network_manager.h"
#include "game/quest/ui_quest.h"
#include "game/screens/stage/stage_types.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/ui_tutorial.h"
#include "game/ui/ui_dialog.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"

using engine::Node;
using engine::Ref;
using engine::Routine;
using engine::Vec2;
using engine::Vec3;

namespace {
// Our play button stands at the bottom edge: the arrow points down at it from above.
const Vec3 kPlayArrowOffset(0, 110, 0);

// A dialog step of the lobby lessons: portrait in slot 1, texts looked up by key.
Routine Say(int order, std::string key, std::string buttonKey, std::string portrait, bool dim, int width) {
    UIDialog::AddCharacter(1, portrait, false);
    const std::string button = buttonKey == "hide" ? buttonKey : buttonKey.empty() ? "" : YUUtils::GetText(buttonKey);
    if (TutorialManager* manager = TutorialManager::instance())
        co_await manager->ShowDialog(order, 1, YUUtils::GetText(key), dim, width, button, E_DIALOG_TYPE_NORMAL, 1000,
                                     1000, E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
}

void CloseDialog() {
    if (UIDialog* dialog = UIDialog::instance()) dialog->OnCloseUI();
}

void TurnArrow(Node* copy, const char* name, float degrees) {
    if (Node* arrow = copy ? copy->FindDeep(name) : nullptr) arrow->SetLocalRotation(degrees);
}

Routine EnsureDialog() {
    if (!UIDialog::instance())
        co_await UIManager::instance()->CreateUIAsync(E_UI_LAYER_QUEST, "ui_dialog",
                                                      E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true, false);
}
}  // namespace

// ---- the first stage from the play button -------------------------------------------------------

Routine TutorialTask_Lobby_Start::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
    TutorialManager* manager = TutorialManager::instance();
    UIManager* ui = UIManager::instance();
    manager->ClearUI();
    UIDialog::AddCharacter(1, "img_tutorial_npc_wait", false);
    co_await EnsureDialog();
    // The selected town's quest character waits, facing as it stands.
    if (WorldControl* world = WorldControl::instance())
        if (VXCommon* root = VXCommon::Existing())
            world->ActionQuestCharacter(static_cast<int>(root->selectTown()), E_WORLDPLAYER_STATE_WAIT_LOOP,
                                        E_WORLD_PLAYER_FLIP_CURRENT, -1);
    co_await Say(101, "TEXT_TUTO_01_01", "text_tuto_dialog_btn_02", "img_tutorial_npc_wait", false, 472);
    manager->ClearUI();
    CloseDialog();
    manager->SetDimming(true);
    co_await ShowTutorialGuide("Tutorial_LobbyGuide_1", 1, 1);
    if (!UIMainMenu::instance)
        co_await ui->CreateUIAsync(E_UI_LAYER_MAIN, "UI_MainMenu", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true);
    co_await engine::Seconds(0.2);
    while (!UIMainStatus::instance) co_await engine::Seconds(0.1);
    ui->SetMainUIState(E_MAIN_UI_STATE_SHOW, E_COMMONUI_STATE_SHOW, true);
    manager->ShowTutorialImage(1);
    co_await manager->FocusUIForClick(E_UI_LAYER_MAIN, "UI_MainMenu", "Button_GameStart", "Button_GameStart",
                                      kPlayArrowOffset, true, [](Node* copy) { TurnArrow(copy, "Sprite_Arrow", 0); });
    if (UIMainMenu* menu = UIMainMenu::instance) {
        menu->StopAllRoutines();
        menu->SetClickable(false);
    }
    manager->ClearUI();
    manager->SetDimming(false);
    manager->OnCompleteTutorial(E_TUTORIAL_LOBBY_START, true);
    Velmor::Game::StartMainStageReq req;
    req.set_stageno(1);
    Velmor::NetworkManager::Instance().Request<Velmor::Game::StartMainStageRes>(
        req, engine::Callback<const Velmor::Game::StartMainStageRes&>([](const Velmor::Game::StartMainStageRes& res) {
            if (UserDataManager* user = UserDataManager::instance()) user->SetGameStartTime();
            StageFlow::Data().ApplyStart(res, GameDataManager::Stars::Replace);
            GameStart(1);
        }));
}

void TutorialTask_Lobby_Start::GameStart(int stage) {
    // The lesson's stage skips the start popup, so it sets the gift-collect event's flag itself.
    UIChristmasIngameInfo::isOpenChrismasEvent =
        NetworkControl::GetCachedMessage<Velmor::Event::XMasGiftCollectEvent_NotiPush>() != nullptr &&
        StageFlow::SelectMode() == ZELT_StageType::NORMAL_STAGE;
    if (UserDataManager* user = UserDataManager::instance()) user->SetSelectStage(stage);
    StageFlow::StartGame();
}

// ---- the quest board and the first building -------------------------------------------------------

Routine TutorialTask_Lobby_Quest::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
    // Content without the quest board or the building-setting screen ends the lesson at its start.
    if (!ScreenExists("UI_Quest") || !ScreenExists("ui_buildingsetting")) {
        AbandonTutorial("the quest board is not built");
        co_return;
    }
    TutorialManager* manager = TutorialManager::instance();
    UIManager* ui = UIManager::instance();
    manager->ClearUI();
    if (!UIMainStatus::instance)
        co_await ui->CreateUIAsync(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE, true);
    co_await engine::Seconds(1);
    StartRoutine(AnimateBell());
    co_await EnsureDialog();
    co_await Say(101, "text_tuto_01_03", "text_tuto_01_03_btn", "img_tutorial_npc_idle", true, 472);
    manager->ClearUI();
    CloseDialog();
    if (WorldControl* world = WorldControl::instance())
        co_await world->GotoWorldPosition(Vec3(-113, -1, 0), 1.1f, 0.2f, Vec3(0, 0, 0));
    ui->SetCommonUIState(E_COMMONUI_STATE_HIDE, false);
    manager->SetDimming(true);
    manager->ShowCircleHole(Vec2(0, 50), 250);
    co_await manager->WaitForTouch(Vec2(0, 50), Vec2(250, 250));
    manager->HideBoxHole();
    ui->ChangeCommonUIState(E_COMMONUI_STATE_SHOW);
    co_await ui->CreateUIAsync(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, true);
    co_await engine::Seconds(0.1);
    co_await manager->FocusUIForClick(E_UI_LAYER_POPUP, "UI_Quest", "Button_QuestList", "Button_StartQuest",
                                      Vec3(160, 60, 0), true, [](Node* copy) { TurnArrow(copy, "Sprite_Arrow", 0); });
    // The press landed on the copy over the veil: the board hears it as its own row's.
    if (UIQuest* board = UIQuest::instance)
        if (Node* start = YUUtils::FindGameObject(board->GetNode(), "Button_StartQuest"))
            board->OnClicked(start, manager->uiTutorial() ? manager->uiTutorial()->lastClickSlot() : 0);
    manager->SetDimming(false);
    manager->ClearUI();
    while (!ui->GetUIObject(E_UI_LAYER_MAIN, "ui_buildingsetting")) co_await engine::Seconds(0.1);
    manager->SetTutorialInputLock(false);
    while (ui->GetUIObject(E_UI_LAYER_MAIN, "ui_buildingsetting")) co_await engine::Seconds(0.1);
    co_await engine::Seconds(6);
    manager->OnCompleteTutorial(E_TUTORIAL_LOBBY_QUEST, true);
}

Routine TutorialTask_Lobby_Quest::AnimateBell() {
    TutorialManager* manager = TutorialManager::instance();
    manager->ShowTutorialImage(2);
    Node* picture = manager->GetCreatedObject("Tutorial_2");
    if (picture) picture->SetLocalPosition(Vec3(0, 30, 0));
    co_await engine::Seconds(1.2);
    Node* material = picture ? picture->FindDeep("Sprite_Material_1") : nullptr;
    if (!material) co_return;
    co_await engine::Seconds(0.5);
}

// ---- special decorations and the deco bell ------------------------------------------------------

void TutorialTask_Lobby_SpecialDeco::SetEffSound(bool enable) {
    GameOptionManager options;
    if (!enable) {
        volume = options.GetOption(E_GAMEOPTION_EFFECT_SOUND);
        options.SetOption(E_GAMEOPTION_EFFECT_SOUND, 0);
    } else {
        options.SetOption(E_GAMEOPTION_EFFECT_SOUND, volume);
    }
}

Routine TutorialTask_Lobby_SpecialDeco::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
    // TODO(game/tutorial): the lesson itself, through the quest board's special tab and the
    // building-setting screen's variations; until it is written it ends at its start.
    AbandonTutorial("the quest board and the building-setting screen are not built");
}

// ---- the ranking and a visit ----------------------------------------------------------------------

Routine TutorialTask_Lobby_Ranking::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
    // TODO(game/social): the ranking list "UI_RankingList" and the visit bar "UIVisitWorld".
    AbandonTutorial("the ranking list is not built");
}

// ---- the post box ---------------------------------------------------------------------------------

Routine TutorialTask_Lobby_Post::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
    VXCommon* root = VXCommon::Existing();
    if (!root || root->prevCurrentScene() != "VXGame") co_await OnBeforeNoticePopup();
}

Routine TutorialTask_Lobby_Post::OnEnterWorld() { co_await TutorialTask::OnEnterWorld(); }

Routine TutorialTask_Lobby_Post::OnBeforeNoticePopup() {
    co_await TutorialTask::OnBeforeNoticePopup();
    TutorialManager* manager = TutorialManager::instance();
    co_await Say(306, "text_tuto_03_07", "text_tuto_03_07_btn", "img_tutorial_npc_wait", false, 472);
    CloseDialog();
    co_await MoveToPostObjectAsync(1.5f, 1);
    manager->SetDimming(true);
    manager->ShowCircleHole(Vec2(0, 50), 300);
    co_await Say(307, "text_tuto_03_08", "", "img_tutorial_npc_idle", true, 472);
    CloseDialog();
    manager->HideBoxHole();
    manager->ClearUI();
    manager->SetDimming(false);
    if (VXCommon* root = VXCommon::Existing()) root->m_bWasInFriendsTown = true;
    manager->OnCompleteTutorial(E_TUTORIAL_INDEX_POST, true);
}

// ---- the room-decoration guide ----------------------------------------------------------------------

Routine TutorialTask_Lobby_RoomDeco::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
    co_await ShowTutorialGuide("Tutorial_LobbyGuide_RoomDeco_A", 1, 3);
    co_await ShowTutorialGuide("Tutorial_LobbyGuide_RoomDeco_B", 2, 3);
    co_await ShowTutorialGuide("Tutorial_LobbyGuide_RoomDeco_C", 3, 3);
    TutorialManager::instance()->ClearUI();
    TutorialManager::instance()->OnCompleteTutorial(E_TUTORIAL_LOBBY_ROOMDECO, true);
}

MABREL_COMPONENT(TutorialTask_Lobby_Start)
MABREL_COMPONENT(TutorialTask_Lobby_Quest)
MABREL_COMPONENT(TutorialTask_Lobby_SpecialDeco)
MABREL_COMPONENT(TutorialTask_Lobby_Ranking)
MABREL_COMPONENT(TutorialTask_Lobby_RoomDeco)
MABREL_COMPONENT(TutorialTask_Lobby_Post)
