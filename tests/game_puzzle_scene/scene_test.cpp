// The puzzle scene played as a player plays it: the built content, an offscreen window,
// and mouse drags injected through the engine's input, from the first swap to the clear.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <tuple>

#include "content/Game.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/draw_atlases.h"
#include "engine/anim/frame_clip.h"
#include "engine/anim/library.h"
#include "engine/content/bundle.h"
#include "engine/content/file_util.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/events.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/values/text.h"
#include "engine_render/gl_window.h"
#include "game/app/vx_common.h"
#include "game/characters/character_timers.h"
#include "game/content/resource_manager.h"
#include "game/core/master_source.h"
#include "game/core/pools.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_bomb.h"
#include "game/puzzle/blocks/block_burst_control.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/blocks/block_sushi.h"
#include "game/puzzle/board/best_move.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/cell/cell_outline.h"
#include "game/puzzle/effects/stage_effects.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"
#include "game/puzzle/goals/mission_item.h"
#include "game/puzzle/k_random.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/puzzle_characters.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/game_bg_control.h"
#include "game/puzzle_scene/game_hud.h"
#include "game/puzzle_scene/game_ui_camera.h"
#include "game/puzzle_scene/puzzle_content.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_mission.h"
#include "game/screens/stage/ui_happiness_box.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/popup_anchor.h"
#include "game/ui/ui_anim_helpers.h"
#include "game/ui/ui_anim_widgets.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_message_popup.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

namespace {

namespace gp = game::puzzle;
namespace ps = game::puzzle_scene;
using engine::Vec2;

constexpr int kWidth = 1136, kHeight = 640;

class PuzzleSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(OpenHiddenGlWindow(window, context, "test", kWidth, kHeight));
    }
    // The window and its context live to the end of the process, as the GL driver's own
    // allocations do.

    void SetUp() override {
        ASSERT_TRUE(engine::Renderer::Init());
        engine::Renderer::SetScreenSize(kWidth, kHeight);
        engine::Time::Reset();
        engine::Log::ResetExceptionCount();
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        engine::Input::Install();
        // The content bundles as the game loads them, through the resource manager's asset table.
        engine::Node* tools = engine::Scenes::Persistent().CreateRoot("ToolResourceManager");
        auto* table = tools->AddComponent<ToolResourceManager>();
        const std::filesystem::path aos = std::filesystem::path(MABREL_CONTENT) / "cdn" / "1.0" / "AOS";
        for (const char* name : {"game_data", "board_atlas", "sound", "ui_prefabs"}) {
            auto bytes = engine::ReadFileBytes(aos / name);
            ASSERT_TRUE(bytes) << name;
            auto bundle = engine::Bundle::FromBytes(name, *bytes);
            ASSERT_TRUE(bundle) << name;
            for (const std::string& asset : bundle->AssetNames())
                table->lstObject().emplace_back(asset, bundle->Asset(asset));
        }
        // The scene's pool reads the rows of "gamepool_data" as the content services give them.
        savedRows = GamePool::s_rows;
        GamePool::s_rows = [] {
            std::vector<GamePoolRow> rows;
            std::ifstream table(std::filesystem::path(MABREL_ASSETS) / "tables" / "gamepool_data.csv");
            std::string line;
            std::getline(table, line);  // id, keyname, path, default_count
            while (std::getline(table, line)) {
                std::vector<std::string> cells;
                std::istringstream row(line);
                for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
                if (cells.size() >= 4) rows.push_back({cells[1], cells[2], std::stoi(cells[3])});
            }
            return rows;
        };
        gp::KRandom::InitState(123);
        engine::Random::Seed(7);
        // The stage-end requests are answered in place.
        saved = gp::GameControl::Server();
        auto& server = gp::GameControl::Server();
        server.clear = [this](const Velmor::Game::ClearMainStageReq& req, auto ok, auto) {
            ++clears;
            Velmor::Game::ClearMainStageRes res;
            res.set_stageno(req.stageno());
            res.set_rewardstarqty(1);
            ok(res);
        };
        server.fail = [](const Velmor::Game::FailMainStageReq&, auto ok, auto) {
            ok(Velmor::Game::FailMainStageRes());
        };
        server.exit = [](const Velmor::Game::ExitMainStageReq&, auto ok, auto) {
            ok(Velmor::Game::ExitMainStageRes());
        };
    }
    void TearDown() override {
        if (friendRig) engine::DestroyImmediate(friendRig);
        gp::GameControl::Server() = saved;
        GamePool::s_rows = savedRows;
        ps::PuzzleScene::stageOverride = 0;
        engine::Engine::Shutdown();
        ps::PuzzleContent::Clear();
        engine::DrawAtlases::Clear();
        engine::Renderer::Shutdown();
        EXPECT_EQ(engine::Log::ExceptionCount(), 0);
    }

    void Open(int stage) {
        ps::PuzzleScene::stageOverride = stage;
        engine::Scenes::LoadNow("VXGame");
        Frames(2);
        scene = ps::PuzzleScene::instance;
        ASSERT_NE(scene, nullptr);
        control = scene->control();
        board = scene->board();
        ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0f / 60);
    }
    template <class F>
    bool RunUntil(F done, int maxFrames = 60 * 60) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    bool Settled() const {
        return control->result != gp::StageResult::Playing || control->CurrentState() == gp::TurnState::Waiting_Swap;
    }
    // A friend's skill brought onto the background: the friend's row in the masters and, for its
    // template, a rig of two parts drawn one over the other, as a character's rig at its depth 3 is.
    void ShowSkillFriend(ps::GameBGControl* bg) {
        auto friends = std::make_shared<ListMasterSource>();
        friends->characters.loaded = true;
        auto row = std::make_shared<CharacterRow>();
        row->id = kSkillFriend, row->char_type = 1, row->spinepath = "chara_bear";
        friends->characters.rows.push_back(row);
        if (!friendRig) {
            friendRig = engine::Scenes::Persistent().CreateRoot("FriendRig");
            friendRig->SetActive(false);
            friendRig->AddChild("Body")->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(3);
            friendRig->AddChild("Face")->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(4);
        }
        const auto savedLoader = UICharacterRenderTexture::s_templateLoader;
        MasterSource::Install(friends);
        UICharacterRenderTexture::s_templateLoader = [rig = friendRig](const std::string&) { return rig; };
        bg->StartRoutine(bg->ShowFriendsSkill(kSkillFriend, nullptr));
        Frames(2);
        UICharacterRenderTexture::s_templateLoader = savedLoader;
        MasterSource::Install(nullptr);
    }
    Vec2 ScreenOf(int x, int y) const { return scene->BoardToScreen(Vec2(67.0f * x, 67.0f * y)); }
    // A press on one block, dragged onto its neighbour, released: the mouse as the finger.
    void Drag(gp::BestMove::Cell from, gp::BestMove::Cell to) {
        const Vec2 a = ScreenOf(from.x, from.y), b = ScreenOf(to.x, to.y);
        engine::Input::InjectPointerMove(a);
        engine::Input::InjectPointerButton(0, true, a);
        Frames(1);
        engine::Input::InjectPointerMove((a + b) * 0.5f);
        Frames(1);
        engine::Input::InjectPointerMove(b);
        Frames(1);
        engine::Input::InjectPointerButton(0, false, b);
        Frames(1);
    }
    void Shot(const std::string& name) {
        std::filesystem::create_directories(MABREL_SHOTS);
        engine::Renderer::CaptureNow().SavePng(std::string(MABREL_SHOTS) + "/" + name);
    }

    static constexpr int kSkillFriend = 90000411;
    static inline SDL_Window* window = nullptr;
    static inline SDL_GLContext context = nullptr;
    gp::GameControl::StageEndServer saved;
    std::function<std::vector<GamePoolRow>()> savedRows;
    int clears = 0;
    ps::PuzzleScene* scene = nullptr;
    gp::GameControl* control = nullptr;
    gp::GameUIControl* board = nullptr;
    engine::Node* friendRig = nullptr;
};

TEST(GameBGControlTest, EachStageModeHasItsBackground) {
    struct Case {
        int mode;
        bool christmas;
        const char* name;
    };
    const Case cases[] = {
        {1, false, "GameBG_Normal"},          {2, true, "GameBG_Christmas"},     {5, true, "GameBG_Normal"},
        {0, false, "GameBG_Normal"},          {3, false, "GameBG_PankoroTower"}, {7, false, "GameBG_Cartoon_jp"},
        {16, false, "GameBG_SuccessVictory"}, {15, true, "GameBG_DecoRoom"},
    };
    for (const Case& c : cases) EXPECT_EQ(ps::GameBGControl::TemplateOf(c.mode, c.christmas, "jp"), c.name) << c.mode;
}

// Each mode's background is a template of the content with the parts the control works
// with; the normal one shows the stage's picture, the others their own. A template the
// content lacks falls back to the built-in normal background.
TEST_F(PuzzleSceneTest, EachModeBuildsItsBackgroundFromTheContent) {
    Open(1);
    struct Case {
        int mode;
        bool christmas;
        const char* localization;  // the player's language
        const char* name;
        const char* picture;  // empty: the stage's picture
    };
    const Case cases[] = {
        {1, false, "EN", "GameBG_Normal", ""},
        {2, false, "EN", "GameBG_Normal", ""},
        {1, true, "EN", "GameBG_Christmas", "bg_stage_christmas"},
        {3, false, "EN", "GameBG_PankoroTower", "bg_stage_tower"},
        {4, false, "EN", "GameBG_EndContents", "bg_stage_crown"},
        {5, true, "EN", "GameBG_Normal", ""},
        {6, false, "EN", "GameBG_Tilvi", "bg_stage_bakery"},
        {7, false, "EN", "GameBG_Cartoon_en", "bg_stage_comic"},
        {7, false, "JP", "GameBG_Cartoon_ja", "bg_stage_comic"},
        {7, false, "TW", "GameBG_Cartoon_zh", "bg_stage_comic"},
        {7, false, "KR", "GameBG_Cartoon_ja", "bg_stage_comic"},
        {8, false, "EN", "GameBG_Concept", "bg_stage_funpark"},
        {9, false, "EN", "GameBG_Bingo", "bg_stage_bingo"},
        {10, false, "EN", "GameBG_Dessert", "bg_stage_dessert"},
        {11, false, "EN", "GameBG_ContinuousClear", "bg_stage_streak"},
        {12, false, "EN", "GameBG_FindSecretTool", "bg_stage_workshop"},
        {13, false, "EN", "GameBG_Marching", "bg_stage_band"},
        {14, false, "EN", "GameBG_Birthday", "bg_stage_birthday"},
        {15, false, "EN", "GameBG_DecoRoom", "bg_stage_decoroom"},
        {16, false, "EN", "GameBG_SuccessVictory", "bg_stage_victory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        ASSERT_NE(ResourceManager::LoadTemplate(std::string(ps::GameBGControl::kFolder) + name + ".prefab"), nullptr);
        UserDataManager::instance()->SetLocalization(c.localization);
        gp::PuzzleHooks::christmasOpen = c.christmas;
        engine::Node* root = engine::Scenes::Persistent().CreateRoot("GameBG");
        auto* bg = root->AddComponent<ps::GameBGControl>();
        bg->BuildBackground(c.mode);
        bg->ShowStagePicture("bg_stage_dusk");
        gp::PuzzleHooks::christmasOpen = false;
        EXPECT_EQ(bg->templateName(), name);
        ASSERT_NE(bg->background(), nullptr);
        EXPECT_TRUE(engine::EqualsIgnoreCase(bg->background()->Name(), name)) << bg->background()->Name();
        ASSERT_NE(bg->picture(), nullptr);
        ASSERT_NE(bg->picture()->Frame(), nullptr);
        EXPECT_EQ(bg->picture()->FrameName(), *c.picture ? c.picture : "bg_stage_dusk");
        EXPECT_EQ(bg->picture()->GetNode()->Position(), root->Position());
        ASSERT_NE(bg->anchorFriends(), nullptr);
        engine::Node* flash = bg->background()->FindDeep("FriendsAppearEff");
        ASSERT_NE(flash, nullptr);
        EXPECT_FALSE(flash->ActiveSelf());
        auto* glow = flash->GetComponentInChildren<engine::SpriteRenderer>(true);
        ASSERT_NE(glow, nullptr);
        EXPECT_NE(glow->Frame(), nullptr);
        EXPECT_NE(engine::AnimationLibrary::FindClip("FriendsAppearEff"), nullptr);
        engine::Node* leader = bg->background()->FindDeep("LeaderSkill");
        ASSERT_NE(leader, nullptr);
        EXPECT_FALSE(leader->ActiveSelf());
        // The sway moves the offset and brings it back.
        engine::Node* offset = bg->background()->FindDeep("Offset");
        ASSERT_NE(offset, nullptr);
        const engine::Vec3 rest = offset->LocalPosition();
        bg->AnimOsilation();
        Frames(9);
        EXPECT_NE(offset->LocalPosition(), rest);
        Frames(40);
        EXPECT_EQ(offset->LocalPosition(), rest);
        engine::DestroyImmediate(root);
    }
    // The Korean comic's background is there too, should its language get a code of its own.
    EXPECT_NE(ResourceManager::LoadTemplate(std::string(ps::GameBGControl::kFolder) +
                                            ps::GameBGControl::TemplateOf(7, false, "ko") + ".prefab"),
              nullptr);
    UserDataManager::instance()->SetLocalization("EN");
    // A template the content lacks: the built-in background, which follows the stage.
    engine::Node* tools = engine::Scenes::Persistent().FindRoot("ToolResourceManager");
    std::vector<ToolResourceInfo> kept;
    for (const ToolResourceInfo& entry : tools->GetComponent<ToolResourceManager>()->lstObject())
        if (!engine::EqualsIgnoreCase(entry.key(), "gamebg_bingo.prefab")) kept.push_back(entry);
    engine::DestroyImmediate(tools);
    engine::Scenes::Persistent().CreateRoot("ToolResourceManager")->AddComponent<ToolResourceManager>()->lstObject() =
        kept;
    ResourceManager::ClearTemplates();
    engine::Node* root = engine::Scenes::Persistent().CreateRoot("GameBG");
    auto* bg = root->AddComponent<ps::GameBGControl>();
    bg->BuildBackground(9);
    bg->ShowStagePicture("bg_stage_snow");
    EXPECT_EQ(bg->templateName(), "GameBG_Bingo");
    ASSERT_NE(bg->picture(), nullptr);
    EXPECT_EQ(bg->picture()->FrameName(), "bg_stage_snow");
    EXPECT_NE(bg->anchorFriends(), nullptr);
    engine::DestroyImmediate(root);
    // On a screen narrower than the design the offset stands at the top of the taller view.
    engine::Renderer::SetScreenSize(1024, 768);
    root = engine::Scenes::Persistent().CreateRoot("GameBG");
    bg = root->AddComponent<ps::GameBGControl>();
    bg->BuildBackground(3);
    engine::Node* offset = bg->background()->FindDeep("Offset");
    ASSERT_NE(offset, nullptr);
    EXPECT_NEAR(offset->LocalPosition().y, 1136.0f * 768 / 1024 / 2, 0.5f);
    EXPECT_EQ(bg->picture()->GetNode()->Position(), root->Position());
    engine::Renderer::SetScreenSize(kWidth, kHeight);
    engine::DestroyImmediate(root);
}

// A friend's skill shows the friend on the background: the character and its glow draw above
// the background's picture and below every part of the board, and the friend stands in the room
// beside the board (right of it, or above it on a 4:3 screen), whole in the view, at every shape.
TEST_F(PuzzleSceneTest, TheSkillFriendStandsOnTheBackgroundBesideTheBoard) {
    for (auto [w, h] : {std::pair{1136, 640}, {1024, 768}, {2400, 1080}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        engine::Renderer::SetScreenSize(w, h);
        Open(1);
        ps::GameBGControl* bg = ps::GameBGControl::instance;
        ASSERT_NE(bg, nullptr);
        ASSERT_NE(bg->picture(), nullptr);
        int lowestOfBoard = std::numeric_limits<int>::max();
        for (auto* d : board->GetNode()->GetComponentsInChildren<engine::Drawable>(true))
            lowestOfBoard = std::min(lowestOfBoard, d->SortingOrder());
        ASSERT_NE(lowestOfBoard, std::numeric_limits<int>::max());
        ShowSkillFriend(bg);
        ASSERT_NE(bg->skillFriends(), nullptr);
        engine::Node* flash = bg->background()->FindDeep("FriendsAppearEff");
        ASSERT_NE(flash, nullptr);
        EXPECT_TRUE(flash->ActiveSelf());
        for (engine::Node* part : {bg->skillFriends(), flash}) {
            const auto drawers = part->GetComponentsInChildren<engine::Drawable>(true);
            EXPECT_FALSE(drawers.empty()) << part->Name();
            for (auto* d : drawers) {
                EXPECT_LT(d->SortingOrder(), lowestOfBoard) << d->GetNode()->Name();
                EXPECT_GT(d->SortingOrder(), bg->picture()->SortingOrder()) << d->GetNode()->Name();
            }
        }
        engine::Node* face = bg->skillFriends()->FindDeep("Face");
        ASSERT_NE(face, nullptr);
        EXPECT_GT(face->GetComponent<engine::SpriteRenderer>()->SortingOrder(),
                  bg->skillFriends()->FindDeep("Body")->GetComponent<engine::SpriteRenderer>()->SortingOrder());
        // The friend's box: its feet at the anchor, its size at its scale.
        const engine::Vec3 feet = bg->anchorFriends()->Position();
        const float scale = bg->skillFriends()->LocalScale().x;
        EXPECT_GE(scale, ps::GameBGControl::kFriendsSmallest);
        const float x0 = feet.x - ps::GameBGControl::kFriendsWidth * scale * 0.5f,
                    x1 = feet.x + ps::GameBGControl::kFriendsWidth * scale * 0.5f, y0 = feet.y,
                    y1 = feet.y + ps::GameBGControl::kFriendsTall * scale;
        // The board's frame: the playing cells and the rim around them.
        const float rim = 33.5f + gp::BoardTile::BASE_HALF_HEIGHT * 0.4f;
        float right = -1e9f, top = -1e9f;
        for (int x = 0; x < board->BOARD_WIDTH; ++x)
            for (int y = 0; y < board->BOARD_HEIGHT; ++y)
                if (gp::BoardTile* t = board->GetBoardTile(x, y); t && t->state() == gp::TileState::Normal) {
                    const Vec2 corner = board->anchor()->LocalToWorld(Vec2(67.0f * x + rim, 67.0f * y + rim));
                    right = std::max(right, corner.x), top = std::max(top, corner.y);
                }
        EXPECT_TRUE(x0 >= right || y0 >= top) << x0 << " against " << right << ", " << y0 << " against " << top;
        const engine::Vec3 at = scene->camera()->node().Position();
        const Vec2 half = scene->HalfView();
        EXPECT_LE(x1, at.x + half.x);
        EXPECT_GE(y0, at.y - half.y);
        EXPECT_LE(y1, at.y + half.y);
        // The skill's trails start where the friend stands.
        EXPECT_EQ(board->anchorFriends(), bg->anchorFriends());
        bg->StartRoutine(bg->HideFriendsSkill());
        Frames(2);
        EXPECT_EQ(bg->skillFriends(), nullptr);
    }
    engine::Renderer::SetScreenSize(kWidth, kHeight);
}

// Every game the turn control prepares (a stage, the tower's next floor) starts the background
// afresh: a skill friend still standing goes and its flash hides.
TEST_F(PuzzleSceneTest, APreparedGameTakesTheSkillFriendOffTheBackground) {
    Open(1);
    ps::GameBGControl* bg = ps::GameBGControl::instance;
    ASSERT_NE(bg, nullptr);
    ShowSkillFriend(bg);
    ASSERT_NE(bg->skillFriends(), nullptr);
    engine::Node* flash = bg->background()->FindDeep("FriendsAppearEff");
    ASSERT_NE(flash, nullptr);
    ASSERT_TRUE(flash->ActiveSelf());
    control->ReadyForGame();
    EXPECT_EQ(bg->skillFriends(), nullptr);
    EXPECT_FALSE(flash->ActiveSelf());
}

TEST(GameUICameraTest, EachPolicySizesTheView) {
    using P = ps::GameUICamera::ScalePolicy;
    struct Case {
        P policy;
        float aspect, size;
    };
    // The portrait design 640 x 1136: half height 568, aspect 0.5634.
    const float design = 640.0f / 1136.0f;
    const Case cases[] = {
        {P::FIXED_WIDTH, 0.5f, 568 * design / 0.5f},
        {P::FIXED_WIDTH, 0.75f, 568 * design / 0.75f},
        {P::FIXED_HEIGHT, 0.75f, 568},
        {P::NO_BORDER, 0.75f, 568 * design / 0.75f},
        {P::NO_BORDER, 0.5f, 568},
        {P::EXACT_FIT, 0.75f, 568 * design / 0.75f},
        {P::STRETCH, 0.5f, 568},
        {static_cast<P>(9), 0.5f, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ps::GameUICamera::OrthographicSizeFor(c.policy, 640, 1136, 1, c.aspect), c.size)
            << static_cast<int>(c.policy) << " at " << c.aspect;
}

// The scene keeps one pool: its templates are the rows of "gamepool_data", each row's path
// naming one of the board's builders, and every template the board builds has its row. The
// rows' copies are made ahead on the first frame, and the board's tiles and blocks are handed
// out by it.
TEST_F(PuzzleSceneTest, TheBoardsCopiesComeFromTheScenesPoolOfTheTablesTemplates) {
    Open(1);
    GamePool* pool = GamePool::Current();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetNode()->GetScene(), scene->node().GetScene());
    for (const std::string& name : gp::BoardPool::Names())
        EXPECT_NE(pool->FindTemplate(name), nullptr) << "no row of gamepool_data for the board's \"" << name << "\"";
    ASSERT_FALSE(pool->templates().empty());
    for (const auto& tmpl : pool->templates()) {
        EXPECT_TRUE(tmpl->isLoaded() && tmpl->build) << tmpl->path << " names no builder";
        EXPECT_EQ(tmpl->path.rfind("Assets/AssetBundles/Game/", 0), 0u) << tmpl->path;
    }
    const FlyTemplateObj* hammer = pool->FindTemplate("HammerEff");
    ASSERT_NE(hammer, nullptr);
    EXPECT_GT(hammer->defaultCount, 0);
    EXPECT_EQ(gp::BoardPool::ReadyCount("HammerEff"), static_cast<size_t>(hammer->defaultCount));
    // Stage 1's tiles and blocks stand on the board, handed out by the pool.
    gp::BoardTile* corner = board->GetBoardTile(1, 0);
    ASSERT_TRUE(corner && corner->block());
    EXPECT_NE(corner->block()->node().Parent(), pool->GetNode());
    int tiles = 0, blocks = 0;
    for (int x = 0; x < board->BOARD_WIDTH; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT; ++y)
            if (gp::BoardTile* tile = board->GetBoardTile(x, y)) {
                ++tiles;
                blocks += tile->block() != nullptr;
            }
    EXPECT_GE(pool->usingCount(), tiles + blocks);
}

TEST_F(PuzzleSceneTest, AStagePlaysToItsClearThroughMouseDrags) {
    Open(1);
    ps::GameHUD* hud = scene->hud();
    ASSERT_NE(hud, nullptr);
    ASSERT_FALSE(control->missionControl.Counters().empty());
    const int goal = control->missionControl.Counters()[0].goal;
    EXPECT_EQ(hud->MovesText(), std::to_string(board->turnCount()));
    EXPECT_EQ(hud->GoalTexts(), std::vector<std::string>{std::to_string(goal)});
    Shot("stage_1_start.png");
    // A main stage stands on the normal background, which shows the stage's picture.
    ASSERT_NE(ps::GameBGControl::instance, nullptr);
    EXPECT_EQ(ps::GameBGControl::instance->templateName(), "GameBG_Normal");
    ASSERT_NE(ps::GameBGControl::instance->picture(), nullptr);
    EXPECT_NE(ps::GameBGControl::instance->picture()->Frame(), nullptr);
    // The equipped friends' skill trails start where the friend shows on the background.
    ASSERT_NE(ps::GameBGControl::instance->anchorFriends(), nullptr);
    EXPECT_EQ(board->anchorFriends(), ps::GameBGControl::instance->anchorFriends());

    // The blocks draw from the block atlas, the cells and their outline from the board's frames.
    gp::BoardTile* corner = board->GetBoardTile(1, 0);
    ASSERT_TRUE(corner && corner->block());
    auto* picture = corner->block()->spriteControl()->renderer();
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->Frame(), nullptr);
    EXPECT_EQ(picture->FrameName().rfind("blk_", 0), 0u) << picture->FrameName();
    ASSERT_NE(corner->outline(), nullptr);
    EXPECT_TRUE(corner->outline()->isShown());
    EXPECT_FALSE(board->GetBoardTile(0, 0)->outline()->isShown());  // a hole of stage 1

    int moves = board->turnCount(), swaps = 0;
    bool cascadeShot = false;
    std::vector<int> movesShown;
    while (control->result == gp::StageResult::Playing && !control->missionControl.IsMissionClear() && swaps < 40) {
        auto move = gp::FindBestMove(*board, control);
        ASSERT_TRUE(move.has_value());
        Drag(move->from, move->to);
        ++swaps;
        if (!cascadeShot) {
            // A few frames into the first match: blocks bursting and falling.
            Frames(14);
            Shot("stage_1_cascade.png");
            cascadeShot = true;
        }
        ASSERT_TRUE(RunUntil([&] { return Settled() || board->turnCount() < moves - 1; }));
        RunUntil([&] { return Settled(); });
        // The counter shows one move fewer after each swap that matched.
        Frames(1);
        movesShown.push_back(std::stoi(hud->MovesText()));
        EXPECT_EQ(movesShown.back(), board->turnCount());
        moves = board->turnCount();
    }
    ASSERT_TRUE(RunUntil([&] { return control->result != gp::StageResult::Playing; }));
    EXPECT_EQ(control->result, gp::StageResult::Cleared);
    EXPECT_EQ(clears, 1);
    ASSERT_GE(movesShown.size(), 2u);
    EXPECT_LT(movesShown.back(), movesShown.front());
    for (size_t i = 1; i < movesShown.size(); ++i) EXPECT_LE(movesShown[i], movesShown[i - 1]);
    EXPECT_EQ(hud->GoalTexts(), std::vector<std::string>{"0"});
    Frames(30);
    Shot("stage_1_clear.png");
}

TEST_F(PuzzleSceneTest, ABadSwapSlidesBackAndTheBoardFitsTheScreen) {
    Open(2);
    // Every cell of the playing area lies inside the window, right of the head-up display.
    for (int x = 0; x < board->BOARD_WIDTH; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT - 1; ++y) {
            const Vec2 p = ScreenOf(x, y);
            EXPECT_GT(p.x, 330);
            EXPECT_LT(p.x, kWidth);
            EXPECT_GT(p.y, 0);
            EXPECT_LT(p.y, kHeight);
        }
    // A narrower window keeps the design's width and bottom edge: the view grows upwards and
    // the head-up display follows it.
    engine::Camera* camera = scene->camera();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 320);
    engine::Renderer::SetScreenSize(800, 640);
    Frames(2);
    const float size = 320 * (1136.0f / 640) / (800.0f / 640);
    EXPECT_NEAR(camera->OrthographicSize(), size, 1e-3);
    EXPECT_NEAR(camera->node().LocalPosition().y, size - 320, 1e-3);
    EXPECT_NEAR(scene->hud()->node().LocalPosition().y, size - 320, 1e-3);
    engine::Renderer::SetScreenSize(kWidth, kHeight);
    Frames(2);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 320);
    EXPECT_FLOAT_EQ(camera->node().LocalPosition().y, 0);
    // Find two neighbours whose swap makes no run, and drag them.
    for (int x = 0; x + 1 < board->BOARD_WIDTH; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT - 1; ++y) {
            gp::Block* a = board->GetBoardTile(x, y)->block();
            gp::Block* b = board->GetBoardTile(x + 1, y)->block();
            if (!a || !b) continue;
            a->SwapBlock(b);
            const bool runs = board->CheckBreakable(false);
            b->SwapBlock(a);
            if (runs) continue;
            const int before = board->turnCount();
            const auto category = a->category();
            Drag({x, y}, {x + 1, y});
            // Mid-slide the block has left its cell centre, then it comes home.
            EXPECT_NE(a->trans()->LocalPosition().x, 0.0f);
            ASSERT_TRUE(RunUntil([&] { return Settled() && a->trans()->LocalPosition().x == 0.0f; }, 300));
            EXPECT_EQ(board->GetBoardTile(x, y)->block()->category(), category);
            EXPECT_EQ(board->turnCount(), before);
            return;
        }
    FAIL() << "no bad swap on the board";
}

TEST_F(PuzzleSceneTest, OutOfMovesOffersAContinueAndABoughtOneGivesFiveMovesAndPlayGoesOn) {
    Open(1);
    std::vector<int> offers;
    control->screens.offerContinue = [&](int failType) { offers.push_back(failType); };
    board->SetTurnCount(1);
    auto move = gp::FindBestMove(*board, control);
    ASSERT_TRUE(move.has_value());
    Drag(move->from, move->to);
    ASSERT_TRUE(RunUntil([&] { return !offers.empty() || control->result != gp::StageResult::Playing; }));
    ASSERT_EQ(offers, std::vector<int>{1}) << "the stage ended without an offer";  // MOVE_STAGE_FAIL
    EXPECT_EQ(board->turnCount(), 0);
    EXPECT_EQ(control->CurrentState(), gp::TurnState::Waiting_Result);
    EXPECT_FALSE(control->InputEnabled);

    control->ApplyContinue(100001);  // MOVE5_CONTINUE
    ASSERT_TRUE(RunUntil([&] { return control->CurrentState() == gp::TurnState::Waiting_Swap; }));
    EXPECT_EQ(board->turnCount(), gp::GameControl::kContinueMoves);
    EXPECT_TRUE(control->InputEnabled);
    EXPECT_EQ(control->result, gp::StageResult::Playing);
    // The bought moves are played like any others (the finger lifted since the last swap).
    Frames(2);
    move = gp::FindBestMove(*board, control);
    ASSERT_TRUE(move.has_value());
    Drag(move->from, move->to);
    const int used = board->turnUsedCount();
    ASSERT_TRUE(RunUntil([&] { return board->turnUsedCount() > used; }, 600)) << gp::Name(control->CurrentState());
    // One of the five is spent; a swap that met the goal turns the rest into the clear bonus.
    EXPECT_TRUE(board->turnCount() == gp::GameControl::kContinueMoves - 1 || control->missionControl.IsMissionClear())
        << board->turnCount();
}

TEST_F(PuzzleSceneTest, AStageFileThatCannotBeReadStartsNothing) {
    EXPECT_TRUE(ps::PuzzleScene::ReadStageFile(1).has_value());
    EXPECT_FALSE(ps::PuzzleScene::ReadStageFile(9999).has_value());
    EXPECT_EQ(ps::PuzzleScene::BackgroundOf(1), "bg_stage_meadow");
    EXPECT_EQ(ps::PuzzleScene::BackgroundOf(6), "bg_stage_dusk");
    // Every board sound has its own recipe in the bundles.
    for (const char* name :
         {"sfx_block_04", "sfx_gimmick_13", "sfx_mission_22_3", "sfx_item_04_02", "wenna_11", "kob_33"})
        EXPECT_TRUE(ResourceManager::Load(std::string("Assets/AssetBundles/Sound/") + name + ".wav")) << name;
}

// An event stage within its kind's count must have its own file: without it the stage read
// before is not played under the new number. Above the count the stage read last stays.
TEST_F(PuzzleSceneTest, AnEventStageWithoutItsFileIsNotPlayedAsTheOneBefore) {
    using Z = ZELT_StageType;
    struct Case {
        Z mode;
        const char* gone;  // the file taken out of the bundle: stage 3 of the kind
        int count;
    };
    const Case cases[] = {{Z::TILVI_STAGE, "mapfile_tilvi_3.txt", 10},
                          {Z::BINGO_STAGE, "mapfile_bingo_3.txt", 50},
                          {Z::KOBTOWER_STAGE, "mapfile_kobtower_3.txt", 10},
                          {Z::SUCCESSVICTORY_STAGE, "mapfile_successvictory_3.txt", 10}};
    auto& table = ToolResourceManager::instance()->lstObject();
    for (const Case& c : cases)
        std::erase_if(table, [&](const ToolResourceInfo& info) { return info.key().ends_with(c.gone); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gone);
        ASSERT_TRUE(ps::PuzzleScene::ReadStageFile(2, c.mode).has_value());
        EXPECT_FALSE(ps::PuzzleScene::ReadStageFile(3, c.mode).has_value());
        EXPECT_TRUE(ps::PuzzleScene::ReadStageFile(c.count + 1, c.mode).has_value());
    }
}

// A chosen stage whose file is gone is not played: the player is told, and the move to the
// town starts only once the message is confirmed.
TEST_F(PuzzleSceneTest, AStageThatCannotBeReadSaysSoAndGoesToTheTownOnConfirm) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");  // the message popup's screen
    engine::Scenes::Register("VXWorld", [](engine::Scene&) {});
    VXCommon* root = VXCommon::instance();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(MessagePopupManager::Exists());
    auto message = []() -> UIMessagePopup* {
        UIManager* manager = UIManager::instance();
        for (int i = manager->GetUICount(E_UI_LAYER_POPUP) - 1; i >= 0; --i)
            if (auto* obj = manager->GetUIObject(E_UI_LAYER_POPUP, i))
                if (auto* p = obj->GetComponent<UIMessagePopup>(); p && !obj->IsDestroying()) return p;
        return nullptr;
    };
    ps::PuzzleScene::stageOverride = 9999;
    engine::Scenes::LoadNow("VXGame");
    ASSERT_TRUE(RunUntil([&] { return message() != nullptr; }, 120));
    UIMessagePopup* popup = message();
    engine::UILabel* label = popup->GetLabel("Label_Message");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), YUUtils::GetText(ps::PuzzleScene::kStageUnavailableText));
    Frames(60);
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXGame");
    engine::Node* ok = popup->GetControl("Confirm_Button");
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(root->IsMoving());
    popup->OnClicked(ok, 0);
    EXPECT_TRUE(root->IsMoving()) << "the move to the town starts on confirm";
    engine::Templates::Clear();
}

// An item with no target says so in a small popup, with its close button; however the popup
// is dismissed, the item is put back and the board goes on.
TEST_F(PuzzleSceneTest, AnItemWithNoTargetIsPutBackHoweverItsMessageIsDismissed) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");  // the message popup's screen
    Open(2);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    control->stageEditorPresent = false;
    auto message = []() -> UIMessagePopup* {
        UIManager* manager = UIManager::instance();
        for (int i = manager->GetUICount(E_UI_LAYER_POPUP) - 1; i >= 0; --i)
            if (auto* obj = manager->GetUIObject(E_UI_LAYER_POPUP, i))
                if (auto* p = obj->GetComponent<UIMessagePopup>(); p && !obj->IsDestroying()) return p;
        return nullptr;
    };
    for (const char* answer : {"Close_Button", "Confirm_Button"}) {
        SCOPED_TRACE(answer);
        board->SetSelectItemType(gp::StageGameItemSId::Bat);
        gp::GameControl::UseItemEvent(gp::VXQSignals::SELECT_ITEM_SIG, gp::StageGameItemSId::Bat).InvaildItem();
        ASSERT_TRUE(RunUntil([&] { return message() != nullptr; }, 120));
        UIMessagePopup* popup = message();
        ASSERT_TRUE(popup->GetControl("Close_Button")->ActiveSelf()) << "a small popup";
        Frames(30);
        popup->OnClicked(popup->GetControl(answer), 0);
        EXPECT_EQ(board->selectItemType(), gp::StageGameItemSId::Unused);
        ASSERT_TRUE(RunUntil([&] { return message() == nullptr; }, 120));
    }
    engine::Templates::Clear();
}

TEST_F(PuzzleSceneTest, ANewStripeFlashesAndTheClearClipLightsItsStars) {
    Open(1);
    gp::BoardTile* tile = board->GetBoardTile(3, 3);
    ASSERT_TRUE(tile && tile->block());
    gp::Block* block = tile->block();
    ASSERT_TRUE(block->MakeFeatureStripe(gp::VXDirection::East, false));
    board->ShowPopBlockEff(block);
    Frames(12);
    Shot("stripe_flash.png");
    // The flash is held by the block's burst control and lights the stripe's light by colour.
    engine::Node* flash = block->burstControl()->GetChild("PopCreate_Ani");
    ASSERT_NE(flash, nullptr);
    auto* ani = flash->GetComponent<PopCreateAni>();
    ASSERT_TRUE(ani && ani->_light && ani->_starEff);
    EXPECT_TRUE(ani->_light->GetNode()->ActiveSelf());
    EXPECT_FALSE(ani->_starEff->GetNode()->ActiveSelf());
    // The light hides itself when its frames are done.
    Frames(30);
    EXPECT_FALSE(ani->_light->GetNode()->ActiveSelf());

    // The clear clip's star events reach the stars through the board's event receiver.
    gp::GameClearEff* clear = board->_gameClearEff.Get();
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(clear->GetNode()->GetComponent<VXAnimationEvent>(), nullptr);
    clear->ShowMissionClearEff(nullptr);
    engine::Node* first = clear->GetNode()->Find("StarA");
    engine::Node* last = clear->GetNode()->Find("StarE");
    ASSERT_TRUE(first && last);
    EXPECT_TRUE(RunUntil([&] { return first->ActiveSelf(); }, 60));
    EXPECT_TRUE(RunUntil([&] { return last->ActiveSelf(); }, 60));
}

// With the gift collection open, the opening board already draws its plain pink blocks as
// gifts, and in a look of their own, not the pink ribbon's.
TEST_F(PuzzleSceneTest, TheOpeningBoardDrawsTheGiftsOfAnOpenGiftCollection) {
    UIChristmasIngameInfo::isOpenChrismasEvent = true;
    Open(1);
    int gifts = 0;
    engine::SpriteAnimator* animator = nullptr;
    for (int x = 0; x < board->BOARD_WIDTH; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT; ++y) {
            gp::BoardTile* tile = board->GetBoardTile(x, y);
            gp::Block* block = tile ? tile->block() : nullptr;
            if (!block || block->category() != gp::Category::Pink || block->feature() != gp::FeatureCategory::None)
                continue;
            EXPECT_EQ(block->spriteControl()->clip(), "ChristmasEventBlock") << x << "," << y;
            animator = block->spriteControl()->animator();
            ++gifts;
        }
    EXPECT_GT(gifts, 0);
    ASSERT_NE(animator, nullptr);
    const engine::FrameClip* giftClip = animator->FindClip("ChristmasEventBlock");
    const engine::FrameClip* ribbonClip = animator->FindClip("Ribbon_2");
    ASSERT_TRUE(giftClip && ribbonClip);
    EXPECT_NE(giftClip->frames, ribbonClip->frames);
    UIChristmasIngameInfo::isOpenChrismasEvent = false;
}

TEST_F(PuzzleSceneTest, ABombNearItsEndPulsesItsGlowOnTheSceneClock) {
    Open(81);
    engine::Node* root = board->GetNode();
    std::vector<gp::BombTimer*> bombs;
    for (const auto& r : root->GetScene()->Roots())
        for (auto* b : r->GetComponentsInChildren<gp::BombTimer>(false)) bombs.push_back(b);
    ASSERT_FALSE(bombs.empty());
    gp::BombTimer* bomb = bombs.front();
    bomb->SetTimer(gp::BombTimer::kWarnAt);
    engine::Node* warning = bomb->GetNode()->Find("Warning");
    ASSERT_NE(warning, nullptr);
    auto* pulse = warning->GetComponent<SinAlpha>();
    ASSERT_NE(pulse, nullptr);
    auto* glow = warning->GetComponent<engine::SpriteRenderer>();
    float low = 1, high = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        low = std::min(low, glow->Tint().a), high = std::max(high, glow->Tint().a);
    }
    EXPECT_GT(high - low, 0.5f);
    // Back above the warning: the glow leaves the clock and stops changing.
    bomb->SetTimer(gp::BombTimer::kWarnAt + 2);
    const float kept = glow->Tint().a;
    Frames(20);
    EXPECT_FLOAT_EQ(glow->Tint().a, kept);
}

// The board's clips come with the content: a hit on a sushi plate bounces the dish as the
// rice goes on, and the dust, the goal popup, the goal counters and the move panel find
// theirs too.
TEST_F(PuzzleSceneTest, TheSushiDishAndTheGoalsPlayTheContentsClips) {
    Open(73);
    gp::BoardTile* plate = nullptr;
    for (int x = 0; x < board->BOARD_WIDTH && !plate; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT && !plate; ++y) {
            gp::BoardTile* tile = board->GetBoardTile(x, y);
            if (tile && tile->block() && tile->block()->GetSushi()) plate = tile;
        }
    ASSERT_NE(plate, nullptr);
    gp::SushiBlock* sushi = plate->block()->GetSushi();
    plate->Burst(nullptr, true, false);
    EXPECT_EQ(sushi->state(), gp::SushiState::Rice);
    engine::Node* dish = sushi->GetNode()->Find("Move/Sushi");
    ASSERT_NE(dish, nullptr);
    float peak = 0;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        peak = std::max(peak, dish->LocalScale().x);
    }
    EXPECT_GT(peak, 1.2f);
    EXPECT_FLOAT_EQ(dish->LocalScale().x, 1);
    for (const char* clip : {gp::SushiBlock::kPlateClip, gp::SushiBlock::kCompleteClip, gp::SushiBlock::kShineClip,
                             gp::Dust::kGenClip, gp::Dust::kIdleClip, UIGameMission::kInState, UIGameMission::kOutState,
                             gp::SushiMissionItem::kCountClip, gp::GameUIControl::kFiveTurnRemainClip})
        EXPECT_NE(engine::AnimationLibrary::FindClip(clip), nullptr) << clip;
}

}  // namespace

// A block made a stripe flashes its light, one made a ribbon its star: the block's burst
// control holds the pooled flash over its cell until the block is reused.
TEST_F(PuzzleSceneTest, ANewStripeOrRibbonFlashesAsItIsMade) {
    Open(2);
    struct Case {
        int x;
        bool ribbon;
        const char* shows;
        const char* hides;
    };
    for (const Case c : {Case{1, false, "Light", "StarEff"}, Case{3, true, "StarEff", "Light"}}) {
        SCOPED_TRACE(c.shows);
        gp::Block* b = board->GetBoardTile(c.x, 2)->block();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(c.ribbon ? b->MakeFeatureRibbon(false) : b->MakeFeatureStripe(gp::VXDirection::North, false));
        board->ShowPopBlockEff(b);
        Frames(12);  // the flash comes 0.1 s after the block changes
        engine::Node* flash = b->burstControl()->GetChild("PopCreate_Ani");
        ASSERT_NE(flash, nullptr);
        EXPECT_TRUE(flash->Find(c.shows)->ActiveSelf());
        EXPECT_FALSE(flash->Find(c.hides)->ActiveSelf());
    }
}

// A common popup's input blocker over the board keeps the item and pause buttons from acting.
TEST_F(PuzzleSceneTest, ThePopupBlockerOverTheBoardHoldsItsButtons) {
    Open(1);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    engine::Node* root = engine::Scenes::Persistent().CreateRoot("PopupAnchor");
    engine::Node* veil = root->AddChild("InputBlocker");
    auto* blocker = veil->AddComponent<engine::UIPanel>();
    auto* anchor = root->AddComponent<PopupAnchor>();
    anchor->_inputBlocker = engine::Ref<engine::UIPanel>(blocker);
    veil->SetActive(false);
    EXPECT_TRUE(board->IsAvailableClickButton());
    veil->SetActive(true);
    EXPECT_FALSE(board->IsAvailableClickButton());
    veil->SetActive(false);
    EXPECT_TRUE(board->IsAvailableClickButton());
}

// The pause screen (the pause button, the back key, a return from the background) waits while a
// lesson runs: its dialog would cover the pause screen's buttons over a board that cannot move.
TEST_F(PuzzleSceneTest, NoPauseOpensDuringALesson) {
    Open(1);
    // A player past the first stage, whose board has a pause button.
    UserDataManager::instance()->SetCurStage(2);
    Open(1);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    // This fixture has no pause template: an opening shows as the asked-for screen's name.
    int asked = 0;
    auto sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view text) {
        asked += text.find("ui_gamepause") != std::string_view::npos ? 1 : 0;
    });
    auto& lesson = TutorialHooks::Get().isTutorialOnProgress;
    auto saved = lesson;
    lesson = [] { return true; };
    scene->hud()->OnPauseButtonClicked();
    Frames(5);
    EXPECT_EQ(asked, 0);
    lesson = [] { return false; };
    scene->hud()->OnPauseButtonClicked();
    Frames(5);
    EXPECT_EQ(asked, 1);
    lesson = saved;
    engine::Log::RemoveSink(sink);
}

// A new player's first stage has no pause button, and neither its press nor the back key pauses;
// from the second stage on it shows, greyed and refused while the board is busy.
TEST_F(PuzzleSceneTest, ThePauseButtonWaitsForThePlayersSecondStage) {
    Open(1);  // the player's data comes with the first scene and outlives it
    UserDataManager* user = UserDataManager::instance();
    ASSERT_NE(user, nullptr);
    int asked = 0;
    auto sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view text) {
        asked += text.find("ui_gamepause") != std::string_view::npos ? 1 : 0;
    });
    struct Case {
        int curStage, played;
        bool shown;
    };
    for (const Case c : {Case{1, 1, false}, Case{2, 2, true}, Case{2, 1, true}}) {
        SCOPED_TRACE(testing::Message() << "current stage " << c.curStage << ", playing " << c.played);
        user->SetCurStage(c.curStage);
        Open(c.played);
        ASSERT_TRUE(scene->hud()->bottomBoardBuilt());
        engine::Node* pause = scene->hud()->node().Find("Button_Pause");
        ASSERT_NE(pause, nullptr);
        auto* face = pause->GetComponent<engine::UISprite>();
        EXPECT_EQ(pause->ActiveSelf(), c.shown);
        EXPECT_EQ(board->itemButtons.pauseEnabled, c.shown);
        asked = 0;
        scene->hud()->OnPauseButtonClicked();
        ASSERT_TRUE(UIHooks::Get().stageBackKey);
        UIHooks::Get().stageBackKey();
        Frames(2);
        EXPECT_EQ(asked, c.shown ? 2 : 0);
        if (!c.shown) continue;
        // Switched off, the pause and item buttons take the game's disabled look: drawn grey and
        // opaque, never faded, the item's count in the disabled ink.
        engine::Node* hammer = scene->hud()->node().FindDeep("Button_Hammer");
        ASSERT_NE(hammer, nullptr);
        std::vector<engine::UIWidget*> faces{face, hammer->GetComponent<engine::UISprite>(),
                                             hammer->Find("Sprite_Icon")->GetComponent<engine::UISprite>()};
        auto* count = hammer->Find("Label_Count")->GetComponent<engine::UILabel>();
        auto looksOff = [&](bool off) {
            for (engine::UIWidget* w : faces) {
                EXPECT_EQ(w->Shader(), off ? engine::ShaderMode::Grey : engine::ShaderMode::Normal);
                EXPECT_EQ(w->GetColor(), off ? engine::UIButton::kDisabledFace : engine::Color(1, 1, 1, 1));
            }
            EXPECT_EQ(count->DisabledLook(), off);
        };
        looksOff(false);
        // While the board is busy the buttons stay, greyed, and take no press.
        board->UpdateButtonState(true);
        EXPECT_TRUE(pause->ActiveSelf());
        looksOff(true);
        EXPECT_FALSE(board->itemButtons.pauseEnabled);
        board->UpdateButtonState(false);
        looksOff(false);
    }
    engine::Log::RemoveSink(sink);
}

// The open pause screen covers the board's buttons: a press on the colour stick under it picks
// nothing, so no item's curtain rises over the paused board (which then could never take the
// touch that ends the item). Once the screen is gone the same press picks the stick.
TEST_F(PuzzleSceneTest, ThePauseScreenKeepsTheItemButtonsUnderIt) {
    Open(2);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    ASSERT_TRUE(scene->hud()->bottomBoardBuilt());
    control->stageEditorPresent = true;  // no owned count to check, no request to send
    const Vec2 stick = scene->camera()->WorldToScreen(scene->hud()->ButtonPosition("Button_ColorStick"));
    auto press = [&] {
        engine::Input::InjectPointerMove(stick);
        engine::Input::InjectPointerButton(0, true, stick);
        Frames(1);
        engine::Input::InjectPointerButton(0, false, stick);
        Frames(2);
    };
    engine::Node* pause = engine::Scenes::Persistent().CreateRoot("ui_gamepause");
    pause->AddComponent<UIBase>();
    UIManager::instance()->AddUI(E_UI_LAYER_MAIN, pause);
    press();
    EXPECT_EQ(control->CurrentState(), gp::TurnState::Waiting_Swap);
    EXPECT_FALSE(board->IsHighlighting());
    UIManager::instance()->RemoveUI(E_UI_LAYER_MAIN, pause, true);
    Frames(1);
    press();
    EXPECT_EQ(control->CurrentState(), gp::TurnState::Using_Item);
    EXPECT_EQ(board->selectItemType(), gp::StageGameItemSId::Bat);
    EXPECT_TRUE(board->IsHighlighting());
    // The chosen item's own button, the one left live, puts the item back.
    press();
    EXPECT_EQ(control->CurrentState(), gp::TurnState::Waiting_Swap);
    EXPECT_EQ(board->selectItemType(), gp::StageGameItemSId::Unused);
    EXPECT_FALSE(board->IsHighlighting());
}

// A screen over the board (the item shop an empty item's button opens, its notice over it)
// takes the presses on it: the item button under it picks nothing, and with an item chosen a
// touch on a cell under it uses none. A running lesson leads the presses itself; once the
// screen is gone the same presses act.
TEST_F(PuzzleSceneTest, AScreenOverTheBoardTakesThePressesOnIt) {
    Open(2);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    ASSERT_TRUE(scene->hud()->bottomBoardBuilt());
    control->stageEditorPresent = true;  // no owned count to check, no request to send
    auto press = [&](Vec2 at) {
        engine::Input::InjectPointerMove(at);
        engine::Input::InjectPointerButton(0, true, at);
        Frames(1);
        engine::Input::InjectPointerButton(0, false, at);
        Frames(2);
    };
    const Vec2 stick = scene->camera()->WorldToScreen(scene->hud()->ButtonPosition("Button_ColorStick"));
    engine::Node* shop = engine::Scenes::Persistent().CreateRoot("UI_Shop");
    shop->AddComponent<UIBase>();
    shop->AddComponent<engine::UISprite>()->SetSize(Vec2(2400, 1400));
    shop->AddComponent<engine::BoxCollider>()->SetSize(Vec2(2400, 1400));
    UIManager::instance()->AddUI(E_UI_LAYER_POPUP, shop);
    Frames(1);
    ASSERT_TRUE(engine::UICamera::Raycast(stick)) << "the screen stands under the pointer";
    press(stick);
    EXPECT_EQ(control->CurrentState(), gp::TurnState::Waiting_Swap);
    auto& lesson = TutorialHooks::Get().isTutorialOnProgress;
    auto saved = lesson;
    lesson = [] { return true; };
    press(stick);
    EXPECT_EQ(control->CurrentState(), gp::TurnState::Using_Item) << "the lesson's press goes through";
    lesson = saved;
    // The colour stick is chosen; a touch on a block under the screen bats nothing.
    gp::BoardTile* target = nullptr;
    for (int x = 0; x < board->BOARD_WIDTH && !target; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT && !target; ++y)
            if (gp::BoardTile* t = board->GetBoardTile(x, y); t && board->ContainsItemTarget(t)) target = t;
    ASSERT_NE(target, nullptr);
    const Vec2 cell = ScreenOf(target->x(), target->y());
    press(cell);
    Frames(60);
    EXPECT_EQ(control->CurrentState(), gp::TurnState::Using_Item);
    EXPECT_TRUE(board->IsHighlighting()) << "still waiting for its block";
    UIManager::instance()->RemoveUI(E_UI_LAYER_POPUP, shop, true);
    Frames(1);
    press(cell);
    EXPECT_TRUE(RunUntil([&] { return control->CurrentState() != gp::TurnState::Using_Item; }))
        << "the bat swings once the shop is gone";
}

// Every item's count stays inside its badge, also at its longest ("99+").
TEST_F(PuzzleSceneTest, TheItemCountsStayInsideTheirBadges) {
    Open(2);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    ASSERT_TRUE(scene->hud()->bottomBoardBuilt());
    for (int id : {201, 202, 203, 204})
        UserDataManager::instance()->SetStageGameItemCount(static_cast<Velmor::Enum::StageGameItemSId>(id), 100);
    board->UpdateItemInfo();
    Frames(1);
    constexpr float kBadgeEnd = 4;
    for (const char* name : ps::GameHUD::kItemButtons) {
        SCOPED_TRACE(name);
        engine::Node* button = scene->hud()->GetNode()->FindDeep(name);
        ASSERT_NE(button, nullptr);
        auto* count = button->FindDeep("Label_Count")->GetComponent<engine::UILabel>();
        auto* badge = button->FindDeep("Sprite_CountBG")->GetComponent<engine::UIWidget>();
        EXPECT_EQ(count->Text(), "99+");
        // Clear of the badge's rounded ends, outline included.
        EXPECT_LE(count->PrintedSize().x, badge->Width() - 2 * kBadgeEnd);
    }
}

// The squad's skill balloon opens over the question mark beside the skill slots, its tail on
// the mark, and not over the board's top far from them.
TEST_F(PuzzleSceneTest, TheSkillBalloonStandsOverItsQuestionMark) {
    Open(2);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    ASSERT_TRUE(scene->hud()->bottomBoardBuilt());
    engine::Node* mark = scene->hud()->GetNode()->FindDeep("SkillInfoButton", true);
    engine::Node* anchor = board->SkillInfoAnchor();
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(anchor, nullptr);
    Frames(1);
    const engine::Vec3 at = board->GetSKillInfoPos(), under = mark->Position();
    EXPECT_EQ(at, anchor->Position());
    EXPECT_NEAR(at.x, under.x, 0.5f);
    EXPECT_GT(at.y, under.y);
    EXPECT_LT(at.y - under.y, 120.0f);
}

// The common status bar over a stage (the result screens, the item popup) keeps clear of the
// left column and the item strip: where it would cover their tops both step down under it while
// it stands, and back up once it is gone; a 4:3 view has the room over them and nothing moves.
TEST_F(PuzzleSceneTest, TheStatusBarOverAStageMovesTheLeftColumnClearOfIt) {
    for (auto [w, h, room] : {std::tuple{1136, 640, ps::GameHUD::kStatusBarRoom},
                              {2400, 1080, ps::GameHUD::kStatusBarRoom},
                              {1024, 768, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        engine::Renderer::SetScreenSize(w, h);
        Open(2);
        ASSERT_TRUE(RunUntil([&] { return Settled(); }));
        ASSERT_TRUE(scene->hud()->bottomBoardBuilt());
        const Vec2 hammer = scene->hud()->ButtonPosition("Button_Hammer");
        engine::Node* bar = engine::Scenes::Persistent().CreateRoot("UI_MainStatus");
        bar->AddComponent<UIBase>();
        UIManager::instance()->AddUI(E_UI_LAYER_COMMON, bar);
        Frames(60);
        EXPECT_NEAR(scene->hud()->ButtonPosition("Button_Hammer").y, hammer.y - room, 0.01f);
        EXPECT_FLOAT_EQ(scene->hud()->ButtonPosition("Button_Hammer").x, hammer.x);
        UIManager::instance()->RemoveUI(E_UI_LAYER_COMMON, bar, true);
        Frames(60);
        EXPECT_NEAR(scene->hud()->ButtonPosition("Button_Hammer").y, hammer.y, 0.01f);
    }
    engine::Renderer::SetScreenSize(kWidth, kHeight);
}

// An event's ribbon under the move counter, and the winning streak's "Go for win" band, get
// the room of their height: the move counter steps up while one shows, and back down once it
// is gone, while the cards below keep their places. A point board in the counter's corner
// takes no room.
TEST_F(PuzzleSceneTest, ARibbonUnderTheMovesLiftsTheCounterOverIt) {
    Open(2);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    engine::Node* left = scene->hud()->node().Find("Left");
    ASSERT_TRUE(left);
    engine::Node* turn = left->Find("TurnBoard");
    engine::Node* goal = left->Find("GoalBoard");
    engine::Node* score = left->Find("ScoreBoard");
    ASSERT_TRUE(turn && goal && score);
    const float turnY = turn->LocalPosition().y, goalY = goal->LocalPosition().y, scoreY = score->LocalPosition().y;
    const struct {
        const char* name;
        float room;
    } kBoards[] = {{"EndContentsIngameInfo", ps::GameHUD::kRibbonRoom},
                   {"SuccessVictoryBG", ps::GameHUD::kRibbonRoom},
                   {"FriendPointBG", 0}};
    for (const auto& board : kBoards) {
        engine::Node* ribbon = turn->AddChild(board.name);
        Frames(2);
        EXPECT_FLOAT_EQ(turn->LocalPosition().y, turnY + board.room) << board.name;
        EXPECT_FLOAT_EQ(goal->LocalPosition().y, goalY) << board.name;
        EXPECT_FLOAT_EQ(score->LocalPosition().y, scoreY) << board.name;
        ribbon->SetActive(false);
        Frames(2);
        EXPECT_FLOAT_EQ(turn->LocalPosition().y, turnY) << board.name;
    }
}

// A point board in the move counter's corner (the friend points, the lottery's) keeps a gap from
// the widest two-digit count and stays inside the counter's rim, with its points inside the
// balloon's body.
TEST_F(PuzzleSceneTest, APointBoardStandsClearOfTheMoveCountAndTheRim) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    Open(2);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    engine::Node* turn = scene->hud()->node().Find("Left")->Find("TurnBoard");
    ASSERT_TRUE(turn);
    auto* count = turn->FindDeep("Label_Turn")->GetComponent<engine::UILabel>();
    const float cardHalf = turn->GetComponent<engine::UISprite>()->Size().x / 2;
    constexpr float kGap = 8, kRim = 10;
    for (const char* name : {"FriendPointBG", "NewYearLotteryPointBG"}) {
        engine::Node* made = engine::Templates::Instantiate(name, turn);
        ASSERT_TRUE(made) << name;
        made->SetLocalPosition(engine::Vec3(0, -84, -1));  // where the board puts it
        engine::Node* board = made->Find("Board");
        const float boardX = made->LocalPosition().x + board->LocalPosition().x;
        const float half = board->GetComponent<engine::UIWidget>()->Size().x / 2;
        auto* points = made->FindDeep("PointText")->GetComponent<engine::UILabel>();
        points->SetText("+100");
        EXPECT_LE(points->PrintedSize().x, points->Size().x) << name;
        for (const char* moves : {"25", "88", "99"}) {
            count->SetText(moves);
            const float countRight = count->node().Parent()->LocalPosition().x + count->PrintedSize().x / 2;
            EXPECT_GE(boardX - half, countRight + kGap) << name << " " << moves;
        }
        EXPECT_LE(boardX + half, cardHalf - kRim) << name;
        // The points stand inside the balloon's body, above its tail: the balloon art is 96 high
        // with 30-unit top and bottom borders, its body's fill from 8 to 74 of it; a board lower
        // than both borders squeezes them alike.
        const float height = board->GetComponent<engine::UIWidget>()->Size().y;
        const float squeeze = std::min(1.0f, height / 60);
        const float bodyTop = height / 2 - 8 * squeeze, bodyBottom = -height / 2 + 22 * squeeze;
        const float pointsY = points->node().LocalPosition().y, printed = points->PrintedSize().y;
        EXPECT_LE(pointsY + printed / 2, bodyTop) << name;
        EXPECT_GE(pointsY - printed / 2, bodyBottom) << name;
        engine::DestroyImmediate(made);
    }
    engine::Templates::Clear();
}

// The stage line under the happiness gauge ("STAGE 2", a tower floor's "1F") stands between
// the gauge and the card's frame, clear of both, and the copy the pause screen lays over the
// card writes it at the same height.
TEST_F(PuzzleSceneTest, TheStageLineStandsClearOfTheGaugeAndTheCardsFrame) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");  // the pause screen's copy
    Open(2);
    engine::Node* score = scene->hud()->node().Find("Left")->Find("ScoreBoard");
    ASSERT_TRUE(score);
    auto* card = score->Find("Sprite_TopBG")->GetComponent<engine::UISprite>();
    auto* line = score->Find("Label_Stage")->GetComponent<engine::UILabel>();
    engine::Node* gauge = score->Find("Gauge");
    ASSERT_TRUE(card && line && gauge);
    const float gaugeBottom =
        gauge->LocalPosition().y - gauge->Find("Sprite_Back")->GetComponent<engine::UISprite>()->Size().y / 2;
    // The printed line (its letters and the spacing around them) stays above the card's rim
    // and the light band inside it, which end 19 above the card's lower edge.
    constexpr float kFrameBand = 16;
    for (const char* text : {"STAGE 2", "1F", "STAGE 1000"}) {
        line->SetText(text);
        const float y = line->node().LocalPosition().y, half = line->PrintedSize().y / 2;
        EXPECT_GE(y - half, -card->Size().y / 2 + kFrameBand) << text;
        EXPECT_LE(y + half, gaugeBottom + 2) << text;
    }
    auto copy = UITemplates::Lookup("UI_HappinessBox");
    ASSERT_TRUE(copy);
    EXPECT_FLOAT_EQ(copy->FindDeep("Label_Stage")->LocalPosition().y, line->node().LocalPosition().y);
    engine::Templates::Clear();
}

// An event's badge beside the board (the tower's floor, the Christmas and special-block counts)
// prints its name and its count inside the card's rim, one under the other: the count once sat
// low enough for the rim to cut its letters in half.
TEST_F(PuzzleSceneTest, AnEventBadgePrintsItsWordsInsideTheCardsRim) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    Open(2);
    // The card's picture leaves its shadow and its rim, 16 deep on the widest screens, around
    // the printable middle.
    constexpr float kRim = 16;
    for (const char* panel : {"PankoroTowerIngameInfo", "ChristmasIngameInfo", "SpecialBlockBattleIngameInfo"}) {
        SCOPED_TRACE(panel);
        engine::Node* made = engine::Templates::Instantiate(panel, &scene->hud()->node());
        ASSERT_TRUE(made);
        engine::Node* badge = made->FindDeep("ingame_event_badge");
        ASSERT_TRUE(badge);
        auto* card = badge->Find("Sprite_BG")->GetComponent<engine::UISprite>();
        auto* name = badge->Find("Label_Event")->GetComponent<engine::UILabel>();
        auto* count = badge->Find("Label_Count")->GetComponent<engine::UILabel>();
        ASSERT_TRUE(card && name && count);
        const engine::Vec2 half = card->Size() / 2.0f;
        for (const char* text : {"1F", "120F", "9999"}) {
            count->SetText(text);
            const float y = count->node().LocalPosition().y, h = count->PrintedSize().y / 2;
            EXPECT_GE(y - h, -half.y + kRim) << text;
            EXPECT_LE(y + h, name->node().LocalPosition().y - name->PrintedSize().y / 2 + 2) << text;
        }
        EXPECT_LE(name->PrintedSize().x / 2, half.x - kRim / 2);
        engine::DestroyImmediate(made);
    }
    engine::Templates::Clear();
}

// Below the battle's first ranked stage its card says where the ranking starts, under the
// battle's icon and inside the card's rim, in every language: the Korean words once ran three
// lines deep over the card's lower edge.
TEST_F(PuzzleSceneTest, TheBattlesRankedFromWordsStandInsideTheirCard) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    Open(2);
    // The card's rim, inside which its words print.
    constexpr float kRim = 6;
    engine::Node* made = engine::Templates::Instantiate("SpecialBlockBattleIngameInfo", &scene->hud()->node());
    ASSERT_TRUE(made);
    engine::Node* warning = made->FindDeep("Warning");
    ASSERT_TRUE(warning);
    auto* card = warning->Find("Sprite_WarningBG")->GetComponent<engine::UISprite>();
    auto* icon = warning->Find("Sprite_WarningIcon")->GetComponent<engine::UISprite>();
    auto* words = warning->Find("Label_Warning")->GetComponent<engine::UILabel>();
    ASSERT_TRUE(card && icon && words);
    const engine::Vec2 half = card->Size() / 2.0f;
    const float iconBottom = icon->node().LocalPosition().y - icon->Size().y / 2;
    // "event_special_block_battle_3" in the four languages, for a battle ranked from stage 40.
    for (const char* text : {"40 스테이지부터 순위에 올라요!", "Ranked from stage 40!", "ステージ40からランキング対象!",
                             "第40關起列入排名!"}) {
        words->SetText(text);
        const engine::Vec2 printed = words->PrintedSize();
        const float y = words->node().LocalPosition().y;
        EXPECT_GE(y - printed.y / 2, -half.y + kRim) << text;
        EXPECT_LE(y + printed.y / 2, iconBottom + 2) << text;
        EXPECT_LE(printed.x / 2, half.x - kRim) << text;
    }
    engine::DestroyImmediate(made);
    engine::Templates::Clear();
}

// The popups' copy of the counter draws its gauge's stars as the board's counter does: a dim
// star on the bar for each threshold, and the lit one over it, at the same places.
TEST_F(PuzzleSceneTest, TheCountersCopyShowsTheStarsNotYetReached) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    Open(2);
    engine::Node* score = scene->hud()->node().Find("Left")->Find("ScoreBoard");
    ASSERT_TRUE(score);
    auto copy = UITemplates::Lookup("UI_HappinessBox");
    ASSERT_TRUE(copy);
    for (int i = 1; i <= 3; ++i) {
        const std::string lit = "Star_" + std::to_string(i), off = lit + "_Off";
        engine::Node* hudOff = score->Find("Gauge")->Find(off);
        engine::Node* copyOff = copy->FindDeep("Gauge_Panel")->Find(off);
        ASSERT_TRUE(hudOff && copyOff) << off;
        EXPECT_TRUE(copyOff->ActiveSelf()) << off;
        EXPECT_NEAR(copyOff->LocalPosition().x, hudOff->LocalPosition().x, 0.5f) << off;
        auto* dim = copyOff->GetComponent<engine::UISprite>();
        ASSERT_TRUE(dim) << off;
        EXPECT_EQ(dim->Shader(), engine::ShaderMode::Grey) << off;
        auto* litSprite = copy->FindDeep("Stars")->Find(lit)->GetComponent<engine::UISprite>();
        EXPECT_GT(litSprite->Depth(), dim->Depth()) << lit;
        EXPECT_NEAR(litSprite->node().LocalPosition().x, hudOff->LocalPosition().x, 0.5f) << lit;
    }
    // A copy made before the first happiness: the empty plate, no star lit, every dim one shown.
    UIHappinessBox* box = UIHappinessBox::Create(&scene->hud()->node(), engine::Vec3(0, 0, 0));
    ASSERT_TRUE(box);
    engine::Node* plate = box->node().FindDeep("Sprite_Pankoro");
    ASSERT_TRUE(plate);
    EXPECT_TRUE(plate->ActiveInHierarchy());
    EXPECT_EQ(plate->GetComponent<engine::UISprite>()->SpriteName(), "img_ingamePlatePankoro_00");
    for (int i = 1; i <= 3; ++i) {
        const std::string lit = "Star_" + std::to_string(i);
        EXPECT_FALSE(box->node().FindDeep(lit)->ActiveInHierarchy()) << lit;
        EXPECT_TRUE(box->node().FindDeep(lit + "_Off")->ActiveInHierarchy()) << lit;
    }
    box->ClearUI();
    engine::Templates::Clear();
}

// The winning streak hides the happiness card, its squad's panel standing in the card's place:
// the stage line ("CHALLENGE") once went with the card. It shows under the card's place and
// inside the view at every shape, and a stage of another kind has it back on its card.
TEST_F(PuzzleSceneTest, TheChallengesStageLineShowsUnderTheCardsPlace) {
    for (auto [w, h] : {std::pair{1136, 640}, {2400, 1080}, {1024, 768}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        engine::Renderer::SetScreenSize(w, h);
        StageFlow::SetSelectMode(ZELT_StageType::SUCCESSVICTORY_STAGE);
        Open(1);
        engine::Node* left = scene->hud()->node().Find("Left");
        engine::Node* score = left->Find("ScoreBoard");
        ASSERT_TRUE(score);
        EXPECT_FALSE(score->ActiveSelf());
        engine::Node* line = left->FindDeep("Label_Stage", true);
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->ActiveInHierarchy());
        auto* label = line->GetComponent<engine::UILabel>();
        EXPECT_EQ(label->Text(), YUUtils::GetText("1.1.0_event_common_02"));
        const float cardBottom =
            score->LocalPosition().y - score->Find("Sprite_TopBG")->GetComponent<engine::UISprite>()->Size().y / 2;
        const Vec2 at = scene->hud()->node().WorldToLocal(Vec2(line->Position()));
        const float half = label->PrintedSize().y / 2;
        EXPECT_LE(line->LocalPosition().y + half, cardBottom);
        EXPECT_GE(at.y - half, -scene->HalfView().y);

        StageFlow::SetSelectMode(ZELT_StageType::NORMAL_STAGE);
        Open(2);
        line = scene->hud()->node().Find("Left")->FindDeep("Label_Stage", true);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Parent()->Name(), "ScoreBoard");
        EXPECT_FLOAT_EQ(line->LocalPosition().y, ps::GameHUD::kStageLineY);
    }
    engine::Renderer::SetScreenSize(kWidth, kHeight);
}

// The copy wears the frame of the counter it covers: in a stage whose counter is a plain count
// (a ladder, a tower, a bingo board) it has no gauge or stars either; it once drew a star gauge
// over the ladder's plain counter.
TEST_F(PuzzleSceneTest, TheCountersCopyIsPlainWhereTheCounterIs) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    for (auto [mode, plain] : {std::pair{ZELT_StageType::CONTINUOUSCLEAR_STAGE, true},
                               {ZELT_StageType::TILVI_STAGE, true},
                               {ZELT_StageType::NORMAL_STAGE, false}}) {
        SCOPED_TRACE(static_cast<int>(mode));
        StageFlow::SetSelectMode(mode);
        Open(1);
        engine::Node* score = scene->hud()->node().Find("Left")->Find("ScoreBoard");
        ASSERT_TRUE(score);
        ASSERT_EQ(score->Find("Gauge")->ActiveSelf(), !plain);
        UIHappinessBox* box = UIHappinessBox::Create(&scene->hud()->node(), engine::Vec3(0, 0, 0));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->node().FindDeep("CountBG_Gauge")->GetComponent<engine::UISprite>()->SpriteName(),
                  plain ? "frm_ingameUI_kobCount" : "gauge_ingame_starGauge_back");
        EXPECT_EQ(box->node().FindDeep("Gauge_Panel")->ActiveInHierarchy(), !plain);
        EXPECT_EQ(box->node().FindDeep("Stars")->ActiveInHierarchy(), !plain);
        box->ClearUI();
    }
    StageFlow::SetSelectMode(ZELT_StageType::NORMAL_STAGE);
    engine::Templates::Clear();
}

// The copy stands over the counter, and the puzzle character's card it carries hangs on the
// copy's corner below the goal card: it once stood a third of its height over the goal card's
// lower right corner, beside the goal's count.
TEST_F(PuzzleSceneTest, TheCountersCopyKeepsItsCharacterCardOffTheGoalCard) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    Open(2);
    engine::Node* left = scene->hud()->node().Find("Left");
    ASSERT_TRUE(left);
    engine::Node* score = left->Find("ScoreBoard");
    auto* goal = left->Find("GoalBoard") ? left->Find("GoalBoard")->GetComponent<engine::UISprite>() : nullptr;
    ASSERT_TRUE(score && goal);
    auto copy = UITemplates::Lookup("UI_HappinessBox");
    ASSERT_TRUE(copy);
    engine::Node* card = copy->FindDeep("PuzzleCharacter");
    auto* frame = copy->FindDeep("CountBG_Gauge")->GetComponent<engine::UISprite>();
    ASSERT_TRUE(card && frame);
    auto* widget = card->GetComponent<engine::UIWidget>();
    ASSERT_TRUE(widget);
    const engine::Vec2 half = widget->Size() * card->LocalScale().x / 2.0f;
    const float goalBottom = goal->node().LocalPosition().y - goal->Size().y / 2;
    EXPECT_LE(score->LocalPosition().y + card->LocalPosition().y + half.y, goalBottom);
    // Still on the copy, not beside it.
    EXPECT_LE(card->LocalPosition().x - half.x, frame->Size().x / 2);
    engine::Templates::Clear();
}

// An event stage's panel stands in the margin right of the board, under the pause button: the
// board's frame keeps out of it at every shape of the screen, the 4:3 one among them.
TEST_F(PuzzleSceneTest, ABoardKeepsClearOfItsEventPanelAtEveryShape) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");  // the panel's template
    StageFlow::SetSelectMode(ZELT_StageType::TILVI_STAGE);
    for (auto [w, h] : {std::pair{1024, 768}, {1136, 640}, {2400, 1080}}) {
        engine::Renderer::SetScreenSize(w, h);
        Open(1);
        ASSERT_TRUE(scene->hud()->bottomBoardBuilt());
        engine::Node* panel = board->GetIngameInfo(gp::IngameInfoKind::Tilvi);
        ASSERT_TRUE(panel) << w << "x" << h;
        engine::Node* back = panel->FindDeep("Sprite_BG");
        ASSERT_TRUE(back);
        float left = 1e9f;
        for (Vec2 c : back->GetComponent<engine::UIWidget>()->WorldCorners()) left = std::min(left, c.x);
        // The frame's right edge: the last playing column's cells and the rim around them.
        float right = -1e9f;
        for (int x = 0; x < board->BOARD_WIDTH; ++x)
            for (int y = 0; y < board->BOARD_HEIGHT; ++y)
                if (gp::BoardTile* t = board->GetBoardTile(x, y); t && t->state() == gp::TileState::Normal)
                    right = std::max(
                        right, board->anchor()
                                   ->LocalToWorld(Vec2(67.0f * x + 33.5f + gp::BoardTile::BASE_HALF_HEIGHT * 0.4f, 0))
                                   .x);
        EXPECT_LE(right, left) << w << "x" << h;
    }
    engine::Renderer::SetScreenSize(kWidth, kHeight);
    StageFlow::SetSelectMode(ZELT_StageType::NORMAL_STAGE);
    engine::Templates::Clear();
}

// The item hint stands whole on the screen at every shape (a window taller than the design
// moves the camera up), under the left column's cards and clear of the character panel beside it.
TEST_F(PuzzleSceneTest, TheItemHintStandsOnTheScreenUnderTheCardsAtEveryShape) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");  // the bottom board's template
    for (auto [w, h] : {std::pair{1024, 768}, {1136, 640}, {2400, 1080}})
        for (bool ribbon : {false, true}) {
            // With an event's ribbon under the move counter too (the cake collect's strip).
            SCOPED_TRACE(testing::Message() << w << "x" << h << (ribbon ? " with a ribbon" : ""));
            engine::Renderer::SetScreenSize(w, h);
            Open(2);
            ASSERT_TRUE(RunUntil([&] { return Settled(); }));
            ASSERT_TRUE(scene->hud()->bottomBoardBuilt());
            engine::Node& hud = scene->hud()->node();
            engine::Node* left = hud.Find("Left");
            if (ribbon) left->Find("TurnBoard")->AddChild("CakeCollectIngameInfo");
            board->SetSelectItemType(gp::StageGameItemSId::Bat);
            board->UpdateButtonState(false);
            engine::Node* balloon = hud.FindDeep("Anim_ItemBallon");
            ASSERT_TRUE(balloon && balloon->ActiveInHierarchy());
            auto corners = [&](engine::Node* n) {
                float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
                for (Vec2 c : n->GetComponent<engine::UIWidget>()->WorldCorners()) {
                    const Vec2 p = scene->camera()->WorldToScreen(c);
                    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
                }
                return std::array<float, 4>{x0, x1, y0, y1};
            };
            // The balloon pops open past its size before it settles: its tail stays on the
            // screen all the way, where it once ran past the bottom edge at the pop's height.
            for (int frame = 0; frame < 30; ++frame) {
                Frames(1);
                const auto [x0, x1, y0, y1] = corners(balloon);
                EXPECT_TRUE(x0 >= 0 && x1 <= w && y0 >= 0 && y1 <= h) << "frame " << frame << ": " << y0 << ".." << y1;
            }
            const auto [leftEdge, right, low, high] = corners(balloon);
            EXPECT_GE(leftEdge, 0);
            EXPECT_LE(right, w);
            EXPECT_GE(std::min(low, high), 0);
            EXPECT_LE(std::max(low, high), h);
            // Apart from the happiness card above it (screen rows grow either up or down) and from
            // the mini character's box to its right.
            const auto card = corners(left->Find("ScoreBoard")->Find("Sprite_TopBG"));
            EXPECT_TRUE(high <= card[2] || low >= card[3])
                << low << ".." << high << " against " << card[2] << ".." << card[3];
            // Right under it, also where a tall view leaves room below (not alone at the corner).
            EXPECT_LE(high <= card[2] ? card[2] - high : low - card[3], 16.0f);
            engine::Node* mini = hud.FindDeep("MiniCharacterPanel");
            if (mini && mini->ActiveInHierarchy()) EXPECT_LE(right, corners(mini->FindDeep("Sprite_MiniBG"))[0]);
            // The move counter, lifted over a ribbon, stays whole on the screen.
            const auto counter = corners(left->Find("TurnBoard"));
            EXPECT_GE(counter[2], 0);
            EXPECT_LE(counter[3], h);
            board->SetSelectItemType(gp::StageGameItemSId::Unused);
            board->UpdateButtonState(false);
        }
    engine::Renderer::SetScreenSize(kWidth, kHeight);
    engine::Templates::Clear();
}

// An event stage within its kind's count is played from its own file: with that file gone
// nothing is played under its number, while a number above the count keeps the stage read last.
TEST_F(PuzzleSceneTest, AnEventStageWithinItsCountNeedsItsOwnFile) {
    auto& table = ToolResourceManager::instance()->lstObject();
    const auto removed = std::erase_if(table, [](const ToolResourceInfo& info) {
        return engine::ToLower(engine::FileNameOf(info.key())) == "mapfile_tilvi_4.txt";
    });
    ASSERT_EQ(removed, 1u);
    using Z = ZELT_StageType;
    const auto third = ps::PuzzleScene::ReadStageFile(3, Z::TILVI_STAGE);
    ASSERT_TRUE(third);
    const auto above = ps::PuzzleScene::ReadStageFile(11, Z::TILVI_STAGE);
    ASSERT_TRUE(above) << "a number above the count plays the stage read last";
    EXPECT_EQ(*above, *third);
    EXPECT_FALSE(ps::PuzzleScene::ReadStageFile(4, Z::TILVI_STAGE));
    EXPECT_TRUE(ps::PuzzleScene::ReadStageFile(5, Z::TILVI_STAGE));
}

// A mini skill used in an earlier stage is still cooling down when the next stage opens: the
// panel counts down what is left instead of offering the skill again.
TEST_F(PuzzleSceneTest, TheMiniSkillsCoolDownCarriesIntoTheNextStage) {
    constexpr double kHour = 3600000;
    CharacterManageTimers::remainTimeActivateSkill(2 * kHour);
    CharacterManageTimers::totalTimeActiveSkill = 4 * kHour;
    Open(1);
    auto* mini = gp::IngameMiniCharacterManager::instance;
    ASSERT_NE(mini, nullptr);
    EXPECT_GT(mini->remainTime(), 1.9 * kHour);
    EXPECT_EQ(mini->characterInfo.totalTime, 4 * kHour);
    EXPECT_NEAR(mini->characterInfo.fill(), 0.5f, 0.02f);
    EXPECT_EQ(mini->remainTimeText.substr(0, 2), "1:") << mini->remainTimeText;
    EXPECT_FALSE(mini->characterInfo.UseSkill());
    CharacterManageTimers::Reset();
}

// A player without a mini character still sees the panel in a normal stage: the empty
// portrait, no skill, and the ticket gauge that counts the blocks all the same.
TEST_F(PuzzleSceneTest, TheMiniPanelShowsTheEmptyPortraitWithoutAMiniCharacter) {
    Open(1);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    auto* mini = gp::IngameMiniCharacterManager::instance;
    ASSERT_NE(mini, nullptr);
    ASSERT_FALSE(mini->hasCharacter());
    engine::Node* panel = scene->hud()->node().FindDeep("MiniCharacterPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    engine::Node* portrait = panel->Find("Texture_Char");
    ASSERT_NE(portrait, nullptr);
    ASSERT_NE(portrait->GetComponent<engine::UISprite>(), nullptr);
    EXPECT_EQ(portrait->GetComponent<engine::UISprite>()->SpriteName(), "icon_250_miniKob_none");
    EXPECT_FALSE(panel->Find("Anchor_Skill")->ActiveSelf());
    EXPECT_FALSE(panel->Find("Sprite_Grade")->ActiveSelf());
    EXPECT_TRUE(panel->Find("TicketSlot")->ActiveSelf());
    // Set up as in an event stage (no ticket row) and shown again, the box stays on the screen.
    mini->InitUI(false, gp::IngameMiniCharacterManager::kDefaultTicketGoal, false);
    mini->ResetAll();
    mini->ShowMiniCharacter();
    Frames(90);
    EXPECT_FALSE(panel->Find("TicketSlot")->ActiveSelf());
    engine::Node* box = panel->Find("Sprite_MiniBG");
    ASSERT_NE(box, nullptr);
    const float half = box->GetComponent<engine::UIWidget>()->Height() * 0.5f;
    for (const float edge : {-half, half}) {
        const Vec2 at = scene->camera()->WorldToScreen(box->LocalToWorld(Vec2(0, edge)));
        EXPECT_GE(at.y, 0) << edge;
        EXPECT_LE(at.y, kHeight) << edge;
    }
}
