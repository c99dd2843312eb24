#pragma once
// Drawn boards with tile gimmicks: the board fixture's letters, plus each gimmick cell's
// stage-file list. A cell written '.' under a stone, dust or thick jelly stays empty.

#include <map>
#include <utility>

#include "../game_puzzle_board/board_fixture.h"
#include "game/puzzle/cell_burst_control.h"
#include "game/puzzle/tile_feature_control.h"
#include "game/puzzle/tile_gimmicks.h"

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
};
