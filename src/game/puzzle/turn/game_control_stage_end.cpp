// The stage end: the clear show, the wait for the board's last effects, the clear, fail and
// exit requests of the stage's mode and their replies, and leaving for the town.
#include "content/Game.pb.h"
#include "engine/core/log.h"
#include "game/core/sound.h"
#include "game/net/network_manager.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/effects/stage_effects.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/stage_end_families.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

using Sig = VXQSignals;

namespace {

template <class Map>
void FillMap(GameUIControl* b, Map* out) {
    std::map<std::string, int> m;
    b->SaveBreakBlockInfo(m);
    for (auto& [k, v] : m) (*out)[k] = v;
}

using Z = ZELT_StageType;
constexpr int kClear = 0, kFail = 1, kExit = 2;

bool IsMainStage(Z mode) { return mode == Z::NORMAL_STAGE || mode == Z::STAR_STAGE; }

// Runs a kept completion once and forgets it.
void RunOnce(const std::shared_ptr<std::function<void()>>& kept) {
    auto complete = std::move(*kept);
    *kept = nullptr;
    if (complete) complete();
}

}  // namespace

GameControl::StageEndServer GameControl::StageEndServer::Network() {
    StageEndServer s;
    s.clear = [](const Velmor::Game::ClearMainStageReq& req, StageEndServer::Reply<Velmor::Game::ClearMainStageRes> ok,
                 std::function<void()> unanswered) {
        Velmor::NetworkManager::Instance().Request<Velmor::Game::ClearMainStageRes>(
            req, std::move(ok), [unanswered](Velmor::RequestEnd why) {
                if (StrandsThePlay(why)) unanswered();
            });
    };
    s.fail = [](const Velmor::Game::FailMainStageReq& req, StageEndServer::Reply<Velmor::Game::FailMainStageRes> ok,
                std::function<void()> unanswered) {
        Velmor::NetworkManager::Instance().Request<Velmor::Game::FailMainStageRes>(
            req, std::move(ok), [unanswered](Velmor::RequestEnd why) {
                if (StrandsThePlay(why)) unanswered();
            });
    };
    s.exit = [](const Velmor::Game::ExitMainStageReq& req, StageEndServer::Reply<Velmor::Game::ExitMainStageRes> ok,
                std::function<void()> unanswered) {
        Velmor::NetworkManager::Instance().Request<Velmor::Game::ExitMainStageRes>(
            req, std::move(ok), [unanswered](Velmor::RequestEnd why) {
                if (StrandsThePlay(why)) unanswered();
            });
    };
    s.event = SendStageEnd;
    return s;
}

GameControl::StageEndServer& GameControl::Server() {
    static StageEndServer server = StageEndServer::Network();
    return server;
}

void GameControl::PopupProcess_Clear() {
    engine::Log::Info("PopupProcess_Clear");
    missionControl.SetMissionClearEff(true);
    clearEffectShown = true;
    auto next = [this] {
        auto* b = board();
        if (b->stageType == kTowerStage || b->turnCount() <= 0)
            SetEventMissionClear();
        else
            b->ShowPopcornTimeEff([this] { SetEventMissionClear(); });
    };
    // The clear banner calls back when it has played; without it the flow waits its time.
    if (GameClearEff* clear = board()->_gameClearEff.Get()) {
        clear->ShowMissionClearEff(next);
        return;
    }
    Sound::Play("sfx_clear_01");
    StartRoutine(DelayedCall(kClearEffectSeconds, next));
}

engine::Routine GameControl::_checkEndEffect() {
    int waitingCount = 0;
    for (;;) {
        if (happiness.happiness() == happiness.labelHappiness() && !comboPlaying && !board()->IsComboEffPlaying())
            break;
        co_await engine::Seconds(0.1f);
        if (++waitingCount >= 10) {
            happiness.SetLabelHappiness(happiness.happiness());
            break;
        }
    }
    RequestClearStage();
}

// ---- the dispatchers -----------------------------------------------------------------------------

void GameControl::SetPacketInputEnable(bool on) {
    InputEnabled = on;
    if (screens.setPacketInputEnable) screens.setPacketInputEnable(on);
}

void GameControl::RaiseCurtain() {
    // The curtain is counted: a clear that comes with it already up does not raise it again.
    if (auto* b = board(); b && !b->IsHighlighting()) b->SetHighlight(true, 0, true, kCurtainAlpha);
}

int GameControl::StageNoOfMode(bool towerFail) const {
    switch (static_cast<Z>(board()->stageType)) {
        case Z::BINGO_STAGE: return stageNo - kBingoTiles * (bingoSetNum - 1);
        case Z::CONTINUOUSCLEAR_STAGE: return continuousBonusStage ? stageNo - kBonusStageOffset : stageNo;
        case Z::KOBTOWER_STAGE: return towerFail ? stageNo - 1 : stageNo;
        default: return stageNo;
    }
}

void GameControl::RequestClearStage() {
    engine::Log::Info("RequestClearStage");
    const Z mode = static_cast<Z>(board()->stageType);
    if (IsMainStage(mode)) return RequestClearNormalStage();
    if (mode == Z::KOBTOWER_STAGE) return RequestClearPankoroTowerEventStage(false);
    RequestEventStageEnd(kClear, false, nullptr);
}

void GameControl::RequestFailStage() {
    const Z mode = static_cast<Z>(board()->stageType);
    if (IsMainStage(mode)) return RequestFailNormalStage();
    if (mode == Z::KOBTOWER_STAGE) return RequestClearPankoroTowerEventStage(true);
    RequestEventStageEnd(kFail, false, nullptr);
}

void GameControl::RequestAbortStage(bool bRetry, std::function<void()> complete) {
    const Z mode = static_cast<Z>(board()->stageType);
    if (IsMainStage(mode)) return RequestAbortNormalStage(bRetry, std::move(complete));
    // The tower has no exit report: its pause screen ends the run with the tower's clear.
    if (mode == Z::KOBTOWER_STAGE) return;
    RequestEventStageEnd(kExit, bRetry, std::move(complete));
}

void GameControl::RequestClearPankoroTowerEventStage(bool fail) { RequestEventStageEnd(kClear, false, nullptr, fail); }

// ---- the main stage --------------------------------------------------------------------------------

void GameControl::RequestClearNormalStage() {
    auto* b = board();
    if (stageEditorPresent) {
        if (screens.WritePlayRecordCSV) screens.WritePlayRecordCSV(true);
        FinishStage(StageResult::Cleared, 0);
        return;
    }
    engine::Log::Info("RequestClearStage playTime = {}", _playingTime);
    SetPacketInputEnable(false);
    if (screens.freezeStatus) screens.freezeStatus();
    Velmor::Game::ClearMainStageReq req;
    req.set_stageno(stageNo);
    req.set_stageuid(stageUId);
    req.set_usedmovecnt(b->turnUsedCount());
    req.set_remainmovecnt(b->remainTurnCount);
    FillMap(b, req.mutable_clearblockmap());
    Server().clear(req,
                   {this,
                    [this](const Velmor::Game::ClearMainStageRes& res) {
                        SetPacketInputEnable(true);
                        overtakenUserKey = res.overtakenuserkey();
                        if (screens.storeOvertakenUserKey) screens.storeOvertakenUserKey(overtakenUserKey);
                        if (screens.unlockAchievement) screens.unlockAchievement("Achievement_Game_Clear");
                        rewardStars = res.rewardstarqty();
                        engine::Log::Info("RequestClearStage CreateUIAsync");
                        engine::Log::Info("OvertakenByMe friend. id : {}", overtakenUserKey);
                        // The screen opens first, the curtain behind it once it stands: the
                        // stage-end hand-off then knows one is up.
                        if (screens.showClear) {
                            screens.showClear(res);
                            RaiseCurtain();
                        }
                        FinishStage(StageResult::Cleared, res.prestarqty());
                    }},
                   [ref = engine::Ref<GameControl>(this)] {
                       // A refused report leaves no result to show: the player goes home, with
                       // the lock of the report given back (a report that never went out, dropped
                       // as a repeat or with the queue, is not unlocked by the queue).
                       if (!ref) return;
                       ref->SetPacketInputEnable(true);
                       ref->MoveToLobby();
                   });
}

void GameControl::RequestFailNormalStage() {
    auto* b = board();
    if (stageEditorPresent) {
        if (screens.WritePlayRecordCSV) screens.WritePlayRecordCSV(false);
        ShowStageFailedEffect();
        return;
    }
    SetPacketInputEnable(false);
    Velmor::Game::FailMainStageReq req;
    req.set_stageno(stageNo);
    req.set_stageuid(stageUId);
    req.set_usedmovecnt(b->turnUsedCount());
    FillMap(b, req.mutable_clearblockmap());
    Server().fail(req,
                  {this,
                   [this](const Velmor::Game::FailMainStageRes& res) {
                       SetPacketInputEnable(true);
                       // The achievement follows the fail screen, which waits for the board's effect.
                       ShowResultFail(res.prestarqty(), [this] {
                           if (screens.unlockAchievement) screens.unlockAchievement("Achievement_Game_Fail");
                       });
                   }},
                  [ref = engine::Ref<GameControl>(this)] {
                      if (!ref) return;
                      ref->SetPacketInputEnable(true);
                      ref->MoveToLobby();
                  });
}

void GameControl::RequestAbortNormalStage(bool bRetry, std::function<void()> complete) {
    auto* b = board();
    if (stageEditorPresent) return;
    SetPacketInputEnable(false);
    Velmor::Game::ExitMainStageReq req;
    req.set_stageno(stageNo);
    req.set_stageuid(stageUId);
    req.set_usedmovecnt(b->turnUsedCount());
    req.set_isretry(bRetry);
    FillMap(b, req.mutable_clearblockmap());
    auto kept = std::make_shared<std::function<void()>>(std::move(complete));
    Server().exit(req,
                  {this,
                   [this, kept](const Velmor::Game::ExitMainStageRes&) {
                       SetPacketInputEnable(true);
                       RunOnce(kept);
                   }},
                  [ref = engine::Ref<GameControl>(this)] {
                      if (!ref) return;
                      ref->SetPacketInputEnable(true);
                      ref->MoveToLobby();
                  });
}

// ---- the event families ----------------------------------------------------------------------------

namespace {

// What a family's clear reply shows: its screen, how it is filled, which reply field is the
// stage and which the event's own count, and the family's extra step.
enum class First { StageNo, LastClearFloor };
enum class Count { Zero, One, Stars, MelonBread, SilverBell, Trophy };
enum class Extra { None, NoUpdateEventPoint, StoreStreak };
struct ClearRow {
    Z mode;
    const char* screen;
    GameControl::ResultFill fill;
    First first;
    Count count;
    bool medals;  // the medals are shown (successive victories shows none)
    Extra extra;
    const char* playTimeLog;  // logged with the play time before the request; null: none
    const char* createLog;    // logged before the screen is opened; null: none
};

using F = GameControl::ResultFill;
constexpr const char* kEventClear = "UI_ResultClear_EventStage";
constexpr ClearRow kClearRows[] = {
    {Z::KOBTOWER_STAGE, kEventClear, F::EventReward, First::LastClearFloor, Count::Zero, true, Extra::None, nullptr,
     nullptr},
    {Z::ENDCONTENTS_STAGE, kEventClear, F::EndContents, First::StageNo, Count::Trophy, true, Extra::NoUpdateEventPoint,
     "RequestClearEndContentsStage playTime = ", "RequestClearEndContentsStage CreateUIAsync"},
    // A space stage ends as the other series do: its own messages and the event clear screen.
    {Z::SPACE_STAGE, kEventClear, F::EventRewardRecord, First::StageNo, Count::Zero, true, Extra::None, nullptr,
     nullptr},
    {Z::TILVI_STAGE, kEventClear, F::EventReward, First::StageNo, Count::MelonBread, true, Extra::None,
     "RequestClearTilviEventStage playTime = ", "RequestClearTilviEventStage CreateUIAsync"},
    {Z::CARTOON_STAGE, "UI_ResultClear", F::MainClear, First::StageNo, Count::Stars, true, Extra::None,
     "RequestClearCartoonEventStage playTime = ", "RequestClearCartoonEventStage CreateUIAsync"},
    {Z::CONCEPT_STAGE, "UI_ResultClear", F::MainClear, First::StageNo, Count::Stars, true, Extra::None,
     "RequestClearConceptEventStage playTime = ", "RequestClearConceptEventStage CreateUIAsync"},
    {Z::BINGO_STAGE, kEventClear, F::EventReward, First::StageNo, Count::Zero, true, Extra::None, nullptr, nullptr},
    {Z::DESSERT_STAGE, kEventClear, F::EventReward, First::StageNo, Count::One, true, Extra::None,
     "RequestClearDessertEventStage playTime = ", "RequestClearDessertEventStage CreateUIAsync"},
    {Z::CONTINUOUSCLEAR_STAGE, "UI_ResultClear_StageContinuousClearEvent", F::ContinuousClear, First::StageNo,
     Count::Zero, true, Extra::None, nullptr, nullptr},
    {Z::FINDSECRETTOOL_STAGE, kEventClear, F::EventReward, First::StageNo, Count::One, true, Extra::None, nullptr,
     nullptr},
    {Z::MARCHING_STAGE, kEventClear, F::EventReward, First::StageNo, Count::Zero, true, Extra::None,
     "RequestClearMarchingtEventStage playTime = ", nullptr},
    {Z::BIRTHDAY_STAGE, "UI_ResultClear_RewardList", F::RewardList, First::StageNo, Count::Stars, true, Extra::None,
     nullptr, nullptr},
    {Z::ROOMDECO_STAGE, kEventClear, F::EventReward, First::StageNo, Count::SilverBell, true, Extra::None, nullptr,
     nullptr},
    {Z::SUCCESSVICTORY_STAGE, kEventClear, F::EventReward, First::StageNo, Count::Zero, false, Extra::StoreStreak,
     nullptr, nullptr},
};

const ClearRow* ClearRowOf(Z mode) {
    for (const ClearRow& row : kClearRows)
        if (row.mode == mode) return &row;
    return nullptr;
}

int CountOf(Count count, const StageEndReply& r) {
    switch (count) {
        case Count::Zero: return 0;
        case Count::One: return 1;
        case Count::Stars: return r.rewardStarQty;
        case Count::MelonBread: return r.melonBreadCnts;
        case Count::SilverBell: return r.rewardSiverBellQty;
        case Count::Trophy: return r.rewardTrophyQty;
    }
    return 0;
}

}  // namespace

void GameControl::RequestEventStageEnd(int kind, bool bRetry, std::function<void()> complete, bool towerFail) {
    const Z mode = static_cast<Z>(board()->stageType);
    const StageEndFamily* family = FindStageEndFamily(mode);
    if (!family) return;  // no mode: nothing is sent and the completion is not run
    auto* b = board();
    if (stageEditorPresent) {
        // The editor keeps a play record instead; leaving records nothing.
        if (kind == kExit) return;
        const bool clear = kind == kClear && !towerFail;
        if (screens.WritePlayRecordCSV) screens.WritePlayRecordCSV(clear);
        if (clear)
            FinishStage(StageResult::Cleared, 0);
        else
            ShowStageFailedEffect();
        return;
    }
    const ClearRow* row = ClearRowOf(mode);
    StageEndReport report;
    report.kind = static_cast<StageEndKind>(kind);
    report.stageNo = StageNoOfMode(towerFail);
    report.stageUId = stageUId;
    report.usedMoveCnt = b->turnUsedCount();
    // The moves left when the closing bonus began, 0 when none ran (a tower run lost or left
    // before its last floor's bonus).
    report.remainMoveCnt = b->remainTurnCount;
    b->SaveBreakBlockInfo(report.clearBlockMap);
    report.isRetry = bRetry;
    if (kind == kClear) {
        if (row && row->playTimeLog) engine::Log::Info("{}{}", row->playTimeLog, _playingTime);
        if (screens.freezeStatus) screens.freezeStatus();
    }
    SetPacketInputEnable(false);
    auto kept = std::make_shared<std::function<void()>>(std::move(complete));
    engine::Ref<GameControl> self(this);
    auto reply = [self, kind, kept](const StageEndReply& res) {
        if (!self) return;
        if (kind == kClear)
            self->OnEventClear(res);
        else if (kind == kFail)
            self->OnEventFail(res);
        else {
            self->SetPacketInputEnable(true);
            RunOnce(kept);
        }
    };
    auto unanswered = [self] {
        if (!self) return;
        // A report the server refused leaves no result to show and no play to go on with:
        // the player goes home.
        self->SetPacketInputEnable(true);
        self->MoveToLobby();
    };
    if (!Server().event(mode, report, reply, unanswered)) SetPacketInputEnable(true);
}

void GameControl::OnEventClear(const StageEndReply& res) {
    SetPacketInputEnable(true);
    const Z mode = static_cast<Z>(board()->stageType);
    const ClearRow* row = ClearRowOf(mode);
    // An event clear never leads to the overtake screen.
    overtakenUserKey.clear();
    if (screens.storeOvertakenUserKey) screens.storeOvertakenUserKey("");
    bool shown = false;
    if (row) {
        if (row->extra == Extra::StoreStreak && screens.setSuccessiveVictories)
            screens.setSuccessiveVictories(res.nowSuccessiveVictories);
        if (row->createLog) engine::Log::Info("{}", row->createLog);
        EventClearResult result;
        result.mode = static_cast<int>(mode);
        result.screen = row->screen;
        result.fill = row->fill;
        result.stageNo = row->first == First::LastClearFloor ? res.lastClearFloor : res.stageNo;
        result.count = CountOf(row->count, res);
        if (row->medals) result.medals = res.medals, result.skillBonusMedals = res.skillBonusMedals;
        result.bonusStage = res.isBonusStage;
        result.lastStage = mode == Z::BIRTHDAY_STAGE ? kBirthdayLastStage : 0;
        result.reward = res.reward;
        result.rewards = res.rewards;
        if (screens.showEventClear) {
            shown = screens.showEventClear(result);
            if (shown) RaiseCurtain();
        }
        if (row->extra == Extra::NoUpdateEventPoint && res.noUpdateEventPoint && screens.messageBox)
            screens.messageBox("text_err_event_1");
    }
    rewardStars = res.rewardStarQty;
    FinishStage(StageResult::Cleared, 0);
}

void GameControl::OnEventFail(const StageEndReply& res) {
    SetPacketInputEnable(true);
    const Z mode = static_cast<Z>(board()->stageType);
    std::function<void()> next;
    // The streak is stored once the fail screen is open.
    if (mode == Z::SUCCESSVICTORY_STAGE)
        next = [this, streak = res.nowSuccessiveVictories] {
            if (screens.setSuccessiveVictories) screens.setSuccessiveVictories(streak);
        };
    ShowResultFail(0, std::move(next));
    if (mode == Z::ENDCONTENTS_STAGE && screens.unlockAchievement) screens.unlockAchievement("Achievement_Game_Fail");
}

void GameControl::ShowStageFailedEffect() {
    // The editor's play ends here: the failed effect and no result screen.
    FinishStage(StageResult::Failed, 0);
    RaiseCurtain();
    if (GameFailEff* fail = board()->_gameFailEff.Get()) {
        fail->ShowMissionFailEff([] {});
        return;
    }
    Sound::Play("sfx_fail_01");
}

void GameControl::ShowResultFail(int preStarQty, std::function<void()> next) {
    SetPacketInputEnable(true);
    RaiseCurtain();
    // The fail screen follows the stage-failed effect.
    auto open = [this, preStarQty, next = std::move(next)] {
        if (screens.showFail) screens.showFail(preStarQty);
        if (next) next();
        FinishStage(StageResult::Failed, preStarQty);
    };
    if (GameFailEff* fail = board()->_gameFailEff.Get()) {
        fail->ShowMissionFailEff(open);
        return;
    }
    Sound::Play("sfx_fail_01");
    StartRoutine(DelayedCall(kFailEffectSeconds, open));
}

void GameControl::RequestEnterContinueItemShop() {
    if (stageEditorPresent || !screens.offerContinue) {
        RequestFailStage();
        return;
    }
    auto* b = board();
    b->SetHighlight(true, 0, true, 0.7f);
    screens.offerContinue(static_cast<int>(FailTypeOf(b->turnCount(), b->GetBombCount())));
}

void GameControl::ApplyContinue(int continueType) {
    engine::Log::Info("ApplyContinue {}", continueType);
    result = StageResult::Playing;
    InputEnabled = true;
    // The package's moves, bomb turns and specials; it ends in CompleteEquipItemEff.
    board()->SetEquipContinueItem(continueType);
}

void GameControl::FinishStage(StageResult how, int preStars) {
    InputEnabled = true;
    result = how;
    preStarQty = preStars;
    // The result screens are opened by the replies above; through onStageEnd the puzzle scene
    // goes back to the town when none opened (the stage editor only stops its play).
    if (onStageEnd) onStageEnd(result);
}

void GameControl::MoveToLobby() {
    engine::Log::Info("MoveToLobby");
    // The puzzle scene goes back to the town ("VXWorld") through onMoveToLobby.
    if (onMoveToLobby) onMoveToLobby();
}

}  // namespace game::puzzle
