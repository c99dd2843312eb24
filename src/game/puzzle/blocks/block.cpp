/*
 * Ties a pooled board block together: it holds the colour, kind, cell and index itself and hands
 * pictures, movement, bursting and child parts to four control components on the same node. A
 * colour or kind passes through CheckFeature before it is kept, and UpdateCategory then spreads
 * the result to the picture, the gimmick part and the burst colours. The make methods set a kind
 * and, where it needs one, fetch its part from the pool through MakePart. Initialize readies a
 * block for a cell, and Remove strips it and returns it to the pool. A missing control turns the
 * calls meant for it into no-ops or default answers.
 */
#include "game/puzzle/blocks/block.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block_burst_control.h"
#include "game/puzzle/blocks/block_move_control.h"
#include "game/puzzle/blocks/block_parts.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/k_random.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/puzzle_characters.h"

namespace game::puzzle {

namespace {

// The block template: the block's node moves; a scaling node holds the picture, whose
// anchor carries the gimmick parts.
const bool kRegistered = [] {
    // The names are shared with other code here: Awake finds the "Scale" node by name, and Remove
    // gives the node back under "Block". Block is added last because its Awake looks up the four
    // controls beside it.
    BoardPool::Register("Block", [](engine::Node& root) {
        engine::Node* scale = root.AddChild("Scale");
        engine::Node* sprite = scale->AddChild("Sprite");
        sprite->AddChild("Anchor");
        BlockSpriteControl::BuildPicture(*sprite);
        root.AddComponent<BlockMoveControl>();
        root.AddComponent<BlockSpriteControl>();
        root.AddComponent<BlockBurstControl>();
        root.AddComponent<BlockChildControl>();
        root.AddComponent<Block>();
    });
    return true;
}();

// Null while no board controller exists, so each caller tests the result first.
GameUIControl* Board() { return GameUIControl::instance; }

}  // namespace

// Returns the kind that a colour may carry. A Popcorn block with no kind becomes kind Popcorn; a
// Happiness block keeps a Ribbon but loses any kind outside the list below; other colours accept
// the kind as given.
FeatureCategory CheckFeature(Category category, FeatureCategory feature) {
    if (category == Category::Popcorn && !HasBits(feature, FeatureCategory::Popcorn)) return FeatureCategory::Popcorn;
    if (category == Category::Happiness) {
        const bool keeps = HasBits(feature, FeatureCategory::Stripe) || feature == FeatureCategory::Ribbon ||
                           feature == FeatureCategory::Special || feature == FeatureCategory::Sushi ||
                           feature == FeatureCategory::Foot || feature == FeatureCategory::Dice;
        if (!keeps) return FeatureCategory::None;
    }
    return feature;
}

Block::Block() { _state = BlockState::None; }

void Block::Describe(engine::Type<Block>& type) {
    type.Field("category", &Block::_category).Field("feature", &Block::_feature).Field("state", &Block::_state);
}

// Caches the sibling controls and the scaling node. Each pointer may stay null, which is why the
// methods below test it before use.
void Block::Awake() {
    _moveControl = node().GetComponent<BlockMoveControl>();
    _spriteControl = node().GetComponent<BlockSpriteControl>();
    _burstControl = node().GetComponent<BlockBurstControl>();
    _childControl = node().GetComponent<BlockChildControl>();
    _transScale = node().Find("Scale");
    if (_moveControl) _moveControl->Bind(this);
    if (_spriteControl) _spriteControl->Bind(this);
}

// With the pointers cleared, a forwarded call that arrives late finds null and does nothing.
void Block::OnDestroy() {
    _lstBurstCategory.clear();
    _moveControl = nullptr;
    _spriteControl = nullptr;
    _burstControl = nullptr;
    _childControl = nullptr;
    _transScale = nullptr;
}

BoardTile* Block::tile() const { return _tile.Get(); }
// Sets only the block's side of the link; the cell's side is changed through its SetBlock.
void Block::SetTile(BoardTile* tile) { _tile = engine::Ref<BoardTile>(tile); }

// ---- life cycle ---------------------------------------------------------------------------

void Block::Initialize(BoardTile* parent) {
    // The parent cell is not told about the block here, so the caller has to link that side
    // itself.
    SetTile(parent);
    _state = BlockState::None;
    SetFeature(FeatureCategory::None);
    SetCategory(Category::None);
    if (auto* board = Board()) board->RemoveEffect(this);
    if (_moveControl) _moveControl->Initialize();
    if (_spriteControl) _spriteControl->Initialize();
    if (_burstControl) _burstControl->Initialize();
    if (_childControl) _childControl->Initialize();
    // These lines only forget the parts. RemoveAllChild is what calls Remove on them, and Remove
    // runs it before the block goes back to the pool.
    _blockNumber = nullptr;
    _bombTimer = nullptr;
    _footBlock = nullptr;
    _diceBlock = nullptr;
    _cooler = nullptr;
    _bubble = nullptr;
    skipChangeAction = false;
    // Remove leaves this flag alone, so it must be cleared here: a stale true would make the next
    // SetIsBubbled(true) return early and show no bubble.
    _isBubbled = false;
    trans()->SetLocalPosition(engine::Vec3(0, 0, 0));
    trans()->SetLocalScale(1.0f);
    // A bubble shrinks this node to 0.8, so a reused block is put back to full size.
    if (_transScale) {
        _transScale->SetLocalPosition(engine::Vec3(0, 0, 0));
        _transScale->SetLocalScale(1.0f);
    }
}

void Block::Remove() {
    _state = BlockState::None;
    // Written straight to the fields, because SetFeature would apply the colour rule and hand a
    // Popcorn block its kind back.
    _feature = FeatureCategory::None;
    _category = Category::None;
    _lstBurstCategory.clear();
    if (_moveControl) _moveControl->Initialize();
    // A block on a rail slide already names its next cell before that cell has taken it, and the
    // cell may still hold another block. The pointer is therefore cleared only if it is this one.
    if (BoardTile* t = tile())
        if (t->block() == this) t->SetBlock(nullptr);
    _tile.Reset();
    if (auto* board = Board()) board->RemoveEffect(this);
    RemoveAllChild();
    if (_spriteControl) _spriteControl->Initialize();
    if (_burstControl) _burstControl->Initialize();
    // This comes last: from here on the node belongs to the pool, and the caller must not use the
    // block any more.
    BoardPool::Give("Block", GetNode());
}

// Parts with a cached pointer get their own Remove first, then the pointers are dropped, and the
// child control clears what is left, such as a star or switch that is known only by its name.
// Calling it on a block without parts is harmless.
void Block::RemoveAllChild() {
    if (auto* p = _bombTimer.Get()) p->Remove();
    if (auto* p = _blockNumber.Get()) p->Remove();
    if (auto* p = _footBlock.Get()) p->Remove();
    if (auto* p = _diceBlock.Get()) p->Remove();
    if (auto* p = _cooler.Get()) p->Remove();
    _bombTimer = nullptr;
    _blockNumber = nullptr;
    _footBlock = nullptr;
    _diceBlock = nullptr;
    _cooler = nullptr;
    RemoveBubble();
    if (_spriteControl) _spriteControl->RemoveHint();
    if (_burstControl) _burstControl->RemoveAllChild();
    if (_childControl) _childControl->RemoveAllChild();
}

// Trades cells, node parents and indices between two blocks, so blocks at (2, 3) and (3, 3) end up
// with each other's numbers. The null tests come before the first change, so a call with a missing
// target or cell leaves both blocks as they were.
void Block::SwapBlock(Block* target) {
    if (!target) return;
    BoardTile* mine = tile();
    BoardTile* theirs = target->tile();
    if (!mine || !theirs) return;
    // Local places stay: a caller that slides the blocks puts them where they stood first.
    trans()->SetParent(theirs->anchor(), false);
    target->trans()->SetParent(mine->anchor(), false);
    mine->SetBlock(target);
    theirs->SetBlock(this);
    SetTile(theirs);
    target->SetTile(mine);
    std::swap(_x, target->_x);
    std::swap(_y, target->_y);
}

// Moves the block's own cell link and index to the next cell at once, while that cell receives the
// block only when the slide ends. In between, the next cell's block() does not yet answer with
// this one. The cell being left is not told here.
void Block::SetMoveRail(BoardTile* next, VXDirection direction) {
    if (!next) return;
    SetTile(next);
    _x = next->x();
    _y = next->y();
    // Passing true keeps the block where it stands on screen, so its local position becomes the
    // offset that the slide then closes.
    trans()->SetParent(next->anchor(), true);
    SetMoveDirection(direction);
    // Without a host for routines there is nothing to play the slide, so the block is placed at
    // the centre and handed to the cell immediately.
    if (!CanHostRoutines()) {
        trans()->SetLocalPosition(engine::Vec3(0, 0, trans()->LocalPosition().z));
        next->SetBlock(this);
        return;
    }
    StartRoutine(_railSlide(engine::Ref<BoardTile>(next)));
}

// A constant-speed slide to the new cell's centre; the cell takes the block on arrival.
engine::Routine Block::_railSlide(engine::Ref<BoardTile> next) {
    const engine::Vec3 from = trans()->LocalPosition();
    const engine::Vec3 to(0, 0, from.z);
    for (float t = 0; t < kRailSlideSeconds; t += engine::Time::Delta()) {
        // The offset shrinks evenly: a block that starts at x = -80 is at -40 when half the time
        // has passed. The depth stays as it was because the target uses the same z.
        trans()->SetLocalPosition(from + (to - from) * (t / kRailSlideSeconds));
        co_await engine::NextFrame();
    }
    // The loop stops before its fraction reaches one, so the exact centre is set here.
    trans()->SetLocalPosition(to);
    // If the block was removed or sent to a further cell during the slide, its tile no longer
    // matches and this cell must not take it.
    if (next && tile() == next.Get()) next->SetBlock(this);
}

// ---- colour and burst colours -------------------------------------------------------------------

void Block::SetCategory(Category c) {
    _category = c;
    UpdateCategory();
}

// Only stores the checked kind. Neither the picture nor the part changes until the caller runs
// UpdateBlockSprite or UpdateCategory.
void Block::SetFeature(FeatureCategory f) { _feature = CheckFeature(_category, f); }

void Block::UpdateCategory() {
    // The colour may have changed since the kind was set, so the pair is checked again before
    // anything reads it.
    _feature = CheckFeature(_category, _feature);
    if (_feature == FeatureCategory::Number)
        if (NumberBlock* n = blockNumber()) {
            // While the number part is disabled, whatever colour was asked for is replaced by Max
            // in both the block and the part.
            if (n->state() != NumberState::Disable) {
                n->SetCategory(_category);
            } else {
                _category = Category::Max;
                n->SetCategory(Category::Max);
            }
        }
    // A block without colour is not redrawn here, so the make methods that clear the colour call
    // UpdateBlockSprite themselves.
    if (_category != Category::None) UpdateBlockSprite();
    // The part shows the colour too, so it has to follow. GetStar and the other getters return
    // null while the kind is set but its part has not been made yet.
    switch (_feature) {
        case FeatureCategory::Star:
            if (StarBlock* s = GetStar()) s->SetCategory(_category);
            break;
        case FeatureCategory::Bomb:
            if (BombTimer* b = bombTimer()) b->SetCategory(_category);
            break;
        case FeatureCategory::Sushi:
            if (SushiBlock* s = GetSushi()) s->SetCategory(_category);
            break;
        case FeatureCategory::Dice:
            if (DiceBlock* d = diceBlock()) d->UpdateSprite();
            break;
        default: break;
    }
    // The list starts over with the block's own colour. Extra burst colours are lost on every
    // colour change, so they have to be added afterwards.
    _lstBurstCategory.clear();
    if (IsValidCategory(_category)) _lstBurstCategory.push_back(_category);
}

void Block::AddBurstCategory(Category c) {
    if (IsValidCategory(c) && !HasBurstCategory(c)) _lstBurstCategory.push_back(c);
}

// Also trims the caller's list to the colours that were valid and new. With Yellow held and a list
// of Yellow, Blue, Blue, the list comes back as Blue, Blue and the block gains Blue once, since
// the loop tests again after each addition.
void Block::AddBurstCategory(std::vector<Category>& list) {
    std::erase_if(list, [&](Category c) { return !IsValidCategory(c) || HasBurstCategory(c); });
    for (Category c : list)
        if (!HasBurstCategory(c)) _lstBurstCategory.push_back(c);
}

bool Block::HasBurstCategory(Category c) const {
    return std::find(_lstBurstCategory.begin(), _lstBurstCategory.end(), c) != _lstBurstCategory.end();
}

// ---- the make family ------------------------------------------------------------------------------

bool Block::MakeFeatureStripe(VXDirection direction, bool bonusTime) {
    // Random is resolved to one of the four sides first, as only those are matched below. The
    // result tells whether the direction named an axis: None gives false and leaves the kind
    // unchanged.
    if (direction == VXDirection::Random) direction = static_cast<VXDirection>(KRandom::Range(0, 4));
    bool set = false;
    if (direction == VXDirection::East || direction == VXDirection::West) {
        SetFeature(FeatureCategory::StripeEW);
        set = true;
    } else if (direction == VXDirection::South || direction == VXDirection::North) {
        SetFeature(FeatureCategory::StripeNS);
        set = true;
    }
    UpdateBlockSprite();
    if (set && !bonusTime) Sound::Play("sfx_block_08", true);
    return set;
}

bool Block::MakeFeatureRibbon(bool bonusTime) {
    SetFeature(FeatureCategory::Ribbon);
    UpdateBlockSprite();
    // A Happiness block turns into a ribbon silently, and so does any block during bonus time.
    if (_category != Category::Happiness && !bonusTime) Sound::Play("sfx_block_09", true);
    return true;
}

bool Block::MakeFeatureSpecial(bool bonusTime) {
    SetFeature(FeatureCategory::Special);
    SetCategory(Category::None);
    UpdateBlockSprite();
    if (!bonusTime) Sound::Play("sfx_block_10", true);
    return true;
}

namespace {
// Sets a kind, applies the colour rule and redraws; true when the kind survived.
bool SetKind(Block& b, FeatureCategory kind) {
    b.SetFeature(kind);
    b.UpdateBlockSprite();
    return b.feature() == kind;
}
}  // namespace

bool Block::MakeFeatureRandomBox() { return SetKind(*this, FeatureCategory::RandomBox); }
bool Block::MakeFeatureFake() { return SetKind(*this, FeatureCategory::Fake); }
bool Block::MakeFeatureEvent() { return SetKind(*this, FeatureCategory::Event); }

// The star part is made only if the kind got past the colour rule, so a Popcorn block returns
// false and gets no star. The earlier colour is stored on the part.
bool Block::MakeFeatureStar(Category preCategory) {
    if (!SetKind(*this, FeatureCategory::Star)) return false;
    if (StarBlock* s = SetStar()) s->SetPrevCategory(preCategory);
    return true;
}

// The bomb part receives the block's present colour, so the colour should be set before this call.
bool Block::MakeFeatureBomb(int timer, Category prevcat) {
    if (!SetKind(*this, FeatureCategory::Bomb)) return false;
    SetBombTimer(timer, _category, prevcat);
    return true;
}

bool Block::MakeFeatureSushi() {
    if (!SetKind(*this, FeatureCategory::Sushi)) return false;
    SetSushi();
    return true;
}

bool Block::MakeFeatureSwitch(SwitchState state, bool doNotMakeNeutral) {
    BoardTile* t = tile();
    // A switch needs a rail cell under it; otherwise the call returns before changing anything.
    if (!t || !t->HasTileFeature(TileProperty::Rail)) return false;
    SetFeature(FeatureCategory::Switch);
    SetCategory(Category::None);
    const bool kept = _feature == FeatureCategory::Switch;
    if (kept) SetSwitch(state, doNotMakeNeutral);
    UpdateBlockSprite();
    return kept;
}

void Block::MakeFeatureNumberBlock(int number) {
    // The colour is replaced first because Popcorn and Happiness would turn the Number kind down,
    // while Random lets it through.
    SetCategory(Category::Random);
    SetFeature(FeatureCategory::Number);
    SetBlockNumber(number);
    // The first SetCategory ran before the part was in place, so the colour is applied again now
    // that the number part can receive it or report itself disabled.
    UpdateCategory();
}

void Block::MakeFeatureFootBlock(E_FOOT_STATE state, E_FOOT_SET setState, bool hasFoot, bool doUpdate) {
    SetFeature(FeatureCategory::Foot);
    SetCategory(Category::None);
    SetFoot(state, setState, hasFoot, doUpdate);
    UpdateBlockSprite();
}

void Block::MakeFeatureCooler(VXDirection direction, int turn) {
    SetFeature(FeatureCategory::Cooler);
    SetCategory(Category::None);
    SetCooler(direction, turn);
    UpdateBlockSprite();
}

bool Block::MakeFeatureDice(int durability) {
    if (!SetKind(*this, FeatureCategory::Dice)) return false;
    // A dice keeps its colour but has no burst colours. UpdateCategory fills the list again, so
    // the clearing has to follow any call that runs it.
    _lstBurstCategory.clear();
    SetDice(durability);
    return true;
}

void Block::MakeFeaturePopcornPot(E_POPCORNPOT_STAT stat) {
    SetFeature(FeatureCategory::PopcornPot);
    SetCategory(Category::None);
    // The part is added only if the colour rule let the kind through.
    if (_feature == FeatureCategory::PopcornPot) SetPopcornPot(stat);
    UpdateBlockSprite();
}

bool Block::MakeFeaturePopcorn() {
    // Setting the colour is enough, because CheckFeature then supplies the Popcorn kind unless the
    // present kind already has its bits.
    SetCategory(Category::Popcorn);
    return true;
}

// ---- parts ----------------------------------------------------------------------------------------

template <class T>
T* Block::MakePart(const std::string& key, engine::Node* parent, engine::Vec3 position, bool& made) {
    // The key is both the pool name and the child name, so a block holds at most one part of each
    // kind. An existing part is returned as it is, with made false and the position ignored; a new
    // one sets made, which tells callers to initialise it. The result is null without a child
    // control, without a pooled node, or if the node lacks the component.
    made = false;
    if (!_childControl) return nullptr;
    if (engine::Node* n = _childControl->GetChild(key)) return n->GetComponent<T>();
    engine::Node* obj = BoardPool::Take(key, parent ? parent : trans());
    if (!obj) return nullptr;
    // A pooled node may still carry the pose of its last use, so place, turn and size are all set
    // again.
    obj->SetLocalPosition(position);
    obj->SetLocalRotation(0);
    obj->SetLocalScale(1.0f);
    obj->SetActive(true);
    _childControl->AddChild(key, obj);
    made = true;
    return obj->GetComponent<T>();
}

namespace {
// A null result makes MakePart hang the part on the block's own node instead.
engine::Node* PartParent(BlockSpriteControl* sprite) { return sprite ? sprite->anchor() : nullptr; }
}  // namespace

StarBlock* Block::SetStar() {
    bool made = false;
    StarBlock* s = MakePart<StarBlock>("StarBlock", PartParent(_spriteControl), {0, 47, 0}, made);
    // Only a new star is set up; a repeated call returns the present one untouched.
    if (s && made) {
        s->Init();
        s->SetCategory(_category);
    }
    return s;
}

SushiBlock* Block::SetSushi() {
    bool made = false;
    SushiBlock* s = MakePart<SushiBlock>("SushiBlock", PartParent(_spriteControl), {0, 47, 0}, made);
    if (s && made) {
        s->Init();
        s->SetCategory(_category);
        // The action may run after the block is gone, so it holds a reference that can be tested
        // instead of a bare pointer. Removal goes through the cell, and nothing happens if the
        // block has none.
        s->_removeAction = [ref = engine::Ref<Block>(this)] {
            if (ref && ref->tile()) ref->tile()->RemoveBlock();
        };
    }
    return s;
}

void Block::SetBombTimer(int timer, Category cat, Category prevcat) {
    bool made = false;
    BombTimer* b = MakePart<BombTimer>("BombBlock", PartParent(_spriteControl), {0, 44, -0.1f}, made);
    if (!b) return;
    // Setup happens once, but the colours and timer below are written on every call, so calling
    // again gives the same bomb a new count.
    if (made) {
        _bombTimer = b;
        b->Init();
    }
    b->SetCategory(cat);
    b->SetPrevCategory(prevcat);
    b->SetTimer(timer);
}

void Block::SetSwitch(SwitchState state, bool doNotMakeNeutral) {
    bool made = false;
    if (SwitchBlock* s = MakePart<SwitchBlock>("SwitchBlock", PartParent(_spriteControl), {0, 0, -0.1f}, made)) {
        // Setup runs even for a switch that already exists, and the state is therefore applied
        // after it.
        s->Init();
        s->SetState(state);
        s->SetDoNotMakeNeutral(doNotMakeNeutral);
    }
}

void Block::SetDice(int durability) {
    bool made = false;
    if (DiceBlock* d = MakePart<DiceBlock>("DiceBlock", PartParent(_spriteControl), {0, 47, -0.1f}, made)) {
        _diceBlock = d;
        // An existing dice is initialised again too, so the owner and durability have to be set
        // after Init.
        d->Init();
        d->SetInfo(this);
        d->SetDurability(durability);
    }
}

void Block::SetPopcornPot(E_POPCORNPOT_STAT stat) {
    bool made = false;
    if (PopcornPot* p = MakePart<PopcornPot>("PopcornPot", PartParent(_spriteControl), {0, 44, -0.1f}, made))
        p->Init(stat);
}

void Block::SetFoot(E_FOOT_STATE state, E_FOOT_SET setState, bool hasFoot, bool doUpdate) {
    // An existing foot is reused with its setup intact, and only the values below are applied
    // again. With doUpdate false, the new has-foot value is stored without the UpdateHasFoot call.
    Foot* f = footBlock();
    if (!f) {
        bool made = false;
        f = MakePart<Foot>("Foot", PartParent(_spriteControl), {0, 43, -0.1f}, made);
        if (!f) return;
        _footBlock = f;
        f->Init(this);
    }
    f->SetSetState(setState);
    f->SetHasFoot(hasFoot);
    if (doUpdate) f->UpdateHasFoot();
    f->SetState(state);
}

void Block::SetCooler(VXDirection direction, int turn) {
    // As with the foot, setup runs once, while the direction and remaining turns are replaced on
    // each call.
    Cooler* c = cooler();
    if (!c) {
        bool made = false;
        c = MakePart<Cooler>("Cooler", PartParent(_spriteControl), {0, 43, -0.1f}, made);
        if (!c) return;
        _cooler = c;
        c->Init(this);
    }
    c->SetDirection(direction);
    c->SetInitRemainTurn(turn);
}

void Block::SetBlockNumber(int number) {
    bool made = false;
    NumberBlock* n = MakePart<NumberBlock>("BlockNumber", PartParent(_spriteControl), {0, 38, -0.1f}, made);
    if (!n) return;
    if (made) _blockNumber = n;
    n->SetNumber(_category, number);
}

void Block::SetBubble() {
    // At most one bubble per block: a second one would replace the entry under the same name.
    if (!_childControl || _childControl->ContainChild("Bubble")) return;
    // The bubble hangs on the block's own node and not on the scaling node, so the shrink to 0.8
    // below affects the picture and its parts while the bubble keeps its full size.
    engine::Node* obj = BoardPool::Take("Bubble", trans());
    if (!obj) return;
    obj->SetLocalPosition(engine::Vec3(0, 0, -7.5f));
    obj->SetLocalScale(1.0f);
    obj->SetActive(true);
    _childControl->AddChild("Bubble", obj);
    _bubble = obj->GetComponent<Bubble>();
    if (Bubble* b = _bubble.Get()) b->Init();
    if (_transScale) _transScale->SetLocalScale(engine::Vec3(0.8f, 0.8f, 1));
}

// Undoes SetBubble but leaves the _isBubbled flag alone. Use SetIsBubbled(false) to free a block
// in play, so that the flag and the bubble stay in step.
void Block::RemoveBubble() {
    if (!_childControl || !_childControl->ContainChild("Bubble")) return;
    _bubble = nullptr;
    if (_transScale) _transScale->SetLocalScale(1.0f);
    _childControl->RemoveChild("Bubble", true);
}

void Block::SetIsBubbled(bool bubbled) {
    // An unchanged value skips both the bubble work and the redraw.
    if (bubbled == _isBubbled) return;
    _isBubbled = bubbled;
    if (bubbled)
        SetBubble();
    else
        RemoveBubble();
    UpdateBlockSprite();
}

// These parts have no cached pointer and are looked up by name each time; the result is null when
// the block has no such part.
StarBlock* Block::GetStar() const { return GetChild<StarBlock>("StarBlock"); }
SushiBlock* Block::GetSushi() const { return GetChild<SushiBlock>("SushiBlock"); }
SwitchBlock* Block::GetSwitch() const { return GetChild<SwitchBlock>("SwitchBlock"); }
PopcornPot* Block::GetPopcornPot() const { return GetChild<PopcornPot>("PopcornPot"); }

// The number methods work on any block: without a number part the queries answer false or 0 and
// the setters do nothing.
bool Block::HasNumber(int number) const { return blockNumber() && blockNumber()->HasNumber(number); }
void Block::RemoveNumber(int number) {
    if (NumberBlock* n = blockNumber()) n->RemoveNumber(number);
}
int Block::GetNumberCount() const { return blockNumber() ? blockNumber()->GetNumberCount() : 0; }
// The result only tells whether there is a number part to check; the findings themselves come back
// in lstDuplicate.
bool Block::CheckNumberLimit(int limit, std::vector<int>& lstDuplicate) const {
    if (!blockNumber()) return false;
    blockNumber()->CheckNumberLimit(limit, lstDuplicate);
    return true;
}
// Zero is also the answer for a block without a number part, so test blockNumber() where the
// difference matters.
int Block::GetNumberState() const { return blockNumber() ? static_cast<int>(blockNumber()->state()) : 0; }
void Block::SetNumberState(int state) {
    if (NumberBlock* n = blockNumber()) n->SetState(static_cast<NumberState>(state));
}
int Block::nBlockNumber() const { return blockNumber() ? blockNumber()->number() : 0; }
void Block::SetNBlockNumber(int v) {
    if (NumberBlock* n = blockNumber()) n->SetNumberValue(v);
}
bool Block::bHideNumber() const { return blockNumber() && blockNumber()->bHideNumber(); }
void Block::SetBHideNumber(bool hide) {
    if (NumberBlock* n = blockNumber()) n->SetBHideNumber(hide);
}

// ---- board draws and bookkeeping ----------------------------------------------------------------

void Block::SetRandomComponent() {
    auto* board = Board();
    // Only a plain block takes part in the draws, so a kind set earlier is never overwritten here.
    if (!board || _feature != FeatureCategory::None) return;
    const MissionType goal = board->missionType();
    bool madeDice = false;
    // A Happiness block on a FindFake stage fails this test and goes on to the bubble draw in the
    // last branch.
    if (goal == MissionType::FindFake && _category != Category::Happiness) {
        // The ratio counts in ten-thousandths: a ratio of 500 succeeds for draws 0 to 499, about
        // one time in twenty. The dice and bubble draws below work the same way.
        if (KRandom::Range(0, 10001) < board->fakeBlockRatio) {
            MakeFeatureFake();
            return;
        }
    } else if (goal == MissionType::RemoveDice) {
        if (KRandom::Range(0, 10001) < board->diceRatio) {
            const int value = board->RollDice();
            madeDice = MakeFeatureDice(value) || _feature == FeatureCategory::Dice;
        }
    } else if (!_isBubbled) {
        if (KRandom::Range(0, 10001) < board->bubbleRatio) SetIsBubbled(true);
    }
    // A dice just made stays a dice: an event mark would hide it from the goal.
    if (madeDice) return;
    // Draws 0 to 1999 succeed, so about one coloured block in five gets the event mark while the
    // collection is open. A block that has just been bubbled can get it as well.
    if (PuzzleHooks::cakeCollectOpen && IsValidCategory(_category))
        if (KRandom::Range(0, 10001) <= 1999) MakeFeatureEvent();
}

// Reads the block's colour and kind, so it must run before Remove, which clears both.
void Block::UpdateBrokenCategory() {
    if (auto* board = Board()) {
        board->UpdateGiftBoxCountCheckAction(_category);
        board->UpdatePaperCountCheckAction(_category);
    }
    // Every burst block charges the puzzle character's and the mini character's skills.
    if (auto* characters = IngamePuzzleCharacterManager::instance) characters->AddPoint(0);
    if (auto* mini = IngameMiniCharacterManager::instance) mini->AddPoint();
    if (IsValidCategory(_category)) {
        // Colours are counted in the slot of their own number, while UpdateBrokenPopBlock uses
        // slots 7, 8 and 9 for stripes, ribbons and specials.
        ++GameUIControl::_arrBreakBlockCount[static_cast<int>(_category)];
        if (_feature == FeatureCategory::Event) ++PuzzleHooks::cakeEventBlockCount;
        // Only plain blocks count for these collections: a striped yellow block raises the colour
        // count above but not the pass count.
        if (_feature == FeatureCategory::None) {
            if (_category == Category::Yellow && PuzzleHooks::blockCollectRoyalPassOpen)
                ++PuzzleHooks::blockCollectRoyalPassCount;
            if (_category == Category::Blue && PuzzleHooks::blockCollectOpen) ++PuzzleHooks::blockCollectCount;
            // The gift collection: every plain pink block burst is one gift.
            if (_category == Category::Pink && PuzzleHooks::christmasOpen) ++PuzzleHooks::christmasEventBizCount;
            if (_category == Category::Pink && PuzzleHooks::cloverOpen) ++PuzzleHooks::cloverEventBlockCount;
        }
    }
    UpdateBrokenPopBlock(_feature);
}

void Block::UpdateBrokenPopBlock(FeatureCategory f) {
    auto& counts = GameUIControl::_arrBreakBlockCount;
    auto battle = [] {
        if (PuzzleHooks::specialBlockBattleOpen) ++PuzzleHooks::specialBlockCount;
    };
    // This test stands apart from the chain below, so a combination counts twice. One with the
    // Ribbon and Stripe bits adds one to slot 8 and one to slot 7; one with Ribbon but no Stripe
    // adds two to slot 8. Both raise the battle count by two.
    if (HasBits(f, FeatureCategory::Combi) && HasBits(f, FeatureCategory::Ribbon)) {
        ++counts[8];
        battle();
    }
    if (HasBits(f, FeatureCategory::Stripe)) {
        ++counts[7];
        battle();
    } else if (HasBits(f, FeatureCategory::Ribbon)) {
        ++counts[8];
        battle();
    } else if (f == FeatureCategory::Special || f == FeatureCategory::CombiSS) {
        ++counts[9];
    }
}

void Block::ShowChangeStar() {
    StarBlock* s = GetStar();
    if (!s) return;
    engine::Ref<Block> self(this);
    // The colour changes only when the star calls back, and the block or star may be gone by then,
    // so both are held as testable references.
    s->Play([self, s = engine::Ref<StarBlock>(s)] {
        Block* b = self.Get();
        StarBlock* star = s.Get();
        // A pooled block can be in use again with another star or none, so the star must still be
        // the one that was played.
        if (!b || !star || b->GetStar() != star) return;
        // The field is written directly, and UpdateCategory then carries the colour to the
        // picture, the star and the burst list.
        b->_category = star->ToogleCategory(b->tile());
        b->UpdateCategory();
        star->Init();
        if (b->_spriteControl) b->_spriteControl->ShowStarAni();
    });
}

// Changes the colour at once, where the star waits for its callback. Nothing happens without a
// bomb part, without a board, or when the board's bomb type is None.
void Block::ShowChangeBomb() {
    BombTimer* b = GetChild<BombTimer>("BombBlock");
    auto* board = Board();
    if (!b || !board || board->bombType() == BombType::None) return;
    _category = b->ToogleCategory(tile());
    UpdateCategory();
    b->ShowFeature(true);
    if (_spriteControl) _spriteControl->ShowStarAni();
}

void Block::SetNextNumberCategory() {
    engine::Log::Error("********************* SetNextNumberCategory");
    // The part is enabled before the colour is applied, because UpdateCategory would replace the
    // colour with Max if the part still read as disabled.
    if (NumberBlock* n = blockNumber()) n->ShowEnableNumberBlock();
    auto* board = Board();
    Category c = board ? board->GetNextNumberCategory(tile()) : Category::None;
    // When the board offers no next colour, one is drawn at random, starting from 1 and bounded by
    // the board's maxCategory, or by 7 without a board.
    if (c == Category::None) c = static_cast<Category>(engine::Random::Range(1, board ? board->maxCategory() : 7));
    _category = c;
    // The new colour is stored already, but its spread to picture and part waits for the routine
    // to resume. The block is passed as a parameter because the coroutine keeps its own copy of
    // that, while a capture would vanish with the temporary lambda.
    if (CanHostRoutines())
        StartRoutine([](Block* self) -> engine::Routine {
            co_await engine::Seconds(0);
            self->UpdateCategory();
        }(this));
    else
        UpdateCategory();
}

// ---- queries --------------------------------------------------------------------------------------------

bool Block::IsUnChanged() const {
    // The listed kinds always answer true; any other kind, including Bomb, Sushi and Switch, does
    // so only while it is bubbled.
    switch (_feature) {
        case FeatureCategory::RandomBox:
        case FeatureCategory::Star:
        case FeatureCategory::Fake:
        case FeatureCategory::Number:
        case FeatureCategory::Foot:
        case FeatureCategory::Popcorn:
        case FeatureCategory::Cooler:
        case FeatureCategory::Dice: return true;
        default: return _isBubbled;
    }
}

bool Block::IsNumberBlockDisable() const { return blockNumber() && blockNumber()->state() == NumberState::Disable; }

// Steps one cell from this block's index in each of the four directions and compares the result
// with the other's index. From (2, 3), a block at (3, 3) matches the direction that adds one to x;
// a diagonal or distant block, or the same cell, gives None.
VXDirection Block::GetAdjacentDirection(const Block* other) const {
    if (!other) return VXDirection::None;
    for (int d = 0; d < 4; ++d) {
        int x = _x, y = _y;
        GameUIControl::GetCoordinate(x, y, static_cast<VXDirection>(d));
        if (x == other->_x && y == other->_y) return static_cast<VXDirection>(d);
    }
    return VXDirection::None;
}

int Block::spriteId() const { return _spriteControl ? _spriteControl->spriteId() : -1; }
// Movement state lives in the move control. Without one, the block reads as standing still with no
// direction, and the setters have no effect.
bool Block::isMoving() const { return _moveControl && _moveControl->isMoving(); }
void Block::SetIsMoving(bool moving) {
    if (_moveControl) _moveControl->SetIsMoving(moving);
}
VXDirection Block::moveDirection() const { return _moveControl ? _moveControl->moveDirection : VXDirection::None; }
void Block::SetMoveDirection(VXDirection d) {
    if (_moveControl) _moveControl->moveDirection = d;
}
VXDirection Block::prevDirection() const { return _moveControl ? _moveControl->prevDirection : VXDirection::None; }
void Block::SetPrevDirection(VXDirection d) {
    if (_moveControl) _moveControl->prevDirection = d;
}
float Block::speed() const { return _moveControl ? _moveControl->moveSpeed : 0; }
void Block::SetSpeed(float s) {
    if (_moveControl) _moveControl->moveSpeed = s;
}

// ---- forwarders --------------------------------------------------------------------------------------------

void Block::Clip(bool isShowing) {
    if (_spriteControl) _spriteControl->Clip(isShowing);
}
void Block::UnClip() {
    if (_spriteControl) _spriteControl->UnClip();
}
void Block::UpdateBlockSprite() {
    if (_spriteControl) _spriteControl->UpdateBlockSprite();
}
void Block::SetBlink() {
    if (_spriteControl) _spriteControl->SetBlink();
}
void Block::ShowTutorialHint() {
    if (_spriteControl) _spriteControl->ShowTutorialHint();
}
void Block::ShowFakeSweat() {
    if (_spriteControl) _spriteControl->ShowFakeSweat();
}
void Block::ShowFeature(bool show) {
    if (_spriteControl) _spriteControl->ShowFeature(show);
}
// Without a sprite control, next is dropped without being called, so a caller must not rely on it
// to go on. ShowJumpAni treats its complete callback the same way.
void Block::SetWhiteColor(float delay, float duration, std::function<void()> next) {
    if (_spriteControl) _spriteControl->SetWhiteColor(delay, duration, std::move(next));
}
void Block::SetDefaultColor(float delay, float duration, std::function<void()> next) {
    if (_spriteControl) _spriteControl->SetDefaultColor(delay, duration, std::move(next));
}
void Block::SetDefaultColor() {
    if (_spriteControl) _spriteControl->SetDefaultColor();
}
void Block::ShowJumpAni(std::function<void()> complete) {
    if (_spriteControl) _spriteControl->ShowJumpAni(std::move(complete));
}
void Block::ShowOsilationAni() {
    engine::Log::Debug("ShowOsilationAni");
    if (_spriteControl) _spriteControl->ShowOsilationAni();
}
void Block::Arrived() {
    if (_spriteControl) _spriteControl->ShowArrivedAni();
}
void Block::ShowHint() {
    if (_spriteControl) _spriteControl->ShowHint();
}
void Block::HideHint() {
    if (_spriteControl) _spriteControl->HideHint();
}
void Block::RemoveHint() {
    if (_spriteControl) _spriteControl->RemoveHint();
}
void Block::ShowFakeRandomAni() {
    if (_spriteControl) _spriteControl->ShowFakeRandomAni();
}
// A block without a sprite control has nothing to show and counts as hidden.
bool Block::IsBlockHidden() const { return !_spriteControl || _spriteControl->IsBlockHidden(); }
void Block::SetIsBlockHidden(bool hidden) {
    if (_spriteControl) _spriteControl->SetIsBlockHidden(hidden);
}

// Returns false without a burst control, just as Break does, so the caller sees a block that did
// not burst.
bool Block::Burst(Block* matchBlock, bool bOverlap, bool IgnorePopCategory) {
    return _burstControl && _burstControl->Burst(matchBlock, bOverlap, IgnorePopCategory);
}
bool Block::Break() { return _burstControl && _burstControl->Break(); }
void Block::ShowBurstAction() {
    if (_burstControl) _burstControl->ShowBurstAction();
}
void Block::ShowBurstNumberBlock() {
    if (_burstControl) _burstControl->ShowBurstNumberBlock();
}
void Block::ShowBreakLight() {
    if (_burstControl) _burstControl->ShowBreakLight();
}
void Block::SetBurstAction(std::function<void()> action) {
    if (_burstControl) _burstControl->SetBurstAction(std::move(action));
}
void Block::SetBreakAction(std::function<void()> action) {
    if (_burstControl) _burstControl->SetBreakAction(std::move(action));
}
void Block::UpdateMission(bool showMissionAni) {
    if (_burstControl) _burstControl->UpdateMission(showMissionAni);
}

engine::Node* Block::GetChild(const std::string& type) const {
    return _childControl ? _childControl->GetChild(type) : nullptr;
}
// A part added by hand must use the same name that MakePart and the getters look for, such as
// "StarBlock", or they will not find it.
void Block::AddChild(const std::string& type, engine::Node* obj) {
    if (_childControl) _childControl->AddChild(type, obj);
}
void Block::RemoveChild(const std::string& type) {
    if (_childControl) _childControl->RemoveChild(type, true);
}
bool Block::HasChild(const std::string& type) const { return _childControl && _childControl->ContainChild(type); }

MABREL_COMPONENT(Block)

}  // namespace game::puzzle
