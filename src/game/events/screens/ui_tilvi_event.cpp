/*
 * Draws the event screen, its help popup and the attendance board, and turns their buttons into
 * requests. The event screen is created when the enter answer arrives and keeps a copy of that
 * answer, which later clicks read for the period, the next stage and the reward prices. A claim
 * runs from confirmation through the reward request to the reward display, then asks for the enter
 * answer again and redraws the same screen. The popup is handed its period by the event screen,
 * while the board reads a cached push. The rows of all three are registered during static
 * initialisation, before a screen can look its own up.
 */
#include "game/events/screens/ui_tilvi_event.h"

#include <string>

#include "common/Struct.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/content/item_util.h"
#include "game/core/sound.h"
#include "game/events/screens/event_clips.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Res = UITilviEvent::EnterRes;
using AttendancePush = ev::TilviStageEvent_DailyStampAttendanceNotiPush;

// The three names are lookup keys for FindEventRow, and kScreen also equals the screenClass of the
// "tilvi" row in kStageSeriesEvents, so a rename has to reach both places.
constexpr const char* kScreen = "UITilviEvent";
constexpr const char* kInfo = "UITilviEventInfo";
constexpr const char* kAttendance = "UITilviEventAttendance";
// The seventh day has a node of its own in the template and is not cloned like days 1 to 6; the
// number also caps how many days are drawn.
constexpr int kLastDay = 7;

const engine::Color kGrey = UIBase::GetColorFromString("acacac");

// The event screen claims with the frame's confirmation; the help popup and the board stand on
// the frame for their countdowns only, and leave the status bar alone.
const bool registered =
    RegisterSeriesScreen(kScreen, &UITilviEvent::RequestEnter, "text_mail_event_tilvi_stage_reward") && [] {
        // Dereferenced without a test: the && lets this lambda run only after RegisterSeriesScreen
        // has returned true. The row is copied, so the claim fields take effect through the
        // registration that follows.
        EventRow row = *FindEventRow(kScreen);
        row.claimConfirm = "text_event_tilvi_4";
        row.claimShort = "text_event_tilvi_5";
        row.claimAsksCancel = true;
        RegisterFrameScreen(row);
        for (auto [screen, templateName] :
             {std::pair{kInfo, "UI_TilviEventInfo"}, std::pair{kAttendance, "UI_TilviEventAttendance"}}) {
            // Popup and board start from the finished event row and then drop what belongs to the
            // event screen alone: lobby button, enter request, return and series. A field added to
            // the row above is inherited by both unless it is reset here.
            EventRow part = row;
            part.screenClass = screen;
            part.templateName = templateName;
            part.lobbyButton = nullptr;
            part.requestEnter = nullptr;
            part.returnBy = EventRow::Return::None;
            part.statusBar = EventRow::StatusBar::Untouched;
            part.series = nullptr;
            RegisterFrameScreen(part);
        }
        return true;
    }();

}  // namespace

// ---- the event screen ----------------------------------------------------------------------------

void UITilviEvent::Describe(engine::Type<UITilviEvent>& type) { type.Base<EventScreen>(); }
const EventRow& UITilviEvent::Row() const { return *FindEventRow(kScreen); }

// True means the request went out, not that a screen opened. No screen exists yet at this point,
// so the answer is dispatched on the UIManager, and the screen is created and filled in one go
// when it comes.
bool UITilviEvent::RequestEnter() {
    if (!UIManager::Exists()) return false;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::TilviStageEvent_EnterReq{}, Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow(kScreen);
            // A null from a missing row passes through dynamic_cast as null, so a missing row, a
            // failed creation and a screen of another class all end here quietly.
            if (auto* screen = dynamic_cast<UITilviEvent*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

// With the first two of five rewards bought this gives 2. The -1 for a finished or empty list
// equals no index, so SetInfo then marks no reward as current.
int UITilviEvent::CurrentReward(const EnterRes& res) {
    for (int i = 0; i < res.rewards_size(); ++i)
        if (!res.rewards(i).isrewarded()) return i;
    return -1;
}

// Runs on opening and again after each claim through Refill, so it has to cope with cells and
// button states left by an earlier call. The answer is copied because the click handlers need it
// long after the response is gone.
void UITilviEvent::SetInfo(const EnterRes& res) {
    _res = std::make_shared<EnterRes>(res);
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    SetLabelText("LabeL_Title", text("text_event_tilvi_0"));
    SetLabelText("LabeL_MyBread", text("text_event_tilvi_1"));
    SetLabelText("Label_TopLeft_Ribbon", text("text_event_tilvi_2"));
    SetLabelText("LabeL_Info", text("text_event_tilvi_3"));
    SetLabelText("Label_Guide", text("text_event_tilvi_3_1"));
    StartPeriod(res.period());
    // With three stages cleared this is 4: cells 1 to 3 are drawn as cleared and cell 4 as
    // selected. Once the whole series is cleared it lies one past the last stage, and no cell is
    // selected.
    const int next = res.clearstageno() + 1;
    SetLabelText("LabeL_StartStage (1)", std::string("STAGE"));
    SetLabelText("LabeL_StartStage (2)", std::to_string(next));
    SetLabelText("LabeL_Start", text("text_game_play"));
    SetLabelText("LabeL_MyBread_Count", std::to_string(res.mymelonbreadcnt()));

    // Switched on first because the branch below only switches off, and a redraw may find both off
    // from the previous call.
    SetColliderEnabled("Button_Start", true);
    SetActive("Sprite_StartStageNo", true);
    // The period outranks completion: if both have ended, the button turns grey but keeps its
    // collider and its play text, so a tap still reaches the message in OnClicked.
    if (res.period().remainmills() < 1 || AllCleared(res)) {
        // Over: still a tap, answered with the end; complete: off.
        if (AllCleared(res) && res.period().remainmills() >= 1) {
            SetLabelText("LabeL_Start", text("text_complete"));
            SetColliderEnabled("Button_Start", false);
        }
        SetLabelTint(GetNode(), "LabeL_Start", kGrey);
        SetSpriteName("Sprite_Start", "btn_dim_big");
        SetActive("Sprite_StartStageNo", false);
    }

    // The first cell doubles as the template for the others, and its parent is where the copies
    // are placed and later found again. Without it no stage cells are drawn, but the rewards still
    // are.
    engine::Node* first = GetControl("Stage (1)");
    engine::Node* track = first ? first->Parent() : nullptr;
    const int cells = std::min(res.stagemelonbreadcnts_size(), kMaxStageCells);
    for (int i = 0; i < cells && track; ++i) {
        const std::string name = engine::Format("Stage ({0})", i + 1);
        // Looking the cell up by name before cloning lets a redraw reuse the earlier copies;
        // otherwise each claim would add another set to the track.
        engine::Node* cell = i == 0 ? first : track->Find(name);
        if (!cell) {
            cell = engine::Instantiate(*first, track);
            cell->SetName(name);
            cell->SetLocalScale(engine::Vec3(1));
        }
        UpdateStageList(cell, i + 1, next, res.stagemelonbreadcnts(i));
    }
    // Has to follow the loop, so that newly cloned cells are laid out too.
    if (auto* layout = track ? track->GetComponent<engine::UILayoutBase>() : nullptr) layout->Reposition();

    const int current = CurrentReward(res);
    for (int i = 0; i < res.rewards_size(); ++i) {
        engine::Node* cell = GetControl(engine::Format("Reward ({0})", i + 1));
        if (!cell) continue;
        UpdateRewardList(cell, res.rewards(i), i == current);
        // The index bound here comes back as SlotNum in OnClicked and selects the entry of the
        // stored answer, so it must stay the zero-based position although the node names count
        // from 1.
        BindRowButton(cell->FindDeep("Button_GetReward", true), i);
    }
}

void UITilviEvent::UpdateStageList(engine::Node* cell, int stage, int currentStage, int rewardCount) {
    // The current stage itself is not cleared: with currentStage 4, stage 3 is drawn open with its
    // clear mark, stage 4 closed but selected, stage 5 closed and unselected.
    const bool cleared = stage < currentStage;
    SetLabelText(cell, "LabeL_Stage (1)", std::string("STAGE"));
    SetLabelTint(cell, "LabeL_Stage (1)", GetColorFromString(cleared ? "ac3f49" : "ce8282"));
    SetLabelText(cell, "LabeL_Stage (2)", std::to_string(stage));
    // The number keeps its template's outline; only the two colours follow the state.
    SetLabelTint(cell, "LabeL_Stage (2)", cleared ? "fffa72" : "ffe9e3", cleared ? "de5b66" : "cb525d");
    SetLabelText(cell, "Count", engine::FormatValue(rewardCount, "x#0"));
    SetSprite(cell, "Sprite_Stage_BG", cleared ? "btn_120_Event_tilvi_stage_open" : "btn_120_Event_tilvi_stage_close");
    SetEnable(cell, "Sprite_Clear", cleared);
    SetEnable(cell, "Select", stage == currentStage);
}

void UITilviEvent::UpdateRewardList(engine::Node* cell, const Velmor::Struct::EventProduct& product, bool current) {
    SetEnable(cell, "Button_Rewarded", product.isrewarded());
    SetEnable(cell, "Button_GetReward", !product.isrewarded());
    // Only the current reward's button is on; the others show the switched-off look, so the
    // row reads as bought from the left.
    for (const char* name : {"Button_Rewarded", "Button_GetReward"}) {
        // Collider and button state are set together, so that touch and look agree. The current
        // reward is by definition not bought yet, so the button that is both visible and enabled
        // is Button_GetReward.
        SetEnableCollider(cell, name, current);
        if (auto* button = YUUtils::FindComponent<engine::UIButton>(cell, name)) button->SetIsEnabled(current);
    }
    SetEnable(cell, "Sprite_Reward_Select", current);
    SetSprite(cell, "Sprite_RewardItem", ItemUtil::GetSpriteName(&product.itempack()));
    SetLabelText(cell, "Label_RewardCount", engine::FormatValue(product.itempack().itemqty(), "x#0"));
    SetLabelText(cell, "Label_CostCount", engine::FormatValue(product.cost(), "x#0"));
    SetLabelText(cell, "LabeL_Rewarded", YUUtils::GetText("text_complete"));
}

void UITilviEvent::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Info") {
        const EventRow* row = FindEventRow(kInfo);
        if (auto* info = dynamic_cast<UITilviEventInfo*>(row ? EventScreen::Create(*row) : nullptr); info && _res)
            info->SetInfo(_res->period());
    } else if (name == "Button_Start") {
        // Running at the answer and not counted down since: a period that ends on the open
        // screen answers as one that had ended before.
        if (_res && _res->period().remainmills() > 0 && !PeriodOver())
            RequestGameStartPopup();
        else
            MessagePopupManager::instance()->MessageBox(YUUtils::GetText("1.1.0_event_common_15"));
    } else if (name == "Button_GetReward") {
        RequestGetReward(SlotNum);
    }
}

void UITilviEvent::RequestGameStartPopup() {
    // The same number the start button shows; the stored answer is the source of both.
    if (_res) RequestSeriesReady(_res->clearstageno() + 1, std::nullopt);
}

void UITilviEvent::RequestGetReward(int index) {
    if (!_res || index < 0 || index >= _res->rewards_size()) return;
    // Copied by value because the confirmation may be answered later, and a reference into _res
    // would dangle once SetInfo replaces the stored answer.
    const Velmor::Struct::EventProduct product = _res->rewards(index);
    // The callbacks hold this reference and test it before use, since the screen can go while the
    // confirmation or the reward display is still up.
    engine::Ref<UITilviEvent> self(this);
    ConfirmClaim(product.itempack(), product.cost(), _res->mymelonbreadcnt(), [self, product] {
        if (!self) return;
        using RewardRes = ev::TilviStageEvent_RewardRes;
        ev::TilviStageEvent_RewardReq req;
        req.set_rewardproductid(product.productid());
        // Each way out has to undo the lock: the answer does it first thing, and
        // UnlockOnUnanswered covers a request that gets none.
        self->Lock();
        Velmor::NetworkManager::Instance().Request<RewardRes>(
            req,
            Velmor::Response<RewardRes>::Dispatch(self.Get(),
                                                  [self](const RewardRes& res) {
                                                      self->Unlock();
                                                      Sound::Play("sfx_event_tilvi_01-01");
                                                      // ShowReward is given a pointer into the answer, so
                                                      // a shared copy is captured by its callback and
                                                      // keeps the item alive until that callback is
                                                      // released.
                                                      auto granted = std::make_shared<RewardRes>(res);
                                                      self->ShowReward(&granted->reward().itempack(), [self, granted] {
                                                          if (self) self->Refill();
                                                      });
                                                  }),
            self->UnlockOnUnanswered());
    });
}

// Sends the same request as RequestEnter but feeds the answer to this screen instead of creating
// another. The bun count, the bought marks and the next current reward all come from the server's
// answer; nothing is adjusted locally after a claim.
void UITilviEvent::Refill() {
    Lock();
    Velmor::NetworkManager::Instance().Request<Res>(ev::TilviStageEvent_EnterReq{},
                                                    Velmor::Response<Res>::Dispatch(this,
                                                                                    [this](const Res& res) {
                                                                                        Unlock();
                                                                                        SetInfo(res);
                                                                                    }),
                                                    UnlockOnUnanswered());
}

// ---- the help popup -------------------------------------------------------------------------------

void UITilviEventInfo::Describe(engine::Type<UITilviEventInfo>& type) { type.Base<EventScreen>(); }
const EventRow& UITilviEventInfo::Row() const { return *FindEventRow(kInfo); }

void UITilviEventInfo::SetInfo(const Velmor::Struct::Period& period) {
    SetLabelText("Label_RibbonTitle", YUUtils::GetText("text_event_tilvi_0"));
    SetLabelText("Label_ContentsTitle", YUUtils::GetText("1.1.0_event_common_11"));
    SetLabelText("Label_Help", YUUtils::GetText("text_event_tilvi_6_4"));
    StartPeriod(period);
    for (int i = 1; i <= 3; ++i) {
        engine::Node* help = GetControl(engine::Format("Help ({0})", i));
        // The two text series are offset by five: row 1 pairs text 6_6 with 6_1, row 3 pairs 6_8
        // with 6_3. Text 6_4 is the help line above and 6_5 belongs to the attendance board, so a
        // fourth row would collide with them.
        SetLabelText(help, "Label (1)", YUUtils::GetText(engine::Format("text_event_tilvi_6_{0}", i + 5)));
        SetLabelText(help, "Label (2)", YUUtils::GetText(engine::Format("text_event_tilvi_6_{0}", i)));
    }
}

void UITilviEventInfo::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_Close") OnCloseUI();
}

// ---- the attendance board -------------------------------------------------------------------------

void UITilviEventAttendance::Describe(engine::Type<UITilviEventAttendance>& type) { type.Base<EventScreen>(); }
const EventRow& UITilviEventAttendance::Row() const { return *FindEventRow(kAttendance); }

// Takes the zero-based index, so day 5 is index 4: row 1, x = -236 + 600 - 450 = -86, y = 30 - 147
// = -117. Subtracting 450 per row takes back three steps of 150, which returns index 3 to the left
// edge.
engine::Vec3 UITilviEventAttendance::DayPosition(int index) {
    const int row = index / 3;
    return engine::Vec3(static_cast<float>(-236 + 150 * index - 450 * row), static_cast<float>(30 - 147 * row), 0);
}

void UITilviEventAttendance::InitUI() {
    EventScreen::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_event_tilvi_7"));
    EventClips::Bind(GetNode());  // the day's stamp
    engine::Node* day = GetControl("Day_Reward");
    engine::Node* last = GetControl("Day_LastReward");
    engine::Node* contents = GetControl("RewardContents");
    auto push = NetworkControl::GetCachedMessage<AttendancePush>();
    // Without the cached push or one of the nodes the board stays as the template has it, apart
    // from the title, and no countdown starts.
    if (!push || !day || !last || !contents) return;
    // Both nodes are hidden first: the day node serves purely as a template, and the last day
    // appears only if the push really lists a seventh count. Each drawn cell is switched on again
    // in the loop.
    day->SetActive(false);
    last->SetActive(false);
    const int today = push->curdayseq();
    // With today at 3, days 1 and 2 get cover and mark directly, day 3 plays its stamp clip, and
    // later days have both switched off.
    auto stamp = [today](engine::Node* cell, int d) {
        engine::Node* mark = YUUtils::FindGameObject(cell, "CompleteMark");
        auto* clips = mark ? mark->GetComponent<engine::ClipPlayer>() : nullptr;
        if (today == d && clips) {
            clips->Play("UIStampEvent_Ani");
        } else {
            // Without the stamp's clip today is stamped at once.
            const bool done = d == kLastDay ? today > kLastDay - 1 : today >= d;
            SetEnable(cell, "Sprite_CompleteCover", done);
            SetEnable(cell, "Sprite_CompleteMark", done);
        }
    };
    // Bounded by the push and by the week: five counts draw five days and leave the last node
    // hidden, nine counts still draw seven.
    for (int i = 0; i < push->melonbreadcnts_size() && i < kLastDay; ++i) {
        const int d = i + 1;
        // Days 1 to 6 are clones that need a name and a position; the seventh is the template's
        // own node and keeps its place.
        engine::Node* cell = d == kLastDay ? last : engine::Instantiate(*day, contents);
        cell->SetActive(true);
        if (d != kLastDay) {
            cell->SetName(engine::Format("Day_{0}", d));
            cell->SetLocalPosition(DayPosition(i));
        }
        SetLabelText(cell, "Label_Day", YUUtils::GetTextFormat("text_event_attendance_2", d));
        SetLabelText(cell, "Label_ItemCount", engine::Format("x{0}", push->melonbreadcnts(i)));
        stamp(cell, d);
    }
    StartPeriod(push->period());
    SetLabelText("Label_Desc1", YUUtils::GetText("text_event_tilvi_6_5"));
    SetLabelText("Label_Event", YUUtils::GetText("text_event_common_3"));
}

// Button_Event requests the event screen without closing the board from here; the result of the
// request is not looked at.
void UITilviEventAttendance::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_Close")
        OnCloseUI();
    else if (obj->Name() == "Button_Event")
        UITilviEvent::RequestEnter();
}

MABREL_COMPONENT(UITilviEvent)
MABREL_COMPONENT(UITilviEventInfo)
MABREL_COMPONENT(UITilviEventAttendance)
