// The shuffle of a board with no move left.
#include <algorithm>

#include "engine/anim/ease.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/extension.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/k_random.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

namespace {

// Exchanges the blocks of two cells (each block takes the other's cell).
void ChangeBlock(BoardTile* a, BoardTile* b) {
    // A cell chosen to trade with itself keeps its block untouched.
    if (a == b) return;
    Block* ba = a->block();
    Block* bb = b->block();
    if (ba && bb) {
        // The shuffle's slide starts from where each block stood.
        const engine::Vec3 fromA = ba->trans()->Position(), fromB = bb->trans()->Position();
        ba->SwapBlock(bb);
        ba->trans()->SetPosition(fromA);
        bb->trans()->SetPosition(fromB);
        return;
    }
    // One side empty: move the single block over.
    Block* moving = ba ? ba : bb;
    // Two empty cells have nothing to exchange.
    if (!moving) return;
    BoardTile* to = ba ? b : a;
    BoardTile* from = ba ? a : b;
    // The cell's block, the block's tile, its index and its parent node must agree, so all four
    // links are renewed together; leaving one out would have the block drawn or looked up in its
    // old cell.
    from->SetBlock(nullptr);
    to->SetBlock(moving);
    moving->SetTile(to);
    moving->SetIndex(to->x(), to->y());
    moving->node().SetParent(to->anchor(), true);
}

// A colour missing from the pool counts as 0, so callers need no check of their own.
int PoolSize(const GameUIControl::BlockPool& pool, Category c) {
    const auto* list = pool.Find(c);
    return list ? static_cast<int>(list->size()) : 0;
}

}  // namespace

// Tells whether some colour has at least three blocks, the least a match needs: counts of 2, 2 and
// 2 give false, 3 and 1 give true. The category serves as the index into seven counters, so
// VaildCategory() has to be tested before it is used.
bool GameUIControl::CheckRefreshCategory() const {
    engine::Log::Debug("CheckRefreshBlock");
    std::array<int, 7> counts{};
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y); t && t->block() && t->block()->VaildCategory())
                ++counts[static_cast<int>(t->block()->category())];
    return *std::max_element(counts.begin(), counts.end()) > 2;
}

// Sorts the blocks into those that may move, those that stay and those that merely trade colours,
// makes sure of a colour with three blocks where it can, then starts the shuffle routine.
// GameControl hears of the end through EndShuffling on either path.
void GameUIControl::RefreshBlock(bool useItem) {
    engine::Log::Debug("RefreshBlock");
    // The map says for a cell whether its block may move. The pool holds the blocks of the movable
    // cells by colour, so at the start it has as many blocks as there are cells marked true.
    ArrangeMap lstArrange;
    BlockPool dicBlocks;
    std::vector<BlockRef> lstChange, lstRandomBox, lstBombBlock;
    Category best = Category::None;
    int bestCount = 0;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            if (!t || !t->IsMatchable() || !t->block()) continue;
            Block* b = t->block();
            if (t->IsPrison() || b->IsPopCategory() || b->isBubbled()) {
                // Such a block stays where it is but keeps its place in the map, so
                // SetShuffleMatchable can still build a move around its colour.
                lstArrange.Set(TileRef(t), false);
                continue;
            }
            const auto f = b->feature();
            // Random boxes and bombs enter neither map nor pool: they keep their cells, and the
            // routine later deals their colours out anew among their own kind.
            if (f == FeatureCategory::RandomBox) {
                lstRandomBox.push_back(BlockRef(b));
            } else if (f == FeatureCategory::Bomb) {
                lstBombBlock.push_back(BlockRef(b));
            } else if (f == FeatureCategory::Fake || f == FeatureCategory::Number || f == FeatureCategory::Foot ||
                       f == FeatureCategory::Popcorn || f == FeatureCategory::Dice) {
                lstArrange.Set(TileRef(t), false);
            } else {
                lstArrange.Set(TileRef(t), true);
                auto* list = dicBlocks.Find(b->category());
                if (!list) list = &dicBlocks.Set(b->category(), {});
                list->push_back(BlockRef(b));
                // The strict comparison lets the colour that first reached the highest count keep
                // its lead in a tie.
                if (static_cast<int>(list->size()) > bestCount) {
                    bestCount = static_cast<int>(list->size());
                    best = b->category();
                }
            }
        }

    // Without three movable blocks of one colour no match can be built from the pool alone, so
    // blocks of other colours are turned into the most frequent one. With 2 blue, 2 red and 1
    // pink, one red or pink block turns blue and the loop stops at 3.
    if (!useItem && best != Category::None && bestCount <= 2) {
        std::vector<Category> candidates{Category::Blue, Category::Brown, Category::Happiness, Category::Pink,
                                         Category::Red,  Category::White, Category::Yellow};
        std::erase(candidates, best);
        while (PoolSize(dicBlocks, best) < 3 && !candidates.empty()) {
            // Shuffled again on each round, so the blocks given up do not all come from one
            // colour.
            if (candidates.size() > 1) Extension::RandomSort(candidates);
            const Category c = candidates.front();
            auto* list = dicBlocks.Find(c);
            if (!list) {
                // Colours the pool lacks are struck off, which lets the loop end when there is
                // nobody left to take from.
                candidates.erase(candidates.begin());
                continue;
            }
            BlockRef block = list->front();
            list->erase(list->begin());
            // The colour only: the block shows it once the no-move banner has gone.
            block->SetRefeashCategory(best);
            // The leading colour has at least one block in the pool, so Find cannot fail here. No
            // entry is added to the pool either, so `list` still points at the giving colour
            // below.
            dicBlocks.Find(best)->push_back(block);
            lstChange.push_back(block);
            if (list->empty()) {
                dicBlocks.Remove(c);
                candidates.erase(candidates.begin());
            }
        }
    }

    if (!lstRandomBox.empty() || !lstArrange.Empty()) {
        // By name: a board that stops (restart, stage end) stops its shuffle with it.
        StartRoutine("_blockShuffling",
                     _blockShuffling(std::move(lstArrange), std::move(dicBlocks), std::move(lstChange),
                                     std::move(lstRandomBox), std::move(lstBombBlock), useItem));
    } else if (GameControl::instance) {
        GameControl::instance->EndShuffling();
    }
}

// The lists are taken by value because the routine outlives the call that starts it: it sleeps
// through the banner, the slide and the flashes.
engine::Routine GameUIControl::_blockShuffling(ArrangeMap lstArrange, BlockPool dicBlocks,
                                               std::vector<BlockRef> lstChange, std::vector<BlockRef> lstRandomBox,
                                               std::vector<BlockRef> lstBombBlock, bool useItem) {
    // The no-move banner, skipped by the shuffle item.
    engine::Ref<engine::Node> banner = _canNotMove;
    if (useItem) {
        ShowNode(banner.Get(), false);
        co_await engine::Seconds(kBannerGap);
    } else {
        // The banner's words in the player's language.
        if (banner)
            if (engine::Node* text = banner->Find("Text"))
                if (auto* sprite = text->GetComponent<engine::SpriteRenderer>())
                    ShowBoardFrame(*sprite, WordFrame("imgTxt_ingame_noMatching"));
        co_await engine::Seconds(kBannerLead);
        if (banner) {
            banner->SetActive(true);
            // The clip's return value is used as its length in seconds, so the banner goes once
            // its animation has played.
            co_await engine::Seconds(PlayEffectClip(banner.Get(), "cannotmove_01"));
        }
        ShowNode(banner.Get(), false);
        co_await engine::Seconds(kBannerGap);
    }
    // Shows the colours that RefreshBlock assigned. Blocks are held by reference and tested, as
    // one may have left the board during the banner.
    for (auto& b : lstChange)
        if (b) b->UpdateCategory();
    for (auto* list : {&lstRandomBox, &lstBombBlock}) {
        // A single block has no partner to trade colours with.
        if (list->size() <= 1) continue;
        std::vector<Category> colours;
        for (auto& b : *list) colours.push_back(b->category());
        // Colours are permuted within one kind, so the number of bombs or boxes of each colour
        // stays the same.
        Extension::RandomSort(colours);
        // Redrawn in their new colours by the white flash below.
        for (size_t i = 0; i < list->size(); ++i) (*list)[i]->SetRefeashCategory(colours[i]);
    }
    // Two passes aim at two possible moves. Both draw from the same pool, and the first takes its
    // three cells out of the map, so the second treats them as fixed and does not disturb them.
    lstArrange = SetShuffleMatchable(std::move(lstArrange), dicBlocks);
    lstArrange = SetShuffleMatchable(std::move(lstArrange), dicBlocks);
    std::vector<BoardTile*> movable;
    // What is still marked movable goes to SetArrangeRefresh, which spreads the remaining blocks
    // while avoiding ready matches.
    for (auto& [tile, canMove] : lstArrange)
        if (canMove && tile) movable.push_back(tile.Get());
    SetArrangeRefresh(movable, dicBlocks);

    // Every block slides from where it stood into its new cell.
    Sound::Play("sfx_item_03");
    struct Slide {
        BlockRef block;
        engine::Vec3 from, to;
    };
    std::vector<Slide> slides;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y); t && !t->IsPrison() && t->block()) {
                // The depth is taken at once, so the blocks cross over each other in row order
                // from the slide's first frame; only the place eases.
                const float depth = -50.0f - static_cast<float>(y) - 0.1f * static_cast<float>(x);
                // ChangeBlock kept the block's old place on the board but gave it a new parent, so
                // its local position is now the offset from the new cell. Sliding that to zero
                // brings it home.
                engine::Vec3 from = t->block()->trans()->LocalPosition();
                from.z = depth;
                slides.push_back({BlockRef(t->block()), from, {0, 0, depth}});
            }
    // The slides run inside the 1 s wait that follows their start.
    bool landed = false;
    for (float elapsed = 0; elapsed < kShuffleSettle; elapsed += engine::Time::Delta()) {
        if (elapsed < kShuffleSlide) {
            const float k = engine::Evaluate(engine::Ease::InOutSine, elapsed / kShuffleSlide);
            for (const Slide& s : slides)
                if (s.block) s.block->trans()->SetLocalPosition(s.from + (s.to - s.from) * k);
        } else if (!landed) {
            landed = true;
            for (const Slide& s : slides)
                if (s.block) s.block->trans()->SetLocalPosition(engine::Vec3(0, 0, 0));
        }
        co_await engine::NextFrame();
    }
    // A long frame can carry the time from inside the slide past the end of the wait; the loop
    // then ends without landing the blocks, so it is done here.
    if (!landed)
        for (const Slide& s : slides)
            if (s.block) s.block->trans()->SetLocalPosition(engine::Vec3(0, 0, 0));

    // The blocks flash white in a wave from the top left to the bottom right, then show their
    // own colour and parts again.
    auto flashing = std::make_shared<int>(0);
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            Block* b = t ? t->block() : nullptr;
            if (!b || b->isBubbled() || t->isMoleOut()) continue;
            switch (b->feature()) {
                case FeatureCategory::Switch:
                case FeatureCategory::PopcornPot:
                case FeatureCategory::Sushi:
                case FeatureCategory::Foot:
                case FeatureCategory::Cooler: continue;
                default: break;
            }
            // Counted before the flash is started, so that a callback that came at once would
            // still find its own count to take back.
            ++*flashing;
            // The highest row, y = BOARD_HEIGHT - 1, starts first: at x = 0 it waits 2 steps. One
            // column to the right or one row down adds one step.
            const float delay = static_cast<float>(x + BOARD_HEIGHT - y) * kFlashStep + kFlashStep;
            BlockRef ref(b);
            b->SetWhiteColor(delay, kFlashSeconds, [ref, flashing] {
                if (!ref) {
                    // With the block gone the second half of the flash does not start, so the
                    // count is given back here instead.
                    --*flashing;
                    return;
                }
                const FeatureCategory kind = ref->feature();
                // The new colour from the trade above is put on while the block is white, so the
                // change is not seen.
                if (kind == FeatureCategory::Bomb || kind == FeatureCategory::RandomBox) ref->UpdateCategory();
                ref->SetDefaultColor(0, kFlashSeconds, [ref, flashing] {
                    if (ref) ref->ShowFeature(true);
                    --*flashing;
                });
            });
        }
    // A flash that is cut short (its block left the board) must not hold the turn.
    const float longest = static_cast<float>(BOARD_WIDTH + BOARD_HEIGHT + 1) * kFlashStep + 2 * kFlashSeconds + 0.5f;
    for (float waited = 0; *flashing > 0 && waited < longest; waited += engine::Time::Delta())
        co_await engine::NextFrame();
    if (GameControl::instance) GameControl::instance->EndShuffling();
}

// Sets up one possible move. It looks for three cells that one swap would turn into a line,
// settles on a colour the fixed blocks among them allow, and brings pooled blocks of that colour
// there. The returned map lacks the cells used; it comes back unchanged if no pattern or colour is
// found.
GameUIControl::ArrangeMap GameUIControl::SetShuffleMatchable(ArrangeMap lstArrange, BlockPool& dicBlocks) {
    engine::Log::Debug("SetShuffleMatchable Start");
    engine::Log::Debug("lstArrange Count = {}", lstArrange.Count());
    std::vector<BoardTile*> candidates;
    // Fixed cells are candidates as well, since a pattern may start at a block that cannot move.
    for (auto& [t, m] : lstArrange)
        if (t) candidates.push_back(t.Get());
    std::vector<BoardTile*> pattern;
    Category colour = Category::None;
    bool found = false;
    while (!candidates.empty() && !found) {
        const int i = KRandom::Range(0, static_cast<int>(candidates.size()));
        BoardTile* candidate = candidates[i];
        for (int d = 0; d < 4 && !found; ++d) {
            pattern = FindFirstMatchList(candidate, static_cast<VXDirection>(d), true);
            if (pattern.size() != 3) continue;
            bool rejected = false;
            int fixedCount = 0;
            Category fixed = Category::None;
            for (BoardTile* cell : pattern) {
                if (!cell->block()) {
                    rejected = true;
                    break;
                }
                const bool* movable = lstArrange.Find(TileRef(cell));
                // Marked false or absent from the map both mean that the block stays. Bombs,
                // random boxes and the cells of an earlier pass are absent.
                if (movable && *movable) continue;
                // Two fixed blocks of different colours can never become one match.
                if (fixedCount > 0 && cell->block()->category() != fixed) {
                    rejected = true;
                    break;
                }
                fixed = cell->block()->category();
                ++fixedCount;
            }
            if (rejected) continue;
            // The pool must supply the cells that are not fixed: one fixed red block needs two
            // pooled reds. With three fixed blocks of one colour nothing is needed, and the move
            // is already there.
            if (fixedCount > 0 && PoolSize(dicBlocks, fixed) < 3 - fixedCount) continue;
            colour = fixedCount > 0 ? fixed : Category::None;
            found = true;
        }
        // A cell that failed in all four directions is dropped, so the search ends after at most
        // one try per cell.
        if (!found) candidates.erase(candidates.begin() + i);
    }
    if (!found) return lstArrange;
    // With no fixed block the choice is free, and the colour with the most pooled blocks is taken,
    // provided it has three. On a tie the first in the pool's order wins.
    if (colour == Category::None) {
        int most = 0;
        for (auto& [c, list] : dicBlocks)
            if (static_cast<int>(list.size()) >= 3 && static_cast<int>(list.size()) > most) {
                most = static_cast<int>(list.size());
                colour = c;
            }
        if (colour == Category::None) {
            engine::Log::Error("SetShuffleMatchable  selectCategory = None");
            return lstArrange;
        }
    }
    engine::Log::Debug("Find Match Category = {}", Name(colour));
    for (BoardTile* cell : pattern) {
        engine::Log::Debug("find match x = {} y = {}", cell->x(), cell->y());
        if (!cell->block()) engine::Log::Debug("tile has no block : {}", cell->GetNode()->Name());
        TileRef ref(cell);
        const bool* movable = lstArrange.Find(ref);
        if (!movable) continue;
        if (*movable) {
            if (auto* list = dicBlocks.Find(colour); list && !list->empty()) {
                const int k = KRandom::Range(0, static_cast<int>(list->size()));
                BlockRef block = (*list)[k];
                // The block that stood in the cell goes to where the chosen one was and stays in
                // the pool, to be dealt out later.
                ChangeBlock(block->tile(), cell);
                // Cell and block leave together, so the movable cells and the pooled blocks remain
                // equal in number.
                list->erase(list->begin() + k);
                // Empty lists are not kept: SetArrangeRefresh relies on Empty() to tell that no
                // block is left.
                if (list->empty()) dicBlocks.Remove(colour);
                engine::Log::Debug("SetCategory");
            }
        }
        lstArrange.Remove(ref);
    }
    engine::Log::Debug("SetShuffleMatchable End");
    return lstArrange;
}

// Finds three cells that, holding one colour, make a match after a single swap. It takes a
// straight line from the target, picks one cell of it as the gap, and replaces that with a
// neighbour outside the line. The result has three cells or none. With bRefresh the present blocks
// count, otherwise the start states do.
std::vector<BoardTile*> GameUIControl::FindFirstMatchList(BoardTile* target, VXDirection direction, bool bRefresh) {
    auto usable = [&](BoardTile* t) {
        return t && t->IsMatchable() && !t->IsBubbled() && !t->IsReservedByMoleOnFirstTurn() &&
               (bRefresh || t->startState() != StartState::Empty);
    };
    std::vector<BoardTile*> list{target};
    for (BoardTile* t = target->GetBoardTile(direction); list.size() < 3 && usable(t); t = t->GetBoardTile(direction))
        list.push_back(t);
    if (list.size() != 3) return {};
    for (size_t i = 0; i < 3; ++i) {
        BoardTile* cell = list[i];
        // The gap takes part in the swap, so it cannot be a prison; the other two cells of the
        // line may be.
        if (cell->IsPrison()) continue;
        if (bRefresh ? !cell->block() : cell->startState() == StartState::Empty) continue;
        for (int d = 0; d < 4; ++d) {
            BoardTile* n = cell->GetBoardTile(static_cast<VXDirection>(d));
            if (!n || std::find(list.begin(), list.end(), n) != list.end()) continue;
            if (!n->IsMatchable() || n->IsPrison() || n->IsBubbled() || n->IsReservedByMoleOnFirstTurn()) continue;
            if (!bRefresh && n->startState() == StartState::Empty) continue;
            // A wall between the gap and its neighbour would prevent the swap.
            if (CheckHasWall(cell, n)) continue;
            // For a line A, B, C and a neighbour N beside A, the result is B, C, N: swapping N
            // into A completes the line.
            list.erase(list.begin() + i);
            list.push_back(n);
            return list;
        }
    }
    return {};
}

// Deals the pooled blocks to the given cells one at a time, choosing for a cell a colour that
// makes no match there. A block that has been dealt leaves the pool, so later steps do not move it
// again.
void GameUIControl::SetArrangeRefresh(std::vector<BoardTile*> lstArrage, BlockPool& dicBlocks) {
    engine::Log::Debug("SetArrangeRefresh Start");
    if (lstArrage.empty()) {
        engine::Log::Debug("SetArrangeRefresh Shuffle Count 0!!!!!!!");
        return;
    }
    while (!lstArrage.empty()) {
        BoardTile* cell = lstArrage.front();
        if (!cell->block()) engine::Log::Debug("tile has no block : {}", cell->GetNode()->Name());
        if (dicBlocks.Empty()) {
            engine::Log::Error("Not Exist Key!!!");
            break;
        }
        // Pointers are sorted, not the pool itself. They are gathered anew for each cell, because
        // removing a colour from the pool can shift its entries.
        std::vector<std::pair<Category, std::vector<BlockRef>>*> order;
        for (auto& entry : dicBlocks.Items()) order.push_back(&entry);
        // The largest colours go first; left to the end, they would be hard to place without a
        // match. Equal sizes keep the pool's order.
        StableSort(order.begin(), order.end(), [](auto* a, auto* b) { return a->second.size() > b->second.size(); });
        std::pair<Category, std::vector<BlockRef>>* pick = nullptr;
        for (auto* entry : order)
            if (!entry->second.empty() &&
                !HasMatch(cell, entry->first, VXDirection::North, VXDirection::South, nullptr) &&
                !HasMatch(cell, entry->first, VXDirection::West, VXDirection::East, nullptr)) {
                pick = entry;
                break;
            }
        if (!pick) {
            engine::Log::Error("Arrage Random Match!!");
            // When no colour fits, the first one is taken all the same, so the cell is filled even
            // if that may form a match.
            pick = &dicBlocks.Items().front();
        }
        auto& list = pick->second;
        // A block from another cell is preferred, so that the board really changes.
        auto it = std::find_if(list.begin(), list.end(), [&](const BlockRef& b) { return b && b->tile() != cell; });
        if (it != list.end()) {
            ChangeBlock((*it)->tile(), cell);
            list.erase(it);
        } else if (!list.empty()) {
            // Only the cell's own block is left: it stays, and leaves the pool.
            list.erase(list.begin());
        }
        // The colour is copied before Remove, since `pick` and `list` both refer into the pool and
        // must not be used afterwards.
        const Category c = pick->first;
        if (list.empty()) dicBlocks.Remove(c);
        lstArrage.erase(lstArrage.begin());
    }
    engine::Log::Debug("SetArrangeRefresh End");
}

}  // namespace game::puzzle
