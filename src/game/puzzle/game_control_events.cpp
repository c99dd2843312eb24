// The turn's event work: what a swap of two specials does (the combination table) and the
// check of a landed swap that decides between a special swap, a normal match and a swap back.
#include "engine/core/log.h"
#include "game/puzzle/block.h"
#include "game/puzzle/block_burst_control.h"
#include "game/puzzle/cell.h"
#include "game/puzzle/game_control.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {

bool HasColour(const Block* b) { return b->category() != Category::None; }
bool IsSpecial(const Block* b) { return b->feature() == FeatureCategory::Special; }
bool IsRibbon(const Block* b) { return b->feature() == FeatureCategory::Ribbon; }
// Tests bits where the checks for Special and Ribbon want an exact match, so a directional stripe
// such as StripeNS can count here as well.
bool HasStripe(const Block* b) { return HasBits(b->feature(), FeatureCategory::Stripe); }
// Swaps the block's burst sound for an empty action, so that in a pair the partner bursts without
// a sound of its own.
void Silence(Block* b) {
    if (b->burstControl()) b->burstControl()->SetBurstSoundAction([] {});
}

}  // namespace

// A null or bubbled block on either side rules the combination out, whatever the features are. The
// special rule is tested both ways round, so the drag direction doesn't matter.
bool GameControl::IsSpecialSwap(const Block* first, const Block* second) {
    if (!first || !second || first->isBubbled() || second->isBubbled()) return false;
    return (first->IsPopCategory() && second->IsPopCategory()) || (IsSpecial(first) && HasColour(second)) ||
           (IsSpecial(second) && HasColour(first));
}

// Both blocks must still sit on a tile, otherwise nothing happens. The branches run from special
// down to ribbon, so the later ones can assume that neither block is Special. A pair that fits no
// branch is left unchanged.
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
        // Takes the stripe bits from `s`, so this must run before `s` is overwritten with Combi on
        // the next step.
        f->SetFeature(static_cast<FeatureCategory>(Bits(s->feature()) | Bits(FeatureCategory::CombiTR)));
        s->SetFeature(FeatureCategory::Combi);
        Silence(s);
        fc->Burst(s, false, false);
    } else if (HasStripe(f) && HasStripe(s)) {
        if (f->feature() == FeatureCategory::StripeNS || f->feature() == FeatureCategory::StripeEW)
            f->SetFeature(static_cast<FeatureCategory>(0x111));
        s->SetFeature(FeatureCategory::Stripe);
        f->AddBurstCategory(s->category());
        if (f->burstControl())
            f->burstControl()->SetBurstSoundAction([] { PuzzleHooks::PlayEffSound("sfx_block_12"); });
        Silence(s);
        fc->Burst(s, true, false);
        // The tile is looked up again because the first burst may already have taken `s` off the
        // board.
        if (s->tile()) s->tile()->Burst(f, true, true);
    } else if (IsRibbon(f) && IsRibbon(s)) {
        f->AddBurstCategory(s->category());
        f->SetFeature(FeatureCategory::CombiRR);
        s->SetFeature(FeatureCategory::Combi);
        if (f->burstControl()) f->burstControl()->ShowReadyToBurst();
        // This pair isn't burst through its tile like the stripe pairs: `f` is listed for a second
        // burst and the board runs the rest.
        b->_hashBlockToBurstTwice.Add(GameUIControl::BlockRef(f));
        b->SetBurstCombiRR(f, nullptr, true);
    }
}

// Counts up to 2 are only stored. Going from 2 to 3 stores 3, shows the effect, calls `onCombo`
// and then drops the count to 0, so the next combo starts afresh.
void GameControl::SetComboCount(int value) {
    auto* b = board();
    if (value == b->comboCount) return;
    b->comboCount = value;
    if (value > 2) {
        ++comboShown;
        b->ShowComboEff();
        if (onCombo) onCombo();
        b->comboCount = 0;
    }
}

}  // namespace game::puzzle
