/*
 * Shows the band event from a single server answer: RequestEnter asks for it, opens the screen and
 * hands it to SetInfo, which keeps a copy and fills the member slots and reward steps from it.
 * Clicks, claims and the celebration read that same copy later, so it has to be stored before
 * anything is drawn. Two things change without a new enter answer: CountRest turns a rested slot
 * playable, and a successful claim marks its step as rewarded. The static Group::curStageNo links
 * the screen to the stage being played, and closing the screen clears it.
 */
#include "game/events/screens/ui_group_stage_clear_event.h"

#include <algorithm>
#include <string>

#include "common/Struct.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/characters/world_character.h"
#include "game/content/item_util.h"
#include "game/core/sound.h"
#include "game/core/time_manager.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_stage_state.h"
#include "game/events/screens/event_clips.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Res = UIGroupStageClearEvent::EnterRes;
using Group = EventStageState::Group;

// Registration, Row and RequestEnter all find the event's row by this one name.
constexpr const char* kScreen = "UIGroupStageClearEvent";
// The band: one costume per member, in stage order.
constexpr int kBand[UIGroupStageClearEvent::kMembers] = {90002811, 90002822, 90002832, 90002842, 90002853};
constexpr float kVoiceDelay = 1.3f, kCelebrationDelay = 1.5f;
// The members stand side by side, the steps in a row under them.
constexpr float kSlotSpacing = 190, kStepSpacing = 145;
// A character reward's picture: the big one, larger, for the pictures that have one.
constexpr float kPictureSide = 60, kBigPictureSide = 70;
// Both ends belong to the range: 91 and 94 get the big picture, 90 and 95 do not. FillReward uses
// the test twice, for the sprite's name and for the size of the texture.
constexpr int kFirstBigPicture = 91, kLastBigPicture = 94;
bool BigCharacterPicture(int itemSId) { return itemSId >= kFirstBigPicture && itemSId <= kLastBigPicture; }

// The period counts down to its end date on the game clock.
const bool registered =
    RegisterSeriesScreen(kScreen, &UIGroupStageClearEvent::RequestEnter, "1.1.0_event_common_05") && [] {
        // The row is looked up and dereferenced unchecked, so it has to exist already: && runs
        // this lambda only after RegisterSeriesScreen has returned true. The change is made on a
        // copy, which is then registered for the frame.
        EventRow row = *FindEventRow(kScreen);
        row.periodForm = EventRow::PeriodForm::EndDate;
        return RegisterFrameScreen(row);
    }();

// One name per slot, so that FillCharacter can stop a slot's countdown without touching the
// others.
std::string RestRoutine(int index) { return engine::Format("GroupRest_{0}", index); }

}  // namespace

void UIGroupStageClearEvent::Describe(engine::Type<UIGroupStageClearEvent>& type) { type.Base<EventScreen>(); }

const EventRow& UIGroupStageClearEvent::Row() const { return *FindEventRow(kScreen); }

// True means only that the request was sent. The screen opens later, in the answer's handler, and
// does not open if the event's row is not found; the cast of a null screen then gives null and
// SetInfo is skipped.
bool UIGroupStageClearEvent::RequestEnter() {
    if (!UIManager::Exists()) return false;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::GroupStageClearEvent_EnterReq{}, Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow(kScreen);
            auto* screen = row ? EventScreen::Create(*row, res.morethanstageno()) : nullptr;
            if (auto* group = dynamic_cast<UIGroupStageClearEvent*>(screen)) group->SetInfo(res);
        }));
    return true;
}

// ---- rules ---------------------------------------------------------------------------------------

int UIGroupStageClearEvent::CharacterOf(int i) { return i >= 0 && i < kMembers ? kBand[i] : 0; }

UIGroupStageClearEvent::Slot UIGroupStageClearEvent::SlotState(int curRewardSeq, bool periodRunning,
                                                               int64_t remainMillis) {
    // The step counter runs from 1 to 7 while steps are open and stands at 8 once all are done.
    // Closed is tested first, so a finished or expired event shows no countdown even if a stage
    // still has rest time left.
    if (curRewardSeq < 1 || curRewardSeq > kSteps || !periodRunning) return Slot::Closed;
    return remainMillis != 0 ? Slot::Resting : Slot::Playable;
}

std::string UIGroupStageClearEvent::RestText(int64_t remainMillis) {
    // Whole seconds, rounded down: 3,725,000 ms is 3725 s, giving h = 1, m = 62 % 60 = 2, s = 5,
    // so "01:02:05". 90,000,000 ms gives "25:00:00", as hours are not wrapped. With 500 ms left
    // the text is "00:00:00", and at zero or below it is "00:00".
    const int64_t total = std::max<int64_t>(0, remainMillis) / 1000;
    const int64_t h = total / 3600, m = total / 60 % 60, s = total % 60;
    if (remainMillis > 0) return engine::Format("{0:00}:{1:00}:{2:00}", h, m, s);
    return engine::Format("{0:00}:{1:00}", m, s);
}

// Slots count from 0 and the sounds from 1: slot 0 plays sfx_event_band_01 and slot 4 plays
// sfx_event_band_05. The celebration uses 06.
std::string UIGroupStageClearEvent::TapSound(int slotNum) { return engine::Format("sfx_event_band_0{0}", slotNum + 1); }

const char* UIGroupStageClearEvent::ClearVoice(int stageNo) {
    // Stage n is the band's member n (Harlo, Wenna, Quenby, Borvik, then Kobble on the fifth).
    static const char* const kVoices[] = {"kob_7", "harlo_7", "wenna_7", "quenby_7", "borvik_7"};
    // Adding 5 before the second % keeps the index within 0 to 4 for negative numbers too, since %
    // keeps the sign in C++: -1 gives 4. Stage 5 gives 0, which is why the fifth member's voice
    // stands first in the table.
    return kVoices[((stageNo % 5) + 5) % 5];
}

// ---- the fill ------------------------------------------------------------------------------------

void UIGroupStageClearEvent::InitUI() {
    EventScreen::InitUI();
    lstObjReward.clear();
    lstSpineCharacter.clear();
    SetLabelText("Label_Title", YUUtils::GetText("text_mail_band"));
    SetLabelText("Label_TitleShadow", YUUtils::GetText("text_mail_band"));
    SetLabelText("LabeL_Info", YUUtils::GetText("text_groupclear_desc_1"));
    SetLabelText("Label_Desc", YUUtils::GetText("text_groupclear_subtitle_1"));
    lstCharacterId.assign(std::begin(kBand), std::end(kBand));
    EventClips::Bind(GetNode());
}

void UIGroupStageClearEvent::SetInfo(const EnterRes& res) {
    // Stored before the fills, because FillCharacter and FillReward read the step counter and the
    // new-reward flag from _res and not from an argument.
    _res = std::make_shared<EnterRes>(res);
    StartPeriod(res.period());
    const bool running = res.period().remainmills() >= 1;

    SetActive("Character_Ori", false);
    // FillCharacter appends to this list, so without the clear a second SetInfo would leave the
    // earlier characters in it.
    lstSpineCharacter.clear();
    for (int i = 0; i < res.stageinfos_size(); ++i) FillCharacter(i, res.stageinfos(i), running);

    SetActive("Reward_Ori", false);
    for (int j = 0; j < res.rewardinfos_size(); ++j) FillReward(j, res.rewardinfos(j));

    if (res.existnewreward()) ShowSetClearAni();
}

void UIGroupStageClearEvent::FillCharacter(int i, const Velmor::Event::GroupStageClearEvent::StageInfo& info,
                                           bool running) {
    engine::Node* ori = GetControl("Character_Ori");
    engine::Node* grid = GetControl("CharacterGrid");
    if (!ori || !grid) return;
    const std::string name = "Character_" + std::to_string(i);
    // Slots are made once and reused on later fills. SetInfo calls with i rising from 0, so at
    // most one slot is missing here and the new one lands at index i.
    if (static_cast<int>(lstCharacters.size()) <= i) {
        engine::Node* made = engine::Instantiate(*ori, grid);
        made->SetName(name);
        made->SetLocalScale(engine::Vec3(1));
        lstCharacters.emplace_back(made);
    }
    engine::Node* slot = lstCharacters[static_cast<size_t>(i)].Get();
    if (!slot) return;
    slot->SetActive(true);
    // Centres five slots on the grid: x runs -380, -190, 0, 190, 380.
    slot->SetLocalPosition(engine::Vec3(static_cast<float>(i) * kSlotSpacing - kSlotSpacing * 2, 0, 0));
    BindRowButton(slot->FindDeep("Button_Play", true), i);
    SetLabelText(slot, "Label_Play", YUUtils::GetText("text_game_play"));

    // A record past the band's five has no character of its own.
    WorldCharacter* character = nullptr;
    auto* user = UserDataManager::instance();
    if (CharacterRef costume = user && CharacterOf(i) ? user->GetTabelCostumeInfo(CharacterOf(i)) : nullptr) {
        auto* render = SetSpineCharacterRenderTexture(slot, "Texture_Char", costume->spinePath, i == 4 ? 0.76f : 0.8f,
                                                      true, engine::Vec3(0, -10, 0));
        engine::Node* player = render ? render->Player() : nullptr;
        character = player ? player->GetComponentInChildren<WorldCharacter>(true) : nullptr;
        if (character) {
            character->ClearAnimationState();
            // This pose stays for a playable slot, since the switch below sets one only for closed
            // and resting slots. After a newly completed set the members therefore dance until
            // ResetCharacter calms them.
            character->SetPlayerState(
                _res->existnewreward() ? E_WORLDPLAYER_STATE_HAPPY_LOOP : E_WORLDPLAYER_STATE_IDLE_1, false);
            lstSpineCharacter.emplace_back(character);
        }
    } else {
        SetEnable(slot, "Texture_Char", false);
    }

    // A countdown left from an earlier fill would go on writing this slot's label and would enable
    // its button at its own end time, so it stops before the new state is drawn.
    StopRoutine(RestRoutine(i));
    auto dance = [&](E_WORLDPLAYER_STATE state) {
        if (character) character->SetPlayerState(state, false);
    };
    switch (SlotState(_res->currewardseq(), running, info.remainmillis())) {
        case Slot::Closed:
            SetEnable(slot, "Button_Play", false);
            SetEnable(slot, "Label_RemainTime", false);
            // Closed covers two looks: with the period still running all steps are done, so the
            // clear mark stays and the member dances; with the period over the mark is hidden and
            // the member idles.
            SetEnable(slot, "ClearAni", running);
            dance(running ? E_WORLDPLAYER_STATE_HAPPY_LOOP : E_WORLDPLAYER_STATE_IDLE_1);
            break;
        case Slot::Resting:
            SetEnable(slot, "Button_Play", false);
            SetEnable(slot, "Label_RemainTime", true);
            SetEnable(slot, "ClearAni", true);
            SetLabelText(slot, "Label_RemainTime", RestText(info.remainmillis()));
            dance(E_WORLDPLAYER_STATE_HAPPY_LOOP);
            StartRoutine(RestRoutine(i), CountRest(engine::Ref<engine::Node>(slot),
                                                   engine::Ref<WorldCharacter>(character), info.remainmillis()));
            // Only the slot whose stage matches the one just played starts the voice, so at most
            // the matching member speaks when the screen fills.
            if (info.stageno() == Group::curStageNo) StartRoutine(VoiceLater());
            break;
        case Slot::Playable:
            SetEnable(slot, "Button_Play", true);
            SetEnable(slot, "Label_RemainTime", false);
            // When a set has just been completed, playable slots still show the clear mark, so the
            // band looks cleared during the celebration. ResetCharacter takes it off afterwards.
            SetEnable(slot, "ClearAni", _res->existnewreward());
            break;
    }
}

engine::Routine UIGroupStageClearEvent::CountRest(engine::Ref<engine::Node> slot, engine::Ref<WorldCharacter> character,
                                                  int64_t remainMillis) {
    // The window ends at one moment of the game clock, read once: the label and the end follow
    // that clock, so a stalled frame or a clock set again by the server leaves no lag behind.
    const DateTime end = TimeManager::UtcNow() + TimeSpan(remainMillis);
    // The time left is computed afresh on each pass, in milliseconds as RestText expects. From
    // 2500 ms the label reads 00:00:02, 00:00:01, 00:00:00 and then the loop ends; if no time is
    // left at the start, the body is skipped and the slot becomes playable at once.
    for (TimeSpan left = end - TimeManager::UtcNow(); left.count() > 0; left = end - TimeManager::UtcNow()) {
        // The node can be destroyed during the one-second wait, so the reference is tested again
        // on every pass and once more after the loop.
        if (!slot) co_return;
        SetLabelText(slot.Get(), "Label_RemainTime", RestText(left.count()));
        co_await engine::Seconds(1);
    }
    if (!slot) co_return;
    // Rested: the slot plays again without a new enter answer.
    SetEnable(slot.Get(), "Label_RemainTime", false);
    SetEnable(slot.Get(), "ClearAni", false);
    SetEnable(slot.Get(), "Button_Play", true);
    // The slot's own character: the band's list holds only those that rendered.
    if (WorldCharacter* c = character.Get()) c->SetPlayerState(E_WORLDPLAYER_STATE_IDLE_1, false);
}

engine::Routine UIGroupStageClearEvent::VoiceLater() {
    co_await engine::Seconds(kVoiceDelay);
    ClearCharacterSound();
}

void UIGroupStageClearEvent::ClearCharacterSound() { Sound::Play(ClearVoice(Group::curStageNo)); }

void UIGroupStageClearEvent::FillReward(int j, const Velmor::Event::GroupStageClearEvent::RewardInfo& info) {
    engine::Node* ori = GetControl("Reward_Ori");
    engine::Node* grid = GetControl("RewardGrid");
    if (!ori || !grid) return;
    if (static_cast<int>(lstObjReward.size()) <= j) {
        engine::Node* made = engine::Instantiate(*ori, grid);
        made->SetName(engine::Format("Reward_{0}", j + 1));
        lstObjReward.emplace_back(made);
    }
    engine::Node* row = lstObjReward[static_cast<size_t>(j)].Get();
    if (!row) return;
    // Centres seven steps on the grid: x runs from -435 for the first to 435 for the last, with
    // the fourth at 0.
    row->SetLocalPosition(engine::Vec3(static_cast<float>(j) * kStepSpacing - kStepSpacing * 3, 0, 0));
    BindRowButton(row->FindDeep("Button_Recieve", true), j);
    SetLabelText(row, "Label_RewardSetNum", YUUtils::GetTextFormat("text_groupclear_main_2", info.seq()));

    const auto& reward = info.reward();
    std::string sprite = ItemUtil::GetSpriteName(&reward);
    const bool character = reward.itemtype() == Velmor::Enum::CHARACTER_ITEM;
    const bool gem = reward.itemtype() == Velmor::Enum::GEM_ITEM;
    // Exactly one of the three pictures is switched on here: character, gem or plain icon. The gem
    // icon gets no sprite name below, unlike the plain one.
    SetEnable(row, "Texture_Char", character);
    SetEnable(row, "Sprite_RewardIcon", !character && !gem);
    SetEnable(row, "Sprite_RewardGemIcon", gem);
    const bool bigCharacter = character && BigCharacterPicture(reward.itemsid());
    // Plain items and the characters in the big range swap "_small" for "_big"; other characters
    // keep the small name. The 6 is the length of "_small", and a name without that part stays as
    // it is.
    if (auto at = sprite.find("_small"); at != std::string::npos && (!character || bigCharacter))
        sprite.replace(at, 6, "_big");
    if (character) {
        // A reward the bundles hold no picture of (the level-up bottles) shows its icon.
        if (auto* texture = SetCostumePicture(row, "Texture_Char", "Sprite_RewardIcon", sprite)) {
            const float side = bigCharacter ? kBigPictureSide : kPictureSide;
            texture->SetSize(engine::Vec2(side, side));
        }
    } else if (!gem)
        SetSprite(row, "Sprite_RewardIcon", sprite);
    SetLabelText(row, "Label_RewardCount", engine::Format("x{0}", reward.itemqty()));

    SetLabelText(row, "Label_Recieve", YUUtils::GetText("text_receive"));
    // With the counter at 3, steps 1 and 2 can be claimed unless already rewarded, while step 3 is
    // still being worked on and is drawn in orange below. At 8 all seven can be claimed and none
    // is orange.
    const bool claimable = Claimable(info.seq(), _res->currewardseq(), info.isrewarded());
    SetSprite(row, "Sprite_Recieve", claimable ? "btn_180_marching_on" : "btn_180_marching_dim");
    SetLabelTint(row, "Label_Recieve", GetColorFromString(claimable ? "a0471d" : "9d9d9d"));
    SetEnableCollider(row, "Button_Recieve", claimable);
    SetEnable(row, "Sprite_Rewarded", info.isrewarded());

    const bool current = info.seq() == _res->currewardseq();
    SetSprite(row, "Sprite_RewardBG", current ? "frm_220_music_orange" : "frm_220_music_green");
    SetSprite(row, "Sprite_RewardBG_Tale", current ? "frm_220_music_orange_tail" : "frm_220_music_green_tail");
    SetSprite(row, "Sprite_RewardCountBG", current ? "frm_180_marching_orange_count" : "frm_180_marching_green_count");
    SetLabelColor(row, "Label_RewardCount", GetColorFromString("#FFFFFFFF"),
                  GetColorFromString(current ? "#B4540DFF" : "#48841CFF"));
    SetLabelTint(row, "Label_RewardSetNum", GetColorFromString(current ? "ba6b2f" : "48a305"));
    // The tail leads on to the next step, so the last one has none: with seven steps, j = 6 gives
    // 7 < 7, which is false.
    SetEnable(row, "Sprite_RewardBG_Tale", j + 1 < _res->rewardinfos_size());
    row->SetActive(true);
}

// Repeats the button look that FillReward gives a claimed step, without refilling the row. A
// change to the claimed look has to be made in both places.
void UIGroupStageClearEvent::ShowClaimed(engine::Node* row) {
    if (!row) return;
    SetSprite(row, "Sprite_Recieve", "btn_180_marching_dim");
    SetLabelTint(row, "Label_Recieve", GetColorFromString("9d9d9d"));
    SetEnable(row, "Sprite_Rewarded", true);
    SetEnableCollider(row, "Button_Recieve", false);
}

// ---- the celebration -----------------------------------------------------------------------------

void UIGroupStageClearEvent::ShowSetClearAni() {
    // The hold lasts through the delay and the clip, and SetClearAni releases it.
    HoldInput(InputLock::Normal);
    StartRoutine(SetClearAni());
}

engine::Routine UIGroupStageClearEvent::SetClearAni() {
    co_await engine::Seconds(kCelebrationDelay);
    Sound::Play("sfx_event_band_06");
    // Stays 0 if the node or its clip player is missing; the routine then waits just 0.1 s and
    // still reaches the release and the message.
    float length = 0;
    if (engine::Node* ani = GetControl("SetClearAni")) {
        ani->SetActive(true);
        if (auto* clips = ani->GetComponent<engine::ClipPlayer>()) {
            clips->Play("UI_GroupStageClearSetClear");
            length = clips->Length("UI_GroupStageClearSetClear");
        }
    }
    co_await engine::Seconds(length + 0.1f);
    // Input comes back before the message box opens, since the box waits for the player's answer.
    ReleaseInput(InputLock::Normal);
    SetActive("SetClearAni", false);
    const int cur = _res ? _res->currewardseq() : 0;
    // The counter has already moved on, so the set just completed is cur - 1: at 3 the message
    // speaks of set 2. At 8 no message is shown, and ResetCharacter returns at once, which leaves
    // the band dancing.
    if (cur == kSteps + 1) co_return ResetCharacter();
    // The box can outlive the screen, so its action holds a reference that it tests before use.
    engine::Ref<UIGroupStageClearEvent> self(this);
    MessagePopupManager::instance()->MessageBox(YUUtils::GetTextFormat("text_groupclear_result_2", cur - 1),
                                                UIAction([self] {
                                                    if (self) self->ResetCharacter();
                                                }));
}

void UIGroupStageClearEvent::ResetCharacter() {
    if (!_res || _res->currewardseq() > kSteps) return;
    for (auto& character : lstSpineCharacter)
        if (character) character->SetPlayerState(E_WORLDPLAYER_STATE_IDLE_1, false);
    for (auto& slot : lstCharacters)
        if (slot) SetEnable(slot.Get(), "ClearAni", false);
}

// ---- clicks --------------------------------------------------------------------------------------

void UIGroupStageClearEvent::OnClicked(engine::Node* obj, int SlotNum) {
    // The shared frame gets the click first; only what it does not handle is matched by name.
    // SlotNum is the index given to BindRowButton, so it counts from 0.
    if (HandleFrameClick(obj)) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close")
        OnCloseUI();
    else if (name == "Button_Play")
        RequestGameStartPopup(SlotNum);
    else if (name == "Button_Recieve")
        RequestGetReward(SlotNum);
}

void UIGroupStageClearEvent::OnCloseUI() {
    EventScreen::OnCloseUI();
    // The number is static and outlives the screen. Left set, it would start the same member's
    // voice again at the next opening during that stage's rest.
    Group::curStageNo = 0;
}

void UIGroupStageClearEvent::RequestGameStartPopup(int slotNum) {
    if (!_res || slotNum < 0 || slotNum >= _res->stageinfos_size()) return;
    // Each member greets the tap with its own sound, whatever the server answers.
    Sound::Play(TapSound(slotNum));
    // The server's stage number is sent on, not the slot index.
    RequestSeriesReady(_res->stageinfos(slotNum).stageno(), false);
}

void UIGroupStageClearEvent::RequestGetReward(int slotNum) {
    if (!_res || slotNum < 0 || slotNum >= _res->rewardinfos_size()) return;
    const auto& info = _res->rewardinfos(slotNum);
    // Checked again on the stored answer, so a tap on a step that is not reached or already
    // claimed sends nothing.
    if (!Claimable(info.seq(), _res->currewardseq(), info.isrewarded())) return;
    using RewardRes = ev::GroupStageClearEvent_RewardRes;
    ev::GroupStageClearEvent_RewardReq req;
    req.set_seq(info.seq());
    engine::Ref<UIGroupStageClearEvent> self(this);
    // Taps stay locked while the claim is under way. Unlock runs in the answer's handler, and
    // UnlockOnUnanswered covers a request that gets none.
    Lock();
    Velmor::NetworkManager::Instance().Request<RewardRes>(
        req,
        Velmor::Response<RewardRes>::Dispatch(this,
                                              [self, slotNum](const RewardRes& res) {
                                                  self->Unlock();
                                                  // Marks the stored copy as well as the picture, so
                                                  // Claimable refuses this step from now on.
                                                  self->_res->mutable_rewardinfos(slotNum)->set_isrewarded(true);
                                                  if (slotNum < static_cast<int>(self->lstObjReward.size()))
                                                      self->ShowClaimed(
                                                          self->lstObjReward[static_cast<size_t>(slotNum)].Get());
                                                  // ShowReward receives a pointer into the message, so
                                                  // a copy is made and the callback's capture keeps it
                                                  // alive for as long as the callback itself is held.
                                                  auto kept = std::make_shared<RewardRes>(res);
                                                  self->ShowReward(&kept->reward(), [kept] {});
                                              }),
        UnlockOnUnanswered());
}

MABREL_COMPONENT(UIGroupStageClearEvent)
