// The home selection screen, made by name as a scene or a quest step makes it: which homes
// open, the entries' looks, the balloons' hand-over, the start question (cancel gives the
// input back, OK moves to the town or, over a standing town, closes the screen), clip
// buttons that never stay dead and a status bar that stays away while the screen stands.

#include <algorithm>

#include "engine/content/bundle.h"
#include "engine/content/file_util.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/ui/label.h"
#include "game/characters/screens/ui_friends_select.h"
#include "game/characters/screens/video_player.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/platform/device.h"
#include "game/ui/status_bar_state.h"
#include "game/world/world_control.h"
#include "game_stage_screens/stage_screen_fixture.h"
#include "game_ui/sound_log.h"
#include "local/device/theora_video.h"

namespace {

TEST(FriendsSelectRules, WhichHomesOpen) {
    struct Case {
        int open, firstTime, houses, cleared;
        bool opens;
    };
    for (const Case& c : {Case{1, 0, 0, 0, false}, Case{1, 1, 0, 0, true}, Case{0, 1, 0, 3, false},
                          Case{1, 0, 2, 1, false}, Case{1, 0, 2, 2, true}, Case{1, 0, 0, 1, true}}) {
        FriendsdataSQLData row;
        row.open = c.open, row.available_firsttime = c.firstTime, row.complete_house_num = c.houses;
        EXPECT_EQ(UIFriendsSelect::IsOpen(row, c.cleared), c.opens)
            << c.open << c.firstTime << c.houses << " cleared " << c.cleared;
    }
    EXPECT_EQ(UIFriendsSelect::LockedSprite(9), "img_friendsHomeSelect_locked_question");
    EXPECT_EQ(UIFriendsSelect::LockedSprite(3), "img_friendsHomeSelect_locked_03");
}

class FriendsSelect : public StageScreenTest {
protected:
    // Five homes as the table ships them: the first open from the start, the others after
    // one to four cleared houses; none has a clip.
    void SetUp() override {
        StageScreenTest::SetUp();
        auto& masters = SQLiteDataManager::instance();
        auto* friends = masters.GetMasterData<FriendsdataMaster>();
        if (!friends) friends = masters.RegistMasterData<FriendsdataMaster>();
        for (int id = 1; id <= 5; ++id) {
            auto row = std::make_shared<FriendsdataSQLData>();
            row->id = id;
            row->spinepath = "chara_fox";
            row->msgballoon_pos = "0;175";
            row->msgballoon_vari = "text_friendsselect_balloon_kobble_1;text_friendsselect_balloon_kobble_2";
            row->char_size = 210;
            row->open = 1;
            row->available_firsttime = id == 1 ? 1 : 0;
            row->complete_house_num = id - 1;
            row->text_selected = "text_friend_kobble_selected";
            row->text_selected_again = "text_friend_kobble_again";
            friends->GetDataList().Set(id, row);
        }
    }
    UIFriendsSelect* Open(int clearedHouses) {
        root->SetClearedHouseCount(clearedHouses);
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, UIFriendsSelect::kTemplate, E_UI_CREATE_MODE_ADDITIVE);
        Frames(5);
        return UIFriendsSelect::instance;
    }
    engine::Node* Entry(int id) {
        return UIFriendsSelect::instance->GetNode()->FindDeep("Friends_" + std::to_string(id), true);
    }
    bool Shown(engine::Node* entry, const char* child) {
        engine::Node* node = entry->FindDeep(child, true);
        return node && node->ActiveSelf();
    }
    bool Tappable(engine::Node* node) {
        auto* col = node ? node->GetComponent<engine::Collider>() : nullptr;
        return col && col->Enabled();
    }
};

// With one house cleared the first two homes open; the rest show their silhouettes and
// cannot be picked. Picking the second lets the first balloon go after a moment.
TEST_F(FriendsSelect, EntriesAndBalloons) {
    UIFriendsSelect* screen = Open(1);
    ASSERT_TRUE(screen);
    engine::Node* first = Entry(1);
    engine::Node* third = Entry(3);
    ASSERT_TRUE(first && third);
    EXPECT_TRUE(Shown(first, "Sprite_Opened"));
    EXPECT_FALSE(Shown(first, "Sprite_LockedChar"));
    EXPECT_TRUE(Tappable(first));
    EXPECT_TRUE(Shown(third, "Sprite_LockedChar"));
    EXPECT_FALSE(Shown(third, "Button_VideoClip"));
    EXPECT_FALSE(Tappable(third));

    screen->OnClicked(first, 1);
    EXPECT_EQ(screen->Selected(), 1);
    EXPECT_FLOAT_EQ(screen->BalloonTimer(1), UIFriendsSelect::kBalloonSeconds);
    EXPECT_TRUE(Tappable(screen->GetControl("Button_Start")));
    EXPECT_TRUE(Shown(first, "SelectedEffect"));
    screen->OnClicked(Entry(2), 2);
    EXPECT_FLOAT_EQ(screen->BalloonTimer(1), UIFriendsSelect::kBalloonHandover);
    EXPECT_FLOAT_EQ(screen->BalloonTimer(2), UIFriendsSelect::kBalloonSeconds);
    EXPECT_FALSE(Shown(first, "SelectedEffect"));
    Frames(12);
    EXPECT_FLOAT_EQ(screen->BalloonTimer(1), 0);
    EXPECT_GT(screen->BalloonTimer(2), 0);
    EXPECT_EQ(screen->BalloonTimer(3), -1);  // closed homes have no balloon
}

// The start question: cancel gives the input back and clears the pick; OK moves to the town.
TEST_F(FriendsSelect, StartAsksThenMovesToTheTown) {
    UIFriendsSelect* screen = Open(0);
    ASSERT_TRUE(screen);
    screen->OnClicked(Entry(1), 1);
    screen->OnClicked(screen->GetControl("Button_Start"), 0);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    UIMessagePopup* question = TopMessage();
    question->OnClicked(question->GetNode()->FindDeep("Lhs", true), 0);
    Frames(30);
    EXPECT_TRUE(root->IsInputEnable());
    EXPECT_EQ(screen->Selected(), -1);

    screen->OnClicked(Entry(1), 1);
    screen->OnClicked(screen->GetControl("Button_Start"), 0);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    question = TopMessage();
    question->OnClicked(question->GetNode()->FindDeep("Rhs", true), 0);
    ASSERT_TRUE(RunUntil([this] { return !sceneLoads.empty() && sceneLoads.back() == std::string("VXWorld"); }));
}

// The template's breeze sounds under the choice: a pick stops it before the friend's own
// sound, and a screen that ends without a pick takes it along.
TEST_F(FriendsSelect, TheBreezeLastsUntilAPickOrTheScreensEnd) {
    SoundLog soundLog;
    const std::string breeze = "sfx_friendsselect_ambient";
    auto contains = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    auto* friends = SQLiteDataManager::instance().GetMasterData<FriendsdataMaster>();
    std::const_pointer_cast<FriendsdataSQLData>(friends->Get<FriendsdataSQLData>(1))->sound_selected =
        "sfx_kobble_selected";
    UIFriendsSelect* screen = Open(0);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->ambientSound, breeze);
    EXPECT_TRUE(contains(soundLog.played, breeze));
    EXPECT_FALSE(contains(soundLog.stopped, breeze));
    soundLog.played.clear();
    screen->OnClicked(Entry(1), 1);
    EXPECT_TRUE(contains(soundLog.stopped, breeze));
    EXPECT_TRUE(contains(soundLog.played, "sfx_kobble_selected"));
    UIManager::instance()->RemoveUI(E_UI_LAYER_MAIN, screen->GetNode(), false);
    Frames(2);

    soundLog.stopped.clear();
    ASSERT_TRUE(Open(0));
    UIManager::instance()->RemoveUI(E_UI_LAYER_MAIN, UIFriendsSelect::instance->GetNode(), false);
    Frames(2);
    EXPECT_TRUE(contains(soundLog.stopped, breeze));
}

// Opened by a town's ending quest, the screen stands over the town whose flow waits for the
// choice: OK closes it and gives the input back, no scene is loaded under that flow, and the
// status bar stays hidden (taking taps again) for the next town's door and opening.
TEST_F(FriendsSelect, OverAStandingTownStartClosesTheScreen) {
    engine::Node* town = engine::Scenes::Active()->CreateRoot("World");
    town->AddComponent<WorldControl>()->SetEnabled(false);  // the town itself is not loaded here
    UIFriendsSelect* screen = Open(1);
    ASSERT_TRUE(screen);
    screen->OnClicked(Entry(2), 2);
    screen->OnClicked(screen->GetControl("Button_Start"), 0);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    const size_t loads = sceneLoads.size();
    UIMessagePopup* question = TopMessage();
    question->OnClicked(question->GetNode()->FindDeep("Rhs", true), 0);
    ASSERT_TRUE(
        RunUntil([] { return !UIManager::instance()->GetUIObject(E_UI_LAYER_MAIN, UIFriendsSelect::kTemplate); }));
    Frames(10);
    EXPECT_TRUE(root->IsInputEnable());
    EXPECT_EQ(sceneLoads.size(), loads);
    EXPECT_EQ(StatusBarState::current, UIManager::kCommonHide);
    engine::Destroy(town);
    Frames(1);
}

// A clip button shows wherever the row names a clip. One that cannot be played (here the
// device decodes no video) gives every clip button back and shows no surface; a row without
// an address has no button, and its slot's tap changes nothing.
TEST_F(FriendsSelect, ClipButtonsNeverStayDead) {
    auto* friends = SQLiteDataManager::instance().GetMasterData<FriendsdataMaster>();
    ASSERT_TRUE(friends);
    auto row = std::const_pointer_cast<FriendsdataSQLData>(friends->Get<FriendsdataSQLData>(1));
    ASSERT_TRUE(row);
    row->movie_url = "Assets/AssetBundles/Movies/friend_kobble.ogv";
    std::unique_ptr<device::Video> video = std::move(device::Get().video);
    UIFriendsSelect* screen = Open(1);
    ASSERT_TRUE(screen);
    engine::Node* clip = Entry(1)->FindDeep("Button_VideoClip", true);
    EXPECT_TRUE(Shown(Entry(1), "Button_VideoClip"));
    EXPECT_FALSE(Shown(Entry(2), "Button_VideoClip"));  // its row has no address
    screen->OnClicked(clip, 1);                         // the preparation fails
    Frames(3);
    EXPECT_TRUE(Tappable(clip));
    EXPECT_TRUE(Tappable(Entry(2)->FindDeep("Button_VideoClip", true)));
    EXPECT_FALSE(screen->GetControl("Texture_Video")->ActiveSelf());
    screen->OnClicked(Entry(2)->FindDeep("Button_VideoClip", true), 2);
    EXPECT_TRUE(Tappable(clip));
    device::Get().video = std::move(video);
}

// The first friend's packed clip, read from the movies bundle the build made, played through
// the desktop's decoder: after the preparation and a tenth of a second the surface shows the
// pictures at the clip's own rate (twice as fast at speed 2) and the buttons are dead; at the
// end the surface goes and the buttons come back. A second play is skipped halfway.
TEST_F(FriendsSelect, APackedClipPlaysToItsEndAndSkips) {
    auto bundleBytes = engine::ReadFileBytes(MABREL_CONTENT_CDN "/1.0/AOS/movies");
    ASSERT_TRUE(bundleBytes);
    auto bundle = engine::Bundle::FromBytes("movies", *bundleBytes);
    ASSERT_TRUE(bundle);
    auto clipBytes = bundle->Asset("friend_kobble.ogv");
    ASSERT_TRUE(clipBytes);
    auto* friends = SQLiteDataManager::instance().GetMasterData<FriendsdataMaster>();
    auto row = std::const_pointer_cast<FriendsdataSQLData>(friends->Get<FriendsdataSQLData>(1));
    row->movie_url = "Assets/AssetBundles/Movies/friend_kobble.ogv";
    std::unique_ptr<device::Video> before = std::move(device::Get().video);
    device::Get().video = local::TheoraVideo();
    UIFriendsSelect* screen = Open(1);
    ASSERT_TRUE(screen && screen->videoPlayer);
    // The content is served from a table of its own from here on (the screen has its templates).
    engine::Node* content = engine::Scenes::Persistent().CreateRoot("ClipContent");
    auto* table = content->AddComponent<ToolResourceManager>();
    table->lstObject().emplace_back("friend_kobble.ogv", clipBytes);

    engine::Node* clip = Entry(1)->FindDeep("Button_VideoClip", true);
    engine::Node* surface = screen->GetControl("Texture_Video");
    VideoPlayer& player = *screen->videoPlayer;
    screen->OnClicked(clip, 1);
    EXPECT_FALSE(Tappable(clip));
    ASSERT_TRUE(RunUntil([&] { return player.IsPlaying(); }, 5));
    EXPECT_TRUE(surface->ActiveSelf());
    EXPECT_FALSE(Tappable(Entry(2)->FindDeep("Button_VideoClip", true)));
    const int start = player.FramesShown();
    Frames(60);  // one second at the clip's 20 pictures a second
    EXPECT_NEAR(player.FramesShown() - start, 20, 1);
    player.playbackSpeed = 2;
    Frames(30);
    EXPECT_NEAR(player.FramesShown() - start, 40, 2);
    player.playbackSpeed = 1;
    for (int i = 0; i < 60 * 12 && player.IsPlaying(); ++i) Frames(1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(surface->ActiveSelf());
    EXPECT_TRUE(Tappable(clip));
    EXPECT_EQ(player.FramesShown(), 168);  // the recipe's 8.4 seconds

    screen->OnClicked(clip, 1);
    ASSERT_TRUE(RunUntil([&] { return player.IsPlaying(); }, 5));
    Frames(30);
    screen->OnClicked(surface->FindDeep("Button_Skip", true), 0);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(surface->ActiveSelf());
    EXPECT_TRUE(Tappable(clip));
    Frames(2);
    EXPECT_FALSE(surface->ActiveSelf());

    engine::Engine::Destroy(content);
    Frames(1);
    device::Get().video = std::move(before);
}

// The farewell's quest ends under the screen and shows the lobby again: the status bar, which
// would stand over the title, is hidden again on the next frame.
TEST_F(FriendsSelect, StatusBarStaysHidden) {
    UIFriendsSelect* screen = Open(1);
    ASSERT_TRUE(screen);
    EXPECT_EQ(StatusBarState::current, UIManager::kCommonHide);
    UIManager::instance()->SetMainUIState(UIManager::kMainShow, UIManager::kCommonShow, true);
    EXPECT_EQ(StatusBarState::current, UIManager::kCommonShow);
    Frames(2);
    EXPECT_EQ(StatusBarState::current, UIManager::kCommonHide);
}

}  // namespace
