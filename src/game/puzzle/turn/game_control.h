#pragma once
// The turn controller of the puzzle scene: a hierarchical state machine that decides when
// the player may swap, turns a swap into a match or a swap back, waits for bursts and
// falls to settle, checks the goal, runs the turn-end pass and ends in the next swap, a
// shuffle, the clear road or the fail road. One scene component, shared as `instance`.
//
// Dispatch is synchronous and re-entrant: the new state is current as soon as a
// transition returns, a handler may dispatch further signals, and the nested dispatch
// ends before the outer one goes on. A signal no state handles is dropped.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Struct.pb.h"
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/fsm/state_machine.h"
#include "game/core/singleton.h"
#include "game/core/stage_type.h"
#include "game/puzzle/board/board_types.h"
#include "game/puzzle/goals/mission_control.h"
#include "game/puzzle/stage/happiness_control.h"
#include "game/puzzle/stage/stage_items.h"

namespace engine {
class Camera;
}  // namespace engine

namespace Velmor::Game {
class ClearMainStageReq;
class ClearMainStageRes;
class FailMainStageReq;
class FailMainStageRes;
class ExitMainStageReq;
class ExitMainStageRes;
}  // namespace Velmor::Game

namespace game::puzzle {

class Block;
class BoardTile;
class GameUIControl;
struct StageEndReply;
struct StageEndReport;

enum class VXQSignals : int {
    Q_INIT_SIG = 1,
    Q_ENTRY_SIG = 2,
    Q_EXIT_SIG = 3,
    START_SIG = 4,
    EQUIP_ITEM_SIG,
    SWAP_BLOCK_SIG,
    RESTORE_BLOCK_SIG,
    WAIT_SWAP_SIG,
    MATCHING_SIG,
    START_BURSTING_SIG,
    START_FALL_SIG,
    END_FALL_SIG,
    END_TURN_SIG,
    CHECK_CLEAR_SIG,
    CHECK_FALL_SIG,
    BONUS_TIME_SIG,
    BURST_POPBLOCK_SIG,
    MISSION_CLEAR_SIG,
    MISSION_FAIL_SIG,
    SELECT_ITEM_SIG,
    CANCEL_ITEM_SIG,
    USED_ITEM_SIG,
    BURST_ITEM_SIG,
    SHUFFLE_START_SIG,
    SHUFFLE_ITEM_START_SIG,
    SHUFFLE_END_SIG,
    TOBBO_MOVE_SIG,
    CONTINUE_ITEM_SIG,
    MISSION_CLEAR_EFF_SIG,
    SHOW_MISSION_POPUP_SIG,
    APPEAR_CHARACTER_SIG,
    SHOW_POPCORN_TIME_SIG,
    CHECK_PRE_REMAIN_ACTION_SIG,
    CHECK_POST_REMAIN_ACTION_SIG,
    EQUIP_PUZZLESKILL_SIG,
    SHOW_PUZZLESKILL_SIG,
    READY_PUZZLESKILL_SIG,
    USING_PUZZLESKILL_SIG,
    NEXT_STAGE_SIG,
};

enum class TurnState {
    Top,
    Managing_Game,
    Playing_Game,
    Start_Ani,
    Equip_Item,
    Start_Falling,
    Waiting_Swap,
    Waiting_Match,
    Bursting,
    Falling,
    ReadyForNextTurn,
    Waiting_Result,
    Using_Item,
    Shuffle_Block,
    Using_PuzzleSkill,
};
std::string_view Name(TurnState state);

class GameControlCross;
class GameControlMatchingEvent;

// A signal record; the swap and match events carry the block pair and direction, and the
// event object that does their work (GameControl::SwapEvent, RestoreEvent, NormalMatch,
// SpecialMatch) when a state hands it on.
struct VXEvent {
    VXQSignals sig;
    engine::Ref<Block> first, second;
    VXDirection direction = VXDirection::None;
    bool special = false;  // a special match: both swapped blocks are specials
    // The item and skill events: the target cell and the item or skill id.
    engine::Ref<BoardTile> tile;
    int item = 0;
    std::shared_ptr<GameControlCross> cross;
    std::shared_ptr<GameControlMatchingEvent> match;
};

// The cross animation of a swap pair (GameControl::Cross): both blocks exchange cells and
// slide home over GameControl::kSwapSlide; each landing reports to `_complete`, and only the
// second acts, once per animation.
class GameControlCross : public std::enable_shared_from_this<GameControlCross> {
public:
    // `First` is the block the player touched, `Second` the adjacent one the drag reached.
    using CrossBlocks = Pair<engine::Ref<Block>, engine::Ref<Block>>;
    GameControlCross(VXQSignals signal, CrossBlocks crossBlocks);
    virtual ~GameControlCross() = default;
    int QSignal() const { return _signal; }
    virtual void StartCrossAni();
    const CrossBlocks& crossBlocks() const { return _crossBlocks; }

protected:
    virtual void EndCrossAni() = 0;

    int _signal;
    CrossBlocks _crossBlocks;
    int _animCnt = 0;
    std::function<void()> _complete;
};

// What a match does once the bursting state has it (GameControl::MatchingEvent).
class GameControlMatchingEvent {
public:
    explicit GameControlMatchingEvent(VXQSignals signal) : _signal(static_cast<int>(signal)) {}
    virtual ~GameControlMatchingEvent() = default;
    int QSignal() const { return _signal; }
    virtual void Burst() {}

protected:
    int _signal;
};

// How the stage ended, for the stage-end hand-off.
enum class StageResult { Playing, Cleared, Failed };

class GameControl : public engine::Component {
public:
    static inline GameControl* instance = nullptr;
    // The shared instance; logs when there is none.
    static GameControl* Instance();
    static constexpr float MIN_MAGNITUDE = 800;  // squared screen pixels a press travels to swap
    static constexpr float HINT_TIME = 6, BLINK_TIME = 5, kFakeReminder = 2;
    static constexpr float kSwapSlide = 0.15f, kMatchDelay = 0.1f, kStartFallDelay = 0.1f;
    static constexpr float kMissionPopupSeconds = 2, kResultDelay = 0.7f;
    static constexpr float kPopBlockCurtainAlpha = 0.58f;  // the curtain the clear's specials burst under
    static constexpr float kMusicFade = 1.5f;              // seconds the stage music fades out and in
    // Seconds since the last hint search; a block that drops its hint starts the wait again.
    float hintTimer() const { return _hintTimer; }
    void SetHintTimer(float seconds) { _hintTimer = seconds; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // ---- turn events (game_control_events) -----------------------------------------------------
    using Cross = GameControlCross;
    using CrossBlocks = GameControlCross::CrossBlocks;
    using MatchingEvent = GameControlMatchingEvent;
    // A player's swap: the cross animation with the swap's effect, then the match check.
    class SwapEvent : public Cross {
    public:
        SwapEvent(VXQSignals signal, CrossBlocks crossBlocks, VXDirection direction);
        void StartCrossAni() override;
        // Special swap, normal match or swap back, once both blocks have landed.
        void CheckMatching();

    protected:
        void EndCrossAni() override;
        VXDirection _moveDirection;
    };
    // The swap back of a swap that matched nothing; no move is spent.
    class RestoreEvent : public Cross {
    public:
        RestoreEvent(VXQSignals signal, CrossBlocks crossBlocks);

    protected:
        void EndCrossAni() override;
    };
    // A normal match bursts the cells of the match; a special one by the combination table.
    class NormalMatch : public MatchingEvent {
    public:
        NormalMatch(VXQSignals signal, engine::Ref<Block> first, engine::Ref<Block> second)
            : MatchingEvent(signal), _first(std::move(first)), _second(std::move(second)) {}
        void Burst() override;

    private:
        engine::Ref<Block> _first, _second;
    };
    class SpecialMatch : public MatchingEvent {
    public:
        SpecialMatch(VXQSignals signal, engine::Ref<Block> first, engine::Ref<Block> second)
            : MatchingEvent(signal), _first(std::move(first)), _second(std::move(second)) {}
        void Burst() override;

    private:
        engine::Ref<Block> _first, _second;
    };
    // The choice of a stage item: its target check, the buttons' item mode and the curtain,
    // or the "no target" message that cancels it.
    class UseItemEvent {
    public:
        UseItemEvent(VXQSignals signal, StageGameItemSId item) : _signal(static_cast<int>(signal)), _item(item) {}
        int QSignal() const { return _signal; }
        void ReadyForUseItem();
        void InvaildItem();
        void CancelItem() {}

    private:
        int _signal;
        StageGameItemSId _item;
    };
    // A chosen item used on its target cell.
    class BurstItemEvent {
    public:
        BurstItemEvent(VXQSignals signal, engine::Ref<BoardTile> target, StageGameItemSId item)
            : _signal(static_cast<int>(signal)), _target(std::move(target)), _item(item) {}
        int QSignal() const { return _signal; }
        void Burst();

    private:
        int _signal;
        engine::Ref<BoardTile> _target;
        StageGameItemSId _item;
    };
    // A puzzle character's bat skill used on its target cell.
    class UsingCharacterSkillItemEvent {
    public:
        UsingCharacterSkillItemEvent(VXQSignals signal, engine::Ref<BoardTile> target, int skillID)
            : _signal(static_cast<int>(signal)), _target(std::move(target)), _skillID(skillID) {}
        int QSignal() const { return _signal; }
        void Burst();

    private:
        int _signal;
        engine::Ref<BoardTile> _target;
        int _skillID;  // a CharacterSkillId
    };
    // The events that carry only their signal (a burst, a fall, a shuffle, the ready-go show).
    class SignalEvent {
    public:
        explicit SignalEvent(VXQSignals signal) : _signal(static_cast<int>(signal)) {}
        int QSignal() const { return _signal; }

    private:
        int _signal;
    };
    class BurstEvent : public SignalEvent {
        using SignalEvent::SignalEvent;
    };
    class FallEvent : public SignalEvent {
        using SignalEvent::SignalEvent;
    };
    class RefreshEvent : public SignalEvent {
        using SignalEvent::SignalEvent;
    };
    class ReadGoEvent : public SignalEvent {
        using SignalEvent::SignalEvent;
    };
    // The swap effect's clip and place on the touched block's cell, by the swap's direction.
    struct SwapEffect {
        const char* clip;
        engine::Vec3 position;
    };
    static SwapEffect SwapEffectOf(VXDirection direction);

    // ---- preparation, in the order the start screens call it --------------------------------
    void StopGame();
    // Entry of the playing state: the stage music, then the play's values.
    void PrepareGame();
    void LoadStageData(const nlohmann::ordered_json* dict);
    nlohmann::ordered_json SaveStageData();
    void ArrangeBlock();
    void ReadyForGame();
    // Builds the machine's states once; signals are handled from then on.
    void CreateState();
    void DeleteState(bool bDestroy);

    // ---- signal senders and queries ---------------------------------------------------------
    void Dispatch(const VXEvent& e);
    void Dispatch(VXQSignals sig) { Dispatch(VXEvent{sig}); }
    void EndTurn() { Dispatch(VXQSignals::END_TURN_SIG); }
    void CheckFallBlock() { Dispatch(VXQSignals::CHECK_FALL_SIG); }
    // The goal's updating wait is over (a fishing hole's closing show ended): check the clear.
    void EndMissionEff();
    void CheckStartFallBlock();
    void EndShuffling() { Dispatch(VXQSignals::SHUFFLE_END_SIG); }
    // The tobbo soldier's move: a falling board goes back to bursting.
    void MoveTobboSoldier() { Dispatch(VXQSignals::TOBBO_MOVE_SIG); }
    void UsedItem() { Dispatch(VXQSignals::USED_ITEM_SIG); }
    void SetEventMissionClear();
    void SetEventMissionClearEff();
    void SetMissionPopupEvent();
    void CheckPrevAction() { SetMissionPopupEvent(); }
    // Kept for the start screens' call order; a stage starts through ReadyForGame.
    void StartGame() {}
    void ResetEnableClearBonusLevelEvent() {}
    // The lessons' views of the machine: ready while it waits for a swap or plays its start
    // animation; the mission popup and the equip-item signal act only then.
    bool IsReadyForNextSceneTutorial() const;
    bool ShowMissionPopup();
    void GotoEquipItemSignal();
    void CompleteEquipItemEff();
    bool IsWaitingSwap() const;
    bool IsPlaying() const { return _statesExist && _state != TurnState::Top; }
    bool IsIn(TurnState state) const;
    TurnState CurrentState() const { return _state; }
    bool BlockedWall(VXDirection direction, BoardTile* first, BoardTile* second) const;
    bool IsBreakable(bool bSwapping);
    bool IsMatchable();
    void MergeMatchBlocks();
    bool CheckMatchBlock();
    bool CheckTransitBurst();
    // A swap is special when neither block is bubbled and both are specials, or one is the
    // Special and the other has a colour; it bursts by the combination table, not as a run.
    static bool IsSpecialSwap(const Block* first, const Block* second);
    void BurstSpecialMatch(Block* first, Block* second);
    // The turn's match counter: every third match shows the combo banner and starts again.
    void SetComboCount(int value);
    int comboShown = 0;

    // ---- the board input switch and the pointer ----------------------------------------------
    bool InputEnabled = true;
    struct Pointer {
        bool down = false;
        engine::Vec2 screen{0, 0};
    };
    // The pointer as polled each frame; a press shorter than a frame is latched by the input layer.
    std::function<Pointer()> pointer;
    BoardTile* GetTileFromPos(engine::Vec2 screen) const;
    Block* GetBlock(engine::Vec2 screen) const;

    // ---- stage session ---------------------------------------------------------------------------
    // The stage editor is present: no opening show, and a lost stage fails at once.
    bool stageEditorPresent = false;
    int serverTurnCount = 0;  // moves from the start reply; 0 uses the file
    // The stage file of a mode's stage number (the scene's loader); none when it cannot be
    // read. The tower's next floor loads through it.
    std::function<std::optional<nlohmann::ordered_json>(int mode, int stageNo)> loadStageFile;
    // The play's fail count (1 before any continue was bought); a new tower floor starts it
    // afresh.
    std::function<int()> failCount;
    std::function<void()> resetFailCount;
    std::vector<int> serverStarLevels;  // none or three
    MissionControl missionControl;
    HappinessControl happiness;
    StageResult result = StageResult::Playing;
    std::function<void(StageResult)> onStageEnd;

    // ---- stage end (game_control_stage_end) ------------------------------------------------
    static constexpr int kTowerStage = 3, kTowerLastFloor = 10, kTowerContinues = 3;
    static constexpr float kClearEffectSeconds = 1.2f;
    static constexpr float kCurtainAlpha = 0.7f;
    static constexpr int kBingoTiles = 25;
    static constexpr int kBonusStageOffset = 4;  // ladder bonus stages are played from file n + 4
    static constexpr int kBirthdayLastStage = 6;
    // How the main-stage requests reach the server: the request client by default; a test
    // puts its own server here. `unanswered` runs when a request ends without its reply.
    // The event families always go through the request client (stage_end_families).
    struct StageEndServer {
        template <class T>
        using Reply = engine::Callback<const T&>;
        std::function<void(const Velmor::Game::ClearMainStageReq&, Reply<Velmor::Game::ClearMainStageRes>,
                           std::function<void()> unanswered)>
            clear;
        std::function<void(const Velmor::Game::FailMainStageReq&, Reply<Velmor::Game::FailMainStageRes>,
                           std::function<void()> unanswered)>
            fail;
        std::function<void(const Velmor::Game::ExitMainStageReq&, Reply<Velmor::Game::ExitMainStageRes>,
                           std::function<void()> unanswered)>
            exit;
        // An event mode's clear, fail or exit report; false when the mode has no such message.
        std::function<bool(ZELT_StageType, const StageEndReport&, std::function<void(const StageEndReply&)>,
                           std::function<void()> unanswered)>
            event;
        static StageEndServer Network();
    };
    static StageEndServer& Server();
    int stageNo = 1;  // the selected stage (a tower's floor, a bingo stage across its boards)
    int64_t stageUId = 0;
    // The play as the start screens left it: the bingo board set being played and
    // whether a ladder stage is its bonus stage.
    int bingoSetNum = 1;
    bool continuousBonusStage = false;
    std::string overtakenUserKey;
    int rewardStars = 0, preStarQty = 0;
    bool clearEffectShown = false;
    bool comboPlaying = false;  // the combo banner still plays (the stage HUD sets it)
    // The three dispatchers: the mode's clear, fail and exit request. The pause screen's
    // restart passes true and no completion, its home false and a completion; the tower
    // and the modes without messages send nothing and never run the completion.
    void RequestClearStage();
    void RequestFailStage();
    void RequestAbortStage(bool bRetry, std::function<void()> complete);
    // The tower's one message for clear, fail and leaving (a fail reports the floor before).
    void RequestClearPankoroTowerEventStage(bool fail);
    // The stage number a mode's requests carry.
    int StageNoOfMode(bool towerFail = false) const;

    // How a clear reply fills its result screen (the result screens' fill operations).
    enum class ResultFill { EventReward, EventRewardRecord, EndContents, MainClear, ContinuousClear, RewardList };
    struct EventClearResult {
        int mode = 0;
        std::string screen;  // the result screen's template
        ResultFill fill = ResultFill::EventReward;
        int stageNo = 0;
        int count = 0;  // the event's own reward shown (breads, bells, trophies), or the stars
        int medals = 0, skillBonusMedals = 0;
        bool bonusStage = false;
        int lastStage = 0;
        std::optional<Velmor::Struct::Reward> reward;
        std::vector<Velmor::Struct::Reward> rewards;
    };
    // The result screens, the continue offer and the common root's services, which live
    // above the puzzle: the puzzle scene fills these. Empty: the stage ends with no screen
    // (tools, tests).
    struct StageEndScreens {
        std::function<void()> freezeStatus;              // before a clear request: the status bar keeps its counts
        std::function<void(bool)> setPacketInputEnable;  // the request-in-flight lock
        std::function<void(const std::string&)> storeOvertakenUserKey;
        std::function<void(const Velmor::Game::ClearMainStageRes&)> showClear;
        // Opens and fills an event clear's screen; true when it opened.
        std::function<bool(const EventClearResult&)> showEventClear;
        std::function<void(int preStarQty)> showFail;
        // A message box over the result (the text of a key).
        std::function<void(const std::string& key)> messageBox;
        // The successive-victories event's running streak.
        std::function<void(int)> setSuccessiveVictories;
        // Out of moves: asks for the offer; it ends in ApplyContinue or RequestFailStage.
        std::function<void(int stageFailType)> offerContinue;
        // The stage editor's play test adds its play record (isClear); it fills this while it lives.
        std::function<void(bool isClear)> WritePlayRecordCSV;
        // The common root's achievement call, with "Achievement_Game_Clear" or "_Fail".
        std::function<void(const std::string&)> unlockAchievement;
    };
    StageEndScreens screens;
    // Asks for the continue offer (with no offer hook the stage fails at once).
    void RequestEnterContinueItemShop();
    // A bought continue (a StageContinueType): its moves, then play goes on.
    void ApplyContinue(int continueType);
    static constexpr int kContinueMoves = 5;
    static constexpr float kContinueMovesDelay = 0.5f, kFailEffectSeconds = 1.2f;
    void MoveToLobby();
    std::function<void()> onMoveToLobby;
    // Frees what the board no longer needs: every decoded profile photo, the common popups
    // of the anchor and the factory, and the engine's unused assets.
    static void ClearUnusedAsset();
    float playingTime() const { return _playingTime; }
    bool isSkillActivated() const { return _isSkillActivated; }
    void SetSkillActivated(bool v) { _isSkillActivated = v; }
    // The order of states entered, for the turn machine's tests and the playtest log.
    std::vector<TurnState> trail;

    // The scene's board controller (the shared one until the scene sets it).
    GameUIControl* board() const;
    void SetGameUI(GameUIControl* gameUI);
    // The board camera, through which presses find their cells (set by the scene).
    engine::Camera* viewCamera() const;
    void SetViewCamera(engine::Camera* camera);

    // ---- items and puzzle skills in the turn (game_control_items) ----------------------------
    // Chooses an item while the stage runs; the board's buttons, the mini character and
    // tutorials call it.
    void SelectItem(StageGameItemSId itemType);
    void CancelItem(StageGameItemSId itemType);
    // A puzzle character's skill button.
    void UserPuzzleSKill() { Dispatch(VXQSignals::EQUIP_PUZZLESKILL_SIG); }
    void RequestUseGameItem(StageGameItemSId itemType);
    // Items used in this stage, by id in decimal.
    const std::map<std::string, int>& usedItemInfo() const { return _dicUsedItemInfo; }
    // The pre-game show runs (the board's ShowEquipItem); the machine waits for it.
    bool equipShowRunning() const { return _equipShowRunning; }

private:
    // Hands the board the wall test it asks for from the first arrangement on.
    void BindBoardWalls();
    // Play starts: the goal gimmicks' counters, the moles and the gift boxes.
    void StartGimmicks();
    // Machine.
    static TurnState Parent(TurnState s);
    void TransitionTo(TurnState target);
    void Enter(TurnState s);
    void Exit(TurnState s);
    void Init(TurnState s);
    bool HandleSignal(TurnState s, const VXEvent& e);
    bool HandleWaitingMatch(const VXEvent& e);
    bool HandleReadyForNextTurn(const VXEvent& e);
    bool HandleWaitingResult(const VXEvent& e);
    bool HandleShuffle(const VXEvent& e);
    bool HandleUsingItem(const VXEvent& e);
    bool HandleUsingPuzzleSkill(const VXEvent& e);
    void ItemInput();
    void PuzzleSkillInput();
    void RunEquipShow();
    engine::Routine _showEquipItem();
    engine::Routine _showPuzzleSkill();

    // Per-frame steps.
    void SwapInput();
    void BurstStep();
    void FallStep();
    void TurnDecision();
    void ClearCheck();
    void AfterEndActions();
    // The rail step's report: a move refills the board, else the turn-end chain runs.
    void AfterRailStep(bool railMoved);
    void ClearRoad();
    void FailRoad();
    void PopupProcess_Clear();
    // The fail screen after the stage-failed effect; `next` runs once it is open.
    void ShowResultFail(int preStarQty, std::function<void()> next = nullptr);
    // The stage end of an event family (stage_end_families) and its reply.
    void RequestEventStageEnd(int kind, bool bRetry, std::function<void()> complete, bool towerFail = false);
    void OnEventClear(const StageEndReply& reply);
    void OnEventFail(const StageEndReply& reply);
    void SetPacketInputEnable(bool on);
    void RaiseCurtain();
    void ShowStageFailedEffect();
    // The main stage's three requests (normal and star-map stages).
    void RequestClearNormalStage();
    void RequestFailNormalStage();
    void RequestAbortNormalStage(bool bRetry, std::function<void()> complete);
    void FinishStage(StageResult how, int preStars);
    engine::Routine _checkEndEffect();
    void InitValue();
    void PlayBurstSound();

    // Routines.
    // One block of a crossing pair slides home to its new cell, then reports its landing.
    engine::Routine SlideHome(engine::Ref<Block> block, std::function<void()> landed);
    friend class GameControlCross;
    engine::Routine DelayedCall(float seconds, std::function<void()> call);
    engine::Routine MissionPopup();
    engine::Routine MissionPopupDuringPlay();
    engine::Routine StartFallDelay();

    bool _statesExist = false;
    TurnState _state = TurnState::Top;  // the machine's current state, kept by its entry handlers
    engine::fsm::StateMachine _machine;
    // One handle per state, made by CreateState.
    engine::fsm::State *m_Managing_Game = nullptr, *m_Playing_Game = nullptr, *m_Start_Ani = nullptr,
                       *m_Equip_Item = nullptr, *m_Start_Falling = nullptr, *m_Waiting_Swap = nullptr,
                       *m_Waiting_Match = nullptr, *m_Bursting = nullptr, *m_Falling = nullptr,
                       *m_ReadyForNextTurn = nullptr, *m_Waiting_Result = nullptr, *m_Using_Item = nullptr,
                       *m_Shuffle_Block = nullptr, *m_Using_PuzzleSkill = nullptr;
    // The member that holds a state's handle (none for the top state), and the handle.
    engine::fsm::State** StateSlot(TurnState state);
    engine::fsm::State* StateHandle(TurnState state);
    engine::Ref<GameUIControl> _gameUI;
    engine::Ref<engine::Camera> _viewCamera;
    bool _swapable = false, _touch = false;
    engine::Vec2 _touchBegan{0, 0};
    // The blocks of the current swap, made empty with the controller and reused every swap.
    CrossBlocks _swapBlocks;
    float _hintTimer = 0, _blinkTimer = 0, _missionTime = 0, _playingTime = 0;
    bool _isSkillActivated = false;
    bool isFallingEnded = false;
    std::map<std::string, int> _dicUsedItemInfo;
    bool _missionPopupOpen = false;
    bool _equipShowRunning = false;
};

}  // namespace game::puzzle
