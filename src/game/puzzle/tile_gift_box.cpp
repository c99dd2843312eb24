/*
 * Runs two gimmicks that count down as blocks of their colour are reported: a gift box that opens,
 * and a layered paper that tears. Both subscribe to the board's notices in Initialize and leave
 * them in Remove. The box separates counting from opening: the count notice lowers its remainder,
 * and a later complete notice opens it and refills it. The paper does both in its one count
 * notice, taking a new colour after each tear until its layers are gone.
 */
#include "game/puzzle/tile_gift_box.h"

#include <algorithm>

#include "engine/core/random.h"
#include "game/puzzle/board_pool.h"
#include "game/puzzle/cell.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {
const bool kRegistered = [] {
    BoardPool::Register("GiftBox", [](engine::Node& root) { root.AddComponent<GiftBox>(); });
    BoardPool::Register("Paper", [](engine::Node& root) { root.AddComponent<Paper>(); });
    for (const char* effect : {"GiftBoxTrailEff", "Paper_Burst"}) BoardPool::Register(effect, [](engine::Node&) {});
    return true;
}();

// Used as the upper bound for random colours; 7 stands in when there is no board.
int MaxCategory() { return GameUIControl::instance ? GameUIControl::instance->maxCategory() : 7; }

// The icon colours do not follow the category names: Happiness is brown and Brown is green.
// PaperColour uses the same pairing, so change both together.
const char* GiftIcon(Category c) {
    switch (c) {
        case Category::Happiness: return "icon_gift_block_brown";
        case Category::Pink: return "icon_gift_block_pink";
        case Category::Blue: return "icon_gift_block_blue";
        case Category::Brown: return "icon_gift_block_green";
        case Category::Yellow: return "icon_gift_block_yellow";
        case Category::White: return "icon_gift_block_white";
        case Category::Red: return "icon_gift_block_red";
        case Category::Random: return "icon_gift_block_random";
        default: return nullptr;
    }
}

const char* PaperColour(Category c) {
    switch (c) {
        case Category::Happiness: return "brown";
        case Category::Pink: return "pink";
        case Category::Blue: return "blue";
        case Category::Brown: return "green";
        case Category::Yellow: return "yellow";
        case Category::White: return "white";
        case Category::Red: return "red";
        case Category::Random: return "gray";
        default: return nullptr;
    }
}
}  // namespace

// ---- gift box ----------------------------------------------------------------------------------------

void GiftBox::Initialize() {
    _tileType = TileType::UnBreakable;
    _initBlock = _remainBlock = 5;
    _flyType = "GiftBox";
    SetInitCategory(Category::Pink);
    if (auto* board = GameUIControl::instance) {
        engine::Callback<Category> count(this, &GiftBox::UpdateGiftBoxCountCheck);
        engine::Callback<> complete(this, &GiftBox::UpdateGiftBoxCompleteCheck);
        // Removing before adding leaves one subscription even if Initialize runs again on the same
        // object; two would count each block twice.
        board->_giftBoxCountCheck.Remove(count);
        board->_giftBoxCountCheck.Add(count);
        board->_giftBoxCompleteCheck.Remove(complete);
        board->_giftBoxCompleteCheck.Add(complete);
    }
}

void GiftBox::Remove() {
    if (auto* board = GameUIControl::instance) {
        // Unsubscribes before the base class removes the tile, so the board no longer calls a box
        // that has left.
        board->_giftBoxCountCheck.Remove(engine::Callback<Category>(this, &GiftBox::UpdateGiftBoxCountCheck));
        board->_giftBoxCompleteCheck.Remove(engine::Callback<>(this, &GiftBox::UpdateGiftBoxCompleteCheck));
    }
    TileFeature::Remove();
}

void GiftBox::OnDisable() {
    if (_opening) StopRoutine(_opening);
    _opening = {};
}

void GiftBox::SetInitCategory(Category c) {
    _initCategory = c;
    SetCategory(c);
}
void GiftBox::SetCategory(Category c) {
    _category = c;
    // A category without an icon keeps the previous sprite.
    if (const char* icon = GiftIcon(c)) _sprite = icon;
}
void GiftBox::SetInitBlock(int v) {
    _initBlock = std::max(v, 0);
    _remainBlock = _initBlock;
}

void GiftBox::UpdateGiftBoxCountCheck(Category giftBoxCategory) {
    // Stops at 0, so surplus blocks of the colour are not carried into the next round.
    if (giftBoxCategory != _category || _remainBlock < 1) return;
    SetRemainBlock(_remainBlock - 1);
    // TODO(anim): "GiftBox_Bounce" plays here once clips play.
    PuzzleHooks::PlayEffSound("sfx_block_25");
}

// Raised only when an opening really starts: a box still opening from an earlier turn
// would otherwise hold every later turn's end for the full wait.
void GiftBox::UpdateGiftBoxCompleteCheck() {
    if (_remainBlock != 0 || _opening) return;
    // Raised before PlayComplete because that may run the action at once, without a routine.
    // Raising it afterwards would leave the count at 1 with nothing opening.
    ++effCount;
    PlayComplete([this] {
        effCount = std::max(effCount - 1, 0);
        ResetGiftBox();
    });
}

void GiftBox::ResetGiftBox() {
    if (GetNode()) node().SetLocalScale(1.0f);
    if (_initCategory == Category::Random) {
        const int k = engine::Random::Range(0, MaxCategory());
        Category chosen = _category;
        int seen = 0;
        for (int c = 0; c < MaxCategory(); ++c) {
            // Steps over the current colour so that the box changes. With 7 categories, current 2
            // and k = 3, the walk visits 0, 1, 3 and stops at 4.
            if (static_cast<Category>(c) == _category) continue;
            chosen = static_cast<Category>(c);
            if (seen++ == k) break;
        }
        SetCategory(chosen);
    } else {
        SetCategory(_initCategory);
    }
    _remainBlock = _initBlock;
}

void GiftBox::PlayComplete(std::function<void()> action) {
    if (_opening) return;
    // Without a host for routines the action runs at once, so the box still resets, just without
    // the wait.
    if (!CanHostRoutines()) {
        if (action) action();
        return;
    }
    _opening = StartRoutine(_completeRoutine(std::move(action)));
}

engine::Routine GiftBox::_completeRoutine(std::function<void()> action) {
    // TODO(anim): "GiftBox_Complete" and the open effect's "GiftBox_Open" play here.
    PuzzleHooks::PlayEffSound("sfx_gimmick_14-01", true);
    co_await engine::Seconds(kCompleteSeconds / 2);
    // The board is looked up again after the wait, since it may have gone in the meantime.
    if (auto* board = GameUIControl::instance) board->ShowGiftBoxEff(_tile);
    co_await engine::Seconds(kCompleteSeconds / 2);
    co_await engine::NextFrame();
    // Cleared before the action, so the box already counts as idle when the action resets it.
    _opening = {};
    if (GetNode()) node().SetLocalRotation(0);
    if (action) action();
}

// ---- paper ------------------------------------------------------------------------------------------

void Paper::Initialize() {
    _tileType = TileType::UnBreakable;
    _flyType = "Paper";
    _initDurability = _remainDurability = 2;
    _initBlock = _remainBlock = 5;
    SetInitCategory(Category::Random);
    if (auto* board = GameUIControl::instance) {
        engine::Callback<Category> count(this, &Paper::UpdatePaperCountCheck);
        board->_paperCountCheck.Remove(count);
        board->_paperCountCheck.Add(count);
    }
}

void Paper::Remove() {
    if (auto* board = GameUIControl::instance)
        board->_paperCountCheck.Remove(engine::Callback<Category>(this, &Paper::UpdatePaperCountCheck));
    TileFeature::Remove();
}

void Paper::SetInitCategory(Category c) {
    _initCategory = c;
    SetCategory(c);
}
void Paper::SetCategory(Category c) {
    _category = c;
    UpdateSprite();
}
void Paper::SetInitBlock(int v) {
    _initBlock = std::max(v, 0);
    _remainBlock = _initBlock;
}
void Paper::SetInitDurability(int v) {
    _initDurability = std::max(v, 0);
    // Goes through the setter so that the base class's `durability` and the sprite follow the new
    // value.
    SetRemainDurability(_initDurability);
}
void Paper::SetRemainDurability(int v) {
    _remainDurability = std::max(v, 0);
    durability = _remainDurability;
    UpdateSprite();
}

void Paper::UpdateSprite() {
    if (const char* colour = PaperColour(_category))
        _sprite = std::string(_remainDurability > 1 ? "block_paper_double_" : "block_paper_") + colour;
}

void Paper::UpdatePaperCountCheck(Category paperCategory) {
    if (paperCategory != _category || _remainBlock < 1) return;
    // With 5 blocks and 2 layers, four matches lower the count to 1 and the fifth tears a layer.
    // The count then returns to 5 in a new colour, and five more matches take the last layer.
    if (_remainBlock > 1) {
        --_remainBlock;
        return;
    }
    // After the last tear the count stays at 1, so this check is what stops a spent paper from
    // tearing again.
    if (_remainDurability < 1) return;
    SetRemainDurability(_remainDurability - 1);
    // The tear in the old colour; with the last layer the paper leaves (the notice being
    // delivered is a snapshot, so leaving it here is safe).
    if (BoardTileFeatureControl* fc = _tile ? _tile->featureControl() : nullptr) fc->BurstPaper();
    if (_remainDurability > 0) {
        // Drawn from all colours, so unlike the gift box a paper may get the same one again.
        SetCategory(static_cast<Category>(engine::Random::Range(0, MaxCategory())));
        _remainBlock = _initBlock;
    }
}

void Paper::ResetPaper() {
    // A Random paper needs a real colour here, because UpdatePaperCountCheck compares notices with
    // the current category, not the initial one.
    SetCategory(_initCategory == Category::Random ? static_cast<Category>(engine::Random::Range(0, MaxCategory()))
                                                  : _initCategory);
    _remainBlock = _initBlock;
    SetRemainDurability(_initDurability);
}

}  // namespace game::puzzle
