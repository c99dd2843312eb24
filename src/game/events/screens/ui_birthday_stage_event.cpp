/*
 * Requests the stage event's state from the server and, once the answer arrives, builds the screen
 * and fills it with stage cards, rewards, a medal bar and a bonus claim. SetInfo keeps a copy of
 * the answer in _res and derives the medal count, the target and the next stage from it; the card
 * drawing, the claim check and the clicks all read those, so it has to run before they mean
 * anything. A click leads either to the ready popup for a stage or to the bonus request. A granted
 * bonus is recorded in the local copy, so the screen stays right without asking the server again.
 */
#include "game/events/screens/ui_birthday_stage_event.h"

#include <algorithm>
#include <string>

#include "common/Struct.pb.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/characters/world_character.h"
#include "game/content/item_util.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Res = UIBirthdayStageEvent::EnterRes;

// One key serves both the registration and the row lookups, so a change here has to match the
// event row that FindEventRow searches for.
constexpr const char* kScreen = "UIBirthdayStageEvent";
// The party's host, Wenna, as the town and the board draw her.
constexpr const char* kHostRig = "chara_owl";
constexpr float kHostScale = 0.7f;

const engine::Color kClaimOn = UIBase::GetColorFromString("a0471d");
// A switched-off claim reads in the ink of every other greyed button.
const engine::Color kClaimOff = engine::UILabel::kDisabledInk;
const engine::Color kPlayOff = UIBase::GetColorFromString("979797");
const engine::Color kWhite = UIBase::GetColorFromString("FFFFFF");

// The bool is there only so that the registration runs during static initialisation; nothing reads
// it afterwards.
const bool registered = RegisterSeriesScreen(kScreen, &UIBirthdayStageEvent::RequestEnter, "text_mail_borvikbirth");

// A reward's big icon name from its small one.
std::string BigIcon(std::string sprite) {
    // The 6 is the length of "_small": "cake_small" becomes "cake_big". Only the first match is
    // replaced, and a name without it comes back unchanged.
    if (auto at = sprite.find("_small"); at != std::string::npos) sprite.replace(at, 6, "_big");
    return sprite;
}

}  // namespace

void UIBirthdayStageEvent::Describe(engine::Type<UIBirthdayStageEvent>& type) { type.Base<EventScreen>(); }

// Dereferences the lookup directly, so the row must exist while a screen does. RequestEnter keeps
// to this by creating the screen only from a row it has found.
const EventRow& UIBirthdayStageEvent::Row() const { return *FindEventRow(kScreen); }

// True means that the request was handed over, not that a screen opened: the screen is created
// later, in the answer's callback. Without a UIManager nothing is sent.
bool UIBirthdayStageEvent::RequestEnter() {
    if (!UIManager::Exists()) return false;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::BirthdayStageEvent_EnterReq{}, Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow(kScreen);
            // A missing row, a failed creation or a screen of another type all end as null here,
            // and the answer is then dropped without opening or filling anything.
            if (auto* screen = dynamic_cast<UIBirthdayStageEvent*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

// Sets only the texts that do not depend on the server's answer; SetInfo writes the counts, stage
// numbers and rewards later.
void UIBirthdayStageEvent::InitUI() {
    EventScreen::InitUI();
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    SetLabelText("Label_Title", text("text_mail_borvikbirth"));
    SetLabelText("Label_Title_Shadow", text("text_mail_borvikbirth"));
    SetLabelText("Label_Button_Reward", text("text_post_005"));
    SetLabelText("Label_BonusRewardDesc", text("text_borvikbirth_main_1"));
    SetLabelText("Label_Desc", text("text_borvikbirth_main_2") + "\n" + text("text_borvikbirth_main_3"));
    SetLabelText("Label_Button_Play", text("text_game_play"));
    SetLabelText("LabeL_Reward", text("common_reward"));
    SetLabelText("Label_SubTitle", text("text_borvikbirth_subtitle_1"));
    SetLabelText("LabeL_Info", text("text_borvikbirth_info"));
    // The host dances from the set-up on, before the answer fills the row.
    CreateSpineCharacter();
}

// Each step may yield null, and the pose is then simply skipped, so a missing portrait or rig does
// not stop the rest of the screen.
void UIBirthdayStageEvent::CreateSpineCharacter() {
    auto* portrait = SetSpineCharacterRenderTexture(GetNode(), "CharacterRenderTexture", kHostRig, kHostScale, true);
    engine::Node* player = portrait ? portrait->Player() : nullptr;
    if (auto* character = player ? player->GetComponentInChildren<WorldCharacter>(true) : nullptr)
        character->SetPlayerState(E_WORLDPLAYER_STATE_HAPPY_LOOP, true);
}

// ---- rules ---------------------------------------------------------------------------------------

int UIBirthdayStageEvent::NextStage(const EnterRes& res) {
    // Takes the highest cleared stage plus one, not the first gap: with 1, 2 and 4 cleared the
    // result is 5. The order of the entries does not matter, no cleared stage gives 1, and
    // clearing the last one stays at kStageCount.
    int next = 1;
    for (const auto& info : res.stageinfos())
        if (info.clear()) next = std::max(info.stageno() + 1, next);
    return std::min(next, kStageCount);
}

// The share of the bar to fill: 5 of 20 gives 0.25, and 30 of 20 is capped at 1. A target of zero
// or less gives 0, which avoids the division.
float UIBirthdayStageEvent::Progress(int medals, int target) {
    if (target <= 0) return 0;
    return static_cast<float>(std::min(medals, target)) / static_cast<float>(target);
}

// Tests _res first because it is empty until SetInfo has run. The event's period plays no part, so
// a reached target can still be claimed on this screen after the countdown.
bool UIBirthdayStageEvent::CanClaim() const { return _res && starTotalCount >= maxCount && !_res->isrewardedbonus(); }

// Running at the answer and not yet counted down: a period that ends while the screen is open
// refuses a stage as one that had ended before.
bool UIBirthdayStageEvent::PeriodRunning() const { return _res && _res->period().remainmills() > 0 && !PeriodOver(); }

// ---- the fill ------------------------------------------------------------------------------------

void UIBirthdayStageEvent::SetInfo(const EnterRes& res) {
    // The copy outlives the answer, since later clicks look up stages in it. These fields must be
    // set before the cards and the bonus button are drawn: UpdateStageList compares with
    // curStageNo, and CanClaim reads the other three.
    _res = std::make_shared<EnterRes>(res);
    StartPeriod(res.period());
    starTotalCount = res.pankoromedalqty();
    maxCount = res.targetpankoromedalqty();
    curStageNo = NextStage(res);
    // Judged once, from the time left in the answer. Cards and play button are not redrawn when
    // the countdown ends, which is why OnClicked asks PeriodRunning again.
    const bool running = res.period().remainmills() >= 1;

    // The first entry is the template itself; the others are its copies, made once.
    engine::Node* first = GetControl("Button_Stage");
    // Bounded by both the list and the number of places, so a longer list from the server cannot
    // run past the board.
    const int shown = std::min(res.stageinfos_size(), kStageCount);
    for (int i = 0; i < shown && first; ++i) {
        engine::Node* spot = GetControl(engine::Format("Stage_0{0}", i + 1));
        if (!spot) continue;
        // A spot that already holds a copy reuses it, so filling the screen again does not stack a
        // second button on the same place.
        engine::Node* go = i == 0 ? first : spot->FindDeep("Button_Stage", true);
        if (!go) go = engine::Instantiate(*first, spot);
        if (go->Parent() != spot) go->SetParent(spot, false);
        go->SetName("Button_Stage");
        go->SetActive(true);
        go->SetLocalPosition(engine::Vec3(0, 0, 0));
        go->SetLocalScale(engine::Vec3(1));
        // Bound with the list index, not the stage number: OnClicked uses SlotNum to index
        // stageinfos.
        BindRowButton(go, i);
        const auto& info = res.stageinfos(i);
        UpdateStageList(go, info.stageno(), info.free(), info.clear());
        // Has to follow UpdateStageList, which switches the collider on for cleared stages and the
        // next one; the other way round, those cards would stay clickable after the period.
        if (!running) SetEnableCollider(go, "Button_Stage", false);
    }

    // The event's rewards, up to three.
    const int rewards = std::min(res.reward_size(), kRewardSlots);
    // Slots count from 1 and rewards from 0, hence n - 1 below. Walking all the slots hides the
    // spare ones: with two rewards, the third slot is switched off.
    for (int n = 1; n <= kRewardSlots; ++n) {
        engine::Node* slot = GetControl(engine::Format("Sprite_Reward_{0}", n));
        if (!slot) continue;
        slot->SetActive(n <= rewards);
        if (n > rewards) continue;
        const auto& reward = res.reward(n - 1);
        const std::string sprite = ItemUtil::GetSpriteName(&reward);
        const bool character = reward.itemtype() == Velmor::Enum::CHARACTER_ITEM;
        SetEnable(slot, "Sprite_Icon", !character);
        SetEnable(slot, "Texture_Character", character);
        if (character)
            SetCostumePicture(slot, "Texture_Character", "Sprite_Icon", sprite);
        else
            SetSprite(slot, "Sprite_Icon", sprite);
        SetLabelText(slot, "Label_RewardCount",
                     reward.itemtype() == Velmor::Enum::BADGE_DECO_ITEM ? YUUtils::GetText("common_badge")
                                                                        : engine::Format("x{0}", reward.itemqty()));
    }

    // The bonus.
    const auto& bonus = res.bonusreward();
    std::string bonusSprite = ItemUtil::GetSpriteName(&bonus);
    const bool bonusCharacter = bonus.itemtype() == Velmor::Enum::CHARACTER_ITEM;
    SetActive("Sprite_BonusReward", !bonusCharacter);
    SetActive("Label_BonusRewardName", !bonusCharacter);
    SetActive("Texture_BonusCharacter", bonusCharacter);
    if (bonusCharacter) {
        SetCostumePicture(GetNode(), "Texture_BonusCharacter", "Sprite_BonusReward", bonusSprite, true,
                          BigIcon(bonusSprite));
    } else {
        SetSpriteName("Sprite_BonusReward", BigIcon(bonusSprite));
        SetLabelText("Label_BonusRewardName", bonus.itemtype() == Velmor::Enum::BADGE_DECO_ITEM
                                                  ? YUUtils::GetText("common_badge")
                                                  : engine::Format("x{0}", bonus.itemqty()));
    }
    SetBonusButton(CanClaim());

    // The play button names the next stage; once the period is over it is dimmed.
    if (!running) {
        SetLabelTint(GetNode(), "Label_Button_Play", kPlayOff);
        SetLabelTint(GetNode(), "Label_Button_StageNum", "#FFFFFFFF", "#ACACACFF");
        // With the total at kAllMedals the label names the last stage, whatever curStageNo holds.
        SetLabelText("Label_Button_StageNum",
                     engine::Format("STAGE.{0}", starTotalCount == kAllMedals ? kStageCount : curStageNo));
        SetSpriteName("Sprite_Button_Play", "btn_dim_big");
        SetColliderEnabled("Button_Play", false);
    } else {
        SetLabelText("Label_Button_StageNum", engine::Format("STAGE.{0}", curStageNo));
        SetColliderEnabled("Button_Play", true);
    }

    // The count in red, the target in brown, on the cream tag under the bar.
    SetLabelText("Label_Progress", engine::Format("[ee4c38]{0}[5c3108]/{1}", starTotalCount, maxCount));
    // The bar stops at full while the label above shows the raw count: 25 medals for a target of
    // 20 read "25/20" on a full bar.
    SetProgressBarValue(GetNode(), "Progress_BonusReward", Progress(starTotalCount, maxCount));
}

// Draws a card in one of three looks: cleared, next to play, or not yet open. Copies are
// instantiated from the first card after it has been filled, so they start with its look. Each
// branch therefore sets the frame, both texts, the positions, the collider and the selection mark
// itself; a new look must do the same or it will inherit leftovers.
void UIBirthdayStageEvent::UpdateStageList(engine::Node* go, int stage, bool free, bool clear) {
    SetEnable(go, "Sprite_Free", free);
    SetEnable(go, "Sprite_Clear", clear);
    engine::Node* bg = go->FindDeep("Sprite_Stage_BG", true);
    engine::Node* count = go->FindDeep("Label_StarCount", true);
    auto place = [](engine::Node* node, float y) {
        if (node) node->SetLocalPosition(engine::Vec3(0, y, 0));
    };
    // The count's words in white with no border: only the stage to play next wears the outline.
    auto plain = [](engine::Node* node) {
        if (auto* label = node ? node->GetComponent<engine::UILabel>() : nullptr) {
            label->SetEffect(engine::TextEffect::None);
            label->SetColor(kWhite);
        }
    };
    // The card at its own size.
    auto card = [go](const char* sprite) {
        if (auto* s = SetSprite(go, "Sprite_Stage_BG", sprite)) s->MakePixelPerfect();
    };
    // Checked before the current stage on purpose: once the last stage is cleared, NextStage still
    // returns it, and it should read as cleared rather than as next. Cleared cards keep their
    // collider, so they can be played again.
    if (clear) {
        card("frm_260_birthday_stage_gray");
        place(bg, 0);
        SetLabelText(go, "LabeL_Stage", std::string("CLEAR"));
        SetLabelTint(go, "LabeL_Stage", GetColorFromString("d7d7d7"));
        SetLabelText(go, "Label_StarCount", engine::Format("[787878]STAGE\n{0}", stage));
        plain(count);
        place(count, 0);
        SetEnableCollider(go, "Button_Stage", true);
        SetEnable(go, "Select", false);
    } else if (stage == curStageNo) {
        card("frm_260_birthday_stage_pink_retry");
        place(bg, 0);
        SetLabelText(go, "LabeL_Stage", engine::Format("STAGE.{0}", stage));
        SetLabelTint(go, "LabeL_Stage", kWhite);
        SetLabelText(go, "Label_StarCount", std::string("PLAY"));
        SetLabelColor(go, "Label_StarCount", GetColorFromString("#E83574FF"), GetColorFromString("#FFE25AFF"));
        place(count, 6);
        SetEnableCollider(go, "Button_Stage", true);
        SetEnable(go, "Select", true);
    } else {
        card("frm_260_birthday_stage_pink_normal");
        place(bg, 7);
        SetLabelText(go, "LabeL_Stage", std::string());
        SetLabelText(go, "Label_StarCount", engine::Format("[F65689]STAGE\n[D70045]{0}", stage));
        plain(count);
        place(count, 0);
        SetEnableCollider(go, "Button_Stage", false);
        SetEnable(go, "Select", false);
    }
}

// Changes the collider, sprite and ink together so that look and behaviour agree. The fill, the
// start of a claim and both of its outcomes go through here.
void UIBirthdayStageEvent::SetBonusButton(bool enabled) {
    SetColliderEnabled("Button_Reward", enabled);
    SetSpriteName("Sprite_Button_Reward", enabled ? "btn_240_birthday_on" : "btn_240_birthday_dim");
    SetLabelTint(GetNode(), "Label_Button_Reward", enabled ? kClaimOn : kClaimOff);
}

// ---- clicks --------------------------------------------------------------------------------------

void UIBirthdayStageEvent::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    // A click that the shared frame has handled goes no further.
    if (HandleFrameClick(obj)) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Play" || name == "Button_Stage") {
        // PeriodRunning is false while _res is empty, so the lines below may dereference it
        // without a test of their own.
        if (!PeriodRunning())
            return MessagePopupManager::instance()->MessageBox(YUUtils::GetText("1.1.0_event_common_15"));
        if (name == "Button_Play") return RequestGameStartPopup(curStageNo);
        // The slot is turned into a stage number through the list, since the two differ: slot 0
        // may hold stage 1. A slot outside the list is ignored.
        if (SlotNum >= 0 && SlotNum < _res->stageinfos_size())
            RequestGameStartPopup(_res->stageinfos(SlotNum).stageno());
    } else if (name == "Button_Reward") {
        // Only a reached and unclaimed target claims: the button may still take a tap meanwhile.
        if (CanClaim()) RequestBonusReward();
    }
}

void UIBirthdayStageEvent::RequestGameStartPopup(int stageNo) { RequestSeriesReady(stageNo, std::nullopt); }

// Locks the screen and dims the button before sending, so a second tap cannot start another claim
// while the first is pending. Both the granted and the unanswered path unlock; a new way out would
// have to do so too.
void UIBirthdayStageEvent::RequestBonusReward() {
    using BonusRes = ev::BirthdayStageEvent_BonusRewardRes;
    engine::Ref<UIBirthdayStageEvent> self(this);
    auto granted = [self](const BonusRes& res) {
        self->Unlock();
        // Claimed: the button is off, and the screen keeps it so without a refill.
        if (self->_res) self->_res->set_isrewardedbonus(true);
        self->SetBonusButton(false);
        // ShowReward receives a pointer into the message, so the message is copied to shared
        // ownership. The empty callback captures that copy to keep it alive for as long as the
        // callback itself exists.
        auto reward = std::make_shared<BonusRes>(res);
        self->ShowReward(&reward->reward(), [reward] {});
    };
    Lock();
    SetBonusButton(false);
    Velmor::NetworkManager::Instance().Request<BonusRes>(ev::BirthdayStageEvent_BonusRewardReq{},
                                                         Velmor::Response<BonusRes>::Dispatch(this, granted),
                                                         Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) {
                                                             Unlock();
                                                             // The claimed flag is still unset on this path, so
                                                             // CanClaim normally lights the button again and the
                                                             // player can retry.
                                                             SetBonusButton(CanClaim());
                                                         }));
}

MABREL_COMPONENT(UIBirthdayStageEvent)
