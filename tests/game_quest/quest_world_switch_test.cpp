// The pending move to the other season at the end of a quest: the door plays without the
// lobby, and a season that may not be entered yet drops the move and leaves the lobby be.
#include "content/World.pb.h"
#include "game/core/player_place.h"
#include "game/core/push_cache.h"
#include "game/quest/quest_manager.h"
#include "quest_screen_fixture.h"

namespace {

class QuestWorldSwitch : public QuestScreenTest {
protected:
    void SetUp() override {
        QuestScreenTest::SetUp();
        PushCache::Clear();
        PlayerPlace::Reset();
        runner = engine::Scenes::Active()->CreateRoot("Quests")->AddComponent<QuestManager>();
    }
    void TearDown() override {
        PushCache::Clear();
        PlayerPlace::Reset();
        QuestScreenTest::TearDown();
    }
    static void OpenedSeasons(int seasons) {
        Velmor::World::WorldSyncPush sync;
        sync.set_openedworldtype(static_cast<Velmor::Enum::WorldType>(seasons));
        PushCache::Set(sync);
    }
    QuestManager* runner = nullptr;
};

TEST_F(QuestWorldSwitch, TheDoorToTheOtherSeasonPlaysWithoutTheLobby) {
    struct Case {
        const char* what;
        int openedSeasons;
        bool moves;
    } cases[] = {
        {"the other season is open", 2, true},
        {"the other season is not open yet", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenedSeasons(c.openedSeasons);
        UIManager* ui = UIManager::instance();
        // The town's ending quest has just brought the lobby back.
        ui->SetMainUIState(UIManager::kMainShow, UIManager::kCommonShow, true);
        PlayerPlace::SetChangingWorld(true);
        runner->CheckChangeWorld();
        EXPECT_EQ(PlayerPlace::ChangingWorld(), c.moves);
        EXPECT_EQ(ui->GetMainUIState(), c.moves ? UIManager::kMainHide : UIManager::kMainShow);
        engine::Engine::Tick(1.0f / 60);
        PlayerPlace::SetChangingWorld(false);
    }
}

}  // namespace
