#pragma once
// The board controller of the puzzle scene: one scene component that owns the grid of
// cells, the stage's generation parameters, the working sets of the current turn step,
// the turn counters and the shared effect bookkeeping. The turn controller, the cells
// and blocks, the gimmicks and the goals read and write this state directly, through
// GameUIControl::instance.
//
// Every set here is insertion-ordered: burst order, and so the seeded draws, must not
// depend on addresses.

#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/node.h"
#include "game/puzzle/board/board_types.h"
#include "game/puzzle/board/match_list.h"
#include "game/puzzle/ordered.h"
#include "game/puzzle/stage/ingame_event_info.h"
#include "game/puzzle/stage/stage_items.h"

namespace engine {
class ClipPlayer;
class SpriteAnimator;
class UILabel;
class UIPanel;
class UISprite;
}  // namespace engine

namespace game::puzzle {

class Block;
class BoardTile;
class Waffle;
class Lottery;
class RailInfo;
class Mole;
class GameClearEff;
class GameFailEff;
class GameComboEffect;
class PopcornTimeEff;
class MissionControl;

// A mole of the stage: its hit points and its kind (the kinds look and behave alike).
enum class MoleType : int32_t { Tobbo = 0, Oxa = 1, Pelmy = 2, Max = 3 };
struct MoleState {
    int durability = 3;
    MoleType moleType = MoleType::Tobbo;
};

struct WormholePair {
    engine::Ref<BoardTile> _enterance;
    engine::Ref<BoardTile> _exit;
};

class GameUIControl : public engine::Component {
public:
    using Json = nlohmann::ordered_json;
    using TileRef = engine::Ref<BoardTile>;
    using BlockRef = engine::Ref<Block>;

    static inline GameUIControl* instance = nullptr;

    static constexpr int MIN_MATCH = 3, FEATURE_STRIPE = 4, FEATURE_SPECIAL = 5, FEATURE_RIBBON = 5;
    static constexpr int CREATE_GREY_CANVAS_COUNT = 5, CREATE_COLOR_CANVAS_COUNT = 3;
    static constexpr float kCellSize = 67;

    // ---- engine hooks --------------------------------------------------------------------
    void Awake() override;
    void OnDestroy() override;

    // ---- grid -----------------------------------------------------------------------------
    int BOARD_WIDTH = 9;
    int BOARD_HEIGHT = 11;
    engine::Node* anchor() const { return _anchor; }
    // The cell at (x, y); none outside the grid.
    BoardTile* GetBoardTile(int x, int y) const;
    // The neighbour of (x, y) in a direction; any direction outside 0-3 names the cell itself.
    BoardTile* GetBoardTile(int x, int y, VXDirection direction) const;
    static void GetCoordinate(int& x, int& y, VXDirection direction);
    static VXDirection GetOppositeDirection(VXDirection d) {
        return static_cast<int>(d) > 3 ? VXDirection::None : Reverse(d);
    }

    // ---- construction (board_build) --------------------------------------------------------
    void Initialize();
    void CreateBoard();
    void InitBoard();
    void InitAnchorPosition();
    void DeleteBoard();
    void ChangeWidthOfBoard(bool isLeft, bool doInsert);
    void SetClipInfo();
    void UpdateReverseDirection();
    int GetMinVersion() const;
    // ---- the top board: the level label and the move panel's clips ----------------------------
    // The level label by stage type and number (`selectedStage`, set by the scene), and
    // `curPlayLevel`, then the event point boards under the move counter.
    void InitTopBoard();
    void DestroyTopBoard();
    // The friend-point, successive-victory and new-year lottery boards under "TurnBoard":
    // each made once, shown while its event runs, hidden otherwise. The scene runs it again
    // once the move counter exists.
    void InitPointBoards();
    // Reads the new-year lottery's start push into its flag and point, once per stage start.
    void ReadLotteryStart();
    // The goal's help button: the guide book with the goal's pages (none for some goals).
    void OnMissionInfoButtonClicked();
    // The head-up display's help button; it stands for every goal but the plain collecting one
    // (set now and by each SetMissionType).
    void SetMissionInfoButton(engine::Node* button);
    engine::Ref<engine::Node> _objMissionInfoButton;
    static std::vector<std::string> MissionGuidePages(MissionType type);
    engine::Node* goFriendPointBG() const { return _goFriendPointBG.Get(); }
    engine::Node* goSuccessVictoryBG() const { return _goSuccessVictoryBG.Get(); }
    engine::Node* goNewYearLotteryBG() const { return _goNewYearLotteryBG.Get(); }
    // The top board's widgets, bound by the head-up display: the move panel, its moves label
    // with the label's clip player, and the level label. The moves and the level show on them.
    void BindTopBoard(engine::Node* remainTurnPanel, engine::UILabel* remainTurn, engine::UILabel* playerLevel);
    engine::Ref<engine::Node> _remainTurnPanel;
    engine::Ref<engine::UILabel> _remainTurn, _playerLevel;
    engine::Ref<engine::ClipPlayer> _animRemainTurn;
    // The moves while moves are being added: "12 +3"; empty text ends it.
    void SetPlusMoveText(std::string text);
    static constexpr const char* kFiveTurnRemainClip = "FiveTurnRemain";
    static constexpr const char* kTurnCountClip = "turn_count_ani";
    // The moves label's place in the move panel, and beside the board in the stage editor.
    static constexpr engine::Vec3 kRemainTurnPlace{0, 0, -1}, kRemainTurnEditorPlace{880, 200, -1};
    // Five moves left: the move panel's "FiveTurnRemain" clip and its sound.
    void AnimRemainFiveTurn();
    // Moves were added: the move panel's "turn_count_ani" clip.
    void ShowTurnCountAni();
    static std::string LevelText(int stageType, int stageNo, int bingoSet, bool continuousClearBonus,
                                 const std::function<std::string(const std::string&)>& getText);
    int selectedStage = 0;
    // The bingo board's set number and whether a continuous-clear stage is its bonus stage, which
    // the puzzle scene copies from the event state when the stage starts.
    int bingoSetNumber = 1;
    bool continuousClearBonus = false;
    // What the top board shows: the level label, and the move panel's clip and its plays.
    std::string levelText;
    std::string remainTurnClip;
    int remainTurnClipPlays = 0;
    void StopCoroutine();
    void StopGame();
    void UpdateBoundary();
    // Also fits the board above the screen's bottom safe-area inset (the engine's, in pixels).
    void UpdateBoundary(BoardTile* tile, bool updateAdjacentTiles);

    // ---- stage sections (board_stage_data) --------------------------------------------------
    Json GetMapData() const;
    void SetMapData(const Json& mapData);
    Json GetBlockCreatorData() const { return GetRatioData(dicCreatorInfo); }
    void SetBlockCreatorData(const Json& data);
    Json GetGiftBoxData() const { return GetRatioData(dicGiftBoxInfo); }
    void SetGiftBoxData(const Json* data);
    Json GetRandomBoxBlockData() const { return GetRatioData(dicRandomBoxInfo); }
    void SetRandomBoxBlockData(const Json& data);

    // ---- first arrangement (board_arrange) ---------------------------------------------------
    void ArrangeBlock();
    void SetFirstMatchable(std::vector<BoardTile*>& lstTile);
    void SetArrangeRandom(std::vector<BoardTile*>& lstArrage);
    // The start-ups of the gimmicks, in the order the arrangement runs them: every block
    // draws its random extra part, then papers, pinwheels and jewel boxes draw their colours.
    void CheckComponent();
    void ShowPaper();
    void ShowPinwheel();
    void ShowJewelBox();

    // ---- hints (board_hints) ---------------------------------------------------------------
    void ShowHint();
    bool FindHint();
    void HideHint();
    // Every 5 s a few specials and happiness blocks at rest blink (restarted by name); in
    // fishing and mole stages the plain blocks blink too, a fish jumps and the moles wobble.
    void ShowBlinkBlockEff();
    // The lessons' pointers: every block of a colour plays its hint (once, or every
    // `repeatTime` seconds while `repeat`), and a fish jumps out of every hole.
    void ShowBlinkBlock(Category category, bool repeat, int repeatTime);
    // The FindFake reminder: every fake block sweats, but one under a thick jelly.
    void ShowFakeMissionBlock();
    void HideBlinkBlock();
    bool blinkingBlocks() const { return static_cast<bool>(_blinkBlockRoutine); }
    void ShowAllJumpFish(int repeatCount);
    std::vector<Block*> GetBlockList(const std::vector<BoardTile*>& lstTile) const;

    // ---- matches and colours (board_match) --------------------------------------------------
    bool CheckBreakable(bool bSwapping);
    void CheckBreakableBlockList();
    void FindBreakableBlocks(BoardTile* target, VXDirection direction);
    void SaveBreakeableList(const std::vector<Block*>& match);
    void MergeBreakable();
    std::vector<MatchList>& GetBreakableList() { return _lstBreakable; }
    OrderedSet<TileRef>& GetBurstTileList() { return _hashBurst; }
    bool CheckMatchable();
    std::vector<BoardTile*> FindMatchableBlocks(BoardTile* target, BoardTile* targetPos, VXDirection direcFirst,
                                                VXDirection direcSecond);
    bool CheckHasWall(BoardTile* first, BoardTile* second) const;
    std::vector<Category> GetUsableCategory(bool isPrison, Category ignoreCategory) const;
    std::vector<Category> GetUsableCategory(BoardTile* target, Category ignoreCategory) const;
    std::vector<Category> GetUnBreakableCategory(BoardTile* target, Category ignoreCategory) const;
    std::optional<OrderedMap<Category, int>> GetChanceCategory(const std::vector<Category>* lstCategory) const;
    std::optional<OrderedMap<Category, int>> GetChanceCategory(BoardTile* tile, Category ignoreCategory) const;
    Category CaculateChanceCategory(const std::optional<OrderedMap<Category, int>>& dicCategory) const;
    Category GetRandomCategory(BoardTile* tile, Category ignoreCategory, bool unbreakable) const;
    Category GetNextNumberCategory(BoardTile* target) const;
    bool HasMatch(BoardTile* target, Category caterogy, VXDirection startDir, VXDirection endDir,
                  const std::vector<BoardTile*>* lstMatch) const;

    // ---- shuffle (board_shuffle) ------------------------------------------------------------
    bool CheckRefreshCategory() const;
    void RefreshBlock(bool useItem);
    using ArrangeMap = OrderedMap<TileRef, bool>;
    using BlockPool = OrderedMap<Category, std::vector<BlockRef>>;
    ArrangeMap SetShuffleMatchable(ArrangeMap lstArrange, BlockPool& dicBlocks);
    std::vector<BoardTile*> FindFirstMatchList(BoardTile* target, VXDirection direction, bool bRefresh);
    void SetArrangeRefresh(std::vector<BoardTile*> lstArrage, BlockPool& dicBlocks);
    // Seconds the shuffled blocks take to slide into their cells.
    static constexpr float kShuffleSlide = 0.8f;
    // The no-move banner's waits before and after it, the wait after the slide, and the
    // flash's step per cell and its seconds each way.
    static constexpr float kBannerLead = 0.2f, kBannerGap = 0.1f, kShuffleSettle = 1.0f;
    static constexpr float kFlashStep = 0.05f, kFlashSeconds = 0.1f;

    // ---- specials (board_specials) ------------------------------------------------------------
    void MakeFeature();
    Block* GetMakeFeatureTarget(MatchList& match);
    void CheckMakeFeatureTarget(Block* block);
    void ShowPopBlockEff(Block* target);

    // ---- queries, falls and burst order (board_fall) ----------------------------------------
    OrderedSet<TileRef> GetBoardTileLine(BoardTile* baseTile, VXDirection direction, TileState tileState,
                                         TileProperty tileProperty) const;
    OrderedSet<TileRef> GetBoardTileLineByDirection(BoardTile* baseTile, VXDirection direction) const;
    std::vector<BoardTile*> GetBreakableBoardTiles() const;
    std::vector<BoardTile*> GetSameCategoryBlocks(Category category) const;
    void CheckFallBlock();
    int FallBlocks();
    static int CompareBurstPriority(BoardTile* a, BoardTile* b);
    void BurstAllTiles(BoardTile* center, bool isMaterial, std::vector<BoardTile*> tiles);
    // A "Special_Area_Eff" line from a Special's cell to a target (`index` orders the depths).
    void ShowSpecialAreaEff(BoardTile* special, BoardTile* target, int index);
    int GetPriority(BoardTile* tile) const;
    void AddMove(BoardTile* tile);
    bool ContainMove(BoardTile* tile) const;
    void RemoveAllMove();
    // The matched cells of the step burst (the swap's normal match and every cascade).
    void BurstMatchedTileList();

    // ---- board-wide bursts (board_bursts) ---------------------------------------------------------
    // A Special bursts every block of one colour (started by name, so StopGame stops it).
    void BurstSpecialBlocks(BoardTile* special, Block* target);
    // Every breakable cell bursts (Special with Special, a happiness five, items, combos).
    void BurstAllBlocks(BoardTile* lhs, BoardTile* rhs, bool isMaterial);
    void StartBurstAllBlocks(BoardTile* lhs, bool isMaterial);
    void BurstWheel();
    void BurstJewel();
    // The ribbon-with-ribbon area burst.
    // The area burst of two combined ribbons (board_ribbon_pair.cpp): every cell within range 2
    // of `lhs`; with `doNotBreak` (the first of two bursts) the ribbon stays on the board.
    void SetBurstCombiRR(Block* lhs, Block* rhs, bool doNotBreak);
    // Starts the area's burst show over the given cells.
    void ShowBurstCombiRR(Block* lhs, Block* rhs, OrderedSet<TileRef> hashRRBurst, bool doNotBreak);
    // The sweep of a four-in-a-row of happiness blocks, which makes no stripe block: every
    // matched cell (`lstBurst`, already out of `_hashBurst`) sweeps its column for StripeNS
    // (a run along a row) or its row for StripeEW. `block` is the run's last block.
    void ShowStripeEff(Block* block, const std::vector<BoardTile*>& lstBurst, FeatureCategory feature);
    // Reserves a sweep's or an area's hits on the colour-keyed fixtures of its Normal cells
    // (colour stones, square stones and pinwheels by colour, jewel boxes their last jewel).
    static void ReserveSweptFixtures(const std::vector<BoardTile*>& normalTiles, const std::vector<Category>& colours);
    // Hits the dust collected beside a sweep or an area, once each, and forgets it.
    void CheckAdjacentDust();
    // Knocks the blocks of `cells` away from `center` (up to `max` cells off).
    void SetTileImpacted(BoardTile* center, const OrderedSet<TileRef>& cells, const std::vector<TileRef>& lstBurst,
                         int max);
    // The board's shake hook; the board does not shake.
    void AnimBGOsilation() {}
    // The cell whole-board bursts start from: (4, 5), kept inside small grids.
    BoardTile* GetBurstCenter() const;
    // Keeps a skeletal effect's drawing (a line sweep's beams) inside the board's cells.
    void ClipToBoard(engine::Node* effect) const;

    // ---- turn-end pass (board_turn_end) --------------------------------------------------------
    void CheckEndAction(std::function<void()> next);
    // The end actions' skill combo burst the whole board: the turn goes back to bursting.
    bool comboBurstBoard = false;
    void CheckTurnEndAction();
    void ProcessTurn();
    void UpdateBrokenMaterialCount();
    std::string GetBrokenMaterialCount() const;
    void InitArrayBreakBlockCount();
    void InitSoundFlag() { _characterSound.fill(false); }
    int progressStage = 1;  // the player's progress stage (five-move warning from stage 6)

    // ---- stage-clear bonus and board effects (board_bonus) --------------------------------------
    static constexpr int kSuccessVictoryStage = 16;
    static constexpr float kMoveClipSeconds = 0.5f, kPopcornTimeSeconds = 1.5f;
    // The special blocks left at clear, ribbons first; returns how many.
    int GetBurstPopBlocks();
    void BurstPopBlocks();
    // The moves left turn into happiness, three a move, from the move counter.
    void BurstBonusBlocks();
    static float BonusWait(int actionCount);
    engine::Vec3 GetTurnPosition() const;
    void ShowPopcornTimeEff(std::function<void()> complete);
    void ShakeCamera();
    // The dark curtain over the board (shown as `highlightAlpha`, 0 when down): a show
    // request with no fade (see the counted form below).
    void SetHighlight(bool show, float alpha);
    // The broken-block map of every stage-end request.
    void SaveBreakBlockInfo(std::map<std::string, int>& map) const;

    // ---- the tower's next floor (board_bonus) ------------------------------------------------
    // A floor below the top was cleared: the happiness and the moves used carry over, the
    // moves left become the next floor's, and the next floor slides in under the old one's
    // picture. No request is sent for the floor left.
    void NextStageScene();
    // Loads the tower file of the floor above the selected one and selects that floor; false
    // when the floor has no readable file.
    bool LoadNextMap();
    // What the floor change needs of the game: the in-game root's next-stage slide (`start`
    // runs behind the captured picture, `finish` at the slide's end), a floor's tower stage
    // file (null when it has none), selecting a floor, and the play's move and fail counts.
    struct NextFloorHooks {
        std::function<void(std::function<void()> start, std::function<void()> finish)> showNextStageScene;
        std::function<const Json*(int floor)> towerStageData;
        std::function<void(int floor)> selectStage;
        std::function<void(int moves)> setPlayMoveCount;
        std::function<void(int count)> setGameFailCount;
        // The stage editor's current list index while it tests a tower floor: the next floor
        // follows the floor on test, not the selected stage.
        std::function<int()> editorMapIndex;
    };
    static inline NextFloorHooks nextFloorHooks;
    int stageType = 1;             // ZELT_StageType of the running stage
    bool stageEditorList = false;  // the stage editor's list screen is open: no curtain
    engine::Vec3 turnPosition{0, 0, 0};
    engine::Ref<engine::Node> _mainCamera;
    // The stage effects over the board (scene objects, built with the scene).
    engine::Ref<GameClearEff> _gameClearEff;
    engine::Ref<GameFailEff> _gameFailEff;
    engine::Ref<GameComboEffect> _gameComboEff;
    engine::Ref<PopcornTimeEff> _popcornTimeEff;
    engine::Ref<engine::Node> _canNotMove;  // the no-move banner of the shuffle
    // The combo banner of a third, sixth, ... match in one move; whether it still plays.
    void ShowComboEff();
    bool IsComboEffPlaying() const;
    float highlightAlpha = 0;
    bool remainTurnHighlighted = false, popcornTimeShown = false;
    std::string moveCountClip;  // the move counter's clip while the bonus runs
    // The effect over the move counter ("move1" to "move3" loop on it), set by the display.
    engine::Ref<engine::Node> _remainTurnEff;

    // ---- tile gimmicks at the turn's end (board_gimmicks) ------------------------------------
    // Spreads dust once unless some was cleaned this turn; true when a cell got dust.
    bool CheckDust();
    bool SpreadDust(std::vector<BoardTile*> lstDust);
    // A cell that just became a heart tile reaches the lonely friends beside it.
    void CheckHeartSignalMission(BoardTile* tile);
    // Pours batter on the empty plates under every found match, or of two cells.
    void CheckWaffle();
    void CheckWaffle(BoardTile* lhs, BoardTile* rhs);
    // The first turn-end step: plates of fully mixed groups become waffles at once, then show
    // diagonal by diagonal (`_makeWaffle`, largest row - column first, 0.05 s apart).
    engine::Routine CheckWaffleMixed();
    engine::Routine _makeWaffle(std::vector<engine::Ref<Waffle>> lstChanged);
    static constexpr double kWaffleDiagonalWait = 0.05;
    // The burst step: the cells whose connectable heart tile was hit join the heart path.
    void EquipHeartTiles();
    // The turn-end step of fishing holes: each moves on once; true when any did.
    bool CheckFishingHoleAction();
    // Before the next swap: fish not caught in time escape; skip-waiting holes bite.
    void RefreshMissedFish();
    // The fish still to catch, over all holes (the Fishing goal's total).
    // Board-wide goal counts, walked over every cell: foot blocks, stone durability, colour
    // stone durability (a cell with both stones counts only its colour stone), cells with
    // lonely friends, and moles not yet found; the numbers still carried by number blocks.
    int GetNumberCount() const;
    int GetFootCount() const;
    int GetStoneCount() const;
    int GetColorStoneCount() const;
    int GetHeartSignalMissionCount() const;
    int GetMoleCount() const;
    int GetFishMissionCount() const;
    // An opening gift box on `from` turns a random free block into a special block chosen
    // by the stage's gift weights, under a short trail.
    void ShowGiftBoxEff(BoardTile* from);
    // The trail from `source` (20 units above it) onto one cell, whose block changes on landing.
    engine::Routine ShowGiftBoxEff(engine::Node* source, TileRef target);
    // Gives a block the special kind the gift weights draw; false when none was drawn.
    bool SetGiftBoxType(Block* block);
    // A block creator's choices from the stage's creator weights: the colour of a plain
    // block, and a special kind (true once a weight is picked, whatever the kind).
    void SetCreatorNormalBlockType(Block* block);
    bool SetCreatorFeatureBlockType(Block* block);
    // Whether the cell at (x, y) exists, is outside a prison and holds no dust.
    bool CheckMoveTilePrison(int x, int y) const;
    static constexpr int kCreatorFeatureTotal = 10000;
    // Deals the lottery groups at the start: groups under three plates leave, then
    // `_lotteryMatchingCount` groups are drawn as matched and `_lotteryUnmatchingCount` as
    // unmatched; the rest leave.
    void InitLotteryGroup();
    // Whether the board holds at least `_lotteryMatchingCount` groups of three or more
    // plates (false when the stage asks for none).
    bool CheckLotteryCount() const;
    // The RemoveColorStone start-up: stone halves and square stones of no colour draw one.
    void SetColorStoneCategory();
    // Matched groups with no cover left light up and leave, as do unmatched ones; gives the
    // matched groups still covered.
    int UpdateLotteryGroup();
    // The show of one finished lottery group (its plates leave when it ends).
    void ShowLotteryGroup(const std::vector<engine::Ref<Lottery>>& group, bool matched);
    // Shows or hides the cover over every covered lottery plate.
    void ShowLotteryGroup(bool show);
    // The heart miss rule: after four turns without progress one loose heart tile goes.
    void CheckHeartSignal();

    // ---- rails (board_rails) -----------------------------------------------------------------
    // The tracks, start-rooted ones first, then closed loops: the order they step in.
    std::vector<std::shared_ptr<RailInfo>> _lstRail;
    // Builds the tracks once the board is arranged.
    void SetRailGroup();
    // The turn-end switch and rail steps; `completer` gets whether any block moved.
    void CheckMoveRail(std::function<void(bool)> completer);
    // The cell's block reference is cleared on the next frame.
    void SetEmptyRail(BoardTile* tile);

    // ---- block gimmicks at the turn's end (board_block_gimmicks) -----------------------------
    // Stars change colour by StarType (a star out of a random box this turn waits); true
    // when any changed.
    bool CheckStar();
    // The same step without the locked-cell test; sets `starChange` when a star changed.
    void CheckSpreadAction(bool& starChange);
    // Bombs change colour by BombType; true when any changed.
    bool CheckBombChanged();
    // Every bomb not under thick jelly or a mole counts one turn down.
    void CheckBomb();
    // A bomb reached 0: play ends like running out of moves.
    // Whether a bomb's timer has run out; kept in bombExplode until the next ask.
    bool IsBombExplode();
    // Every registered cooler counts down and blows at 0; true whenever a cooler exists.
    bool CheckCooler();
    // Pots at POP are emptied and pop popcorn onto up to three blocks; true when a trail started.
    bool CheckPopcornPotAction();
    // Up to three popcorn trails from `parent`; true when one started.
    bool ShowPopcornEff(engine::Node* parent);
    // The RemoveNumber order: dealt at the arrangement, started by the opening sequence, and
    // moved on after each fall.
    void InitNumberState();
    // The foot blocks on the board, in cell order (the FindFoot goal deals its feet to them).
    std::vector<Block*> GetFootBlocks() const;
    // Whether a block creator makes feet (then the goal deals none at the start).
    bool HasFootCreator() const;
    // The FindFoot start-up: unless creators make the feet, the goal hides enough of them.
    void InitFootState();
    // The MakeSushi start-up: every plate gets `sushiCount` to make and a Random plate a
    // colour its neighbours lack; the plates counted by colour, in the order met.
    OrderedMap<Category, int> SetSushiMissionInfo(int sushiCount);
    // The Normal cells holding a sushi plate.
    int GetSushiPlate() const;
    void SetNumberState();
    bool EnableNextNumber();
    // Pickups of the counting goals (the flight to the goal panel is the goal's).
    void GetFootEff(BoardTile* tile);
    void GetDiceEff(BoardTile* tile);
    // A made popcorn flies to the goal counter; `next` runs when it lands. It counts nothing
    // itself. False when no flight starts (and `next` never runs).
    bool GetPopcornEff(Block* block, std::function<void()> next = {});
    static constexpr float kPopcornWait = 1.2f;
    // ---- 2x2 gimmicks (tile_jewel_box.cpp, tile_pinwheel.cpp) ------------------------------
    // A random free plain block for a released jewel; none when no block can take one.
    BoardTile* GetRandomJewelBoxTile() const;
    // Whether any cell could take a released jewel now.
    bool CanDamageJewelBox() const;
    bool CheckJewelBoxCompleted() const;
    // Completed pinwheels leave and the board bursts once; true when any did.
    bool CheckPinwheelCompleted();

    // ---- waffle plates (board_waffles) -----------------------------------------------------
    // A cell's plate unless its cell is held by a fixed gimmick; with a state, only in it.
    Waffle* GetWaffle(BoardTile* tile) const;
    std::vector<Waffle*> GetWaffle(const std::vector<BoardTile*>& lstTiles) const;
    Waffle* GetWaffle(BoardTile* tile, int state) const;
    std::vector<Waffle*> GetWaffle(const std::vector<BoardTile*>& lstTiles, int state) const;
    std::vector<Waffle*> GetEmptyWaffle(const std::vector<BoardTile*>& lstTile) const;
    int GetWaffleCount() const;
    // Pours on the listed cells' empty plates.
    void CheckWaffle(const std::vector<BoardTile*>& lstTiles);
    // Pours on two cells and spreads from them over the listed cells (the ribbon pair).
    void CheckWaffle(const std::vector<BoardTile*>& lstTiles, BoardTile* lhs, BoardTile* rhs);
    // Pours on the triggers and spreads from each over the listed cells (the stripe sweep).
    void CheckWaffle(const std::vector<BoardTile*>& lstTiles, const std::vector<BoardTile*>& lstTrigger);
    void SpreadWaffle(BoardTile* from, const std::vector<Waffle*>& targets);
    void ArrangeWaffleMission();

    // ---- moles (board_moles) ------------------------------------------------------------------
    // The stage's moles; a mole is known by its place here (filled by the FindMole goal).
    std::vector<MoleState> _lstMole;
    // The first placement, not shown yet; shown when play starts.
    void CreateStartMole();
    void ShowMole();
    // The turn-end step: moles hide, move or come out by their rhythm; true when the board
    // must refill.
    bool CheckMoleAction();
    // Holes that may take a mole, column by column; living moles, in list order.
    std::vector<Mole*> GetMoleHoles() const;
    std::vector<int> GetLiveMoles() const;

    // ---- effects --------------------------------------------------------------------------
    void AddEffect(engine::Object* object);
    void RemoveEffect(engine::Object* object);
    void RemoveAllEffects() { _lstEffect.clear(); }
    bool hasEffect();
    bool CheckCantBurst(Block* block) const;
    bool AddBurstTile(BoardTile* t);
    bool AddBurstAdjacentTileFeature(BoardTile* t);
    bool AddBurstIgnoreTileFeature(BoardTile* t);

    // ---- parameters with setter rules ----------------------------------------------------------
    int turnCount() const { return _turnCount; }
    void SetTurnCount(int v);
    int maxCategory() const { return _maxCategory; }
    void SetMaxCategory(int v) { _maxCategory = std::clamp(v, 1, 7); }
    void SetStripeNSRatio(int v) { stripeNSRatio = std::clamp(v, 0, 10000); }
    void SetStripeEWRatio(int v) { stripeEWRatio = std::clamp(v, 0, 10000); }
    void SetRibbonRatio(int v) { ribbonRatio = std::clamp(v, 0, 10000); }
    void SetSpecialRatio(int v) { specialRatio = std::clamp(v, 0, 10000); }
    void SetBombBlockRatio(int v) { bombBlockRatio = std::clamp(v, 0, 10000); }
    void SetDiceMin(int v) { diceMin = std::clamp(v, 1, 6); }
    void SetDiceMax(int v) { diceMax = std::clamp(v, 1, 6); }
    // A new dice's pips, from the stage's range; a stage that gives its bounds the wrong way
    // round still rolls within them.
    int RollDice() const;
    int maxMoleCount() const { return _maxMoleCount; }
    void SetMaxMoleCount(int v) { _maxMoleCount = std::max(v, _minMoleCount); }
    int minMoleCount() const { return _minMoleCount; }
    // Below 1 becomes 1, else above the maximum becomes the maximum (1 may exceed it).
    void SetMinMoleCount(int v) { _minMoleCount = v < 1 ? 1 : (v > _maxMoleCount ? _maxMoleCount : v); }
    int totalMoleTurn() const { return _showMoleTurn + _hideMoleTurn < 2 ? 1 : _showMoleTurn + _hideMoleTurn; }
    MissionType missionType() const { return _missionType; }
    // Also switches the goal controller to the goal.
    void SetMissionType(MissionType t);
    // The board's goal controller (the turn controller's; the class-wide one when unset).
    MissionControl* _missionControl = nullptr;
    int heartMissCount() const { return _heartMissCount; }
    void SetHeartMissCount(int v);
    static int burstCount() { return s_burstCount; }
    static void SetBurstCount(int v) { s_burstCount = std::clamp(v, 0, 10000); }
    static int effCount() { return s_effCount; }
    static void SetEffCount(int v) { s_effCount = std::max(v, 0); }

    // Read properties of the turn's fields below.
    int turnUsedCount() const { return _turnUsedCount; }
    int comboCount() const { return _comboCount; }
    BombType bombType() const { return _bombType; }
    int showMoleTurn() const { return _showMoleTurn; }
    int hideMoleTurn() const { return _hideMoleTurn; }
    int curMoleTurn() const { return _curMoleTurn; }
    int lotteryMatchingCount() const { return _lotteryMatchingCount; }
    int lotteryUnmatchingCount() const { return _lotteryUnmatchingCount; }
    bool cleanDust() const { return _cleanDust; }
    bool skipTurnProcess() const { return _skipTurnProcess; }

    int turnInitCount = 0, _turnUsedCount = 0, remainTurnCount = 0, usedPlusMoveCount = 0, curPlayLevel = 0;
    int _comboCount = 0;
    bool isMirrorImpacked = false;
    int stripeNSRatio = 0, stripeEWRatio = 0, ribbonRatio = 0, specialRatio = 0;
    int sunRatio = 0, smallSunRatio = 0, hiddenBlockRatio = 0;
    int footBlockCount = 0, hasFootRatio = 0, diceBlockCount = 0, diceRatio = 0;
    int diceMin = 6, diceMax = 6;
    int randomBoxBlockRatio = 0, randomBoxBlockGrade = 1, bombBlockRatio = 0, bombBlockTimer = 10;
    BombType _bombType = BombType::None;
    StarType starType = StarType::None;
    int starBlockRatio = 0, fakeBlockRatio = 0, bubbleRatio = 0;
    bool twoTurnRoller = false, threeTurnRoller = false;
    int _showMoleTurn = 0, _hideMoleTurn = 0, _curMoleTurn = 0;
    int _lotteryMatchingCount = 0, _lotteryUnmatchingCount = 0;
    int fishCount = 1;
    bool fishSkipWaiting = false;
    int fishMissMin = 1, fishMissMax = 1;
    int conLevel1 = 3, conLevel2 = 30, conLevel3 = 60;
    bool _cleanDust = false, bombExplode = false;
    bool _skipTurnProcess = false;
    // The rail and switch passes have run for this move (each change is logged).
    bool skipRailProcess() const { return _skipRailProcess; }
    void SetSkipRailProcess(bool v);
    bool skipSwitchProcess() const { return _skipSwitchProcess; }
    void SetSkipSwitchProcess(bool v);
    int popcornCount = 0, waitJewelBoxCount = 0, waitJewelBoxCompleteCount = 0;
    int lastBrokenCount = 0;
    bool _hasChainCreator = false;

    // ---- gimmick tables and hooks ------------------------------------------------------------
    // Every waffle plate, in the order equipped (the MakeWaffle goal counts them).
    std::vector<engine::Ref<Waffle>> _lstWaffle;
    // The dealt lottery groups.
    std::vector<std::vector<engine::Ref<Lottery>>> _lstMatchedLottery, _lstUnmatchedLottery;
    OrderedMap<std::string, int> dicCreatorInfo, dicGiftBoxInfo, dicRandomBoxInfo;
    OrderedMap<int, WormholePair> dicWormhole;
    engine::CallbackList<> _chainCreatorCheck, _coolerCountCheck, _giftBoxCompleteCheck, _jewelBoxCheck;
    engine::CallbackList<Category> _paperCountCheck, _giftBoxCountCheck;
    // The turn-end hooks the gimmicks register in (an action is never listed twice) and the
    // calls that reach them: broken blocks report their colour, the turn end counts down.
    void AddChainCreatorCheckAction(engine::Callback<> action) { AddOnce(_chainCreatorCheck, action); }
    void DelChainCreatorCheckAction(engine::Callback<> action) { _chainCreatorCheck.Remove(action); }
    void AddGiftBoxCountCheckAction(engine::Callback<Category> action) { AddOnce(_giftBoxCountCheck, action); }
    void DelGiftBoxCountCheckAction(engine::Callback<Category> action) { _giftBoxCountCheck.Remove(action); }
    void UpdateGiftBoxCountCheckAction(Category giftBoxCategory) { _giftBoxCountCheck.Invoke(giftBoxCategory); }
    bool hasGiftBox() const { return !_giftBoxCountCheck.Empty(); }
    void AddGiftBoxCompleteCheckAction(engine::Callback<> action) { AddOnce(_giftBoxCompleteCheck, action); }
    void DelGiftBoxCompleteCheckAction(engine::Callback<> action) { _giftBoxCompleteCheck.Remove(action); }
    void AddJewelBoxCheckAction(engine::Callback<> action) { AddOnce(_jewelBoxCheck, action); }
    void DelJewelBoxCheckAction(engine::Callback<> action) { _jewelBoxCheck.Remove(action); }
    void AddCoolerCountCheckAction(engine::Callback<> action) { AddOnce(_coolerCountCheck, action); }
    void DelCoolerCountCheckAction(engine::Callback<> action) { _coolerCountCheck.Remove(action); }
    void UpdateCoolerCountCheckAction() { _coolerCountCheck.Invoke(); }
    bool hasCooler() const { return !_coolerCountCheck.Empty(); }
    void AddPaperCountCheckAction(engine::Callback<Category> action) { AddOnce(_paperCountCheck, action); }
    void DelPaperCountCheckAction(engine::Callback<Category> action) { _paperCountCheck.Remove(action); }
    void UpdatePaperCountCheckAction(Category paperCategory) { _paperCountCheck.Invoke(paperCategory); }
    bool hasPaper() const { return !_paperCountCheck.Empty(); }
    // The gift boxes that completed open (the turn end waits 2 s while one opens).
    engine::Routine CheckGiftBox();
    // Every gift box starts its count again (play starts).
    void ShowGiftBox();

    // ---- working sets of the turn step ----------------------------------------------------------
    std::vector<MatchList> _lstBreakable;
    OrderedSet<TileRef> _hashBurst;
    std::vector<BlockRef> _lstRearrange;
    std::list<TileRef> _lstRemainPopBlocks;
    std::vector<TileRef> _lstMove;
    std::vector<BlockRef> _lstBurstMaterial;
    std::map<int, std::vector<TileRef>> _dicMove;  // keyed by fall priority, walked in key order
    OrderedSet<BlockRef> _hashBlockJustMade;
    OrderedSet<TileRef> _hashTileToBurst, _hashAdjacentTileFeature, _hashAdjacentDust, _hashIgoreTileFeature;
    OrderedSet<BlockRef> _hashBlockToBurstTwice;
    OrderedSet<TileRef> _hashJewelBoxCompleted, _hashEquipHeartTile, _hashIgnoreHeartTile;
    // Pinwheels cleared during the turn, released together at its end.
    OrderedSet<TileRef> hashPinwheelCompleted;
    std::vector<std::vector<BlockRef>> _lstHint;

    // ---- broken-block bookkeeping ----------------------------------------------------------------
    static inline std::array<int, 10> _arrBreakBlockCount{};
    std::vector<std::string> _lstBrokenMaterial;
    static inline std::array<bool, 8> _characterSound{};

    // The turn controller's wall rule (it owns the walls' reading); open when unset.
    std::function<bool(VXDirection, BoardTile*, BoardTile*)> blockedWall;

    // ---- stage items (board_items) -----------------------------------------------------------
    // The item buttons and the item mode: which cells an item may target, the counted
    // curtain that lifts them, the launch of each item's effect and the bat skill. The head-up
    // display draws what these members hold and calls the button handlers.
    StageGameItemSId selectItemType() const { return _selectItemType; }
    void SetSelectItemType(StageGameItemSId item) { _selectItemType = item; }
    void OnHammerButtonClicked() { OnItemButtonClicked(StageGameItemSId::Hammer); }
    void OnColorStickButtonClicked() { OnItemButtonClicked(StageGameItemSId::Bat); }
    void OnRefreshButtonClicked() { OnItemButtonClicked(StageGameItemSId::Shuffle); }
    void OnCrawButtonClicked() { OnItemButtonClicked(StageGameItemSId::Claw); }
    void OnCancelButtonClicked();
    bool IsAvailableClickButton() const;
    void UpdateButtonState(bool bDisable);
    void ShowBallon(const std::string& text);
    void HideBallon();
    void ShowRefreshTouch(bool) {}
    bool CheckAvailableHammerItemArea();
    bool CheckAvailableColorStickItemArea();
    bool CheckAvailableCrawItemArea();
    bool CheckAvailableShuffleItemArea();
    // The area check of an item (the shuffle's accepts the whole board).
    bool CheckAvailableItemArea(StageGameItemSId item);
    void ResetAvailableItemArea();
    // The counted curtain: each show adds one, each hide takes one (never below 0); a hide
    // fades in 0.08 s, a show in `time`. `bInputDisable` is accepted and ignored.
    void SetHighlight(bool bShow, float time, bool bInputDisable, float alpha);
    void ResetHighlight();
    bool IsHighlighting() const { return _hightlightCount > 0; }
    int highlightCount() const { return _hightlightCount; }
    void UseItemHammer(BoardTile* target);
    void UseItemColorStick(Block* target);
    void UseItemCraw(BoardTile* target);
    void ShowItemBurstEff(BoardTile* target);
    // The sub skill's extra count for a main skill (a chance of skillValue x 100 in 100).
    static int GetSubSkillCount(int mainSkillID, const CharacterSkillInfo& subSkill);
    void UsePuzzleSkillBatActive(Block* target, int burstCount);
    void UsePuzzleSkillHammerActive(BoardTile* target, const CharacterSkillInfo& subSkill);
    // After an item's bursts: waits for the goal gimmicks' own shows, then ends the turn.
    void UsedItemRemainAction();
    void UpdateItemInfo();
    void UpdateItemDisplayCount(StageGameItemSId type, int count);
    void CheckEvent();
    void UpdateItemSaleMark();
    // The sale badges named by the discount icon's extra data (nothing for data of another shape).
    void ReadSaleMarks(const std::string& data);
    void RequestItemInfo(int itemKey);
    void SetHammerCount(int n) { SetItemCount(0, n); }
    void SetColorStickCount(int n) { SetItemCount(1, n); }
    void SetRefreshCount(int n) { SetItemCount(2, n); }
    void SetClawCount(int n) { SetItemCount(3, n); }
    // The bottom board's widgets, bound from its template "UI_IngameBottom" once the head-up
    // display has built it, with the display's pause button; forgotten with the bottom board.
    // Every change of the item state above shows on them at once.
    void BindBottomBoard(engine::Node* bottom, engine::Node* pauseButton);
    bool IsItemButtonEnabled(int index) const { return itemButtons.enabled[index]; }
    // Every item button enabled, the look following at once (the other controls unchanged).
    void EnableItemButtons();
    // Panel orders of the item visuals: at rest, and the chosen one over the curtain.
    // The head-up display's panels stand at this sorting order and above.
    static constexpr int kHudSortingBase = 50;
    static constexpr int kItemSortingBase = kHudSortingBase, kItemRestOrder = 1, kItemLiftedOrder = 3;
    static constexpr const char* kOpenBallonClip = "openSkillBallon";
    static constexpr const char* kCloseBallonClip = "closeSkillBallon";
    static constexpr const char* kItemSelectClip = "item_select";
    // The move panel and its background lifted over the curtain (bonus time, added moves)
    // or put back: their panels' sorting orders over the HUD's base.
    void HighlightRemainTurn(bool isHighlighten);
    static constexpr int kRemainTurnRestOrder = 1, kRemainTurnRaisedOrder = 5;
    static std::string CountText(int n) { return n >= 100 ? std::string("99+") : std::to_string(n); }

    // What the head-up display shows of the item buttons (index 0 hammer ... 3 claw).
    // The count labels of the four item buttons (setters only).
    void HammerCount(int count) { SetItemCount(0, count); }
    void ColorStickCount(int count) { SetItemCount(1, count); }
    void RefreshCount(int count) { SetItemCount(2, count); }
    void ClawCount(int count) { SetItemCount(3, count); }
    struct ItemButtons {
        std::array<bool, 4> enabled{true, true, true, true};
        std::array<int, 4> sortingOrder{1, 1, 1, 1};  // 3 lifts the chosen item over the curtain
        std::array<std::string, 4> count{"0", "0", "0", "0"};
        std::array<bool, 4> saleMark{}, eventMark{};
        bool clawShown = false;
        std::string groupSprite = "frm_ingameUI_right";
        bool pauseShown = true, pauseEnabled = true, cancelShown = false, cancelEnabled = false;
        bool balloonShown = false, miniBalloonShown = false;
        std::string balloonText;
        int animPlays = 0;  // the chosen item's animation plays
    } itemButtons;
    bool ContainsItemTarget(BoardTile* t) const;
    // The curtain stands (it may be fading); the alpha it goes to.
    bool curtainActive = false;
    float curtainTarget = 0.58f;
    // True while a mini character's skill has chosen the item (no stock is spent).
    bool miniSkillInUse = false;
    // The popup text over the moves while moves are added ("+3"), empty otherwise.
    std::string plusMoveText;
    int moveCountChanged = 0;  // the move counter's change animation plays

    // ---- the bottom board and the event panels (board_event_panels) -------------------------
    // Built with the board: balloons hidden, item counts, the character panels, and the panel
    // of the event that rides on this stage's play.
    void InitBottomBoard();
    void DestroyBottomBoard();
    // True when the panel this stage's board carries stands in the margin right of the board,
    // under the pause button (read from the stage type and the open events before it is made).
    bool CarriesMarginPanel() const;
    engine::Node* CreateIngameInfo(IngameInfoKind kind);
    engine::Node* GetIngameInfo(IngameInfoKind kind);
    void ShowIngameInfo(IngameInfoKind kind);
    void DestroyIngameInfo(IngameInfoKind kind);
    // The panels, one a kind (empty until made).
    engine::Ref<UIEndContentsIngameInfo> _endContentsInfo;
    engine::Ref<UICartoonEventIngameInfo> _cartoonEventInfo;
    engine::Ref<UIConceptEventIngameInfo> _conceptEventInfo;
    engine::Ref<UIChristmasIngameInfo> _christmasEventInfo;
    engine::Ref<UITilviEventIngameInfo> _tilviEventInfo;
    engine::Ref<UISpecialBlockBattleIngameInfo> _specialBlockEventInfo;
    engine::Ref<UICloverEventIngameInfo> _cloverBlockEventInfo;
    engine::Ref<UIStampEventIngameInfo> _stampEventInfo;
    engine::Ref<UIRazorivEventIngameInfo> _razorivEventInfo;
    engine::Ref<UIDessertEventIngameInfo> _dessertEventInfo;
    engine::Ref<UIFindSecretToolEventIngameInfo> _secretToolEventInfo;
    engine::Ref<UIPankoroTowerIngameInfo> _pankoroTowerInfo;
    engine::Ref<UIEventBlockCollectIngameInfo> _eventBlockCollectInfo;
    engine::Ref<UIEventBlockCollectNRoyalPassRewardIngameInfo> _eventBlockCollectNRoyalPassRewardIngameInfo;
    engine::Ref<UICakeCollectIngameInfo> _cakeCollectIngameInfo;
    // The room event's counter is the town's own screen component: its object is held.
    engine::Ref<engine::Node> _roomdecoInfo;
    engine::Node* CreateCakeCollectInfo() { return CreateIngameInfo(IngameInfoKind::CakeCollect); }
    void ShowCakeCollectEventInfo() { ShowIngameInfo(IngameInfoKind::CakeCollect); }
    engine::Node* CreateEventBlockCollectNRoyalPassRewardEventInfo() {
        return CreateIngameInfo(IngameInfoKind::EventBlockCollectNRoyalPass);
    }
    void ShowEventBlockCollectNRoyalPassRewardEventInfo() {
        ShowIngameInfo(IngameInfoKind::EventBlockCollectNRoyalPass);
    }
    engine::Node* CreateChristmasEventInfo() { return CreateIngameInfo(IngameInfoKind::Christmas); }
    void ShowChistmasEventInfo() { ShowIngameInfo(IngameInfoKind::Christmas); }
    engine::Node* CreateSpecialBlockEventInfo() { return CreateIngameInfo(IngameInfoKind::SpecialBlock); }
    void ShowSpecialBlockEventInfo() { ShowIngameInfo(IngameInfoKind::SpecialBlock); }
    engine::Node* CreateCloverEventInfo() { return CreateIngameInfo(IngameInfoKind::Clover); }
    void ShowCloverEventInfo() { ShowIngameInfo(IngameInfoKind::Clover); }
    engine::Node* CreateStampEventInfo() { return CreateIngameInfo(IngameInfoKind::Stamp); }
    void ShowStampEventInfo() { ShowIngameInfo(IngameInfoKind::Stamp); }
    engine::Node* CreateRazorivEventInfo() { return CreateIngameInfo(IngameInfoKind::Razoriv); }
    void ShowRazorivEventInfo() { ShowIngameInfo(IngameInfoKind::Razoriv); }
    engine::Node* CreateEventBlockCollectInfo() { return CreateIngameInfo(IngameInfoKind::EventBlockCollect); }
    void ShowEventBlockCollectInfo() { ShowIngameInfo(IngameInfoKind::EventBlockCollect); }
    engine::Node* CreateEndcontentsInfo() { return CreateIngameInfo(IngameInfoKind::EndContents); }
    void ShowEndcontentsInfo() { ShowIngameInfo(IngameInfoKind::EndContents); }
    engine::Node* CreateTilviEventInfo() { return CreateIngameInfo(IngameInfoKind::Tilvi); }
    void ShowTilviEventInfo() { ShowIngameInfo(IngameInfoKind::Tilvi); }
    engine::Node* CreateCartoonEventInfo() { return CreateIngameInfo(IngameInfoKind::Cartoon); }
    void ShowCartoonEventInfo() { ShowIngameInfo(IngameInfoKind::Cartoon); }
    engine::Node* CreateConceptEventInfo() { return CreateIngameInfo(IngameInfoKind::Concept); }
    void ShowConceptEventInfo() { ShowIngameInfo(IngameInfoKind::Concept); }
    engine::Node* CreateDessertEventInfo() { return CreateIngameInfo(IngameInfoKind::Dessert); }
    void ShowDessertEventInfo() { ShowIngameInfo(IngameInfoKind::Dessert); }
    engine::Node* CreateSecretToolEventInfo() { return CreateIngameInfo(IngameInfoKind::SecretTool); }
    void ShowSecretToolEventInfo() { ShowIngameInfo(IngameInfoKind::SecretTool); }
    engine::Node* CreateRoomDecoInfo() { return CreateIngameInfo(IngameInfoKind::RoomDeco); }
    void ShowRoomDecoInfo() { ShowIngameInfo(IngameInfoKind::RoomDeco); }
    engine::Node* CreatePankoroTowerEventInfo() { return CreateIngameInfo(IngameInfoKind::PankoroTower); }
    void ShowPankoroTowerInfo() { ShowIngameInfo(IngameInfoKind::PankoroTower); }
    void OnSkillInfoButtonClicked();
    // The world position of the skill balloon's anchor ("Anchor_Balloon"), or zero.
    engine::Vec3 GetSKillInfoPos() const;
    engine::Node* SkillInfoAnchor() const { return _anchorBalloon.Get(); }
    void SetHudAnchors(engine::Node* rightBottom, engine::Node* balloon) {
        _rightBottomAnchor = engine::Ref<engine::Node>(rightBottom);
        _anchorBalloon = engine::Ref<engine::Node>(balloon);
    }

    // ---- pre-game items, skills and continues (board_equip) ----------------------------------
    // The boosts and skills a stage brings, shown under the curtain before the first swap,
    // and the continue packages bought after a loss. Routines of this component.
    engine::Routine ShowEquipItem();
    engine::Routine SetEquipLobbyLimitedItem();
    engine::Routine SetContinuousClearItem();
    engine::Routine SetEquipLobbyItem();
    engine::Routine SetEquipCharacterItem();
    void SetEquipContinueItem(int continueType);
    engine::Routine ShowPuzzleCharacterSKill();
    engine::Routine SetSkillComboItem(std::function<void(bool)> next);
    engine::Routine ShowMirrorItemEff();
    engine::Routine ShowTobboItemEff();
    engine::Routine ShowMixItemEff();
    engine::Routine ShowContinuousClearEff(std::vector<FeatureCategory> lstFeature);
    engine::Routine ShowSkillComboEff(std::vector<FeatureCategory> lstFeature);
    // `lstTile` is the caller's list, shared with its later placements.
    engine::Routine ShowPuzzleCharacterSkillEff(FeatureCategory category, int count,
                                                std::shared_ptr<std::vector<TileRef>> lstTile);
    engine::Routine ShowFriendsSkillEff(FeatureCategory category, int count,
                                        std::shared_ptr<std::vector<TileRef>> lstTile);
    engine::Routine ShowFriendsSkillEff(Category category, int count);
    engine::Routine ShowEquipEff(engine::Node* parent, TileRef target, FeatureCategory feature);
    engine::Routine ShowEquipEff(engine::Node* parent, TileRef target, Category category);
    engine::Routine ShowEquipLineEff(engine::Node* parent, TileRef target, FeatureCategory feature);
    engine::Routine ShowEquipLineEff(engine::Node* parent, TileRef target, Category category);
    engine::Routine ShowPlusMoveEff(int plusCount, bool bSkill);
    // A popcorn from a pot's source onto a cell, which becomes a popcorn block.
    engine::Routine ShowPopcornEff(engine::Node* source, TileRef target);
    // A jewel from a world position onto a cell (it becomes a fake block) or, with no cell, to
    // the FindFake goal's panel (one fake found).
    engine::Routine ShowJewelBoxEff(engine::Vec3 position, TileRef target, Category cat);
    engine::Routine ShowJewelBoxEff(TileRef target, engine::Vec3 position, Category cat);
    // Waits while `animator` plays `clipName`, then gives its object back to the pool under
    // `poolName` (the clip's name when empty). The jewel box's case flash goes back this way.
    engine::Routine AniAutoDisble(std::string clipName, engine::Ref<engine::ClipPlayer> animator,
                                  std::string poolName = {});
    // The goal panel's item picture (where found fakes fly), set by the head-up display.
    void SetMissionItem(engine::Node* item) { _missionItem = engine::Ref<engine::Node>(item); }
    engine::Node* missionItem() const { return _missionItem.Get(); }
    engine::Node* ShowContinueClearItemWindow(int count);
    engine::Vec3 WindowPosition(int count) const;
    engine::Node* ShowCharacterSkillWindow(int type, int count);
    // Every bomb gets 5 more turns, then the turn controller goes on.
    void AddBombCount();
    // The smallest timer among the bomb blocks; -1 without bombs.
    int GetBombCount() const;
    // An equipable cell holds a coloured, plain block outside a prison.
    bool HasEquipableTile() const;
    // The fishing holes that the mirror's burst left biting wait for the next turn.
    void SetFishingHoleWaitingState();
    static FeatureCategory ResolveStripe(FeatureCategory kind);
    // Where trails start: the move counter, and the friend character of the background.
    engine::Node* remainTurn() const { return _remainTurnBG.Get(); }
    engine::Node* anchorFriends() const { return _anchorFriends.Get(); }
    void SetTrailSources(engine::Node* remainTurn, engine::Node* anchorFriends, engine::Node* skillAnchor) {
        _remainTurnBG = engine::Ref<engine::Node>(remainTurn);
        _anchorFriends = engine::Ref<engine::Node>(anchorFriends);
        _puzzleSkillAnchor = engine::Ref<engine::Node>(skillAnchor);
    }
    // The boosts and skills still to show (filled from the stage session at the first pass).
    std::vector<StageBuffItemSId> m_EquipedItemList;
    std::vector<ActivatedCharacterSkill> m_EquipedCharacterSkillList;
    bool equipListsRead = false;
    // The tower floor's extra moves and the treasure basket's step (the events' state).
    int towerPlusMoveCount = 0, basketStep = 0;
    // The friend character shown on the background while its skill plays (0: none).
    int friendsSkillShown = 0;
    // Specials and colours placed by items and skills (tests, the playtest log).
    int equipPlacements = 0;

private:
    void OnItemButtonClicked(StageGameItemSId item);
    void SetItemCount(int index, int count);
    void ShowRemainTurn();
    void PlayRemainTurnClip(const char* clip);
    void ApplyButtonState(bool bDisable);
    // Shows the item state on the bound widgets (nothing before they are bound).
    void ShowItemWidgets();
    void ShowBallonWidget(const engine::Ref<engine::ClipPlayer>& anim, const engine::Ref<engine::UILabel>& label,
                          bool shown);
    engine::Routine _closeBallon(engine::Ref<engine::ClipPlayer> anim);
    void ForgetBottomBoardWidgets();
    // The bottom board's widgets (6 per item: the button, its picture, panel, animation,
    // count and count background; then the badges), the pause and cancel buttons and the
    // two balloons with their labels.
    engine::Ref<engine::Node> _pauseButton, _cancelButton;
    engine::Ref<engine::UISprite> _itemGroupBG;
    std::array<engine::Ref<engine::Node>, 4> _itemButton, _itemSaleMark, _itemEventMark;
    engine::Ref<engine::UISprite> _hammerSprite, _colorStickSprite, _refreshSprite, _dinoSaurFootSprite;
    engine::Ref<engine::UIPanel> _hammerPanel, _colorStickPanel, _refreshPanel, _dinoSaurFootPanel;
    engine::Ref<engine::ClipPlayer> _hammerAnim, _colorStickAnim, _refreshAnim, _dinoSaurFootAnim;
    engine::Ref<engine::UILabel> _hammerCount, _colorStickCount, _refreshCount, _dinoSaurFootCount;
    engine::Ref<engine::UISprite> _hammerCountBG, _colorStickCountBG, _refreshCountBG, _dinoSaurFootBG;
    engine::Ref<engine::ClipPlayer> _animItemBallon, _animMiniBallon;
    engine::Ref<engine::UILabel> _labelItemBallon, _labelMiniBallon;
    int _animPlaysShown = 0;
    engine::Routine _tweenCurtainTo(float alpha, float seconds, bool deactivate);
    engine::Routine _userPuzzleSkillBatActive(BlockRef target, int burstCount);
    engine::Routine _usePuzzleSkillBat(BlockRef target, int burstCount);
    engine::Routine _userPuzzleSkillHammerActive();
    engine::Routine _usedItemRemainAction();
    engine::Routine _setEquipContinueItem(int continueType);
    engine::Routine _equipOnCell(engine::Node* parent, TileRef target, int feature, int category, bool line, bool lift);
    engine::Routine _equipItemSound();
    std::vector<TileRef> CollectEquipCells(bool allowStar, bool visibleOnly, std::vector<TileRef>* reserve) const;

    StageGameItemSId _selectItemType = StageGameItemSId::Unused;
    int _hightlightCount = 0;
    engine::RoutineHandle _tweenCurtain;
    // The move counter's background (where trails and the added moves show), the friend
    // character's anchor and the puzzle character's skill anchor.
    engine::Ref<engine::Node> _remainTurnBG, _anchorFriends, _puzzleSkillAnchor;
    engine::Ref<engine::Node> _rightBottomAnchor, _anchorBalloon, _missionItem;
    // The point boards and their labels.
    engine::Ref<engine::Node> _goFriendPointBG, _goSuccessVictoryBG, _goNewYearLotteryBG;
    engine::Ref<engine::UILabel> _FriendPointCount, _SuccessVictoryCount, _NewYearLotteryCount;

    template <class... A>
    static void AddOnce(engine::CallbackList<A...>& list, engine::Callback<A...> action) {
        list.Remove(action);
        list.Add(action);
    }
    static Json GetRatioData(const OrderedMap<std::string, int>& table);
    static void ReadRatioList(const Json& section, OrderedMap<std::string, int>& table, const char* what);
    BoardTile* MakeCell(int x, int y);
    void ResetWorkingSets();

    // Routines.
    engine::Routine _blockShuffling(ArrangeMap lstArrange, BlockPool dicBlocks, std::vector<BlockRef> lstChange,
                                    std::vector<BlockRef> lstRandomBox, std::vector<BlockRef> lstBombBlock,
                                    bool useItem);
    engine::Routine _burstPopBlocks(std::list<TileRef> lstTiles);
    engine::Routine _burstBonusBlocks();
    engine::Routine _playMoveCountEfF();
    engine::Routine _showPopcorTimeEff(std::function<void()> complete);
    engine::Routine _shakeCamera();
    engine::Routine _showBlinkPopBlockEff();
    engine::Routine _showBlinkBlockEff();
    engine::Routine _showBlinkBlock(Category category, bool repeat, int repeatTime);
    static engine::Routine _showAllJumpFish(std::vector<TileRef> lstFishingHole, int repeatCount);
    engine::RoutineHandle _blinkBlockRoutine;
    engine::Routine _showBurstCombiRR(BlockRef lhs, BlockRef rhs, OrderedSet<TileRef> hashRRBurst, bool doNotBreak);
    engine::Routine _showStripeEff(BlockRef block, std::vector<TileRef> lstBurst, FeatureCategory feature);
    engine::Routine _checkEndAction(std::function<void()> next);
    engine::Routine _checkTurnEndAction();
    engine::Routine _absorbBlock(BlockRef block, engine::Vec3 target);
    engine::Routine _burstSpecialBlocks(TileRef special, BlockRef target);
    engine::Routine _burstAllBlocks(TileRef lhs, bool isMaterial);
    engine::Routine _burstWheel();
    engine::Routine _burstJewel();
    // The pinwheel's and the jewel box's clear: the pooled clear effect, then the whole board.
    engine::Routine _burstFixtureClear(std::string pool, std::string clip);
    static constexpr float kWheelClearLead = 0.2f;  // the board bursts this long before the clear clip ends
    engine::Routine _checkMoveRail(std::function<void(bool)> completer);
    engine::Routine _setEmptyRail(TileRef tile);
    void MoveRailGroup(RailInfo& info);
    void PlaceMoles(std::vector<Mole*> holes, bool show);
    void StartUpdateWaffle(const std::vector<Waffle*>& lstWaffle);
    engine::Routine UpdateWaffle(std::vector<engine::Ref<Waffle>> lstWaffle);
    engine::Routine _delayedBurst(TileRef cell, bool reserveFixture, bool isMaterial);

    engine::Node* _anchor = nullptr;
    std::vector<std::vector<TileRef>> _tiles;  // [x][y]
    std::vector<engine::Ref<engine::Object>> _lstEffect;

    int _turnCount = 0;
    int _maxCategory = 7;
    int _maxMoleCount = 0, _minMoleCount = 1;
    int _heartMissCount = 0;
    bool _skipRailProcess = false, _skipSwitchProcess = false;
    MissionType _missionType = MissionType::None;
    static inline int s_burstCount = 0;
    static inline int s_effCount = 0;
};

}  // namespace game::puzzle
