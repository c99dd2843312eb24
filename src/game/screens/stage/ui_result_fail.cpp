#include "game/screens/stage/ui_result_fail.h"

#include <algorithm>

#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Store.pb.h"
#include "content/System.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/sound_manager.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_stage_state.h"
#include "game/events/ui_333_event_info.h"
#include "game/net/network_manager.h"
#include "game/platform/admob_manager.h"
#include "game/puzzle/stage/puzzle_characters.h"
#include "game/screens/stage/result_common.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Z = ZELT_StageType;

// The badge stands beside the card, clear of its edge and of the lab's button, over the
// dimmed move and goal boards.
const engine::Vec3 kTripleVictoryPos(-520, 70, 0);
constexpr float kRewardCellWidth = 166;
// The band between the line of what is kept and the buttons, where what was earned stands (the
// event rows, the medals, the advert's retry); with none of them the card closes up by this much.
constexpr float kEarnedBand = 90;
constexpr const char* kEventFailTitle = "imgTxt_110_Event_endContents_ingame_fail";
constexpr const char* kFailTitle = "imgTxt_ingameResult_fail";

bool ContinuousBonus() {
    return StageFlow::SelectMode() == Z::CONTINUOUSCLEAR_STAGE && UIGameStartStageContinuousClearEvent::bBonusStage;
}

UIManager* Screens() { return UIManager::Exists() ? UIManager::instance() : nullptr; }

// One event's counter of the attempt: its row when the count is above 0; the push is taken
// out of the cache whatever its count.
template <class Push, class Count, class Boost>
void TakeCounter(engine::Node* orgReward, const char* icon, Count count, Boost boost, bool& added) {
    auto push = NetworkControl::GetCachedMessage<Push>();
    if (!push) return;
    NetworkControl::RemoveCachedMessage<Push>();
    int n = count(*push);
    if (n <= 0 || !orgReward) return;
    engine::Node* row = YUUtils::MakeCloneObject(orgReward, orgReward->Parent(), false);
    row->SetActive(true);
    UIBase::SetLabelText(row, "Label_RewardCount1", std::to_string(n));
    UIBase::SetSprite(row, "Sprite_Reward1", icon);
    UIBase::SetEnable(row, "Sprite_Bonus", boost(*push));
    added = true;
}

}  // namespace

void UIResultFail::Describe(engine::Type<UIResultFail>& type) { type.Base<UIBase>(); }

UIResultFail* UIResultFail::Open(int preStars, int medals) {
    UIManager* ui = Screens();
    if (!ui) return nullptr;
    auto* screen = dynamic_cast<UIResultFail*>(
        ui->CreateUINow(E_UI_LAYER_MAIN, "UI_ResultFail", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true));
    if (screen) screen->SetInfo(preStars, medals);
    return screen;
}

int UIResultFail::ShownStage() const {
    auto* user = UserDataManager::instance();
    int stage = user ? user->GetSelectStage() : 0;
    return ContinuousBonus() ? stage - UIGameStartStageContinuousClearEvent::kBonusFileOffset : stage;
}

void UIResultFail::InitUI() {
    UIBase::InitUI();
    // The lobby's quest popup reads whether the last stage played was cleared.
    PlayerPrefsSecure::SetInt("STAGE_CLEARED", 0, true);
    SetLabelText("Label_Title", YUUtils::GetText("text_result_fail_title"));
    SetLabelText("Label_MaterialInfo", YUUtils::GetText("TEXT_RESULT_FAIL_1"));
    SetLabelText("Label_Retry", YUUtils::GetText("TEXT_GAME_PAUSE_2"));
    SetLabelText("Label_Home", YUUtils::GetText("text_result_home"));
    if (ContinuousBonus())
        SetLabelText("Label_Level", YUUtils::GetTextFormat("common_bonusstage_1", ShownStage()));
    else
        SetLabelText("Label_Level", "STAGE " + std::to_string(ShownStage()));

    Z mode = StageFlow::SelectMode();
    if (mode == Z::SUCCESSVICTORY_STAGE) {
        SetFailTitle(kEventFailTitle);
        SetActive("Label_Level", true);
        SetLabelText("Label_Level", "");
        SetActive("Sprite_Success_BG", true);
        SetLabelText("Label_Success", YUUtils::GetTextFormat("text_straight_challenge_desc_12",
                                                             EventStageState::Victories::MySuccessiveVictories + 1));
        // The title goes down under the streak's ribbon, into the empty stage line.
        if (engine::Node* fail = GetControl("Fail")) fail->SetLocalPosition(engine::Vec3(0, 10, 0));
    } else if (mode == Z::ENDCONTENTS_STAGE || mode == Z::TILVI_STAGE || mode == Z::BIRTHDAY_STAGE ||
               mode == Z::DESSERT_STAGE || mode == Z::BINGO_STAGE || mode == Z::FINDSECRETTOOL_STAGE ||
               mode == Z::ROOMDECO_STAGE) {
        SetFailTitle(kEventFailTitle);
        SetActive("Label_Level", false);
        SetActive("Sprite_Success_BG", false);
    } else {
        SetFailTitle(kFailTitle);
        SetActive("Label_Level", true);
        SetActive("Sprite_Success_BG", false);
    }
    // (The stage-failed effect before this screen has already played the fail sound.)
    if (SoundManager* sound = SoundManager::instance()) sound->PlayBGMSound("bgm_stagefail_01", true);
    SetActive("Button_Retry", true);
    SetActive("Button_Home", true);
    UpdateEventInfo();
    UpdateADEventUI();
    FitToEarned();
    StartRoutine(InitCommonStatus());
}

void UIResultFail::FitToEarned() {
    bool earned = false;
    for (const char* band : {"RewardGrid", "Reward_1", "Advertisement"})
        if (engine::Node* n = GetControl(band)) {
            if (n->GetComponent<engine::UIGrid>()) {
                for (auto& row : n->Children()) earned = earned || row->ActiveSelf();
            } else {
                earned = earned || n->ActiveSelf();
            }
        }
    const float fold = earned ? 0 : kEarnedBand;
    if (!_cardSize) {
        if (engine::Node* card = GetNode()->Find("Background"))
            if (auto* sprite = card->GetComponent<engine::UIWidget>()) _cardSize = sprite->Size();
        if (engine::Node* buttons = GetControl("Buttons")) _buttonsY = buttons->LocalPosition().y;
    }
    if (engine::Node* card = GetNode()->Find("Background"))
        if (auto* sprite = card->GetComponent<engine::UIWidget>(); sprite && _cardSize)
            sprite->SetSize(engine::Vec2(_cardSize->x, _cardSize->y - fold));
    // Only the heights move: a node's depth orders what a tap reaches first.
    if (engine::Node* head = GetControl("Head")) {
        const engine::Vec3 at = head->LocalPosition();
        head->SetLocalPosition(engine::Vec3(at.x, -fold / 2, at.z));
    }
    if (engine::Node* buttons = GetControl("Buttons")) {
        const engine::Vec3 at = buttons->LocalPosition();
        buttons->SetLocalPosition(engine::Vec3(at.x, _buttonsY + fold / 2, at.z));
    }
}

void UIResultFail::SetFailTitle(const std::string& sprite) {
    SetSpriteName("Sprite_Fail", sprite);
    if (engine::Node* title = GetControl("Sprite_Fail"))
        if (auto* picture = title->GetComponent<engine::UISprite>()) picture->MakePixelPerfect();
}

void UIResultFail::SetInfo(int preStarQty, int medals) {
    preStar = preStarQty;
    SetActive("Reward_1", medals > 0);
    SetLabelText("Label_Reward1", engine::Format("{0:n0}", medals));
    FitToEarned();
}

void UIResultFail::UpdateEventInfo() {
    if (auto push = NetworkControl::GetCachedMessage<ev::TripleVictoriesEvent_VitoriesNotiPush>()) {
        if (auto proto = UITemplates::Lookup("333Event")) {
            engine::Node* widget = engine::Instantiate(*proto, GetNode());
            widget->SetLocalPosition(kTripleVictoryPos);
            widget->SetLocalScale(engine::Vec3(1, 1, 1));
            if (auto* info = widget->GetComponent<UI333EventInfo>())
                info->SetInfo(push->curvictories(), true, false, false);
        }
        NetworkControl::RemoveCachedMessage<ev::TripleVictoriesEvent_VitoriesNotiPush>();
    }
    // The push stays cached: the next start popup offers the package again.
    if (NetworkControl::IsCachedMessage<Velmor::Store::NeverGiveUpComboPackageEvent_NotiPush>() &&
        UITemplates::Lookup("UI_ConsecutiveFailuresUserPackage"))
        UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, "UI_ConsecutiveFailuresUserPackage",
                                        E_UI_CREATE_MODE_ADDITIVE, true);

    engine::Node* orgReward = GetControl("orgReward");
    if (orgReward) {
        orgReward->SetActive(false);
        if (auto* grid = orgReward->Parent()->GetComponent<engine::UIGrid>()) grid->cellWidth = kRewardCellWidth;
    }
    bool added = false;
    TakeCounter<ev::XMasGiftCollectEvent_CollectedGiftNotiPush>(
        orgReward, "icon_120_event_xmas_decoBall_big", [](const auto& p) { return p.giftcnt(); },
        [](const auto& p) { return p.isboost(); }, added);
    TakeCounter<ev::EventBlockCollectNExchangeEvent_CollectedCntNotiPush>(
        orgReward, "icon_210_ginkgoLeafCollect_ginkgoLeaf_big", [](const auto& p) { return p.blockcnt(); },
        [](const auto& p) { return p.isboost(); }, added);
    TakeCounter<ev::EventBlockCollectNRoyalPassRewardEvent_CollectedCntNotiPush>(
        orgReward, "icon_melonpan_big", [](const auto& p) { return p.blockcnt(); },
        [](const auto& p) { return p.isboost(); }, added);
    TakeCounter<ev::EventBlockCollectAccumulateEvent_CollectedCntNotiPush>(
        orgReward, "icon_160_coinCollect_blueCoin_big", [](const auto& p) { return p.blockcnt(); },
        [](const auto& p) { return p.isboost(); }, added);
    TakeCounter<Velmor::Game::MiniCharacterTicketAcquisitionPush>(
        orgReward, "icon_minikobTicket_big", [](const auto& p) { return p.minicharacterticketcount(); },
        [](const auto&) {
            auto* mini = game::puzzle::IngameMiniCharacterManager::instance;
            return mini && mini->isBoost;
        },
        added);
    if (added) ShowRewardInfo();

    if (auto push = NetworkControl::GetCachedMessage<ev::ComebackRewardEvent_BoxNotiPush>()) {
        if (auto proto = UITemplates::Lookup("UI_GameResult_Comeback.prefab")) {
            engine::Node* box = engine::Instantiate(*proto, GetNode());
            box->SetLocalScale(engine::Vec3(1, 1, 1));
            box->SetLocalPosition(engine::Vec3(0, 0, 0));
            ResultUI::StoreComebackEndDate(push->endepochmills());
            ResultUI::FillComebackGauge(engine::Ref<engine::Node>(box), push->myplaycnt(), push->maxplaycnt(),
                                        push->myplaycnt(), false);
        }
        NetworkControl::RemoveCachedMessage<ev::ComebackRewardEvent_BoxNotiPush>();
    }
    if (orgReward)
        if (auto* grid = orgReward->Parent()->GetComponent<engine::UIGrid>()) {
            grid->Reposition();
            // The grid lays its cells out from its origin: the row of what was earned is
            // centred on the card, however many events it holds.
            int shown = 0;
            for (auto& row : grid->node().Children()) shown += row->ActiveSelf() ? 1 : 0;
            engine::Vec3 at = grid->node().LocalPosition();
            at.x = -grid->cellWidth * static_cast<float>(std::max(shown - 1, 0)) / 2;
            grid->node().SetLocalPosition(at);
        }
}

void UIResultFail::ShowRewardInfo() {
    if (engine::Node* level = GetControl("Label_Level")) level->SetLocalPosition(engine::Vec3(0, 33, 0));
    if (engine::Node* dust = GetControl("Effect_DustGroup")) dust->SetLocalPosition(engine::Vec3(0, -7, 0));
    // A challenge's title already stands under its streak's ribbon, clear of the rows: back in
    // the title's usual place it would lie on the ribbon.
    if (StageFlow::SelectMode() == Z::SUCCESSVICTORY_STAGE) return;
    if (engine::Node* fail = GetControl("Fail")) fail->SetLocalPosition(engine::Vec3(0, 105, 0));
}

void UIResultFail::UpdateADEventUI() {
    bool offered = NetworkControl::IsCachedMessage<Velmor::System::AdEventStageContinueNotiPush>();
    SetActive("Advertisement", offered);
    if (!offered) return;
    SetLabelText("Label_ADRetry", YUUtils::GetText("TEXT_GAME_PAUSE_2"));
    SetLabelText("Label_ADMessage", YUUtils::GetTextFormat("text_ad_event_1", ShownStage()));
    NetworkControl::RemoveCachedMessage<Velmor::System::AdEventStageContinueNotiPush>();
}

engine::Routine UIResultFail::InitCommonStatus() {
    if (UIManager* ui = Screens())
        co_await ui->CreateUIAsync(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
}

// The fail screen flies no currency: the step gives input back and goes on.
engine::Routine UIResultFail::MoveMoneyProcess(std::function<void()> onComplete) {
    StageFlow::SetInputEnable(true);
    if (onComplete) onComplete();
    co_await engine::NextFrame();
}

void UIResultFail::ShowMoneyProcess(std::function<void()> complete) {
    StartRoutine(MoveMoneyProcess([complete] {
        if (complete) complete();
    }));
}

void UIResultFail::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    engine::Ref<UIResultFail> self(this);
    if (name == "Button_Home" || name == "Button_Home_Wide" || name == "Button_Close")
        return ShowMoneyProcess([self] {
            if (self) self->GotoLobby();
        });
    if (name == "Button_Retry")
        return ShowMoneyProcess([self] {
            if (self) self->RequestRetry();
        });
    if (name == "Button_ADRetry")
        return RequestADEventStageContinue([self] {
            if (self)
                self->ShowMoneyProcess([self] {
                    if (self) self->RequestRetry();
                });
        });
    if (name == "UI_VixLabButton") {
        // From here the lab leads on: this screen takes no further clicks.
        SetClickable(false);
        return ShowMoneyProcess([self] {
            if (!self) return;
            UIBase* lab = UIManager::Exists()
                              ? UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "UI_VixLab",
                                                                   E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true)
                              : nullptr;
            // No lab, no way on from it: this screen's own buttons lead on again.
            if (!lab) self->SetClickable(true);
        });
    }
}

void UIResultFail::GotoLobby() {
    if (_leaving) return;
    _leaving = true;
    StageFlow::GotoLobby();
}

void UIResultFail::RequestADEventStageContinue(std::function<void()> next) {
    AdmobManager* ads = AdmobManager::instance();
    if (!ads) return;
    engine::Ref<UIResultFail> self(this);
    ads->Show(AdmobType::EventStageRetry, [self, next] {
        if (!self) return;
        Velmor::System::AdEventStageContinueReq req;
        req.set_eventtype(StageFlow::SelectMode() == Z::SUCCESSVICTORY_STAGE
                              ? Velmor::Enum::CHALLENGE_SUCCESSIVE_VICTORIES
                              : Velmor::Enum::STAGE_CONTINUOUS_CLEAR);
        // The button is off while the continue is asked for; once granted the offer is used
        // and its group goes.
        SetButtonEnable(self->GetNode(), "Button_ADRetry", false);
        Velmor::NetworkManager::Instance().Request<Velmor::System::AdEventStageContinueRes>(
            req,
            {self.Get(),
             [self, next](const Velmor::System::AdEventStageContinueRes&) {
                 self->SetActive("Advertisement", false);
                 MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_ad_event_popup_1"),
                                                             UIAction([next] {
                                                                 if (next) next();
                                                             }));
             }},
            Velmor::OnUnanswered(self.Get(), [self](Velmor::RequestEnd) {
                if (self) SetButtonEnable(self->GetNode(), "Button_ADRetry", true);
            }));
    });
}

void UIResultFail::PlayLevel() {
    auto* user = UserDataManager::instance();
    if (user) user->SetGameStartTime();
    Sound::Play("sfx_004");
    UIManager* ui = Screens();
    if (!ui) return;
    ui->CreateUINow(E_UI_LAYER_POPUP, "ui_gamestart", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true);
    if (NetworkControl::IsCachedMessage<ev::XMasGiftCollectEvent_NotiPush>() && UIGameStart::instance)
        if (auto* christmas = UIGameStart::instance->GetNode()->AddComponent<UIGameStartEventChristmas>())
            christmas->SetInfo();
    OnCloseUINow();
}

void UIResultFail::RequestRetry() {
    if (_leaving || _retrying) return;
    _retrying = true;
    auto* user = UserDataManager::instance();
    int stage = user ? user->GetSelectStage() : 0;
    Z mode = StageFlow::SelectMode();
    engine::Ref<UIResultFail> self(this);
    if (mode == Z::NORMAL_STAGE || mode == Z::STAR_STAGE) {
        using Res = Velmor::Game::ReadyMainStageRes;
        StageFlow::SendReadyMain(
            stage, Velmor::Game::ReadyMainStageReq::FAIL_STAGE,
            [self](const Res& res) {
                StageFlow::SetPacketInputEnable(true);
                if (!self) return;
                self->_retrying = false;
                switch (res.result()) {
                    case Res::OK:
                        // A retry plays the stage already selected.
                        self->PlayLevel();
                        break;
                    case Res::ALL_MAIN_STAGE_CLEAR:
                        if (UIManager* ui = Screens())
                            ui->CreateUINow(E_UI_LAYER_POPUP, "UI_PopupAllStageComplete", E_UI_CREATE_MODE_ADDITIVE,
                                            true);
                        break;
                    case Res::TODAY_PASSES:
                        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_event_reset_alert"),
                                                                    UIAction([self] {
                                                                        if (self) self->GotoLobby();
                                                                    }));
                        break;
                    case Res::LEAD_QUEST:
                        // The town, or the stage all the same without a second request.
                        StageFlow::ShowLeadQuestMessage(UIAction([self] {
                            if (self) self->PlayLevel();
                        }));
                        break;
                    default: break;
                }
            },
            [self] {
                if (self) self->_retrying = false;
            });
        return;
    }
    bool hasRetry = StageFlow::IsEventStage(mode) && mode != Z::SPACE_STAGE && mode != Z::KOBTOWER_STAGE;
    if (!hasRetry) {
        _retrying = false;
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_error_eventstage_retry"), UIAction([self] {
                                                        if (self) self->GotoLobby();
                                                    }));
        return;
    }
    // The family's own ready: its table of results opens the variant's popup or the reset
    // alert. A bingo tile is asked by its number on the board.
    if (mode == Z::BINGO_STAGE)
        stage -= (EventStageState::Bingo::bingoSetNum - 1) * EventStageState::Bingo::kCellsPerBoard;
    // The challenge's server picks every round itself: its ready names no stage.
    if (mode == Z::SUCCESSVICTORY_STAGE) stage = 0;
    // The bingo, dessert, secret-tool and ladder series open their popup whatever the answer.
    const bool anyResult = mode == Z::BINGO_STAGE || mode == Z::DESSERT_STAGE || mode == Z::FINDSECRETTOOL_STAGE ||
                           mode == Z::CONTINUOUSCLEAR_STAGE;
    const char* sound = "sfx_004";
    if (mode == Z::CARTOON_STAGE || mode == Z::CONCEPT_STAGE || mode == Z::DESSERT_STAGE || mode == Z::MARCHING_STAGE)
        sound = "sfx_event_space_04";
    else if (anyResult)
        sound = "";
    // The crown keeps the screen under its reset alert; the cartoon, concept and group series
    // keep it for any answer that opens nothing, so the board is never left bare, except a day
    // that has passed: they show no alert of their own, and the screen closes and leaves for
    // the town, whose return shows the event's new day.
    const bool keepsOnRefusal = mode == Z::ENDCONTENTS_STAGE || mode == Z::CARTOON_STAGE || mode == Z::CONCEPT_STAGE ||
                                mode == Z::MARCHING_STAGE;
    StageFlow::RequestReadyEvent(mode, stage,
                                 {this,
                                  [this, mode, anyResult, keepsOnRefusal](int result) {
                                      _retrying = false;
                                      if (result == StageFlow::kUnanswered) return;
                                      if (result == StageFlow::kReadyOk || anyResult || !keepsOnRefusal)
                                          return OnCloseUINow();
                                      if (result == StageFlow::kReadyTodayPasses && !StageFlow::ShowsResetAlert(mode)) {
                                          OnCloseUINow();
                                          GotoLobby();
                                      }
                                  }},
                                 false, sound, anyResult);
}

// ---- Vix's lab ---------------------------------------------------------------------------------

void UIVixLab::Describe(engine::Type<UIVixLab>& type) { type.Base<UIBase>(); }

std::string UIVixLab::HintKey(int stage) {
    const int turn = ((stage - 1) % kHints + kHints) % kHints;
    return "text_vixlab_hint_" + std::to_string(turn + 1);
}

void UIVixLab::InitUI() {
    UIBase::InitUI();
    auto* user = UserDataManager::instance();
    SetLabelText("Label_Title", YUUtils::GetText("text_vixlab_title"));
    SetLabelText("Label_Desc", YUUtils::GetText(HintKey(user ? user->GetSelectStage() : 1)));
    SetLabelText("Label_Retry", YUUtils::GetText("TEXT_GAME_PAUSE_2"));
    SetLabelText("Label_Home", YUUtils::GetText("text_result_home"));
}

void UIVixLab::Update() {
    // The retry's answer or the move to the town takes the fail screen, and the lab with it.
    if (UIResultFail::instance || _closing) return;
    _closing = true;
    OnCloseUINow();
}

void UIVixLab::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    UIResultFail* fail = UIResultFail::instance;
    if (!fail) return;
    if (obj->Name() == "Button_Retry") fail->RequestRetry();
    if (obj->Name() == "Button_Home") fail->GotoLobby();
}

void UIVixLab::OnBackButtonClicked() {
    if (UIResultFail* fail = UIResultFail::instance) fail->GotoLobby();
}

// A lab that goes while its fail screen still stands hands the way on back to that screen.
void UIVixLab::OnDestroy() {
    if (UIResultFail* fail = UIResultFail::instance) fail->SetClickable(true);
    UIBaseOf<UIVixLab>::OnDestroy();
}

MABREL_COMPONENT(UIResultFail)
MABREL_COMPONENT(UIVixLab)
