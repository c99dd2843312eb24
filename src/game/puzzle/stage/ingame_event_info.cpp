/*
 * Fills and refreshes the small event panels of a stage. The counting kinds are polled: the shared
 * Update compares Count() with the value it last wrote, and only a difference rewrites the label
 * and reaches CountShown, where pop and sound are played. The reward strips work from a cached
 * push instead, read in SetInfo or Awake and dropped from the cache in OnDestroy. Where an
 * override ends by calling the base SetInfo, the shared body rewrites its own label as well.
 * SetEnableEvent is the separate step that shows a panel, and some strips use it to stay hidden or
 * to fill themselves again.
 */
#include "game/puzzle/stage/ingame_event_info.h"

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "engine/anim/tween_component.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/label.h"
#include "engine/values/format.h"
#include "game/core/core_utils.h"
#include "game/core/push_cache.h"
#include "game/core/sound.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/ui/ui_base.h"
#include "game/ui/yu_utils.h"

namespace game::puzzle {

using H = PuzzleHooks;

void IngameEventInfo::Describe(engine::Type<IngameEventInfo>& type) {
    // The strings are the registered names, so renaming a C++ member leaves them as they are,
    // while changing a string changes the name the field or method is found under.
    type.Field("label", &IngameEventInfo::_label)
        .Field("aniScale", &IngameEventInfo::_aniScale)
        .Field("labelColor", &IngameEventInfo::_labelColor)
        .Method("SetInfo", &IngameEventInfo::SetInfo)
        .Method("SetEnableEvent", &IngameEventInfo::SetEnableEvent);
}
MABREL_COMPONENT(IngameEventInfo)

std::string IngameEventInfo::CountText() const {
    const int count = Count();
    // A panel without a counter answers -1 and gets an empty text, while a real count of 0 is
    // printed as "0".
    return count < 0 ? std::string() : std::to_string(count);
}

void IngameEventInfo::SetInfo() {
    // -2 differs from a real count and from the -1 of a panel with no counter, so the Update below
    // cannot return early. With 5 already on the label, SetInfo writes "5" again and runs
    // CountShown(5) once more.
    _shown = -2;
    Update();
}

void IngameEventInfo::Start() {
    if (_label && _labelColor.a > 0) _label->SetColor(_labelColor);
}

void IngameEventInfo::PlayPop(bool restart) {
    if (!_aniScale) return;
    // An enabled tween is taken as a pop under way; only a restart may cut into it.
    if (_aniScale->Enabled() && !restart) return;
    // Rewind before enabling, so the forward play starts from the first frame of the pop.
    _aniScale->ResetToBeginning();
    _aniScale->SetEnabled(true);
    _aniScale->PlayForward();
}

void IngameEventInfo::SetEnableEvent() { node().SetActive(true); }

void IngameEventInfo::Update() {
    const int count = Count();
    if (count == _shown) return;
    // Stored before the label and CountShown, so the next frame with the same count stops at the
    // comparison above. A panel with no counter gets past it once after SetInfo, with -1, and then
    // stays quiet.
    _shown = count;
    if (_label) _label->SetText(CountText());
    CountShown(count);
}

// A shown count pops unless its pop is under way; the gift and battle counts replay theirs.
void IngameEventInfo::CountShown(int count) {
    // Zero pops too; only a negative count, which stands for no counter, does not.
    if (count >= 0) PlayPop(false);
}

// Each kind registers under its own name, with the shared body's fields and methods.
#define MABREL_EVENT_INFO(Kind)                                                     \
    void Kind::Describe(engine::Type<Kind>& type) { type.Base<IngameEventInfo>(); } \
    MABREL_COMPONENT(Kind)

MABREL_EVENT_INFO(UICakeCollectIngameInfo)
MABREL_EVENT_INFO(UIEventBlockCollectNRoyalPassRewardIngameInfo)
MABREL_EVENT_INFO(UICloverEventIngameInfo)
MABREL_EVENT_INFO(UIEventBlockCollectIngameInfo)
MABREL_EVENT_INFO(UIStampEventIngameInfo)
MABREL_EVENT_INFO(UIRazorivEventIngameInfo)
MABREL_EVENT_INFO(UITilviEventIngameInfo)
MABREL_EVENT_INFO(UIDessertEventIngameInfo)
MABREL_EVENT_INFO(UIFindSecretToolEventIngameInfo)
MABREL_EVENT_INFO(UIPankoroTowerIngameInfo)
#undef MABREL_EVENT_INFO

void UIChristmasIngameInfo::Describe(engine::Type<UIChristmasIngameInfo>& type) {
    // Adds Reset to the registered methods, so the highest count can also be cleared by name.
    type.Base<IngameEventInfo>().Method("Reset", &UIChristmasIngameInfo::Reset);
}
MABREL_COMPONENT(UIChristmasIngameInfo)

void UIChristmasIngameInfo::CountShown(int count) {
    // Pops on any change, a falling count included; the sound below has the stricter test.
    PlayPop(true);
    // Clearing the highest comes before the comparison, so 0 itself returns silently and the next
    // 1 rings. Counts 3, 5, 4, 6 ring at 3, 5 and 6, since 4 does not pass the 5 kept here.
    if (count == 0) prevCount = 0;
    if (count <= prevCount) return;
    prevCount = count;
    Sound::Play(kCountSound);
}

void UISpecialBlockBattleIngameInfo::Describe(engine::Type<UISpecialBlockBattleIngameInfo>& type) {
    type.Base<IngameEventInfo>()
        .Field("labelWarning", &UISpecialBlockBattleIngameInfo::_labelWarning)
        .Field("objWarning", &UISpecialBlockBattleIngameInfo::_objWarning)
        .Field("objCounter", &UISpecialBlockBattleIngameInfo::_objCounter);
}
MABREL_COMPONENT(UISpecialBlockBattleIngameInfo)

void UISpecialBlockBattleIngameInfo::SetInfo() {
    const GameUIControl* board = GameUIControl::instance;
    const int from = H::specialBlockFromTargetStageNo;
    // Without a board the panel counts as not below, so the counter is shown. If ranking starts at
    // stage 100, stage 99 gives the warning and stage 100 the counter.
    const bool below = board && board->selectedStage < from;
    if (_labelWarning) _labelWarning->SetText(engine::Format(CoreUtils::GetText("event_special_block_battle_3"), from));
    if (_objWarning) _objWarning->SetActive(below);
    if (_objCounter) _objCounter->SetActive(!below);
    // Last, because it writes the current count at once into the part just switched on or left
    // off.
    IngameEventInfo::SetInfo();
}

void UISpecialBlockBattleIngameInfo::CountShown(int count) {
    (void)count;
    // Skips the base's test for a pop under way, so quick bursts restart the animation rather than
    // being swallowed by it.
    PlayPop(true);
}

// These getters read shared hook counters afresh on every Update, so whoever changes a counter
// need not notify the panel.
int UICakeCollectIngameInfo::Count() const { return H::cakeEventBlockCount; }
int UIEventBlockCollectNRoyalPassRewardIngameInfo::Count() const { return H::blockCollectRoyalPassCount; }
int UIChristmasIngameInfo::Count() const { return H::christmasEventBizCount; }
int UISpecialBlockBattleIngameInfo::Count() const { return H::specialBlockCount; }
int UICloverEventIngameInfo::Count() const { return H::cloverEventBlockCount; }
int UIEventBlockCollectIngameInfo::Count() const { return H::blockCollectCount; }

// ---- the series' reward strips ------------------------------------------------------------------

namespace {

// Fills a strip from the cached push of its stage's reward; false when there is none to show,
// and the strip then hides itself.
template <class Push>
bool ShowStageReward(engine::Node& strip) {
    auto push = PushCache::Get<Push>();
    // The null test has to come first; a push without a reward, or with the unknown item type,
    // counts as nothing to show.
    const bool has = push && push->has_reward() && push->reward().itemtype() != Velmor::Enum::UNKNOWN_ITEM;
    if (has) {
        UIBase::SetLabelText(&strip, "Text_RewardInfo", CoreUtils::GetText("text_event_reward_1"));
        YUUtils::SetReward(&strip, push->reward(), "Texture_Char", "Sprite_Reward", "Text_RewardCount", false, "x#0",
                           "FFFFFFFF");
    }
    // Sets both directions, so a second fill can bring back a strip that an earlier one hid.
    strip.SetActive(has);
    return has;
}

}  // namespace

void UICartoonEventIngameInfo::Describe(engine::Type<UICartoonEventIngameInfo>& type) { type.Base<IngameEventInfo>(); }
MABREL_COMPONENT(UICartoonEventIngameInfo)

void UICartoonEventIngameInfo::SetInfo() {
    _hasReward = ShowStageReward<Velmor::Event::CartoonStageEvent_StageRewardPush>(node());
}
// The base would show the node unconditionally; this keeps an empty strip hidden, which relies on
// SetInfo having run first.
void UICartoonEventIngameInfo::SetEnableEvent() { node().SetActive(_hasReward); }
// Removing the push with the strip keeps a strip made later from picking up this stage's reward.
void UICartoonEventIngameInfo::OnDestroy() { PushCache::Remove<Velmor::Event::CartoonStageEvent_StageRewardPush>(); }

void UIConceptEventIngameInfo::Describe(engine::Type<UIConceptEventIngameInfo>& type) { type.Base<IngameEventInfo>(); }
MABREL_COMPONENT(UIConceptEventIngameInfo)

void UIConceptEventIngameInfo::SetInfo() {
    _hasReward = ShowStageReward<Velmor::Event::ConceptStageEvent_StageRewardPush>(node());
}
void UIConceptEventIngameInfo::SetEnableEvent() { node().SetActive(_hasReward); }
// The type removed here must match the one SetInfo reads, or the old push would stay cached.
void UIConceptEventIngameInfo::OnDestroy() { PushCache::Remove<Velmor::Event::ConceptStageEvent_StageRewardPush>(); }

// ---- the stamp and sunrise strips -----------------------------------------------------------------

void UIStageRewardStrip::Awake() {
    int stage = 0;
    auto reward = std::make_shared<Velmor::Struct::Reward>();
    // TakePush may have written both locals before failing, so the members are set only on
    // success. After a failure _reward stays null and SetInfo hides the strip.
    if (!TakePush(stage, *reward)) return;
    _curStage = stage;
    _reward = std::move(reward);
}

void UIStageRewardStrip::Start() {
    // The override replaces the base Start, so the label colour has to be applied by this explicit
    // call.
    IngameEventInfo::Start();
    SetInfo();
}

void UIStageRewardStrip::SetInfo() {
    _hasReward = _reward && _reward->itemtype() != Velmor::Enum::UNKNOWN_ITEM;
    // Comes before the early return, so a strip without a reward is really switched off.
    node().SetActive(_hasReward);
    if (!_hasReward) return;
    UIBase::SetLabelText(&node(), "Text_RewardInfo",
                         engine::Format(CoreUtils::GetText("event_stage_clear_stamp_3"), _curStage));
    UIBase::SetLabelText(&node(), "Text_RewardCount", engine::Format("x{0}", _reward->itemqty()));
    YUUtils::SetPriceTypeSprite(&node(), "Sprite_Reward", _reward->itemtype(), _reward->itemsid());
}

// Made hidden, the strip has not started yet: it fills itself here as it shows.
void UIStageRewardStrip::SetEnableEvent() { SetInfo(); }

// Runs from OnDestroy rather than a destructor, so the pure virtual still reaches the concrete
// kind's own push type.
void UIStageRewardStrip::OnDestroy() { RemovePush(); }

namespace {

template <class Push>
bool TakeStagePush(int& stage, Velmor::Struct::Reward& reward) {
    auto push = PushCache::Get<Push>();
    if (!push) return false;
    // Both outputs are written even when the push has no reward; the return value alone tells
    // whether they may be used.
    stage = push->stageno();
    reward = push->reward();
    return push->has_reward();
}

}  // namespace

// Binds this kind to its push; RemovePush below must name the same type.
bool UIStampEventIngameInfo::TakePush(int& stage, Velmor::Struct::Reward& reward) const {
    return TakeStagePush<Velmor::Event::MainStageClearStampEvent_StagePush>(stage, reward);
}
void UIStampEventIngameInfo::RemovePush() const {
    PushCache::Remove<Velmor::Event::MainStageClearStampEvent_StagePush>();
}
bool UIRazorivEventIngameInfo::TakePush(int& stage, Velmor::Struct::Reward& reward) const {
    return TakeStagePush<Velmor::Event::RazorivEvent_StageRewardNotiPush>(stage, reward);
}
void UIRazorivEventIngameInfo::RemovePush() const {
    PushCache::Remove<Velmor::Event::RazorivEvent_StageRewardNotiPush>();
}

// ---- the Tilvi and crown strips ------------------------------------------------------------------

void UITilviEventIngameInfo::SetInfo() {
    // The static count has to be set before the panel is filled; a later change shows only after
    // another SetInfo.
    UIBase::SetLabelText(&node(), "Text_RewardCount", engine::Format("x{0}", melonBreadCnts));
    IngameEventInfo::SetInfo();
}

void UIEndContentsIngameInfo::Describe(engine::Type<UIEndContentsIngameInfo>& type) {
    type.Base<IngameEventInfo>()
        .Field("labelWinningCount", &UIEndContentsIngameInfo::_labelWinningCount)
        .Field("labelBestRecordCount", &UIEndContentsIngameInfo::_labelBestRecordCount);
}
MABREL_COMPONENT(UIEndContentsIngameInfo)

void UIEndContentsIngameInfo::SetInfo() {
    // Either label may be missing and is then skipped, without holding back the other or the base
    // fill.
    if (_labelWinningCount)
        _labelWinningCount->SetText(
            engine::Format(CoreUtils::GetText("1.1.0_endcontent_17"), myTrySuccessiveVictories));
    if (_labelBestRecordCount)
        _labelBestRecordCount->SetText(
            engine::Format(CoreUtils::GetText("1.1.0_endcontent_16"), myBestSuccessiveVictories));
    IngameEventInfo::SetInfo();
}

// ---- the dessert and secret-tool strips ------------------------------------------------------------

namespace {

int SelectedStage() {
    const GameUIControl* board = GameUIControl::instance;
    // Stage 0 stands for no board, so callers can build their sprite names without a null test.
    return board ? board->selectedStage : 0;
}

}  // namespace

void UIDessertEventIngameInfo::SetInfo() {
    UIBase::SetLabelText(&node(), "Text_RewardInfo", CoreUtils::GetText("text_event_reward_1"));
    // The number is padded to two digits: stage 7 gives "icon_140_bakeryItem_07". The secret-tool
    // name further down is not padded, so there it is "secret_7".
    UIBase::SetSprite(&node(), "Sprite_Reward", engine::Format("icon_140_bakeryItem_{0:00}", SelectedStage()));
    IngameEventInfo::SetInfo();
}

void UIFindSecretToolEventIngameInfo::SetInfo() {
    UIBase::SetSprite(&node(), "Sprite_Reward", engine::Format("secret_{0}", SelectedStage()));
    IngameEventInfo::SetInfo();
}

void UIPankoroTowerIngameInfo::SetInfo() {
    const GameUIControl* board = GameUIControl::instance;
    _floor = board ? board->selectedStage : 0;
    // Floor 0, the value without a board, leaves the label empty instead of showing "0F".
    if (_label) _label->SetText(_floor > 0 ? engine::Format("{0}F", _floor) : std::string());
}

void UIPankoroTowerIngameInfo::SetEnableEvent() {
    // Filled again on showing, so the floor is that of the stage selected now.
    SetInfo();
    node().SetActive(true);
}

}  // namespace game::puzzle
