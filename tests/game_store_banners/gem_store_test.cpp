// The gem store's wait for the platform's catalogue: the loading icon it shows, which locks
// input, goes however the wait ends, the screen's end included. During a gem bonus event each
// bonus cell strikes out its count before the bonus.

#include <gtest/gtest.h>

#include "content/Event.pb.h"
#include "engine/content/asset_library.h"
#include "engine/ui/label.h"
#include "game/app/network_control.h"
#include "game/content/sqlite_data_manager.h"
#include "game/platform/platform_manager.h"
#include "game/store/integrated/ui_gem_store.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class GemStoreTest : public StageScreenTest {
protected:
    // The product tables, for the cells' packages.
    static void SetUpTestSuite() {
        ASSERT_TRUE(engine::AssetLibrary::Main().LoadBuiltIn(std::string(MABREL_CONTENT) + "/builtin.bundle"));
        InstallContentServices();
        SQLiteDataManager::instance().Reset();
        SQLiteDataManager::instance().Init();
    }
};

TEST_F(GemStoreTest, TheLoadingLockOfTheCatalogueWaitGoesWithTheWaitAndWithTheScreen) {
    PlatformManager::instance().readyToPurcase(false);
    for (bool closeEarly : {false, true}) {
        UIGemStore::Open();
        ASSERT_TRUE(RunUntil([] { return UIGemStore::instance != nullptr; }));
        Frames(2);
        EXPECT_FALSE(root->IsInputEnable()) << closeEarly;  // the icon's lock
        if (closeEarly) {
            UIGemStore::instance->OnCloseUINow();
            Frames(2);
        } else {
            ASSERT_TRUE(RunUntil([this] { return root->IsInputEnable(); }, 20));
            UIGemStore::instance->OnCloseUINow();
            Frames(2);
        }
        ASSERT_TRUE(RunUntil([] { return UIGemStore::instance == nullptr; }));
        EXPECT_TRUE(root->IsInputEnable()) << closeEarly;
    }
}

// The strike line stands across the middle of the count before the bonus, in every cell that
// has a bonus, wherever the count table has put that count.
TEST_F(GemStoreTest, ABonusEventStrikesOutTheCountBeforeTheBonus) {
    Velmor::Event::GemBonusEvent_NotiPush bonus;
    for (const char* id : {"qzmvta_01_s1", "qzmvta_02_s1", "qzmvta_03_s1"}) bonus.add_packageids(id);
    NetworkControl::instance()->SetCache(bonus);
    UIGemStore::Open();
    ASSERT_TRUE(
        RunUntil([] { return UIGemStore::instance != nullptr && !UIGemStore::instance->BuyInfo().empty(); }, 20));
    Frames(2);
    int struck = 0;
    for (int slot : {1, 2}) {  // the first product has no bonus
        engine::Node* cell =
            YUUtils::FindGameObject(UIGemStore::instance->GetNode(), "ProductGroup_" + std::to_string(slot));
        ASSERT_NE(cell, nullptr) << slot;
        engine::Node* arrow = YUUtils::FindGameObject(cell, "Sprite_BonusArrow");
        engine::Node* before = YUUtils::FindGameObject(cell, "Label_OrgCount");
        ASSERT_TRUE(arrow && before) << slot;
        ASSERT_TRUE(arrow->ActiveSelf() && before->ActiveSelf()) << slot;
        const engine::Vec3 line = arrow->Position(), count = before->Position();
        EXPECT_NEAR(line.y, count.y, 1e-3f) << slot;
        EXPECT_GT(line.x, count.x) << slot;
        ++struck;
    }
    EXPECT_EQ(struck, 2);
    UIGemStore::instance->OnCloseUINow();
    NetworkControl::RemoveCachedMessage<Velmor::Event::GemBonusEvent_NotiPush>();
    ASSERT_TRUE(RunUntil([] { return UIGemStore::instance == nullptr; }));
}

}  // namespace
