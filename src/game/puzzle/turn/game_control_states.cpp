// The turn machine: states, transitions and the per-frame steps.
#include <fmt/format.h>
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/values/format.h"
#include "game/core/player_place.h"
#include "game/core/sound.h"
#include "game/core/tutorial_hooks.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_burst_control.h"
#include "game/puzzle/blocks/block_sushi.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_fishing.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"
#include "game/puzzle/gimmicks/tile_mole.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

using S = TurnState;
using Sig = VXQSignals;

std::string_view Name(TurnState s) {
    static constexpr std::string_view names[] = {"Top",        "Managing_Game", "Playing_Game",     "Start_Ani",
                                                 "Equip_Item", "Start_Falling", "Waiting_Swap",     "Waiting_Match",
                                                 "Bursting",   "Falling",       "ReadyForNextTurn", "WaitingResult",
                                                 "UsingItem",  "SuffleBlock",   "UsingPuzzleSkill"};
    return names[static_cast<int>(s)];
}

void GameControl::Awake() { instance = this; }

GameControl* GameControl::Instance() {
    if (!instance) engine::Log::Error("GameControl instance is null");
    return instance;
}

GameUIControl* GameControl::board() const { return _gameUI ? _gameUI.Get() : GameUIControl::instance; }

void GameControl::SetGameUI(GameUIControl* gameUI) { _gameUI = engine::Ref<GameUIControl>(gameUI); }

void GameControl::SetViewCamera(engine::Camera* camera) { _viewCamera = engine::Ref<engine::Camera>(camera); }

engine::Camera* GameControl::viewCamera() const { return _viewCamera.Get(); }

void GameControl::OnDestroy() {
    DeleteState(true);
    _gameUI.Reset();
    _swapBlocks = {};
    if (instance == this) instance = nullptr;
}

TurnState GameControl::Parent(TurnState s) {
    switch (s) {
        case S::Top: return S::Top;
        case S::Managing_Game: return S::Top;
        case S::Playing_Game: return S::Managing_Game;
        default: return S::Playing_Game;
    }
}

bool GameControl::IsIn(TurnState target) const {
    if (!_statesExist) return false;
    for (TurnState s = _state;; s = Parent(s)) {
        if (s == target) return true;
        if (s == S::Top) return false;
    }
}

bool GameControl::IsWaitingSwap() const {
    if (!_statesExist) return false;
    engine::Log::Debug("CurState = {} GameUIControl.effCount = {}", Name(_state), GameUIControl::effCount());
    return _state == S::Waiting_Swap;
}

void GameControl::DeleteState(bool bDestroy) {
    StopAllRoutines();
    // The routines that held the goal popup and the pre-game show are gone with the rest: a
    // stage started again on this controller shows them afresh.
    _missionPopupOpen = _equipShowRunning = false;
    _statesExist = false;
    if (!bDestroy) {
        _state = S::Top;
        _machine.ResetToTop();
    }
}

void GameControl::StopGame() {
    DeleteState(true);
    if (auto* b = board()) b->StopGame();
}

void GameControl::BindBoardWalls() {
    if (auto* b = board())
        b->blockedWall = [this](VXDirection d, BoardTile* a, BoardTile* c) { return BlockedWall(d, a, c); };
}

void GameControl::ArrangeBlock() {
    missionControl.ArrangeMission();
    // The planted move keeps clear of walls: the board knows them before it arranges.
    BindBoardWalls();
    if (auto* b = board()) {
        b->UpdateReverseDirection();
        b->SetClipInfo();
        b->ArrangeBlock();
    }
}

void GameControl::ReadyForGame() {
    DeleteState(false);
    CreateState();
    result = StageResult::Playing;
    BindBoardWalls();
    _state = S::Top;
    _machine.ResetToTop();
    TransitionTo(S::Managing_Game);
}

void GameControl::InitValue() {
    _swapable = _touch = _isSkillActivated = false;
    _hintTimer = _blinkTimer = _missionTime = _playingTime = 0;
    _dicUsedItemInfo.clear();
}

// ---- machine ---------------------------------------------------------------------------------

// The machine's signals carry the turn event; framework signals come before the turn's own.
struct TurnEvent : engine::fsm::Event {
    explicit TurnEvent(const VXEvent& e) : Event(engine::fsm::kUserSignal + static_cast<int>(e.sig)), event(e) {}
    const VXEvent& event;
};

engine::fsm::State** GameControl::StateSlot(TurnState state) {
    switch (state) {
        case S::Managing_Game: return &m_Managing_Game;
        case S::Playing_Game: return &m_Playing_Game;
        case S::Start_Ani: return &m_Start_Ani;
        case S::Equip_Item: return &m_Equip_Item;
        case S::Start_Falling: return &m_Start_Falling;
        case S::Waiting_Swap: return &m_Waiting_Swap;
        case S::Waiting_Match: return &m_Waiting_Match;
        case S::Bursting: return &m_Bursting;
        case S::Falling: return &m_Falling;
        case S::ReadyForNextTurn: return &m_ReadyForNextTurn;
        case S::Waiting_Result: return &m_Waiting_Result;
        case S::Using_Item: return &m_Using_Item;
        case S::Shuffle_Block: return &m_Shuffle_Block;
        case S::Using_PuzzleSkill: return &m_Using_PuzzleSkill;
        default: return nullptr;
    }
}

engine::fsm::State* GameControl::StateHandle(TurnState state) {
    engine::fsm::State** slot = StateSlot(state);
    return slot ? *slot : _machine.Top();
}

void GameControl::CreateState() {
    _statesExist = true;
    if (m_Managing_Game) return;
    // Parents come before their children in the enumeration.
    for (int i = static_cast<int>(S::Managing_Game); i <= static_cast<int>(S::Using_PuzzleSkill); ++i) {
        const TurnState state = static_cast<TurnState>(i);
        *StateSlot(state) = _machine.CreateState(
            std::string(Name(state)), StateHandle(Parent(state)), [this, state](const engine::fsm::Event& e) {
                using engine::fsm::Reply;
                switch (e.signal) {
                    case engine::fsm::kEntrySignal:
                        _state = state;
                        Enter(state);
                        return Reply::Handled;
                    case engine::fsm::kExitSignal: Exit(state); return Reply::Handled;
                    case engine::fsm::kInitSignal: Init(state); return Reply::Handled;
                    default:
                        return HandleSignal(state, static_cast<const TurnEvent&>(e).event) ? Reply::Handled
                                                                                           : Reply::Unhandled;
                }
            });
    }
}

void GameControl::Dispatch(const VXEvent& e) {
    if (!_statesExist) return;
    _machine.Dispatch(TurnEvent(e));
}

// Exits up to the common ancestor, entries down to the target, then the target's init; a
// transition to the current state exits and re-enters it.
void GameControl::TransitionTo(TurnState target) {
    if (!_statesExist) return;
    _machine.Transition(StateHandle(target));
}

void GameControl::Enter(TurnState s) {
    trail.push_back(s);
    auto* b = board();
    switch (s) {
        case S::Playing_Game: PrepareGame(); break;
        case S::Start_Ani: SetMissionPopupEvent(); break;
        case S::Start_Falling:
            b->_skipTurnProcess = true;
            b->SetSkipRailProcess(true);
            break;
        case S::Waiting_Swap:
            _hintTimer = 0;
            b->_skipTurnProcess = b->_cleanDust = false;
            b->SetSkipRailProcess(false);
            b->SetSkipSwitchProcess(false);
            b->SetSelectItemType(StageGameItemSId::Unused);
            b->UpdateButtonState(false);
            b->InitSoundFlag();
            b->_comboCount = 0;
            b->_hashIgoreTileFeature.Clear();
            b->_hashTileToBurst.Clear();
            break;
        case S::Falling:
            isFallingEnded = false;
            b->CheckFallBlock();
            break;
        case S::Waiting_Result: b->UpdateButtonState(true); break;
        case S::Shuffle_Block:
            b->_skipTurnProcess = true;
            b->SetSkipRailProcess(true);
            break;
        case S::Using_Item:
            _touch = false;
            b->UpdateButtonState(true);
            b->_skipTurnProcess = true;
            b->SetSkipRailProcess(true);
            break;
        case S::Using_PuzzleSkill:
            _touch = false;
            b->UpdateButtonState(true);
            break;
        default: break;
    }
}

void GameControl::Exit(TurnState s) {
    if (s == S::Waiting_Swap)
        if (auto* b = board()) b->UpdateButtonState(true);
}

// Play starts: the goal's show counters start from 0, the moles placed at the arrangement
// come out and the gift boxes start counting.
void GameControl::StartGimmicks() {
    GameUIControl* b = board();
    if (!b) return;
    switch (b->missionType()) {
        case MissionType::FindMole:
            Mole::SetMoleActionCount(0);
            b->ShowMole();
            break;
        case MissionType::Fishing: FishingHole::fishingHoleAni = 0; break;
        case MissionType::MakeSushi: SushiBlock::SetSushiMakeAni(0); break;
        default: break;
    }
    if (b->hasGiftBox()) b->ShowGiftBox();
}

void GameControl::Init(TurnState s) {
    switch (s) {
        case S::Managing_Game: TransitionTo(S::Playing_Game); break;
        case S::Playing_Game:
            // The editor's play skips the start show and so starts the gimmicks at once.
            if (stageEditorPresent) StartGimmicks();
            TransitionTo(stageEditorPresent ? S::Start_Falling : S::Start_Ani);
            break;
        case S::Start_Falling: StartRoutine(StartFallDelay()); break;
        default: break;
    }
}

engine::Routine GameControl::StartFallDelay() {
    co_await engine::Seconds(kStartFallDelay);
    CheckStartFallBlock();
}

engine::Routine GameControl::DelayedCall(float seconds, std::function<void()> call) {
    co_await engine::Seconds(seconds);
    call();
}

engine::Routine GameControl::MissionPopup() {
    // The goal popup holds the start for its two seconds, then leaves on its own.
    _missionPopupOpen = true;
    const bool shown = PuzzleHooks::openMissionPopup && PuzzleHooks::openMissionPopup();
    co_await engine::Seconds(kMissionPopupSeconds);
    if (shown && PuzzleHooks::closeMissionPopup) PuzzleHooks::closeMissionPopup();
    _missionPopupOpen = false;
    Dispatch(Sig::START_SIG);
}

engine::Routine GameControl::MissionPopupDuringPlay() {
    const bool shown = PuzzleHooks::openMissionPopup && PuzzleHooks::openMissionPopup();
    if (shown) {
        co_await engine::Seconds(kMissionPopupSeconds);
        if (PuzzleHooks::closeMissionPopup) PuzzleHooks::closeMissionPopup();
    }
    // A lesson's stage plays without its pre-game items; the goal popup that ends the lesson
    // brings them on now.
    if (!_isSkillActivated) {
        GotoEquipItemSignal();
        co_return;
    }
    // A lesson already learnt ends with this popup, after the board began waiting for a swap
    // with its buttons held for the lesson: they are freed now, not only after the next move.
    if (_state == S::Waiting_Swap && board() && board()->selectItemType() == StageGameItemSId::Unused)
        board()->UpdateButtonState(false);
}

void GameControl::CheckStartFallBlock() {
    if (_state == S::Start_Falling)
        Dispatch(Sig::CHECK_FALL_SIG);
    else
        engine::Log::Error("******************** CheckFallBlock false");
}

void GameControl::SetMissionPopupEvent() {
    // A lesson shows the goal itself: the board starts at once, so that a lesson's forced swap
    // finds it waiting for one. The start is sent from inside the entry on purpose: the machine
    // lets this inner transition have the last word, and no frame passes in Start_Ani, where a
    // lesson the server already had would open the goal popup over the falling board and let
    // the boosts play under it at the first turn end.
    Dispatch(PuzzleHooks::InGameTutorial() ? Sig::START_SIG : Sig::SHOW_MISSION_POPUP_SIG);
}

bool GameControl::IsReadyForNextSceneTutorial() const { return _state == S::Waiting_Swap || _state == S::Start_Ani; }

void GameControl::PrepareGame() {
    // The lobby's winter look brings the stage's winter tune.
    const char* music = PuzzleHooks::christmasOpen ? "bgm_event_christmas_01"
                        : PlayerPlace::Winter()    ? "bgm_ingame_Xmas"
                                                   : "bgm_ingame";
    Sound::Music(music, true, kMusicFade, kMusicFade);
    if (PuzzleHooks::initBackground) PuzzleHooks::initBackground();
    InitValue();
}

bool GameControl::ShowMissionPopup() {
    engine::Log::Debug("ShowMissionPopup curstate = {}", Name(_state));
    if (!IsReadyForNextSceneTutorial()) return false;
    Dispatch(Sig::SHOW_MISSION_POPUP_SIG);
    return true;
}

void GameControl::GotoEquipItemSignal() {
    engine::Log::Info("GotoEquipItemSignal");
    if (IsReadyForNextSceneTutorial()) Dispatch(Sig::EQUIP_ITEM_SIG);
}

void GameControl::SetEventMissionClear() {
    engine::Log::Info("SetEventMissionClear");
    Dispatch(Sig::MISSION_CLEAR_SIG);
}

void GameControl::SetEventMissionClearEff() {
    engine::Log::Info("SetEventMissionClearEff");
    Dispatch(Sig::MISSION_CLEAR_EFF_SIG);
}

void GameControl::CompleteEquipItemEff() {
    auto* b = board();
    if (b->IsHighlighting()) return;
    // A board left without a move is shuffled whatever the state; otherwise only a turn that
    // waits for the show goes on from here.
    if (!b->CheckMatchable()) {
        Dispatch(Sig::SHUFFLE_START_SIG);
        return;
    }
    if (_state == S::Start_Ani)
        Dispatch(Sig::START_SIG);
    else if (_state == S::Waiting_Result)
        Dispatch(Sig::CONTINUE_ITEM_SIG);
    else if (_state == S::Using_Item)
        Dispatch(Sig::WAIT_SWAP_SIG);
}

bool GameControl::HandleSignal(TurnState s, const VXEvent& e) {
    auto* b = board();
    switch (s) {
        case S::Start_Ani:
            switch (e.sig) {
                case Sig::START_SIG:
                    StartGimmicks();
                    TransitionTo(S::Start_Falling);
                    return true;
                case Sig::EQUIP_ITEM_SIG:
                    RunEquipShow();  // the pre-game item show sets _isSkillActivated, then START_SIG
                    return true;
                case Sig::SHOW_MISSION_POPUP_SIG:
                    if (!_missionPopupOpen) StartRoutine(MissionPopup());
                    return true;
                case Sig::APPEAR_CHARACTER_SIG: Dispatch(Sig::START_SIG); return true;
                default: return false;
            }
        case S::Equip_Item:
            switch (e.sig) {
                case Sig::EQUIP_ITEM_SIG:
                    RunEquipShow();  // the pre-game item show sets _isSkillActivated, then START_SIG
                    return true;
                case Sig::START_SIG:
                    TransitionTo(S::Start_Falling);
                    Dispatch(Sig::CHECK_FALL_SIG);
                    return true;
                default: return false;
            }
        case S::Start_Falling:
            if (e.sig != Sig::CHECK_FALL_SIG) return false;
            TransitionTo(S::Falling);
            return true;
        case S::Waiting_Swap:
            switch (e.sig) {
                case Sig::EQUIP_ITEM_SIG:
                case Sig::SWAP_BLOCK_SIG:
                case Sig::SELECT_ITEM_SIG: {
                    const TurnState to = e.sig == Sig::EQUIP_ITEM_SIG   ? S::Equip_Item
                                         : e.sig == Sig::SWAP_BLOCK_SIG ? S::Waiting_Match
                                                                        : S::Using_Item;
                    TransitionTo(to);
                    Dispatch(e);
                    return true;
                }
                case Sig::MATCHING_SIG:
                    if (!stageEditorPresent) return true;
                    b->HideHint();
                    TransitionTo(S::Bursting);
                    return true;
                case Sig::EQUIP_PUZZLESKILL_SIG:
                    TransitionTo(S::Using_PuzzleSkill);
                    Dispatch(Sig::READY_PUZZLESKILL_SIG);
                    return true;
                case Sig::SHOW_MISSION_POPUP_SIG:
                    StartRoutine(MissionPopupDuringPlay());  // over a board that already waits for a swap
                    return true;
                default: return false;
            }
        case S::Waiting_Match: return HandleWaitingMatch(e);
        case S::Bursting:
            switch (e.sig) {
                case Sig::MATCHING_SIG:
                    if (e.match)
                        e.match->Burst();
                    else if (e.special)
                        BurstSpecialMatch(e.first.Get(), e.second.Get());
                    else
                        b->BurstMatchedTileList();
                    return true;
                case Sig::START_FALL_SIG: TransitionTo(S::Falling); return true;
                case Sig::BONUS_TIME_SIG: b->BurstBonusBlocks(); return true;
                case Sig::BURST_POPBLOCK_SIG: b->BurstPopBlocks(); return true;
                default: return false;
            }
        case S::Falling:
            if (e.sig == Sig::END_FALL_SIG) {
                engine::Log::Debug("END_FALL_SIG");
                if (isFallingEnded || CheckTransitBurst()) return true;
                isFallingEnded = true;
                TransitionTo(S::ReadyForNextTurn);
                // A sushi being made or a fish being caught holds the check: the sushi's end
                // (CheckFallBlock) or the vanished hole (EndMissionEff) moves the turn on.
                auto* b = board();
                const MissionType goal = b ? b->missionType() : MissionType::None;
                const bool sushiWait =
                    goal == MissionType::MakeSushi && b->skipTurnProcess() && SushiBlock::sushiMakeAni() >= 1;
                const bool fishWait =
                    goal == MissionType::Fishing &&
                    (missionControl.IsMissionUpdating() || (b->skipTurnProcess() && FishingHole::fishingHoleAni >= 1));
                if (!sushiWait && !fishWait) Dispatch(Sig::CHECK_CLEAR_SIG);
                return true;
            }
            if (e.sig == Sig::TOBBO_MOVE_SIG) {
                TransitionTo(S::Bursting);
                return true;
            }
            return false;
        case S::ReadyForNextTurn: return HandleReadyForNextTurn(e);
        case S::Waiting_Result: return HandleWaitingResult(e);
        case S::Shuffle_Block: return HandleShuffle(e);
        case S::Using_Item: return HandleUsingItem(e);
        case S::Using_PuzzleSkill: return HandleUsingPuzzleSkill(e);
        default: return false;
    }
}

bool GameControl::HandleWaitingMatch(const VXEvent& e) {
    switch (e.sig) {
        case Sig::SWAP_BLOCK_SIG:
            if (e.cross) e.cross->StartCrossAni();
            return true;
        case Sig::RESTORE_BLOCK_SIG:
            Sound::Play("sfx_block_23");
            if (e.cross) e.cross->StartCrossAni();
            return true;
        case Sig::WAIT_SWAP_SIG: TransitionTo(S::Waiting_Swap); return true;
        case Sig::MATCHING_SIG:
            // A lesson waiting for a forced swap hears of every swap that matched.
            if (PuzzleHooks::LessonRunning() && PuzzleHooks::tutorialBlockMatched)
                PuzzleHooks::tutorialBlockMatched(e.first.Get(), e.second.Get());
            board()->HideHint();
            TransitionTo(S::Bursting);
            Dispatch(e);
            return true;
        default: return false;
    }
}

bool GameControl::HandleReadyForNextTurn(const VXEvent& e) {
    switch (e.sig) {
        case Sig::MATCHING_SIG:
            if (!CheckTransitBurst()) EndTurn();
            return true;
        case Sig::END_TURN_SIG: TurnDecision(); return true;
        case Sig::CHECK_CLEAR_SIG: ClearCheck(); return true;
        case Sig::CHECK_FALL_SIG: TransitionTo(S::Falling); return true;
        case Sig::CHECK_PRE_REMAIN_ACTION_SIG:
        case Sig::CHECK_POST_REMAIN_ACTION_SIG: return true;
        default: return false;
    }
}

bool GameControl::HandleWaitingResult(const VXEvent& e) {
    switch (e.sig) {
        case Sig::MISSION_CLEAR_SIG: ClearRoad(); return true;
        case Sig::MISSION_FAIL_SIG: FailRoad(); return true;
        case Sig::SHUFFLE_START_SIG:
            TransitionTo(S::Shuffle_Block);
            Dispatch(Sig::SHUFFLE_START_SIG);
            return true;
        case Sig::CONTINUE_ITEM_SIG: TransitionTo(S::Waiting_Swap); return true;
        case Sig::MISSION_CLEAR_EFF_SIG:
            engine::Log::Info("VXQSignals.MISSION_CLEAR_EFF_SIG");
            if (PuzzleHooks::InGameTutorial() && PuzzleHooks::tutorialEndGame) PuzzleHooks::tutorialEndGame();
            StartRoutine(DelayedCall(kResultDelay, [this] { PopupProcess_Clear(); }));
            return true;
        case Sig::NEXT_STAGE_SIG: board()->NextStageScene(); return true;
        default: return false;
    }
}

bool GameControl::HandleShuffle(const VXEvent& e) {
    auto* b = board();
    switch (e.sig) {
        case Sig::SHUFFLE_START_SIG: b->RefreshBlock(false); return true;
        case Sig::SHUFFLE_ITEM_START_SIG: b->RefreshBlock(true); return true;
        case Sig::SHUFFLE_END_SIG:
            // A shuffle that leaves no move fails the stage; a run it left bursts like any match.
            if (CheckTransitBurst()) return true;
            // No turn end follows a shuffle that made no run: a bitten bait is taken here.
            b->RefreshMissedFish();
            if (b->CheckMatchable()) {
                TransitionTo(S::Waiting_Swap);
            } else {
                TransitionTo(S::Waiting_Result);
                Dispatch(Sig::MISSION_FAIL_SIG);
            }
            return true;
        default: return false;
    }
}

// ---- steps --------------------------------------------------------------------------------------

void GameControl::Update() {
    if (!_statesExist) return;
    const float dt = engine::Time::Delta();
    switch (_state) {
        case S::Waiting_Swap: SwapInput(); break;
        case S::Falling: FallStep(); break;
        case S::Bursting: BurstStep(); break;
        case S::Using_Item: ItemInput(); break;
        case S::Using_PuzzleSkill: PuzzleSkillInput(); break;
        default: break;
    }
    _blinkTimer += dt;
    if (_blinkTimer >= BLINK_TIME) {
        _blinkTimer = 0;
        if (auto* b = board()) b->ShowBlinkBlockEff();
    }
    if (board() && board()->missionType() == MissionType::FindFake) {
        _missionTime += dt;
        if (_missionTime >= kFakeReminder) {
            _missionTime = 0;
            board()->ShowFakeMissionBlock();
        }
    }
    _playingTime += dt;
    happiness.Step(dt);
}

void GameControl::BurstStep() {
    auto* b = board();
    for (auto& t : b->_hashAdjacentTileFeature.Snapshot())
        if (t && !b->_hashTileToBurst.Contains(t) && !b->_hashIgoreTileFeature.Contains(t)) {
            t->Burst(nullptr, false, false);  // the cell's gimmicks take the hit
        }
    b->_hashAdjacentTileFeature.Clear();
    b->_hashIgoreTileFeature.Clear();
    b->_hashTileToBurst.Clear();
    b->EquipHeartTiles();
    if (b->FallBlocks() == 0) {
        if (!b->_hashBlockJustMade.Empty()) {
            b->_hashBlockJustMade.Clear();
        } else if (GameUIControl::burstCount() == 0 && GameUIControl::effCount() == 0 && !b->hasEffect()) {
            b->_hashIgnoreHeartTile.Clear();
            if (CheckMatchBlock()) {
                SetComboCount(b->comboCount() + 1);
            } else {
                Dispatch(Sig::START_FALL_SIG);
            }
        }
    }
    PlayBurstSound();
}

void GameControl::PlayBurstSound() {
    // Stones crack louder the more broke this frame.
    if (Stone::burstCount > 0)
        Sound::Play(Stone::burstCount == 1   ? "sfx_gimmick_02"
                    : Stone::burstCount == 2 ? "sfx_gimmick_03"
                                             : "sfx_gimmick_04");
    Stone::burstCount = 0;
    if (Block::burstPopcornCount > 0) Sound::Play("sfx_mission_20_3");
    // One of the seven match sounds, drawn from the engine's random, when blocks broke.
    if (Block::burstCount > 0) Sound::Play(engine::Format("sfx_block_{0:00}", engine::Random::Range(1, 8)));
    Block::burstCount = 0;
    Block::burstPopcornCount = 0;
}

void GameControl::EndMissionEff() {
    engine::Log::Info("EndMissionEff   -- CurState = {}", Name(_state));
    Dispatch(Sig::CHECK_CLEAR_SIG);
}

bool GameControl::CheckMatchBlock() {
    if (_state != S::Bursting) return false;
    auto* b = board();
    if (!b->_hashBlockToBurstTwice.Empty()) {
        bool any = false;
        for (auto& blk : b->_hashBlockToBurstTwice.Snapshot()) {
            if (blk && blk->tile()) {
                blk->SetState(BlockState::None);
                if (blk->burstControl()) blk->burstControl()->burstReserve = false;
                blk->tile()->Burst(nullptr, false, false);
                any = true;
            }
            b->_hashBlockToBurstTwice.Remove(blk);
        }
        if (any) return true;
        engine::Log::Error("hashBlockToBurstTwice.Count > 0 && result == false!!");
    }
    if (b->CheckBreakable(false)) {
        MergeMatchBlocks();
        b->BurstMatchedTileList();
        return true;
    }
    if (b->CheckPinwheelCompleted()) return true;
    return false;
}

bool GameControl::CheckTransitBurst() {
    if (_state == S::Bursting) return false;
    auto* b = board();
    const bool found = b->CheckBreakable(false);
    if (!b->_hashBlockToBurstTwice.Empty() || !b->hashPinwheelCompleted.Empty() || found) {
        TransitionTo(S::Bursting);
        return true;
    }
    return false;
}

void GameControl::FallStep() {
    auto* b = board();
    if (b->FallBlocks() > 0 || GameUIControl::effCount() > 0 || b->hasEffect()) return;
    // The RemoveNumber order moves on, one number a frame.
    if (_isSkillActivated && b->missionType() == MissionType::RemoveNumber && b->EnableNextNumber()) return;
    Dispatch(Sig::END_FALL_SIG);
}

void GameControl::ClearCheck() {
    auto* b = board();
    if (missionControl.IsMissionClear()) {
        engine::Log::Info("Mission Clear!!!!");
        TransitionTo(S::Waiting_Result);
        if (missionControl.IsMissionClearEff()) {
            engine::Log::Info("MISSION_CLEAR_SIG");
            SetEventMissionClear();
        } else {
            engine::Log::Info("MISSION_CLEAR_EFF_SIG");
            b->UpdateBrokenMaterialCount();
            SetEventMissionClearEff();
        }
        return;
    }
    b->CheckEndAction([this] { AfterEndActions(); });
}

void GameControl::AfterEndActions() {
    if (_state != S::ReadyForNextTurn) return;
    auto* b = board();
    // The combo reward burst the whole board: the turn bursts, falls and refills first.
    if (b->comboBurstBoard) {
        b->comboBurstBoard = false;
        TransitionTo(S::Bursting);
        return;
    }
    if (CheckTransitBurst()) return;
    b->CheckMoveRail([this](bool railMoved) { AfterRailStep(railMoved); });
}

void GameControl::AfterRailStep(bool railMoved) {
    if (_state != S::ReadyForNextTurn) return;
    auto* b = board();
    if (!railMoved && !b->CheckJewelBoxCompleted()) {
        // After an item the gimmicks' own shows are waited for instead of the turn-end pass.
        if (b->selectItemType() != StageGameItemSId::Unused)
            b->UsedItemRemainAction();
        else if (b->skipTurnProcess())
            EndTurn();
        else
            b->CheckTurnEndAction();
        return;
    }
    b->waitJewelBoxCompleteCount = 0;
    if (!CheckTransitBurst()) CheckFallBlock();
}

void GameControl::TurnDecision() {
    auto* b = board();
    if (b->missionType() == MissionType::Fishing) b->SetFishingHoleWaitingState();
    const bool bombExploded = b->IsBombExplode();
    // A tower floor reached with no moves left plays on until its plus-moves are granted (the
    // pre-game show); a tower without plus-moves fails from then on like any stage.
    const bool outOfMoves =
        b->turnCount() == 0 && (b->stageType != kTowerStage || b->usedPlusMoveCount > 0 || _isSkillActivated);
    // Missed fish are settled once a turn, when the turn decides where play goes on (the
    // shuffle settles them itself when it ends); the opening turn has none to settle.
    if (outOfMoves || bombExploded) {
        b->RefreshMissedFish();
        b->UpdateBrokenMaterialCount();
        TransitionTo(S::Waiting_Result);
        Dispatch(Sig::MISSION_FAIL_SIG);
        return;
    }
    // A lesson plays on without the pre-game items: the goal popup that ends it brings them.
    const bool lesson = PuzzleHooks::LessonRunning();
    if (_isSkillActivated || lesson) {
        if (b->CheckMatchable()) {
            b->RefreshMissedFish();
            b->UpdateBrokenMaterialCount();
            TransitionTo(S::Waiting_Swap);
        } else if (b->CheckRefreshCategory()) {
            TransitionTo(S::Shuffle_Block);
            Dispatch(Sig::SHUFFLE_START_SIG);
        } else {
            b->RefreshMissedFish();
            b->UpdateBrokenMaterialCount();
            TransitionTo(S::Waiting_Result);
            Dispatch(Sig::MISSION_FAIL_SIG);
        }
        return;
    }
    b->UpdateBrokenMaterialCount();
    TransitionTo(S::Equip_Item);
    Dispatch(Sig::EQUIP_ITEM_SIG);
}

void GameControl::ClearRoad() {
    auto* b = board();
    b->HideHint();
    b->SetMaxCategory(7);
    // Tower floors below the tenth send nothing: the next floor follows. The tenth ends the
    // run as any stage ends: specials left burst, then the moves left turn into happiness.
    if (b->stageType == kTowerStage && b->selectedStage <= kTowerLastFloor - 1) {
        Dispatch(Sig::NEXT_STAGE_SIG);
        return;
    }
    const int pops = b->GetBurstPopBlocks();
    if (pops > 0) {
        b->SetHighlight(false, 0, true, kPopBlockCurtainAlpha);
        TransitionTo(S::Bursting);
        Dispatch(Sig::BURST_POPBLOCK_SIG);
    } else if (b->turnCount() > 0) {
        TransitionTo(S::Bursting);
        Dispatch(Sig::BONUS_TIME_SIG);
    } else {
        StartRoutine(_checkEndEffect());
    }
}

void GameControl::FailRoad() {
    board()->HideHint();
    InputEnabled = false;
    if (board()->stageType == kTowerStage) {
        // The tower offers its continue three times on each floor (the count starts again
        // with every floor), then the run ends on the floor before.
        if (failCount && failCount() > kTowerContinues)
            RequestClearPankoroTowerEventStage(true);
        else
            StartRoutine(DelayedCall(kResultDelay, [this] { RequestEnterContinueItemShop(); }));
        return;
    }
    // A bomb that went off is offered a continue even with moves left (bomb turns are sold).
    if ((stageEditorPresent || board()->turnCount() > 0) && !board()->IsBombExplode()) {
        RequestFailStage();
        return;
    }
    StartRoutine(DelayedCall(kResultDelay, [this] { RequestEnterContinueItemShop(); }));
}

bool GameControl::IsBreakable(bool bSwapping) { return board()->CheckBreakable(bSwapping); }
bool GameControl::IsMatchable() { return board()->CheckMatchable(); }

void GameControl::MergeMatchBlocks() {
    auto* b = board();
    b->MergeBreakable();
    b->CheckWaffle();
    b->MakeFeature();
}

bool GameControl::BlockedWall(VXDirection direction, BoardTile* first, BoardTile* second) const {
    // A cell stores walls only on its North and West edges.
    BoardTile* cell = nullptr;
    VXDirection edge = VXDirection::None;
    switch (direction) {
        case VXDirection::South: cell = second, edge = VXDirection::North; break;
        case VXDirection::East: cell = second, edge = VXDirection::West; break;
        case VXDirection::North: cell = first, edge = VXDirection::North; break;
        case VXDirection::West: cell = first, edge = VXDirection::West; break;
        default: return false;
    }
    if (!cell) return true;
    if (!cell->HasTileFeature(TileProperty::Wall)) return false;
    return cell->HasWall(edge);
}

}  // namespace game::puzzle
