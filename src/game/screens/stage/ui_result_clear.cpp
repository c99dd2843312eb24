#include "game/screens/stage/ui_result_clear.h"

#include "content/Game.pb.h"
#include "content/Social.pb.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/user_profile_manager.h"
#include "game/core/game_data_manager.h"
#include "game/core/user_data_manager.h"
#include "game/core/user_types.h"
#include "game/core/yu_utils.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_result_level_up.h"
#include "game/screens/stage/ui_stage_master_popup.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"

namespace {
constexpr float kStarEffDelay = 0.7f;
constexpr float kStarGap = 0.24f;
constexpr float kFlightSeconds = 0.6f;
constexpr int kStarCount = 3;

void Play(const char* sound) {
    if (auto& play = UIHooks::Get().playEffSound) play(sound);
}
}  // namespace

void UIResultClear::Describe(engine::Type<UIResultClear>& type) {
    type.Base<UIBase>().Method("ShowStarEff", &UIResultClear::ShowStarEff);
}

UIResultClear* UIResultClear::Open(const Velmor::Game::ClearMainStageRes& res) {
    UIBase* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "UI_ResultClear", E_UI_CREATE_MODE_ADDITIVE);
    auto* screen = dynamic_cast<UIResultClear*>(ui);
    if (!screen) return nullptr;
    StageFlow::Data().OvertakenUserKey = res.overtakenuserkey();
    // The overtake screen's shared fields, for the way on after this screen.
    if (auto* me = UserProfileManager::instance().GetMyProfile()) UIResultLevelUp::MyProfile = *me;
    UIResultLevelUp::OverTakenUserProfile = UIResultLevelUp::FindFriendProfile(res.overtakenuserkey());
    UIResultLevelUp::stageNo = res.stageno();
    screen->SetResult(res.stageno(), res.prestarqty(), res.rewardstarqty(), res.rewardbellqty(),
                      res.rewardpankoromedalqty() + res.rewardskillbonuspankoromedalqty());
    return screen;
}

void UIResultClear::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_result_clear_title"));
    SetLabelText("Label_Next", YUUtils::GetText("text_result_next"));
    SetLabelText("Label_Retry", YUUtils::GetText("text_result_retry"));
    SetLabelText("Label_Home", YUUtils::GetText("text_result_home"));
    SetLabelText("Label_RewardTitle", YUUtils::GetText("text_result_reward"));
    StartRoutine(InitCommonStatus());
}

void UIResultClear::Start() {
    UIBase::Start();
    // The last main stage cleared: the stage-master popup congratulates the player.
    if (auto master = NetworkControl::GetCachedMessage<Velmor::Social::StageMasterPush>()) {
        UIBase* ui =
            UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "UI_StageMasterPopup", E_UI_CREATE_MODE_ADDITIVE);
        if (auto* popup = dynamic_cast<UIStageMasterPopup*>(ui)) popup->SetInfo(master->stageno());
        NetworkControl::RemoveCachedMessage<Velmor::Social::StageMasterPush>();
    }
    StartRoutine([](engine::Ref<UIResultClear> self) -> engine::Routine {
        co_await engine::Seconds(kStarEffDelay);
        if (self) self->ShowStarEff();
    }(engine::Ref<UIResultClear>(this)));
}

engine::Routine UIResultClear::InitCommonStatus() {
    UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
    co_await engine::NextFrame();
}

void UIResultClear::SetResult(int stageNo, int preStars, int stars, int bells, int medals) {
    _stageNo = stageNo;
    preStar = preStars;
    rewardStar = stars;
    rewardBell = bells;
    rewardPankoro = medals;
    SetLabelText("Label_Level", YUUtils::GetTextFormat("text_gamestart_stage", stageNo));
    SetActive("Reward_1", medals > 0);
    SetActive("Reward_2", bells > 0);
    SetLabelText("Label_Reward1", engine::Format("{0:n0}", medals));
    SetLabelText("Label_Reward2", engine::Format("{0:n0}", bells));
    SetActive("Label_NoReward", medals <= 0 && bells <= 0);
    SetLabelText("Label_NoReward", YUUtils::GetText("text_result_no_reward"));
    for (int i = 0; i < kStarCount; ++i) {
        std::string n = "Star_0" + std::to_string(i + 1);
        if (engine::Node* star = GetControl(n))
            if (engine::Node* lit = star->FindDeep("Sprite_Star")) lit->SetActive(i < preStar);
    }
}

void UIResultClear::ShowStarEff() { StartRoutine(_showStarEff()); }

engine::Routine UIResultClear::_showStarEff() {
    for (int i = 0; i < kStarCount; ++i) {
        if (i < preStar || i >= rewardStar) continue;
        engine::Node* star = GetControl("Star_0" + std::to_string(i + 1));
        engine::Node* lit = star ? star->FindDeep("Sprite_Star") : nullptr;
        if (!lit) continue;
        lit->SetActive(true);
        lit->SetLocalScale(engine::Vec3(1.6f, 1.6f, 1));
        for (float t = 0; t < kStarGap; t += engine::Time::Delta()) {
            float s = 1.6f - 0.6f * (t / kStarGap);
            lit->SetLocalScale(engine::Vec3(s, s, 1));
            co_await engine::NextFrame();
        }
        lit->SetLocalScale(engine::Vec3(1, 1, 1));
        Play("bgm_stageclear_03");
    }
    co_await engine::NextFrame();
}

void UIResultClear::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Home_Wide" || name == "Button_Confirm") OnHome();
    if (name == "Button_Next") OnNext(false);
    if (name == "Button_Retry") OnNext(true);
}

void UIResultClear::OnHome() {
    if (_leaving) return;
    _leaving = true;
    StartRoutine(MoveMoneyProcess({}));
}

void UIResultClear::OnNext(bool sameStage) {
    if (_leaving) return;
    _leaving = true;
    engine::Ref<UIResultClear> self(this);
    StartRoutine(MoveMoneyProcess([self, sameStage] {
        if (!self) return;
        if (!StageFlow::Data().OvertakenUserKey.empty()) {
            // A friend was passed: the overtake screen asks for the stage when it closes.
            UIResultLevelUp::Open(sameStage ? E_RESULT_LEVELUP_MODE_RETRY_STAGE : E_RESULT_LEVELUP_MODE_NEXT_STAGE);
            self->OnCloseUINow();
            return;
        }
        auto* user = UserDataManager::instance();
        auto mode = StageFlow::SelectMode();
        if (StageFlow::IsEventStage(mode)) {
            // Cartoon and concept stages go on in their own series.
            int stage = (user ? user->GetSelectStage() : 0) + (sameStage ? 0 : 1);
            StageFlow::RequestReadyEvent(mode, stage, engine::Callback<int>([self](int result) {
                                             if (!self) return;
                                             if (result != 0)
                                                 self->_leaving = false;
                                             else
                                                 self->OnCloseUINow();
                                         }));
            return;
        }
        int stage = sameStage ? (user ? user->GetSelectStage() : 0) : (user ? user->GetCurStage() : 0);
        StageFlow::SetSelectMode(ZELT_StageType::NORMAL_STAGE);
        // Retry after a clear reports FAIL_STAGE, the next stage CLEAR_STAGE.
        int spot =
            sameStage ? Velmor::Game::ReadyMainStageReq::FAIL_STAGE : Velmor::Game::ReadyMainStageReq::CLEAR_STAGE;
        StageFlow::RequestReadyMain(stage, spot, engine::Callback<int>([self](int result) {
                                        // A refused or unanswered ready leaves the buttons usable;
                                        // on OK the start popup stands alone over the board.
                                        if (!self) return;
                                        if (result != Velmor::Game::ReadyMainStageRes::OK)
                                            self->_leaving = false;
                                        else
                                            self->OnCloseUINow();
                                    }));
    }));
}

engine::Routine UIResultClear::FlyIcon(engine::Ref<engine::Node> icon, int priceType, bool* arrived) {
    // The status bar's count of that currency is the destination.
    UIBase* status = UIManager::instance()->GetUIBase(E_UI_LAYER_COMMON, "UI_MainStatus");
    engine::Node* target =
        status ? status->GetControl(priceType == E_PRICE_TYPE_MATERIAL ? "Label_Bell" : "Label_Medal") : nullptr;
    if (!icon || !target) {
        *arrived = true;
        co_return;
    }
    engine::Vec3 from = icon->Position();
    engine::Vec3 to = target->Position();
    engine::Node* flyer = YUUtils::MakeCloneObject(icon.Get(), GetNode(), false);
    engine::Ref<engine::Node> f(flyer);
    for (float t = 0; t < kFlightSeconds && f; t += engine::Time::Delta()) {
        float k = t / kFlightSeconds;
        f->SetPosition(from + (to - from) * (k * k));
        co_await engine::NextFrame();
    }
    if (f) engine::Destroy(f.Get());
    // The bar shows the new counts from here on (it refreshes and pulses what changed).
    if (auto* user = UserDataManager::instance()) user->SetGNBDisplayUpdate(true);
    *arrived = true;
}

engine::Routine UIResultClear::MoveMoneyProcess(std::function<void()> complete) {
    if (!completeMoneyEff && (rewardBell > 0 || rewardPankoro > 0)) {
        completeMoneyEff = true;
        Play("sfx_029");
        bool bellArrived = rewardBell <= 0, medalArrived = rewardPankoro <= 0;
        if (rewardBell > 0)
            StartRoutine(
                FlyIcon(engine::Ref<engine::Node>(GetControl("Sprite_Reward2")), E_PRICE_TYPE_MATERIAL, &bellArrived));
        if (rewardPankoro > 0)
            StartRoutine(FlyIcon(engine::Ref<engine::Node>(GetControl("Sprite_Reward1")), E_PRICE_TYPE_PANKOROMEDAL,
                                 &medalArrived));
        while (!bellArrived || !medalArrived) co_await engine::Seconds(0.1f);
    }
    completeMoneyEff = true;
    if (auto* user = UserDataManager::instance()) user->SetGNBDisplayUpdate(true);
    if (complete) {
        complete();
        co_await engine::NextFrame();
        co_return;
    }
    UIManager::instance()->RemoveUI(E_UI_LAYER_COMMON, "UI_MainStatus");
    if (!StageFlow::Data().OvertakenUserKey.empty() && UIResultLevelUp::Open(E_RESULT_LEVELUP_MODE_GO_TO_LOBBY)) {
        OnCloseUINow();
        co_return;
    }
    GotoLobby();
}

void UIResultClear::GotoLobby() { StageFlow::GotoLobby(); }

MABREL_COMPONENT(UIResultClear)
