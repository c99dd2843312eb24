// Templates, atlases and pool copies loaded from the packed bundles through the resource
// manager.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/draw_atlases.h"
#include "engine/content/asset_library.h"
#include "engine/core/node.h"
#include "engine/values/format.h"
#include "engine_core/engine_fixture.h"
#include "game/content/asset_bundle_manager.h"
#include "game/content/atlas_pool.h"
#include "game/content/content_http.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/pools.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_templates.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAnchor = "Assets/AssetBundles/UI_Prefabs/PopupAnchor";

class ContentLoadingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = fs::temp_directory_path() / ("mabrel_content_loading_" + std::to_string(::getpid()));
        fs::remove_all(root);
        ContentHttp::Install(
            std::make_shared<FolderHttp>(fs::path(MABREL_CONTENT_DIR) / "cdn", "http://cdn.test/cdn/"));
        AssetBundleManager::CdnServerUrl = [] { return std::string("http://cdn.test/cdn"); };
        AssetBundleManager::s_cacheRoot = root / "bundles";
        AssetBundleManager::s_language = [] { return std::string("EN"); };
        ResourceManager::s_templateDecoder = nullptr;  // the toolkit's own loader
        InstallContentServices();
        auto* manager = AssetBundleManager::instance();
        manager->onUserConfrim = [](std::uint64_t) {};
        Run(manager->InitDownload());
        Run(manager->StartDownload());
    }
    void TearDown() override {
        UIAtlasPool::ClearAtlasPool();
        ResourceManager::ClearAtlases();
        ResourceManager::ClearTemplates();
        ContentHttp::Install(nullptr);
        engine::AssetLibrary::Main().UnloadBundles();
        EngineTest::TearDown();
        fs::remove_all(root);
    }
    void Run(engine::Routine routine) {
        auto handle = AssetBundleManager::instance()->StartRoutine(std::move(routine));
        for (int i = 0; i < 2000 && handle.IsRunning(); ++i) Frames(1);
        ASSERT_FALSE(handle.IsRunning());
    }
    fs::path root;
};

TEST_F(ContentLoadingTest, TemplatesAreDecodedOnceAndPoolCopiesComeFromThem) {
    // Without the screen framework, the toolkit's loader reads a template of engine widgets.
    const engine::Node* blocker = ResourceManager::LoadTemplate("Assets/AssetBundles/UI_Prefabs/InputBlocker.prefab");
    ASSERT_TRUE(blocker);
    EXPECT_EQ(ResourceManager::LoadTemplate("inputblocker.prefab"), blocker);

    // The game's decoder reads templates with the framework's components.
    UITemplates::InstallDecoder();
    const engine::Node* prototype = ResourceManager::LoadTemplate(std::string(kAnchor) + ".prefab");
    ASSERT_TRUE(prototype);
    EXPECT_EQ(ResourceManager::LoadTemplate("popupanchor.prefab"), prototype);
    EXPECT_EQ(ResourceManager::LoadTemplate("Assets/AssetBundles/UI_Prefabs/no_such.prefab"), nullptr);

    // A pool loads through the same loader: ready copies first, then a waiting request.
    auto* pool = Root("Pool")->AddComponent<Flyweight>();
    pool->AddTemplate("Anchor", kAnchor, 3);
    pool->AddTemplate("Missing", "Assets/AssetBundles/UI_Prefabs/no_such", 2);
    engine::Node* reserved = nullptr;
    bool missingCalled = false;
    engine::Node* requester = Root("Requester");
    pool->Request("ANCHOR", requester, [&](engine::Node* copy) { reserved = copy; });
    pool->Request("missing", requester, [&](engine::Node*) { missingCalled = true; });
    bool loaded = false;
    pool->LoadTemplates([&] { loaded = true; });
    Frames(5);
    EXPECT_TRUE(loaded);
    ASSERT_TRUE(reserved);
    EXPECT_TRUE(reserved->ActiveSelf());
    EXPECT_FALSE(missingCalled);  // a missing template drops its requests unanswered
    EXPECT_EQ(pool->ReadyCount("anchor"), 3u);
    engine::Node* copy = pool->Get("Anchor");
    ASSERT_TRUE(copy);
    EXPECT_EQ(pool->ReadyCount("anchor"), 2u);
    EXPECT_EQ(copy->ChildCount(), prototype->ChildCount());
    EXPECT_EQ(pool->Get("missing"), nullptr);
}

TEST_F(ContentLoadingTest, LoadedAtlasesAreWhereSkeletonsAndParticlesLookAndLeaveWithTheirBundles) {
    engine::AtlasPtr blocks = ResourceManager::LoadAtlas("blocks.atlas.json");
    ASSERT_TRUE(blocks);
    ASSERT_FALSE(blocks->Frames().empty());
    EXPECT_EQ(ResourceManager::LoadAtlas("Assets/AssetBundles/Board/blocks.atlas.json"), blocks);  // once
    const std::string& frame = blocks->Frames().begin()->first;
    auto found = engine::DrawAtlases::Find(frame);
    ASSERT_TRUE(found);
    EXPECT_EQ(found.atlas, blocks);
    EXPECT_EQ(std::count(engine::DrawAtlases::All().begin(), engine::DrawAtlases::All().end(), blocks), 1);
    EXPECT_EQ(ResourceManager::LoadAtlas("no_such.atlas.json"), nullptr);

    // The next bundle check unloads the bundles: the shared atlases let go of it.
    UIAtlasPool::ClearAtlasPool();
    EXPECT_EQ(std::count(engine::DrawAtlases::All().begin(), engine::DrawAtlases::All().end(), blocks), 0);
    engine::AtlasPtr again = ResourceManager::LoadAtlas("blocks.atlas.json");
    ASSERT_TRUE(again);
    EXPECT_EQ(engine::DrawAtlases::Find(frame).atlas, again);
}

// An event's collection picture n is one picture wherever it stands: the event screen, the
// start popup and the board's strip draw `<base><nn>`, the clear screen `<clear><nn>` (the
// bakery's smaller `_ingame_` at 0.6 of the first, the hunt's tools the same picture), and
// both come from the event boards' sheet. The general icon sheet draws neither, so no lookup
// order can give a stage another one.
TEST_F(ContentLoadingTest, EachEventCollectionPictureIsOneDrawingInPlayAndOnItsClear) {
    engine::AtlasPtr boards = ResourceManager::LoadAtlas("event_boards.atlas.json");
    engine::AtlasPtr icons = ResourceManager::LoadAtlas("icons.atlas.json");
    ASSERT_TRUE(boards && icons);
    struct Row {
        const char* base;
        const char* clear;
        int count;
        float clearScale;
    };
    for (const Row& row : {Row{"icon_140_bakeryItem_", "icon_140_bakeryItem_ingame_", 8, 0.6f},
                           Row{"icon_250_sushi_", "icon_250_sushi_", 12, 1.0f}}) {
        for (int n = 1; n <= row.count; ++n) {
            const std::string nn = engine::Format("{0:00}", n);
            const std::string base = row.base + nn;
            const std::string cleared = row.clear + nn;
            const engine::AtlasFrame* shown = boards->Find(base);
            const engine::AtlasFrame* small = boards->Find(cleared);
            ASSERT_TRUE(shown && small) << base;
            EXPECT_EQ(icons->Find(base), nullptr) << base;
            EXPECT_EQ(icons->Find(cleared), nullptr) << cleared;
            EXPECT_NEAR(small->size.x, shown->size.x * row.clearScale, 1) << cleared;
            EXPECT_EQ(engine::DrawAtlases::Find(base).atlas, boards) << base;
            EXPECT_EQ(engine::DrawAtlases::Find(cleared).atlas, boards) << cleared;
        }
    }
}

// A name is one picture: the general icon sheet draws none of the names the event boards'
// sheet or the board's gimmick sheet draw, so which sheet a lookup tries first never changes
// what a screen or the board shows.
TEST_F(ContentLoadingTest, TheIconSheetDrawsNoNameTheEventBoardsOrTheBoardDraw) {
    engine::AtlasPtr icons = ResourceManager::LoadAtlas("icons.atlas.json");
    ASSERT_TRUE(icons);
    for (const char* sheet : {"event_boards.atlas.json", "gimmicks.atlas.json"}) {
        engine::AtlasPtr other = ResourceManager::LoadAtlas(sheet);
        ASSERT_TRUE(other) << sheet;
        for (const auto& [name, frame] : icons->Frames())
            EXPECT_EQ(other->Find(name), nullptr) << sheet << ": " << name;
    }
}

// A character drawn from its rig finds its parts again after a restart unloaded the bundles
// with the atlases: the rig and the character built from it stay, the sheet had gone.
TEST_F(ContentLoadingTest, ACharacterFromItsRigFindsItsPartsAgainAfterTheAtlasesGo) {
    ASSERT_TRUE(UICharacterRenderTexture::LoadTemplate("chara_bear"));
    ASSERT_TRUE(engine::DrawAtlases::Find("chr_bear_body"));
    UIAtlasPool::ClearAtlasPool();
    EXPECT_FALSE(engine::DrawAtlases::Find("chr_bear_body"));
    ASSERT_TRUE(UICharacterRenderTexture::LoadTemplate("chara_bear"));
    EXPECT_TRUE(engine::DrawAtlases::Find("chr_bear_body"));
}

}  // namespace
