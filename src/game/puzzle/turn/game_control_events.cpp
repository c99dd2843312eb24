// The turn's event work: the swap pair's cross animation and the swap's effect, the check of
// a landed swap that decides between a special swap, a normal match and a swap back, and
// what a swap of two specials does (the combination table).
#include <memory>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_burst_control.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/effects/burst_effects.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

namespace {

// HasStripe tests bits while IsSpecial and IsRibbon compare the whole feature. A stripe block may
// carry one of several stripe features, StripeNS or StripeEW among them, so an equality test
// against Stripe would miss those.
bool HasColour(const Block* b) { return b->category() != Category::None; }
bool IsSpecial(const Block* b) { return b->feature() == FeatureCategory::Special; }
bool IsRibbon(const Block* b) { return b->feature() == FeatureCategory::Ribbon; }
bool HasStripe(const Block* b) { return HasBits(b->feature(), FeatureCategory::Stripe); }
// Swaps the block's burst sound for an empty action, so a combined pair is not heard twice. A
// block without a burst control is left as it is.
void Silence(Block* b) {
    if (b->burstControl()) b->burstControl()->SetBurstSoundAction([] {});
}

constexpr const char* kSwapEffectPool = kBlockEffectPool;
constexpr int kSwapEffectSortingOrder = 2;  // the trail draws above the blocks

}  // namespace

// ---- the cross animation ----------------------------------------------------------------------

GameControlCross::GameControlCross(VXQSignals signal, CrossBlocks crossBlocks)
    : _signal(static_cast<int>(signal)), _crossBlocks(std::move(crossBlocks)) {}

// If either block or its cell is gone, WAIT_SWAP_SIG hands the turn back at once, since no slide
// would start and no landing would ever end the event.
void GameControlCross::StartCrossAni() {
    GameControl* control = GameControl::instance;
    Block* first = _crossBlocks.First.Get();
    Block* second = _crossBlocks.Second.Get();
    if (!control) return;
    if (!first || !second || !first->tile() || !second->tile()) {
        control->Dispatch(VXQSignals::WAIT_SWAP_SIG);
        return;
    }
    // Each block slides from where it stood into its new cell.
    const engine::Vec3 firstFrom = first->trans()->Position(), secondFrom = second->trans()->Position();
    // The world positions are read before SwapBlock and written back after it. SlideHome starts
    // from the local position, so it then sees the old place as measured from the new cell.
    // Restoring the positions before the swap would lose that starting point.
    first->SwapBlock(second);
    first->trans()->SetPosition(firstFrom);
    second->trans()->SetPosition(secondFrom);
    // The routines keep the event alive until its second landing.
    _complete = [this] { EndCrossAni(); };
    // shared_from_this needs the event to be owned by a shared_ptr already, which is why events
    // are built with make_shared. _complete holds a plain pointer, because a shared one stored
    // inside the event itself would be a cycle that never frees it.
    auto landed = [self = shared_from_this()] { self->_complete(); };
    // Both slides share one callback, so EndCrossAni runs twice for each event. SlideHome calls it
    // even when its block has gone, so the count still reaches two.
    control->StartRoutine(control->SlideHome(_crossBlocks.First, landed));
    control->StartRoutine(control->SlideHome(_crossBlocks.Second, landed));
}

GameControl::SwapEvent::SwapEvent(VXQSignals signal, CrossBlocks crossBlocks, VXDirection direction)
    : Cross(signal, std::move(crossBlocks)), _moveDirection(direction) {}

// The offset points against the direction's own axis: East gives x = -65 and West x = 65, just
// under one 67-unit cell. The trail so starts on the side the block came from.
GameControl::SwapEffect GameControl::SwapEffectOf(VXDirection direction) {
    switch (direction) {
        case VXDirection::South: return {"D_chainge", {0, 65, -70}};
        case VXDirection::East: return {"R_chainge", {-65, 0, -70}};
        case VXDirection::North: return {"U_chainge", {0, -65, -70}};
        case VXDirection::West: return {"L_chainge", {65, 0, -70}};
        default: return {"", {0, 0, 0}};
    }
}

// The base call comes first, so the cell read below is the one the touched block holds after
// SwapBlock.
void GameControl::SwapEvent::StartCrossAni() {
    Cross::StartCrossAni();
    // The swap's trail on the touched block's cell, back to the pool once its clip has played.
    GameControl* control = GameControl::instance;
    Block* first = _crossBlocks.First.Get();
    BoardTile* cell = first ? first->tile() : nullptr;
    engine::Node* anchor = cell ? cell->anchor() : nullptr;
    // Leaving here costs just the trail. The slides were started by the base call and decide the
    // swap without it.
    if (!control || !anchor || !BoardPool::HasTemplate(kSwapEffectPool)) return;
    engine::Node* effect = BoardPool::Take(kSwapEffectPool, anchor);
    if (!effect) return;
    SetEffectSortingOrder(effect, kSwapEffectSortingOrder);
    const SwapEffect look = SwapEffectOf(_moveDirection);
    if (*look.clip) effect->SetLocalPosition(look.position);
    effect->SetLocalScale(engine::Vec3(1, 1, 1));
    const float seconds = PlayEffectClip(effect, look.clip);
    // The delayed call tests this ref again, so an effect node destroyed while its clip played is
    // not given back to the pool.
    engine::Ref<engine::Node> held(effect);
    control->StartRoutine(control->DelayedCall(seconds, [held] {
        if (held) BoardPool::Give(kSwapEffectPool, held.Get());
    }));
}

// The old count is compared: counting from 0, the first landing sees 0 and returns, the second
// sees 1 and goes on, and a later one would see 2 and return.
void GameControl::SwapEvent::EndCrossAni() {
    if (_animCnt++ != 1) return;
    CheckMatching();
}

// Picks one of three outcomes once both blocks have landed. The special swap is tested before
// IsBreakable because such a pair need not form a run, and would otherwise be sent back.
void GameControl::SwapEvent::CheckMatching() {
    GameControl* control = GameControl::instance;
    if (!control) return;
    auto* b = control->board();
    // The delayed calls below run after this event may be gone, so they capture these local copies
    // instead of reading the event's fields.
    engine::Ref<Block> first = _crossBlocks.First, second = _crossBlocks.Second;
    const VXDirection direction = _moveDirection;
    engine::Log::Debug("CheckMatching");
    if (IsSpecialSwap(first.Get(), second.Get())) {
        engine::Log::Debug("SpecialMatch");
        control->StartRoutine(control->DelayedCall(kMatchDelay, [control, b, first, second, direction] {
            control->SetComboCount(b->comboCount() + 1);
            b->ProcessTurn();
            VXEvent e{VXQSignals::MATCHING_SIG, first, second, direction, true};
            e.match = std::make_shared<SpecialMatch>(VXQSignals::MATCHING_SIG, first, second);
            control->Dispatch(e);
        }));
        return;
    }
    if (!control->IsBreakable(true)) {
        VXEvent e{VXQSignals::RESTORE_BLOCK_SIG, first, second, direction};
        // The same pair goes into a fresh event with its own landing count. Its cross animation
        // calls SwapBlock on the two again, which puts them back where they were.
        e.cross = std::make_shared<RestoreEvent>(VXQSignals::RESTORE_BLOCK_SIG, _crossBlocks);
        control->Dispatch(e);
        return;
    }
    engine::Log::Debug("NormalMatch");
    // The runs are marked with their swapped block and direction before MergeMatchBlocks, so the
    // merge finds the marks in place. Runs that hold neither block keep what they had.
    control->StartRoutine(control->DelayedCall(kMatchDelay, [control, b, first, second, direction] {
        // Each run remembers the swapped block it holds (the touched one first) and the direction.
        for (auto& m : b->GetBreakableList()) {
            if (first && m.Contains(first))
                m._swapBlock = first;
            else if (second && m.Contains(second))
                m._swapBlock = second;
            else
                continue;
            m._direction = direction;
        }
        control->SetComboCount(b->comboCount() + 1);
        control->MergeMatchBlocks();
        b->ProcessTurn();
        VXEvent e{VXQSignals::MATCHING_SIG, first, second, direction, false};
        e.match = std::make_shared<NormalMatch>(VXQSignals::MATCHING_SIG, first, second);
        control->Dispatch(e);
    }));
}

GameControl::RestoreEvent::RestoreEvent(VXQSignals signal, CrossBlocks crossBlocks)
    : Cross(signal, std::move(crossBlocks)) {}

// A swap back goes straight to waiting and skips CheckMatching. ProcessTurn and the combo count
// are reached on the two match paths, so a failed swap touches neither here.
void GameControl::RestoreEvent::EndCrossAni() {
    if (_animCnt++ != 1) return;
    if (GameControl* control = GameControl::instance) control->Dispatch(VXQSignals::WAIT_SWAP_SIG);
}

// The pair is not used here: the board bursts its whole matched list, which CheckMatching has
// marked and merged beforehand. SpecialMatch instead passes on its pair in touched-first order.
void GameControl::NormalMatch::Burst() {
    if (auto* b = GameUIControl::instance) b->BurstMatchedTileList();
}

void GameControl::SpecialMatch::Burst() {
    if (GameControl* control = GameControl::instance) control->BurstSpecialMatch(_first.Get(), _second.Get());
}

// ---- the combination table ----------------------------------------------------------------------

bool GameControl::IsSpecialSwap(const Block* first, const Block* second) {
    // A bubbled block takes no part in a special swap, whatever its feature. The pair may still
    // pass as a normal match through IsBreakable.
    if (!first || !second || first->isBubbled() || second->isBubbled()) return false;
    return (first->IsPopCategory() && second->IsPopCategory()) || (IsSpecial(first) && HasColour(second)) ||
           (IsSpecial(second) && HasColour(first));
}

// The branches go from the strongest pair down and their order matters: two specials must be
// caught before the single-special tests, and the stripe and ribbon branches may then assume that
// neither block is special. A pair that fits no branch bursts nothing.
void GameControl::BurstSpecialMatch(Block* f, Block* s) {
    auto* b = board();
    if (!f || !s || !f->tile() || !s->tile()) return;
    BoardTile* fc = f->tile();
    BoardTile* sc = s->tile();
    if (IsSpecial(f) && IsSpecial(s)) {
        f->SetFeature(FeatureCategory::CombiSS);
        s->SetFeature(FeatureCategory::CombiSS);
        b->BurstAllBlocks(fc, nullptr, false);
    } else if (IsSpecial(f)) {
        // The cell passed is the special block's own and the argument is its partner, so the
        // mirrored branch swaps both.
        b->BurstSpecialBlocks(fc, s);
    } else if (IsSpecial(s)) {
        b->BurstSpecialBlocks(sc, f);
    } else if (HasStripe(f) && IsRibbon(s)) {
        f->AddBurstCategory(s->category());
        f->SetFeature(static_cast<FeatureCategory>(Bits(f->feature()) | Bits(FeatureCategory::CombiTR)));
        s->SetFeature(FeatureCategory::Combi);
        Silence(s);
        fc->Burst(s, false, false);
    } else if (IsRibbon(f) && HasStripe(s)) {
        f->AddBurstCategory(s->category());
        // The touched block is the ribbon here, so the stripe bits come from s. They must be read
        // before s is set to Combi on the next step, or the stripe's direction is lost.
        f->SetFeature(static_cast<FeatureCategory>(Bits(s->feature()) | Bits(FeatureCategory::CombiTR)));
        s->SetFeature(FeatureCategory::Combi);
        Silence(s);
        fc->Burst(s, false, false);
    } else if (HasStripe(f) && HasStripe(s)) {
        if (f->feature() == FeatureCategory::StripeNS || f->feature() == FeatureCategory::StripeEW)
            f->SetFeature(static_cast<FeatureCategory>(0x111));
        s->SetFeature(FeatureCategory::Stripe);
        f->AddBurstCategory(s->category());
        if (f->burstControl()) f->burstControl()->SetBurstSoundAction([] { Sound::Play("sfx_block_12"); });
        Silence(s);
        fc->Burst(s, true, false);
        // The first burst can take s off its cell, so the tile is asked for again instead of using
        // sc.
        if (s->tile()) s->tile()->Burst(f, true, true);
    } else if (IsRibbon(f) && IsRibbon(s)) {
        f->AddBurstCategory(s->category());
        f->SetFeature(FeatureCategory::CombiRR);
        s->SetFeature(FeatureCategory::Combi);
        if (f->burstControl()) f->burstControl()->ShowReadyToBurst();
        // f is entered in this set before SetBurstCombiRR starts, so the set already holds it when
        // the burst work begins. Unlike the stripe branches, no cell's Burst is called here.
        b->_hashBlockToBurstTwice.Add(GameUIControl::BlockRef(f));
        b->SetBurstCombiRR(f, nullptr, true);
    }
}

// Counts 1 and 2 are just stored. A count of 3 raises comboShown, runs ShowComboEff while the
// count still reads 3, and then drops it to 0, so the next match starts again at 1.
void GameControl::SetComboCount(int value) {
    auto* b = board();
    if (value == b->comboCount()) return;
    b->_comboCount = value;
    if (value > 2) {
        ++comboShown;
        b->ShowComboEff();
        b->_comboCount = 0;
    }
}

}  // namespace game::puzzle
