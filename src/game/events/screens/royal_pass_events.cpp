/*
 * Runs two event screens that each carry a normal and a royal reward track, one fed by collected
 * blocks and one by stage-clear points, plus the two popups that explain and sell the royal pass.
 * RequestEnter sends the enter request, and its answer opens the screen and goes to SetInfo, which
 * keeps it in _res for later taps. A claim or boost answer then repaints the slot concerned
 * without entering again. A confirmed pass purchase calls the static Refill, which enters again
 * and finds the open screen through the static instance. Royal slot 0 is the boost on both
 * screens, so royal goods sit one slot after their index in the answer's list.
 */
#include "game/events/screens/royal_pass_events.h"
#include "game/core/player_changes.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "engine/anim/ease.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/event_state_manager.h"
#include "game/content/item_util.h"
#include "game/core/user_data_manager.h"
#include "game/lobby/ui_main_menu.h"
#include "game/net/network_manager.h"
#include "game/store/purchase/real_money_purchase.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using R = EventRow;

// These class names are both the key a row is registered under and the key Row() and Enter look it
// up by, so the two uses have to stay the same string.
constexpr const char* kBread = "UIEventBlockCollectNRoyalPassRewardEvent";
constexpr const char* kPoints = "UIStageClearPointNRoyalPassRewardEvent";
constexpr const char* kBreadPopup = "UI_EventBlockCollectNRoyalPassRewardEventInfoPopup";
constexpr const char* kPointsPopup = "UI_StageClearPointNRoyalPassRewardEventInfoPopup";
constexpr const char* kPointsPush = "Velmor.Event.StageClearPointNRoyalPassRewardEvent_PopupNotiPush";

// The bread track's steps: 107 units a step over 960.
constexpr float kStepUnits = 107, kTrackUnits = 960;
// The point strip: the first step's share of the bar, every later one's, and the last reward's
// anchor reach.
constexpr float kFirstStep = 0.121f, kLaterStep = 0.1087f, kAnchorReach = 2.1863f;
constexpr float kIconScale = 0.5f;
// The strip waits 0.2 s at an alpha of 0.01, then fades in over another 0.2 s; see Reveal.
constexpr float kRevealDelay = 0.2f, kRevealSeconds = 0.2f, kHiddenAlpha = 0.01f;

// Holds what the two passes have in common, so that only names, type, button and enter function
// differ. The designated initializers must follow the declaration order of EventRow. Fields left
// out, such as the claim and boost texts, keep their defaults: neither screen goes through the
// frame's ConfirmClaim or BuyBoost.
EventRow PassRow(const char* screen, const char* templ, int type, const char* button, bool (*enter)()) {
    return {
        .screenClass = screen,
        .templateName = templ,
        .eventType = type,
        .lobbyButton = button,
        .requestEnter = enter,
        .periodForm = R::PeriodForm::EndDate,
        .periodLabel = "Label_Period",
        .endText = "text_svr_err_expired_event",
        .minimumStage = false,
        .statusBar = R::StatusBar::Hidden,
        .openAnimation = true,
        // The start popup records the type while the screen is open.
        .returnBy = R::Return::StartPopup,
        .playStage = R::PlayStage::Current,
        .skipQuest = false,
        .playGate = R::PlayGate::None,
    };
}

// Initialising this constant is what runs the registrations, as the library loads. The value
// itself carries nothing. Row() dereferences the result of FindEventRow, so both rows have to be
// in the table before a screen is created.
const bool registered = [] {
    RegisterFrameScreen(PassRow(
        kBread, "UI_EventBlockCollectNRoyalPassRewardEvent", Velmor::Enum::EVENT_BLOCK_COLLECT_N_ROYAL_PASS_REWARD,
        "Button_EventBlockCollectNRoyalPassReward", &UIEventBlockCollectNRoyalPassRewardEvent::RequestEnter));
    RegisterFrameScreen(
        PassRow(kPoints, "UI_StageClearPointNRoyalPassRewardEvent", Velmor::Enum::STAGE_CLEAR_POINT_N_ROYAL_PASS_REWARD,
                "Button_StageClearPointNRoyalPassReward", &UIStageClearPointNRoyalPassRewardEvent::RequestEnter));
    // The town's return after a stage uses the same RequestEnter as the lobby button, so both ways
    // in fetch fresh state before the screen opens.
    EventStateManager::RegisterReturn(Velmor::Enum::EVENT_BLOCK_COLLECT_N_ROYAL_PASS_REWARD,
                                      {&UIEventBlockCollectNRoyalPassRewardEvent::RequestEnter, ""});
    EventStateManager::RegisterReturn(Velmor::Enum::STAGE_CLEAR_POINT_N_ROYAL_PASS_REWARD,
                                      {&UIStageClearPointNRoyalPassRewardEvent::RequestEnter, ""});
    // The lobby's pass step (its notice, or a clear that put a reward in reach) opens the screen.
    LobbyActions::LoginSteps()[kPointsPush] = []() -> std::string {
        // The template name is given back as soon as the request has gone out; the screen itself
        // appears later, with the answer.
        return UIStageClearPointNRoyalPassRewardEvent::RequestEnter() ? "UI_StageClearPointNRoyalPassRewardEvent" : "";
    };
    return true;
}();

// Accepts a null button, which lets the callbacks below pass a Ref whose node may have been
// destroyed while the request was out.
void SetCollider(engine::Node* button, bool on) {
    if (auto* collider = button ? button->GetComponent<engine::Collider>() : nullptr) collider->SetEnabled(on);
}

// A track's goods on a slot: the costume picture of a character, else the item's big icon.
void ShowPack(engine::Node* slot, const Velmor::Struct::ItemPack& pack, const char* countLabel) {
    // SetReward takes a Reward, so the pack's type, id and quantity are copied into one first.
    Velmor::Struct::Reward reward;
    reward.set_itemtype(pack.itemtype());
    reward.set_itemsid(pack.itemsid());
    reward.set_itemqty(pack.itemqty());
    // The scale below is set after this call and as a fixed value, not multiplied in, so drawing
    // the same slot again leaves it at one half instead of shrinking it further.
    UIBase::SetReward(slot, reward, "Texture_Char", "Sprite_RewardIcon", countLabel, true, "x#0", "FFFFFFFF");
    // The big icons come at their own size; the slots show them at half.
    for (const char* name : {"Sprite_RewardIcon", "Texture_Char"})
        if (engine::Node* icon = slot->FindDeep(name, true)) icon->SetLocalScale(kIconScale);
}

// The bread track's goods with their quantity under them, whatever their kind: a costume and
// a badge are counted like any other item.
void ShowCountedPack(engine::Node* slot, const Velmor::Struct::ItemPack& pack) {
    // ShowPack may write the count label in its own way for some kinds of item. The plain count
    // has to be written after it to be the text that stays.
    ShowPack(slot, pack, "Label_RewardCount");
    UIBase::SetLabelText(slot, "Label_RewardCount", engine::Format("x{0}", pack.itemqty()));
}

// A bar's fill as long as its track: the template makes the fill at the track's first size.
void FitBar(engine::Node* bar) {
    // Either sprite may be missing from the template; the bar then keeps the size it has.
    auto* track = bar ? bar->GetComponent<engine::UISprite>() : nullptr;
    engine::Node* fill = bar ? bar->FindDeep("Foreground", true) : nullptr;
    auto* fillSprite = fill ? fill->GetComponent<engine::UISprite>() : nullptr;
    if (track && fillSprite) fillSprite->SetSize(track->Size());
}

// A tint and an outline, by their hex strings.
void Tint(engine::Node* root, const char* label, const char* color, const char* effect) {
    UIBase::SetLabelTint(root, label, color, effect);
}

// Sends the enter request that belongs to Res and opens the screen once the answer is there. The
// request type is picked by comparing Res with the bread answer, and anything else gets the points
// request, so a third pass would need a branch of its own here. The result true means the request
// was sent, not that a screen opened.
template <class Res, class Screen>
bool Enter(const char* screen, void (*fill)(Screen*, const Res&)) {
    // The answer is bound to the UI manager because the screen does not exist yet, so without a
    // manager nothing is sent.
    if (!UIManager::Exists()) return false;
    std::string name = screen;
    using Req = std::conditional_t<std::is_same_v<Res, ev::EventBlockCollectNRoyalPassRewardEvent_EnterRes>,
                                   ev::EventBlockCollectNRoyalPassRewardEvent_EnterReq,
                                   ev::StageClearPointNRoyalPassRewardEvent_EnterReq>;
    Velmor::NetworkManager::Instance().Request<Res>(
        Req{}, typename Velmor::Response<Res>::Dispatch(UIManager::instance(), [name, fill](const Res& res) {
            // The row is looked up when the answer arrives. If there is no row, if Create opens
            // nothing or if the screen is of another class, the cast gives null and the answer is
            // dropped.
            const EventRow* row = FindEventRow(name);
            if (auto* opened = dynamic_cast<Screen*>(row ? EventScreen::Create(*row) : nullptr)) fill(opened, res);
        }));
    return true;
}

}  // namespace

// ---- the shared steps ----------------------------------------------------------------------------------

void PassTrackScreen::Describe(engine::Type<PassTrackScreen>& type) { type.Base<EventScreen>(); }

// Claims one product and runs `marked` on the answer. Only the tapped slot is blocked, not the
// whole screen, so other slots can be claimed while this request is out. Being a template defined
// in this source file, it can be used only by code here.
template <class Req, class Res>
void PassTrackScreen::SendClaim(engine::Node* button, const std::string& rewardProductId,
                                std::function<void()> marked) {
    // The slot takes no second tap until this claim has ended, however it ends.
    engine::Ref<engine::Node> slot(button);
    // Switched off before the request goes out. On an answer it stays off, since the reward is now
    // taken; only an end without an answer switches it back on. The Ref guards that late callback
    // against a slot node that is gone by then.
    SetCollider(button, false);
    Req req;
    req.set_rewardproductid(rewardProductId);
    Velmor::NetworkManager::Instance().Request<Res>(
        req, typename Velmor::Response<Res>::Dispatch(this, [marked = std::move(marked)](const Res&) { marked(); }),
        Velmor::OnUnanswered(this, [slot](Velmor::RequestEnd) { SetCollider(slot.Get(), true); }));
}

// The boost's counterpart of SendClaim, with the same collider rule. Its request is sent without
// any field set, as there is a single boost and no product to name.
template <class Req, class Res>
void PassTrackScreen::SendBoost(engine::Node* button, std::function<void()> marked) {
    engine::Ref<engine::Node> slot(button);
    SetCollider(button, false);
    Velmor::NetworkManager::Instance().Request<Res>(
        Req{}, typename Velmor::Response<Res>::Dispatch(this, [marked = std::move(marked)](const Res&) { marked(); }),
        Velmor::OnUnanswered(this, [slot](Velmor::RequestEnd) { SetCollider(slot.Get(), true); }));
}

// Maps a button's node name to its action; SlotNum is the index given to BindRowButton when the
// row was drawn.
void PassTrackScreen::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    // The frame's own buttons come first, and a click it has handled must not fall through to the
    // names below.
    if (HandleFrameClick(obj)) return;
    const std::string& name = obj->Name();
    if (name == "Button_NormalReward") {
        RequestReward(false, SlotNum);
    } else if (name == "Button_RoyalReward") {
        // Royal slot 0 asks for the boost and slot 3, for example, claims royal entry 2;
        // RequestReward does that subtraction.
        SlotNum == 0 ? RequestBoost() : RequestReward(true, SlotNum);
    } else if (name == "Button_RoyalPass" || name == "Button_Alert") {
        // Both buttons open the same popup template. Only the pass button opens it in its buying
        // form, while the alert opens it as plain information with a confirm button.
        OpenPassPopup(PopupTemplate(), name == "Button_RoyalPass");
    } else if (name == "Button_Play") {
        RequestGameStartPopup();
    } else if (name == "Button_Close") {
        OnCloseUI();
    }
}

// Turns a slot into its taken state on the spot, without a new enter answer. The backgrounds and
// outlines passed in by both screens are the ones their drawing code uses for a slot that cannot
// be claimed, so a later SetInfo draws the same picture.
void PassTrackScreen::MarkSlotTaken(engine::Node* slot, bool royal, const TakenLook& look, bool receiveText) {
    if (!slot) return;
    // This animation root is only switched on here; the drawing code switches it off, so a redrawn
    // slot does not show the received text again.
    if (receiveText) SetEnable(slot, "ReceiveTextAnimRoot", true);
    SetEnable(slot, "Sprite_Rewarded", true);
    // A royal and a normal slot name their button and background differently, while the taken
    // mark, count label and claim effect share their names on both.
    SetEnableCollider(slot, royal ? "Button_RoyalReward" : "Button_NormalReward", false);
    SetSprite(slot, royal ? "Sprite_RoyalRewardBG" : "Sprite_NormalRewardBG", royal ? look.royalBg : look.normalBg);
    Tint(slot, "Label_RewardCount", "#FFFFFFFF", royal ? look.royalEffect : look.normalEffect);
    SetEnable(slot, "RewardRecieve", false);
}

// Resolves the package to its store product and that product to a price text. Both are kept
// because OpenPassPopup hands them to the popup, so this has to run before the pass button can be
// used; InitUI does it.
void PassTrackScreen::InitPrice(const char* package) {
    packageId = package;
    productId = RealMoneyPurchase::ProductIdOf(packageId);
    displayRealPrice = RealMoneyPurchase::PriceText(productId);
    SetLabelText("Label_RoyalPassPrice", displayRealPrice);
}

// An owned pass leaves the button visible but dimmed and without its collider, so a second
// purchase cannot be started from it.
void PassTrackScreen::SetPassButton(bool owned) {
    SetColliderEnabled("Button_RoyalPass", !owned);
    SetSpriteName("Sprite_RoyalPass", owned ? "btn_dim_big" : "btn_blue_big");
    SetLabelTint(GetNode(), "Label_RoyalPass", GetColorFromString(owned ? "acacac" : "055aa5"));
    Tint(GetNode(), "Label_RoyalPassPrice", owned ? "#888888FF" : "#FFFFFFFF", owned ? "#88888800" : "#258EC0FF");
}

void PassTrackScreen::OpenPassPopup(const char* popupTemplate, bool buyPopup) {
    auto* popup = dynamic_cast<PassInfoPopup*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, popupTemplate, E_UI_CREATE_MODE_ADDITIVE, true));
    // The popup has no price or product of its own until this call. A null here means the template
    // did not yield a PassInfoPopup, and nothing is filled.
    if (popup) popup->SetInfo(displayRealPrice, productId, buyPopup);
}

// ---- the bread pass ----------------------------------------------------------------------------------------

void UIEventBlockCollectNRoyalPassRewardEvent::Describe(engine::Type<UIEventBlockCollectNRoyalPassRewardEvent>& type) {
    type.Base<PassTrackScreen>();
}
const EventRow& UIEventBlockCollectNRoyalPassRewardEvent::Row() const { return *FindEventRow(kBread); }

// The lambda captures nothing, which is what lets it convert to the plain function pointer that
// Enter takes.
bool UIEventBlockCollectNRoyalPassRewardEvent::RequestEnter() {
    return Enter<EnterRes, UIEventBlockCollectNRoyalPassRewardEvent>(
        kBread, [](UIEventBlockCollectNRoyalPassRewardEvent* s, const EnterRes& r) { s->SetInfo(r); });
}

// Fetches the state again for a screen that is already open. It is static and bound to the UI
// manager, so the purchase popup can start it without holding the screen.
void UIEventBlockCollectNRoyalPassRewardEvent::Refill() {
    using Req = ev::EventBlockCollectNRoyalPassRewardEvent_EnterReq;
    Velmor::NetworkManager::Instance().Request<EnterRes>(
        Req{}, Velmor::Response<EnterRes>::Dispatch(UIManager::instance(), [](const EnterRes& res) {
            // The screen may have been closed while the request was out; the answer is then
            // dropped instead of opening it again.
            if (instance) instance->SetInfo(res, false);
        }));
}

void UIEventBlockCollectNRoyalPassRewardEvent::Awake() {
    EventScreen::Awake();
    instance = this;
}

void UIEventBlockCollectNRoyalPassRewardEvent::OnDestroy() {
    // Clears the pointer only if it still names this object. Should a newer screen have registered
    // itself before this one is destroyed, its entry survives.
    if (instance == this) instance = nullptr;
    EventScreen::OnDestroy();
}

void UIEventBlockCollectNRoyalPassRewardEvent::InitUI() {
    EventScreen::InitUI();
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    // Spelling out std::pair once gives the list its element type. The other entries are bare
    // braces, from which the compiler could not deduce it, so at least one entry has to keep the
    // type.
    for (auto [label, key] : {std::pair{"Label_Play", "text_game_play"},
                              {"Label_Title", "text_mail_collectevent_royalpass"},
                              {"Label_Desc_01", "text_collectevent_royalpass_main_1"},
                              {"Label_Desc_02", "text_collectevent_royalpass_main_2"},
                              {"Label_NormalReward", "text_event_collect_croquette_7"},
                              {"Label_RoyalReward", "text_event_collect_croquette_8"},
                              {"Label_RoyalPass", "text_event_collect_croquette_24"},
                              {"Label_Alert", "text_event_collect_croquette_26"},
                              {"Label_BoosterDesc", "text_collectevent_royalpass_main_11"},
                              {"Label_RoyalPassDesc", "text_collectevent_royalpass_main_13"},
                              {"Label_Locked", "text_collectevent_royalpass_main_9"},
                              {"LabeL_Info", "text_collectevent_royalpass_main_16"}})
        SetLabelText(label, text(key));
    // Fills the price label and the values the popup will need, before any enter answer is shown.
    InitPrice("qzmvta_i1_01");
    FitBar(GetControl("Progress_Reward"));
}

// Finds the step the count is working towards: the first cost that is not below it. Costs are
// expected in ascending order. With costs 10, 30, 60 and a maximum of 60, a count of 20 gives step
// 1, and a count of exactly 30 still gives step 1, now full. An empty list gives none.
std::optional<int> UIEventBlockCollectNRoyalPassRewardEvent::StepOf(const std::vector<int>& costs, int count,
                                                                    int maxCount) {
    // The inner max keeps the upper bound at 0 or more, as std::clamp requires a range that is not
    // inverted.
    const int clamped = std::clamp(count, 0, std::max(0, maxCount));
    for (size_t i = 0; i < costs.size(); ++i)
        if (costs[i] >= clamped) return static_cast<int>(i);
    return std::nullopt;
}

// Gives equal width to each step, however far apart the costs are, and fills the current one by
// its share. With costs 10, 30, 60 and a count of 20, the step is 1, the share is (20 - 10) / 20 =
// 0.5, and the bar is (107 + 53.5) / 960, about 0.167. At 30 the share is 1 and the bar is 214 /
// 960, about 0.223.
std::optional<float> UIEventBlockCollectNRoyalPassRewardEvent::BarValue(const std::vector<int>& costs, int count,
                                                                        int maxCount) {
    auto g = StepOf(costs, count, maxCount);
    if (!g) return std::nullopt;
    const auto i = static_cast<size_t>(*g);
    const int previous = i == 0 ? 0 : costs[i - 1];
    const int step = costs[i] - previous;
    // Two equal costs in a row would make a step of 0; it counts as full, which avoids the
    // division.
    const float share = step == 0 ? 1.0f : static_cast<float>(count - previous) / static_cast<float>(step);
    return (kStepUnits * static_cast<float>(*g) + kStepUnits * share) / kTrackUnits;
}

// Returns the row at `index`, making copies of the template until the list is long enough. Rows
// are kept between calls, so a refill reuses them instead of adding a second set. Null means the
// template or its parent was not found, or the kept row has been destroyed.
engine::Node* UIEventBlockCollectNRoyalPassRewardEvent::RowAt(std::vector<engine::Ref<engine::Node>>& rows,
                                                              const char* templ, size_t index) {
    while (rows.size() <= index) {
        engine::Node* origin = GetControl(templ);
        engine::Node* parent = GetControl("Progress_Reward");
        if (!origin || !parent) return nullptr;
        engine::Node* copy = engine::Instantiate(*origin, parent);
        copy->SetName(engine::Format("{0}_{1}", templ, rows.size()));
        rows.emplace_back(copy);
    }
    engine::Node* row = rows[index].Get();
    // The templates are switched off by SetInfo before rows are asked for, so a fresh copy has to
    // be switched on here.
    if (row) row->SetActive(true);
    return row;
}

// Draws the whole screen from one answer, on opening and again after a purchase. The answer is
// copied first because the drawing functions, and later the taps, read from _res rather than from
// `res`.
void UIEventBlockCollectNRoyalPassRewardEvent::SetInfo(const EnterRes& res, bool) {
    _res = std::make_shared<EnterRes>(res);
    lstProgressRange.clear();
    // Starting the period again on a refill is fine, as StartPeriod stops the earlier count first.
    StartPeriod(res.period());
    if (auto* user = UserDataManager::instance()) SetLabelText("Label_PlayStage", std::to_string(user->m_nCurStage));
    SetLabelText("Label_MelonBreadCount",
                 engine::Format("{0}[c][a2223b]/{1}[-][/c]", res.myblockcnt(), res.maxblockcnt()));
    SetActive("NormalRewardOri", false);
    SetActive("RoyalRewardOri", false);

    std::vector<int> costs;
    for (int i = 0; i < res.normalrewards_size(); ++i) {
        const auto& p = res.normalrewards(i);
        // Costs are running totals, and this list holds the distance from one to the next: costs
        // 10, 30, 60 become 10, 20, 30.
        lstProgressRange.push_back(p.cost() - (i == 0 ? 0 : res.normalrewards(i - 1).cost()));
        costs.push_back(p.cost());
        engine::Node* row = RowAt(lstObjNormalReward, "NormalRewardOri", static_cast<size_t>(i));
        if (!row) break;
        row->SetLocalPosition(engine::Vec3(kStepX * static_cast<float>(i) + kLeft, kNormalY, 0));
        DrawNormal(row, p, i);
    }
    SetActive("Label_Locked", !res.isroyalpass());
    // Runs one past the size of the royal list, because slot 0 is the boost: with 8 royal rewards
    // there are 9 rows, 0 to 8.
    for (int i = 0; i <= res.royalpassrewards_size(); ++i) {
        engine::Node* row = RowAt(lstObjRoyalReward, "RoyalRewardOri", static_cast<size_t>(i));
        if (!row) break;
        row->SetLocalPosition(engine::Vec3(kStepX * static_cast<float>(i) + kLeft, kRoyalY, 0));
        DrawRoyal(row, i);
    }
    SetPassButton(res.isroyalpass());
    ShowBoostState(res.isboost());
    // When the count lies beyond the last cost, or there are no costs, BarValue gives nothing and
    // the bar is left as it was.
    if (auto bar = BarValue(costs, res.myblockcnt(), res.maxblockcnt()))
        SetProgressBarValue(GetNode(), "Progress_Reward", *bar);
}

void UIEventBlockCollectNRoyalPassRewardEvent::DrawNormal(engine::Node* row, const Velmor::Struct::EventProduct& p,
                                                          int slot) {
    // Reaching the cost exactly is enough: at a cost of 30, a count of 29 is not claimable and 30
    // is. The same flag drives the background, the effect, the tint and the collider, so a slot
    // that looks claimable is also the one that takes taps.
    const bool claimable = _res->myblockcnt() >= p.cost() && !p.isrewarded();
    SetSprite(row, "Sprite_NormalRewardBG", claimable ? "btn_180_melonBread_reward" : "frm_180_melonBread_yellow");
    SetEnable(row, "RewardRecieve", claimable);
    SetEnableCollider(row, "Button_NormalReward", claimable);
    ShowCountedPack(row, p.itempack());
    Tint(row, "Label_RewardCount", claimable ? "#A0471D" : "#FFFFFFFF", claimable ? "#FFF68CFF" : "#8A2700FF");
    SetEnable(row, "Sprite_Rewarded", p.isrewarded());
    SetEnable(row, "ReceiveTextAnimRoot", false);
    SetLabelText(row, "Label_MissionCount", engine::Format("x{0:n0}", p.cost()));
    SetLabelText(row, "Label_ReceiveText", YUUtils::GetText("1.1.0_event_stage_space_8"));
    BindRowButton(row->FindDeep("Button_NormalReward", true), slot);
}

// Draws one royal slot. The two branches only work out whether it is taken and whether the count
// reaches its target; the pass check and the look are shared below.
void UIEventBlockCollectNRoyalPassRewardEvent::DrawRoyal(engine::Node* row, int slot) {
    const bool pass = _res->isroyalpass();
    bool claimable = false, taken = false;
    SetEnable(row, "Sprite_BoostIcon", slot == 0);
    // The boost has its own icon instead of goods, so the item icon and the character picture are
    // switched off. Its target is boosttargetblock and it counts as taken once the boost is on.
    if (slot == 0) {
        SetEnable(row, "Sprite_RewardIcon", false);
        SetEnable(row, "Texture_Char", false);
        SetLabelText(row, "Label_RewardCount", YUUtils::GetText("text_collectevent_royalpass_main_10"));
        taken = _res->isboost();
        claimable = _res->myblockcnt() >= _res->boosttargetblock() && !taken;
    } else {
        // Slot 1 shows royal entry 0, and so on; RequestReward has to use the same shift.
        const auto& p = _res->royalpassrewards(slot - 1);
        ShowCountedPack(row, p.itempack());
        taken = p.isrewarded();
        claimable = _res->myblockcnt() >= p.cost() && !taken;
    }
    // Without the pass no royal slot can be claimed, whatever the count, but the goods and the
    // taken mark are still drawn under the lock.
    claimable = claimable && pass;
    SetEnable(row, "Sprite_Rewarded", taken);
    SetEnable(row, "ReceiveTextAnimRoot", false);
    SetEnable(row, "Sprite_Lock", !pass);
    SetEnable(row, "RewardRecieve", claimable);
    SetEnableCollider(row, "Button_RoyalReward", claimable);
    if (!pass) {
        SetSprite(row, "Sprite_RoyalRewardBG", "frm_180_melonBread_gray");
        Tint(row, "Label_RewardCount", "#FFFFFFFF", "#434343FF");
    } else {
        SetSprite(row, "Sprite_RoyalRewardBG", claimable ? "btn_180_melonBread_reward" : "frm_180_melonBread_pink");
        Tint(row, "Label_RewardCount", claimable ? "#A0471D" : "#FFFFFFFF", claimable ? "#FFF68CFF" : "#680734FF");
    }
    SetLabelText(row, "Label_ReceiveText", YUUtils::GetText("1.1.0_event_stage_space_8"));
    BindRowButton(row->FindDeep("Button_RoyalReward", true), slot);
}

// Used by SetInfo and by the boost's answer, so that the text and animation change at once without
// entering again.
void UIEventBlockCollectNRoyalPassRewardEvent::ShowBoostState(bool running) {
    SetActive("EnableAni", running);
    SetLabelText("Label_Enable", YUUtils::GetText(running ? "text_collectevent_royalpass_main_8"
                                                          : "text_collectevent_royalpass_main_7"));
    SetLabelTint(GetNode(), "Label_Enable", GetColorFromString(running ? "ff9db0" : "bb3e56"));
}

void UIEventBlockCollectNRoyalPassRewardEvent::MarkTaken(engine::Node* row, bool royal, bool receiveText) {
    MarkSlotTaken(row, royal, {"frm_180_melonBread_yellow", "frm_180_melonBread_pink", "#8A2700FF", "#680734FF"},
                  receiveText);
}

const char* UIEventBlockCollectNRoyalPassRewardEvent::PopupTemplate() const { return kBreadPopup; }

// Claims from the list kept in _res. The row index is the tapped slot, while the product index of
// a royal reward is one less: royal slot 3 marks row 3 and sends the id of entry 2.
void UIEventBlockCollectNRoyalPassRewardEvent::RequestReward(bool isRoyalReward, int slotNum) {
    if (!_res) return;
    const int index = isRoyalReward ? slotNum - 1 : slotNum;
    const auto& list = isRoyalReward ? _res->royalpassrewards() : _res->normalrewards();
    std::string id = index >= 0 && index < list.size() ? list[index].productid() : std::string();
    auto& rows = isRoyalReward ? lstObjRoyalReward : lstObjNormalReward;
    // Held as a Ref because the answer comes later; if the row is gone by then, MarkSlotTaken gets
    // null and returns.
    engine::Ref<engine::Node> row(slotNum >= 0 && static_cast<size_t>(slotNum) < rows.size()
                                      ? rows[static_cast<size_t>(slotNum)].Get()
                                      : nullptr);
    engine::Node* button =
        row ? row->FindDeep(isRoyalReward ? "Button_RoyalReward" : "Button_NormalReward", true) : nullptr;
    SendClaim<ev::EventBlockCollectNRoyalPassRewardEvent_RewardReq,
              ev::EventBlockCollectNRoyalPassRewardEvent_RewardRes>(
        button, id, [this, row, isRoyalReward] { MarkTaken(row.Get(), isRoyalReward); });
}

void UIEventBlockCollectNRoyalPassRewardEvent::RequestBoost() {
    // Checks the pass and the target again against _res before sending, the same conditions under
    // which DrawRoyal switches the slot's button on.
    if (!_res || !_res->isroyalpass() || _res->myblockcnt() < _res->boosttargetblock()) return;
    engine::Ref<engine::Node> row(lstObjRoyalReward.empty() ? nullptr : lstObjRoyalReward[0].Get());
    SendBoost<ev::EventBlockCollectNRoyalPassRewardEvent_BoostReq, ev::EventBlockCollectNRoyalPassRewardEvent_BoostRes>(
        row ? row->FindDeep("Button_RoyalReward", true) : nullptr, [this, row] {
            MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_collectevent_royalpass_popup_2"));
            // The boost is not an item received, so the slot is marked taken without the received
            // text.
            MarkTaken(row.Get(), true, false);
            ShowBoostState(true);
        });
}

// ---- the stage-clear points ----------------------------------------------------------------------------------

void UIStageClearPointNRoyalPassRewardEvent::Describe(engine::Type<UIStageClearPointNRoyalPassRewardEvent>& type) {
    type.Base<PassTrackScreen>();
}
const EventRow& UIStageClearPointNRoyalPassRewardEvent::Row() const { return *FindEventRow(kPoints); }

bool UIStageClearPointNRoyalPassRewardEvent::RequestEnter() {
    return Enter<EnterRes, UIStageClearPointNRoyalPassRewardEvent>(
        kPoints, [](UIStageClearPointNRoyalPassRewardEvent* s, const EnterRes& r) { s->SetInfo(r); });
}

// The points screen's way to redraw itself after a purchase, on the same terms as the bread
// screen's: an answer that finds no open screen is dropped.
void UIStageClearPointNRoyalPassRewardEvent::Refill() {
    using Req = ev::StageClearPointNRoyalPassRewardEvent_EnterReq;
    Velmor::NetworkManager::Instance().Request<EnterRes>(
        Req{}, Velmor::Response<EnterRes>::Dispatch(UIManager::instance(), [](const EnterRes& res) {
            if (instance) instance->SetInfo(res);
        }));
}

void UIStageClearPointNRoyalPassRewardEvent::Awake() {
    EventScreen::Awake();
    instance = this;
}

// Drops its own entry in `instance` and the copied reward lists first, then lets the frame do its
// cleanup.
void UIStageClearPointNRoyalPassRewardEvent::OnDestroy() {
    if (instance == this) instance = nullptr;
    lstNormalReward.clear();
    lstRoyalReward.clear();
    // A reveal cut short gives its UI lock back through the ledger.
    EventScreen::OnDestroy();
}

void UIStageClearPointNRoyalPassRewardEvent::InitUI() {
    EventScreen::InitUI();
    for (auto [label, key] : {std::pair{"Label_Title", "text_friend_point_title"},
                              {"Label_Desc_01", "text_friend_point_main_1"},
                              {"Label_NewStageInfo", "text_friend_point_main_14"},
                              {"Label_NewCroquetteDesc_1", "text_friend_point_main_2"},
                              {"Label_NewCroquetteDesc_2", "text_friend_point_main_3"},
                              {"Label_NewCroquetteDesc_3", "text_friend_point_main_4"},
                              {"Label_ClearedStageInfo", "text_friend_point_main_15"},
                              {"Label_CleearedCroquetteDesc", "text_friend_point_main_5"},
                              {"Label_BonusRewardDesc_01", "text_friend_point_main_12"},
                              {"Label_BonusRewardDesc_02", "text_friend_point_main_9"},
                              {"Label_NormalReward", "text_friend_point_main_6"},
                              {"Label_RoyalReward", "text_friend_point_main_7"},
                              {"Label_RoyalPass", "text_friend_point_royalpass_11"},
                              {"Label_Alert", "text_friend_point_main_13"},
                              {"LabeL_Info", "text_friend_point_popup_2"},
                              {"Label_BoosterDesc", "text_friendpoint_boost_1"}})
        SetLabelText(label, YUUtils::GetText(key));
    if (engine::Node* box = GetControl("RewardListBox"))
        if (auto* view = box->GetComponent<engine::UIScrollView>()) {
            // The bar is given to the view as its horizontal one, with none for the vertical.
            // Reveal sets the position through that bar and onRelativeMove reads it from there.
            if (engine::Node* bar = GetControl("ScrollBar"))
                if (auto* progress = bar->GetComponent<engine::UIProgressBar>()) view->SetScrollBars(progress, nullptr);
            // Each movement of the strip redraws the fill, because the fill has to move along with
            // the columns.
            view->onMove.Add(engine::Callback<>(this, [this] { onRelativeMove(); }));
        }
    InitPrice("qzmvta_p1_36");
    FitBar(GetControl("Progress_Reward"));
}

// Counts the costs already passed and how far the next one is filled. With costs 10, 30, 60 and a
// count of 20, one is passed and the rest is (20 - 10) / 20 = 0.5. A cost that is just met is not
// yet passed: at 30 the result is still 1 passed, with a rest of 1. Costs are expected in
// ascending order.
UIStageClearPointNRoyalPassRewardEvent::Progress UIStageClearPointNRoyalPassRewardEvent::ProgressOf(
    const std::vector<int>& costs, int count, int maxCount) {
    Progress out;
    const int clamped = std::clamp(count, 0, std::max(0, maxCount));
    for (size_t i = 0; i < costs.size(); ++i)
        if (costs[i] < clamped) out.passed = static_cast<int>(i) + 1;
    // With every cost passed there is no next step to measure, so `remain` keeps its initial
    // value.
    if (out.passed < static_cast<int>(costs.size())) {
        const auto i = static_cast<size_t>(out.passed);
        const int previous = i == 0 ? 0 : costs[i - 1];
        const int step = costs[i] - previous;
        // As on the bread track, a step of width 0 counts as full to avoid dividing by it.
        out.remain = step == 0 ? 1.0f : static_cast<float>(count - previous) / static_cast<float>(step);
    }
    return out;
}

// Picks the scroll position, 0 to 1, that the strip opens at. The first columns need no scrolling,
// and from 4 passed on each one adds a tenth: 4 gives 0.1, 9 gives 0.6, and 13 or more gives 1.
float UIStageClearPointNRoyalPassRewardEvent::ScrollOf(int passed) {
    if (passed < 4) return 0;
    if (passed > 14) return 1;
    return std::clamp(static_cast<float>(passed - 3) / 10.0f, 0.0f, 1.0f);
}

float UIStageClearPointNRoyalPassRewardEvent::FillOf(int passed, float remain, int rows, float v, float factor) {
    if (passed >= rows - 1) return 1;
    const float base = passed < 1 ? remain * kFirstStep
                                  : static_cast<float>(passed - 1) * kLaterStep + kFirstStep + remain * kLaterStep;
    // A fill of 0.03 or less is not shifted. Further along, the shift can exceed the fill, and the
    // clamp then leaves an empty bar instead of a negative one.
    return std::clamp(base > 0.03f && v > 0 ? base - factor * v : base, 0.0f, 1.0f);
}

// An id without a case of its own gets the default picture, so a new badge needs a case here to be
// shown as itself.
const char* UIStageClearPointNRoyalPassRewardEvent::BadgeSprite(int itemSId) {
    switch (itemSId) {
        case 14: return "badge_set_deco_14_small_2";
        case 20: return "badge_set_deco_20_small_2";
        case 21: return "badge_set_deco_21_small_2";
        case 28: return "icon_260_frinedPoint_badge";
        case 29: return "icon_260_frinedPoint_badge_02";
        default: return "badge_set_deco_13_small_2";
    }
}

// Switches on exactly one of three nodes by the item's type: character picture, badge or ordinary
// icon. Setting all three each time matters because slots are reused when the screen is filled
// again.
void UIStageClearPointNRoyalPassRewardEvent::DrawPicture(engine::Node* slot, const Velmor::Struct::EventProduct& p,
                                                         bool normal) {
    const auto& pack = p.itempack();
    const int type = pack.itemtype();
    SetEnable(slot, "Texture_Char", type == Velmor::Enum::CHARACTER_ITEM);
    SetEnable(slot, "Sprite_RewardBadge", type == Velmor::Enum::BADGE_DECO_ITEM);
    SetEnable(slot, "Sprite_RewardIcon", type != Velmor::Enum::CHARACTER_ITEM && type != Velmor::Enum::BADGE_DECO_ITEM);
    if (type == Velmor::Enum::BADGE_DECO_ITEM) {
        SetSprite(slot, "Sprite_RewardBadge", BadgeSprite(pack.itemsid()));
        // The mark for the last normal reward is recognised by badge id, not by position in the
        // list. Only normal slots may set it; the royal one is set by SetInfo from the column
        // index.
        if (normal && (pack.itemsid() == 14 || pack.itemsid() == 21 || pack.itemsid() == 29))
            isNormalLastRewardRemain = !p.isrewarded();
    } else {
        ShowPack(slot, pack, "");
    }
    // Written after the branches, so badges and other goods get the same form of count.
    SetLabelText(slot, "Label_RewardCount", engine::Format("x{0}", pack.itemqty()));
}

// Fills the screen from one answer, on opening and after a purchase. Columns are made once and
// reused; the flags and progress they lead to are worked out anew each time.
void UIStageClearPointNRoyalPassRewardEvent::SetInfo(const EnterRes& res) {
    _res = std::make_shared<EnterRes>(res);
    lstNormalReward.assign(res.normalrewards().begin(), res.normalrewards().end());
    lstRoyalReward.assign(res.royalpassrewards().begin(), res.royalpassrewards().end());
    lstProgressRange.clear();
    StartPeriod(res.period());
    // Has to follow StartPeriod, which is what decides whether the period is already over. In that
    // case the event's entry on the main menu is removed too, if the menu exists.
    if (PeriodOver())
        if (auto* menu = UIMainMenu::instance)
            if (engine::Node* note =
                    menu->GetNode()->FindDeep("UI_MainMenu_StageClearPointNRoyalPassRewardEvent", true))
                engine::Destroy(note);
    if (auto* user = UserDataManager::instance()) SetLabelText("Label_PlayStage", std::to_string(user->m_nCurStage));
    SetLabelText("Label_Play", YUUtils::GetText("text_game_play"));
    // The labels are numbered from 1 and the list from 0. An answer with fewer than three entries
    // shows +0 in the labels left over.
    for (int k = 0; k < 3; ++k)
        SetLabelText(engine::Format("Label_NewCroquetteCount_{0}", k + 1),
                     engine::Format("+{0}", k < res.newclearpoints_size() ? res.newclearpoints(k).point() : 0));
    SetLabelText("Label_CleearedCroquetteCount", engine::Format("+{0}", res.retryclearpoint()));
    SetLabelText("Label_CroquetteCount", engine::Format("[c][F9276C]{0}[-][/c]/{1}", res.mypoint(), res.maxpoint()));
    SetActive("RewardOri", false);
    curPointProgress = 0;
    // Must be cleared before the loop: DrawPicture writes the normal flag only when it meets one
    // of its badges, so a value from an earlier fill could otherwise remain.
    isNormalLastRewardRemain = isRoyalLastRewardRemain = false;

    std::vector<int> costs;
    engine::Node* origin = GetControl("RewardOri");
    engine::Node* grid = GetControl("RewardGrid");
    const int royalCount = res.royalpassrewards_size();
    // The normal list decides how many columns there are; the royal half of a column hangs on the
    // same index.
    for (int i = 0; i < res.normalrewards_size() && origin && grid; ++i) {
        if (static_cast<size_t>(i) >= lstObjNormalReward.size()) {
            engine::Node* copy = engine::Instantiate(*origin, grid);
            copy->SetName(engine::Format("Reward_{0}", i));
            copy->SetActive(true);
            // One copy holds both halves, and they are stored at the same index in the two lists.
            // Both have to be added together, since the size check above looks only at the normal
            // list.
            lstObjNormalReward.emplace_back(copy->FindDeep("Normal", true));
            lstObjRoyalReward.emplace_back(copy->FindDeep("Royal", true));
        }
        engine::Node* normal = lstObjNormalReward[static_cast<size_t>(i)].Get();
        engine::Node* royal = lstObjRoyalReward[static_cast<size_t>(i)].Get();
        if (!normal || !royal) continue;
        const auto& p = res.normalrewards(i);
        const bool taken = p.isrewarded();
        const bool claimable = res.mypoint() >= p.cost() && !taken;
        BindRowButton(normal->FindDeep("Button_NormalReward", true), i);
        SetSprite(normal, "Sprite_NormalRewardBG",
                  claimable ? "btn_190_friendPoint_reward_get" : "frm_260_friendPoint_reward_normal");
        SetEnable(normal, "RewardRecieve", claimable);
        Tint(normal, "Label_RewardCount", claimable ? "#A0471D" : "#FFFFFFFF", claimable ? "#FFFFFF00" : "#552A00FF");
        DrawPicture(normal, p, true);
        SetEnable(normal, "Sprite_Rewarded", taken);
        SetEnable(normal, "ReceiveTextAnimRoot", false);
        SetEnableCollider(normal, "Button_NormalReward", !taken);
        // The cost label and the gradient belong to the column that holds both halves, so they are
        // reached through the normal half's parent. The gradient is on for the first column only.
        if (engine::Node* rowNode = normal->Parent()) {
            SetLabelText(rowNode, "Label_MissionCount", std::to_string(p.cost()));
            SetEnable(rowNode, "Sprite_Gradient", i == 0);
        }
        lstProgressRange.push_back(p.cost() - (i == 0 ? 0 : res.normalrewards(i - 1).cost()));
        costs.push_back(p.cost());

        // Compared with <= because the boost takes slot 0: with 3 royal rewards, columns 0 to 3
        // have a royal half. It is hidden before the loop moves on, so a reused column does not
        // keep an old one.
        royal->SetActive(i <= royalCount);
        if (i > royalCount) continue;
        BindRowButton(royal->FindDeep("Button_RoyalReward", true), i);
        const bool pass = res.isroyalpass();
        bool royalTaken = false, royalClaimable = false;
        SetEnable(royal, "Sprite_BoostIcon", i == 0);
        if (i == 0) {
            SetEnable(royal, "Sprite_RewardIcon", false);
            SetEnable(royal, "Sprite_RewardBadge", false);
            SetEnable(royal, "Texture_Char", false);
            SetEnable(royal, "BoostEnableAni", res.isboost());
            SetLabelText(royal, "Label_RewardCount", YUUtils::GetText("text_collectevent_royalpass_main_10"));
            royalTaken = res.isboost();
            royalClaimable = res.mypoint() >= res.boosttargetpoint() && !royalTaken;
        } else {
            const auto& r = res.royalpassrewards(i - 1);
            DrawPicture(royal, r, false);
            royalTaken = r.isrewarded();
            royalClaimable = res.mypoint() >= r.cost() && !royalTaken;
            // The final royal reward sits at slot royalCount, again because of the boost. Its flag
            // decides whether its anchor may be shown at the end of the strip.
            if (i == royalCount) isRoyalLastRewardRemain = !royalTaken;
        }
        // Without the pass the slot is locked and takes no taps even when the points would be
        // enough. The lock and the taken mark are set after this, for both cases.
        if (!pass) {
            SetSprite(royal, "Sprite_RoyalRewardBG", "frm_190_friendPoint_reward_royal_locked");
            SetEnable(royal, "RewardRecieve", false);
            SetEnableCollider(royal, "Button_RoyalReward", false);
            Tint(royal, "Label_RewardCount", "#8E8E8EFF", "#FFFFFF00");
        } else {
            SetSprite(royal, "Sprite_RoyalRewardBG",
                      royalClaimable ? "btn_190_friendPoint_reward_get" : "frm_260_friendPoint_reward_vip");
            SetEnable(royal, "RewardRecieve", royalClaimable);
            SetEnableCollider(royal, "Button_RoyalReward", royalClaimable);
            Tint(royal, "Label_RewardCount", royalClaimable ? "#A0471D" : "#FFFFFFFF",
                 royalClaimable ? "#FFFFFF00" : "#720009FF");
        }
        SetEnable(royal, "Sprite_Lock", !pass);
        SetEnable(royal, "Sprite_Rewarded", royalTaken);
        SetEnable(royal, "ReceiveTextAnimRoot", false);
        SetEnable(royal, "Sprite_Gradient", i == 0);
    }
    SetActive("EnableAni", res.isboost());
    SetLabelText("Label_Enable", YUUtils::GetText(res.isboost() ? "text_collectevent_royalpass_main_8"
                                                                : "text_collectevent_royalpass_main_7"));
    SetPassButton(res.isroyalpass());

    Progress progress = ProgressOf(costs, res.mypoint(), res.maxpoint());
    // Kept in members because UpdateProgressBar needs them again at every scroll movement, long
    // after this answer has been drawn.
    curPointProgress = progress.passed;
    remainProgress = progress.remain;
    const float s = ScrollOf(curPointProgress);
    UpdateProgressBar(s);
    // A reveal still running from an earlier fill is stopped first; otherwise two routines would
    // write the panel's alpha and the scroll position at once.
    if (_reveal) StopRoutine(*_reveal);
    _reveal = std::make_shared<engine::RoutineHandle>(StartRoutine(Reveal(s)));
}

// Brings the strip in at its opening position: nearly invisible during the delay, then moved, then
// faded in. The move happens before the fade starts, so the player does not see the strip jump.
engine::Routine UIStageClearPointNRoyalPassRewardEvent::Reveal(float scroll) {
    engine::Node* box = GetControl("RewardListBox");
    auto* panel = box ? box->GetComponent<engine::UIPanel>() : nullptr;
    auto* view = box ? box->GetComponent<engine::UIScrollView>() : nullptr;
    if (panel) panel->SetAlpha(kHiddenAlpha);
    // In the ledger: a screen gone before the fade ends gives the lock back.
    HoldInput(InputLock::UI);
    co_await engine::Seconds(kRevealDelay);
    if (view) {
        // The scroll bar is the one handed to the view in InitUI; without a horizontal bar the
        // strip fades in where it stands.
        if (auto* bar = view->HorizontalScrollBar()) bar->SetValue(scroll);
        view->UpdateScrollbars();
    }
    for (float t = 0; t < kRevealSeconds; t += engine::Time::Delta()) {
        // Half way, at 0.1 s, the eased value is 0.5 and the alpha is 0.01 + 0.99 * 0.5 = 0.505.
        const float eased = engine::Evaluate(engine::Ease::InOutSine, t / kRevealSeconds);
        if (panel) panel->SetAlpha(kHiddenAlpha + (1 - kHiddenAlpha) * eased);
        ReleaseInput(InputLock::UI);
        co_await engine::NextFrame();
    }
    // The loop ends as soon as the time reaches its limit, without drawing that last value, so
    // full alpha is set here.
    if (panel) panel->SetAlpha(1);
    ReleaseInput(InputLock::UI);
}

// How far the strip's content travels over a full scroll, in lengths of the bar: the bar's fill
// shifts by as much, so the fill's end stays under the column it reached. Nothing while the strip
// is not laid out or does not scroll.
std::optional<float> UIStageClearPointNRoyalPassRewardEvent::StripTravel() {
    engine::Node* box = GetControl("RewardListBox");
    auto* view = box ? box->GetComponent<engine::UIScrollView>() : nullptr;
    auto* panel = view ? view->Panel() : nullptr;
    engine::Node* barNode = GetControl("Progress_Reward");
    auto* track = barNode ? barNode->GetComponent<engine::UISprite>() : nullptr;
    // A track without width would make the division at the end meaningless, so it counts as not
    // laid out.
    if (!panel || !track || track->Size().x <= 0) return std::nullopt;
    engine::Rect clip = panel->FinalClipRegion();
    // Soft clipping fades a margin on both sides, so twice the softness is taken off the visible
    // width. With a clip of 1000, a softness of 20 and content 3000 wide, the travel is 3000 - 960
    // = 2040; over a track of 1700 that gives 1.2.
    if (panel->Clipping() == engine::UIClipping::SoftClip) clip.width -= 2 * panel->ClipSoftness().x;
    const float travel = view->Bounds().width - clip.width;
    if (travel <= 0) return std::nullopt;
    return travel / track->Size().x;
}

// Redraws the fill and the two anchors for a scroll position from 0 to 1. SetInfo calls it with
// the position it is about to scroll to, and onRelativeMove with the current one.
void UIStageClearPointNRoyalPassRewardEvent::UpdateProgressBar(float v) {
    const int rows = static_cast<int>(lstObjNormalReward.size());
    // While the strip cannot be measured, the factor from the last successful measurement stays in
    // use.
    if (auto travel = StripTravel()) scrollFactor = *travel;
    SetProgressBarValue(GetNode(), "Progress_Reward", FillOf(curPointProgress, remainProgress, rows, v, scrollFactor));
    // The anchors stand for last rewards that are still out of view, and go once the strip has
    // moved far enough. With a factor of 1.5 they show at 0.5, where 2.1863 - 0.75 is above 1, and
    // are gone at 0.8, where it is 0.9863.
    const bool reach = kAnchorReach - scrollFactor * v > 1;
    SetActive("Anchor_NormalLastReward", reach && isNormalLastRewardRemain);
    SetActive("Anchor_RoyalLastReward", reach && isRoyalLastRewardRemain);
}

void UIStageClearPointNRoyalPassRewardEvent::onRelativeMove() {
    engine::Node* box = GetControl("RewardListBox");
    auto* view = box ? box->GetComponent<engine::UIScrollView>() : nullptr;
    auto* bar = view ? view->HorizontalScrollBar() : nullptr;
    if (bar) UpdateProgressBar(bar->Value());
}

// Takes a slot number rather than a node and looks the row up when the answer arrives, so the
// range is checked here.
void UIStageClearPointNRoyalPassRewardEvent::MarkTaken(int slot, bool royal, bool receiveText) {
    auto& rows = royal ? lstObjRoyalReward : lstObjNormalReward;
    if (slot < 0 || static_cast<size_t>(slot) >= rows.size()) return;
    MarkSlotTaken(rows[static_cast<size_t>(slot)].Get(), royal,
                  {"frm_260_friendPoint_reward_normal", "frm_260_friendPoint_reward_vip", "#552A00FF", "#720009FF"},
                  receiveText);
}

const char* UIStageClearPointNRoyalPassRewardEvent::PopupTemplate() const { return kPointsPopup; }

void UIStageClearPointNRoyalPassRewardEvent::RequestReward(bool isRoyalReward, int slot) {
    if (!_res) return;
    // Royal rewards can be closed for claiming by the server's flag even when the slot looks
    // claimable; the player then gets a message and nothing is sent. Normal rewards are not
    // affected.
    if (isRoyalReward && !_res->isactiveroyalpassreward()) {
        MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_friend_point_popup_5"));
        return;
    }
    const auto& list = isRoyalReward ? lstRoyalReward : lstNormalReward;
    // The same shift as on the bread screen: the boost has slot 0, so royal slot 1 is entry 0.
    const int index = isRoyalReward ? slot - 1 : slot;
    std::string id = index >= 0 && static_cast<size_t>(index) < list.size()
                         ? list[static_cast<size_t>(index)].productid()
                         : std::string();
    auto& rows = isRoyalReward ? lstObjRoyalReward : lstObjNormalReward;
    engine::Node* node =
        slot >= 0 && static_cast<size_t>(slot) < rows.size() ? rows[static_cast<size_t>(slot)].Get() : nullptr;
    SendClaim<ev::StageClearPointNRoyalPassRewardEvent_RewardReq, ev::StageClearPointNRoyalPassRewardEvent_RewardRes>(
        node ? node->FindDeep(isRoyalReward ? "Button_RoyalReward" : "Button_NormalReward", true) : nullptr, id,
        [this, slot, isRoyalReward] { MarkTaken(slot, isRoyalReward); });
}

void UIStageClearPointNRoyalPassRewardEvent::RequestBoost() {
    if (!_res) return;
    // The closed flag is checked before the pass and the points, as it is the one refusal that
    // tells the player something; the other two return silently.
    if (!_res->isactiveroyalpassreward()) {
        MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_friend_point_popup_5"));
        return;
    }
    if (!_res->isroyalpass() || _res->mypoint() < _res->boosttargetpoint()) return;
    engine::Node* node = lstObjRoyalReward.empty() ? nullptr : lstObjRoyalReward[0].Get();
    SendBoost<ev::StageClearPointNRoyalPassRewardEvent_BoostReq, ev::StageClearPointNRoyalPassRewardEvent_BoostRes>(
        node ? node->FindDeep("Button_RoyalReward", true) : nullptr, [this] {
            MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_friendpoint_boost_2"));
            MarkTaken(0, true, false);
            // Repeats by hand what SetInfo draws for a running boost: the slot's animation, the
            // screen's animation and the state label. A change to one place has to be made in the
            // other.
            if (!lstObjRoyalReward.empty()) SetEnable(lstObjRoyalReward[0].Get(), "BoostEnableAni", true);
            SetActive("EnableAni", true);
            SetLabelText("Label_Enable", YUUtils::GetText("text_collectevent_royalpass_main_8"));
        });
}

// ---- the info popups ------------------------------------------------------------------------------------------

namespace {
// What sets one popup apart from the other; PassInfoPopup reads it through Row(). The refill
// function is a static one, so the row needs no pointer to a screen.
const PassPopupRow kBreadPopupRow{
    .templateName = kBreadPopup,
    .orderPackage = "qzmvta_i1_02",
    .title = "text_event_collect_croquette_13",
    .buy = "text_event_collect_croquette_21",
    .cancel = "text_event_collect_croquette_22",
    .confirm = "text_event_collect_croquette_27",
    .priceKey = "text_event_collect_croquette_20",
    .passName = "pkg_2020_title",
    .message = {"text_collectevent_royalpass_main_6"},
    .refill = &UIEventBlockCollectNRoyalPassRewardEvent::Refill,
};
// The message is a list of text keys, shown in this order with one line break between them.
const PassPopupRow kPointsPopupRow{
    .templateName = kPointsPopup,
    .orderPackage = "qzmvta_p1_36",
    .title = "text_friend_point_royalpass_1",
    .buy = "text_friend_point_royalpass_9",
    .cancel = "text_friend_point_royalpass_10",
    .confirm = "text_friend_point_royalpass_12",
    .priceKey = "text_friend_point_royalpass_8",
    .passName = "text_friend_point_royalpass_11",
    .message = {"text_friend_point_royalpass_2", "text_friend_point_royalpass_3", "text_friend_point_royalpass_4",
                "text_friend_point_royalpass_5", "text_friend_point_royalpass_6", "text_friend_point_royalpass_7"},
    .refill = &UIStageClearPointNRoyalPassRewardEvent::Refill,
};
}  // namespace

void PassInfoPopup::Describe(engine::Type<PassInfoPopup>& type) { type.Base<UIBase>(); }

// Fills what depends on the row alone. The package to order comes from here, while the product id
// and price follow in SetInfo, which the opening screen calls after creation.
void PassInfoPopup::InitUI() {
    UIBase::InitUI();
    const PassPopupRow& row = Row();
    packageId = row.orderPackage;
    SetLabelText("Label_Title", YUUtils::GetText(row.title));
    SetLabelText("Label_Buy", YUUtils::GetText(row.buy));
    SetLabelText("Label_Cancel", YUUtils::GetText(row.cancel));
    SetLabelText("Label_Confirm", YUUtils::GetText(row.confirm));
    std::string message;
    // The break goes in front of a text once something is already there, so two texts A and B give
    // A, break, B, with none at either end.
    for (const char* key : row.message) message += (message.empty() ? "" : "\n") + YUUtils::GetText(key);
    // The code uses this label name for both popups, so the bread template has to carry it as
    // well.
    SetLabelText("Label_StageClearPointNRoyalPassRewardEventInfoMessage", message);
}

// Takes over the price and product the screen resolved and picks the form: price, cancel and buy
// for a purchase, or a lone confirm button for information.
void PassInfoPopup::SetInfo(const std::string& price, const std::string& productID, bool buyPopup) {
    displayRealPrice = price;
    productId = productID;
    SetLabelText("Label_Price", YUUtils::GetTextFormat(Row().priceKey, price));
    SetActive("Label_Price", buyPopup);
    SetActive("Button_Cancel", buyPopup);
    SetActive("Button_Buy", buyPopup);
    SetActive("Button_Confirm", !buyPopup);
}

void PassInfoPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Close_Button" || name == "Button_Cancel" || name == "Button_Confirm") {
        OnCloseUI();
    } else if (name == "Button_Buy") {
        // The one real-money purchase: its checks, the confirmation, the notices, the order,
        // the charge and a finish that outlives this popup; clicks come back at every end.
        const PassPopupRow& row = Row();
        // The product id and price text are the ones shown to the player, as SetInfo stored them.
        // The struct is moved into Buy at the end, so everything has to be set before that.
        PurchaseRow purchase;
        purchase.packageId = packageId;
        purchase.productId = productId;
        purchase.priceText = displayRealPrice;
        purchase.endOfBillingWarning = false;
        purchase.confirmName = YUUtils::GetText(row.passName);
        purchase.billingTakesOrderPackageId = true;
        purchase.successName = YUUtils::GetText("text_event_collect_croquette_24");
        // Captures nothing of the popup, so it can run after the popup has been closed.
        purchase.onFinished = [](const std::string&) {
            PlayerChanges::Get().firstPurchaseMade();
            PlayerChanges::Get().storeOffersChanged();
        };
        // A weak handle for the success step, since the purchase can outlast the popup; a plain
        // `this` could point to a destroyed object by then.
        engine::Ref<PassInfoPopup> self(this);
        auto refill = row.refill;
        purchase.onSuccessOk = [self, refill] {
            // The refill runs whether or not the popup still stands, so the screen behind it shows
            // the pass as owned. Only closing the popup depends on the handle.
            refill();
            if (self) self->OnCloseUI();
        };
        RealMoneyPurchase::instance().Buy(engine::Ref<UIBase>(this), std::move(purchase));
    }
}

void UIEventBlockCollectNRoyalPassRewardEventInfoPopup::Describe(
    engine::Type<UIEventBlockCollectNRoyalPassRewardEventInfoPopup>& type) {
    type.Base<PassInfoPopup>();
}
const PassPopupRow& UIEventBlockCollectNRoyalPassRewardEventInfoPopup::Row() const { return kBreadPopupRow; }

void UIStageClearPointNRoyalPassRewardEventInfoPopup::Describe(
    engine::Type<UIStageClearPointNRoyalPassRewardEventInfoPopup>& type) {
    type.Base<PassInfoPopup>();
}
const PassPopupRow& UIStageClearPointNRoyalPassRewardEventInfoPopup::Row() const { return kPointsPopupRow; }

MABREL_COMPONENT(UIEventBlockCollectNRoyalPassRewardEvent)
MABREL_COMPONENT(UIStageClearPointNRoyalPassRewardEvent)
MABREL_COMPONENT(UIEventBlockCollectNRoyalPassRewardEventInfoPopup)
MABREL_COMPONENT(UIStageClearPointNRoyalPassRewardEventInfoPopup)
