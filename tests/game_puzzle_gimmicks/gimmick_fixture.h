#pragma once
// Drawn boards with tile gimmicks: the board fixture's letters, plus each gimmick cell's
// stage-file list. A cell written '.' under a stone, dust or thick jelly stays empty.

#include <map>
#include <utility>

#include "../game_puzzle_board/board_fixture.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/cell/cell_burst_control.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"

class GimmickTest : public BoardTest {
protected:
    using Features = std::vector<std::pair<Cell, Json>>;

    static Json Stone(int durability) { return {{"Property", "Stone"}, {"Durability", durability}}; }
    static Json Chimney(int durability) { return {{"Property", "Chimney"}, {"Durability", durability}}; }
    static Json Jelly(int durability) { return {{"Property", "Jelly"}, {"Durability", durability}}; }
    static Json Chain() { return {{"Property", "Chain"}}; }
    static Json Dust() { return {{"Property", "Dust"}}; }
    static Json Wall(std::vector<std::string> sides) {
        Json list = Json::array();
        for (auto& s : sides) list.push_back({{"Direction", s}});
        return {{"Property", "Wall"}, {"DirectionList", list}};
    }

    // The drawn stage with each listed cell's gimmick list.
    static Json WithFeatures(Json stage, const Features& features) {
        const int height = stage["BoardHeight"].get<int>();
        for (auto& [cell, feature] : features) {
            Json& record = stage["MapData"][cell.x * height + cell.y];
            if (!record.contains("TileFeature")) record["TileFeature"] = Json::array();
            record["TileFeature"].push_back(feature);
        }
        return stage;
    }
    // Played under a goal far from reach, so that every turn runs to its end.
    void Load(const std::vector<std::string>& rows, const Features& features, int turns = 20) {
        Json stage = WithFeatures(Stage(rows, turns), features);
        stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 500}}}}};
        LoadStage(stage);
    }

    // The board fixture's swap returns as soon as the board waits again, before the swap
    // input has seen the pointer go up; that frame comes first here, or the next press would
    // be taken for the old one still held.
    void Swap(Cell from, Cell to) {
        Frames(1);
        BoardTest::Swap(from, to);
    }
    bool PlayHintedMove() {
        Frames(1);
        return BoardTest::PlayHintedMove();
    }

    // A run of `colour` on `from` reaches the gimmick of `cell` (colour stones by colour and side).
    static bool Hurts(gp::BoardTile* cell, gp::BoardTile* from, gp::Category colour) {
        gp::BoardTileFeatureControl* fc = cell->featureControl();
        if (!fc) return false;
        if (cell->HasTileFeature(gp::TileProperty::ColorStone))
            return fc->CanDamageLeft(from, {colour}) || fc->CanDamageRight(from, {colour});
        if (cell->HasTileFeature(gp::TileProperty::SquareColorStone)) return fc->CanDamage({colour});
        return true;
    }
    // A goal-seeking move: of the swaps that make a run, the one whose run lies on or next to
    // the most cells holding `target` (or a connectable heart tile); none when no swap runs.
    bool PlayTowards(gp::TileProperty target) {
        auto wanted = [&](gp::BoardTile* t) {
            return t &&
                   (t->HasTileFeature(target) || t->HasTileFeature(gp::TileProperty::ConnectHeartTile) ||
                    (target == gp::TileProperty::ColorStone && t->HasTileFeature(gp::TileProperty::SquareColorStone)));
        };
        int best = 0;
        Cell from{}, to{};
        for (int x = 0; x < board->BOARD_WIDTH; ++x)
            for (int y = 0; y < board->BOARD_HEIGHT; ++y)
                for (auto d : {gp::VXDirection::East, gp::VXDirection::North}) {
                    gp::BoardTile* a = TileAt({x, y});
                    gp::BoardTile* n = a ? a->GetBoardTile(d) : nullptr;
                    if (!a || !n || n == a || !a->block() || !n->block() || a->IsFixedProperty() ||
                        n->IsFixedProperty() || a->HasWall(d))
                        continue;
                    gp::Block* ba = a->block();
                    gp::Block* bn = n->block();
                    ba->SwapBlock(bn);
                    int score = 0;
                    if (board->CheckBreakable(false))
                        for (auto& m : board->GetBreakableList())
                            for (auto& ref : m._lstBlock) {
                                gp::BoardTile* t = ref ? ref->tile() : nullptr;
                                if (!t) continue;
                                score += 1 + 10 * wanted(t);
                                for (gp::BoardTile* near : t->GetAdjacentList())
                                    score += 10 * (wanted(near) && Hurts(near, t, m.category()));
                            }
                    bn->SwapBlock(ba);
                    if (score > best) best = score, from = {x, y}, to = {n->x(), n->y()};
                }
        board->_hashBurst.Clear();
        if (best == 0) return false;
        Swap(from, to);
        return true;
    }
    // A special fires when swapped with any neighbour, which the hint does not offer.
    bool PlaySpecial() {
        for (int x = 0; x < board->BOARD_WIDTH; ++x)
            for (int y = 0; y < board->BOARD_HEIGHT; ++y) {
                gp::Block* b = BlockAt({x, y});
                if (!b || !b->IsPopCategory() || TileAt({x, y})->IsFixedProperty()) continue;
                for (int d = 0; d < 4; ++d) {
                    gp::BoardTile* n = TileAt({x, y})->GetBoardTile(static_cast<gp::VXDirection>(d));
                    if (!n || !n->block() || n->IsFixedProperty() ||
                        TileAt({x, y})->HasWall(static_cast<gp::VXDirection>(d)))
                        continue;
                    const int before = board->turnCount();
                    Swap({x, y}, {n->x(), n->y()});
                    if (board->turnCount() != before || control->result != gp::StageResult::Playing) return true;
                }
            }
        return false;
    }
    // Plays goal-seeking moves until the stage ends or `moves` were played.
    void PlayOut(gp::TileProperty target, int moves) {
        for (int i = 0; i < moves && control->result == gp::StageResult::Playing; ++i)
            ASSERT_TRUE(PlayTowards(target) || PlayHintedMove() || PlaySpecial());
        RunUntil([&] { return control->result != gp::StageResult::Playing; });
    }

    gp::BoardTile* TileAt(Cell c) const { return board->GetBoardTile(c.x, c.y); }
    gp::BoardTileFeatureControl* FC(Cell c) const { return TileAt(c)->featureControl(); }
    bool Has(Cell c, gp::TileProperty p) const { return TileAt(c)->HasTileFeature(p); }
    int Durability(Cell c, gp::TileProperty p) const {
        const gp::TileFeature* f = TileAt(c)->GetTileFeature(p);
        return f ? f->durability : 0;
    }
    template <class T>
    T* Feature(Cell c, const char* name) const {
        return FC(c)->GetTileFeature<T>(name);
    }
    // Where a gimmick's picture and a cell's block picture are drawn: nearer is more negative.
    static float Depth(const gp::TileFeature& f) {
        const engine::Node* picture = f.node().Find("Sprite");
        return (picture ? *picture : f.node()).Position().z;
    }
    float BlockDepth(Cell c) const {
        const gp::Block* b = BlockAt(c);
        return b && b->spriteControl() && b->spriteControl()->sprite() ? b->spriteControl()->sprite()->Position().z
                                                                       : 0.0f;
    }
};
