// The gem store's wait for the platform's catalogue: the loading icon it shows, which locks
// input, goes however the wait ends, the screen's end included.

#include <gtest/gtest.h>

#include "game/platform/platform_manager.h"
#include "game/store/integrated/ui_gem_store.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class GemStoreTest : public StageScreenTest {};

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

}  // namespace
