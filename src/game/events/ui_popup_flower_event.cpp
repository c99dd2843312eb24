/*
 * Draws two popups from event notices: one shows the progress through a series of reward tiers,
 * the other the rewards just paid. Each Open creates its popup through UIManager and passes the
 * notice to SetInfo, which fills the labels and sprites. Both build their reward rows with
 * Entries, which fits the number of nodes to the number of rewards, and then Relayout, which
 * places the row again. The progress popup also runs a countdown routine, whose handle it keeps so
 * that it can stop it before starting another.
 */
#include "game/events/ui_popup_flower_event.h"

#include <algorithm>
#include <vector>

#include "content/Event.pb.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/content/item_util.h"
#include "game/core/date_time.h"
#include "game/core/josa.h"
#include "game/core/time_manager.h"
#include "game/events/event_period.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace ev = Velmor::Event;

namespace {

constexpr const char* kEndText = "text_svr_err_expired_event";

// Read in UTC, since it is compared with the end time of the notice, which is in epoch
// milliseconds.
int64_t NowMillis() { return EpochMillis(TimeManager::UtcNow()); }

// How a tier looks: reached, the next goal, or one further on.
struct TierLook {
    const char* frame;
    const char* titleTint;
    const char* lineTint;
    bool check, effect;
    float iconAlpha;
    const char* countEffect;
};
// A reached tier has its icons dimmed to 0.4 beside the check mark; the effect is kept for the
// next goal alone.
constexpr TierLook kReached{"frm_220_flowerEvent_complete", "9b9b9b", "FFFFFF", true, false, 0.4f, "9b9b9b"};
constexpr TierLook kNext{"frm_220_flowerEvent_reward", "a0471d", "C36E2F28", false, true, 1.0f, "98441c"};
constexpr TierLook kLater{"frm_220_flowerEvent_normal", "245783", "FFFFFF", false, false, 1.0f, "245783"};

// A null root, a missing node and a missing component all end in null, so the caller needs one
// test only.
template <class C>
C* Get(engine::Node* root, std::string_view name) {
    engine::Node* n = root ? root->FindDeep(std::string(name)) : nullptr;
    return n ? n->GetComponent<C>() : nullptr;
}

// The entries of a reward grid: the template entry first, then copies of it under the same
// parent, made once and reused; entries beyond `count` are hidden.
std::vector<engine::Node*> Entries(engine::Node* first, int count) {
    std::vector<engine::Node*> out;
    if (!first) return out;
    engine::Node* parent = first->Parent();
    // Gathered before any copy is made, so the loop over the children never walks a list that is
    // growing. Entries are told by name alone, so a sibling with the template's name counts as
    // one.
    std::vector<engine::Node*> existing;
    for (auto& child : parent->Children())
        if (child->Name() == first->Name()) existing.push_back(child.get());
    for (int i = 0; i < count; ++i) {
        // With two entries standing and four wanted, 0 and 1 are reused and 2 and 3 are copied
        // from the template.
        engine::Node* entry = i < static_cast<int>(existing.size()) ? existing[i] : engine::Instantiate(*first, parent);
        // The shared name is what lets the next call find this copy and reuse it instead of adding
        // another.
        entry->SetName(first->Name());
        entry->SetActive(true);
        out.push_back(entry);
    }
    // With three standing and one wanted, entries 1 and 2 are hidden but kept for a later call; a
    // count of 0 hides the template as well. The max keeps a negative count from becoming a huge
    // unsigned index.
    for (size_t i = std::max(count, 0); i < existing.size(); ++i) existing[i]->SetActive(false);
    return out;
}

// Showing or hiding entries changes the row, so its layout is run again; a parent without a
// UILayout is left as it is.
void Relayout(engine::Node* entry) {
    if (!entry || !entry->Parent()) return;
    if (auto* row = entry->Parent()->GetComponent<engine::UILayout>()) row->Reposition();
}

}  // namespace

// ---- the progress popup ---------------------------------------------------------------------------

void UIPopupFlowerEvent::Describe(engine::Type<UIPopupFlowerEvent>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIPopupFlowerEvent)

int UIPopupFlowerEvent::Grade(const ev::StageClearNGrowUpEvent_NotiPush& push) {
    // A goal counts as reached when the clears equal it. With goals 10, 20 and 30, 9 clears give
    // grade 1 and 20 give grade 3; 30 clears would give 4 and are clamped to 3. No tiers give 1.
    int reached = 0;
    for (const auto& tier : push.rewardinfos())
        if (push.curclearcnt() >= tier.clearcnt()) ++reached;
    return std::clamp(reached + 1, 1, kTopGrade);
}

void UIPopupFlowerEvent::Open(const std::shared_ptr<ev::StageClearNGrowUpEvent_NotiPush>& push) {
    auto* ui = UIManager::instance();
    // The cast gives null both when nothing was created and when the created screen is of another
    // class, so one test covers both. Without a notice the popup stands but is not filled.
    auto* popup = ui ? dynamic_cast<UIPopupFlowerEvent*>(
                           ui->CreateUINow(E_UI_LAYER_POPUP, "UI_PopupFlowerEvent", E_UI_CREATE_MODE_ADDITIVE, true))
                     : nullptr;
    if (popup && push) popup->SetInfo(*push);
}

void UIPopupFlowerEvent::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj && obj->Name() == "Close_Button") OnCloseUI();
}

void UIPopupFlowerEvent::SetInfo(const ev::StageClearNGrowUpEvent_NotiPush& push) {
    const int cleared = push.curclearcnt();
    // The last tier's goal stands for the full bar, which relies on the tiers coming in rising
    // order. The empty check is needed because rbegin has no element to read then; SetProgress
    // copes with the 0.
    const int lastGoal = push.rewardinfos().empty() ? 0 : push.rewardinfos().rbegin()->clearcnt();
    SetSpriteName("Sprite_Flower", engine::Format("img_220_flowerEvent_flower_0{0}", Grade(push)));
    SetLabelText("Label_Progress", engine::Format("[e22c27]{0}[41b38a]/{1}", cleared, lastGoal));
    SetProgress(cleared, lastGoal);
    SetLabelText("Label_Title", YUUtils::GetText("text_flower_main_1"));
    SetLabelText("Label_Desc", YUUtils::GetText("text_flower_main_2"));
    SetLabelText("Label_Bottom",
                 YUUtils::GetText("text_flower_main_3") + "\n" + YUUtils::GetText("text_flower_main_4"));
    SetPeriod(push.period().remainmills(), push.period().endepochmills());

    // Set once the next goal has been given out, so that only one tier gets that look. With goals
    // 10, 20 and 30 and 12 clears, the first is reached, the second next and the third later.
    bool nextFound = false;
    for (int i = 1; i <= push.rewardinfos_size(); ++i) {
        // Group nodes are numbered from 1 and tiers from 0. A tier without its node is skipped
        // before the look is chosen, so the next look goes to the first unreached tier that can be
        // shown.
        engine::Node* group = GetNode()->FindDeep(engine::Format("Sprite_RewardGroup ({0})", i));
        if (!group) continue;
        const auto& tier = push.rewardinfos(i - 1);
        const TierLook& look = cleared >= tier.clearcnt() ? kReached : (nextFound ? kLater : kNext);
        // Compared by address, which works because look is a reference to one of the three
        // constants; a copy would never match.
        if (&look == &kNext) nextFound = true;
        group->SetActive(true);
        if (auto* frame = group->GetComponent<engine::UISprite>()) frame->SetSpriteName(look.frame);
        SetLabelText(group, "Label_RewardGroupTitle", YUUtils::GetTextFormat("text_flower_main_5", tier.clearcnt()));
        SetLabelTint(group, "Label_RewardGroupTitle", ColorHex::ToColor(look.titleTint));
        SetSpriteTint(group, "Sprite_Line", ColorHex::ToColor(look.lineTint));
        SetEnable(group, "Sprite_Check", look.check);
        SetEnable(group, "GroupEffect", look.effect);
        SetEnable(group, "Sprite_Effect", look.effect);
        // At most reward_size() nodes come back, and none when the template is missing, so r below
        // is always a valid reward index.
        std::vector<engine::Node*> entries = Entries(group->FindDeep("Reward"), tier.reward_size());
        for (int r = 0; r < static_cast<int>(entries.size()); ++r) {
            const auto& reward = tier.reward(r);
            if (auto* icon = SetSprite(entries[r], "Sprite_RewardIcon", ItemUtil::GetSpriteName(&reward))) {
                engine::Color tint(1, 1, 1, look.iconAlpha);
                icon->SetColor(tint);
            }
            if (auto* count = SetLabelText(entries[r], "Label_RewardCount", "x" + std::to_string(reward.itemqty())))
                count->SetEffectColor(ColorHex::ToColor(look.countEffect));
        }
        // One entry is enough, as Relayout works on the parent they share.
        if (!entries.empty()) Relayout(entries.front());
    }
}

void UIPopupFlowerEvent::SetProgress(int cleared, int lastGoal) {
    auto* bar = Get<engine::UISprite>(GetNode(), "Sprite_Progress");
    // Has to be read before the first SetSize below: later the bar has its shortened height, and a
    // full bar would never reach the template's height again. A negative value means not read yet.
    if (bar && _barHeight < 0) _barHeight = bar->Height();
    // No goal (no tiers, or a last goal of 0): an empty bar with the marker at its floor. The
    // server goes on counting clears past the last goal: the bar is then full, never taller.
    const int reached = std::clamp(cleared, 0, std::max(0, lastGoal));
    // The product comes before the division, as whole division first would give 0 for everything
    // short of the goal. With a template height of 200, a goal of 30 and 15 clears, the bar is 100
    // high and the marker stands at 15 * 284 / 30 - 16 = 126.
    const int height = lastGoal > 0 ? static_cast<int>(_barHeight) * reached / lastGoal : 0;
    const int marker = lastGoal > 0 ? reached * kBarTravel / lastGoal + kMarkerFloor : kMarkerFloor;
    if (bar) bar->SetSize(engine::Vec2(bar->Size().x, static_cast<float>(std::max(0, height))));
    if (engine::Node* arrow = GetControl("Sprite_Arrow")) arrow->SetLocalPosition(engine::Vec3(0, marker, 0));
}

// remainMillis only decides whether the event is over already; the countdown itself runs to
// endMillis on the clock of NowMillis.
void UIPopupFlowerEvent::SetPeriod(int64_t remainMillis, int64_t endMillis) {
    // SetInfo can be called again on an open popup, and two countdowns would then write the same
    // label. The reset also leaves no stale handle behind when the event is over.
    if (_period) StopRoutine(*_period);
    _period.reset();
    if (remainMillis < 1) {
        SetLabelText("Label_Period", YUUtils::GetText(kEndText));
        return;
    }
    _period = std::make_shared<engine::RoutineHandle>(StartRoutine(CountDown(endMillis)));
}

engine::Routine UIPopupFlowerEvent::CountDown(int64_t endMillis) {
    // Tested before the first draw, so an end that has passed on this clock brings the end text at
    // once, even if remainMillis was still positive.
    while (NowMillis() < endMillis) {
        SetLabelText("Label_Period", EventPeriod::Text(endMillis - NowMillis()));
        co_await engine::Seconds(1.0f);
    }
    SetLabelText("Label_Period", YUUtils::GetText(kEndText));
}

// ---- the reward popup -----------------------------------------------------------------------------

void UIPopupFlowerEventReward::Describe(engine::Type<UIPopupFlowerEventReward>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIPopupFlowerEventReward)

UIPopupFlowerEventReward* UIPopupFlowerEventReward::Open(
    const std::shared_ptr<ev::StageClearNGrowUpEvent_RewardNotiPush>& push) {
    auto* ui = UIManager::instance();
    auto* popup = ui ? dynamic_cast<UIPopupFlowerEventReward*>(ui->CreateUINow(
                           E_UI_LAYER_MAIN, "UI_PopupFlowerEventReward", E_UI_CREATE_MODE_ADDITIVE, true))
                     : nullptr;
    // Without a notice the popup is returned unfilled, so a result that is not null says only that
    // it was created.
    if (popup && push) popup->SetInfo(*push);
    return popup;
}

void UIPopupFlowerEventReward::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj && (obj->Name() == "Button_Confirm" || obj->Name() == "Button_Close")) OnCloseUI();
}

void UIPopupFlowerEventReward::SetInfo(const ev::StageClearNGrowUpEvent_RewardNotiPush& push) {
    // The template is the node with this exact name, and its copies take the same one; a sibling
    // with another number is not reused.
    std::vector<engine::Node*> entries = Entries(GetNode()->FindDeep("Reward (1)"), push.rewards_size());
    for (int r = 0; r < static_cast<int>(entries.size()); ++r) {
        const auto& reward = push.rewards(r);
        SetSprite(entries[r], "Sprite_RewardIcon", ItemUtil::GetBigSpriteName(&reward));
        SetLabelText(entries[r], "Label_RewardCount", engine::FormatValue(reward.itemqty(), "x#0"));
    }
    if (!entries.empty()) Relayout(entries.front());
    // The title carries the step from the notice, while the other two texts are fixed.
    SetLabelText("Label_Title", YUUtils::GetTextFormat("text_reward_popup_title", push.step()));
    SetLabelText("Label_Desc", YUUtils::GetText("text_reward_popup_1"));
    SetLabelText("Button_Label_Confirm", YUUtils::GetText("cm_bt_ok"));
}
