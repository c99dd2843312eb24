#pragma once
// The events with a stage series of their own, one row each: what the event frame, the stage
// road and the town's return need to know of an event and that differs between them. The
// screens name their row by class; nothing of one event is written into the frame itself.

#include <string_view>

#include "game/core/stage_type.h"

struct StageSeriesEvent {
    const char* family;        // the local server's progress key ("cartoon")
    int eventType;             // its EventType
    ZELT_StageType stageType;  // the stage type its stages play as
    const char* screenClass;   // "UICartoonStageEvent"
    const char* templateName;  // "UI_CartoonStageEvent"
    const char* lobbyButton;   // the event bar's button that opens the screen
    // The enter answer's `moreThanStageNo` keeps the screen shut below it ("text_stagelimit_1").
    bool minimumStage;

    // The music while the screen stands: none of its own, or its own from the start; in both
    // forms with `restoreLobby` the lobby's music comes back when the screen goes, unless the
    // stage it leaves for is this event's own.
    const char* music;  // null: none of its own
    bool restoreLobby;

    // The period label and the text it shows once the period is over.
    const char* periodLabel;
    const char* periodEnd;
    // Play is switched off once the period is over (besides the text).
    bool playOffAtEnd;

    // The ready answer: the sound that greets the start popup (null: none), and how its result
    // is read.
    const char* readySound;
    enum class ReadyResult {
        OkOnly,      // only OK opens the start popup; anything else leaves the screen as it is
        ResetAlert,  // OK opens it; TODAY_PASSES shows "text_event_reset_alert", whose OK closes the screen
        NotRead,     // the start popup opens whatever the result holds (the server refuses at start)
    };
    ReadyResult readyResult;

    // Whether a stage costs no heart.
    enum class Free {
        EntryFlag,  // the enter answer's record of the stage says so (`free`)
        ReplyFlag,  // the ready answer's `isFree`
        UpToCount,  // stages up to the enter answer's free count (`toFreeStageNo`)
        Never,      // always a heart, even where a stage is marked free
        None,       // the event's stages know no free play
    };
    Free free;

    // The stage number the ready request sends.
    enum class StageSent {
        Entry,          // the pressed entry's own stage number
        None,           // the family's messages name no stage
        NextOfCleared,  // the cleared count + 1
        BoardCell,      // the cell's number on its board, 1..25 (the board set turns it into the stage)
    };
    StageSent stageSent;

    // The template loads asynchronously (the screen stands once it has arrived).
    bool asyncTemplate;
};

// Every row, in the order of the lobby's event bar.
inline constexpr StageSeriesEvent kStageSeriesEvents[] = {
    {
        .family = "cartoon",
        .eventType = 2002900,
        .stageType = ZELT_StageType::CARTOON_STAGE,
        .screenClass = "UICartoonStageEvent",
        .templateName = "UI_CartoonStageEvent",
        .lobbyButton = "CartoonStage",
        .minimumStage = false,
        .music = nullptr,
        .restoreLobby = false,
        .periodLabel = "Label_Period",
        .periodEnd = "1.1.0_event_common_15",
        .playOffAtEnd = false,
        .readySound = nullptr,
        .readyResult = StageSeriesEvent::ReadyResult::OkOnly,
        .free = StageSeriesEvent::Free::EntryFlag,
        .stageSent = StageSeriesEvent::StageSent::Entry,
        .asyncTemplate = false,
    },
    {
        .family = "concept",
        .eventType = 2001300,
        .stageType = ZELT_StageType::CONCEPT_STAGE,
        .screenClass = "UIConceptStageEvent",
        .templateName = "UI_ConceptStageEvent",
        .lobbyButton = "ConceptStage",
        .minimumStage = false,
        .music = nullptr,
        .restoreLobby = false,
        .periodLabel = "Label_Peroid",
        .periodEnd = "1.1.0_event_common_15",
        .playOffAtEnd = false,
        .readySound = nullptr,
        .readyResult = StageSeriesEvent::ReadyResult::OkOnly,
        .free = StageSeriesEvent::Free::EntryFlag,
        .stageSent = StageSeriesEvent::StageSent::Entry,
        .asyncTemplate = false,
    },
    {
        .family = "birthday",
        .eventType = 2003200,
        .stageType = ZELT_StageType::BIRTHDAY_STAGE,
        .screenClass = "UIBirthdayStageEvent",
        .templateName = "UI_BirthdayStageEvent",
        .lobbyButton = "Button_BirthdayStage",
        .minimumStage = false,
        .music = nullptr,
        .restoreLobby = true,
        .periodLabel = "Label_Period",
        .periodEnd = "1.1.0_event_common_15",
        .playOffAtEnd = false,
        .readySound = "sfx_004",
        .readyResult = StageSeriesEvent::ReadyResult::ResetAlert,
        .free = StageSeriesEvent::Free::ReplyFlag,
        .stageSent = StageSeriesEvent::StageSent::Entry,
        .asyncTemplate = false,
    },
    {
        .family = "universe",
        .eventType = 2000700,
        .stageType = ZELT_StageType::SPACE_STAGE,
        .screenClass = "UIEventSpaceStage",
        .templateName = "UI_EventSpaceStage",
        .lobbyButton = "Button_UniverseStage",
        .minimumStage = false,
        .music = "bgm_event_space",
        .restoreLobby = true,
        .periodLabel = "Label_Period",
        .periodEnd = "1.1.0_event_common_15",
        .playOffAtEnd = false,
        .readySound = "sfx_event_space_04",
        .readyResult = StageSeriesEvent::ReadyResult::OkOnly,
        .free = StageSeriesEvent::Free::UpToCount,
        .stageSent = StageSeriesEvent::StageSent::Entry,
        .asyncTemplate = false,
    },
    {
        .family = "group",
        .eventType = 2003100,
        .stageType = ZELT_StageType::MARCHING_STAGE,
        .screenClass = "UIGroupStageClearEvent",
        .templateName = "UI_GroupStageClearEvent",
        .lobbyButton = "Button_GroupStageClear",
        .minimumStage = true,
        .music = "bgm_event_band",
        .restoreLobby = true,
        .periodLabel = "Label_Period",
        .periodEnd = "text_svr_err_expired_event",
        .playOffAtEnd = false,
        .readySound = nullptr,
        .readyResult = StageSeriesEvent::ReadyResult::NotRead,
        .free = StageSeriesEvent::Free::Never,
        .stageSent = StageSeriesEvent::StageSent::Entry,
        .asyncTemplate = false,
    },
    {
        .family = "bingo",
        .eventType = 2001600,
        .stageType = ZELT_StageType::BINGO_STAGE,
        .screenClass = "UIBingoEvent",
        .templateName = "UI_BingoEvent",
        .lobbyButton = "Button_Bingo",
        .minimumStage = true,
        .music = "bgm_event_bingo",
        .restoreLobby = true,
        .periodLabel = "Label_Period",
        .periodEnd = "text_svr_err_expired_event",
        .playOffAtEnd = false,
        .readySound = nullptr,
        .readyResult = StageSeriesEvent::ReadyResult::NotRead,
        .free = StageSeriesEvent::Free::None,
        .stageSent = StageSeriesEvent::StageSent::BoardCell,
        .asyncTemplate = false,
    },
    {
        .family = "secretTool",
        .eventType = 2002300,
        .stageType = ZELT_StageType::FINDSECRETTOOL_STAGE,
        .screenClass = "UIFindSecretToolEvent",
        .templateName = "UI_FindSecretToolEvent",
        .lobbyButton = "Button_FindSecretTool",
        .minimumStage = true,
        .music = nullptr,
        .restoreLobby = false,
        .periodLabel = "Label_Period",
        .periodEnd = "text_svr_err_expired_event",
        .playOffAtEnd = false,
        .readySound = nullptr,
        .readyResult = StageSeriesEvent::ReadyResult::NotRead,
        .free = StageSeriesEvent::Free::None,
        .stageSent = StageSeriesEvent::StageSent::Entry,
        .asyncTemplate = false,
    },
    {
        .family = "dessert",
        .eventType = 2001700,
        .stageType = ZELT_StageType::DESSERT_STAGE,
        .screenClass = "UIDessertEvent",
        .templateName = "UI_DessertEvent",
        .lobbyButton = "Button_DessertShop",
        .minimumStage = true,
        .music = nullptr,
        .restoreLobby = false,
        .periodLabel = "Label_Period",
        .periodEnd = "text_svr_err_expired_event",
        .playOffAtEnd = false,
        .readySound = nullptr,
        .readyResult = StageSeriesEvent::ReadyResult::NotRead,
        .free = StageSeriesEvent::Free::None,
        .stageSent = StageSeriesEvent::StageSent::Entry,
        .asyncTemplate = false,
    },
    {
        .family = "tilvi",
        .eventType = 2000800,
        .stageType = ZELT_StageType::TILVI_STAGE,
        .screenClass = "UITilviEvent",
        .templateName = "UI_TilviEvent",
        .lobbyButton = "Button_TilviEvent",
        .minimumStage = false,
        .music = nullptr,
        .restoreLobby = false,
        .periodLabel = "Label_Period",
        .periodEnd = "text_svr_err_expired_event",
        .playOffAtEnd = false,
        .readySound = "sfx_004",
        .readyResult = StageSeriesEvent::ReadyResult::OkOnly,
        .free = StageSeriesEvent::Free::None,
        .stageSent = StageSeriesEvent::StageSent::NextOfCleared,
        .asyncTemplate = false,
    },
    {
        .family = "tower",
        .eventType = 2002000,
        .stageType = ZELT_StageType::KOBTOWER_STAGE,
        .screenClass = "UIPankoroTowerEvent",
        .templateName = "UI_PankoroTower",
        .lobbyButton = "Button_PankoroTower",
        .minimumStage = true,
        .music = "bgm_event_tower",
        .restoreLobby = true,
        .periodLabel = "Label_Period",
        .periodEnd = "text_svr_err_expired_event",
        .playOffAtEnd = true,
        .readySound = nullptr,
        .readyResult = StageSeriesEvent::ReadyResult::NotRead,
        .free = StageSeriesEvent::Free::None,
        .stageSent = StageSeriesEvent::StageSent::None,
        .asyncTemplate = true,
    },
    {
        .family = "crown",
        .eventType = 1000100,
        .stageType = ZELT_StageType::ENDCONTENTS_STAGE,
        .screenClass = "UIEndContents",
        .templateName = "UI_EndContents",
        .lobbyButton = "Button_EndContents",
        .minimumStage = false,
        .music = nullptr,
        .restoreLobby = false,
        .periodLabel = "Label_Period",
        .periodEnd = "1.1.0_event_common_15",
        .playOffAtEnd = false,
        .readySound = "sfx_004",
        .readyResult = StageSeriesEvent::ReadyResult::OkOnly,
        .free = StageSeriesEvent::Free::None,
        .stageSent = StageSeriesEvent::StageSent::None,
        .asyncTemplate = false,
    },
    {
        .family = "victories",
        .eventType = 2003900,
        .stageType = ZELT_StageType::SUCCESSVICTORY_STAGE,
        .screenClass = "UIChallengeSuccessiveVictoriesEvent",
        .templateName = "UI_ChallengeSuccessiveVictoriesEvent",
        .lobbyButton = "Button_UIChallengeSuccessiveVictories",
        .minimumStage = false,
        .music = nullptr,
        .restoreLobby = false,
        .periodLabel = "Label_Peroid",
        .periodEnd = "1.1.0_event_common_15",
        .playOffAtEnd = false,
        .readySound = "sfx_004",
        .readyResult = StageSeriesEvent::ReadyResult::OkOnly,
        .free = StageSeriesEvent::Free::Never,
        .stageSent = StageSeriesEvent::StageSent::None,
        .asyncTemplate = false,
    },
};

// The hub that joins the cartoon event and the continuous-clear ladder: the town never
// reopens it after a stage.
struct StageSeriesHub {
    static constexpr int kEventType = 999000100;
    static constexpr const char* kScreenClass = "UICartoonStageNStageContinuousClearEvent";
    static constexpr const char* kTemplateName = "UI_CartoonStageNStageContinuousClearEvent";
    static constexpr const char* kLobbyButton = "Button_package_cartoon_island";
};

constexpr const StageSeriesEvent* FindStageSeries(std::string_view screenClass) {
    for (const StageSeriesEvent& row : kStageSeriesEvents)
        if (screenClass == row.screenClass) return &row;
    return nullptr;
}
constexpr const StageSeriesEvent* FindStageSeries(ZELT_StageType stageType) {
    for (const StageSeriesEvent& row : kStageSeriesEvents)
        if (row.stageType == stageType) return &row;
    return nullptr;
}
constexpr const StageSeriesEvent* FindStageSeriesByEvent(int eventType) {
    for (const StageSeriesEvent& row : kStageSeriesEvents)
        if (row.eventType == eventType) return &row;
    return nullptr;
}
