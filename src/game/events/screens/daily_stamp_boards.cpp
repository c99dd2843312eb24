/*
 * Registers three event screens with the event frame at load time and draws their contents. The
 * two stamp boards share DailyStampBoard: a StampBoardRow gives the layout and texts, and Fill
 * builds one slot per day from the cached notice. The emoticon screen has no notice of its own
 * here; SetInfo draws it from the stored remaining time, cleared stage and reward flags. Each
 * screen finds its frame settings through Row(), under the same class name that was used to
 * register them.
 */
#include "game/events/screens/daily_stamp_boards.h"

#include <string>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/events/screens/event_clips.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using R = EventRow;

// These names are both the keys of registration and the keys Row() looks up, so one constant
// serves both places.
constexpr const char* kWeek = "UIDailyStampAttendance";
constexpr const char* kTheme = "UIDinoDailyStampAttendance";
constexpr const char* kEmoticon = "UIEmoticonEvent";

// The values are positional and must follow the field order of StampBoardRow. Its lastDay must
// also differ from the theme board's, because InitUI tells the two boards apart by that number.
const StampBoardRow kWeekBoard{kWeek,
                               "Velmor.Event.DailyStampAttendance_NotiPush",
                               7,
                               3,
                               -236,
                               30,
                               150,
                               147,
                               "Sprite_CompleteMark",
                               "text_event_attendance_9",
                               "text_event_attendance_10",
                               false};
const StampBoardRow kThemeBoard{kTheme,
                                "Velmor.Event.DailyStampAttendanceThemeEvent_NotiPush",
                                16,
                                5,
                                -277,
                                60,
                                97,
                                105,
                                "Anchor_CompleteMark",
                                "TEXT_EVENT_ATTENDANCE_9",
                                "TEXT_EVENT_ATTENDANCE_10",
                                true};

// Holds the frame settings the three screens have in common; the parameters are all that differs.
// The designated initialisers have to keep the order in which EventRow declares its fields.
EventRow BoardRow(const char* screen, const char* templ, const char* endText,
                  R::PeriodForm form = R::PeriodForm::EndDate) {
    return {
        .screenClass = screen,
        .templateName = templ,
        .eventType = 0,
        .lobbyButton = nullptr,
        .requestEnter = nullptr,
        .periodForm = form,
        .periodLabel = "Label_Period",
        .endText = endText,
        .minimumStage = false,
        .statusBar = R::StatusBar::Untouched,
        .openAnimation = true,
        .returnBy = R::Return::None,
        .playStage = R::PlayStage::Current,
        .skipQuest = false,
        .playGate = R::PlayGate::None,
    };
}

// Initialising this constant is what performs the registration. The && chain runs from left to
// right and stops at the first call that returns false, so a later row depends on the earlier
// ones.
const bool registered =
    RegisterFrameScreen(BoardRow(kWeek, "UI_DailyStampAttendance", "text_svr_err_expired_event")) &&
    RegisterFrameScreen(BoardRow(kTheme, "UI_DinoDailyStampAttendance", "text_svr_err_expired_event")) &&
    // The emoticon event knows only the time it has left: it counts from now.
    RegisterFrameScreen(BoardRow(kEmoticon, "UI_EmoticonEvent", "1.1.0_event_common_15", R::PeriodForm::Remaining));

// The two notices carry the same fields.
template <class Push>
bool Fill(DailyStampBoard& board, const StampBoardRow& row, const Push& push) {
    // All three nodes are looked up before anything changes, so a false result leaves the template
    // as it was.
    engine::Node* day = board.GetControl("Day_Reward");
    engine::Node* last = board.GetControl("Day_LastReward");
    engine::Node* contents = board.GetControl("RewardContents");
    if (!day || !last || !contents) return false;
    // Day_Reward serves only as the pattern for the copies and stays hidden. Day_LastReward is a
    // slot of its own, which appears only if the notice has an entry for the last day.
    day->SetActive(false);
    last->SetActive(false);
    const int today = push.curdayseq();
    for (const auto& seq : push.dailyrewards()) {
        const int d = seq.seq();
        // On a 7-day board, days 1 to 6 are copies placed in the contents node, while day 7 uses
        // the template's own last slot.
        engine::Node* slot = d == row.lastDay ? last : engine::Instantiate(*day, contents);
        slot->SetActive(true);
        // The last slot keeps the name and place the template gave it; only copies are named by
        // day and put on the grid.
        if (d != row.lastDay) {
            slot->SetName(engine::Format("Day_{0}", d));
            slot->SetLocalPosition(DailyStampBoard::DayPosition(row, d));
        }
        UIBase::SetLabelText(slot, "Label_Day", YUUtils::GetTextFormat("text_event_attendance_2", d));
        UIBase::SetReward(slot, seq.reward(), "Texture_Char", "Sprite_Item", "Label_ItemCount", true, "x#0",
                          "FFFFFFFF");
        // The info button is touched only on the last day of a board with rewardInfo, and is
        // enabled only when that reward is a bonus decoration.
        if (row.rewardInfo && d == row.lastDay)
            UIBase::SetEnable(slot, "Button_RewardInfo", seq.reward().itemtype() == Velmor::Enum::HEART_TREE_DECO_ITEM);
        engine::Node* mark = YUUtils::FindGameObject(slot, "CompleteMark");
        auto* clips = mark ? mark->GetComponent<engine::ClipPlayer>() : nullptr;
        // When today's clip starts, the cover and mark are left to it and the lines below are
        // skipped. Setting them here as well would show the stamp before its animation.
        if (d == today && clips && clips->Play("UIStampEvent_Ani")) continue;
        // Without its clip, today is stamped at once.
        const bool attended = today >= d;
        // With today at 3, days 1 and 2 are covered and marked, and days from 4 on are not. Day 3
        // gets here only if its clip did not play.
        UIBase::SetEnable(slot, "Sprite_CompleteCover", attended);
        UIBase::SetEnable(slot, row.pastMark, attended);
    }
    board.StartPeriod(push.period());
    return true;
}

}  // namespace

// ---- the boards ---------------------------------------------------------------------------------------------

void DailyStampBoard::Describe(engine::Type<DailyStampBoard>& type) { type.Base<EventScreen>(); }

const StampBoardRow& DailyStampBoard::BoardOf(bool themed) { return themed ? kThemeBoard : kWeekBoard; }

// Days run from left to right and then down. With 3 columns, day 5 gives i = 4, so column 1 and
// row 1: one stepX right of left and one stepY below top.
engine::Vec3 DailyStampBoard::DayPosition(const StampBoardRow& board, int seq) {
    const int i = seq - 1;
    return engine::Vec3(static_cast<float>(i % board.columns) * board.stepX + board.left,
                        board.top - static_cast<float>(i / board.columns) * board.stepY, 0);
}

void DailyStampBoard::InitUI() {
    EventScreen::InitUI();
    // Comes before Fill, which already tries to play today's stamp clip.
    EventClips::Bind(GetNode());
    const StampBoardRow& row = Board();
    SetLabelText("Label_Title", YUUtils::GetText("text_event_attendance_3"));
    if (row.rewardInfo) SetLabelText("Label_RewardInfo", YUUtils::GetText("text_notice_2"));
    // Without its notice the board shows its title alone, its slots as the template has them.
    bool filled = false;
    // The two notices are different message types, so the board's last day decides which one is
    // read from the cache; Fill then treats both alike.
    if (row.lastDay == kWeekBoard.lastDay) {
        if (auto push = NetworkControl::GetCachedMessage<ev::DailyStampAttendance_NotiPush>())
            filled = Fill(*this, row, *push);
    } else if (auto push = NetworkControl::GetCachedMessage<ev::DailyStampAttendanceThemeEvent_NotiPush>()) {
        filled = Fill(*this, row, *push);
    }
    if (!filled) return;
    SetLabelText("Label_Desc1", YUUtils::GetText(row.desc1));
    SetLabelText("Label_Desc2", YUUtils::GetText(row.desc2));
}

void DailyStampBoard::OnClicked(engine::Node* obj, int SlotNum) {
    // This goes straight to UIBase, past EventScreen, so the close button is handled here.
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Close")
        OnCloseUI();
    else if (name == "Button_RewardInfo" && UIManager::Exists())
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_GuideBookBonusDeco", E_UI_CREATE_MODE_ADDITIVE, true);
}

void UIDailyStampAttendance::Describe(engine::Type<UIDailyStampAttendance>& type) { type.Base<DailyStampBoard>(); }
// The result is dereferenced at once, so the row must have been registered under this name before
// the screen asks for it.
const EventRow& UIDailyStampAttendance::Row() const { return *FindEventRow(kWeek); }
const StampBoardRow& UIDailyStampAttendance::Board() const { return kWeekBoard; }

void UIDinoDailyStampAttendance::Describe(engine::Type<UIDinoDailyStampAttendance>& type) {
    type.Base<DailyStampBoard>();
}
const EventRow& UIDinoDailyStampAttendance::Row() const { return *FindEventRow(kTheme); }
const StampBoardRow& UIDinoDailyStampAttendance::Board() const { return kThemeBoard; }

// ---- the emoticon event ----------------------------------------------------------------------------------------

void UIEmoticonEvent::Describe(engine::Type<UIEmoticonEvent>& type) { type.Base<EventScreen>(); }
const EventRow& UIEmoticonEvent::Row() const { return *FindEventRow(kEmoticon); }

void UIEmoticonEvent::Awake() {
    EventScreen::Awake();
    // Set only after the base has woken.
    instance = this;
}

void UIEmoticonEvent::OnDestroy() {
    // Cleared only if it still points here: when a new screen wakes before the old one is
    // destroyed, the new one's pointer must survive.
    if (instance == this) instance = nullptr;
    EventScreen::OnDestroy();
}

void UIEmoticonEvent::InitUI() {
    EventScreen::InitUI();
    // The three nodes are kept before SetInfo runs, because it and UpdateEmoticonInfo reach their
    // labels and buttons through them.
    objContents = engine::Ref<engine::Node>(GetControl("EmoticonContents"));
    objPage_01 = engine::Ref<engine::Node>(GetControl("Page_01"));
    objPage_02 = engine::Ref<engine::Node>(GetControl("Page_02"));
    SetEnable(objPage_01.Get(), "SoleOut_01", false);
    SetEnable(objPage_02.Get(), "SoleOut_02", false);
    SetInfo();
    // Shows the reward message once. The flag is dropped before the popup starts, so opening the
    // screen again does not repeat it; without a UIManager it stays set for a later opening.
    if (showEmoticonRewardNotify && UIManager::Exists()) {
        showEmoticonRewardNotify = false;
        // The number is padded to two digits, so emoticon 1 gives the key ending in _01, the form
        // SetInfo uses as well.
        std::string name =
            YUUtils::GetText(engine::Format("TEXT_EVENT_EMOTICON_STICKER_NAME_{0:00}", emoticonRewardNo));
        UIManager* ui = UIManager::instance();
        // The routine is started on the UI manager, not on this screen.
        ui->StartRoutine(ui->PushPopupMessage(YUUtils::GetTextFormat("TEXT_EVENT_EMOTICON_STICKER_POPUP_01", name)));
    }
}

void UIEmoticonEvent::SetInfo() {
    // Only the remaining time is filled in, which matches the Remaining period form this screen
    // was registered with.
    Velmor::Struct::Period period;
    period.set_remainmills(remainMills);
    StartPeriod(period);
    const std::string name1 = YUUtils::GetText("TEXT_EVENT_EMOTICON_STICKER_NAME_01");
    const std::string name2 = YUUtils::GetText("TEXT_EVENT_EMOTICON_STICKER_NAME_02");
    SetLabelText(objPage_01.Get(), "Emoticon_Name_01", name1);
    SetLabelText(objPage_02.Get(), "Emoticon_Name_02", name2);
    // An emoticon counts as cleared once clearStageNo reaches its number. At 7, emoticons 1 to 7
    // are tinted 0.5 with their stage number off, while the later ones are tinted 0.9 and keep it.
    for (int i = 1; i <= kEmoticons; ++i) {
        const float grey = clearStageNo < i ? 0.9f : 0.5f;
        SetSpriteTint(objContents.Get(), engine::Format("Emoticon_{0:00}", i), engine::Color(grey, grey, grey, 1));
        SetEnable(objContents.Get(), engine::Format("StageNum_{0:00}", i), clearStageNo < i);
        SetLabelText(objContents.Get(), engine::Format("StageNum_{0:00}", i), YUUtils::StageNumberText(i));
    }
    // A reward already taken replaces the page's text and turns its button off; otherwise the page
    // shows its offer.
    if (rewarded1) {
        UpdateEmoticonInfo(1);
    } else {
        SetLabelText(objPage_01.Get(), "Page_Desc_01",
                     YUUtils::GetTextFormat("TEXT_EVENT_EMOTICON_STICKER_MAIN_01", name1));
        // The first reward can be received from stage 7 on: at 6 the button is off, at 7 it is on.
        // The second needs all kEmoticons stages.
        SetEnable(objPage_01.Get(), "Button_ReceiveEmoticon_01", clearStageNo >= 7);
    }
    if (rewarded2) {
        UpdateEmoticonInfo(2);
    } else {
        SetLabelText(objPage_02.Get(), "Page_Desc_02",
                     YUUtils::GetTextFormat("TEXT_EVENT_EMOTICON_STICKER_MAIN_02", name2));
        SetEnable(objPage_02.Get(), "Button_ReceiveEmoticon_02", clearStageNo >= kEmoticons);
    }
}

// Turns one page to its received state without changing the reward flags that SetInfo reads. A
// number other than 1 or 2 does nothing.
void UIEmoticonEvent::UpdateEmoticonInfo(int emoticonNo) {
    if (emoticonNo == 1) {
        SetLabelText(objPage_01.Get(), "Page_Desc_01",
                     YUUtils::GetTextFormat("TEXT_EVENT_EMOTICON_STICKER_MAIN_03",
                                            YUUtils::GetText("TEXT_EVENT_EMOTICON_STICKER_NAME_01")));
        SetEnable(objPage_01.Get(), "Button_ReceiveEmoticon_01", false);
    } else if (emoticonNo == 2) {
        SetLabelText(objPage_02.Get(), "Page_Desc_02",
                     YUUtils::GetTextFormat("TEXT_EVENT_EMOTICON_STICKER_MAIN_04",
                                            YUUtils::GetText("TEXT_EVENT_EMOTICON_STICKER_NAME_02")));
        SetEnable(objPage_02.Get(), "Button_ReceiveEmoticon_02", false);
    }
}

void UIEmoticonEvent::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_Close") OnCloseUI();
}

MABREL_COMPONENT(UIDailyStampAttendance)
MABREL_COMPONENT(UIDinoDailyStampAttendance)
MABREL_COMPONENT(UIEmoticonEvent)
