#include "game/screens/stage/ui_popup_moves_add.h"

#include <algorithm>

#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "game/app/network_control.h"
#include "game/core/game_data_manager.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/events/event_stage_state.h"
#include "game/events/ui_333_event_info.h"
#include "game/net/network_manager.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/turn/game_control.h"
#include "game/screens/stage/event_counter_alerts.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/screens/stage/ui_happiness_box.h"
#include "game/screens/stage/ui_result_fail.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

using Velmor::Enum::StageContinueType;

namespace {
constexpr int kAddedMoves = 5;
// The streak's wins stand beside the card, left of it over the dimmed board, level with what
// the continue gives: inside, the balloon would sink under the price button (its clip lowers
// it 60 under its place to make room for the tail on its top).
constexpr engine::Vec3 kStreakBesideCard{-411, 100, 0};
constexpr int kAddedBombTurns = 5;

// The stage number the continue offer is asked for: a bingo stage counts within its board.
int ContinueStageNo() {
    auto* user = UserDataManager::instance();
    const int stage = user ? user->GetSelectStage() : 0;
    if (StageFlow::SelectMode() != ZELT_StageType::BINGO_STAGE) return stage;
    return stage - EventStageState::Bingo::bingoSetNum * EventStageState::Bingo::kCellsPerBoard +
           EventStageState::Bingo::kCellsPerBoard;
}

// The stage waits for a buy or a give-up: the back key closes nothing while the offer is open,
// neither the offer nor a question over it.
const bool kBackKeyHook = [] {
    UIManager::LeaveBackKeyTo([] { return UIPopupMovesAdd::instance != nullptr; });
    return true;
}();
}  // namespace

void UIPopupMovesAdd::Describe(engine::Type<UIPopupMovesAdd>& type) { type.Base<UIBase>(); }

int UIPopupMovesAdd::failCount() const { return StageFlow::Data().gameFailCount; }

void UIPopupMovesAdd::RequestEnterContinueItemShop(Velmor::Enum::StageFailType failType) {
    // A sale on continues is offered afresh by the server with each offer: the one held is stale.
    if (auto* user = UserDataManager::instance()) user->ClearContinueItemDiscountInfo();
    Velmor::Game::GetStageContinueInfoReq req;
    req.set_stageno(ContinueStageNo());
    req.set_stageuid(StageFlow::Data().StageUniqueID);
    req.set_continuecnt(StageFlow::Data().gameFailCount - 1);
    req.set_stagefailtype(failType);
    Velmor::NetworkManager::Instance().Request<Velmor::Game::GetStageContinueInfoRes>(
        req,
        Velmor::Response<Velmor::Game::GetStageContinueInfoRes>::Dispatch(
            [](const Velmor::Game::GetStageContinueInfoRes& res) {
                UIBase* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_PopupMovesAdd",
                                                                E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
                if (auto* popup = dynamic_cast<UIPopupMovesAdd*>(ui))
                    popup->SetInfo(res.stagecontinuetype(), res.costgem(), res.continueid());
                StageFlow::SetInputEnable(true);
            }),
        // With no offer the stage still ends: the fail result follows.
        Velmor::OnUnanswered([](Velmor::RequestEnd) {
            StageFlow::SetInputEnable(true);
            if (onGiveUp)
                onGiveUp();
            else
                DefaultGiveUp();
        }));
}

void UIPopupMovesAdd::InitUI() {
    UIBase::InitUI();
    if (game::puzzle::GameControl::instance)
        _uiHappinessBox = engine::Ref<UIHappinessBox>(UIHappinessBox::CreateOverCounter(GetNode()));
    freeCost = false;
    SetLabelText("Label_Message", YUUtils::GetText("TEXT_POPUP_MOVEADD_2"));
    SetLabelText("Label_Caution", YUUtils::GetText("TEXT_POPUP_MOVEADD_3"));
    SetLabelText("Label_Continue", YUUtils::GetText("TEXT_POPUP_MOVEADD_5"));
    SetLabelText("Label_SaleContinue", YUUtils::GetText("TEXT_POPUP_MOVEADD_5"));
    SetActive("Sprite_LimitedTag", false);
    SetActive("Button_Free", false);
    objItemOri = engine::Ref<engine::Node>(GetControl("ItemGroup"));
    if (objItemOri) objItemOri->SetActive(false);
    if (!UIManager::instance()->GetUIObject(E_UI_LAYER_COMMON, "UI_MainStatus")) {
        UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
        m_bMadeMainStatus = true;
    }
}

void UIPopupMovesAdd::SetRows(StageContinueType kind) {
    int base = static_cast<int>(kind) / 100000;
    int extra = static_cast<int>(kind) % 10;
    bool known = base >= 1 && base <= 3 && extra >= 1 && extra <= 3 && static_cast<int>(kind) % 100000 < 10;
    if (!known || !objItemOri) return;
    static const char* kTitles[] = {"TEXT_POPUP_MOVEADD_1", "text_popup_moveadd_bomb_1", "text_popup_moveadd_bomb_5"};
    static const char* kSprites[] = {"icon_move5_big", "icon_bomb5_big", "icon_bomb5_moves5_big"};
    SetLabelText("Label_Title", YUUtils::GetText(kTitles[base - 1]));
    std::string first = base == 1   ? YUUtils::GetTextFormat("TEXT_POPUP_MOVEADD_4", kAddedMoves)
                        : base == 2 ? YUUtils::GetTextFormat("text_popup_moveadd_bomb_3", kAddedBombTurns)
                                    : YUUtils::GetTextFormat("text_popup_moveadd_bomb_4", kAddedBombTurns, kAddedMoves);
    engine::Node* grid = GetControl("ItemGrid");
    auto row = [&](const std::string& sprite, const std::string& text) {
        engine::Node* copy = YUUtils::MakeCloneObject(objItemOri.Get(), grid, false);
        copy->SetLocalScale(engine::Vec3(1, 1, 1));
        copy->SetActive(true);
        UIBase::SetSprite(copy, "Sprite_Item", sprite);
        UIBase::SetLabelText(copy, "Label_Desc", text);
    };
    row(kSprites[base - 1], first);
    if (extra >= 2) row("icon_rainbowBlock_big", YUUtils::GetText("TEXT_POPUP_MOVEADD_8"));
    if (extra >= 3) row("icon_randomItem_big", YUUtils::GetText("TEXT_POPUP_MOVEADD_9"));
    if (auto* layout = grid ? grid->GetComponent<engine::UILayoutBase>() : nullptr) layout->Reposition();
}

void UIPopupMovesAdd::SetInfo(StageContinueType kind, int costGem, const std::string& continueId) {
    gemOrgCost = costGem;
    continueType = kind;
    continueID = continueId;
    StageContinueType shown = kind;
    if (auto care =
            NetworkControl::GetCachedMessage<Velmor::Game::MainStageConsecutiveFailuresCareContinueNotiPush>()) {
        failCareContinueType = care->stagecontinuetype();
        shown = failCareContinueType;
    }
    SetRows(shown);
    ShowPriceInfo();
}

void UIPopupMovesAdd::SetFreeButton() {
    SetLabelText("Label_FreeContinue", YUUtils::GetText("1.1.0_event_333_15"));
    SetActive("Button_Free", true);
    SetActive("Confirm_Button", false);
    SetActive("Sale_Button", false);
}

engine::Node* UIPopupMovesAdd::AddNote(const char* templatePath, engine::Vec3 at) {
    std::string_view path = templatePath;
    if (auto slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
    if (auto dot = path.rfind(".prefab"); dot != std::string_view::npos) path = path.substr(0, dot);
    auto proto = UITemplates::Lookup(std::string(path));
    if (!proto) return nullptr;
    engine::Node* note = engine::Instantiate(*proto, GetNode());
    note->SetLocalPosition(at);
    note->SetLocalScale(engine::Vec3(1, 1, 1));
    return note;
}

namespace {
// A note beside the offer rests with its balloon's right edge this far right of its origin (the
// balloon's place right of a tail on the left, and half its width).
constexpr float kBalloonRight = 140 + 125;
constexpr float kScreenMargin = 6;
constexpr float kCardHalfWidth = 280;  // half the offer card's width
}  // namespace

void UIPopupMovesAdd::KeepNoteOnScreen(engine::Node* note) {
    // The offer stands right of the screen's middle, beside the board: on a narrow screen a
    // note beside it would run past the right edge. The offer comes left with its note, as far
    // as the screen's left edge allows, so that the note keeps its place beside the price
    // button and never covers it; only what is still missing then moves the note itself.
    engine::UIRoot* root = engine::UIRoot::Find(GetNode());
    if (!note || !root) return;
    engine::Node* card = GetNode();
    const engine::Vec2 self = engine::RelativePosition(root->node(), *card);
    const engine::Vec2 at = engine::RelativePosition(root->node(), *note);
    const float local = note->LocalPosition().x;
    const float scale = local > 0 ? (at.x - self.x) / local : 0;
    if (scale <= 0) return;
    const engine::Rect visible = root->VisibleRect();
    float overflow = at.x + kBalloonRight * scale - (visible.x + visible.width - kScreenMargin);
    if (overflow <= 0) return;
    const float room = std::max(0.0f, self.x - kCardHalfWidth * scale - (visible.x + kScreenMargin));
    const float shift = std::min(overflow, room);
    // The card's own scale (its opening clip) stands between its parent and its children.
    const float cardScale = card->LocalScale().x > 0 ? card->LocalScale().x : 1;
    card->SetLocalPosition(card->LocalPosition() - engine::Vec3(shift / scale * cardScale, 0, 0));
    overflow -= shift;
    if (overflow > 0) note->SetLocalPosition(note->LocalPosition() - engine::Vec3(overflow / scale, 0, 0));
}

void UIPopupMovesAdd::UpdateEventInfo() {
    if (auto push = NetworkControl::GetCachedMessage<Velmor::Event::TripleVictoriesEvent_ContinueNotiPush>()) {
        // The streak's note at the offer's corner; a free continue shows its own.
        freeCost = push->isfreecontinue();
        const engine::Vec3 at(5, -14, 0);
        // A streak told again with a refreshed offer takes the place of the one shown.
        if (_streakNote) engine::Destroy(_streakNote.Get());
        engine::Node* note = nullptr;
        if (freeCost) {
            note = AddNote("Assets/AssetBundles/UI_Prefabs/333EventAlert.prefab", at);
            SetFreeButton();
        } else if ((note = AddNote("Assets/AssetBundles/UI_Prefabs/333Event.prefab", kStreakBesideCard))) {
            if (auto* info = note->GetComponent<UI333EventInfo>())
                info->SetInfo(push->curvictories(), false, true, false);
        }
        _streakNote = engine::Ref<engine::Node>(note);
        // The streak's note stands alone on this offer; a refreshed one, with the streak told,
        // brings the other events' notes.
        NetworkControl::RemoveCachedMessage<Velmor::Event::TripleVictoriesEvent_ContinueNotiPush>();
        return;
    }
    // The other events' notes go on once, with the first offer that tells no streak.
    if (_notesPlaced) return;
    _notesPlaced = true;
    auto* user = UserDataManager::instance();
    int stage = user ? user->GetSelectStage() : 0;
    if (UISpecialBlockBattleIngameInfo::isOpenSpecialBlockEvent &&
        stage >= UISpecialBlockBattleIngameInfo::fromTargetStageNo)
        if (engine::Node* note =
                AddNote("Assets/AssetBundles/UI_Prefabs/SpecialBlockEventAlert.prefab", engine::Vec3(0, -222, 0)))
            if (auto* alert = note->GetComponent<UISpecialBlockEventAlert>()) alert->SetInfo(true);
    StageFlow::PlaceEventAlert(GetNode(), engine::Vec3(0, -237, 0), true);
    engine::Node* beside = nullptr;
    if (UICakeCollectIngameInfo::isOpenEvent) {
        if ((beside = AddNote("Assets/AssetBundles/UI_Prefabs/CakeCollectAccumulateEventAlert.prefab",
                              engine::Vec3(275, -118, 0))))
            if (auto* alert = beside->GetComponent<UICakeCollectAlert>())
                alert->SetInfo(YUUtils::GetText("coincollect_text_2"), game::puzzle::PuzzleHooks::cakeEventBlockCount,
                               false);
    } else if (StageClearPointPass::isOpenEvent) {
        beside = AddNote("Assets/AssetBundles/UI_Prefabs/EventStageClearPointNRoyalPassRewardEventAlert.prefab",
                         engine::Vec3(275, -118, 0));
    } else if (NewYearLotteryStage::isOpenEvent) {
        beside = AddNote("Assets/AssetBundles/UI_Prefabs/NewYearLotteryAlert.prefab", engine::Vec3(240, -118, 0));
    }
    KeepNoteOnScreen(beside);
}

void UIPopupMovesAdd::OnPopupJewelShop() { UIManager::instance()->OnPopupJewelShop(); }

void UIPopupMovesAdd::ShowPriceInfo() {
    UpdateEventInfo();
    if (freeCost) return;
    SetActive("Button_Free", false);
    if (auto sale = NetworkControl::GetCachedMessage<Velmor::Event::StageContinueDiscount_NotiPush>()) {
        curCost = sale->costgem();
        SetActive("Sale_Button", true);
        SetActive("Confirm_Button", false);
        SetLabelText("Label_Org_Price", std::to_string(gemOrgCost));
        SetLabelText("Label_Sale_Price", std::to_string(curCost));
        SetSpriteName("Sprite_SaleGem", "icon_gem_small");
        RefreshCustomTableNow(GetNode(), "Sale_Price_Table");
        // The strike-through spans the full price and a little more, just above its middle.
        if (auto* price = GetLabel("Label_Org_Price"))
            if (engine::Node* bar = GetControl("Sale_Arrow"))
                if (auto* w = bar->GetComponent<engine::UIWidget>()) {
                    w->SetSize(engine::Vec2(price->Size().x + 10, w->Size().y));
                    bar->SetLocalPosition(price->GetNode()->LocalPosition() + engine::Vec3(0, 1, 0));
                }
        return;
    }
    auto care = NetworkControl::GetCachedMessage<Velmor::Game::MainStageConsecutiveFailuresCareContinueNotiPush>();
    curCost = care ? care->costgem() : gemOrgCost;
    SetActive("Sprite_LimitedTag", care != nullptr);
    SetActive("Sale_Button", false);
    SetActive("Confirm_Button", true);
    SetLabelText("Label_Confirm", std::to_string(curCost));
}

void UIPopupMovesAdd::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!GetClickable() || _sending || _closing) return;
    const std::string& name = obj->Name();
    auto* user = UserDataManager::instance();
    if (name == "Confirm_Button" || name == "Sale_Button") {
        SetClickable(false);
        if (!user || user->GetGemCount() < curCost) {
            MessagePopupManager::instance()->PushMessage(YUUtils::GetText("TEXT_HEARTSHOP_9"),
                                                         {this,
                                                          [this] {
                                                              SetClickable(true);
                                                              OnPopupJewelShop();
                                                          }},
                                                         {this, [this] { SetClickable(true); }}, {}, {}, false,
                                                         E_MSG_POPUP_STATE_SMALL);
            return;
        }
        MessagePopupManager::instance()->PushMessage(YUUtils::GetTextFormat("TEXT_POPUP_MOVEADD_7", curCost),
                                                     {this, [this] { OnMoveAdd(); }}, {this, [this] { OnCancel(); }},
                                                     YUUtils::GetText("cm_bt_cancel"), YUUtils::GetText("cm_bt_ok"),
                                                     false, E_MSG_POPUP_STATE_OKCANCEL);
    } else if (name == "Button_Free") {
        OnMoveAdd();
    } else if (name == "Button_Close") {
        _closing = true;
        ClearEventPush();
        if (m_bMadeMainStatus) UIManager::instance()->RemoveUI(E_UI_LAYER_COMMON, "UI_MainStatus");
        OnCloseUINow();
        if (onGiveUp)
            onGiveUp();
        else
            DefaultGiveUp();
    }
}

void UIPopupMovesAdd::OnCancel() {
    SetClickable(true);
    SetColliderEnabled("Confirm_Button", true);
    SetColliderEnabled("Sale_Button", true);
}

void UIPopupMovesAdd::OnMoveAdd() {
    if (_sending || buyItem) return;
    _sending = true;
    auto* user = UserDataManager::instance();
    Velmor::Game::ContinueStageReq req;
    req.set_stageno(user ? user->GetSelectStage() : 0);
    req.set_stageuid(StageFlow::Data().StageUniqueID);
    req.set_continueid(continueID);
    req.set_stagecontinuetype(continueType);
    req.set_carestagecontinuetype(failCareContinueType);
    req.set_continuecnt(failCount() - 1);
    Velmor::NetworkManager::Instance().Request<Velmor::Game::ContinueStageRes>(
        req,
        {this,
         [this](const Velmor::Game::ContinueStageRes& res) {
             _sending = false;
             SetClickable(true);
             if (res.result() == Velmor::Game::ContinueStageRes::OK) {
                 buyItem = true;
                 OnCloseUI();
             } else if (res.result() == Velmor::Game::ContinueStageRes::RELOAD_EVENT_OPEN ||
                        res.result() == Velmor::Game::ContinueStageRes::RELOAD_EVENT_CLOSE) {
                 MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_event_itemshop_reset"),
                                                             {this, [this] { RefreshContinueInfo(); }});
             }
         }},
        // No answer: nothing was bought; the offer stays to buy again or give up.
        {this, [this](Velmor::RequestEnd) {
             _sending = false;
             SetClickable(true);
         }});
}

void UIPopupMovesAdd::RefreshContinueInfo() {
    ClearEventPush();
    SetClickable(true);
    // The refresh names the selected stage as the purchase does: only the first offer of a
    // bingo stage counts within its board.
    auto* user = UserDataManager::instance();
    Velmor::Game::GetStageContinueInfoReq req;
    req.set_stageno(user ? user->GetSelectStage() : 0);
    req.set_stageuid(StageFlow::Data().StageUniqueID);
    req.set_continuecnt(failCount() - 1);
    Velmor::NetworkManager::Instance().Request<Velmor::Game::GetStageContinueInfoRes>(
        req, {this, [this](const Velmor::Game::GetStageContinueInfoRes& res) {
                  gemOrgCost = res.costgem();
                  continueID = res.continueid();
                  ShowPriceInfo();
              }});
}

void UIPopupMovesAdd::ClearEventPush() {
    NetworkControl::RemoveCachedMessage<Velmor::Event::StageContinueDiscount_NotiPush>();
    NetworkControl::RemoveCachedMessage<Velmor::Game::MainStageConsecutiveFailuresCareContinueNotiPush>();
}

void UIPopupMovesAdd::OnCloseUI() {
    if (_closing) return;
    _closing = true;
    SetClickable(false);
    if (m_bMadeMainStatus) UIManager::instance()->RemoveUI(E_UI_LAYER_COMMON, "UI_MainStatus");
    ClearEventPush();
    if (_uiHappinessBox) _uiHappinessBox->ClearUI();
    // The popup goes at once; the board takes the bought continue a moment into its closing,
    // from the screen manager, which outlives the popup.
    if (buyItem && UIManager::Exists()) {
        const StageContinueType applied =
            failCareContinueType != Velmor::Enum::STAGE_CONTINUE_TYPE_UNUSED ? failCareContinueType : continueType;
        UIManager::instance()->StartRoutine(ApplyContinue(applied));
    }
    UIBase::OnCloseUI();
}

engine::Routine UIPopupMovesAdd::ApplyContinue(StageContinueType applied) {
    co_await engine::Seconds(kApplyDelay);
    StageFlow::Data().gameFailCount += 1;
    if (onContinueBought) onContinueBought(applied);
}

void UIPopupMovesAdd::DefaultGiveUp() {
    auto* user = UserDataManager::instance();
    Velmor::Game::FailMainStageReq req;
    req.set_stageno(user ? user->GetSelectStage() : 0);
    req.set_stageuid(StageFlow::Data().StageUniqueID);
    Velmor::NetworkManager::Instance().Request<Velmor::Game::FailMainStageRes>(
        req, Velmor::Response<Velmor::Game::FailMainStageRes>::Dispatch([](const Velmor::Game::FailMainStageRes& res) {
            UIResultFail::Open(res.prestarqty(), res.rewardpankoromedalqty());
        }),
        // Without the answer the player still gets a way on: back to the town.
        Velmor::OnUnanswered([](Velmor::RequestEnd) { StageFlow::GotoLobby(); }));
}

MABREL_COMPONENT(UIPopupMovesAdd)
