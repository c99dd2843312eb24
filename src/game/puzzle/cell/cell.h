#pragma once
// A cell of the board grid.
//
// The board controller owns a width x height grid of cells, indexed [x, y] with row 0 at
// the bottom; a cell sits at local (67 x, 67 y) under the board anchor. Each cell knows
// its state (what kind of cell it is), the direction in which blocks leave it and the one
// from which they arrive, and holds at most one block. Its companions are the gimmick
// control (tile gimmicks), the burst control and the impact mover; the cell forwards to
// them. Cells are pooled ("BoardTile").

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "game/puzzle/board/board_types.h"
#include "game/puzzle/ordered.h"

namespace game::puzzle {

class Block;
class BlockMoveControl;
class BoardTileBurstControl;
class BoardTileFeatureControl;
class BoardTileOutLine;
class ImpactMover;
class Rail;
class TileFeature;
class Waffle;
class Wall;
enum class E_FOOT_STATE : int32_t;
enum class E_FOOT_SET : int32_t;
enum class E_POPCORNPOT_STAT : int32_t;

// Turning directions: Left of South is East, Right of South is West; outside 0-3 none.
constexpr VXDirection Left(VXDirection d) {
    switch (d) {
        case VXDirection::South: return VXDirection::East;
        case VXDirection::East: return VXDirection::North;
        case VXDirection::North: return VXDirection::West;
        case VXDirection::West: return VXDirection::South;
        default: return VXDirection::None;
    }
}
constexpr VXDirection Right(VXDirection d) {
    switch (d) {
        case VXDirection::South: return VXDirection::West;
        case VXDirection::East: return VXDirection::South;
        case VXDirection::North: return VXDirection::East;
        case VXDirection::West: return VXDirection::North;
        default: return VXDirection::None;
    }
}

class BoardTile : public engine::Component {
public:
    using Json = nlohmann::ordered_json;
    static constexpr float BASE_POS_X = 67, BASE_POS_Y = 67;
    static constexpr float BASE_HALF_HEIGHT = 33.5f;
    static constexpr float BASE_DISTANCE_XY = 96.167f;

    void Awake() override;
    void OnDestroy() override;

    // ---- fields ------------------------------------------------------------------------
    int x() const { return _x; }
    int y() const { return _y; }
    Block* block() const;
    // Plain setter, no side effect (the hand-over is SetBlock(block, state)).
    void SetBlock(Block* block);
    TileState state() const { return _state; }
    // Also refreshes the picture and the clip state.
    void SetState(TileState s);
    StartState startState() const { return _startState; }
    void SetStartState(StartState s) { _startState = s; }
    VXDirection moveDirection() const { return _moveDirection; }
    void SetMoveDirection(VXDirection d) { _moveDirection = d; }
    VXDirection reverseDirection() const { return _reverseDirection; }
    void SetReverseDirection(VXDirection d) { _reverseDirection = d; }
    ClipState clipState() const { return _clipState; }
    bool isLocked() const { return _isLocked; }
    void SetLocked(bool v) { _isLocked = v; }
    bool isMoleOut() const { return _isMoleOut; }
    void SetMoleOut(bool v) { _isMoleOut = v; }
    bool skipBlockEff() const { return _skipBlockEff; }
    void SetSkipBlockEff(bool v) { _skipBlockEff = v; }
    bool isFrozen() const { return _isFrozen; }
    // Stores the flag and hands it to the cell's fishing hole (UpdateFrozen).
    void SetFrozen(bool v);
    void UpdateFrozen();
    float curSpeed() const { return _curSpeed; }
    void SetCurSpeed(float v) { _curSpeed = v; }
    // The parent of the cell's block and gimmick objects.
    engine::Node* anchor() const { return _anchor; }
    BoardTileBurstControl* burstControl() const { return _burstControl; }
    BoardTileFeatureControl* featureControl() const { return _featureControl; }
    ImpactMover* impactMover() const { return _impactMover; }
    // The border piece of the playing area around this cell ("BoardTileOutline").
    BoardTileOutLine* outline() const { return _outline; }
    // The cell's own transform (its place on the board).
    engine::Node* trans() const { return _trans; }

    // ---- set-up and reset ----------------------------------------------------------------
    void Initialize();
    void RemoveAll();
    void RemoveBlock();
    void AddBlock(Category category);
    void SetIndex(int x, int y) {
        _x = x;
        _y = y;
    }
    void SetPosition();

    // ---- state ------------------------------------------------------------------------------
    void UpdateStateUI();
    void SetClipInfo();
    void InitTileState();
    void InitTutorialTileState();
    void EquipEntrance();
    void EquipPassage();
    void EquipEmpty();
    void EquipNormal();
    void EquipBlock(Category category);

    // ---- the tile record -----------------------------------------------------------------------
    void SetTileData(const Json& record);
    Json GetTileData() const;
    int GetMinVersion() const { return 0; }

    // ---- neighbours ------------------------------------------------------------------------------
    // The neighbour one step away; any direction outside 0-3 gives the cell itself.
    BoardTile* GetBoardTile(VXDirection direction) const;
    std::vector<BoardTile*> GetAdjacentList() const;
    std::vector<BoardTile*> GetDirectionTileList(VXDirection direction, bool doNotCheckNormal) const;
    VXDirection GetAdjacentDirection(const BoardTile* tile) const;
    // A wall closes the side between this cell and its neighbour in `direction`.
    bool HasWall(VXDirection direction) const;
    // The cell's own wall gimmick, or none.
    Wall* GetWall() const;

    // ---- queries ----------------------------------------------------------------------------------
    bool IsEmptyBlock() const;
    bool IsNotExist() const;
    bool IsNormalTile() const { return _state == TileState::Normal && !IsFixedProperty(); }
    bool IsFixedProperty() const;
    bool IsMatchable() const;
    bool IsBreakable() const;
    bool CantBurst() const;
    bool isExit() const;
    bool IsReservedByMoleOnFirstTurn() const;
    bool IsBubbled() const;
    bool IsPrison() const;
    bool IsMissionBlock() const;
    bool isColoeStone() const;
    bool isPinwheel() const;
    bool isJewelBox() const;
    bool IsBreakableFixture(const std::vector<Category>& categories) const;
    bool HasTileFeature(TileProperty property) const;
    TileFeature* GetTileFeature(TileProperty property) const;
    void EquipDust();
    void EquipStone(int durability);
    // The names of the cell's gimmicks, in the order they were equipped.
    std::vector<std::string> GetTileFeatureCollection() const;
    Rail* EquipRail();
    void RemoveRail();
    bool isBreakableFixture() const;
    // A disturbed block settles, and the seeded generator puts a stone or a chain on the cell.
    void CreateDisturb();
    // This cell is a source of batter: each plate that can take it turns Mix, keeping its
    // nearest distance from a source (`step`) and the way the batter comes from there.
    void SpreadWaffle(const std::vector<Waffle*>& lstWaffle);

    // ---- block placement (cell_equip.cpp) --------------------------------------------------------
    // Each gives the cell a block of one kind and answers the block the cell ends with (none
    // where a rule refuses). `bKeepCategory` keeps a replaced bomb's colour for stripes and
    // ribbons; the other kinds accept it and ignore it.
    Block* EquipStripeBlock(VXDirection direction, bool bKeepCategory);
    Block* EquipRibbonBlock(bool bKeepCategory);
    Block* EquipSpecialBlock();
    Block* EquipRandomBoxBlock(bool bKeepCategory);
    Block* EquipStarBlock(bool bKeepCategory);
    Block* EquipSushiBlock(bool bKeepCategory);
    Block* EquipFakeBlock(bool bKeepCategory);
    Block* EquipBombBlock(int timer, bool bKeepCategory);
    Block* EquipNumberBlock();
    // Only on a rail cell; none and no change elsewhere.
    Block* EquipSwitchBlock();
    Block* EquipFootBlock(E_FOOT_STATE state, E_FOOT_SET setState);
    Block* EquipPopcornBlock();
    Block* EquipCooler(VXDirection direction, int turn);
    Block* EquipDice(int durability, Category cat);
    Block* EquipPopcornPot(E_POPCORNPOT_STAT stat);

    // ---- display ----------------------------------------------------------------------------------
    void SetHighlight(bool on);
    void SetBlockClip(bool isShowing);
    // `completer` is told the speed the push ended with.
    void AddImpact(engine::Vec3 center, int max, std::function<void()> burster,
                   std::function<void(float speed)> completer, bool bursting, float length);
    void StopImpact();

    // ---- the fall step (cell_fall.cpp) -----------------------------------------------------------------
    bool CheckMoveBlock(float deltaTime);
    bool CheckBlockMovable(BlockMoveControl* mover);
    bool CheckBlockSlidable(BlockMoveControl* mover);
    bool CheckWaiting(VXDirection direction) const;
    bool CheckMovable() const;
    BoardTile* GetNextBoardTile(VXDirection& direction) const;
    BoardTile* GetNextBoardTile(BoardTile* tile, VXDirection& direction) const;
    BoardTile* GetBoardTileToSlide(VXDirection side, bool dontCheckEmpty) const;
    bool CanSlide(bool dontCheckEmpty) const;
    // The hand-over: the block moves onto this cell, keeping its place on screen.
    void SetBlock(Block* block, BlockState blockState);
    void DuplicateBlock(BlockMoveControl* mover, VXDirection direction);

    // ---- bursts (forwarded to the burst control) -----------------------------------------------------
    void Burst(Block* matchBlock, bool bMatch, bool IgnorePopCategory);
    void BurstBlock(bool bMatch, bool IgnorePopCategory);
    bool BreakFeature();
    void ShowBreakAction(std::function<void()> action);
    void SetBurstStripe(bool bOverlap, Block* matchBlock);
    void SetBurstCrossStripe(bool bOverlap);
    void SetBurstRibbon(Block* matchBlock);
    void SetBurstCombiTR(Block* matchBlock);
    OrderedSet<engine::Ref<BoardTile>> GetBoardTileInRange(int maxRange, int minRange, bool ignoreEdge) const;
    void ShowBreakEff(std::function<void()> complete = nullptr);
    void ShowBreakStarEff();
    void ShowBreakFakeEff();
    void ShowBreakWaffleEff();
    void ShowBreakSpecialEff();
    void ShowBurstRibbonEff();
    void ShowCombiSSEff();
    void SetBurstLight(bool show);
    void AddTileBurst(const std::string& type, engine::Node* obj);
    void RemoveTileBurst(const std::string& type);
    bool HasTileBurst(const std::string& type) const;

private:
    // The present block, or a fresh one of `category`; `replace` removes the present one first.
    Block* KeepOrAdd(Category category);
    Block* Replace(Category category);
    // The stripe and ribbon rule for the present block: none for Happiness, a bomb replaced
    // (keeping its colour on request), a rainbow replaced, any other kept.
    Block* PrepareLineBlock(bool bKeepCategory);
    // The random box rule: a rainbow is replaced, any other kept.
    Block* PrepareBoxBlock();
    BoardTile* NextBoardTile(BoardTile* tile, VXDirection& direction, OrderedSet<const BoardTile*>& visited) const;
    BoardTile* NextFromExit(const BoardTile* exit, VXDirection& direction, OrderedSet<const BoardTile*>& visited) const;

    engine::Node* _sprite = nullptr;
    BoardTileBurstControl* _burstControl = nullptr;
    BoardTileFeatureControl* _featureControl = nullptr;
    ImpactMover* _impactMover = nullptr;
    BoardTileOutLine* _outline = nullptr;
    engine::Node* _anchor = nullptr;
    engine::Node* _trans = nullptr;
    VXDirection _moveDirection = VXDirection::South;
    VXDirection _reverseDirection = VXDirection::None;
    int _x = 0, _y = 0;
    engine::Ref<Block> _block;
    float _curSpeed = 0;
    TileState _state = TileState::None;
    ClipState _clipState = ClipState::None;
    StartState _startState = StartState::None;
    bool _isLocked = false;
    bool _isMoleOut = false;
    bool _skipBlockEff = false;
    bool _isFrozen = false;
    bool _spriteShown = false;
};

}  // namespace game::puzzle
