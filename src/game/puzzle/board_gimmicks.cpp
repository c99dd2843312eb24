// The board's turn-end rules of tile gimmicks.
#include "engine/core/random.h"
#include "game/puzzle/block.h"
#include "game/puzzle/cell.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/tile_feature_control.h"

namespace game::puzzle {

// Dusts at most one cell a call. Dust tiles go first, and chimneys get their turn only when no
// dust tile found a neighbour. A tile with both features counts as dust, and locked tiles are no
// source.
bool GameUIControl::CheckDust() {
    if (cleanDust) return false;
    std::vector<BoardTile*> dust, chimneys;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            if (!t || t->isLocked()) continue;
            if (t->HasTileFeature(TileProperty::Dust))
                dust.push_back(t);
            else if (t->HasTileFeature(TileProperty::Chimney))
                chimneys.push_back(t);
        }
    return SpreadDust(std::move(dust)) || SpreadDust(std::move(chimneys));
}

bool GameUIControl::SpreadDust(std::vector<BoardTile*> lstDust) {
    if (lstDust.empty()) return false;
    // Each step moves a randomly chosen source among those not yet moved to the end.
    for (size_t left = lstDust.size(); lstDust.size() > 1 && left > 0; --left) {
        // With four sources the pick runs over 0 to 3, then 0 to 2, 0 to 1 and 0, so tiles already
        // moved to the back are not drawn again.
        const int pick = engine::Random::Range(0, static_cast<int>(left));
        BoardTile* t = lstDust[pick];
        lstDust.erase(lstDust.begin() + pick);
        lstDust.push_back(t);
    }
    // Plain blocks first, then random boxes, stars, bombs and popcorn, then specials.
    auto qualifies = [](BoardTile* n, int pass) {
        // These conditions hold for all three passes: the neighbour must be a Normal cell, not
        // fixed, with a block in it.
        if (!n || n->state() != TileState::Normal || n->IsFixedProperty() || !n->block()) return false;
        const Block* b = n->block();
        const FeatureCategory f = b->feature();
        switch (pass) {
            case 0: return !b->isBubbled() && f == FeatureCategory::None;
            case 1:
                return f == FeatureCategory::RandomBox || f == FeatureCategory::Star || f == FeatureCategory::Bomb ||
                       f == FeatureCategory::Popcorn;
            default: return b->IsPopCategory();
        }
    };
    // The pass is the outermost loop, so a plain block beside the last source is taken before a
    // bomb beside the first.
    for (int pass = 0; pass < 3; ++pass)
        for (BoardTile* source : lstDust)
            for (int d = 0; d < 4; ++d) {
                BoardTile* n = source->GetBoardTile(static_cast<VXDirection>(d));
                if (n == source || !qualifies(n, pass)) continue;
                if (BoardTileFeatureControl* fc = n->featureControl()) fc->EquipDust(true, true);
                return true;
            }
    return false;
}

}  // namespace game::puzzle
