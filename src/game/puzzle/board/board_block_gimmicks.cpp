// The turn-end steps of the block gimmicks: stars, bombs, coolers and popcorn pots, the
// RemoveNumber order, and the pickups of the foot and dice goals.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/core/extension.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_sushi.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"
#include "game/puzzle/goals/goal_pickups.h"
#include "game/puzzle/goals/mission_control.h"
#include "game/puzzle/goals/mission_number.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

namespace {
// The popcorn's flying kernel ("PopcornTrailEff") is the trail effects' own template.
constexpr int kPopcornTargets = 3;

// Blocks of `feature` on cells the turn-end steps may change.
template <class F>
void ForEachChangeable(GameUIControl& board, FeatureCategory feature, F&& f) {
    // The grid is walked column by column. The callback gets references because a cell without a
    // block has been dropped by then, so it need not test either for null.
    for (int x = 0; x < board.BOARD_WIDTH; ++x)
        for (int y = 0; y < board.BOARD_HEIGHT; ++y) {
            BoardTile* cell = board.GetBoardTile(x, y);
            Block* b = cell ? cell->block() : nullptr;
            // The null test stands first because the rest of the condition reads the block. A
            // block in a locked or unmatchable cell is passed over untouched, so a skip flag it
            // carries stays set for a later call.
            if (!b || cell->isLocked() || !cell->IsMatchable() || b->feature() != feature) continue;
            f(*cell, *b);
        }
}
}  // namespace

// A star with skipChangeAction set sits out one call: that call clears the flag, and the next call
// that reaches the star changes it. The result is true only when at least one star did change, not
// when flags were merely cleared.
bool GameUIControl::CheckStar() {
    bool changed = false;
    ForEachChangeable(*this, FeatureCategory::Star, [&](BoardTile&, Block& b) {
        if (b.skipChangeAction) {
            b.skipChangeAction = false;
            return;
        }
        b.ShowChangeStar();
        changed = true;
    });
    return changed;
}

// starChange is raised here but not lowered, so the caller sets it beforehand and can gather the
// results of several steps in it.
void GameUIControl::CheckSpreadAction(bool& starChange) {
    // The star step for a caller that has already settled the board: locked cells change too.
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* cell = GetBoardTile(x, y);
            Block* b = cell ? cell->block() : nullptr;
            if (!b || !cell->IsMatchable() || b->feature() != FeatureCategory::Star) continue;
            if (b->skipChangeAction) {
                b->skipChangeAction = false;
                continue;
            }
            b->ShowChangeStar();
            starChange = true;
        }
}

// Neither lowers a timer nor clears a skip flag; CheckBomb does both. If CheckBomb ran first in a
// turn, a bomb meant to sit the turn out would already have lost its flag when it is looked at
// here.
bool GameUIControl::CheckBombChanged() {
    if (bombType() == BombType::None) return false;
    bool changed = false;
    ForEachChangeable(*this, FeatureCategory::Bomb, [&](BoardTile&, Block& b) {
        BombTimer* timer = b.bombTimer();
        // A timer at 0 or below is left out, since that bomb has run down and IsBombExplode
        // reports it.
        if (b.skipChangeAction || !timer || timer->timer() <= 0) return;
        b.ShowChangeBomb();
        changed = true;
    });
    return changed;
}

// Takes one off the timer of each bomb that is free to count. A bomb at 1 goes to 0 here, which is
// what IsBombExplode looks for, so that question belongs after this step.
void GameUIControl::CheckBomb() {
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* cell = GetBoardTile(x, y);
            Block* b = cell ? cell->block() : nullptr;
            if (!b || b->feature() != FeatureCategory::Bomb) continue;
            // Where there is jelly it decides alone: durability 2 holds the bomb, while durability
            // 1 lets it count even with a mole out on the cell.
            const TileFeature* jelly = cell->GetTileFeature(TileProperty::Jelly);
            // Thick jelly holds the bomb; on a cell without jelly, so does a mole out on it.
            if (jelly ? jelly->durability >= 2 : cell->isMoleOut()) continue;
            // A bomb out of a random box this turn neither changes nor counts.
            if (b->skipChangeAction) {
                // The flag is used up only once the bomb is free to count. A bomb held by the test
                // above keeps its flag until the jelly or the mole lets go of it.
                b->skipChangeAction = false;
                continue;
            }
            if (BombTimer* t = b->bombTimer()) t->SetTimer(t->timer() - 1);
        }
}

bool GameUIControl::IsBombExplode() {
    // The loops run only while this member is false, so a true left from an earlier call would end
    // them before the first cell.
    bombExplode = false;
    for (int x = 0; x < BOARD_WIDTH && !bombExplode; ++x)
        for (int y = 0; y < BOARD_HEIGHT && !bombExplode; ++y) {
            BoardTile* cell = GetBoardTile(x, y);
            Block* b = cell ? cell->block() : nullptr;
            // Each cell overwrites the answer, and the loop conditions stop the scan at the first
            // true, so a later cell cannot turn it back to false.
            bombExplode = b && b->feature() == FeatureCategory::Bomb && b->bombTimer() && b->bombTimer()->timer() <= 0;
        }
    return bombExplode;
}

// True means that the board has coolers and their count check was called, not that a cooler
// changed.
bool GameUIControl::CheckCooler() {
    if (!hasCooler()) return false;
    UpdateCoolerCountCheckAction();
    return true;
}

// ---- popcorn pots ---------------------------------------------------------------------------------

bool GameUIControl::CheckPopcornPotAction() {
    // The ready pots are gathered before the first one pops, so resetting a pot or locking its
    // targets cannot affect which pots take part in this step.
    std::vector<BoardTile*> pots;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* cell = GetBoardTile(x, y);
            Block* b = cell ? cell->block() : nullptr;
            PopcornPot* pot = b && b->feature() == FeatureCategory::PopcornPot ? b->GetPopcornPot() : nullptr;
            if (pot && pot->stat() == E_POPCORNPOT_STAT::POP) pots.push_back(cell);
        }
    // The turn end waits for the trails only when a pot found somewhere to pop.
    bool shown = false;
    for (BoardTile* cell : pots) {
        cell->block()->GetPopcornPot()->ResetPopcornPot();
        // The call stands to the left of the || on purpose: with shown first, one successful pot
        // would short-circuit the rest and they would be reset without throwing anything.
        shown = ShowPopcornEff(cell->anchor() ? cell->anchor() : _anchor) || shown;
    }
    // Played once for the whole step, however many pots popped.
    if (shown) Sound::Play("sfx_mission_20_1", true);
    return shown;
}

bool GameUIControl::ShowPopcornEff(engine::Node* parent) {
    // Plain blocks, random boxes and stars first; only when none is left the other special
    // blocks. Each pick shuffles its list afresh with the engine's generator.
    std::vector<BoardTile*> first, second;
    // The lists are built anew for each pot. Cells that an earlier pot's trails have locked are
    // therefore left out, and two pots do not aim at the same cell.
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* cell = GetBoardTile(x, y);
            Block* b = cell ? cell->block() : nullptr;
            if (!b || cell->isLocked() || b->IsBlockHidden() || cell->IsPrison()) continue;
            const FeatureCategory f = b->feature();
            if (f == FeatureCategory::None || f == FeatureCategory::RandomBox || f == FeatureCategory::Star)
                first.push_back(cell);
            else if (b->IsPopCategory())
                second.push_back(cell);
        }
    if (!parent) parent = _anchor;
    bool started = false;
    // The list is chosen again for each kernel. With two cells in the first list and five in the
    // second, two kernels take the first list and the third falls back to the second. With fewer
    // than three candidates in all, fewer fly.
    for (size_t i = 0; i < kPopcornTargets; ++i) {
        std::vector<BoardTile*>& list = !first.empty() ? first : second;
        if (list.empty()) break;
        Extension::RandomSort(list);
        BoardTile* target = list.front();
        // Taking the target out of the list keeps this pot from picking the same cell twice.
        list.erase(list.begin());
        // The trail locks its target at once, so that nothing else takes it on the way.
        if (!parent || !CanHostRoutines()) continue;
        StartRoutine(ShowPopcornEff(parent, TileRef(target)));
        started = true;
    }
    return started;
}

// ---- the FindFoot deal ------------------------------------------------------------------------------

std::vector<Block*> GameUIControl::GetFootBlocks() const {
    // Blocks come out column by column. One with the Foot feature but no footBlock() is left out,
    // so the goal is handed only blocks that can carry a foot.
    std::vector<Block*> feet;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* cell = GetBoardTile(x, y);
            Block* b = cell ? cell->block() : nullptr;
            if (b && b->feature() == FeatureCategory::Foot && b->footBlock()) feet.push_back(b);
        }
    return feet;
}

bool GameUIControl::HasFootCreator() const {
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* cell = GetBoardTile(x, y);
            BoardTileFeatureControl* fc = cell ? cell->featureControl() : nullptr;
            // A creator whose cell currently holds a foot block is not counted, whatever its
            // ratio.
            if (cell && cell->block() && cell->block()->feature() == FeatureCategory::Foot) continue;
            const BlockCreator* c = fc ? fc->GetTileFeature<BlockCreator>("BlockCreator") : nullptr;
            if (c && c->createType() == CreatorType::Foot && c->fakeRatio() > 0) return true;
        }
    return false;
}

void GameUIControl::InitFootState() {
    // Creators that make feet with a fake ratio deal them during play; otherwise the goal
    // hides enough feet under the foot blocks already there.
    if (HasFootCreator()) return;
    // With no dealing creator, the feet have to come from what stands on the board now, so this
    // runs once the stage's blocks are in place. Without a GameControl nothing is dealt.
    std::vector<Block*> feet = GetFootBlocks();
    if (auto* control = GameControl::instance) control->missionControl.EnsureMissionFootCount(feet);
}

// ---- sushi plates ------------------------------------------------------------------------------------------

OrderedMap<Category, int> GameUIControl::SetSushiMissionInfo(int sushiCount) {
    // Fills the plates, settles their colours, and returns how many plates there are of each
    // colour. Cells that are not in the Normal state do not take part.
    OrderedMap<Category, int> plates;
    // At least one colour, so that the random ranges below are never empty even when no category
    // count has been set.
    const int colours = std::max(_maxCategory, 1);
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            Block* b = t && t->state() == TileState::Normal ? t->block() : nullptr;
            SushiBlock* sushi = b && b->feature() == FeatureCategory::Sushi ? b->GetSushi() : nullptr;
            if (!sushi) continue;
            sushi->SetSushiCount(sushiCount);
            // A plate the stage left colourless is drawn like a Random one.
            if (b->category() == Category::Random || b->category() == Category::None) {
                std::vector<Category> open;
                for (int c = 0; c < colours; ++c) {
                    bool shown = false;
                    // A colour is open when no neighbour shows it. With three colours and
                    // neighbours showing 0 and 2, only 1 is open. Plates get their colour during
                    // the scan, so one coloured earlier already counts as a neighbour here.
                    for (BoardTile* n : t->GetAdjacentList())
                        shown |= n && n->block() && static_cast<int>(n->block()->category()) == c;
                    if (!shown) open.push_back(static_cast<Category>(c));
                }
                // When the neighbours use up all the colours, one is drawn from the full range
                // instead, so the plate never stays colourless. The draw is used as an index,
                // which relies on Range leaving out its upper end.
                b->SetCategory(open.empty() ? static_cast<Category>(engine::Random::Range(0, colours))
                                            : open[engine::Random::Range(0, static_cast<int>(open.size()))]);
            }
            // Counted after the recolouring, so a plate is tallied under the colour it ends up
            // with and not under Random or None.
            if (int* n = plates.Find(b->category()))
                ++*n;
            else
                plates.Set(b->category(), 1);
        }
    return plates;
}

int GameUIControl::GetSushiPlate() const {
    int plates = 0;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            const Block* b = t && t->state() == TileState::Normal ? t->block() : nullptr;
            if (b && b->feature() == FeatureCategory::Sushi) ++plates;
        }
    return plates;
}

// ---- the RemoveNumber order ------------------------------------------------------------------------------

void GameUIControl::InitNumberState() {
    // Builds the order in which the numbers must go, as pairs of block and number from 1 upwards.
    // A 0 on a block stands for a number not shown; it is given one of the values that no block
    // shows.
    auto* goal = NumberMission::Current();
    if (!goal) return;
    std::vector<Block*> blocks;
    int total = 0;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* cell = GetBoardTile(x, y);
            Block* b = cell ? cell->block() : nullptr;
            if (b && b->feature() == FeatureCategory::Number && b->blockNumber()) {
                blocks.push_back(b);
                total += b->GetNumberCount();
            }
        }
    std::vector<int> duplicate;
    // This needs the finished total, which is why the blocks are gathered in a loop of their own
    // first. The same duplicate list goes to each block in turn.
    for (Block* b : blocks) b->CheckNumberLimit(total, duplicate);
    std::vector<NumberBlockOrder> order;
    // Say one block holds 1 and 0 and another holds 3 and 0, so total is 4. Numbers 1 and 3 go to
    // their own blocks as shown; 2 goes to one of the two blocks with a 0, drawn at random, and 4
    // to a remaining 0, both as not shown.
    for (int i = 1; i <= total; ++i) {
        Block* holder = nullptr;
        bool shown = true;
        for (Block* b : blocks)
            if (b->HasNumber(i)) {
                holder = b;
                break;
            }
        if (holder) {
            // The number is struck off its block once it is placed, so the same entry does not
            // serve twice.
            holder->RemoveNumber(i);
        } else {
            std::vector<Block*> hidden;
            for (Block* b : blocks)
                if (b->HasNumber(0)) hidden.push_back(b);
            // With no 0 left there is nowhere to put the number, so the order ends here and may be
            // shorter than total.
            if (hidden.empty()) break;
            // The draw is among blocks, not among zeros: a block with two zeros is as likely as a
            // block with one.
            holder = hidden[engine::Random::Range(0, static_cast<int>(hidden.size()))];
            holder->RemoveNumber(0);
            shown = false;
        }
        order.emplace_back(holder, i, shown);
    }
    goal->InitMissionNumberList(std::move(order));
}

void GameUIControl::SetNumberState() {
    if (auto* goal = NumberMission::Current()) goal->SetMissionNumberList();
}

// False as well when the stage has no number goal.
bool GameUIControl::EnableNextNumber() {
    auto* goal = NumberMission::Current();
    return goal && goal->EnableNextNumber();
}

// ---- goal pickups --------------------------------------------------------------------------------------

namespace {

// The counter of a dice or foot goal catches up a second after the report.
constexpr float kCounterDelay = 1.0f;

// Dice and feet fly only to a goal's one counter: a goal of several counters (the colours
// to collect) has no place for them, and neither flies nor counts them.
bool HasSingleGoalCounter() { return MissionControl::instance && MissionControl::instance->GetMissionItem(); }

// The key is taken by value because the routine outlives the caller's string. The goals are looked
// up after the wait, since they may have gone in that second.
engine::Routine RefreshCounterLater(std::string key) {
    co_await engine::Seconds(kCounterDelay);
    if (auto* goals = MissionControl::instance) goals->UpdateMissionCount(key);
}

}  // namespace

void GameUIControl::GetFootEff(BoardTile* tile) {
    engine::Node* panel = _missionItem.Get();
    if (!panel || !tile || !CanHostRoutines() || !HasSingleGoalCounter()) return;
    engine::Node* obj = BoardPool::Take(GetFoot::kPool, panel);
    // The goal is told before the pickup is checked, so the foot still counts when the pool has
    // nothing to fly.
    if (auto* goals = MissionControl::instance; goals && _missionType == MissionType::FindFoot) {
        goals->UpdateMission(std::string("Foot"), true);
        StartRoutine(RefreshCounterLater("Foot"));
    }
    auto* pickup = obj ? obj->GetComponent<GetFoot>() : nullptr;
    if (!pickup) {
        if (obj) BoardPool::Give(GetFoot::kPool, obj);
        return;
    }
    // The flight starts at the block if it is still there, otherwise at the cell.
    const engine::Vec3 from = tile->block() ? tile->block()->trans()->Position() : tile->node().Position();
    pickup->ShowGetFoot(panel, from);
    // The callback keeps a Ref and not the raw pointer: if the node is destroyed during the
    // flight, the Ref tests false and nothing is given back to the pool.
    engine::Ref<engine::Node> ref(obj);
    pickup->PlayGetFoot(nullptr, [ref] {
        if (ref) BoardPool::Give(GetFoot::kPool, ref.Get());
    });
}

void GameUIControl::GetDiceEff(BoardTile* tile) {
    engine::Node* panel = _missionItem.Get();
    if (!panel || !tile || !CanHostRoutines()) return;
    // The sound comes before the counter test, so a dice is heard even under a goal that has no
    // single counter to fly to.
    Sound::Play("sfx_mission_23_2");
    if (!HasSingleGoalCounter()) return;
    engine::Node* obj = BoardPool::Take(GetDice::kPool, panel);
    if (auto* goals = MissionControl::instance; goals && _missionType == MissionType::RemoveDice) {
        goals->UpdateMission(std::string("Dice"), true);
        StartRoutine(RefreshCounterLater("Dice"));
    }
    auto* pickup = obj ? obj->GetComponent<GetDice>() : nullptr;
    if (!pickup) {
        if (obj) BoardPool::Give(GetDice::kPool, obj);
        return;
    }
    const engine::Vec3 from = tile->block() ? tile->block()->trans()->Position() : tile->node().Position();
    pickup->ShowGetDice(panel, from);
    engine::Ref<engine::Node> ref(obj);
    pickup->PlayGetDice(nullptr, [ref] {
        if (ref) BoardPool::Give(GetDice::kPool, ref.Get());
    });
}

// On false nothing has taken off and next has not been called, so the caller has to carry on by
// itself. On true, next is left to the end of the flight.
bool GameUIControl::GetPopcornEff(Block* block, std::function<void()> next) {
    engine::Node* panel = _missionItem.Get();
    if (!panel || !block || !CanHostRoutines()) return false;
    engine::Node* obj = BoardPool::Take(GetPopcorn::kPool, panel);
    auto* pickup = obj ? obj->GetComponent<GetPopcorn>() : nullptr;
    if (!pickup) {
        if (obj) BoardPool::Give(GetPopcorn::kPool, obj);
        return false;
    }
    // It takes off from the block itself, wherever the block stands in its cell.
    pickup->ShowGetPopcorn(panel, block->trans()->Position());
    engine::Ref<engine::Node> ref(obj);
    pickup->PlayGetPopcorn(nullptr, [ref, next = std::move(next)] {
        // next runs before the pickup goes back. It may change a great deal, so the Ref is tested
        // after it and not before.
        if (next) next();
        if (ref) BoardPool::Give(GetPopcorn::kPool, ref.Get());
    });
    return true;
}

}  // namespace game::puzzle
