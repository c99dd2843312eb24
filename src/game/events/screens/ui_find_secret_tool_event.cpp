/*
 * Runs an event in which tools gathered in stages are traded for a reward. The enter answer
 * creates the screen, and SetInfo keeps a copy of it and redraws the stage rows, the requested
 * kinds and the reward button from it; clicks judge by that copy. InitUI must run before SetInfo,
 * since it records where the template has the mission slots. A claim locks the screen, shows what
 * was received and asks for a fresh enter answer, which goes through SetInfo again.
 */
#include "game/events/screens/ui_find_secret_tool_event.h"

#include <string>

#include "common/Struct.pb.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/values/format.h"
#include "game/content/item_util.h"
#include "game/events/screens/ui_event_leaderboard.h"
#include "game/net/network_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Res = UIFindSecretToolEvent::EnterRes;

constexpr const char* kScreen = "UIFindSecretToolEvent";

// Registered during program start through the initializer; kScreen is a compile-time constant and
// is therefore ready by then.
const bool registered = RegisterSeriesScreen(kScreen, &UIFindSecretToolEvent::RequestEnter, "1.1.0_event_common_05");

}  // namespace

void UIFindSecretToolEvent::Describe(engine::Type<UIFindSecretToolEvent>& type) { type.Base<EventScreen>(); }

const EventRow& UIFindSecretToolEvent::Row() const { return *FindEventRow(kScreen); }

// Returns false when there is no UI manager to receive the answer; true says just that the request
// is under way.
bool UIFindSecretToolEvent::RequestEnter() {
    if (!UIManager::Exists()) return false;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::FindSecretToolEvent_EnterReq{}, Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow(kScreen);
            auto* screen = row ? EventScreen::Create(*row, res.morethanstageno()) : nullptr;
            // A missing table row leaves the screen null, and the cast passes that null on, so
            // nothing is filled.
            if (auto* hunt = dynamic_cast<UIFindSecretToolEvent*>(screen)) hunt->SetInfo(res);
        }));
    return true;
}

// ---- rules ---------------------------------------------------------------------------------------

int UIFindSecretToolEvent::HeldOf(const EnterRes& res, int kind) {
    // Kinds count from 1, so kind 3 reads entry 2. A kind outside the list counts as not held
    // instead of reading past its end.
    if (kind < 1 || kind > res.secrettools_size()) return 0;
    return res.secrettools(kind - 1).count();
}

// Counts entries of the request, not tools: with kinds 1, 3 and 5 asked for and counts of 2, 0, 1,
// 0, 4 the result is 3, and the surplus adds nothing. A kind listed twice counts twice, which
// keeps the result comparable with the size of the list.
int UIFindSecretToolEvent::CollectedKinds(const EnterRes& res) {
    int k = 0;
    for (int kind : res.exchangesecrettools())
        if (HeldOf(res, kind) >= 1) ++k;
    return k;
}

// Gives the place of one slot when m kinds are asked for. On false x and y stay untouched, and
// SetInfo relies on that to keep the template's position.
bool UIFindSecretToolEvent::MissionSlotPosition(int m, int slot, float* x, float* y) {
    struct P {
        float x, y;
    };
    // Row m - 1 holds the layout for m slots. A single slot sits midway between the two columns,
    // (384.3 + 475.1) / 2 = 429.7, and one or two slots sit midway between the two lines, (150 +
    // 68.5) / 2 = 109.25. kMissionSlots must not exceed the four rows here.
    static constexpr P kPlaces[4][4] = {
        {{429.7f, 109.25f}},
        {{384.3f, 109.25f}, {475.1f, 109.25f}},
        {{384.3f, 150}, {475.1f, 150}, {429.7f, 68.5f}},
        {{384.3f, 150}, {475.1f, 150}, {384.3f, 68.5f}, {475.1f, 68.5f}},
    };
    // The places past m in a row are zero-filled, so a slot above m is refused rather than sent to
    // the origin.
    if (m < 1 || m > kMissionSlots || slot < 1 || slot > m) return false;
    *x = kPlaces[m - 1][slot - 1].x;
    *y = kPlaces[m - 1][slot - 1].y;
    return true;
}

// ---- the fill ------------------------------------------------------------------------------------

void UIFindSecretToolEvent::InitUI() {
    EventScreen::InitUI();
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    SetLabelText("Label_Title", text("secret_stage_title"));
    SetLabelText("Label_Title_Shadow", text("secret_stage_title"));
    SetLabelText("Label_Desc", text("secret_stage_text_1"));
    SetLabelText("Label_EventInfo", text("secret_stage_text_2"));
    SetLabelText("Label_FindSecretToolCount", text("secret_stage_reward"));
    SetLabelText("Label_CompleteReward", text("common_complete_reward"));
    SetLabelText("Label_CompleteMission", text("secret_stage_end"));
    SetLabelText("LabeL_Info", text("secret_stage_addtext"));
    // The positions have to be taken here, before the first SetInfo moves the slots.
    for (int j = 0; j < kMissionSlots; ++j)
        if (engine::Node* slot = GetControl(engine::Format("Mission_{0}", j + 1)))
            _missionHome[static_cast<size_t>(j)] = slot->LocalPosition();
}

void UIFindSecretToolEvent::SetInfo(const EnterRes& res) {
    // The copy outlives the callback's answer; the click handler and the failed-request handlers
    // read it later.
    _res = std::make_shared<EnterRes>(res);
    StartPeriod(res.period());
    // Play needs both time left and a reward still to earn: with 5 of 5 rewards taken the rows
    // turn gray even while the event runs.
    const bool open = res.period().remainmills() > 0 && res.currewardcnt() < res.maxrewardcnt();
    // One row per entry: the template's rows past the list stand hidden, so that none of them
    // offers a stage the answer does not name.
    for (int i = res.secrettools_size(); i < kStageSlots; ++i) SetActive(engine::Format("Stage_{0}", i + 1), false);
    for (int i = 0; i < res.secrettools_size(); ++i) {
        engine::Node* row = GetControl(engine::Format("Stage_{0}", i + 1));
        if (!row) continue;
        row->SetActive(true);
        // Rows stand in stage order: row i is event stage i + 1, the stage its play button asks for.
        SetLabelText(row, "Label_Stage", YUUtils::StageNumberText(i + 1));
        SetLabelText(row, "Label_CollectCount", engine::Format("x{0}", res.secrettools(i).count()));
        // The button carries the zero-based row index, and OnClicked adds the 1 that makes it a
        // stage number; change both together.
        BindRowButton(row->FindDeep("Button_Play", true), i);
        SetEnableCollider(row, "Button_Play", open);
        SetSprite(row, "Button_Sprite_Play", open ? "btn_160_secretTool_play" : "btn_160_sakura_gray");
        SetLabelTint(row, "Button_Label_Play", GetColorFromString(open ? "AE5144" : "acacac"));
    }

    const bool complete = res.maxrewardcnt() == res.currewardcnt();
    SetActive("MissionGroup", !complete);
    SetActive("Label_CompleteMission", complete);
    // Zero once all rewards are taken, which hides every slot below and keeps the trade from
    // becoming ready.
    const int m = complete ? 0 : res.exchangesecrettools_size();
    for (int j = 0; j < kMissionSlots; ++j) {
        engine::Node* slot = GetControl(engine::Format("Mission_{0}", j + 1));
        if (!slot) continue;
        slot->SetActive(j < m);
        if (j >= m) continue;
        const int kind = res.exchangesecrettools(j);
        SetSprite(slot, "Sprite_MissionIcon", engine::Format("icon_250_sushi_{0:00}", kind));
        const bool held = HeldOf(res, kind) >= 1;
        SetSprite(slot, "Sprite_Mission_BG", held ? "frm_250_sushi_clear" : "frm_250_sushi_normal");
        SetEnable(slot, "Sprite_MissionCheck", held);
        // More kinds than slots: every slot stands where the template has it, whatever an
        // earlier request of fewer kinds made of it.
        float x = _missionHome[static_cast<size_t>(j)].x, y = _missionHome[static_cast<size_t>(j)].y;
        // The result may be ignored: for a request of five kinds the call returns false and the
        // recorded position stays in x and y. For three kinds slot 3 goes to (429.7, 68.5).
        MissionSlotPosition(m, j + 1, &x, &y);
        slot->SetLocalPosition(engine::Vec3(x, y, slot->LocalPosition().z));
    }

    // Every kind asked for counts, also those past the four slots.
    const int k = complete ? 0 : CollectedKinds(res);
    // With two of three kinds held, k is 2 and m is 3, so the button stays dim. The test of m
    // keeps an empty request, where 0 equals 0, from counting as fulfilled.
    const bool ready = !complete && m > 0 && k == m;
    SetSpriteName("Sprite_ButtonReward", ready ? "btn_yellow_big" : "btn_dim_big");
    SetLabelTint(GetNode(), "Label_FindSecretToolCount", GetColorFromString(ready ? "a0471d" : "acacac"));
    SetLabelTint(GetNode(), "Label_FindSecretTool", GetColorFromString(ready ? "852b00" : "7e7e7e"));
    SetSpriteName("Sprite_FindSecretToolCount",
                  ready ? "btn_160_secretTool_collect_info_yellow" : "btn_160_secretTool_collect_info_gray");
    // This also gives the button back after a claim, which had switched it off until the new state
    // was drawn.
    SetColliderEnabled("Button_Reward", ready);

    SetSpriteName("Sprite_Reward", ItemUtil::GetSpriteName(&res.reward()));
    SetLabelText("Label_RewardCount", engine::Format("x{0}", res.reward().itemqty()));
    SetLabelText("Label_FindSecretTool", engine::Format("{0}/{1}", res.currewardcnt(), res.maxrewardcnt()));
    SetActive("Reward", !complete);
    // The icon and its count stand centred together, however wide the count prints.
    RefreshCustomTableNow(GetNode(), "RewardTable");
}

// ---- clicks --------------------------------------------------------------------------------------

void UIFindSecretToolEvent::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (HandleFrameClick(obj)) return;
    // Button_Play's slot is the row index, so row 0 starts stage 1. Before the first answer _res
    // is null and a click on the reward does nothing.
    const std::string& name = obj->Name();
    if (name == "Button_Close")
        OnCloseUI();
    else if (name == "Button_Play")
        RequestGameStartPopup(SlotNum + 1);
    else if (name == "Button_Reward" && _res && CollectedKinds(*_res) == _res->exchangesecrettools_size())
        RequestChangeSecretTool();
}

// Passes no value where the space event says whether the stage is one of its free ones.
void UIFindSecretToolEvent::RequestGameStartPopup(int stageNo) { RequestSeriesReady(stageNo, std::nullopt); }

void UIFindSecretToolEvent::RequestChangeSecretTool() {
    using RewardRes = ev::FindSecretToolEvent_RewardRes;
    engine::Ref<UIFindSecretToolEvent> self(this);
    Lock();
    // The lock ends with the claim's answer, but _res still shows the old tools until the refill
    // arrives; the collider stays off to bridge that gap.
    SetColliderEnabled("Button_Reward", false);
    Velmor::NetworkManager::Instance().Request<RewardRes>(
        ev::FindSecretToolEvent_RewardReq{},
        Velmor::Response<RewardRes>::Dispatch(this,
                                              [self](const RewardRes& res) {
                                                  // Unlocking comes first, so the screen is usable
                                                  // again whether or not a popup follows. A reward
                                                  // whose item type is the zero value opens none.
                                                  self->Unlock();
                                                  // The mission reward in the one-reward popup, titled
                                                  // as the popup's own.
                                                  if (res.reward().itemtype() != Velmor::Enum::ItemType{})
                                                      UIChristmasEventRewardPopup::Open(res.reward(), std::string());
                                                  // Runs with or without a popup, because the tools
                                                  // and the reward count on screen date from before
                                                  // the trade.
                                                  self->RequestRefreshInfo();
                                              }),
        Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) {
            // No refill follows an unanswered claim, so both the lock and the collider have to be
            // restored here, judged by the last answer kept.
            Unlock();
            SetColliderEnabled("Button_Reward", _res && CollectedKinds(*_res) == _res->exchangesecrettools_size());
        }));
}

// Sends the same request as RequestEnter, but the answer fills this screen instead of creating
// another.
void UIFindSecretToolEvent::RequestRefreshInfo() {
    engine::Ref<UIFindSecretToolEvent> self(this);
    // The claim switched the trade off until the refill: a refill that does not come gives it
    // back as the last state drew it (the server grants no trade twice).
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::FindSecretToolEvent_EnterReq{},
        Velmor::Response<Res>::Dispatch(this, [self](const Res& res) { self->SetInfo(res); }),
        Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) {
            SetColliderEnabled("Button_Reward", _res && CollectedKinds(*_res) == _res->exchangesecrettools_size());
        }));
}

MABREL_COMPONENT(UIFindSecretToolEvent)
