// The pending move to the other season at the end of a quest: the door plays without the
// lobby; a season that may not be entered yet drops the move and leaves the lobby be, and a
// switch the server refuses brings the lobby back.
#include "content/World.pb.h"
#include "game/core/player_place.h"
#include "game/core/push_cache.h"
#include "game/quest/quest_manager.h"
#include "game/world/world_control.h"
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
        WorldControlHooks::enterWorld = nullptr;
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

// The server refuses the other season's world after the door: the player stays in this
// season, nothing is left pending and the lobby comes back.
TEST_F(QuestWorldSwitch, ARefusedSwitchBringsTheLobbyBack) {
    auto* world = engine::Scenes::Active()->CreateRoot("World")->AddComponent<WorldControl>();
    world->SetEnabled(false);  // only its presence matters, not the town it would load
    std::function<void()> refuse;
    WorldControlHooks::enterWorld = [&](const Velmor::World::EnterWorldReq&, std::function<void()>,
                                        std::function<void()> failed) { refuse = std::move(failed); };
    OpenedSeasons(2);
    UIManager* ui = UIManager::instance();
    ui->SetMainUIState(UIManager::kMainShow, UIManager::kCommonShow, true);
    PlayerPlace::SetChangingWorld(true);
    runner->CheckChangeWorld();
    for (int frame = 0; frame < 300 && !refuse; ++frame) engine::Engine::Tick(1.0f / 60);
    ASSERT_TRUE(refuse) << "the door ends and the other season is asked for";
    EXPECT_EQ(ui->GetMainUIState(), UIManager::kMainHide);
    refuse();
    EXPECT_FALSE(PlayerPlace::ChangingWorld());
    EXPECT_EQ(ui->GetMainUIState(), UIManager::kMainShow);
}

}  // namespace
