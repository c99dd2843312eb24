/*
 * Carries a block through being hit, in two stages. Burst marks the block, counts it for the stage
 * goal and starts what its feature does; Break then resets its state and position, plays the break
 * show and answers whether the block leaves (true) or stays in its cell (false). Both choose by
 * the block's feature, and the helpers for boxes, sushi, dice, feet, pots and switches serve one
 * stage or both. The board's burst count is held up while Burst runs, and burstReserve keeps a
 * block that still has to go off from being hit again. The effects are pooled objects, most of
 * them hung on the cell so that they do not depend on the block.
 */
#include "game/puzzle/blocks/block_burst_control.h"
#include "game/puzzle/goals/mission_control.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_parts.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/effects/burst_effects.h"
#include "game/puzzle/effects/gimmick_effect.h"
#include "game/puzzle/k_random.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {
// The block's own flashes; each gives itself back when it has played.
const bool kRegistered = [] {
    // The names must match those passed to TakeEffect below, which asks the pool by name. Running
    // in a constant's initialiser registers both flashes without any block having to call for it.
    GimmickEffect::Register("BreakBlockLight", "fx_rays", 0.45f);
    GimmickEffect::Register("Burst_Foot_A", "fx_pick_foot", 0.4f);
    return true;
}();

GameUIControl* Board() { return GameUIControl::instance; }
// Every RaiseBurst needs one LowerBurst; a missed one would leave the board's count too high from
// then on.
void RaiseBurst() { GameUIControl::SetBurstCount(GameUIControl::burstCount() + 1); }
void LowerBurst() { GameUIControl::SetBurstCount(GameUIControl::burstCount() - 1); }
// True only when f carries all of `bits`: with bits 0b110, an f of 0b010 fails and 0b111 passes.
// This matters for a kind made of several bits, such as the CombiTR tests below.
bool Has(FeatureCategory f, FeatureCategory bits) { return (Bits(f) & Bits(bits)) == Bits(bits); }
}  // namespace

// Clears what an earlier use may have left behind. A burstReserve still set would make Burst
// refuse every hit, and a leftover action would run for the wrong block.
void BlockBurstControl::Initialize() {
    _burstAction = nullptr;
    _breakAction = nullptr;
    _soundAction = nullptr;
    burstReserve = false;
    GameObjectControl::Initialize();
}

// Runs the action at most once. The member is emptied before the call, so an action that sets a
// new one does not have it wiped afterwards; the explicit nullptr is needed because a moved-from
// std::function has no guaranteed state.
void BlockBurstControl::ShowBurstAction() {
    auto action = std::move(_burstAction);
    _burstAction = nullptr;
    if (action) action();
}

void BlockBurstControl::ShowBreakAction() {
    auto action = std::move(_breakAction);
    _breakAction = nullptr;
    if (action) action();
}

// False means the block stays, is held for later or has been handed to the board; true means the
// burst goes ahead. With IgnorePopCategory the block is still marked and counted for the goal, but
// stripes, ribbons, specials and combinations do not set off their own effect.
bool BlockBurstControl::Burst(Block* matchBlock, bool bOverlap, bool IgnorePopCategory) {
    Block* b = block();
    auto* board = Board();
    if (!b) return false;
    // A block made just now or held in reserve is refused before anything changes: no state, no
    // goal, no count.
    if ((board && board->_hashBlockJustMade.Contains(GameUIControl::BlockRef(b))) || burstReserve) return false;
    // A second hit on a block already bursting agrees but stops here, so the goal is not counted
    // twice and the feature does not fire again.
    if (b->state() == BlockState::Burst) return true;
    // From here on each return path must call LowerBurst first.
    RaiseBurst();
    b->SetState(BlockState::Burst);
    // Must come before the bubble is removed: UpdateMission skips a bubbled block, so the hit that
    // pops the bubble does not count. It must also come before the branches that change the
    // feature, which the goal checks read.
    UpdateMission(false);
    BoardTile* cell = b->tile();

    if (b->isBubbled()) {
        ShowBubbleEff();
        // The bubble takes the whole hit and the block lives on. At local y 0 it rests in its cell
        // and becomes None; at y 40, say, it is still off its place and goes back to Move.
        b->SetState(b->trans()->LocalPosition().y == 0 ? BlockState::None : BlockState::Move);
        b->SetDefaultColor();
        b->SetIsBubbled(false);
        LowerBurst();
        return false;
    }
    const FeatureCategory f = b->feature();
    // Tested ahead of the stripe and ribbon branches, so a block with all the CombiTR bits never
    // reaches them.
    if (Has(f, FeatureCategory::CombiTR)) {
        if (!IgnorePopCategory && cell) cell->SetBurstCombiTR(matchBlock);
        LowerBurst();
        return true;
    }
    // The switch compares the whole feature value. A feature joined with another, such as a stripe
    // on a foot, matches none of these cases and goes on to the bit tests below.
    switch (f) {
        case FeatureCategory::None:
        case FeatureCategory::Star:
        case FeatureCategory::Fake:
        case FeatureCategory::Bomb:
        case FeatureCategory::Number:
        case FeatureCategory::Event:
        case FeatureCategory::Popcorn:
            ShowBurstAction();
            LowerBurst();
            return true;
        default: break;
    }
    if (HasBits(f, FeatureCategory::Stripe)) {
        if (!IgnorePopCategory && cell) cell->SetBurstStripe(bOverlap, matchBlock);
        // Read again because `f` was taken before SetBurstStripe, which works on this block's cell
        // and may have changed the feature.
        const FeatureCategory now = b->feature();
        if (HasBits(now, FeatureCategory::Foot)) {
            // The stripe is spent and the foot alone remains to take the hit. If the foot holds,
            // the state must return to None, or the next hit would stop at the Burst test above
            // and never reach it.
            b->SetFeature(FeatureCategory::Foot);
            if (BreakFootBlock()) {
                LowerBurst();
                return true;
            }
            b->SetState(BlockState::None);
            LowerBurst();
            return false;
        }
        if (HasBits(now, FeatureCategory::PopcornPot)) {
            b->SetState(BlockState::None);
            b->SetFeature(FeatureCategory::PopcornPot);
            LowerBurst();
            BurstPopcornPot();
            return false;
        }
        LowerBurst();
        return true;
    }
    // The board takes over from here, hence false. The state stays Burst, so another hit meanwhile
    // does not start the special a second time.
    if (f == FeatureCategory::Special) {
        LowerBurst();
        if (IgnorePopCategory) return true;
        if (board && cell) board->BurstSpecialBlocks(cell, matchBlock);
        return false;
    }
    if (f == FeatureCategory::Ribbon) {
        if (IgnorePopCategory) {
            LowerBurst();
            return true;
        }
        if (cell) cell->SetBurstRibbon(matchBlock);
        GameUIControl::BlockRef ref(b);
        // A coloured ribbon block goes off twice. The first hit fires the ribbon, sets
        // burstReserve, shows the ready mark and files the block in _hashBlockToBurstTwice; false
        // keeps it in its cell. A Happiness ribbon, or one already in that set, is done after this
        // one burst.
        if (b->category() != Category::Happiness && board && !board->_hashBlockToBurstTwice.Contains(ref)) {
            burstReserve = true;
            b->SetDefaultColor();
            ShowReadyToBurst();
            LowerBurst();
            board->_hashBlockToBurstTwice.Add(ref);
            return false;
        }
        LowerBurst();
        return true;
    }
    if (HasBits(f, FeatureCategory::Combi) && HasBits(f, FeatureCategory::Ribbon)) {
        LowerBurst();
        if (IgnorePopCategory) return true;
        if (board) board->SetBurstCombiRR(b, nullptr, false);
        return false;
    }
    switch (f) {
        case FeatureCategory::RandomBox:
            ShowBurstAction();
            LowerBurst();
            return true;
        case FeatureCategory::Switch:
            // Back to None before the switch is triggered, so that the block can be hit again; the
            // foot and the popcorn pot below do the same when they stay.
            b->SetState(BlockState::None);
            LowerBurst();
            TurnOnSwitch();
            return false;
        case FeatureCategory::Foot:
            if (BreakFootBlock()) {
                LowerBurst();
                return true;
            }
            b->SetState(BlockState::None);
            LowerBurst();
            return false;
        case FeatureCategory::PopcornPot:
            b->SetState(BlockState::None);
            LowerBurst();
            BurstPopcornPot();
            return false;
        case FeatureCategory::Cooler: LowerBurst(); return false;
        default: LowerBurst(); return true;
    }
}

// The second stage. It puts the block back to rest in the middle of its cell and drops a burst
// action that has not run, so that it cannot fire later.
bool BlockBurstControl::Break() {
    Block* b = block();
    if (!b) return false;
    b->SetState(BlockState::None);
    b->trans()->SetLocalPosition(engine::Vec3(0, 0, 0));
    _burstAction = nullptr;
    // A disabled number block stops here, ahead of ShowBreakAction, so its break action is kept
    // for a later break.
    if (b->IsNumberBlockDisable()) return false;
    ShowBreakAction();
    BoardTile* cell = b->tile();
    const FeatureCategory f = b->feature();
    auto breakEff = [cell] {
        if (cell) cell->ShowBreakEff(nullptr);
    };
    if (Has(f, FeatureCategory::CombiTR)) {
        breakEff();
        return true;
    }
    if (HasBits(f, FeatureCategory::Number)) {
        ShowBurstNumberBlock();
        auto* goals = MissionControl::instance;
        if (!goals) return false;
        // The goal hears of this hit before CanNumberBurst is asked; the other way round, the
        // answer would be for the order as it stood before the hit.
        goals->UpdateMission(b);
        // The block leaves only with its last place in the order (never without the goal).
        return goals->CanNumberBurst(b);
    }
    switch (f) {
        case FeatureCategory::None:
        case FeatureCategory::Combi:
        case FeatureCategory::Star:
        case FeatureCategory::Bomb:
        case FeatureCategory::Event:
            // Plain blocks are counted even when the cell skips the effect. Stripes, ribbons and
            // specials below do not add to burstCount.
            ++Block::burstCount;
            if (cell && !cell->skipBlockEff()) breakEff();
            return true;
        case FeatureCategory::Ribbon:
        case FeatureCategory::StripeNS:
        case FeatureCategory::StripeEW:
        case FeatureCategory::CombiRR: breakEff(); return true;
        case FeatureCategory::Special:
            ShowBreakLight();
            breakEff();
            return true;
        case FeatureCategory::RandomBox: return BreakRandomBox();
        case FeatureCategory::Fake:
            ++Block::burstCount;
            if (cell) cell->ShowBreakFakeEff();
            return true;
        case FeatureCategory::Sushi:
            BreakSushi();
            // The sushi comes off first, then the block takes its broken colour; it stays in its
            // cell whether or not BreakSushi did anything.
            b->UpdateBrokenCategory();
            return false;
        case FeatureCategory::Switch: TurnOnSwitch(); return false;
        case FeatureCategory::Foot:
            // The effect is for a foot block that still holds its foot; without one the block
            // leaves with no show.
            if (Foot* foot = b->footBlock(); foot && foot->hasFoot())
                if (auto* board = Board()) board->GetFootEff(cell);
            return true;
        case FeatureCategory::Popcorn:
            ++Block::burstPopcornCount;
            ShowBurstPopcornBlock();
            return true;
        case FeatureCategory::PopcornPot: BurstPopcornPot(); return false;
        case FeatureCategory::Cooler: return false;
        case FeatureCategory::Dice: return BreakDiceBlock();
        default: return true;
    }
}

// Counts the block for the stage goal, by its colour or its feature. A Fake counts even when
// joined with other features, while Popcorn and Foot must be the whole feature. `showMissionAni`
// affects only the effect for a fake block, and Burst passes false.
void BlockBurstControl::UpdateMission(bool showMissionAni) {
    Block* b = block();
    if (!b || b->isBubbled()) return;
    auto* board = Board();
    const MissionType goal = board ? board->missionType() : MissionType::None;
    if (goal == MissionType::FindFake && HasBits(b->feature(), FeatureCategory::Fake) && showMissionAni)
        if (BoardTile* cell = b->tile()) cell->ShowBreakFakeEff();
    if (auto* goals = MissionControl::instance; goals && !goals->IsMissionClear()) {
        if (goal == MissionType::CollectBlock)
            goals->UpdateMission(std::string(Name(b->category())), 1);
        else if (goal == MissionType::FindFake && HasBits(b->feature(), FeatureCategory::Fake))
            goals->UpdateMission(1);
        else if (goal == MissionType::MakePopcorn && b->feature() == FeatureCategory::Popcorn)
            goals->UpdateMission(b);
        else if (goal == MissionType::FindFoot && b->feature() == FeatureCategory::Foot)
            goals->UpdateMission(1);
    }
    // Outside the goal test above, so Happiness is still collected once the goal is clear. The
    // cell's position is preferred, as the block itself may be away from its place.
    if (b->category() == Category::Happiness && b->feature() != FeatureCategory::Sushi) {
        BoardTile* cell = b->tile();
        PuzzleHooks::AddHappiness(cell ? cell->node().Position() : b->node().Position(), false, 1);
    }
}

// True when one of the two clips was played, false when the sound action took its place. Unlike
// the burst and break actions, this one is not used up by the call and stays until Initialize.
bool BlockBurstControl::PlayBurstSound(const std::string& normalClip, const std::string& materialClip) {
    if (_soundAction) {
        _soundAction();
        return false;
    }
    Block* b = block();
    Sound::Play(b && b->category() == Category::Happiness ? materialClip : normalClip, true);
    return true;
}

// ---- random boxes and other breaks ----------------------------------------------------------------

bool BlockBurstControl::BreakRandomBox() {
    // True lets the box leave; false means it has turned into another block in the same cell.
    Block* b = block();
    BoardTile* cell = b ? b->tile() : nullptr;
    if (cell && cell->HasTileBurst("BurstLight")) cell->SetBurstLight(false);
    if (cell) {
        if (engine::Node* obj = BoardPool::Take(BurstRandomBox::kPool, cell->anchor())) {
            if (auto* box = obj->GetComponent<BurstRandomBox>())
                box->SetBurstRandom(cell, b);
            else
                BoardPool::Give(BurstRandomBox::kPool, obj);
        }
    }
    auto* board = Board();
    // With no board or an empty table there is nothing to draw, and the box simply breaks.
    if (!board || board->dicRandomBoxInfo.Empty()) return true;
    return SetRandom(board->dicRandomBoxInfo);
}

// Draws one entry by weight and applies it. With Star 30 and Dust 70, a pick of 29 gives Star (30
// > 29) and a pick of 30 passes on to Dust (100 > 30). An entry of weight 0 cannot be drawn, and a
// total of 0 draws nothing, so the box just breaks.
bool BlockBurstControl::SetRandom(const OrderedMap<std::string, int>& table) {
    Block* b = block();
    if (!b) return true;
    int total = 0;
    for (auto& [name, weight] : table) total += weight;
    const int pick = total < 1 ? 0 : engine::Random::Range(0, total);
    engine::Log::Info("total : {}, curChance : {}", total, pick);
    const std::string* chosen = nullptr;
    int sum = 0;
    for (auto& [name, weight] : table) {
        sum += weight;
        if (sum > pick) {
            chosen = &name;
            break;
        }
    }
    if (!chosen) return true;
    const std::string& c = *chosen;
    const bool coloured = c == "StripeEW" || c == "StripeNS" || c == "Star" || c == "Ribbon";
    if (coloured || c == "Happiness" || c == "Special") {
        // The box's parts go before the new feature is built, or they would be mixed with the new
        // ones. The colour is read after UpdateBrokenCategory, since Happiness aside, a block that
        // draws no colour keeps the one set there.
        RemoveAllChild();
        b->UpdateBrokenCategory();
        b->SetIsBlockHidden(false);
        Category drawn = b->category();
        if (coloured) {
            // The colours from Pink up to the stage's count; a stage of Happiness alone has
            // none of them, and its box takes Pink (an empty range would stop the game).
            auto* board = Board();
            drawn = static_cast<Category>(KRandom::Range(1, std::max(board ? board->maxCategory() : 7, 2)));
            b->SetCategory(drawn);
        }
        if (c == "StripeEW")
            b->MakeFeatureStripe(VXDirection::East, false);
        else if (c == "StripeNS")
            b->MakeFeatureStripe(VXDirection::North, false);
        else if (c == "Star") {
            // A star out of a box sits out this turn's change, and a stage whose stars keep
            // their colour lets its stars alternate from now on.
            b->MakeFeatureStar(drawn);
            b->skipChangeAction = true;
            if (auto* board = Board(); board && board->starType == StarType::None) board->starType = StarType::Two;
        } else if (c == "Ribbon")
            b->MakeFeatureRibbon(false);
        else if (c == "Happiness")
            b->SetCategory(Category::Happiness);
        else
            b->MakeFeatureSpecial(false);
        // The block lives on as what was drawn, so it must not be removed.
        return false;
    }
    BoardTile* cell = b->tile();
    auto* board = Board();
    // Dust and stone go onto the cell, not the block, so the box still leaves and the result is
    // true. The cell joins the board's ignore list in the same step as it is covered.
    if (c == "Dust" && cell) {
        cell->EquipDust();
        if (board) {
            board->_cleanDust = true;
            board->AddBurstIgnoreTileFeature(cell);
        }
    } else if (c.size() == 7 && c.starts_with("Stone_") && c[6] >= '1' && c[6] <= '5' && cell) {
        // "Stone_3" gives 3. The length test comes first so that c[6] exists; names such as
        // "Stone_6" or "Stone_12" do not match and leave the cell as it is.
        cell->EquipStone(c[6] - '0');
        if (board) board->AddBurstIgnoreTileFeature(cell);
    }
    return true;
}

// The result is false on every path: sushi never takes the block with it.
bool BlockBurstControl::BreakSushi() {
    Block* b = block();
    BoardTile* cell = b ? b->tile() : nullptr;
    if (cell && cell->HasTileBurst("BurstLight")) cell->SetBurstLight(false);
    SushiBlock* sushi = b ? b->GetSushi() : nullptr;
    if (!sushi || !sushi->BreakSushi()) return false;
    // A block with sushi left gets a fresh plate once this one's completion show ends.
    if (const int left = sushi->sushiCount(); left > 0)
        sushi->_createAction = [ref = engine::Ref<Block>(b), left] {
            // This runs later, when the block may be gone or out of its cell, hence the Ref and
            // the tile test. `left` is a copy: with 2 sushi left, the new plate starts at 2.
            if (!ref || !ref->tile()) return;
            if (SushiBlock* next = ref->SetSushi()) next->SetSushiCount(left);
        };
    // Comes after _createAction is set, because `sushi` belongs to the child being taken off here.
    if (b->childControl()) b->childControl()->RemoveChild("SushiBlock", false);
    return false;
}

// True when the dice is used up, which also starts the board's dice effect. Otherwise the block
// stays with its broken colour; a block without a dice part stays unchanged.
bool BlockBurstControl::BreakDiceBlock() {
    Block* b = block();
    DiceBlock* dice = b ? b->diceBlock() : nullptr;
    if (!dice) return false;
    if (dice->Burst()) {
        if (auto* board = Board()) board->GetDiceEff(b->tile());
        return true;
    }
    b->UpdateBrokenCategory();
    return false;
}

bool BlockBurstControl::BreakFootBlock() {
    Block* b = block();
    Foot* foot = b ? b->footBlock() : nullptr;
    // Without a foot part nothing holds the block, so the hit counts as finished.
    if (!foot) return true;
    // Every hit sounds: a stripe through a column of feet is heard foot by foot.
    Sound::Play(foot->state() == E_FOOT_STATE::EMPTY  ? "sfx_mission_19_2"
                : foot->state() == E_FOOT_STATE::FOOT ? "sfx_mission_19_3"
                                                      : "sfx_mission_19_1");
    // Called after the sound is chosen, as the clip depends on the state the hit found and Burst
    // may change it.
    return foot->Burst();
}

void BlockBurstControl::BurstPopcornPot() {
    if (Block* b = block())
        if (PopcornPot* pot = b->GetPopcornPot()) pot->BurstPopcornPot();
}

void BlockBurstControl::TurnOnSwitch() {
    auto* board = Board();
    // While the board skips switches, a hit leaves them as they are. With no board the switch
    // still triggers.
    if (board && board->skipSwitchProcess()) return;
    if (Block* b = block())
        if (SwitchBlock* s = b->GetSwitch()) s->SetIsTriggered(true);
}

// ---- effects --------------------------------------------------------------------------------------------

engine::Node* BlockBurstControl::TakeEffect(const std::string& name, engine::Vec3 position) {
    // The effect hangs on the cell's anchor and `position` is local to that, so it stays put when
    // the block leaves. Null comes back when there is no cell or no pooled object. Nothing here
    // returns the object to its pool; the effect has to do that itself.
    Block* b = block();
    BoardTile* cell = b ? b->tile() : nullptr;
    if (!cell) return nullptr;
    engine::Node* obj = BoardPool::Take(name, cell->anchor());
    if (obj) obj->SetLocalPosition(position);
    return obj;
}

void BlockBurstControl::ShowReadyToBurst() {
    Block* b = block();
    // One mark per block: a second call while it is there does nothing.
    if (!b || ContainChild("ReadyToBurst") || !b->spriteControl()) return;
    // Hung on the sprite's anchor rather than the cell's, so the mark follows the block.
    engine::Node* obj = BoardPool::Take("ReadyToBurst", b->spriteControl()->anchor());
    if (!obj) return;
    obj->SetLocalPosition(engine::Vec3(0, 0, -51));
    obj->SetLocalScale(1.0f);
    AddChild("ReadyToBurst", obj);
    if (auto* mark = obj->GetComponent<ReadyToBurstMark>()) mark->Show(b->spriteControl()->clip());
}

void BlockBurstControl::ShowBreakLight() { TakeEffect("BreakBlockLight", {0, 0, -51}); }
void BlockBurstControl::ShowBubbleEff() {
    Sound::Play("sfx_gimmick_23", true);
    TakeEffect("Bubble_Burst", {0, 0, -61});
}
void BlockBurstControl::ShowBurstNumberBlock() {
    Sound::Play("sfx_mission_18", true);
    ShowNumberPop(TakeEffect(BurstNumberBlock::kPool, {0, 0, -52}));
}
void BlockBurstControl::ShowBurstDiceBlock() {
    Sound::Play("sfx_mission_18", true);
    ShowNumberPop(TakeEffect(BurstNumberBlock::kPool, {0, 0, -62}));
}
// Takes null from TakeEffect quietly. An object without the component would have nothing to play
// and end it, so it goes straight back to the pool.
void BlockBurstControl::ShowNumberPop(engine::Node* obj) {
    if (!obj) return;
    Block* b = block();
    if (auto* pop = obj->GetComponent<BurstNumberBlock>())
        pop->ShowBurstAni(b ? b->category() : Category::None);
    else
        BoardPool::Give(BurstNumberBlock::kPool, obj);
}
void BlockBurstControl::ShowBurstPopcornBlock() {
    Sound::Play("sfx_mission_20_2", true);
    TakeEffect("Popcorn_Burst", {0, 0, -61});
}

// The feature and colour are read after the wait, so the flash shows the block as it is then, not
// as it was at the call.
engine::Routine BlockBurstControl::_createPopBlockEff() {
    co_await engine::Seconds(0.1);
    // One flash object per block: a second special made on it replays the one it holds.
    engine::Node* obj = GetChild("PopCreate_Ani");
    if (!obj) {
        obj = TakeEffect("PopCreate_Ani", {0, 40, -1});
        if (!obj) co_return;
        obj->SetLocalScale(1.0f);
        AddChild("PopCreate_Ani", obj);
    }
    Block* b = block();
    // The hook is optional; without it the object is shown with no stripe animation set.
    if (b && PuzzleHooks::setStripeAni)
        PuzzleHooks::setStripeAni(obj, Bits(b->feature()), static_cast<int>(b->category()));
}

void BlockBurstControl::CreatePopBlockEff() {
    // A block that cannot run routines goes without the flash.
    if (CanHostRoutines()) StartRoutine(_createPopBlockEff());
}
void BlockBurstControl::ShowFootBlockEffA() {
    Sound::Play("sfx_mission_19_1");
    TakeEffect("Burst_Foot_A", {0, 0, -62});
}
void BlockBurstControl::ShowFootBlockEffB() {
    Sound::Play("sfx_mission_19_1");
    ShowFootBurst("Burst_Foot_B", false);
}
void BlockBurstControl::ShowFootBlockEffC() {
    engine::Log::Error("**************************** ShowFootBlockEffC");
    ShowFootBurst("Burst_Foot_C", true);
}

namespace {
// The parameters are taken by value because the routine outlives the call that started it; a
// reference to the pool name would dangle. The Ref covers an object destroyed while the animation
// ran.
engine::Routine RunFootBurst(engine::Routine routine, std::string pool, engine::Ref<engine::Node> obj) {
    co_await std::move(routine);
    if (obj) BoardPool::Give(pool, obj.Get());
}
}  // namespace

void BlockBurstControl::ShowFootBurst(const std::string& pool, bool isOpen) {
    Block* b = block();
    BoardTile* cell = b ? b->tile() : nullptr;
    engine::Node* obj = cell ? BoardPool::Take(pool, cell->anchor()) : nullptr;
    if (!obj) return;
    auto* foot = obj->GetComponent<BurstFootEff>();
    // `obj` is only taken when there is a cell, so `cell` is not null here. If the routine cannot
    // run, nothing would give the object back later, so it is returned at once.
    if (!foot || !cell->CanHostRoutines()) {
        BoardPool::Give(pool, obj);
        return;
    }
    // The routine runs on the cell: the block may leave before the foot lands.
    cell->StartRoutine(RunFootBurst(foot->SetBurstAni(cell, b, isOpen), pool, engine::Ref<engine::Node>(obj)));
}

MABREL_COMPONENT(BlockBurstControl)

}  // namespace game::puzzle
