/*
 * Opens the lottery screen on the server's enter answer, draws a row per listed lottery and turns
 * a confirmed tap into an exchange request. SetInfo copies the lotteries, writes the balance and
 * builds the rows; each row's button is bound to its lottery type, which comes back through
 * OnClicked to AskExchange and then RequestExchange. The exchange answer is applied to the local
 * copy, price off the balance and one more purchase, without asking for a new enter answer. The
 * balance and the pointer to the open screen are static, so SetCurPoint works with or without a
 * screen. The drawn reward is shown by a separate popup.
 */
#include "game/events/screens/ui_new_year_lottery.h"

#include <algorithm>
#include <memory>

#include "common/Struct.pb.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/layout.h"
#include "engine/values/format.h"
#include "game/content/item_util.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Lottery = UINewYearLottery::Lottery;
using EnterRes = ev::NewYearLotteryEvent_EnterRes;
using ExchangeRes = ev::NewYearLotteryEvent_ExchangeRes;

constexpr const char* kScreen = "UINewYearLottery";
constexpr const char* kRowTemplate = "Lottery_Org";
constexpr const char* kCellTemplate = "Lottery_Reward_Org";
const engine::Color kTitleColor = UIBase::GetColorFromString("FFEB79");

// The three grades: their names and pictures.
struct Grade {
    int type;
    const char* nameKey;
    const char* sprite;
};
// Matched by type, so the order here has no effect on the screen; the order of the rows comes from
// the sort in SetInfo.
constexpr Grade kGrades[] = {
    {ev::NewYearLotteryEvent::BRONZE_LOTTERY, "text_lottery_popup_2", "img_230_newyear_lottery_bronze"},
    {ev::NewYearLotteryEvent::SILVER_LOTTERY, "text_lottery_popup_3", "img_230_newyear_lottery_silver"},
    {ev::NewYearLotteryEvent::GOLD_LOTTERY, "text_lottery_popup_4", "img_230_newyear_lottery_gold"},
};
// Returns null for a type outside the table. LotteryName then gives an empty name, and
// UpdateLottery leaves the row's title and picture as they are.
const Grade* GradeOf(int type) {
    for (const Grade& g : kGrades)
        if (g.type == type) return &g;
    return nullptr;
}

// Swaps the first "_small" (6 characters) for "_big", so "coin_small" becomes "coin_big"; a name
// without it comes back unchanged.
std::string BigIcon(std::string icon) {
    if (auto at = icon.find("_small"); at != std::string::npos) icon.replace(at, 6, "_big");
    return icon;
}

void Reposition(engine::Node* grid) {
    if (auto* layout = grid ? grid->GetComponent<engine::UILayoutBase>() : nullptr) layout->Reposition();
}

}  // namespace

void UINewYearLottery::Describe(engine::Type<UINewYearLottery>& type) { type.Base<EventScreen>(); }

// Needs a row registered under kScreen, because the lookup's result is dereferenced here and
// returned by reference.
const EventRow& UINewYearLottery::Row() const { return *FindEventRow(kScreen); }

// The value is stored even when no screen is open, so that Start can write it later. A balance of
// 30 less a price of 50 is kept as 0, not -20.
void UINewYearLottery::SetCurPoint(int value) {
    _curPoint = std::max(0, value);
    if (_instance) _instance->SetLabelText("Label_Point", engine::Format("{0:N0}", _curPoint));
}

// RowOf finds rows by this exact name, so a row has to be named through this function to be found
// again after a draw.
std::string UINewYearLottery::RowName(int lotteryType) {
    return "Lottery_(" + ev::NewYearLotteryEvent::LotteryType_Name(lotteryType) + ")";
}

std::string UINewYearLottery::LotteryName(int lotteryType) {
    const Grade* grade = GradeOf(lotteryType);
    return grade ? YUUtils::GetText(grade->nameKey) : std::string();
}

bool UINewYearLottery::RequestEnter() {
    if (!UIManager::Exists()) return false;
    // The answer is tied to the UIManager because the screen does not exist yet; it is made inside
    // the handler.
    Velmor::NetworkManager::Instance().Request<EnterRes>(
        ev::NewYearLotteryEvent_EnterReq{},
        Velmor::Response<EnterRes>::Dispatch(UIManager::instance(), [](const EnterRes& res) {
            // A missing row and a created screen of another type both end as null here, so the one
            // test below covers both.
            const EventRow* row = FindEventRow(kScreen);
            if (auto* screen = dynamic_cast<UINewYearLottery*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

void UINewYearLottery::InitUI() {
    EventScreen::InitUI();
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    SetLabelText("Label_Title", text("text_lottery_main_1"));
    SetLabelText("Label_Title_Shadow", text("text_lottery_main_1"));
    SetLabelTint(GetNode(), "Label_Title", kTitleColor);
    SetLabelText("Label_Point_Desc", text("text_lottery_main_2"));
    SetLabelText("LabeL_Info", text("text_lottery_main_9"));
    SetLabelText("Label_Clear", text("text_lottery_main_10"));
    SetLabelText("Label_Cleared", text("text_lottery_main_11"));
}

void UINewYearLottery::Start() {
    EventScreen::Start();
    _instance = this;
    // Writes the stored balance again, for a label that was not there to be written when the value
    // was set.
    SetCurPoint(_curPoint);
}

void UINewYearLottery::OnDestroy() {
    EventScreen::OnDestroy();
    // A newer screen may already have put itself in _instance; clearing it unconditionally would
    // cut that one off from SetCurPoint.
    if (_instance == this) _instance = nullptr;
}

void UINewYearLottery::SetInfo(const EnterRes& res) {
    // The screen may be filled before its start: the label is written either way.
    _instance = this;
    SetLabelText("Label_Desc", YUUtils::GetTextFormat("text_lottery_main_8", res.maxpoint()));
    struct Panel {
        const char* name;
        int points;
        const char* descKey;
    };
    const Panel panels[] = {
        {"Clear_Point_A", res.firsttryclearpoint(), "text_lottery_main_12"},
        {"Clear_Point_B", res.secondtryclearpoint(), "text_lottery_main_13"},
        {"Clear_Point_C", res.after3triesclearpoint(), "text_lottery_main_14"},
        {"Clear_Point_Cleared", res.reclearpoint(), "text_lottery_main_15"},
    };
    for (const Panel& p : panels) {
        // The four panels use the same label names inside, so the labels are looked up under the
        // panel and not from the screen's root.
        engine::Node* panel = GetControl(p.name);
        SetLabelText(panel, "Label_Clear_Point", YUUtils::GetTextFormat("text_lottery_main_16", p.points));
        SetLabelText(panel, "Label_Clear_Point_Desc", YUUtils::GetText(p.descKey));
    }
    // Has to come after _instance is set above, since SetCurPoint reaches the label through that
    // pointer.
    SetCurPoint(res.curpoint());
    StartPeriod(res.period());

    // This copy is the screen's working state: RequestExchange raises the purchase counts in it
    // and AskExchange checks against them. The rows below are paired with it by index, which is
    // why it is sorted before they are made.
    lstLottery.assign(res.lotterys().begin(), res.lotterys().end());
    // By grade: bronze, silver, gold.
    std::ranges::sort(lstLottery, {}, [](const Lottery& l) { return static_cast<int>(l.lotterytype()); });
    engine::Node* org = GetControl(kRowTemplate);
    engine::Node* grid = org ? org->Parent() : nullptr;
    if (!org || !grid) return;
    // Hidden first, so that an answer without a bronze lottery leaves no unfilled template on
    // show.
    org->SetActive(false);
    if (lstGoLottery.empty()) {
        for (const Lottery& lottery : lstLottery) {
            // The bronze row is the template itself, renamed; other grades get copies. Bronze,
            // silver and gold together therefore need two copies for three rows.
            engine::Node* row = org;
            if (lottery.lotterytype() != ev::NewYearLotteryEvent::BRONZE_LOTTERY) {
                row = engine::Instantiate(*org, grid);
                row->SetLocalScale(engine::Vec3(1, 1, 1));
            }
            row->SetName(RowName(lottery.lotterytype()));
            row->SetActive(true);
            lstGoLottery.emplace_back(row);
        }
    }
    // Row i was made for lottery i, so the index pairs them. The loop stops at the shorter list
    // and passes over a row whose node is gone.
    for (size_t i = 0; i < lstGoLottery.size() && i < lstLottery.size(); ++i)
        if (engine::Node* row = lstGoLottery[i].Get()) UpdateLottery(lstLottery[i].lotterytype(), row);
    Reposition(grid);
}

// The pointer leads into lstLottery and is good until SetInfo fills the list again; do not keep it
// across a request.
const Lottery* UINewYearLottery::Find(int lotteryType) const {
    for (const Lottery& l : lstLottery)
        if (l.lotterytype() == lotteryType) return &l;
    return nullptr;
}

engine::Node* UINewYearLottery::RowOf(int lotteryType) const {
    const std::string name = RowName(lotteryType);
    for (const auto& row : lstGoLottery)
        if (row && row->Name() == name) return row.Get();
    return nullptr;
}

void UINewYearLottery::UpdateLottery(int type, engine::Node* row) {
    if (!row) return;
    const Lottery* lottery = Find(type);
    // Reached for a type that the last enter answer did not list.
    if (!lottery) {
        for (const char* label : {"Label_Lottery_Title", "Label_Lottery_Count", "Label_Lottery_Point"})
            SetLabelText(row, label, std::string());
        return;
    }
    SetLabelText(row, "Label_Lottery_Count",
                 YUUtils::GetTextFormat("text_lottery_main_6", lottery->curpurchasecnt(), lottery->maxpurchasecnt()));
    SetLabelText(row, "Label_Lottery_Point", YUUtils::GetTextFormat("text_lottery_main_7", lottery->pointprice()));
    if (const Grade* grade = GradeOf(type)) {
        SetLabelText(row, "Label_Lottery_Title", YUUtils::GetText(grade->nameKey));
        SetSprite(row, "Sprite_Lottery", grade->sprite);
    }
    // The slot number is the lottery type, not the row's index; OnClicked hands it straight to
    // AskExchange.
    BindRowButton(row->FindDeep("Button_Lottery", true), type);
    FillRewardCells(row, *lottery);
}

void UINewYearLottery::FillRewardCells(engine::Node* row, const Lottery& lottery) {
    // The template must stand outside the grid, because the grid's children are all destroyed
    // before the template is copied.
    engine::Node* cellOrg = row->FindDeep(kCellTemplate, true);
    engine::Node* grid = row->FindDeep("Grid_Lottery_Reward", true);
    if (!cellOrg || !grid) return;
    // The old cells go at once, so that the grid lays out only the new six.
    std::vector<engine::Node*> old;
    // Collected first, as destroying a child while walking Children() would change the list under
    // the loop.
    for (const auto& child : grid->Children()) old.push_back(child.get());
    for (engine::Node* child : old) engine::DestroyImmediate(child);
    // The cell count is fixed: a lottery with four rewards fills cells 0 to 3 and shows the empty
    // picture in 4 and 5, and rewards past the sixth are not drawn.
    for (int i = 0; i < kRewardCells; ++i) {
        engine::Node* cell = engine::Instantiate(*cellOrg, grid);
        cell->SetName(engine::Format("Lottery_Reward_({0})", i));
        // The template is switched off at the end of a fill, so a later fill has to turn its
        // copies on itself.
        cell->SetActive(true);
        const bool filled = i < lottery.rewards_size();
        SetEnable(cell, "Sprite_Lottery_Reward_Empty", !filled);
        SetEnable(cell, "Scale_Reward", filled);
        SetEnable(cell, "Label_Lottery_Reward_Count", filled);
        if (filled)
            YUUtils::SetReward(cell, lottery.rewards(i), "Texture_Char", "Sprite_Lottery_Reward",
                               "Label_Lottery_Reward_Count", false, "x#0", "FFFFFFFF");
    }
    Reposition(grid);
    cellOrg->SetActive(false);
}

void UINewYearLottery::OnClicked(engine::Node* obj, int SlotNum) {
    // Taps are dropped while the screen is not clickable, which includes the wait for an exchange
    // answer. The frame's own buttons are tried before the names below.
    if (!obj || !GetClickable()) return;
    UIBase::OnClicked(obj, SlotNum);
    if (HandleFrameClick(obj)) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close")
        OnCloseUI();
    else if (name == "Button_Lottery")
        AskExchange(SlotNum);
}

void UINewYearLottery::AskExchange(int lotteryType) {
    const Lottery* lottery = Find(lotteryType);
    if (!lottery) return;
    const std::string name = LotteryName(lotteryType);
    auto* messages = MessagePopupManager::instance();
    // Sold out is tested before the price, so a lottery that is both sold out and too dear gives
    // the sold-out message.
    if (lottery->curpurchasecnt() >= lottery->maxpurchasecnt())
        return messages->MessageBox(YUUtils::GetTextFormat("text_lottery_popup_6", name));
    // The exact price is enough: with a price of 500, a balance of 500 goes on to the question and
    // 499 is refused.
    if (_curPoint < lottery->pointprice()) return messages->MessageBox(YUUtils::GetText("text_lottery_popup_5"));
    // The question can still be open when the screen is gone; the reference lets the OK action
    // find that out and do nothing.
    engine::Ref<UINewYearLottery> self(this);
    // Cancel on the left does nothing; OK on the right sends the draw.
    messages->MessageBox(
        YUUtils::GetTextFormat("text_lottery_popup_1", engine::Format("{0:N0}", lottery->pointprice()), name),
        UIAction(this,
                 [self, lotteryType] {
                     if (self) self->RequestExchange(lotteryType);
                 }),
        UIAction());
}

// Checks neither limit nor balance itself, so calls should come through AskExchange.
void UINewYearLottery::RequestExchange(int lotteryType) {
    ev::NewYearLotteryEvent_ExchangeReq req;
    req.set_lottertype(static_cast<ev::NewYearLotteryEvent::LotteryType>(lotteryType));
    // No second draw leaves before the answer; every end without one gives the clicks back.
    Lock();
    Velmor::NetworkManager::Instance().Request<ExchangeRes>(
        req,
        Velmor::Response<ExchangeRes>::Dispatch(
            this,
            [this, lotteryType](const ExchangeRes& res) {
                // Pairs with the Lock before sending; the unanswered path has its own unlock, so
                // one of the two runs for a request.
                Unlock();
                for (Lottery& l : lstLottery) {
                    if (l.lotterytype() != lotteryType) continue;
                    // The new balance is worked out here, not read from the answer: 1,200 points
                    // and a price of 500 leave 700, and a count of 2 becomes 3. The next
                    // AskExchange tests against these values.
                    SetCurPoint(_curPoint - l.pointprice());
                    l.set_curpurchasecnt(l.curpurchasecnt() + 1);
                    // The row of that type, wherever it stands.
                    SetLabelText(RowOf(lotteryType), "Label_Lottery_Count",
                                 YUUtils::GetTextFormat("text_lottery_main_6", l.curpurchasecnt(), l.maxpurchasecnt()));
                    break;
                }
                // Opened after the balance and count are settled, so a popup that cannot be
                // created costs the player the picture but leaves the numbers right.
                auto* popup = dynamic_cast<UIPopupNewYearLotteryReward*>(UIManager::instance()->CreateUINow(
                    E_UI_LAYER_POPUP, "UI_PopupNewYearLotteryReward", E_UI_CREATE_MODE_ADDITIVE));
                if (popup) popup->SetInfo(res);
            }),
        UnlockOnUnanswered());
}

MABREL_COMPONENT(UINewYearLottery)

// ---- the reward of one draw ------------------------------------------------------------------------

void UIPopupNewYearLotteryReward::Describe(engine::Type<UIPopupNewYearLotteryReward>& type) { type.Base<UIBase>(); }

// Enables one of three picture nodes by item type, character, badge or anything else, and fills
// just that one; the other two are switched off so the template's pictures do not show.
void UIPopupNewYearLotteryReward::SetInfo(const ExchangeRes& res) {
    const Velmor::Struct::Reward& reward = res.reward();
    engine::Node* org = GetControl("RewardOrg");
    const std::string icon = ItemUtil::GetSpriteName(&reward);
    const std::string count = engine::FormatValue(reward.itemqty(), "x#0");
    const int type = reward.itemtype();
    SetEnable(org, "Texture_Char", type == Velmor::Enum::CHARACTER_ITEM);
    SetEnable(org, "Sprite_RewardBadge", type == Velmor::Enum::BADGE_DECO_ITEM);
    SetEnable(org, "Sprite_RewardIcon", type != Velmor::Enum::CHARACTER_ITEM && type != Velmor::Enum::BADGE_DECO_ITEM);
    if (type == Velmor::Enum::CHARACTER_ITEM) {
        SetLabelText(org, "Label_Lottery_Reward_Count", count);
        // Without a sprite name the texture is left as the template has it.
        if (!icon.empty()) SetCostumePicture(org, "Texture_Char", "Sprite_RewardIcon", BigIcon(icon));
    } else if (type == Velmor::Enum::BADGE_DECO_ITEM) {
        // A badge shows the word for badge here in place of a quantity; the popup's own
        // Label_RewardCount below still gets the number.
        SetLabelText(org, "Label_Lottery_Reward_Count", YUUtils::GetText("common_badge"));
        // The picture is built from the item's sid and not from ItemUtil's name: sid 12 gives
        // "badge_set_deco_12_big".
        SetSprite(org, "Sprite_RewardBadge", engine::Format("badge_set_deco_{0}_big", reward.itemsid()));
    } else {
        SetLabelText(org, "Label_Lottery_Reward_Count", count);
        SetSprite(org, "Sprite_RewardIcon", BigIcon(icon));
    }
    SetLabelText("Label_RewardCount", count);
    if (org) Reposition(org->Parent());
    SetLabelText("Label_Title", YUUtils::GetText("1.1.0_event_common_05"));
    SetLabelText("Label_Desc", YUUtils::GetTextFormat("1.1.0_event_common_12", YUUtils::GetText("text_mail_lottery"),
                                                      ItemUtil::GetItemName(&reward), reward.itemqty()));
    SetLabelText("Button_Label_Confirm", YUUtils::GetText("cm_bt_ok"));
}

void UIPopupNewYearLotteryReward::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj) return;
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_Confirm" || obj->Name() == "Button_Close") OnCloseUI();
}

MABREL_COMPONENT(UIPopupNewYearLotteryReward)
