#include "game/tutorial/tutorial_lobby.h"
#include "game/tutorial/tutorial_lobby_steps.h"

#include <memory>
#include <optional>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "engine/anim/tween_component.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/content/master_data.h"
#include "game/core/game_data_manager.h"
#include "game/core/game_option_manager.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/lobby/ui_main_menu.h"
#include "game/lobby/ui_main_status.h"
#include "game/net/network_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/quest/ui_quest.h"
#include "game/screens/stage/stage_types.h"
#include "game/social/ui_ranking_list.h"
#include "game/town_ui/ui_building_setting.h"
#include "game/town_ui/ui_visit_world.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/ui_tutorial.h"
#include "game/ui/ui_dialog.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_message_popup.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_heart_tree.h"
#include "game/world/world_input.h"
#include "game/world/world_object.h"
#include "game/world/world_player.h"

using engine::Node;
using engine::Ref;
using engine::Routine;
using engine::Vec2;
using engine::Vec3;

namespace {
// Our play button stands at the bottom edge under the stage ribbon: the arrow stands at the
// button's left (half its width is 130), turned to point at it, and not at the ribbon above.
const Vec3 kPlayArrowOffset(-190, 0, 0);
constexpr float kPlayArrowTurn = 90;
// The material's flight into the bell and the bell's pulse.
constexpr float kBellFlightSpeed = 0.6f, kBellPulse = 1.3f, kBellPulseSeconds = 0.2f;
// The special-deco lesson's building, its special variation's card and slot.
constexpr int kSpecialDecoBuilding = Const::TutorialSpecailDecoObejctID, kSpecialSlot = 3;
constexpr const char* kSpecialCard = "Variation_3";
// The visit bar's way home stands at the screen's top edge: the arrow stands under the button,
// turned to point up at it (above it, its tail left the screen).
const Vec3 kHomeArrowOffset(0, -62, 0);
constexpr float kHomeArrowTurn = 180;
// The quest board's tabs stand at its left edge, near the screen's: the special tab's arrow
// stands at the tab's right, over the board, turned to point left at it (at its left, the
// arrow's tail left the screen).
const Vec3 kSpecialTabArrowOffset(100, 0, 0);
constexpr float kSpecialTabArrowTurn = -90;
// The message popup's OK button (76 high, its centre 100 under the popup's) takes the whole
// tap rectangle: the arrow stands under the button, pointing up at it, and not over its label.
const Vec3 kPopupOkArrowOffset(0, -178, 0);
// The status bar's bell is its whole counter: the arrow stands under it, not over its number.
const Vec3 kBellArrowOffset(0, -45, 0);
// The row's visit button (60 high, the rows 88 apart): above it the arrow covered the visit
// button of the row above, and on it the button's label. It stands at the button's right, in
// the row's free end, turned to point left at it.
const Vec3 kVisitArrowOffset(115, 0, 0);
constexpr float kVisitArrowTurn = -90;
// Our heart tree is tall: centred at the lesson's zoom, its crown stood under the visit bar at
// the screen's top. The camera stands a little above the tree's foot, so that the crown shows
// whole, inside the rectangle the lesson waits to have tapped.
const Vec2 kHeartTreeView(0, -70);
// A copy over the veil is drawn on a panel of this depth and sorting order.
constexpr int kFocusPanelOrder = 1000;
}  // namespace

namespace lobby_steps {
Routine Say(int order, std::string key, std::string buttonKey, std::string portrait, bool dim, int width,
            E_UI_CREATE_MODE mode) {
    UIDialog::AddCharacter(1, portrait, false);
    const std::string button = buttonKey == "hide" ? buttonKey : buttonKey.empty() ? "" : YUUtils::GetText(buttonKey);
    if (TutorialManager* manager = TutorialManager::instance())
        co_await manager->ShowDialog(order, 1, YUUtils::GetText(key), dim, width, button, E_DIALOG_TYPE_NORMAL, 1000,
                                     1000, mode);
}

void CloseDialog() {
    if (UIDialog* dialog = UIDialog::instance()) dialog->OnCloseUI();
}

// The arrow the overlay adds to a copy; a copy of a copy carries it as "Sprite_Arrow(Clone)".
void TurnArrow(Node* copy, const char* name, float degrees) {
    Node* arrow = copy ? copy->FindDeep(name) : nullptr;
    if (!arrow && copy) arrow = copy->FindDeep("Sprite_Arrow");
    if (arrow) arrow->SetLocalRotation(degrees);
}

// A touch of the overlay's rectangle, heard through a flag by a step that also waits on
// something else.
Routine AwaitTouch(Ref<TutorialManager> manager, Vec2 centre, Vec2 size, std::shared_ptr<bool> done) {
    if (manager) co_await manager->WaitForTouch(centre, size);
    *done = true;
}

Routine EnsureDialog() {
    if (!UIDialog::instance())
        co_await UIManager::instance()->CreateUIAsync(E_UI_LAYER_QUEST, "ui_dialog",
                                                      E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true, false);
}

void CloseQuestBoard() {
    if (UIQuest* board = UIQuest::instance) board->OnCloseUI();
}
}  // namespace lobby_steps

using namespace lobby_steps;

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
                                      kPlayArrowOffset, true,
                                      [](Node* copy) { TurnArrow(copy, "Sprite_Arrow", kPlayArrowTurn); });
    if (UIMainMenu* menu = UIMainMenu::instance) {
        menu->StopAllRoutines();
        menu->SetClickable(false);
    }
    manager->ClearUI();
    manager->SetDimming(false);
    manager->OnCompleteTutorial(E_TUTORIAL_LOBBY_START, true);
    Velmor::Game::StartMainStageReq req;
    req.set_stageno(1);
    // A refused start gives the lobby its clicks back, its login sequence ended with the
    // routines the step stopped: the play button starts the stage as usual.
    Velmor::NetworkManager::Instance().Request<Velmor::Game::StartMainStageRes>(
        req, engine::Callback<const Velmor::Game::StartMainStageRes&>([](const Velmor::Game::StartMainStageRes& res) {
            if (UserDataManager* user = UserDataManager::instance()) user->SetGameStartTime();
            StageFlow::Data().ApplyStart(res, GameDataManager::Stars::Replace);
            GameStart(1);
        }),
        engine::Callback<Velmor::RequestEnd>([](Velmor::RequestEnd) {
            if (UIMainMenu* menu = UIMainMenu::instance) menu->ResumeAfterRefusedStart();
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

// Where the camera stands for the lesson's circle: over the friend whose quest waits, feet at
// the screen's centre so that the circle above takes its body. Our towns place that friend
// where their story leaves it; without one, the first town's own spot.
namespace {
Vec3 QuestFriendFocus() {
    Vec3 focus(-113, -1, 0);
    WorldControl* world = WorldControl::instance();
    WorldPlayerControl* players = world ? world->playerControl() : nullptr;
    if (WorldPlayerObject* friendObject =
            players ? players->QuestCharacter(WorldPlayerControl::CurrentQuestFriends()) : nullptr) {
        const Vec3 feet = friendObject->node().LocalPosition();
        focus = Vec3(-feet.x, -feet.y, 0);
    }
    return focus;
}
}  // namespace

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
    // The bell's copy went with the overlay: the status bar's own bell shows again.
    if (UIMainStatus* status = UIMainStatus::instance) status->SetActive("Bell", true);
    if (WorldControl* world = WorldControl::instance())
        co_await world->GotoWorldPosition(QuestFriendFocus(), 1.1f, 0.2f, Vec3(0, 0, 0));
    ui->SetCommonUIState(E_COMMONUI_STATE_HIDE, false);
    if (WorldControl* world = WorldControl::instance()) world->SetPlayerQuestMark(true);
    manager->SetDimming(true);
    manager->ShowCircleHole(Vec2(0, 50), 250);
    co_await manager->WaitForTouch(Vec2(0, 50), Vec2(250, 250));
    manager->HideBoxHole();
    if (WorldControl* world = WorldControl::instance()) world->SetPlayerQuestMark(false);
    ui->ChangeCommonUIState(E_COMMONUI_STATE_SHOW);
    if (!UIQuest::instance) co_await ui->CreateUIAsync(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, true);
    co_await engine::Seconds(0.1);
    while (UIQuest::instance && UIQuest::instance->isPlayingQuestAnimation()) co_await engine::NextFrame();
    co_await manager->FocusUIForClick(
        E_UI_LAYER_POPUP, "UI_Quest", "Button_QuestList", "Button_StartQuest", Vec3(160, 60, 0), true, [](Node* copy) {
            TurnArrow(copy, "Sprite_Arrow", 0);
            // The row's picture over the veil stands in grey: its first texture, or the icon our
            // rows draw as a sprite.
            engine::UIWidget* picture = copy ? copy->GetComponentInChildren<engine::UITexture>(true) : nullptr;
            if (Node* icon = copy && !picture ? copy->FindDeep("Texture_Icon") : nullptr)
                picture = icon->GetComponent<engine::UIWidget>();
            if (picture) picture->SetShader(engine::ShaderMode::Grey);
        });
    // The press landed on the copy over the veil: the board hears it as its own row's.
    if (UIQuest* board = UIQuest::instance)
        if (Node* start = YUUtils::FindGameObject(board->GetNode(), "Button_StartQuest"))
            board->OnClicked(start, manager->uiTutorial() ? manager->uiTutorial()->lastClickSlot() : 0);
    manager->SetDimming(false);
    manager->ClearUI();
    while (!ui->GetUIObject(E_UI_LAYER_MAIN, "ui_buildingsetting")) co_await engine::Seconds(0.1);
    manager->SetTutorialInputLock(false);
    if (WorldControl* world = WorldControl::instance())
        world->ShowBalloon(E_FRIENDS_INDEX_1, YUUtils::GetText("text_tuto_01_04"), true);
    while (ui->GetUIObject(E_UI_LAYER_MAIN, "ui_buildingsetting")) co_await engine::Seconds(0.1);
    if (WorldControl* world = WorldControl::instance()) world->CloseBalloon(E_FRIENDS_INDEX_1);
    co_await engine::Seconds(6);
    manager->OnCompleteTutorial(E_TUTORIAL_LOBBY_QUEST, true);
}

Routine TutorialTask_Lobby_Quest::AnimateBell() {
    TutorialManager* manager = TutorialManager::instance();
    manager->ShowTutorialImage(2);
    // The picture may be gone (the lesson cleared) by the end of the pause: it is held weakly.
    Ref<Node> picture(manager->GetCreatedObject("Tutorial_2"));
    if (picture) picture->SetLocalPosition(Vec3(0, 30, 0));
    co_await engine::Seconds(1.2);
    manager = TutorialManager::instance();
    if (!manager || !picture) co_return;
    Ref<Node> material(picture->FindDeep("Sprite_Material_1"));
    if (!material) co_return;
    // The material flies into the status bar's bell, whose copy over the veil pulses once.
    UIManager* ui = UIManager::instance();
    auto pulse = [](Node* bell) {
        if (!bell) return;
        auto* grow = engine::TweenScale::Begin(bell, kBellPulseSeconds, Vec3(kBellPulse, kBellPulse, 1));
        grow->from = Vec3(1);
        grow->ease = engine::Ease::OutQuad;
        engine::Ref<engine::TweenScale> tween(grow);
        grow->onFinished.AddOnce(engine::Callback<>(grow, [tween] {
            if (tween) tween->PlayReverse();
        }));
    };
    UIAction play(manager, [manager, pulse] {
        manager->FocusUI(E_UI_LAYER_COMMON, "UI_MainStatus", "Bell", true, false, pulse);
    });
    co_await ui->MoveMoneyEffect(E_PRICE_TYPE_MATERIAL, material->Position(), ui->GetPricePos(E_PRICE_TYPE_MATERIAL),
                                 Vec2(0), Vec2(0), 0, kBellFlightSpeed, play, {}, {}, true);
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
    if (!ScreenExists("UI_Quest") || !ScreenExists("ui_buildingsetting")) {
        AbandonTutorial("the quest board is not built");
        co_return;
    }
    TutorialManager* manager = TutorialManager::instance();
    UIManager* ui = UIManager::instance();
    // The quest board's special tab.
    ui->CloseUIAll();
    if (!UIMainMenu::instance)
        co_await ui->CreateUIAsync(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true);
    co_await EnsureDialog();
    co_await Say(401, "text_tuto_04_01", "text_tuto_04_01_btn", "img_tutorial_npc_idle", false, 400);
    CloseDialog();
    manager->SetDimming(true);
    co_await manager->FocusUIForClick(E_UI_LAYER_MAIN, "UI_MainMenu", "Button_Quest", "Button_Quest", Vec3(0, 48, 0),
                                      true, {});
    manager->ClearUI();
    manager->SetDimming(false);
    ui->CreateUINow(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, true);
    if (UIMainMenu* menu = UIMainMenu::instance) OnClicked(menu->GetNode(), "Button_Quest");
    co_await engine::Seconds(1);
    manager->SetDimming(true);
    co_await manager->FocusUIForClick(E_UI_LAYER_POPUP, "UI_Quest", "Tab_Special", "Tab_Special",
                                      kSpecialTabArrowOffset, true, [](Node* copy) {
                                          if (!copy) return;
                                          if (Node* normal = copy->FindDeep("Tab_Normal")) normal->SetActive(false);
                                          if (Node* pressed = copy->FindDeep("Tab_Pressed")) pressed->SetActive(true);
                                          // Drawn over the veil on a panel of its own.
                                          auto* panel = copy->GetComponent<engine::UIPanel>();
                                          if (!panel) panel = copy->AddComponent<engine::UIPanel>();
                                          panel->SetDepth(kFocusPanelOrder);
                                          panel->SetSortingOrder(kFocusPanelOrder);
                                          copy->SetActive(false);
                                          copy->SetActive(true);
                                          TurnArrow(copy, "Sprite_Arrow(Clone)", kSpecialTabArrowTurn);
                                      });
    manager->ClearUI();
    manager->SetDimming(false);
    if (UIQuest* board = UIQuest::instance) board->set_selectedMenu(E_QUEST_MENU_SPECIAL);
    co_await engine::Seconds(0.5);
    co_await Say(402, "text_tuto_04_02", "text_tuto_dialog_btn_02", "img_tutorial_npc_talk", false, 472);
    CloseDialog();
    manager->SetDimming(true);
    co_await ShowTutorialGuide("Tutorial_LobbyGuide_SpeicailDeco_1", 1, 2);
    co_await ShowTutorialGuide("Tutorial_LobbyGuide_SpeicailDeco_2", 2, 2);

    // The deco bell in the status bar.
    SetEffSound(false);
    if (UIQuest* board = UIQuest::instance) board->OnCloseUI();
    if (!manager->IsCompledted(E_TUTORIAL_REQUEST_SPECIAL_DECO))
        manager->OnCompleteTutorial(E_TUTORIAL_REQUEST_SPECIAL_DECO, false);
    UIDialog::AddCharacter(1, "img_tutorial_npc_wait", false);
    manager->ShowDialogNow(403, 1, YUUtils::GetText("text_tuto_04_06"), true, 472, "hide");
    if (UIDialog* dialog = UIDialog::instance()) dialog->SetEnableInputBlocker(false);
    SetEffSound(true);
    co_await manager->FocusUIForClick(E_UI_LAYER_COMMON, "UI_MainStatus", "Bell", "Bell", kBellArrowOffset, true,
                                      [](Node* copy) { TurnArrow(copy, "Sprite_Arrow", 180); });
    if (UIMainStatus* status = UIMainStatus::instance) status->set_bellType(E_MAIN_BELL_TYPE::DECO);
    manager->ClearUI();
    manager->SetDimming(false);
    co_await Say(404, "text_tuto_04_07", "text_tuto_04_07_btn", "img_tutorial_npc_talk", false, 472);
    manager->SetDimming(false);
    CloseDialog();

    // The special decoration's building: only it may be picked until its settings open.
    if (WorldControl* world = WorldControl::instance())
        co_await world->GoToWorldObjectAsync(kSpecialDecoBuilding, 1.5f, 1, Vec2(0));
    manager->ShowTutorialImage(4);
    Ref<Node> hint = manager->GetCreatedObject("Tutorial_4");
    manager->SetDimming(false);
    if (WorldInputControl* input = WorldInputControl::instance()) input->isTutorialInputEnable = true;
    while (!UIBuildingSetting::instance) {
        if (WorldInputControl* input = WorldInputControl::instance())
            if (WorldObject* picked = input->GetCurrentObject(); picked && picked->objectId() != kSpecialDecoBuilding)
                input->ClearCurrentObject();
        if (ui->GetUIObject(E_UI_LAYER_POPUP, "ui_gamestart")) ui->CloseUINow(E_UI_LAYER_POPUP, "ui_gamestart");
        co_await engine::NextFrame();
    }
    if (WorldInputControl* input = WorldInputControl::instance()) input->isTutorialInputEnable = false;
    if (hint) engine::Destroy(hint.Get());
    co_await engine::Seconds(0.5);

    // Its special variation, chosen and bought.
    manager->ClearUI();
    manager->SetDimming(true);
    co_await manager->FocusUIForClick(E_UI_LAYER_MAIN, "ui_buildingsetting", kSpecialCard, "SelectBuildingAnimRoot",
                                      Vec3(0, 150, 0), true, [](Node* copy) {
                                          if (Node* buy = copy ? copy->FindDeep("Button_BuyConfirm") : nullptr)
                                              buy->SetActive(false);
                                      });
    manager->ClearUI();
    UIBuildingSetting* setting = UIBuildingSetting::instance;
    Node* card = setting ? YUUtils::FindGameObject(setting->GetNode(), kSpecialCard) : nullptr;
    Ref<Node> select = card ? YUUtils::FindGameObject(card, "SelectBuildingAnimRoot") : nullptr;
    Ref<Node> buy = card ? YUUtils::FindGameObject(card, "Button_BuyConfirm") : nullptr;
    if (card) card->SetActive(true);
    SetEffSound(false);
    if (setting && select) setting->OnClicked(select.Get(), kSpecialSlot);
    SetEffSound(true);
    co_await engine::Seconds(0.5);
    manager->OnCompleteTutorial(E_TUTORIAL_LOBBY_SPECIAL_DECO, false);
    if (buy) co_await manager->FocusUIForClick(buy, "Button_BuyConfirm", Vec3(0, 30, 0), true, {});
    manager->ClearUI();
    manager->SetDimming(false);
    SetEffSound(false);
    if (UIBuildingSetting* open = UIBuildingSetting::instance; open && buy) open->OnClicked(buy.Get(), kSpecialSlot);
    SetEffSound(true);
    co_await engine::Seconds(2.5);
    co_await Say(405, "text_tuto_04_08", "", "img_tutorial_npc_smile", false, 472);
    CloseDialog();
    manager->UnRegisterTuto(E_TUTORIAL_REQUEST_SPECIAL_DECO);
    manager->UnRegisterTuto(E_TUTORIAL_LOBBY_SPECIAL_DECO);
    manager->SetTutorialInputLock(false);
    if (WorldControl* world = WorldControl::instance())
        co_await world->GotoWorldPosition(Vec3(-300, -100, 0), 1.2f, 0.8f, Vec3(0));
}

// ---- the ranking and a visit ----------------------------------------------------------------------

Routine TutorialTask_Lobby_Ranking::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
    TutorialManager* manager = TutorialManager::instance();
    if (!UIRankingList::instance) {
        AbandonTutorial("the ranking list is not open");
        co_return;
    }
    const std::string npc = UserProfileManager::instance().NPC_2().userkey();

    // The deco-point board, scrolled to the non-player town's row.
    co_await EnsureDialog();
    co_await Say(601, "text_tuto_06_01", "text_tuto_06_01_btn", "img_tutorial_npc_idle", false, 400);
    CloseDialog();
    manager->SetDimming(true);
    co_await manager->FocusUIForClick(E_UI_LAYER_POPUP, "UI_RankingList", "Button_DecoPointTab", "Button_DecoPointTab",
                                      Vec3(-114, 0, 0), true, [](Node* copy) {
                                          if (!copy) return;
                                          TurnArrow(copy, "Sprite_Arrow(Clone)", 90);
                                          auto* panel = copy->GetComponent<engine::UIPanel>();
                                          if (!panel) panel = copy->AddComponent<engine::UIPanel>();
                                          panel->SetDepth(kFocusPanelOrder);
                                          panel->SetSortingOrder(kFocusPanelOrder);
                                          copy->SetActive(false);
                                          copy->SetActive(true);
                                      });
    manager->ClearUI();
    if (UIRankingList* list = UIRankingList::instance) list->SetTab(E_FRIENDSLIST_TAB_DECO_POINT);
    // The board always ends with the non-player rows: no rows once nothing is in flight is a
    // refused board, and a closed screen has none to show.
    for (;;) {
        UIRankingList* list = UIRankingList::instance;
        if (list && list->GetListCount() != 0) break;
        if (!list || !Velmor::NetworkManager::Instance().IsSending()) {
            co_await engine::NextFrame();
            list = UIRankingList::instance;
            if (!list || (list->GetListCount() == 0 && !Velmor::NetworkManager::Instance().IsSending())) {
                AbandonTutorial("the board did not come");
                co_return;
            }
        }
        co_await engine::NextFrame();
    }
    UIRankingList::instance->RefreshFriendsList(npc);
    co_await Say(602, "text_tuto_06_02", "text_tuto_dialog_btn_02", "img_tutorial_npc_wait", false, 400);
    CloseDialog();
    co_await ShowTutorialGuide("Tutorial_LobbyGuide_Ranking_1", 1, 2);
    co_await ShowTutorialGuide("Tutorial_LobbyGuide_Ranking_2", 2, 2);
    co_await Say(605, "text_tuto_06_05", "text_tuto_06_05_btn", "img_tutorial_npc_talk", false, 400);
    CloseDialog();

    // A visit to the non-player town from its row.
    UIRankingList* list = UIRankingList::instance;
    Node* row = list ? list->GetFriendListItem(npc) : nullptr;
    Ref<Node> visitButton = row ? YUUtils::FindGameObject(row, "Button_VisitHome") : nullptr;
    if (!visitButton) {
        AbandonTutorial("the non-player row is missing");
        co_return;
    }
    manager->SetDimming(true);
    co_await manager->FocusUIForClick(visitButton, "Button_VisitHome", kVisitArrowOffset, true,
                                      [](Node* copy) { TurnArrow(copy, "Sprite_Arrow", kVisitArrowTurn); });
    manager->SetDimming(false);
    manager->ClearUI();
    // A refused visit shows its error's popup, which waits for the player's answer before the
    // request ends: the lesson lets go of input until then.
    manager->SetTutorialInputLock(false, false);
    auto visited = std::make_shared<std::optional<bool>>();
    if (WorldControl* world = WorldControl::instance())
        world->RequestVisitWorld(1, npc, [visited](bool ok) { *visited = ok; });
    else
        *visited = false;
    while (Velmor::NetworkManager::Instance().IsSending() || !visited->has_value()) co_await engine::Seconds(0.1);
    if (!**visited) {
        AbandonTutorial("the visit was refused");
        co_return;
    }
    manager->SetTutorialInputLock(true, false);
    co_await engine::Seconds(1);
    manager->OnCompleteTutorial(E_TUTORIAL_LOBBY_RANKING, false);
    manager->SetDimming(false);
    manager->ClearUI();

    // The visited heart tree's gift, shown without a request.
    if (WorldControl* world = WorldControl::instance())
        co_await world->GoToWorldObjectAsync(Const::TutorialFriendsHeartTreeID, 1.5f, 1, kHeartTreeView);
    co_await manager->WaitForTouch(Vec2(8, 120), Vec2(200, 200));
    manager->ClearUI();
    if (UITutorial* overlay = manager->uiTutorial()) {
        Node* dummy = overlay->node().AddChild("Dummy");
        overlay->OnClicked(dummy, 0);
        engine::Destroy(dummy);
    }
    WorldControl* world = WorldControl::instance();
    auto* tree =
        world ? dynamic_cast<WorldHeartTreeObject*>(world->GetWorldObject(Const::TutorialFriendsHeartTreeID)) : nullptr;
    if (!tree) {
        AbandonTutorial("the visited town has no heart tree");
        co_return;
    }
    tree->RequestGetRewardTutorial();
    UIManager* ui = UIManager::instance();
    while (!ui->GetUIObject(E_UI_LAYER_POPUP, "UI_MessagePopup")) co_await engine::NextFrame();
    if (Node* arrow = manager->AddArrowUI(kPopupOkArrowOffset)) arrow->SetLocalRotation(180);
    manager->SetDimming(false);
    // The popup stands above the veil and may take the player's tap on its button itself:
    // its closing ends the wait as the touch does.
    auto touched = std::make_shared<bool>(false);
    StartRoutine(AwaitTouch(manager, Vec2(0, -65), Vec2(200, 150), touched));
    bool closedByPlayer = false;
    while (!*touched && manager->uiTutorial()) {
        if (!closedByPlayer && !ui->GetUIObject(E_UI_LAYER_POPUP, "UI_MessagePopup")) {
            closedByPlayer = true;
            UITutorial* overlay = manager->uiTutorial();
            Node* stand = overlay->node().AddChild("Button_Transparent");
            overlay->OnClicked(stand, 0);
            engine::Destroy(stand);
        }
        co_await engine::NextFrame();
    }
    if (UIMessagePopup* popup = UIMessagePopup::instance; popup && !closedByPlayer) {
        Node* confirm = popup->node().AddChild("Confirm_Button");
        popup->OnClicked(confirm, 0);
        engine::Destroy(confirm);
    }
    manager->ClearUI();
    co_await Say(606, "text_tuto_06_06", "text_tuto_06_06_btn", "img_tutorial_npc_smile", false, 400);
    CloseDialog();

    // The way home from the visit bar.
    Ref<Node> home =
        UIVisitWorld::instance ? YUUtils::FindGameObject(UIVisitWorld::instance->GetNode(), "Button_MyTown") : nullptr;
    if (home) {
        manager->SetDimming(true);
        co_await manager->FocusUIForClick(home, "Button_MyTown", kHomeArrowOffset, true,
                                          [](Node* copy) { TurnArrow(copy, "Sprite_Arrow", kHomeArrowTurn); });
    }
    manager->ClearUI();
    manager->SetDimming(false);
    co_await engine::Seconds(0.1);
    Sound::Play("sfx_003-01");
    if (WorldControl* root = WorldControl::instance()) root->RequestMyWorld(1, false, nullptr);
    manager->UnRegisterTuto(E_TUTORIAL_LOBBY_RANKING);
    manager->SetTutorialInputLock(false);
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
