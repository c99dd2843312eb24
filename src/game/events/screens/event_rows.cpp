// The event screens of the frame, one row each, and what the rows register when the library
// loads: the lobby bar's button and the town's return after a stage.

#include <algorithm>
#include <deque>
#include <string_view>

#include "game/app/event_state_manager.h"
#include "game/events/screens/event_screen.h"
#include "game/events/screens/ui_cake_collect.h"
#include "game/events/screens/ui_event_block_collect.h"
#include "game/events/screens/ui_event_block_collect_accumulate_event.h"
#include "game/events/screens/ui_event_leaderboard.h"
#include "game/events/screens/ui_new_year_lottery.h"
#include "game/events/screens/ui_racing_event.h"
#include "game/ui/lobby_actions.h"

namespace {

using R = EventRow;

// Data for the shared methods of EventScreen, which read it through Row(): Create takes
// templateName, minimumStage and openAnimation, the period countdown takes periodForm, periodLabel
// and endText, and the claim and boost fields choose the texts and how they are asked. Designated
// initialisers must follow the order in which EventRow declares its members, and a field left out
// keeps its default. A screen that uses ConfirmClaim or BuyBoost needs the matching texts in its
// row. Keep screenClass unique, since FindEventRow stops at the first match.
const std::vector<EventRow> kRows = {
    {
        .screenClass = "UIEventBlockCollect",
        .templateName = "UI_EventBlockCollect",
        .eventType = Velmor::Enum::EVENT_BLOCK_COLLECT_N_EXCHANGE,
        .lobbyButton = "EventBlockCollectNExchange",
        .requestEnter = &UIEventBlockCollect::RequestEnter,
        .periodForm = R::PeriodForm::Remaining,
        .periodLabel = "Label_Peroid",
        .endText = "1.1.0_event_common_15",
        .minimumStage = false,
        .statusBar = R::StatusBar::Hidden,
        .openAnimation = true,
        .returnBy = R::Return::Custom,
        .playStage = R::PlayStage::Current,
        .skipQuest = true,
        .playGate = R::PlayGate::Dimmed,
        .claimConfirm = "event_clover_block_collect_7",
        .claimShort = "event_clover_block_collect_8",
        .claimTitle = "1.1.0_event_common_05",
        .claimLocks = true,
        .boostConfirm = "event_white_block_collect_5",
        .boostDone = "event_white_block_collect_6",
        .boostRunText = "text_collectevent_royalpass_main_8",
        .boostIdleText = "text_collectevent_royalpass_main_7",
    },
    {
        .screenClass = "UIEventBlockCollectAccumulateEvent",
        .templateName = "UI_EventBlockCollectAccumulateEvent",
        .eventType = Velmor::Enum::EVENT_BLOCK_COLLECT_ACCUMULATE,
        .lobbyButton = "Button_EventBlockCollectAccumulate",
        .requestEnter = &UIEventBlockCollectAccumulateEvent::RequestEnter,
        .periodForm = R::PeriodForm::EndDate,
        .periodLabel = "Label_Period",
        .endText = "text_svr_err_expired_event",
        .minimumStage = true,
        .statusBar = R::StatusBar::Hidden,
        .openAnimation = true,
        .returnBy = R::Return::Typed,
        .playStage = R::PlayStage::Current,
        .skipQuest = true,
        .playGate = R::PlayGate::Dimmed,
        .playText = "8D3517",
        .claimConfirm = "coincollect_popup_3",
        .claimShort = "coincollect_popup_4",
        .claimTitle = "coincollect_title",
        .boostConfirm = "coincollect_popup_1",
        .boostDone = "coincollect_popup_2",
        .boostRunText = "text_collectevent_royalpass_main_8",
        .boostIdleText = "text_collectevent_royalpass_main_7",
    },
    {
        .screenClass = "UICakeCollect",
        .templateName = "UI_CakeCollect",
        .eventType = Velmor::Enum::POINT_BLOCK_COLLECT_N_EXCHANGE,
        .lobbyButton = "Button_CakeCollect",
        .requestEnter = &UICakeCollect::RequestEnter,
        .periodForm = R::PeriodForm::Remaining,
        .periodLabel = "Label_Peroid",
        .endText = "1.1.0_event_common_15",
        .minimumStage = false,
        .statusBar = R::StatusBar::Hidden,
        .openAnimation = true,
        .returnBy = R::Return::None,
        .playStage = R::PlayStage::LowerOfLastAndCurrent,
        .skipQuest = true,
        .playGate = R::PlayGate::None,
        .claimConfirm = "text_point_block_popup_2",
        .claimShort = "text_point_block_popup_1",
        .claimTitle = "1.1.0_event_common_05",
        .claimLocks = true,
        .boostConfirm = "event_white_block_collect_5",
        .boostDone = "event_white_block_collect_6",
        .boostRunText = "text_event_xmas_7",
        .boostTimeLabel = "Label_UsingBooster_Time",
        .boostHoursOfDay = true,
        .claimCostFirst = true,
        .boostAsksCancel = true,
    },
    // ---- the leaderboard events ----
    {
        .screenClass = "UIChristmasEventPopup",
        .templateName = "UI_ChristmasEventPopup",
        .eventType = Velmor::Enum::XMAS_GIFT_COLLECT,
        .lobbyButton = "Button_XmasGiftCollect",
        .requestEnter = &UIChristmasEventPopup::RequestEnter,
        .periodForm = R::PeriodForm::EndDate,
        .periodLabel = "Label_Period",
        .endText = "text_svr_err_expired_event",
        .minimumStage = false,
        .statusBar = R::StatusBar::Hidden,
        .openAnimation = false,
        .returnBy = R::Return::Strip,
        .playStage = R::PlayStage::CurrentBelowLast,
        .skipQuest = true,
        .playGate = R::PlayGate::HiddenAfterEnd,
        .claimTitle = "1.1.0_event_common_05",
        .boostConfirm = "text_event_xmas_8",
        .boostDone = "text_event_xmas_9",
        .boostRunText = "text_event_xmas_7",
        .boostTimeLabel = "Label_ItemRemainTime",
    },
    {
        .screenClass = "UISpecialBlockCollectBattleEventPopup",
        .templateName = "UI_SpecialBlockCollectBattleEventPopup",
        .eventType = Velmor::Enum::SPECIAL_BLOCK_BATTLE,
        .lobbyButton = "SpecialBlockBattle",
        .requestEnter = &UISpecialBlockCollectBattleEventPopup::RequestEnter,
        .periodForm = R::PeriodForm::EndDate,
        .periodLabel = "Label_Period",
        .endText = "text_svr_err_expired_event",
        .minimumStage = false,
        .statusBar = R::StatusBar::Hidden,
        .openAnimation = true,
        .returnBy = R::Return::StartPopup,
        .playStage = R::PlayStage::CurrentBelowLast,
        .skipQuest = true,
        .playGate = R::PlayGate::HiddenAfterEnd,
        .claimTitle = "1.1.0_event_common_05",
    },
    // ---- the lottery and the race ----
    {
        .screenClass = "UINewYearLottery",
        .templateName = "UI_NewYearLottery",
        .eventType = Velmor::Enum::NEW_YEAR_LOTTERY,
        .lobbyButton = "Button_NewYearLottery",
        .requestEnter = &UINewYearLottery::RequestEnter,
        .periodForm = R::PeriodForm::EndDate,
        .periodLabel = "Label_Period",
        .endText = "text_svr_err_expired_event",
        .minimumStage = false,
        .statusBar = R::StatusBar::Hidden,
        .openAnimation = true,
        .returnBy = R::Return::None,
        .playStage = R::PlayStage::Current,
        .skipQuest = false,
        .playGate = R::PlayGate::None,
        .claimTitle = "1.1.0_event_common_05",
    },
    {
        .screenClass = "UIRacingEvent",
        .templateName = "UI_Racing",
        .eventType = Velmor::Enum::STAGE_GROUP_RANK_MATCH,
        .lobbyButton = "Button_Racing",
        .requestEnter = &UIRacingEvent::RequestEnter,
        .periodForm = R::PeriodForm::EndDate,
        .periodLabel = "Label_Period",
        .endText = "text_svr_err_expired_event",
        .minimumStage = false,
        .statusBar = R::StatusBar::Hidden,
        .openAnimation = true,
        .returnBy = R::Return::Typed,
        .playStage = R::PlayStage::Current,
        .skipQuest = false,
        .playGate = R::PlayGate::HiddenAfterEnd,
        .claimTitle = "text_mail_event_stage_group_rank_match",
        .readyOkOnly = true,
    },
};

// Runs once while static objects are set up, for its side effects; the value itself is just true.
// It has to stand below kRows, because objects at namespace scope in one file are initialised in
// the order they are written, and placed above it the loop would read a vector not yet built.
const bool registered = [] {
    for (const EventRow& row : kRows) {
        auto enter = row.requestEnter;
        // The lambda copies the function pointer, so it does not refer back to the row, and it
        // drops what enter returns. Assigning by name means that a later registration for the same
        // button takes the place of this one.
        if (row.lobbyButton) LobbyActions::EventButtons()[row.lobbyButton] = [enter] { enter(); };
        // A Custom return is filed under the screen's class name, the other returning kinds under
        // the event type. Typed, StartPopup and Strip are registered alike here; what sets them
        // apart is not decided in this switch. None, as for UICakeCollect, registers nothing.
        switch (row.returnBy) {
            case R::Return::Custom: EventStateManager::RegisterCustomReturn(row.screenClass, {enter, ""}); break;
            case R::Return::Typed:
            case R::Return::StartPopup:
            case R::Return::Strip: EventStateManager::RegisterReturn(row.eventType, {enter, ""}); break;
            case R::Return::None: break;
        }
    }
    return true;
}();

}  // namespace

namespace {
// The rows the stage-series screens register as they load; a deque, so that a row found once
// stays where it is.
std::deque<EventRow>& RegisteredRows() {
    // Built on the first call, not at a fixed point of loading, so an initialiser in another file
    // can register its screen before this file's own objects are set up.
    static std::deque<EventRow> rows;
    return rows;
}
}  // namespace

// Looks a screen's row up by class name, comparing the text and not the pointers. Null means that
// neither list has the name, so a caller has to check.
const EventRow* FindEventRow(std::string_view screenClass) {
    // The fixed table is searched first: a screen registered under a name that kRows already has
    // would be stored but not found here.
    for (const EventRow& row : kRows)
        if (screenClass == row.screenClass) return &row;
    for (const EventRow& row : RegisteredRows())
        if (screenClass == row.screenClass) return &row;
    return nullptr;
}

// Adds a row or renews the one with the same screenClass, then puts its lobby button in place. It
// returns true on both paths, so the call can initialise a file-scope constant. The row's returnBy
// is not acted on: a caller that wants a return registers it itself, as RegisterSeriesScreen does.
bool RegisterFrameScreen(const EventRow& row) {
    auto known = std::ranges::find_if(
        RegisteredRows(), [&](const EventRow& r) { return std::string_view(r.screenClass) == row.screenClass; });
    // Overwriting in place keeps one row per class, and a pointer that FindEventRow gave out
    // earlier then shows the new contents.
    if (known != RegisteredRows().end())
        *known = row;
    else
        RegisteredRows().push_back(row);
    // Both are needed: without a button there is no name to file under, and without requestEnter
    // the lambda would call a null pointer.
    if (row.lobbyButton && row.requestEnter) {
        auto enter = row.requestEnter;
        LobbyActions::EventButtons()[row.lobbyButton] = [enter] { enter(); };
    }
    return true;
}

// Makes a frame row out of a stage series' own data, so that such a screen supplies just its entry
// function, its claim title and whether the town comes back to it after a stage.
bool RegisterSeriesScreen(const char* screenClass, bool (*requestEnter)(), const char* claimTitle, bool returns) {
    const StageSeriesEvent* series = FindStageSeries(screenClass);
    // An unknown class name registers nothing at all: no row, no button, no return.
    if (!series) return false;
    // What the series does not decide is the same for these screens: a countdown from arrival, a
    // hidden status bar, the current stage. With playOffAtEnd set the gate is Dimmed, and
    // ApplyPlayGate(false) greys the play button; otherwise it is None and the button is left as
    // it is. The series pointer is what lets EventScreen start the music and request a series
    // stage.
    const EventRow row{
        .screenClass = series->screenClass,
        .templateName = series->templateName,
        .eventType = series->eventType,
        .lobbyButton = series->lobbyButton,
        .requestEnter = requestEnter,
        .periodForm = R::PeriodForm::Remaining,
        .periodLabel = series->periodLabel,
        .endText = series->periodEnd,
        .minimumStage = series->minimumStage,
        .statusBar = R::StatusBar::Hidden,
        .openAnimation = true,
        .returnBy = returns ? R::Return::Typed : R::Return::None,
        .playStage = R::PlayStage::Current,
        .skipQuest = false,
        .playGate = series->playOffAtEnd ? R::PlayGate::Dimmed : R::PlayGate::None,
        .claimTitle = claimTitle,
        .claimLocks = true,
        .series = series,
    };
    RegisterFrameScreen(row);
    // Goes with returnBy in the row above: the row merely records Typed, and this call is what
    // registers the return. Keep the two on the same condition.
    if (returns) EventStateManager::RegisterReturn(series->eventType, {requestEnter, ""});
    return true;
}
