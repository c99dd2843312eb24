// The stage end: the clear show, the wait for the board's last effects, the clear, fail and
// exit requests of the stage's mode and their replies, and leaving for the town.
#include "content/Game.pb.h"
#include "engine/core/log.h"
#include "game/net/network_manager.h"
#include "game/puzzle/game_control.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage_effects.h"

namespace game::puzzle {

using Sig = VXQSignals;

namespace {

// Copies entry by entry because SaveBreakBlockInfo fills a std::map while a protobuf map field has
// its own type; the template takes whichever map type the request uses.
template <class Map>
void FillMap(GameUIControl* b, Map* out) {
    std::map<std::string, int> m;
    b->SaveBreakBlockInfo(m);
    for (auto& [k, v] : m) (*out)[k] = v;
}

// Only these two modes report to the server through the main stage requests. Other modes use the
// eventStageEnd hook if it is set and otherwise end locally.
bool IsMainStage(int mode) { return mode == 1 || mode == 2; }

}  // namespace

// Builds the set of requests that go over the network. Each one passes the reply handler on and
// folds every RequestEnd value into the same unanswered callback, so callers cannot tell why no
// answer came.
GameControl::StageEndServer GameControl::StageEndServer::Network() {
    StageEndServer s;
    s.clear = [](const Velmor::Game::ClearMainStageReq& req, StageEndServer::Reply<Velmor::Game::ClearMainStageRes> ok,
                 std::function<void()> unanswered) {
        Velmor::NetworkManager::Instance().Request<Velmor::Game::ClearMainStageRes>(
            req, std::move(ok), [unanswered](Velmor::RequestEnd) { unanswered(); });
    };
    s.fail = [](const Velmor::Game::FailMainStageReq& req, StageEndServer::Reply<Velmor::Game::FailMainStageRes> ok,
                std::function<void()> unanswered) {
        Velmor::NetworkManager::Instance().Request<Velmor::Game::FailMainStageRes>(
            req, std::move(ok), [unanswered](Velmor::RequestEnd) { unanswered(); });
    };
    s.exit = [](const Velmor::Game::ExitMainStageReq& req, StageEndServer::Reply<Velmor::Game::ExitMainStageRes> ok,
                std::function<void()> unanswered) {
        Velmor::NetworkManager::Instance().Request<Velmor::Game::ExitMainStageRes>(
            req, std::move(ok), [unanswered](Velmor::RequestEnd) { unanswered(); });
    };
    return s;
}

// Built on the first call and shared by all GameControl objects. The reference is mutable, so
// replacing one of its functions changes it for every control.
GameControl::StageEndServer& GameControl::Server() {
    static StageEndServer server = StageEndServer::Network();
    return server;
}

// Starts the clear show, which runs by callbacks: the banner or a fixed delay, then popcorn time
// if it applies, then SetEventMissionClear.
void GameControl::PopupProcess_Clear() {
    engine::Log::Info("PopupProcess_Clear");
    missionControl.SetMissionClearEff(true);
    clearEffectShown = true;
    auto next = [this] {
        auto* b = board();
        // Popcorn time needs turns left over: with turnCount 0 the flow goes straight to the clear
        // event, with 5 it plays first, except on a tower stage.
        if (b->stageType == kTowerStage || b->turnCount() <= 0)
            SetEventMissionClear();
        else
            b->ShowPopcornTimeEff([this] { SetEventMissionClear(); });
    };
    // The clear banner calls back when it has played; without it the flow waits its time.
    if (GameClearEff* clear = board()->_gameClearEff.Get()) {
        // Returning here keeps `next` from running twice, once from the banner and once from the
        // delayed call below.
        clear->ShowMissionClearEff(next);
        return;
    }
    PuzzleHooks::PlayEffSound("sfx_clear_01");
    StartRoutine(DelayedCall(kClearEffectSeconds, next));
}

// Waits until the shown happiness has caught up with the real value and no combo effect is
// playing, then sends the clear request. The first test comes before any wait, so a quiet board
// goes on at once.
engine::Routine GameControl::_checkEndEffect() {
    int waitingCount = 0;
    for (;;) {
        if (happiness.happiness == happiness.labelHappiness && !comboPlaying && !board()->IsComboEffPlaying()) break;
        co_await engine::Seconds(0.1f);
        // Ten waits of 0.1 seconds cap the delay at about one second. The label is then set to the
        // real value and the request goes out even if a combo effect is still running.
        if (++waitingCount >= 10) {
            happiness.labelHappiness = happiness.happiness;
            break;
        }
    }
    RequestClearStage();
}

// Takes one of three ways: the eventStageEnd hook for other modes, a local finish in the stage
// editor or without that hook, and the server request for a main stage. The first and last disable
// input, and FinishStage enables it again.
void GameControl::RequestClearStage() {
    engine::Log::Info("RequestClearStage");
    auto* b = board();
    if (!stageEditorPresent && !IsMainStage(b->stageType) && screens.eventStageEnd) {
        InputEnabled = false;
        if (screens.freezeStatus) screens.freezeStatus();
        screens.eventStageEnd(
            EventEnd(0), [this](bool) { FinishStage(StageResult::Cleared, 0); },
            [ref = engine::Ref<GameControl>(this)] {
                // This callback may run after the control is gone, so it holds a Ref and tests it
                // instead of using a bare `this`.
                if (ref) ref->MoveToLobby();
            });
        return;
    }
    if (stageEditorPresent || !IsMainStage(b->stageType)) {
        FinishStage(StageResult::Cleared, 0);
        return;
    }
    engine::Log::Info("RequestClearStage playTime = {}", _playingTime);
    InputEnabled = false;
    if (screens.freezeStatus) screens.freezeStatus();
    Velmor::Game::ClearMainStageReq req;
    req.set_stageno(stageNo);
    req.set_stageuid(stageUId);
    req.set_usedmovecnt(b->turnUsedCount);
    req.set_remainmovecnt(b->remainTurnCount);
    FillMap(b, req.mutable_clearblockmap());
    Server().clear(req,
                   {this,
                    [this](const Velmor::Game::ClearMainStageRes& res) {
                        // Stored before showClear and FinishStage, so the screen and the
                        // onStageEnd listener can already read the new values.
                        overtakenUserKey = res.overtakenuserkey();
                        rewardStars = res.rewardstarqty();
                        engine::Log::Info("RequestClearStage CreateUIAsync");
                        // The screen opens first: the stage-end hand-off then knows one is up.
                        if (screens.showClear) screens.showClear(res);
                        FinishStage(StageResult::Cleared, res.prestarqty());
                    }},
                   [ref = engine::Ref<GameControl>(this)] {
                       if (ref) ref->MoveToLobby();
                   });
}

// Chooses its way as RequestClearStage does, but the hook and the server reply lead to
// ShowResultFail, which plays the failed effect first. The local way calls FinishStage directly
// and shows no effect.
void GameControl::RequestFailStage() {
    auto* b = board();
    if (!stageEditorPresent && !IsMainStage(b->stageType) && screens.eventStageEnd) {
        InputEnabled = false;
        screens.eventStageEnd(
            EventEnd(1), [this](bool) { ShowResultFail(0); },
            [ref = engine::Ref<GameControl>(this)] {
                if (ref) ref->MoveToLobby();
            });
        return;
    }
    if (stageEditorPresent || !IsMainStage(b->stageType)) {
        FinishStage(StageResult::Failed, 0);
        return;
    }
    InputEnabled = false;
    Velmor::Game::FailMainStageReq req;
    req.set_stageno(stageNo);
    req.set_stageuid(stageUId);
    req.set_usedmovecnt(b->turnUsedCount);
    FillMap(b, req.mutable_clearblockmap());
    // The reply's star count travels through ShowResultFail to FinishStage, which stores it.
    Server().fail(req, {this, [this](const Velmor::Game::FailMainStageRes& res) { ShowResultFail(res.prestarqty()); }},
                  [ref = engine::Ref<GameControl>(this)] {
                      if (ref) ref->MoveToLobby();
                  });
}

// Reports that the player leaves or retries, then runs `complete`. It changes neither the result
// nor InputEnabled. `complete` may be empty, and it is captured by value because the reply can
// come long after this call has returned.
void GameControl::RequestAbortStage(bool bRetry, std::function<void()> complete) {
    auto* b = board();
    if (!stageEditorPresent && !IsMainStage(b->stageType) && screens.eventStageEnd) {
        auto end = EventEnd(2);
        // EventEnd leaves the retry flag alone, so it is filled in here, the one place that uses
        // it.
        end.retry = bRetry;
        screens.eventStageEnd(
            end,
            [complete](bool) {
                if (complete) complete();
            },
            [] {});
        return;
    }
    if (stageEditorPresent || !IsMainStage(b->stageType)) {
        // Nothing to report: the caller goes on at once.
        if (complete) complete();
        // Without this return a local stage would go on to send an exit request.
        return;
    }
    Velmor::Game::ExitMainStageReq req;
    req.set_stageno(stageNo);
    req.set_stageuid(stageUId);
    req.set_usedmovecnt(b->turnUsedCount);
    req.set_isretry(bRetry);
    FillMap(b, req.mutable_clearblockmap());
    Server().exit(req,
                  {this,
                   [complete](const Velmor::Game::ExitMainStageRes&) {
                       if (complete) complete();
                   }},
                  [] {});
}

// The parameter hides the member of the same name: `next` captures the argument, and the member
// gets it only when FinishStage runs. As on a clear, the screen opens before FinishStage.
void GameControl::ShowResultFail(int preStarQty) {
    InputEnabled = true;
    board()->SetHighlight(true, 0.7f);
    // The fail screen follows the stage-failed effect.
    auto next = [this, preStarQty] {
        if (screens.showFail) screens.showFail(preStarQty);
        FinishStage(StageResult::Failed, preStarQty);
    };
    if (GameFailEff* fail = board()->_gameFailEff.Get()) {
        fail->ShowMissionFailEff(next);
        return;
    }
    PuzzleHooks::PlayEffSound("sfx_fail_01");
    StartRoutine(DelayedCall(kFailEffectSeconds, next));
}

// Offers a continue only on a main stage with an offerContinue hook; in every other case the stage
// fails at once.
void GameControl::RequestEnterContinueItemShop() {
    if (stageEditorPresent || !IsMainStage(board()->stageType) || !screens.offerContinue) {
        RequestFailStage();
        return;
    }
    auto* b = board();
    b->SetHighlight(true, 0, true, 0.7f);
    // TODO(puzzle): the smallest bomb timer of the board once bombs tick; -1 without bombs.
    const int smallestBomb = b->bombExplode ? 0 : -1;
    // FailTypeOf picks the offer from the turns left and the bomb value, which is 0 after a bomb
    // exploded and -1 otherwise.
    screens.offerContinue(static_cast<int>(FailTypeOf(b->turnCount(), smallestBomb)));
}

// Puts the stage back in play before the package is applied, so result and InputEnabled already
// stand at playing when SetEquipContinueItem runs.
void GameControl::ApplyContinue(int continueType) {
    engine::Log::Info("ApplyContinue {}", continueType);
    result = StageResult::Playing;
    InputEnabled = true;
    // The package's moves, bomb turns and specials; it ends in CompleteEquipItemEff.
    board()->SetEquipContinueItem(continueType);
}

// The common end of a cleared and a failed stage. Result and stars are set before onStageEnd,
// since its listener may read them from the control.
void GameControl::FinishStage(StageResult how, int preStars) {
    InputEnabled = true;
    result = how;
    preStarQty = preStars;
    // TODO(screens): "UI_ResultClear" / "UI_ResultFail" open here; the stage HUD shows the result.
    if (onStageEnd) onStageEnd(result);
}

// Also the way out when a clear or fail request gets no answer. With no onMoveToLobby hook it only
// logs.
void GameControl::MoveToLobby() {
    engine::Log::Info("MoveToLobby");
    // TODO(app): VXCommon.MoveScene("VXWorld") in single-scene mode.
    if (onMoveToLobby) onMoveToLobby();
}

// Takes a snapshot of the stage for the event screens, so later changes on the board do not reach
// it. The kind is 0 for a clear, 1 for a fail and 2 for an abort.
GameControl::StageEndScreens::EventEnd GameControl::EventEnd(int kind) {
    auto* b = board();
    StageEndScreens::EventEnd end;
    end.kind = kind;
    end.stageNo = stageNo;
    end.stageUId = stageUId;
    end.usedMoves = b->turnUsedCount;
    end.remainMoves = b->remainTurnCount;
    std::map<std::string, int> m;
    b->SaveBreakBlockInfo(m);
    end.blocks = std::move(m);
    return end;
}

}  // namespace game::puzzle
