#pragma once
// A block: one piece on the board, in at most one cell.
//
// A block carries a colour (Category), a special or gimmick kind (FeatureCategory), a
// state, the colours it counts as when it bursts, and optional gimmick parts (number,
// bomb timer, foot, dice, cooler, bubble, star, sushi, switch, popcorn pot) that are
// pooled objects hung under it. It is a pooled object itself ("Block"): every reuse
// starts with Initialize and it leaves the board with Remove, which gives it back.
//
// Four companions live on the same node: movement (BlockMoveControl), drawing
// (BlockSpriteControl), burst and break (BlockBurstControl) and the part container
// (BlockChildControl). The block forwards many calls to them.
//
// The block's own node is its moving transform (`trans`): it hangs under its cell's
// anchor and its local position is its offset from the cell centre (zero at rest).

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "game/puzzle/blocks/block_parts.h"
#include "game/puzzle/board/board_types.h"

namespace engine {
template <class C>
class Type;
}  // namespace engine

namespace game::puzzle {

class BoardTile;
class BlockMoveControl;
class BlockSpriteControl;
class BlockBurstControl;
class BlockChildControl;

// The colour rule: what a kind becomes on a colour (popcorn forces Popcorn; happiness keeps
// only stripes, ribbon, Special, sushi, foot and dice).
FeatureCategory CheckFeature(Category category, FeatureCategory feature);
constexpr bool IsValidCategory(Category c) { return static_cast<int>(c) >= 0 && static_cast<int>(c) <= 6; }

class Block : public engine::Component {
public:
    using Json = nlohmann::ordered_json;

    // Blocks broken with a break effect, and popcorn blocks broken, since the last burst
    // sound; the turn controller plays the sounds and zeroes both.
    static inline int burstCount = 0;
    static inline int burstPopcornCount = 0;

    Block();
    // A copy (a lesson's copy of a cell) keeps the colour, kind and state its picture is drawn from.
    static void Describe(engine::Type<Block>& type);
    void Awake() override;
    void OnDestroy() override;

    // ---- companions and nodes ------------------------------------------------------------
    BlockMoveControl* moveControl() const { return _moveControl; }
    BlockSpriteControl* spriteControl() const { return _spriteControl; }
    BlockBurstControl* burstControl() const { return _burstControl; }
    BlockChildControl* childControl() const { return _childControl; }
    engine::Node* trans() const { return GetNode(); }
    engine::Node* transScale() const { return _transScale; }

    // ---- life cycle and place --------------------------------------------------------------
    void Initialize(BoardTile* parent);
    // Off the board and back to the pool under "Block".
    void Remove();
    void RemoveAllChild();
    void SetIndex(int x, int y) {
        _x = x;
        _y = y;
    }
    // Exchanges cells with `target` (nodes re-parented, local offsets kept).
    void SwapBlock(Block* target);
    void DuplicateBlock(Block* source);
    // Rides a rail into `next` over 0.5 s.
    // Moves to the next rail piece's cell at once and slides there over kRailSlideSeconds.
    static constexpr float kRailSlideSeconds = 0.5f;
    void SetMoveRail(BoardTile* next, VXDirection direction);

    int x() const { return _x; }
    int y() const { return _y; }
    BoardTile* tile() const;
    void SetTile(BoardTile* tile);

    // ---- colour, kind, state ------------------------------------------------------------------
    Category category() const { return _category; }
    void SetCategory(Category c);
    // Stores the colour without any update.
    void SetRefeashCategory(Category c) { _category = c; }
    void UpdateCategory();
    bool VaildCategory() const { return IsValidCategory(_category); }
    FeatureCategory feature() const { return _feature; }
    // Stores the kind and applies the colour rule (no redraw).
    void SetFeature(FeatureCategory f);
    BlockState state() const { return _state; }
    void SetState(BlockState s) { _state = s; }
    bool skipChangeAction = false;

    void InitBurstCategory() { _lstBurstCategory.clear(); }
    void AddBurstCategory(Category c);
    // Drops from `list` every invalid or already listed colour, then appends the rest.
    void AddBurstCategory(std::vector<Category>& list);
    std::vector<Category> GetBurstCategory() const { return _lstBurstCategory; }
    bool HasBurstCategory(Category c) const;

    // ---- the make family ----------------------------------------------------------------------
    bool MakeFeatureStripe(VXDirection direction, bool bonusTime);
    bool MakeFeatureRibbon(bool bonusTime);
    bool MakeFeatureSpecial(bool bonusTime);
    bool MakeFeatureRandomBox();
    bool MakeFeatureFake();
    bool MakeFeatureEvent();
    bool MakeFeatureStar(Category preCategory);
    bool MakeFeatureBomb(int timer, Category prevcat);
    bool MakeFeatureSushi();
    bool MakeFeatureSwitch(SwitchState state, bool doNotMakeNeutral);
    void MakeFeatureNumberBlock(int number);
    void MakeFeatureFootBlock(E_FOOT_STATE state, E_FOOT_SET setState, bool hasFoot, bool doUpdate);
    void MakeFeatureCooler(VXDirection direction, int turn);
    bool MakeFeatureDice(int durability);
    void MakeFeaturePopcornPot(E_POPCORNPOT_STAT stat);
    bool MakeFeaturePopcorn();

    // ---- gimmick parts ---------------------------------------------------------------------------
    StarBlock* SetStar();
    SushiBlock* SetSushi();
    void SetBombTimer(int timer, Category cat, Category prevcat);
    void SetSwitch(SwitchState state, bool doNotMakeNeutral);
    void SetDice(int durability);
    void SetPopcornPot(E_POPCORNPOT_STAT stat);
    void SetFoot(E_FOOT_STATE state, E_FOOT_SET setState, bool hasFoot, bool doUpdate);
    void SetCooler(VXDirection direction, int turn);
    void SetBlockNumber(int number);
    void SetBubble();
    void RemoveBubble();
    StarBlock* GetStar() const;
    SushiBlock* GetSushi() const;
    SwitchBlock* GetSwitch() const;
    PopcornPot* GetPopcornPot() const;
    NumberBlock* blockNumber() const { return _blockNumber.Get(); }
    BombTimer* bombTimer() const { return _bombTimer.Get(); }
    Foot* footBlock() const { return _footBlock.Get(); }
    DiceBlock* diceBlock() const { return _diceBlock.Get(); }
    Cooler* cooler() const { return _cooler.Get(); }
    Bubble* bubble() const { return _bubble.Get(); }
    bool isBubbled() const { return _isBubbled; }
    void SetIsBubbled(bool bubbled);

    // Number forwarders (0, false or nothing without a number part).
    bool HasNumber(int number) const;
    void RemoveNumber(int number);
    int GetNumberCount() const;
    bool CheckNumberLimit(int limit, std::vector<int>& lstDuplicate) const;
    int GetNumberState() const;
    void SetNumberState(int state);
    int nBlockNumber() const;
    void SetNBlockNumber(int n);
    bool bHideNumber() const;
    void SetBHideNumber(bool hide);

    // ---- board draws and bookkeeping --------------------------------------------------------------
    void SetRandomComponent();
    void UpdateBrokenCategory();
    static void UpdateBrokenPopBlock(FeatureCategory featureCategory);
    void ShowChangeStar();
    void ShowChangeBomb();
    void SetNextNumberCategory();

    // ---- queries ------------------------------------------------------------------------------------
    bool IsPopCategory() const { return IsPopFeature(_feature); }
    bool IsUnChanged() const;
    bool IsNumberBlockDisable() const;
    VXDirection GetAdjacentDirection(const Block* block) const;
    int spriteId() const;
    bool isMoving() const;
    void SetIsMoving(bool moving);
    VXDirection moveDirection() const;
    void SetMoveDirection(VXDirection d);
    VXDirection prevDirection() const;
    void SetPrevDirection(VXDirection d);
    float speed() const;
    void SetSpeed(float s);

    // ---- drawing forwarders ----------------------------------------------------------------------------
    void Clip(bool isShowing);
    void UnClip();
    void UpdateBlockSprite();
    void SetBlink();
    void ShowTutorialHint();
    void ShowFakeSweat();
    void ShowFeature(bool show);
    void SetWhiteColor(float delay, float duration, std::function<void()> next);
    void SetDefaultColor(float delay, float duration, std::function<void()> next);
    void SetDefaultColor();
    void ShowJumpAni(std::function<void()> complete);
    void ShowOsilationAni();
    void Arrived();
    void ShowHint();
    void HideHint();
    void RemoveHint();
    void ShowFakeRandomAni();
    bool IsBlockHidden() const;
    void SetIsBlockHidden(bool hidden);
    void SetSpriteSurprise() {}
    // The jammed-track shake is the drawing's own; the block asks nothing of it.
    void ShowRailBlockedAni() {}

    // ---- burst forwarders --------------------------------------------------------------------------------
    bool Burst(Block* matchBlock, bool bOverlap, bool IgnorePopCategory);
    bool Break();
    void ShowBurstAction();
    void ShowBurstNumberBlock();
    void ShowBreakLight();
    void SetBurstAction(std::function<void()> action);
    void SetBreakAction(std::function<void()> action);
    void UpdateMission(bool showMissionAni);

    // ---- part container forwarders --------------------------------------------------------------------
    engine::Node* GetChild(const std::string& type) const;
    template <class T>
    T* GetChild(const std::string& type) const {
        engine::Node* n = GetChild(type);
        return n ? n->GetComponent<T>() : nullptr;
    }
    void AddChild(const std::string& type, engine::Node* obj);
    void RemoveChild(const std::string& type);
    bool HasChild(const std::string& type) const;

    // ---- the block record of the stage file ----------------------------------------------------------
    void SetBlockData(const Json& info);
    Json GetBlockData() const;

private:
    engine::Routine _railSlide(engine::Ref<BoardTile> next);
    template <class T>
    T* MakePart(const std::string& key, engine::Node* parent, engine::Vec3 position, bool& made);

    BlockMoveControl* _moveControl = nullptr;
    BlockSpriteControl* _spriteControl = nullptr;
    BlockBurstControl* _burstControl = nullptr;
    BlockChildControl* _childControl = nullptr;
    engine::Node* _transScale = nullptr;

    int _x = 0, _y = 0;
    engine::Ref<BoardTile> _tile;
    Category _category = Category::None;
    std::vector<Category> _lstBurstCategory;
    BlockState _state = BlockState::None;
    FeatureCategory _feature = FeatureCategory::None;
    engine::Ref<NumberBlock> _blockNumber;
    engine::Ref<BombTimer> _bombTimer;
    engine::Ref<Foot> _footBlock;
    engine::Ref<DiceBlock> _diceBlock;
    engine::Ref<Cooler> _cooler;
    engine::Ref<Bubble> _bubble;
    bool _isBubbled = false;
};

}  // namespace game::puzzle
