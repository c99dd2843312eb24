// The birthday event's clear screen.
#include "game/screens/stage/ui_result_clear_reward_list.h"

#include <algorithm>
#include <array>

#include "content/Event.pb.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/sound_manager.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/core/user_types.h"
#include "game/events/event_stage_state.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/result_common.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using Z = ZELT_StageType;

namespace {

constexpr float kStarEffDelay = 0.7f;
// The birthday clear's reward slots: a lone one is drawn as the medals' slot beside it (its
// frame, picture and count at the same sizes); side by side they fill their spacing less a gap.
constexpr float kLoneSlotSize = 110, kLoneIconSize = 60, kLoneCountY = -30, kRewardGap = 4;
constexpr int kLoneCountFont = 26;
const engine::Vec2 kLoneCountBox(100, 34);
constexpr float kIconArtSize = 96;  // the slot template's picture, drawn at half its size in a row
// Without the star row the card's top closes down to the banner, this far above it, as the
// buttons stand above its bottom.
constexpr float kCardTopMargin = 30;

// Sizes a reward slot for the row: `lone` as the medal slot, else the template's narrow slot
// `width` wide.
void SizeRewardSlot(engine::Node* slot, int k, bool lone, float width) {
    if (engine::Node* back = slot->FindDeep(engine::Format("Sprite_RewardBack1_{0}", k)))
        if (auto* sprite = back->GetComponent<engine::UISprite>())
            sprite->SetSize({lone ? kLoneSlotSize : width, lone ? kLoneSlotSize : sprite->Height()});
    if (!lone) return;
    const float scale = kLoneIconSize / kIconArtSize;
    for (const std::string& name :
         {engine::Format("Texture_Character1_{0}", k), engine::Format("Sprite_Reward1_{0}", k)})
        if (engine::Node* icon = slot->FindDeep(name)) icon->SetLocalScale(engine::Vec3(scale, scale, 1));
    if (engine::Node* count = slot->FindDeep(engine::Format("Label_RewardCount1_{0}", k))) {
        count->SetLocalPosition(engine::Vec3(0, kLoneCountY, 0));
        if (auto* label = count->GetComponent<engine::UILabel>()) {
            label->SetSize(kLoneCountBox);
            label->SetFontSize(kLoneCountFont);
        }
    }
}

}  // namespace

void UIResultClearRewardList::Describe(engine::Type<UIResultClearRewardList>& type) {
    type.Base<UIResultClearEventBase>().Method("ShowStarEff", &UIResultClearRewardList::ShowStarEff);
}

void UIResultClearRewardList::Awake() {
    instance = this;
    UIResultClearEventBase::Awake();
}

void UIResultClearRewardList::OnDestroy() {
    UIResultClearEventBase::OnDestroy();
    if (instance == this) instance = nullptr;
}

void UIResultClearRewardList::InitUI() {
    UIBase::InitUI();
    InitCommon("Texture_Character_Left", "Texture_Character_Right");
    objLevel = engine::Ref<engine::Node>(GetControl("Label_Level"));
    ResultUI::FindStars(GetNode(), objStars, objStarsEff, objStarsShine);
    SetLabelText("Label_SendPost1", YUUtils::GetText("1.1.0_event_common_14"));
    auto* user = UserDataManager::instance();
    SetLabelText("Label_Level", YUUtils::GetTextFormat("1.1.0_event_common_03", user ? user->GetSelectStage() : 0));
    ResultUI::SetStarIdle(objStars, 0);
}

void UIResultClearRewardList::Start() {
    // Its own first step stands in for the base's: the card's opening, then the banner.
    ResultUI::PlayOpening(GetNode(), kOpeningClip);
    bool birthday = StageFlow::SelectMode() == Z::BIRTHDAY_STAGE;
    SetIconPixelPerfect("Sprite_ClearBG",
                        birthday ? "imgTxt_110_Event_endContents_ingame_clear_bg" : "imgTxt_ingameResult_clear");
    if (engine::Node* banner = GetControl("Sprite_ClearBG"))
        banner->SetLocalPosition(birthday ? engine::Vec3(0, -33.3f, 0) : engine::Vec3(0, 0, 0));
    // The birthday stages award no stars of their own: no row of unlit stars reads as a clear
    // that earned none.
    SetActive("Stars", !birthday);
    FitCardToBanner();
    if (birthday) return;
    StartRoutine([](engine::Ref<UIResultClearRewardList> self) -> engine::Routine {
        co_await engine::Seconds(kStarEffDelay);
        if (self) self->ShowStarEff();
    }(engine::Ref<UIResultClearRewardList>(this)));
}

void UIResultClearRewardList::SetEventRewardInfo(int curStage, int rewardStarQty,
                                                 const std::vector<Velmor::Struct::Reward>& lstReward,
                                                 int rewardPankoroMedalQty, int rewardSkillBonusPankoroMedalQty,
                                                 int lastStage) {
    stageNo = curStage;
    lastStageNo = lastStage;
    lstEventReward = lstReward;
    rewardStar = rewardStarQty;
    rewardPankoro = rewardPankoroMedalQty;
    rewardBonusPankoro = rewardSkillBonusPankoroMedalQty;
    bool nothing = rewardPankoro + rewardBonusPankoro == 0 && lstEventReward.empty();
    if (objClear) objClear->SetLocalPosition(engine::Vec3(0, nothing ? 22 : 155, 0));
    if (objLevel) objLevel->SetLocalPosition(engine::Vec3(0, nothing ? -68 : 65, 0));
    FitCardToBanner();
    EnableInfo();
    ShowRewardInfo();
}

void UIResultClearRewardList::FitCardToBanner() {
    engine::Node* card = GetNode()->Find("Background");
    auto* frame = card ? card->GetComponent<engine::UIWidget>() : nullptr;
    if (!frame) return;
    if (!_cardSize) {
        _cardSize = frame->Size();
        _screenY = GetNode()->LocalPosition().y;
    }
    // The banner and what lies below it keep their places on the card: only its top comes down,
    // over the band the stars would fill, and the whole stands up by half of that, so the card
    // keeps its middle on the window.
    float fold = 0;
    engine::Node* stars = GetControl("Stars");
    engine::Node* banner = GetControl("Sprite_ClearBG");
    auto* bannerSprite = banner ? banner->GetComponent<engine::UIWidget>() : nullptr;
    if (stars && !stars->ActiveSelf() && objClear && bannerSprite) {
        const float bannerTop = objClear->LocalPosition().y + banner->LocalPosition().y + bannerSprite->Size().y / 2;
        fold = std::max(0.0f, _cardSize->y / 2 - bannerTop - kCardTopMargin);
    }
    frame->SetSize(engine::Vec2(_cardSize->x, _cardSize->y - fold));
    const engine::Vec3 at = card->LocalPosition();
    card->SetLocalPosition(engine::Vec3(at.x, -fold / 2, at.z));
    const engine::Vec3 screen = GetNode()->LocalPosition();
    GetNode()->SetLocalPosition(engine::Vec3(screen.x, _screenY + fold / 2, screen.z));
}

void UIResultClearRewardList::EnableInfo() {
    SetActive("Label_SendPost", true);
    bool birthday = StageFlow::SelectMode() == Z::BIRTHDAY_STAGE;
    bool next = !birthday && stageNo != lastStageNo;
    SetActive("Button_NextStage", next);
    SetActive("Button_Home", next);
    SetActive("Button_Home_Wide", !next);
    SetActive("Sprite_ClearBG", true);
    SetActive("Sprite_ClearAni", true);
    SetLabelText("Label_EventStage", YUUtils::GetTextFormat("1.1.0_event_common_03", stageNo));
    RefreshCustomTableNow(GetNode(), "ButtonTable");
}

void UIResultClearRewardList::ShowRewardInfo() {
    int count = std::min(static_cast<int>(lstEventReward.size()), kMaxRewards);
    SetActive("EventRewardList", count >= 1);
    float spacing = rewardPankoro > 0 ? 72.0f : 100.0f;
    for (int k = 1; k <= kMaxRewards; ++k) {
        engine::Node* slot = GetControl(engine::Format("Reward1_{0}", k));
        if (!slot) continue;
        bool shown = k <= count;
        slot->SetActive(shown);
        if (!shown) continue;
        const auto& reward = lstEventReward[k - 1];
        int i = k - 1;
        slot->SetLocalPosition(engine::Vec3(spacing * i - spacing * 0.5f * (count - 1), -9, 0));
        SizeRewardSlot(slot, k, count == 1, spacing - kRewardGap);
        UIBase::SetReward(slot, reward, engine::Format("Texture_Character1_{0}", k),
                          engine::Format("Sprite_Reward1_{0}", k), engine::Format("Label_RewardCount1_{0}", k), true,
                          "", "FFFFFFFF");
    }
    ShowMedalGroup();
    int groups = (count >= 1 ? 1 : 0) + (rewardPankoro >= 1 ? 1 : 0);
    float b = static_cast<float>(groups - 1) * -105.0f;
    if (b != 0) b += count == 2 ? 18.0f : count == 3 ? 38.0f : 0.0f;
    if (engine::Node* list = GetControl("EventRewardList")) list->SetLocalPosition(engine::Vec3(b, 0, 0));
    if (engine::Node* medals = GetControl("Reward2"))
        medals->SetLocalPosition(engine::Vec3(b < 0 ? b + 210 : b, -8, 0));
}

void UIResultClearRewardList::ShowStarEff() { StartRoutine(_showStarEff()); }

engine::Routine UIResultClearRewardList::_showStarEff() {
    // Every star earned lands: the series keeps no stars held before.
    co_await ResultUI::LightStars(objStars, objStarsEff, objStarsShine, 0, rewardStar);
}

void UIResultClearRewardList::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    // The wide home button stays while the medals fly; the screen leaves once however tapped.
    if (name == "Button_Home" || name == "Button_Home_Wide") Leave(false, false);
    if (name == "Button_NextStage") Leave(true);
}

void UIResultClearRewardList::PlayNextLevel() {
    engine::Log::Info("PlayNextLevel");
    if (auto* user = UserDataManager::instance()) user->ClearLobbyItemDiscountInfo();
    ++stageNo;
    engine::Ref<UIResultClearRewardList> self(this);
    auto giveWayHome = [self] {
        if (!self) return;
        self->_leaving = false;
        self->completeMoneyEff = true;
        self->SetActive("Button_Home_Wide", true);
    };
    if (StageFlow::SelectMode() != Z::BIRTHDAY_STAGE) {
        HideNextAndHome();
        ReleasePacketLock();
        giveWayHome();
        return;
    }
    // The birthday reply opens the start popup for its stage whatever its result.
    StageFlow::RequestReadyEvent(Z::BIRTHDAY_STAGE, stageNo,
                                 {this,
                                  [self, giveWayHome](int result) {
                                      if (!self) return;
                                      self->HideNextAndHome();
                                      self->ReleasePacketLock();
                                      if (result == StageFlow::kUnanswered) {
                                          giveWayHome();
                                          return;
                                      }
                                      self->OnCloseUINow();
                                  }},
                                 false, "", true);
}

MABREL_COMPONENT(UIResultClearRewardList)
