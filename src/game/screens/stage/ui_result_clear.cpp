/*
 * Runs the screen that follows a cleared stage, from the server's reply to the way off it. Open or
 * OpenEvent creates the screen and hands the earned amounts to SetInfo, which merges in pushes
 * waiting in NetworkControl's cache, builds the reward row and picks the buttons. Start schedules
 * the follow-up popups and the star effect by method name. A button press takes the leave latch,
 * hides the buttons and runs the currency flight, whose completion asks the server for the next
 * stage or a retry. A refusal or silence can release the latch through CancelLeave, so leaving and
 * restoring have to stay paired.
 */
#include "game/screens/stage/ui_result_clear.h"

#include <functional>
#include <vector>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Social.pb.h"
#include "engine/anim/particles.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/layout.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/user_profile_manager.h"
#include "game/content/item_util.h"
#include "game/core/game_data_manager.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/preferences.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/events/star_tournament_screens.h"
#include "game/events/ui_333_event_info.h"
#include "game/events/ui_333_event_popup.h"
#include "game/events/ui_popup_flower_event.h"
#include "game/net/network_manager.h"
#include "game/platform/attribution_manager.h"
#include "game/puzzle/stage/puzzle_characters.h"
#include "game/screens/stage/result_common.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/screens/stage/ui_result_level_up.h"
#include "game/screens/stage/ui_stage_master_popup.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

namespace ev = Velmor::Event;
using Z = ZELT_StageType;

namespace {
// Both delays count from Start, so the follow-up popups come 0.4 seconds before the stars begin to
// land.
constexpr float kEventPopupDelay = 0.3f;
constexpr float kStarEffDelay = 0.7f;
// Used twice in BuildRewardRow, as the grid's cell width and in the offset that centres the row.
// The two uses have to agree, or the row drifts off the card's middle.
constexpr float kRewardCellWidth = 148;
constexpr int kBellsEndStage = 2810;
// The badge stands beside the card, over the dimmed move and goal boards.
const engine::Vec3 kTripleVictoryPos(-470, 70, 0);
// The title and the stage label move as a pair and stay 90 apart: 155 and 65 above a reward row,
// 34 and -56 without one. Changing one value of a pair alone changes that gap.
const engine::Vec3 kClearPosWithRewards(0, 155, 0), kLevelPosWithRewards(0, 65, 0);
const engine::Vec3 kClearPosBare(0, 34, 0), kLevelPosBare(0, -56, 0);

using ResultUI::Play;

// The event counters the clear may carry, in the order they are looked up. The first rows
// apply only while no count is chosen; the `always` rows overwrite an earlier choice.
struct CounterRow {
    // Copied to the screen's eventType when the row's push is taken. BuildRewardRow then picks the
    // slot's picture and extra labels by it.
    int eventType;
    bool always;
    // Reads the cached push into (count, boost, reward) and removes it; false when not cached.
    std::function<bool(int&, bool&, std::shared_ptr<Velmor::Struct::Reward>&)> take;
};

// Builds a table row around one push type. The lambda hides P behind a common signature, so rows
// for unrelated messages fit in one vector, and `read` holds the part that differs: which fields
// carry the count, the boost and the reward.
template <class P, class F>
CounterRow Row(int type, bool always, F read) {
    return {type, always, [read](int& count, bool& boost, std::shared_ptr<Velmor::Struct::Reward>& reward) {
                auto push = NetworkControl::GetCachedMessage<P>();
                // Without a cached push the out-parameters stay untouched and the caller moves on
                // to its next row.
                if (!push) return false;
                read(*push, count, boost, reward);
                // Removal comes after the read, and it makes the push count for one clear: left in
                // the cache, it would be found again by the next result screen.
                NetworkControl::RemoveCachedMessage<P>();
                return true;
            }};
}

const std::vector<CounterRow>& CounterRows() {
    using R = std::shared_ptr<Velmor::Struct::Reward>;
    // Built on the first call and kept for the rest of the run. The order of the rows is part of
    // the behaviour: among the first group an earlier row with a count beats a later one, and
    // among the `always` rows the last one found wins.
    static const std::vector<CounterRow> rows = {
        Row<ev::EventBlockCollectNRoyalPassRewardEvent_CollectedCntNotiPush>(
            kEventBlockCollectNRoyalPassReward, false,
            [](auto& p, int& c, bool& b, R&) { c = p.blockcnt(), b = p.isboost(); }),
        Row<ev::XMasGiftCollectEvent_CollectedGiftNotiPush>(
            kXmasGiftCollect, false, [](auto& p, int& c, bool& b, R&) { c = p.giftcnt(), b = p.isboost(); }),
        Row<ev::SpecialBlockBattleEvent_CollectedCntNotiPush>(
            kSpecialBlockBattle, false, [](auto& p, int& c, bool& b, R&) { c = p.blockcnt(), b = false; }),
        Row<ev::EventBlockCollectNExchangeEvent_CollectedCntNotiPush>(
            kEventBlockCollectNExchange, false,
            [](auto& p, int& c, bool& b, R&) { c = p.blockcnt(), b = p.isboost(); }),
        Row<ev::MainStageClearStampEvent_RewardPush>(kMainStageClearStamp, false,
                                                     [](auto& p, int& c, bool& b, R& r) {
                                                         // The count is the reward's item quantity, and the
                                                         // reward itself is copied, so the slot can still
                                                         // draw it after the push has left the cache.
                                                         c = p.reward().itemqty(), b = false;
                                                         r = std::make_shared<Velmor::Struct::Reward>(p.reward());
                                                     }),
        Row<ev::RazorivEvent_StageRewardPush>(kRazoriv, false,
                                              [](auto& p, int& c, bool& b, R& r) {
                                                  c = p.reward().itemqty(), b = false;
                                                  r = std::make_shared<Velmor::Struct::Reward>(p.reward());
                                              }),
        Row<ev::EventBlockCollectAccumulateEvent_CollectedCntNotiPush>(
            kEventBlockCollectAccumulate, true,
            [](auto& p, int& c, bool& b, R&) { c = p.blockcnt(), b = p.isboost(); }),
        Row<ev::StageClearPointNRoyalPassRewardEvent_ClearNotiPush>(kStageClearPointNRoyalPassReward, true,
                                                                    [](auto& p, int& c, bool& b, R&) {
                                                                        c = p.rewardpoint(), b = p.isboost();
                                                                        // A side effect outside the row's own results: the
                                                                        // static flag is written while the counters are
                                                                        // read. EnableButtons tests it, so SetInfo has to
                                                                        // apply the counters before it sets the buttons.
                                                                        UIResultClear::hasStageClearReward =
                                                                            p.isablereward();
                                                                    }),
        Row<ev::PointBlockCollectNExchangeEvent_CollectedCntNotiPush>(
            kPointBlockCollectNExchange, true, [](auto& p, int& c, bool& b, R&) { c = p.point(), b = p.isboost(); }),
        Row<ev::NewYearLotteryEvent_ClearPush>(kNewYearLottery, true,
                                               [](auto& p, int& c, bool& b, R&) { c = p.point(), b = false; }),
    };
    return rows;
}

// The event slot's picture by event; an event not listed draws its reward.
const char* EventSlotSprite(int eventType) {
    // The stamp and Razoriv events fall to the default on purpose of their data: their rows supply
    // a reward, and BuildRewardRow draws the slot from that. A null result is therefore a normal
    // answer that the caller has to test.
    switch (eventType) {
        case kXmasGiftCollect: return "icon_120_event_xmas_decoBall_big";
        case kSpecialBlockBattle: return "icon_130_specialBlock_big";
        case kEventBlockCollectNExchange: return "icon_160_sakura_flower_big";
        case kEventBlockCollectAccumulate: return "icon_160_coinCollect_blueCoin_big";
        case kStageClearPointNRoyalPassReward: return "icon_friendPoint_tuppitz_big";
        case kEventBlockCollectNRoyalPassReward: return "icon_melonpan_big";
        case kPointBlockCollectNExchange: return "icon_200_cakeCollect_point_big";
        case kNewYearLottery: return "icon_230_newyearlottery_big";
        default: return nullptr;
    }
}

void LayOut(engine::Node* root, std::string_view name) {
    // A null root, a missing node or a node without a layout component is passed over quietly, so
    // callers can use it on prefabs that lack the table. It is called after labels or children
    // were switched, since those changes alter what the layout has to arrange.
    if (engine::Node* n = root ? root->FindDeep(name) : nullptr)
        if (auto* layout = n->GetComponent<engine::UILayoutBase>()) layout->Reposition();
}
}  // namespace

void UIResultClear::Describe(engine::Type<UIResultClear>& type) {
    // Start passes method names to Invoke as strings, and these entries tie such names to the
    // methods. Renaming a method means changing its string here and wherever it is invoked by
    // name.
    type.Base<UIBase>()
        .Method("ShowStarEff", &UIResultClear::ShowStarEff)
        .Method("ShowEventPopup", &UIResultClear::ShowEventPopup)
        .Method("ShowSpineEff", &UIResultClear::ShowSpineEff)
        .Method("OnMakeParticlePrefab", &UIResultClear::OnMakeParticlePrefab);
}

UIResultClear* UIResultClear::Open(const Velmor::Game::ClearMainStageRes& res) {
    // Kept in the shared stage data because it is needed long after the reply is gone:
    // OnMoveNextStage and OnRetryStage read it to decide whether the overtake screen comes in
    // between. An empty key is stored too, which wipes the key of an earlier clear.
    StageFlow::Data().OvertakenUserKey = res.overtakenuserkey();
    // The overtake screen's shared fields, for the way on after this screen: only a clear that
    // passed a friend touches them or fetches the portraits.
    if (!res.overtakenuserkey().empty()) UIResultLevelUp::SetOvertakeInfo(res.stageno(), res.overtakenuserkey());
    UIBase* ui =
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "UI_ResultClear", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
    auto* screen = dynamic_cast<UIResultClear*>(ui);
    // Covers both a screen that could not be created and one of another class, since dynamic_cast
    // gives null for each. Callers have to expect a null result.
    if (!screen) return nullptr;
    screen->SetInfo(res.stageno(), res.rewardstarqty(), res.prestarqty(), res.rewardbellqty(),
                    res.rewardpankoromedalqty(), res.rewardskillbonuspankoromedalqty(), nullptr);
    return screen;
}

UIResultClear* UIResultClear::OpenEvent(int stageNo, int rewardStarQty, int medals, int bonusMedals,
                                        const Velmor::Struct::Reward* reward) {
    // Event clears carry no overtaken friend. Without this reset, a key left by an earlier main
    // stage would send the next or retry button through the overtake screen.
    StageFlow::Data().OvertakenUserKey.clear();
    UIBase* ui =
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "UI_ResultClear", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
    auto* screen = dynamic_cast<UIResultClear*>(ui);
    // The two zeros are the stars held before and the bells: an event clear starts its star row
    // from nothing and gets no bell slot.
    if (screen) screen->SetInfo(stageNo, rewardStarQty, 0, 0, medals, bonusMedals, reward);
    return screen;
}

void UIResultClear::InitUI() {
    UIBase::InitUI();
    engine::Log::Info("UIResultClear InitUI");
    completeMoneyEff = false;
    PlayerPrefsSecure::SetInt("STAGE_CLEARED", 1);
    PlayerPrefsSecure::SetInt("SHOW_START_QUEST_POPUP", 0);
    objClear = engine::Ref<engine::Node>(GetControl("Clear"));
    objLevel = engine::Ref<engine::Node>(GetControl("Label_Level"));
    objParticle = engine::Ref<engine::Node>(GetControl("Particle_Group_1"));
    // Fills the three star arrays from the node tree. SetStarIdle works on objStars, so this
    // lookup has to come before SetInfo's call to BuildRewardRow.
    ResultUI::FindStars(GetNode(), objStars, objStarsEff, objStarsShine);
    auto* user = UserDataManager::instance();
    // A first text from the selected stage, 0 when there is no user data. EnableButtons replaces
    // it with the \"EVENT STAGE\" form for cartoon and concept stages.
    SetLabelText("Label_Level", "STAGE " + std::to_string(user ? user->GetSelectStage() : 0));
    SetLabelText("Label_Confirm", YUUtils::GetText("cm_bt_ok"));
    SetLabelText("Label_NextStage", YUUtils::GetText("TEXT_RESULT_NEXTSTAGE"));
    SetLabelText("Label_RetryStage", YUUtils::GetText("text_game_pause_2"));
    SetLabelText("Label_SendPost", YUUtils::GetText("1.1.0_event_common_14"));
    SetLabelText("Label_SendPost3", YUUtils::GetText("1.1.0_event_stage_space_8"));
    StartRoutine(InitCommonStatus());
    Play("bgm_stageclear_02");
    ResultUI::PlayCheerVoice();
    ResultUI::TakeSpines(GetNode(), _effCharacterLeft, _effCharacterRight, _effGarlandLeft, _effGarlandRight);
}

void UIResultClear::Start() {
    // The screen's own first run: the popup's opening clip (which brings the characters,
    // garlands and confetti) and two delayed calls.
    UIBase::Start();
    ResultUI::PlayOpening(GetNode(), "UIResultClear_Open");
    Invoke("ShowEventPopup", kEventPopupDelay);
    Invoke("ShowStarEff", kStarEffDelay);
}

// Fills the screen in a fixed order. The plain amounts go in first, then the cached counters,
// because the layout, the reward row and the buttons all depend on the merged result. Moving the
// counters further down would leave an event reward without its slot.
void UIResultClear::SetInfo(int curStage, int rewardStarQty, int preStarQty, int rewardBellQty, int rewardPankoroQty,
                            int rewardSkillBonusPankoroQty, const Velmor::Struct::Reward* reward) {
    engine::Log::Info("UIResultClear SetInfo");
    m_nStage = curStage;
    rewardStar = rewardStarQty;
    preStar = preStarQty;
    rewardBell = rewardBellQty;
    rewardPankoro = rewardPankoroQty;
    rewardBonusPankoro = rewardSkillBonusPankoroQty;
    rewardEventCount = 0;
    if (reward) {
        // The caller keeps ownership of its reward; the screen holds a copy for as long as it
        // needs one. With an item quantity of 0 the copy exists but the count stays 0, so a cached
        // event counter may still claim the slot.
        rewardEvent = std::make_shared<Velmor::Struct::Reward>(*reward);
        rewardEventCount = reward->itemqty();
    }
    ApplyEventCounters();
    if (auto push = NetworkControl::GetCachedMessage<Velmor::Game::MiniCharacterTicketAcquisitionPush>()) {
        rewardMiniTicketCount = push->minicharacterticketcount();
        NetworkControl::RemoveCachedMessage<Velmor::Game::MiniCharacterTicketAcquisitionPush>();
        engine::Log::Error("******************* rewardMiniTicketCount : {}", rewardMiniTicketCount);
    }
    // One kind of reward is enough to lift the title and stage label and make room for the row.
    // The leader-skill bonus is not tested, as it is drawn inside the medal slot and has none of
    // its own.
    bool anyReward = rewardBellQty != 0 || rewardPankoroQty != 0 || rewardEventCount != 0 || rewardMiniTicketCount != 0;
    if (objClear) objClear->SetLocalPosition(anyReward ? kClearPosWithRewards : kClearPosBare);
    if (objLevel) objLevel->SetLocalPosition(anyReward ? kLevelPosWithRewards : kLevelPosBare);
    BuildRewardRow();
    EnableButtons(true);
    StartRoutine(TripleVictoryRoutine());
    TrackAttribution();
}

void UIResultClear::ApplyEventCounters() {
    // Suppose the exchange event's push says 12 and the New Year lottery's says 5. The first sets
    // the count to 12, the remaining conditional rows are skipped, and the lottery row, being
    // `always`, replaces it with 5 along with the type and boost. A conditional push with count 0
    // leaves the search open for the next row.
    for (const CounterRow& row : CounterRows()) {
        // The test comes before `take`, so a skipped row does not read or remove its push.
        if (!row.always && rewardEventCount != 0) continue;
        int count = 0;
        bool boost = false;
        std::shared_ptr<Velmor::Struct::Reward> reward;
        if (!row.take(count, boost, reward)) continue;
        eventType = row.eventType;
        rewardEventCount = count;
        eventBoost = boost;
        // Rows without a reward leave the pointer alone, so a reward handed in by OpenEvent
        // survives a counter that brings just a number.
        if (reward) rewardEvent = reward;
    }
}

// Clones the template next to itself under the grid and sets what the slots have in common. The
// clone is switched on explicitly because BuildRewardRow has already switched the template off.
// The bonus description starts hidden; the exchange event turns it back on for its slot.
engine::Node* UIResultClear::AddRewardSlot(engine::Node* orgReward, int count) {
    engine::Node* slot = YUUtils::MakeCloneObject(orgReward, orgReward->Parent(), false);
    slot->SetActive(true);
    UIBase::SetLabelText(slot, "Label_RewardCount", std::to_string(count));
    UIBase::SetEnable(slot, "Label_Bonus_Desc", false);
    return slot;
}

void UIResultClear::BuildRewardRow() {
    engine::Node* orgReward = GetControl("orgReward");
    if (!orgReward) return;
    // The template stays in the grid as the source of the clones, so it has to be hidden or it
    // would show as a reward without a count.
    orgReward->SetActive(false);
    engine::Node* gridNode = orgReward->Parent();
    auto* grid = gridNode->GetComponent<engine::UIGrid>();
    if (grid) grid->cellWidth = kRewardCellWidth;
    int slots = 0;
    if (rewardPankoro > 0) {
        engine::Node* slot = AddRewardSlot(orgReward, rewardPankoro);
        bool bonus = rewardBonusPankoro > 0;
        // The bonus amount is a label inside the medal slot, beside the slot's own count, and does
        // not add to the number shown there.
        if (bonus) UIBase::SetLabelText(slot, "Label_LeaderBonus", std::to_string(rewardBonusPankoro));
        UIBase::SetEnable(slot, "LeaderBonusGroup", bonus);
        UIBase::SetEnable(slot, "Star_Eff", false);
        LayOut(slot, "LeaderBonusTable");
        UIBase::SetSprite(slot, "Sprite_Reward", "icon_coin_big");
        // Renaming comes after SetSprite, which finds the icon by its old name. The medal icon
        // ends as Sprite_Reward1 and the bell icon as Sprite_Reward2, so a search by name below
        // the grid can tell them apart.
        if (engine::Node* icon = slot->FindDeep("Sprite_Reward")) icon->SetName("Sprite_Reward1");
        ++slots;
    }
    if (rewardBell > 0) {
        engine::Node* slot = AddRewardSlot(orgReward, rewardBell);
        UIBase::SetEnable(slot, "Star_Eff", false);
        UIBase::SetEnable(slot, "LeaderBonusGroup", false);
        LayOut(slot, "LeaderBonusTable");
        UIBase::SetSprite(slot, "Sprite_Reward", "icon_bell_big");
        if (engine::Node* icon = slot->FindDeep("Sprite_Reward")) icon->SetName("Sprite_Reward2");
        ++slots;
    }
    if (rewardMiniTicketCount > 0) {
        engine::Node* slot = AddRewardSlot(orgReward, rewardMiniTicketCount);
        UIBase::SetEnable(slot, "LeaderBonusGroup", false);
        auto* mini = game::puzzle::IngameMiniCharacterManager::instance;
        // With no mini-character manager the badge is simply hidden. The \"x2\" text is written
        // either way and shows just when the badge does.
        UIBase::SetEnable(slot, "Sprite_Bonus", mini && mini->isBoost);
        UIBase::SetLabelText(slot, "Label_Bonus", std::string("x2"));
        LayOut(slot, "LeaderBonusTable");
        UIBase::SetSprite(slot, "Sprite_Reward", "icon_minikobTicket_big");
        ++slots;
    }
    if (rewardEventCount > 0) {
        engine::Node* slot = AddRewardSlot(orgReward, rewardEventCount);
        UIBase::SetEnable(slot, "LeaderBonusGroup", false);
        UIBase::SetEnable(slot, "Sprite_Bonus", eventBoost);
        if (eventBoost) UIBase::SetLabelText(slot, "Label_Bonus", std::string("x2"));
        // This event has two independent multipliers, the clover bonus of 1.2 and the boost of 2.
        // Together they give 2 x 1.2 = 2.4, hence the four texts. The badge was set from the boost
        // alone above, so the clover bonus has to switch it on itself.
        if (eventType == kEventBlockCollectNExchange) {
            bool flag = UICloverEventIngameInfo::hasBonus;
            if (flag) UIBase::SetEnable(slot, "Sprite_Bonus", true);
            UIBase::SetLabelText(slot, "Label_Bonus",
                                 std::string(flag && eventBoost ? "x2.4"
                                             : flag             ? "x1.2"
                                             : eventBoost       ? "x2"
                                                                : ""));
            UIBase::SetEnable(slot, "Label_Bonus_Desc", true);
            UIBase::SetLabelText(slot, "Label_Bonus_Desc", YUUtils::GetText("text_event_block_collect_10"));
        }
        // Three sources for the picture, tried in order: the fixed sprite of the event, the item
        // sprite of a stamp reward, and last the general reward drawing. The last one also serves
        // a reward from OpenEvent when no counter set an event type.
        if (const char* sprite = EventSlotSprite(eventType)) {
            UIBase::SetSprite(slot, "Sprite_Reward", sprite);
        } else if (eventType == kMainStageClearStamp) {
            if (rewardEvent) UIBase::SetSprite(slot, "Sprite_Reward", ItemUtil::GetBigSpriteName(rewardEvent.get()));
            SetActive("Label_SendPost", true);
        } else if (rewardEvent) {
            ResultUI::SetReward(slot, *rewardEvent);
        }
        LayOut(slot, "LeaderBonusTable");
        ++slots;
    }
    if (grid) grid->Reposition();
    // The grid fills from its origin; the row stands centred on the card.
    gridNode->SetLocalPosition(engine::Vec3(-kRewardCellWidth * static_cast<float>(slots - 1) / 2, 0, 0));
    SetStarIdle();
}

void UIResultClear::SetStarIdle() { ResultUI::SetStarIdle(objStars, preStar); }

void UIResultClear::EnableButtons(bool enable) {
    // The branches are tried in order. Cartoon and concept stages come first, then the
    // confirm-only case, which wins over next and retry while a clear reward waits or the stage is
    // below the configured limit. If that limit were 20, stage 19 would show Confirm and stage 20
    // the fuller row.
    auto mode = StageFlow::SelectMode();
    auto* user = UserDataManager::instance();
    int selected = user ? user->GetSelectStage() : 0;
    if (enable) {
        if (mode == Z::CARTOON_STAGE || mode == Z::CONCEPT_STAGE) {
            SetLabelText("Label_Level", "EVENT STAGE " + std::to_string(selected));
            SetActive("Button_NextStage", false);
            SetActive("Button_Home_Wide", true);
        } else if (hasStageClearReward || selected < GetConstantValueByInt("show_next_stage_button")) {
            SetActive("Button_Confirm", true);
            SetActive("Button_Home", false);
            SetActive("Button_NextStage", false);
            SetActive("Button_Retry", false);
        } else {
            SetActive("Button_Confirm", false);
            SetActive("Button_NextStage", mode == Z::NORMAL_STAGE);
            // Retry is offered for up to two stars, as a third leaves nothing to improve. A star
            // stage with three stars has neither next nor retry, so the wide home button fills the
            // row by itself.
            SetActive("Button_Retry", rewardStar <= 2);
            bool wide = mode == Z::STAR_STAGE && rewardStar == 3;
            SetActive("Button_Home_Wide", wide);
            SetActive("Button_Home", !wide);
        }
    } else {
        for (const char* name :
             {"Button_Confirm", "Button_Home", "Button_Home_Wide", "Button_NextStage", "Button_Retry"})
            SetActive(name, false);
    }
    // Comes after the switching, so the table arranges the buttons that are now visible and closes
    // the gaps of hidden ones.
    LayOut(GetNode(), "ButtonTable");
}

// ---- follow-up popups ------------------------------------------------------------------------------

void UIResultClear::SweepConfetti() {
    _confettiSwept = true;
    for (auto* emitter : GetNode()->GetComponentsInChildren<engine::ParticleEmitter>(true)) {
        // Stop ends the emission and Clear drops the pieces already in the air; with Stop alone
        // those would go on falling over the popup.
        emitter->Stop();
        emitter->Clear();
    }
}

void UIResultClear::ShowEventPopup() {
    // The checks are independent, so one clear can open several popups in this order. A push is
    // removed whether or not its popup opened, which keeps it from turning up on a later clear.
    // The confetti is swept only after a popup that really came up.
    auto* manager = UIManager::instance();
    if (auto push = NetworkControl::GetCachedMessage<ev::StarTournamentEvent_RegisterNotiPush>()) {
        if (StarTournamentScreens::OpenStart(*push)) SweepConfetti();
        NetworkControl::RemoveCachedMessage<ev::StarTournamentEvent_RegisterNotiPush>();
    }
    if (auto push = NetworkControl::GetCachedMessage<Velmor::Social::StageMasterPush>()) {
        UIBase* ui = manager->CreateUINow(E_UI_LAYER_MAIN, "UI_StageMasterPopup", E_UI_CREATE_MODE_ADDITIVE);
        if (auto* popup = dynamic_cast<UIStageMasterPopup*>(ui)) {
            popup->SetInfo(push->stageno());
            SweepConfetti();
        }
        NetworkControl::RemoveCachedMessage<Velmor::Social::StageMasterPush>();
    }
    if (NetworkControl::IsCachedMessage<ev::ComebackRewardEvent_BoxNotiPush>()) {
        // The gauge fetches the push from the cache itself, so the removal has to come after this
        // call.
        ShowComebackGauge();
        NetworkControl::RemoveCachedMessage<ev::ComebackRewardEvent_BoxNotiPush>();
    }
    if (auto push = NetworkControl::GetCachedMessage<ev::StageClearNGrowUpEvent_RewardNotiPush>()) {
        if (UIPopupFlowerEventReward::Open(push)) SweepConfetti();
        NetworkControl::RemoveCachedMessage<ev::StageClearNGrowUpEvent_RewardNotiPush>();
    }
    if (NetworkControl::IsCachedMessage<ev::AchieveStagePackageEvent_NotiPush>()) {
        Screens::Open("UI_AchieveStagePackage");
        NetworkControl::RemoveCachedMessage<ev::AchieveStagePackageEvent_NotiPush>();
    }
    // The preference is written after the message is pushed and tested here, so replaying this
    // stage does not show the notice again.
    if (StageFlow::SelectMode() == Z::NORMAL_STAGE && m_nStage == kBellsEndStage &&
        Preferences::GetInt("CanNotGetBellsAnymore", 0) == 0) {
        MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_fin_quest_popup_3"), {}, {}, {}, {}, false,
                                                     E_MSG_POPUP_STATE_SMALL);
        Preferences::SetInt("CanNotGetBellsAnymore", 1);
    }
}

void UIResultClear::ShowComebackGauge() {
    auto push = NetworkControl::GetCachedMessage<ev::ComebackRewardEvent_BoxNotiPush>();
    auto proto = UITemplates::Lookup("UI_GameResult_Comeback.prefab");
    // Both the data and the prefab are needed. If either is missing nothing is built, and neither
    // the end date nor the gauge is touched.
    if (!push || !proto) return;
    engine::Node* box = engine::Instantiate(*proto, GetNode());
    box->SetLocalScale(engine::Vec3(1, 1, 1));
    box->SetLocalPosition(engine::Vec3(0, 0, 0));
    ResultUI::StoreComebackEndDate(push->endepochmills());
    ResultUI::FillComebackGauge(engine::Ref<engine::Node>(box), push->myplaycnt(), push->maxplaycnt(),
                                UIGameStart::nBoxGauge, true);
}

// ---- triple victories -------------------------------------------------------------------------------

engine::Routine UIResultClear::TripleVictoryRoutine() {
    // Taps are refused until the routine turns them back on, as OnClicked and BeginLeave both test
    // GetClickable. Every path through the routine has to reach the matching call below, or the
    // player could not leave the screen.
    SetClickable(false);
    auto push = NetworkControl::GetCachedMessage<ev::TripleVictoriesEvent_VitoriesNotiPush>();
    if (push) {
        if (auto proto = UITemplates::Lookup("333Event")) {
            engine::Node* widget = engine::Instantiate(*proto, GetNode());
            widget->SetLocalPosition(kTripleVictoryPos);
            widget->SetLocalScale(engine::Vec3(1, 1, 1));
            if (auto* info = widget->GetComponent<UI333EventInfo>())
                info->SetInfo(push->curvictories(), true, false, false);
        }
        if (push->rewarded()) {
            // The buttons wait the 0.3 seconds only; the reward popup is made beside them.
            co_await engine::Seconds(0.3f);
            // Runs as a routine of its own, so this one goes on to release the buttons without
            // waiting for the popup. The counts are passed as plain integers and stay valid once
            // the push is removed.
            StartRoutine(OpenTripleVictoryReward(push->currewardcnt(), push->maxrewardcnt()));
        }
        NetworkControl::RemoveCachedMessage<ev::TripleVictoriesEvent_VitoriesNotiPush>();
    }
    SetClickable(true);
    co_await engine::NextFrame();
}

engine::Routine UIResultClear::OpenTripleVictoryReward(int curRewardCnt, int maxRewardCnt) {
    co_await UI333EventRewardPopup::Open(curRewardCnt, maxRewardCnt);
    // The popup's instance pointer is tested after the wait, so the confetti keeps falling when no
    // popup came of it.
    if (UI333EventRewardPopup::instance) SweepConfetti();
}

// ---- buttons --------------------------------------------------------------------------------------

void UIResultClear::CancelLeave() {
    // Undoes both halves of a leave: the latch and the hidden buttons. Only buttons noted by
    // hideAll return, so one that was not on offer for this stage does not appear. With an empty
    // list, as after the back key, just the latch is released.
    _leaving = false;
    for (const std::string& b : _hiddenButtons) SetActive(b, true);
    _hiddenButtons.clear();
}

bool UIResultClear::BeginLeave() {
    // A latch shared by the buttons and the back key. The first caller gets true and owns the
    // leave; later ones get false until CancelLeave, which keeps a double tap from starting the
    // currency flight or the server request twice.
    if (_leaving || !GetClickable()) return false;
    _leaving = true;
    return true;
}

void UIResultClear::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!GetClickable()) return;
    const std::string& name = obj->Name();
    // The buttons go while the screen leaves, and the ones that stood come back when the
    // move is refused or goes unanswered (CancelLeave), so the player is never left without one.
    auto hideAll = [this](bool confirmToo) {
        _hiddenButtons.clear();
        for (const char* b : {"Button_Confirm", "Button_Home", "Button_NextStage", "Button_Retry"}) {
            if (!confirmToo && std::string_view(b) == "Button_Confirm") continue;
            engine::Node* button = GetControl(b);
            // Noted before it is switched off, since afterwards a button hidden here could not be
            // told from one that was never shown.
            if (button && button->ActiveSelf()) _hiddenButtons.emplace_back(b);
            SetActive(b, false);
        }
    };
    if (name == "Button_Confirm" || name == "Button_Home" || name == "Button_Home_Wide") {
        if (!BeginLeave()) return;
        hideAll(true);
        // The empty completion marks the plain way out, the same one the back key takes. Next and
        // retry pass the step that follows the flight instead.
        StartRoutine(MoveMoneyProcess({}));
    } else if (name == "Button_NextStage") {
        if (!BeginLeave()) return;
        hideAll(false);
        // The completion runs later, when the screen may already be gone. It holds an engine Ref
        // rather than a bare `this` and tests it before the call.
        engine::Ref<UIResultClear> self(this);
        StartRoutine(MoveMoneyProcess([self] {
            if (self) self->OnMoveNextStage();
        }));
    } else if (name == "Button_Retry") {
        if (!BeginLeave()) return;
        hideAll(true);
        engine::Ref<UIResultClear> self(this);
        StartRoutine(MoveMoneyProcess([self] {
            if (self) self->OnRetryStage();
        }));
    }
}

void UIResultClear::OnBackButtonClicked() {
    if (!BeginLeave()) return;
    StartRoutine(MoveMoneyProcess({}));
}

void UIResultClear::OnMoveNextStage() {
    // Without an overtaken friend the next stage is requested straight away. Otherwise the
    // overtake screen takes over, told by its mode that the next stage follows, and this screen
    // closes without sending a request itself.
    if (StageFlow::Data().OvertakenUserKey.empty()) {
        PlayNextLevel();
        return;
    }
    UIResultLevelUp::Open(E_RESULT_LEVELUP_MODE_NEXT_STAGE);
    OnCloseUINow();
}

void UIResultClear::OnRetryStage() {
    if (StageFlow::Data().OvertakenUserKey.empty()) {
        RetryStage();
        return;
    }
    UIResultLevelUp::Open(E_RESULT_LEVELUP_MODE_RETRY_STAGE);
    OnCloseUINow();
}

namespace {
// The start popup of a stage, over the board, with the Christmas strip while that event runs.
void OpenGameStart() {
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "ui_gamestart", E_UI_CREATE_MODE_ADDITIVE);
    // The cached push serves as the sign that the event is running. It is only looked up, not
    // removed, so later start popups find it too. The instance is tested because the popup may not
    // have been created.
    if (NetworkControl::IsCachedMessage<ev::XMasGiftCollectEvent_NotiPush>() && UIGameStart::instance)
        if (auto* christmas = UIGameStart::instance->GetNode()->AddComponent<UIGameStartEventChristmas>())
            christmas->SetInfo();
}
}  // namespace

void UIResultClear::PlayNextLevel() {
    engine::Log::Info("PlayNextLevel");
    if (auto* user = UserDataManager::instance()) user->ClearLobbyItemDiscountInfo();
    auto mode = StageFlow::SelectMode();
    // The stage moves on only when the server lets it: a refused try asks for the same one again.
    int next = m_nStage + 1;
    if (mode == Z::NORMAL_STAGE) {
        engine::Ref<UIResultClear> self(this);
        StageFlow::SendReadyMain(
            next, Velmor::Game::ReadyMainStageReq::CLEAR_STAGE,
            [self, next](const Velmor::Game::ReadyMainStageRes& res) {
                using Res = Velmor::Game::ReadyMainStageRes;
                // Comes before the test of `self`: packet input is shared by the whole game and
                // has to return even when this screen is gone.
                StageFlow::SetPacketInputEnable(true);
                if (!self) return;
                if (res.result() != Res::OK) return self->OnReadyRefused(res, false);
                // Written only after an OK. From stage 41 the request is for 42; after a refusal
                // m_nStage is still 41, so another tap asks for 42 again and not 43.
                self->m_nStage = next;
                self->PlayLevel(res.stageno());
            },
            [self] {
                if (self) self->CancelLeave();
            });
        return;
    }
    if (mode == Z::CARTOON_STAGE || mode == Z::CONCEPT_STAGE || mode == Z::DESSERT_STAGE || mode == Z::MARCHING_STAGE) {
        SendEventReady(next);
        return;
    }
    // Modes without a series to continue, star stages among them, end here: the message's one
    // action leads to the town.
    MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_error_eventstage_nextstage"),
                                                UIAction([] { StageFlow::GotoLobby(); }));
}

void UIResultClear::OnReadyRefused(const Velmor::Game::ReadyMainStageRes& res, bool retry) {
    using Res = Velmor::Game::ReadyMainStageRes;
    switch (res.result()) {
        case Res::ALL_MAIN_STAGE_CLEAR:
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_PopupAllStageComplete", E_UI_CREATE_MODE_ADDITIVE);
            break;
        case Res::TODAY_PASSES:
            MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_event_reset_alert"),
                                                        UIAction([] { StageFlow::GotoLobby(); }));
            break;
        case Res::LEAD_QUEST: {
            // A retry behind a leading quest does nothing: the buttons come back and the player
            // chooses again. The next stage offers the town, or to play the stage anyway.
            if (retry) {
                CancelLeave();
                break;
            }
            engine::Ref<UIResultClear> self(this);
            // Copied out of the reply, because the action runs when the player answers the message
            // and the reply is no longer certain to exist then.
            int stageNo = res.stageno();
            // Playing anyway goes straight to PlayLevel with the stage number from the refusal; no
            // second ready request is sent.
            StageFlow::ShowLeadQuestMessage(UIAction([self, stageNo] {
                if (self) self->PlayLevel(stageNo);
            }));
            break;
        }
        default: CancelLeave(); break;
    }
}

void UIResultClear::RetryStage() {
    auto mode = StageFlow::SelectMode();
    // Star stages may be retried through the main-stage request although PlayNextLevel turns them
    // away. The request names the selected stage and the reason FAIL_STAGE, while the event series
    // below use m_nStage.
    if (mode == Z::NORMAL_STAGE || mode == Z::STAR_STAGE) {
        auto* user = UserDataManager::instance();
        engine::Ref<UIResultClear> self(this);
        StageFlow::SendReadyMain(
            user ? user->GetSelectStage() : 0, Velmor::Game::ReadyMainStageReq::FAIL_STAGE,
            [self](const Velmor::Game::ReadyMainStageRes& res) {
                using Res = Velmor::Game::ReadyMainStageRes;
                StageFlow::SetPacketInputEnable(true);
                if (!self) return;
                if (res.result() != Res::OK) return self->OnReadyRefused(res, true);
                self->OpenRetry();
            },
            [self] {
                if (self) self->CancelLeave();
            });
        return;
    }
    if (mode == Z::CARTOON_STAGE || mode == Z::CONCEPT_STAGE || mode == Z::DESSERT_STAGE || mode == Z::MARCHING_STAGE) {
        SendEventReady(m_nStage);
        return;
    }
    MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_error_eventstage_retry"),
                                                UIAction([] { StageFlow::GotoLobby(); }));
}

// Unlike PlayLevel it leaves the selected and current stage alone, since a retry plays the one
// already selected. Only the start time is renewed.
void UIResultClear::OpenRetry() {
    if (auto* user = UserDataManager::instance()) user->SetGameStartTime();
    Play("sfx_004");
    OpenGameStart();
    OnCloseUINow();
}

void UIResultClear::SendEventReady(int stageNo) {
    auto mode = StageFlow::SelectMode();
    StageFlow::SetSelectMode(mode);
    engine::Ref<UIResultClear> self(this);
    // The dessert and group-clear series open their popup whatever the answer; the cartoon and
    // concept series only on OK, and a day that has passed closes the screen and leads to the
    // town with no alert of theirs. Any other answer leaves the board finished and the popup
    // unopened: the screen gives its buttons back.
    bool anyResult = mode == Z::DESSERT_STAGE || mode == Z::MARCHING_STAGE;
    // The cartoon and concept series open their popup without a sound of their own.
    const char* sound = mode == Z::DESSERT_STAGE ? "sfx_event_space_04" : mode == Z::MARCHING_STAGE ? "sfx_004" : "";
    StageFlow::RequestReadyEvent(
        mode, stageNo, engine::Callback<int>([self, mode, stageNo, anyResult](int result) {
            if (!self) return;
            // For a cartoon stage, OK opens the popup, a passed day closes the screen without one,
            // and other results give the buttons back. For a dessert stage every answered result
            // counts as opened. No answer at all cancels the leave in both cases, which is why it
            // is tested first.
            bool opened = anyResult || result == StageFlow::kReadyOk;
            if (result == StageFlow::kUnanswered || (!opened && result != StageFlow::kReadyTodayPasses)) {
                self->CancelLeave();
                return;
            }
            if (opened) self->m_nStage = stageNo;
            if (mode == Z::MARCHING_STAGE)
                self->OnCloseUI();
            else
                self->OnCloseUINow();
            // Reached with `opened` false only for a passed day. Modes that show a reset alert are
            // left out, so the jump to the town is made just for those without one.
            if (!opened && !StageFlow::ShowsResetAlert(mode)) StageFlow::GotoLobby();
        }),
        false, sound, anyResult);
}

// The stage numbers are stored before the start popup is made, so the popup finds the new stage in
// the user data. Closing this screen comes last, after everything that still needs it.
void UIResultClear::PlayLevel(int stageNo) {
    auto* user = UserDataManager::instance();
    if (user) {
        user->SetGameStartTime();
        // Only a normal stage moves the player's current stage; in other modes just the selected
        // one changes.
        if (StageFlow::SelectMode() == Z::NORMAL_STAGE) user->SetCurStage(stageNo);
        user->SetSelectStage(stageNo);
    }
    Play("sfx_004");
    OpenGameStart();
    OnCloseUINow();
}

void UIResultClear::GotoLobby() { StageFlow::GotoLobby(); }

void UIResultClear::OnCloseUI() {
    if (auto* user = UserDataManager::instance()) user->SetMaterialValueMode(user->GetMaterialValueMode());
    UIBase::OnCloseUI();
}

void UIResultClear::TrackAttribution() {
    auto* user = UserDataManager::instance();
    int stage = user ? user->GetSelectStage() : 0;
    // Reports a fixed set of early stages by exact match: stage 10 sends \"stage10_clear\", stage
    // 12 sends nothing. Missing user data gives stage 0, which is not in the list.
    for (int marked : {3, 5, 10, 15, 20, 30, 40, 50})
        if (stage == marked) AttributionManager::trackEvent("stage" + std::to_string(stage) + "_clear");
}

MABREL_COMPONENT(UIResultClear)
