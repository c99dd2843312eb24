#pragma once
// A board one can see: rows drawn top first, one letter a cell, played through the real
// board controller and turn machine with pointer input.
//
//   h Happiness  p Pink  b Blue  n Brown  y Yellow  w White  r Red
//   . a Normal cell with no block (filled by the first arrangement)
//   # no cell (Empty)
//
// Above the drawn rows sits one row of entrances that refill the board.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/core/pools.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/k_random.h"
#include "game/puzzle/turn/game_control.h"

namespace gp = game::puzzle;

struct Cell {
    int x, y;
};

class BoardTest : public ::testing::Test {
protected:
    using Json = nlohmann::ordered_json;

    void SetUp() override {
        engine::Time::Reset();
        engine::Log::ResetExceptionCount();
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        engine::Scenes::Register("VXGame", [](engine::Scene&) {});
        scene = &engine::Scenes::LoadNow("VXGame");
        // The scene's one pool, as the puzzle scene has it, with a template for each of the
        // board's builders; its first frame loads them.
        savedRows = GamePool::s_rows;
        GamePool::s_rows = [] {
            std::vector<GamePoolRow> rows;
            for (const std::string& name : gp::BoardPool::Names())
                rows.push_back({name, "Assets/AssetBundles/Game/" + name, 0});
            return rows;
        };
        pool = scene->CreateRoot("GamePool")->AddComponent<GamePool>();
        engine::Engine::Tick(0);
        engine::Node* root = scene->CreateRoot("Game");
        board = root->AddComponent<gp::GameUIControl>();
        control = root->AddComponent<gp::GameControl>();
        control->stageEditorPresent = true;  // no two-second goal screen
        control->pointer = [this] { return pointerNow; };
        gp::KRandom::InitState(123);
        engine::Random::Seed(7);
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        GamePool::s_rows = savedRows;
        EXPECT_EQ(engine::Log::ExceptionCount(), 0);
    }

    static gp::Category Letter(char c) {
        switch (c) {
            case 'h': return gp::Category::Happiness;
            case 'p': return gp::Category::Pink;
            case 'b': return gp::Category::Blue;
            case 'n': return gp::Category::Brown;
            case 'y': return gp::Category::Yellow;
            case 'w': return gp::Category::White;
            case 'r': return gp::Category::Red;
            default: return gp::Category::None;
        }
    }

    // The stage object of a drawn board.
    static Json Stage(const std::vector<std::string>& rows, int turns = 20, int maxCategory = 7) {
        const int height = static_cast<int>(rows.size()) + 1;
        const int width = static_cast<int>((rows[0].size() + 1) / 2);
        Json stage;
        stage["BoardWidth"] = width;
        stage["BoardHeight"] = height;
        stage["MaxCategory"] = maxCategory;
        stage["TurnCount"] = turns;
        stage["MissionType"] = "CollectBlock";
        Json map = Json::array();
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height - 1; ++y) {
                const char c = rows[height - 2 - y][2 * x];
                Json cell{{"X", x}, {"Y", y}, {"State", c == '#' ? "Empty" : "Normal"}};
                if (Letter(c) != gp::Category::None) cell["Block"] = {{"Category", std::string(gp::Name(Letter(c)))}};
                map.push_back(cell);
            }
            map.push_back(Json{{"X", x}, {"Y", height - 1}, {"State", "Enterance"}});
        }
        stage["MapData"] = map;
        return stage;
    }

    // Loads and prepares the stage the way the start screens do, then plays to the first swap.
    void Load(const std::vector<std::string>& rows, int turns = 20) { LoadStage(Stage(rows, turns)); }
    void LoadStage(const Json& stage) {
        control->StopGame();
        control->LoadStageData(&stage);
        control->ArrangeBlock();
        control->ReadyForGame();
        RunUntil([&] {
            return control->CurrentState() != gp::TurnState::Start_Falling &&
                   control->CurrentState() != gp::TurnState::Falling &&
                   control->CurrentState() != gp::TurnState::Equip_Item &&
                   control->CurrentState() != gp::TurnState::Shuffle_Block &&
                   control->CurrentState() != gp::TurnState::ReadyForNextTurn;
        });
    }

    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(dt);
    }
    template <class F>
    bool RunUntil(F done, int maxFrames = 6000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    engine::Vec2 ScreenOf(Cell c) const { return {67.0f * c.x, 67.0f * c.y}; }

    // A press on one cell dragged onto another, through the swap input. Cells count from the
    // bottom-left of the drawn board.
    void Drag(Cell from, Cell to) {
        pointerNow = {true, ScreenOf(from)};
        Frames(1);
        pointerNow = {true, ScreenOf(to)};
        Frames(1);
        pointerNow = {false, ScreenOf(to)};
        Frames(1);
    }
    // Swaps and plays until the board waits again (or the stage ended).
    void Swap(Cell from, Cell to) {
        Drag(from, to);
        RunUntil([&] { return Settled(); });
    }
    // A bot's move: the first block of a hint, swapped with the neighbour that makes a run.
    bool PlayHintedMove() {
        if (!board->FindHint()) return false;
        gp::Block* a = board->_lstHint.front()[0].Get();
        for (int d = 0; d < 4; ++d) {
            gp::BoardTile* n = a->tile()->GetBoardTile(static_cast<gp::VXDirection>(d));
            if (!n || !n->block()) continue;
            const Cell from{a->x(), a->y()}, to{n->x(), n->y()};
            gp::Block* other = n->block();
            a->SwapBlock(other);
            const bool makes = board->CheckBreakable(false) || (a->IsPopCategory() && other->IsPopCategory());
            other->SwapBlock(a);
            if (!makes) continue;
            Swap(from, to);
            return true;
        }
        return false;
    }
    bool Settled() const {
        return control->result != gp::StageResult::Playing || control->CurrentState() == gp::TurnState::Waiting_Swap;
    }

    int CountFeature(gp::FeatureCategory bits) const {
        int n = 0;
        for (gp::BoardTile* t : board->GetBreakableBoardTiles())
            if (t->block() && (gp::Bits(t->block()->feature()) & gp::Bits(bits)) != 0) ++n;
        return n;
    }
    int CountStripes() const { return CountFeature(gp::FeatureCategory::Stripe); }
    gp::Block* BlockAt(Cell c) const {
        gp::BoardTile* t = board->GetBoardTile(c.x, c.y);
        return t ? t->block() : nullptr;
    }
    // The board's colours, drawn like the input (top row first).
    std::vector<std::string> Picture() const {
        std::vector<std::string> rows;
        for (int y = board->BOARD_HEIGHT - 2; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < board->BOARD_WIDTH; ++x) {
                gp::Block* b = BlockAt({x, y});
                row += b ? "hpbnywr"[std::max(0, static_cast<int>(b->category()) % 7)] : '.';
                if (b && b->IsPopCategory()) row.back() = static_cast<char>(std::toupper(row.back()));
            }
            rows.push_back(row);
        }
        return rows;
    }

    engine::Scene* scene = nullptr;
    gp::GameUIControl* board = nullptr;
    gp::GameControl* control = nullptr;
    GamePool* pool = nullptr;
    std::function<std::vector<GamePoolRow>()> savedRows;
    gp::GameControl::Pointer pointerNow;
};
