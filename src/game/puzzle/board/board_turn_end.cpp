// The turn-end pass: the end actions, then the gimmick pass once per move.
#include "engine/core/log.h"
#include "game/puzzle/blocks/block_sushi.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_fishing.h"
#include "game/puzzle/gimmicks/tile_gift_box.h"
#include "game/puzzle/gimmicks/tile_mole.h"
#include "game/puzzle/gimmicks/tile_waffle.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

namespace {
constexpr double kGimmickWait = 0.5;
constexpr double kGiftBoxWait = 2.0;
// The stage bound is exclusive and the move count must match exactly: stage 5 gives no warning,
// stage 6 gives one when `_turnCount` is 5.
constexpr int kWarnMoves = 5, kWarnFromStage = 5;
}  // namespace

// `next` runs from the routine after its last step, past at least one end-of-frame wait. It is
// called without an emptiness test, so it must hold a callable.
void GameUIControl::CheckEndAction(std::function<void()> next) { StartRoutine(_checkEndAction(std::move(next))); }

engine::Routine GameUIControl::_checkEndAction(std::function<void()> next) {
    engine::Log::Error("************* _checkEndAction Start");
    // Fully mixed waffle groups bake, diagonal by diagonal.
    co_await CheckWaffleMixed();
    co_await CheckGiftBox();
    if (CheckPopcornPotAction()) co_await engine::Seconds(kPopcornWait);
    engine::Log::Error("CheckJewelBox Start!!");
    _jewelBoxCheck.Invoke();
    while (waitJewelBoxCount >= 1) co_await engine::NextFrame();
    engine::Log::Error("CheckJewelBox End!!");
    // A combo that bursts the whole board here leaves the turn to the bursts (the turn
    // controller goes back to bursting instead of judging an emptied board).
    bool comboBurst = false;
    // The callback writes to a local of this routine, which stays alive because the call is
    // awaited. `comboBurstBoard` is only raised here; a false result leaves it as it was.
    co_await SetSkillComboItem([&comboBurst](bool burst) { comboBurst = burst; });
    if (comboBurst) comboBurstBoard = true;
    engine::Log::Error("************* _checkEndAction End");
    co_await engine::EndOfFrame();
    next();
}

// The count is read once, after the check has been invoked. Whether it is 1 or 3, the cost is the
// same single wait of 2 seconds.
engine::Routine GameUIControl::CheckGiftBox() {
    _giftBoxCompleteCheck.Invoke();
    if (GiftBox::effCount > 0) co_await engine::Seconds(kGiftBoxWait);
}

void GameUIControl::ShowGiftBox() {
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y); t && t->featureControl())
                if (GiftBox* g = t->featureControl()->GetTileFeature<GiftBox>("GiftBox")) g->ResetGiftBox();
}

void GameUIControl::CheckTurnEndAction() { StartRoutine("_checkTurnEndAction", _checkTurnEndAction()); }

// Gimmicks act in a fixed order, and their results are kept as flags. The flags pick one way on at
// the end: the fall check, the transit burst check or the end of the turn.
engine::Routine GameUIControl::_checkTurnEndAction() {
    while (effCount() > 0 || hasEffect()) co_await engine::NextFrame();
    if (progressStage > kWarnFromStage && _turnCount == kWarnMoves) AnimRemainFiveTurn();
    _chainCreatorCheck.Invoke();
    const bool isCoolerActivated = CheckCooler();
    // A cooler that blew keeps the pass until its effects have landed, counted or listed.
    if (isCoolerActivated)
        while (effCount() > 0 || hasEffect()) co_await engine::NextFrame();
    if (CheckFishingHoleAction()) co_await engine::Seconds(kGimmickWait);
    const bool isDustSpread = CheckDust();
    if (isDustSpread) co_await engine::Seconds(kGimmickWait);
    const bool isStarChanged = CheckStar();
    const bool isBombChanged = CheckBombChanged();
    // Stars and bombs share one half-second wait, which passes before `CheckBomb` runs.
    if (isStarChanged || isBombChanged) co_await engine::Seconds(kGimmickWait);
    CheckBomb();
    bool isStolen = false;
    // For these two goals the fall check follows on every pass that reaches it, and it outranks
    // the dust, star, cooler and bomb flags.
    switch (_missionType) {
        case MissionType::Fishing:
        case MissionType::MakeSushi: isStolen = true; break;
        default: break;
    }
    if (_missionType == MissionType::Fishing) {
        while (FishingHole::fishingHoleAni > 0) co_await engine::NextFrame();
    }
    if (_missionType == MissionType::MakeSushi)
        while (SushiBlock::sushiMakeAni() > 0) co_await engine::NextFrame();
    if (_missionType == MissionType::FindMole) {
        while (Mole::moleActionCount() > 0) co_await engine::NextFrame();
        // Mole actions already running have finished by now. The wait after this call covers those
        // it starts, so the fall check comes after both.
        isStolen = CheckMoleAction();
        while (Mole::moleActionCount() > 0) co_await engine::NextFrame();
    }
    while (waitJewelBoxCount >= 1) co_await engine::NextFrame();
    auto* control = GameControl::instance;
    if (!control) co_return;
    if (isStolen) {
        engine::Log::Info("CheckFallBlock");
        _skipTurnProcess = true;
        control->CheckFallBlock();
    } else if (isDustSpread || isStarChanged || isCoolerActivated || isBombChanged) {
        _skipTurnProcess = true;
        // A true result leaves `EndTurn` uncalled here; false ends the turn at once.
        if (!control->CheckTransitBurst()) control->EndTurn();
    } else {
        control->EndTurn();
    }
}

}  // namespace game::puzzle
