// The lobby's menu and town navigation, by pointer presses on the real widgets against the
// local server: the HUD slides, the side menu, the play and star-map buttons, the town buttons.

#include <chrono>
#include <optional>
#include <set>

#include "content/Event.pb.h"
#include "content/Mail.pb.h"
#include "content/Mission.pb.h"
#include "content/System.pb.h"
#include "content/World.pb.h"
#include "engine/anim/tween_component.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/characters/gacha/ui_gacha.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/date_time.h"
#include "game/core/game_data_manager.h"
#include "game/core/player_place.h"
#include "game/core/preferences.h"
#include "game/core/push_cache.h"
#include "game/core/sequential_action.h"
#include "game/core/time_manager.h"
#include "game/core/tutorial_hooks.h"
#include "game/lobby/ui_main_menu.h"
#include "game/lobby/ui_main_navigation.h"
#include "game/lobby/ui_main_status.h"
#include "game/platform/admob_manager.h"
#include "game/platform/device.h"
#include "game/quest/ui_quest.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/screens/stage/ui_result_clear.h"
#include "game/screens/stage/ui_star_map_popup.h"
#include "game/social/post/ui_post.h"
#include "game/social/ui_ranking_list.h"
#include "game/store/shops/ui_heart_shop.h"
#include "game/store/shops/ui_store_popups.h"
#include "game/town_ui/ui_room_deco.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/screens.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_input.h"
#include "game_ui/sound_log.h"
#include "local/device/desktop.h"
#include "stage_screen_fixture.h"

namespace {

class Lobby : public StageScreenTest {
protected:
    void SetUp() override {
        StageScreenTest::SetUp();
        Sound::Install(&soundLog);  // over the common root's sound manager
        BeforeMenu();
        // The houses of world 1: with no clear-house table every town would read as cleared.
        auto& masters = SQLiteDataManager::instance();
        auto* houses = masters.GetMasterData<ClearhousedataMaster>();
        if (!houses) houses = masters.RegistMasterData<ClearhousedataMaster>();
        for (int town = 1; town <= 9; ++town) {
            auto row = std::make_shared<ClearhousedataSQLData>();
            row->id = town;
            houses->GetDataList().Set(town, row);
        }
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
        UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
        Frames(2);
    }
    // What the login left cached before the menu first runs.
    virtual void BeforeMenu() {}
    void TearDown() override {
        StageScreenTest::TearDown();
        SQLiteDataManager::instance().UnInit();
    }
    UIMainMenu* Menu() { return UIMainMenu::instance; }
    engine::Vec2 Offset(const char* group) {
        return Menu()->GetControl(group)->GetComponent<engine::UIAnchor>()->pixelOffset;
    }
    SoundLog soundLog;
    std::vector<std::string>& sounds = soundLog.played;
};

TEST_F(Lobby, ClicksWaitForThePostLoginSequenceAndTheHudToSlideIn) {
    // Idle after set-up: every group at its hidden offset, and taps do nothing yet.
    EXPECT_EQ(Offset("Bottom"), engine::Vec2(0, -500));
    EXPECT_EQ(Offset("Left"), engine::Vec2(-500, 0));
    EXPECT_EQ(Offset("TopRightButtons"), engine::Vec2(1500, 0));
    ShowLobby();
    EXPECT_EQ(Menu()->GetState(), E_MAIN_UI_STATE_SHOW);
    EXPECT_EQ(Offset("Bottom"), engine::Vec2(0, 0));
    EXPECT_EQ(Offset("Left"), engine::Vec2(0, 0));
    // SHOW from anywhere but the town view snaps the navigation far off.
    EXPECT_EQ(Offset("Anchor_MyTown"), engine::Vec2(0, 1500));
    ASSERT_TRUE(Tap(Menu(), "Button_StarMap"));
    // The map is built over several frames after the tap, past the first idle one.
    EXPECT_TRUE(RunUntil([] { return UIStarMapPopup::instance != nullptr; }));
}

TEST_F(Lobby, AStatusBarStateAskedBeforeTheBarOpensReachesItWhenItDoes) {
    ShowLobby();
    auto* ui = UIManager::instance();
    ui->RemoveUIAll(E_UI_LAYER_COMMON);
    Frames(1);
    ui->SetMainUIState(UIManager::kMainHide, UIManager::kCommonHide);
    auto* bar =
        dynamic_cast<UIMainStatus*>(ui->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE));
    ASSERT_NE(bar, nullptr);
    Frames(2);
    EXPECT_EQ(bar->commonUIState(), E_COMMONUI_STATE_HIDE);
}

TEST_F(Lobby, TheSequenceEndsWithTheQuestBoardAndHoldsUntilItCloses) {
    // Stage 3, houses left to build: the board opens once the other popups are done.
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_Quest") != nullptr; }));
    Frames(60);
    EXPECT_TRUE(Menu()->IsLoginProcess());
    // A step queued meanwhile runs once the lobby has opened, after its parameter check.
    SequentialActionContoller* queue = SequentialActionContoller::instance();
    ASSERT_NE(queue, nullptr);
    EXPECT_TRUE(queue->HasNextAction());
    int queuedRuns = 0;
    queue->AddAction(LobbyActionPriority::OpenLevel, [&queuedRuns](NextAction next) {
        ++queuedRuns;
        next();
    });
    Menu()->OnClicked(Menu()->GetControl("Button_GameStart"), 0);  // the menu waits meanwhile
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(UIGameStart::instance);
    EXPECT_EQ(queuedRuns, 0);
    ASSERT_TRUE(Tap(Popup("UI_Quest"), "Button_Close"));
    EXPECT_TRUE(RunUntil([this] { return !Menu()->IsLoginProcess(); }));
    EXPECT_EQ(queuedRuns, 1);
    EXPECT_FALSE(queue->HasNextAction());
}

// A press that another screen asks of the menu (the new players' board's shortcut to Play)
// while the sequence holds the taps comes once the sequence is over.
TEST_F(Lobby, AButtonPressedForAnotherScreenWaitsForTheSequencesEnd) {
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_Quest") != nullptr; }));
    Frames(60);  // the board's opening, after which its close button takes the tap
    ASSERT_TRUE(LobbyActions::PressButton());
    LobbyActions::PressButton()("Button_GameStart");
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(UIGameStart::instance);
    ASSERT_TRUE(Tap(Popup("UI_Quest"), "Button_Close"));
    EXPECT_TRUE(RunUntil([] { return UIGameStart::instance != nullptr; }));
    EXPECT_FALSE(Menu()->IsLoginProcess());
}

// The new players' shortcut to the next stage runs the lobby's game-start action: the stage
// entry opens, held like a press until the sequence is over, with no play-button voice.
TEST_F(Lobby, TheShortcutToTheNextStageStartsItWithoutThePlayButtonsPress) {
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_Quest") != nullptr; }));
    Frames(60);
    sounds.clear();
    LobbyActions::PressButton()(LobbyActions::kGameStart);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(UIGameStart::instance);
    ASSERT_TRUE(Tap(Popup("UI_Quest"), "Button_Close"));
    EXPECT_TRUE(RunUntil([] { return UIGameStart::instance != nullptr; }));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "kob_34"), 0);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sfx_003"), 0);
}

// The board's quest rows that a player can see: shown, not faded out, not the video row.
int VisibleQuestRows(UIBase* board) {
    int rows = 0;
    engine::Node* grid = board ? board->GetControl("QuestGrid") : nullptr;
    if (!grid) return 0;
    for (const auto& child : grid->Children()) {
        engine::Node* row = child.get();
        engine::Node* body = row->ActiveInHierarchy() ? YUUtils::FindGameObject(row, "Button_QuestList") : nullptr;
        auto* widget = body ? body->GetComponent<engine::UIWidget>() : nullptr;
        engine::Node* video = body ? YUUtils::FindGameObject(body, "Advertisement") : nullptr;
        rows += widget && widget->FinalAlpha() > 0.05f && !(video && video->ActiveInHierarchy());
    }
    return rows;
}

// A finished row slides off the board before the bar fills, whether the next group's row
// follows or the episode's clear screen does: what follows comes once the row has gone.
TEST_F(Lobby, AFinishedRowLeavesBeforeTheNextRowOrTheEpisodesEndComes) {
    ShowLobby();
    // Town 1's first three episodes, of two quest groups each, the second after the first.
    auto& masters = SQLiteDataManager::instance();
    auto* groups = masters.GetMasterData<EpisodequestdataMaster>();
    if (!groups) groups = masters.RegistMasterData<EpisodequestdataMaster>();
    auto* episodes = masters.GetMasterData<ClearepisodedataMaster>();
    if (!episodes) episodes = masters.RegistMasterData<ClearepisodedataMaster>();
    for (int episode = 1; episode <= 3; ++episode) {
        for (int order = 1; order <= 2; ++order) {
            auto row = std::make_shared<EpisodequestdataSQLData>();
            row->id = episode * 100 + order;
            row->friend_id = 1;
            row->episode = episode;
            row->order = order;
            row->description = "text_quest_group_" + std::to_string(row->id) + "_desc";
            row->quest_id_1 = 1000000 + episode * 10000 + order * 100 + 1;
            row->quest_ids = std::to_string(row->quest_id_1) + ";" + std::to_string(row->quest_id_1 + 1);
            if (order == 2) row->condition_type = "1", row->condition_value = std::to_string(row->id - 1);
            groups->GetDataList().Set(row->id, row);
        }
        auto clear = std::make_shared<ClearepisodedataSQLData>();
        clear->id = episode;
        clear->friendnum = 1;
        clear->episodenum = episode;
        episodes->GetDataList().Set(clear->id, clear);
    }
    struct Case {
        int episode;
        std::map<int, E_QUEST_LIST_TYPE> states;
        const char* next;  // the screen that follows, or none: the next row
    };
    const Case cases[] = {
        {1, {{101, E_QUEST_LIST_TYPE_WAIT_REMOVE}, {102, E_QUEST_LIST_TYPE_ADDED}}, nullptr},
        {2, {{201, E_QUEST_LIST_TYPE_COMPLETEQUEST}, {202, E_QUEST_LIST_TYPE_WAIT_REMOVE}}, "UI_ClearEpisode"},
    };
    for (const Case& c : cases) {
        UserDataManager::SetCurrentEpisode(c.episode);
        for (auto [group, state] : c.states) User().SetEPQuestState(group, state);
        Menu()->OnClicked(Menu()->GetControl("Button_Quest"), 0);
        ASSERT_TRUE(RunUntil([&] { return VisibleQuestRows(Popup("UI_Quest")) > 0; })) << c.episode;
        int emptyFrames = 0, frames = 0;
        for (; frames < 1200; ++frames) {
            UIQuest* board = dynamic_cast<UIQuest*>(Popup("UI_Quest"));
            if (c.next ? Screen(E_UI_LAYER_COMMON, c.next) != nullptr
                       : board && board->questList().GetObj(102) != nullptr)
                break;
            emptyFrames += VisibleQuestRows(board) == 0;
            Frames(1);
        }
        EXPECT_LT(frames, 1200) << "episode " << c.episode << ": the next state never came";
        EXPECT_GT(emptyFrames, 0) << "episode " << c.episode << ": the finished row never left";
        if (c.next) Tap(Screen(E_UI_LAYER_COMMON, c.next), "Button_Confirm");
        if (Popup("UI_Quest")) Tap(Popup("UI_Quest"), "Button_Close");
        Frames(60);
    }
}

TEST_F(Lobby, TheQuestButtonsOpenTheBoardLaterOnTheirMenuAndTheSeasonsFirstTown) {
    ShowLobby();
    ASSERT_FALSE(Popup("UI_Quest"));
    WorldControl::set_worldType(2);
    engine::Node button("Button_SecretTool");
    Menu()->OnClicked(&button, 0);
    // The board is on its way, not there yet, and a second tap meanwhile adds none.
    EXPECT_FALSE(Popup("UI_Quest"));
    EXPECT_TRUE(UIManager::instance()->IsUIReserved(E_UI_LAYER_POPUP, "UI_Quest"));
    Menu()->OnClicked(&button, 0);
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_Quest") != nullptr; }));
    Frames(30);
    int boards = 0;
    for (int i = 0; i < UIManager::instance()->GetUICount(E_UI_LAYER_POPUP); ++i)
        if (auto* obj = UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, i); obj && obj->GetComponent<UIQuest>())
            ++boards;
    EXPECT_EQ(boards, 1);
    auto* board = dynamic_cast<UIQuest*>(Popup("UI_Quest"));
    ASSERT_TRUE(board);
    EXPECT_EQ(board->selectedMenu(), E_QUEST_MENU_SECRET_INVENTORY);
    EXPECT_EQ(board->selectedTown(), 10);
    WorldControl::set_worldType(1);
}

// The two ranking rewards of ended seasons open the reward popup one after the other, each
// with its own title and the reward's name, and each notice is dropped once its popup closed.
class RankingRewards : public Lobby {
protected:
    void BeforeMenu() override {
        sunrise.mutable_reward()->set_itemtype(Velmor::Enum::GEM_ITEM);
        sunrise.mutable_reward()->set_itemqty(30);
        match.mutable_reward()->set_itemtype(Velmor::Enum::GEM_ITEM);
        match.mutable_reward()->set_itemqty(40);
        PushCache::Set(sunrise);
        PushCache::Set(match);
    }
    Velmor::Event::RazorivEvent_RankingRewardPush sunrise;
    Velmor::Event::StageGroupRankMatchEvent_RankingRewardPush match;
};

TEST_F(RankingRewards, OpenTheRewardPopupInTurnWithTheirOwnTitles) {
    for (const char* title : {"text_mail_event_razoriv_reward", "text_mail_event_stage_group_rank_match"}) {
        ASSERT_TRUE(RunUntil([this] { return Popup("UI_RewardPopup") != nullptr; }));
        Frames(30);
        EXPECT_EQ(Text(Popup("UI_RewardPopup"), "Label_Title"), YUUtils::GetText(title));
        EXPECT_NE(Text(Popup("UI_RewardPopup"), "Label_Message").find(ItemUtil::GetItemName(&sunrise.reward())),
                  std::string::npos);
        ASSERT_TRUE(Tap(Popup("UI_RewardPopup"), "Confirm_Button"));
        ASSERT_TRUE(RunUntil([this] { return Popup("UI_RewardPopup") == nullptr; }));
    }
    EXPECT_TRUE(RunUntil([this] { return Popup("UI_Quest") != nullptr; }));
    EXPECT_FALSE(PushCache::Has("Velmor.Event.RazorivEvent_RankingRewardPush"));
    EXPECT_FALSE(PushCache::Has("Velmor.Event.StageGroupRankMatchEvent_RankingRewardPush"));
}

// The day's popup: a leaderboard opens as the weekend's popup on its board's tab, a type the
// lobby has no screen for opens nothing; either way the notice is confirmed and dropped, and
// the sequence goes on to the quest board.
struct DailyCase {
    Velmor::Enum::DailyPopupType type;
    const char* screen;  // none for a type without a screen
    E_FRIENDSLIST_TAB tab;
};
class DailyPopup : public Lobby, public testing::WithParamInterface<DailyCase> {
protected:
    void BeforeMenu() override {
        Velmor::System::DailyPopupPush push;
        push.set_dailypopuptype(GetParam().type);
        push.set_dayofmonth(14);
        PushCache::Set(push);
        UIRankingList::m_eFriendsListTab = E_FRIENDSLIST_TAB_BADGE;
    }
};

TEST_P(DailyPopup, OpensItsScreenThenIsConfirmedAndDropped) {
    const DailyCase& c = GetParam();
    if (c.screen) {
        ASSERT_TRUE(RunUntil([&] { return Popup(c.screen) != nullptr; }));
        Frames(30);
        EXPECT_TRUE(PushCache::Has("Velmor.System.DailyPopupPush"));  // held until the screen closes
        EXPECT_EQ(UIRankingList::m_eFriendsListTab, c.tab);
        EXPECT_FALSE(UIRankingList::isWeekendPopup);  // taken by the board: no lesson over it
        ASSERT_TRUE(Tap(Popup(c.screen), "Button_Close"));
    }
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_Quest") != nullptr; }));
    EXPECT_FALSE(PushCache::Has("Velmor.System.DailyPopupPush"));
    EXPECT_FALSE(Popup("UI_RankingList"));
}

INSTANTIATE_TEST_SUITE_P(
    Lobby, DailyPopup,
    testing::Values(DailyCase{Velmor::Enum::DECO_LEADERBOARD_POPUP, "UI_RankingList", E_FRIENDSLIST_TAB_DECO_POINT},
                    DailyCase{Velmor::Enum::MAIN_STAGE_LEADERBOARD_POPUP, "UI_RankingList", E_FRIENDSLIST_TAB_STAGE},
                    DailyCase{static_cast<Velmor::Enum::DailyPopupType>(9), nullptr, E_FRIENDSLIST_TAB_BADGE}));

// The menu's marks read the pushes and the event icons as they stand.
TEST_F(Lobby, TheMailCountReadsNForNewMailAndOtherwiseTheCountEvenZero) {
    struct Case {
        bool isNew;
        int count;
        const char* shown;
    };
    for (const Case& c : {Case{true, 7, "N"}, Case{false, 0, "0"}, Case{false, 12, "12"}}) {
        Velmor::Mail::MailCountSyncPush push;
        push.set_isnew(c.isNew);
        push.set_totalmailcnt(c.count);
        PushCache::Set(push);
        Menu()->UpdateMailCount();
        EXPECT_EQ(Text(Menu(), "PostCount"), c.shown) << c.count;
        EXPECT_TRUE(Shown(Menu(), "PostCountBG")) << c.count;
    }
}

// While the mailbox stands the bar counts decoration bells and a ticket draw from it leaves
// the music alone; once it goes the bar counts the usual bells again.
TEST_F(Lobby, TheMailboxCountsDecorationBellsWhileItStands) {
    ShowLobby();
    ASSERT_TRUE(UIMainStatus::instance);
    ASSERT_TRUE(Tap(Menu(), "Button_Post"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_Post") != nullptr; }));
    EXPECT_EQ(UIMainStatus::instance->bellType(), E_MAIN_BELL_TYPE::DECO);
    EXPECT_TRUE(UIGacha::isLobbyBGM);
    Popup("UI_Post")->OnCloseUINow();
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_Post") == nullptr; }));
    Frames(2);  // the screen's object goes at the end of the frame
    EXPECT_EQ(UIMainStatus::instance->bellType(), E_MAIN_BELL_TYPE::NORMAL);
    EXPECT_FALSE(UIGacha::isLobbyBGM);
}

// A mailbox left open counts its mails down from the box's reply: neither another order nor
// a mail taken, both of which lay the rows out again, gives the others back the time that has
// passed.
class OpenMailbox : public Lobby {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "bell": 100, "hp": 5},
            "mails": [{"box": "gift", "type": "COMMON_GIFT", "titleKey": "text_post_gift_welcome",
                       "reward": {"type": 100, "sid": 1, "qty": 10}, "remainMillis": 18000000},
                      {"box": "gift", "type": "COMMON_GIFT", "titleKey": "text_post_gift_bells",
                       "reward": {"type": 400, "sid": 1, "qty": 500}, "remainMillis": 259200000}]}})";
    }
    // The shown row whose reward reads with the given count ("x10"), or null.
    engine::Node* RowOf(UIBase* post, const std::string& desc) {
        for (int i = 1; i <= UIPost::kListPool; ++i) {
            engine::Node* row = post->GetNode()->FindDeep(engine::Format("Button_List_{0}", i));
            if (!row || !row->ActiveInHierarchy()) continue;
            auto* label = YUUtils::FindComponent<engine::UILabel>(row, "Label_Desc");
            if (label && label->Text().ends_with(desc)) return row;
        }
        return nullptr;
    }
    // Its countdown, or "<none>".
    std::string TimeOf(UIBase* post, const std::string& desc) {
        engine::Node* row = RowOf(post, desc);
        auto* time = row ? YUUtils::FindComponent<engine::UILabel>(row, "Label_Time") : nullptr;
        return time ? time->Text() : "<none>";
    }
};

TEST_F(OpenMailbox, TheCountdownsRunFromTheReplyThroughASortAndATakenMail) {
    ShowLobby();
    ASSERT_TRUE(TimeManager::instance());
    ASSERT_TRUE(Tap(Menu(), "Button_Post"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_Post") && TimeOf(Popup("UI_Post"), "x10") != "<none>"; }));
    UIBase* post = Popup("UI_Post");
    const std::string fiveHours = TimeOf(post, "x10");
    EXPECT_TRUE(fiveHours == UIPost::RemainText(5 * 3600000LL) || fiveHours == UIPost::RemainText(5 * 3600000LL - 1))
        << fiveHours;
    // Two hours later the gems have three left, whatever lays the rows out again.
    TimeManager::instance()->SyncWithServerTime(TimeManager::UtcNow() + std::chrono::hours(2));
    const std::set<std::string> threeHours{UIPost::RemainText(3 * 3600000LL), UIPost::RemainText(3 * 3600000LL - 1)};
    ASSERT_TRUE(Tap(post, "Button_Sort (2)", 2));
    // The rows' countdowns tick on their own second: give the relaid list one to show it.
    EXPECT_TRUE(RunUntil([&] { return threeHours.contains(TimeOf(post, "x10")); })) << TimeOf(post, "x10");
    ASSERT_TRUE(TapNode(RowOf(post, "x500")->FindDeep("Button_Receive", true), 2));
    ASSERT_TRUE(RunUntil([this, post] { return RowOf(post, "x500") == nullptr; }));
    EXPECT_TRUE(threeHours.contains(TimeOf(post, "x10"))) << TimeOf(post, "x10");
}

// Receive-all takes taps only where its box holds something to take; its label stays white
// and only its rim tells the two apart (blue over the button, grey on the dimmed one).
TEST_F(OpenMailbox, ReceiveAllKeepsAWhiteLabelAndDimsOnlyItsRim) {
    ShowLobby();
    ASSERT_TRUE(Tap(Menu(), "Button_Post"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_Post") && TimeOf(Popup("UI_Post"), "x10") != "<none>"; }));
    UIBase* post = Popup("UI_Post");
    auto* label = YUUtils::FindComponent<engine::UILabel>(post->GetNode(), "Label_ReceiveAll");
    ASSERT_TRUE(label);
    auto* button = post->GetControl("Button_ReceiveAll");
    ASSERT_TRUE(button);
    struct Case {
        const char* tab;
        bool on;
        const char* rim;
    };
    for (const Case& c : {Case{"Button_Tab (2)", false, "acacac"}, Case{"Button_Tab (1)", true, "258ec0"}}) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(Tap(post, c.tab, 2));
        EXPECT_EQ(button->GetComponent<engine::Collider>()->Enabled(), c.on);
        EXPECT_EQ(label->GetColor(), UIBase::GetColorFromString("ffffff"));
        EXPECT_EQ(label->EffectColor(), UIBase::GetColorFromString(c.rim));
    }
}

// The coupon rows are made anew from each reply of the box: a reply that brings no coupon
// notice leaves no coupon row, while a mail taken out of the kept reply keeps the rows.
class CouponMailbox : public OpenMailbox {
protected:
    std::string ScenarioJson() const override {
        std::string json = OpenMailbox::ScenarioJson();
        json.pop_back();  // the closing brace: the coupon event goes beside the player
        return json + R"(, "events": [{"type": "HP_TIME_PASS_DISCOUNT_COUPON_MAIL", "pushes": [
            {"type": "Velmor.Event.HPTimePassDiscountCouponEvent_NotiPush", "on": ["mailbox"],
             "body": {"remainMillis": 7200000}}]}]})";
    }
};

TEST_F(CouponMailbox, EachReplyMakesTheCouponRowsAnewAndATakenMailKeepsThem) {
    ShowLobby();
    ASSERT_TRUE(Tap(Menu(), "Button_Post"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_Post") && TimeOf(Popup("UI_Post"), "x10") != "<none>"; }));
    auto* post = dynamic_cast<UIPost*>(Popup("UI_Post"));
    ASSERT_TRUE(post);
    ASSERT_EQ(post->couponMails().size(), 1u);
    EXPECT_EQ(post->couponMails()[0].mailtype(), Velmor::Enum::HP_TIME_PASS_DISCOUNT_COUPON);
    EXPECT_FALSE(NetworkControl::IsCachedMessage<Velmor::Event::HPTimePassDiscountCouponEvent_NotiPush>());
    // A mail taken: the rows are laid out again from the kept reply, the coupon with them.
    ASSERT_TRUE(TapNode(RowOf(post, "x500")->FindDeep("Button_Receive", true), 2));
    ASSERT_TRUE(RunUntil([this, post] { return RowOf(post, "x500") == nullptr; }));
    EXPECT_EQ(post->couponMails().size(), 1u);
    // A reply without the notice: the coupon has left the box.
    post->SetInfo(post->enterMailBoxRes());
    EXPECT_TRUE(post->couponMails().empty());
    // The next reply that brings it shows it again.
    post->RequestRefresh();
    EXPECT_TRUE(RunUntil([post] { return post->couponMails().size() == 1u; }));
}

// A watched advert in the mailbox and on the quest board is thanked with the small popup, as in
// the heart shop: the video's end is told in passing, not asked to be confirmed in a box.
TEST_F(OpenMailbox, AWatchedAdvertIsThankedWithTheSmallPopup) {
    local::DesktopState() = {};
    device::Install(local::DesktopServices(device::GameHost()));
    // The desktop's video is watched to its end a frame later.
    device::SetPanelPresenter([](device::Panel panel) {
        engine::Engine::Post([panel = std::move(panel)] {
            if (panel.done) panel.done(true);
        });
    });
    ShowLobby();
    AdmobManager* ads = AdmobManager::instance();
    ads->Init();
    ASSERT_TRUE(RunUntil([ads] {
        AdmobObject* slot = ads->Slot(AdmobType::PostBox);
        return slot && slot->state() == AdmobState::Loaded;
    }));
    auto thanked = [this](const char* place) {
        SCOPED_TRACE(place);
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_ad_common_popup_1"));
        ASSERT_TRUE(TopMessage()->Data());
        EXPECT_EQ(TopMessage()->Data()->eSizeState, E_MSG_POPUP_STATE_SMALL);
        TopMessage()->OnCloseUINow();
        Frames(2);
    };

    ASSERT_TRUE(Tap(Menu(), "Button_Post"));
    auto advertButton = [this]() -> engine::Node* {
        UIBase* post = Popup("UI_Post");
        engine::Node* button = post ? post->GetNode()->FindDeep("Button_Ad", true) : nullptr;
        return button && button->ActiveInHierarchy() ? button : nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return advertButton() != nullptr; }));
    Frames(10);
    ASSERT_TRUE(TapNode(advertButton(), 2));
    thanked("mailbox");
    Popup("UI_Post")->OnCloseUINow();
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_Post") == nullptr; }));

    Menu()->OnClicked(Menu()->GetControl("Button_Quest"), 0);
    auto questAdvert = [this]() -> engine::Node* {
        auto* board = dynamic_cast<UIQuest*>(Popup("UI_Quest"));
        engine::Node* row = board ? board->questList().GetObj(0) : nullptr;
        engine::Node* button = row ? row->FindDeep("Button_Advertisement", true) : nullptr;
        return button && button->ActiveInHierarchy() ? button : nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return questAdvert() != nullptr; }));
    // The advert row shows the advert's own picture, whatever a quest row left in its slot.
    auto* icon = YUUtils::FindComponent<engine::UISprite>(questAdvert()->Parent()->Parent(), "Texture_Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->SpriteName(), "icon_store_advert");
    Frames(60);
    ASSERT_TRUE(TapNode(questAdvert(), 2));
    thanked("quest board");
    device::SetPanelPresenter(nullptr);
}

// An advert watched from the heart shop earns its heart even when the shop has closed while
// the video played: the claim does not wait for the screen that offered it.
class FewHearts : public Lobby {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "bell": 100, "hp": 2}}})";
    }
};

TEST_F(FewHearts, AHeartShopAdvertWatchedAfterTheShopClosedStillEarnsItsHeart) {
    local::DesktopState() = {};
    device::Install(local::DesktopServices(device::GameHost()));
    std::optional<device::Panel> playing;  // the video, held until the test ends it
    device::SetPanelPresenter([&playing](device::Panel panel) { playing = std::move(panel); });
    ShowLobby();
    AdmobManager* ads = AdmobManager::instance();
    ads->Init();
    ASSERT_TRUE(RunUntil([ads] {
        AdmobObject* slot = ads->Slot(AdmobType::HeartShop);
        return slot && slot->state() == AdmobState::Loaded;
    }));
    UIHeartShop::Open(true);
    auto advertButton = [] {
        engine::Node* button = UIHeartShop::instance ? UIHeartShop::instance->GetControl("Button_Ad") : nullptr;
        return button && button->ActiveInHierarchy() ? button : nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return advertButton() != nullptr; }));
    Frames(30);
    const int hearts = User().GetHeartCount();
    ASSERT_TRUE(TapNode(advertButton(), 2));
    ASSERT_TRUE(RunUntil([&] { return playing.has_value(); }));
    ASSERT_EQ(playing->kind, "advert");
    UIHeartShop::instance->OnCloseUINow();
    ASSERT_TRUE(RunUntil([] { return UIHeartShop::instance == nullptr; }));
    if (playing->done) playing->done(true);
    ASSERT_TRUE(RunUntil([&] { return User().GetHeartCount() == hearts + 1; }));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_ad_common_popup_1"));
    device::SetPanelPresenter(nullptr);
}

// A box of a dozen gifts, scrolled half way: taking a mail leaves the list where it was, and
// only a sort or a tab the player picks starts it over.
class FullMailbox : public OpenMailbox {
protected:
    std::string ScenarioJson() const override {
        std::string mails;
        for (int i = 1; i <= 12; ++i)
            mails +=
                std::string(i == 1 ? "" : ",") +
                R"({"box": "gift", "type": "COMMON_GIFT", "titleKey": "text_post_gift_welcome", "reward": {"type": 100, "sid": 1, "qty": )" +
                std::to_string(100 + i) + R"(}, "remainMillis": )" + std::to_string(3600000LL * (30 - i)) + "}";
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "bell": 100, "hp": 5}, "mails": [)" +
               mails + "]}}";
    }
    engine::Node* GiftList(UIBase* post) {
        return post->GetNode()->FindDeep("ListViewRoot_Gift")->FindDeep("ListView");
    }
};

TEST_F(FullMailbox, ATakenMailLeavesTheListWhereItWasAndASortStartsItOver) {
    ShowLobby();
    ASSERT_TRUE(Tap(Menu(), "Button_Post"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_Post") && RowOf(Popup("UI_Post"), "x112") != nullptr; }));
    UIBase* post = Popup("UI_Post");
    auto* scroll = GiftList(post)->GetComponent<engine::UIScrollView>();
    ASSERT_TRUE(scroll);
    Frames(2);
    const float start = GiftList(post)->LocalPosition().y;
    scroll->SetDragAmount(0, 0.5f);
    Frames(2);
    const float scrolled = GiftList(post)->LocalPosition().y;
    ASSERT_GT(scrolled, start + 100);
    // The newest first: half way down the rows of 106 and 105 stand in view.
    engine::Node* row = RowOf(post, "x106");
    ASSERT_TRUE(row);
    ASSERT_TRUE(TapNode(row->FindDeep("Button_Receive", true), 2));
    ASSERT_TRUE(RunUntil([this, post] { return RowOf(post, "x106") == nullptr; }));
    Frames(2);
    EXPECT_NEAR(GiftList(post)->LocalPosition().y, scrolled, 1);
    EXPECT_TRUE(RowOf(post, "x105"));
    ASSERT_TRUE(Tap(post, "Button_Sort (2)", 2));
    EXPECT_NEAR(GiftList(post)->LocalPosition().y, start, 1);
}

// An empty gift box tells so and offers the invite, unless the offer of an advert stands in it;
// a friend's heart request asks with its two buttons alone.
class EmptyGiftBox : public Lobby {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "bell": 100, "hp": 5},
            "mails": [{"box": "post", "type": "REQUEST_HP", "titleKey": "text_post_request_heart",
                       "sender": "friend-pia", "remainMillis": 252000000}]},
            "friends": [{"userKey": "friend-pia", "name": "Pia", "stage": 20, "world": 1, "town": 2}]})";
    }
};

TEST_F(EmptyGiftBox, TheEmptyTextAndTheInviteShowOnlyWithoutAnAdvertRow) {
    ShowLobby();
    for (const bool advert : {true, false}) {
        SCOPED_TRACE(advert);
        if (advert) {
            Velmor::System::AdMailBoxNotiPush ad;
            ad.set_adid("mailbox-ad-1");
            PushCache::Set(ad);
        } else {
            PushCache::Remove(Velmor::System::AdMailBoxNotiPush::descriptor()->full_name());
        }
        ASSERT_TRUE(Tap(Menu(), "Button_Post"));
        // The reply has come once the friends' tab counts its one mail.
        auto counted = [this] {
            UIBase* post = Popup("UI_Post");
            engine::Node* tab = post ? post->GetControl("Button_Tab (2)") : nullptr;
            auto* count = tab ? YUUtils::FindComponent<engine::UILabel>(tab, "Label_Count") : nullptr;
            return count && count->Text() == "(1)";
        };
        ASSERT_TRUE(RunUntil(counted));
        UIBase* post = Popup("UI_Post");
        EXPECT_EQ(Text(post, "Label_NoGift"), advert ? "" : YUUtils::GetText("text_post_008"));
        EXPECT_EQ(post->GetControl("Button_Invite")->ActiveSelf(), !advert);
        if (advert) {
            // The heart request: OK and cancel, and no close button beside them.
            ASSERT_TRUE(Tap(post, "Button_Tab (2)", 2));
            engine::Node* request = post->GetNode()->FindDeep("ListViewRoot_Post")->FindDeep("Button_Receive", true);
            ASSERT_TRUE(TapNode(request, 2));
            ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
            UIMessagePopup* question = TopMessage();
            EXPECT_TRUE(question->GetControl("Lhs")->ActiveSelf());
            EXPECT_TRUE(question->GetControl("Rhs")->ActiveSelf());
            EXPECT_FALSE(question->GetControl("Close_Button")->ActiveSelf());
            ASSERT_TRUE(Tap(question, "Lhs", 2));
        }
        post->OnCloseUINow();
        ASSERT_TRUE(RunUntil([this] { return Popup("UI_Post") == nullptr; }));
        Frames(2);
    }
}

TEST_F(Lobby, TheAdvertGiftIsReadyAtZeroBlankBelowAndCountsTheHoursWithinTheDay) {
    engine::Node* ad = Menu()->GetControl("Button_Ad");
    ASSERT_TRUE(ad);
    auto faces = [ad] { return std::pair(ad->Find("Waiting")->ActiveSelf(), ad->Find("Ready")->ActiveSelf()); };
    Menu()->UpdateAdvertisementTime(0);
    EXPECT_EQ(faces(), std::pair(false, true));
    Menu()->UpdateAdvertisementTime(-5);
    EXPECT_EQ(faces(), std::pair(false, false));
    // A day and an hour, and a little over so that the first tick still reads the whole hour.
    Menu()->UpdateAdvertisementTime((25 * 3600 + 0.5) * 1000);
    Frames(2);
    EXPECT_EQ(faces(), std::pair(true, false));
    EXPECT_EQ(Text(Menu(), "Label_AdButtonTime"), "01:00:00");
    // A fresh countdown stops the running one: the short one finishes and leaves the button ready.
    Menu()->UpdateAdvertisementTime(300);
    ASSERT_TRUE(RunUntil([&] { return faces() == std::pair(false, true); }, 2));
    Frames(70);
    EXPECT_EQ(faces(), std::pair(false, true));
    // A gift ready at once stops the running countdown too: nothing writes its clock again.
    Menu()->UpdateAdvertisementTime(3600 * 1000);
    Frames(2);
    Menu()->UpdateAdvertisementTime(0);
    UIBase::SetLabelText(ad, "Label_AdButtonTime", std::string());
    Frames(130);
    EXPECT_EQ(Text(Menu(), "Label_AdButtonTime"), "");
    EXPECT_EQ(faces(), std::pair(false, true));
}

TEST_F(Lobby, GachaTagsTakeTheLaterEventOnASharedTagAndTheMedalShopNamesTheEventFirst) {
    auto show = [this](std::initializer_list<Velmor::Enum::EventType> types, bool expired = false) {
        Velmor::Event::EventIconSyncPush push;
        for (auto type : types) {
            auto* icon = push.add_eventicons();
            icon->set_eventtype(type);
            // Running for a day yet, or an end already passed that the server still lists.
            if (!expired) icon->set_endepochmills(EpochMillis(DeviceUtcNow()) + 86'400'000);
        }
        User().SetEventIcons(push);
        Menu()->UpdateEventIcons();
    };
    auto tag = [this](const char* group, const char* name) -> std::string {
        engine::Node* node = Menu()->GetControl(group)->FindDeep(name);
        if (!node || !node->ActiveSelf()) return "<hidden>";
        return node->Find("Label_Sale_Red")->GetComponent<engine::UILabel>()->Text();
    };
    using Velmor::Enum::EventType;
    show({EventType::CHARACTER_GACHA_RATIO_UP, EventType::CHARACTER_GACHA_SECRET_TOOL_RATIO_UP,
          EventType::PANKORO_MEDAL_GACHA_LIMITED_PROFILE_PHOTO_DECO, EventType::PANKORO_MEDAL_STORE_DISCOUNT});
    EXPECT_EQ(tag("FriendsGacha", "SetRatioUp_Tag"), YUUtils::GetText("text_percentup_secret"));
    EXPECT_EQ(tag("FriendsGacha", "Sale_Tag"), "<hidden>");
    EXPECT_EQ(tag("PankoroGacha", "Sale_Pankoro"), "EVENT");
    show({EventType::CHARACTER_GACHA_DISCOUNT, EventType::PANKORO_MEDAL_STORE_DISCOUNT});
    EXPECT_EQ(tag("FriendsGacha", "Sale_Tag"), "SALE");
    EXPECT_EQ(tag("FriendsGacha", "SetRatioUp_Tag"), "<hidden>");
    EXPECT_EQ(tag("PankoroGacha", "Sale_Pankoro"), "SALE");
    // The marks go by the list: an entry listed past its end keeps its mark until the server
    // takes it away, and so does the invite button's event.
    show({EventType::CHARACTER_GACHA_DISCOUNT, EventType::PANKORO_MEDAL_STORE_DISCOUNT, EventType::FRIEND_INVITE},
         true);
    EXPECT_EQ(tag("FriendsGacha", "Sale_Tag"), "SALE");
    EXPECT_EQ(tag("PankoroGacha", "Sale_Pankoro"), "SALE");
    EXPECT_TRUE(Menu()->IsInviteEvent());
    show({});
    EXPECT_EQ(tag("PankoroGacha", "Sale_Pankoro"), "<hidden>");
    EXPECT_FALSE(Menu()->IsInviteEvent());
}

// However many of its events run, the draw button's tags stack over the button itself: none
// reaches over the buttons beside it, none down onto it, and none over another.
TEST_F(Lobby, TheDrawButtonsTagsStackOverItAlone) {
    ShowLobby();
    const engine::UIRoot* root = engine::UIRoot::Find(Menu()->GetNode());
    ASSERT_TRUE(root);
    auto box = [&](const char* name) {
        engine::Node* n = Menu()->GetNode()->FindDeep(name, true);
        auto* w = n ? n->GetComponent<engine::UIWidget>() : nullptr;
        EXPECT_TRUE(w) << name;
        engine::Rect r{};
        if (!w) return r;
        const auto corners = w->WorldCorners();
        const engine::Vec2 low = root->GetNode()->WorldToLocal(corners[0]);
        const engine::Vec2 high = root->GetNode()->WorldToLocal(corners[2]);
        return engine::Rect{low.x, low.y, high.x - low.x, high.y - low.y};
    };
    using Velmor::Enum::EventType;
    const std::vector<std::vector<EventType>> kRunning = {
        {EventType::CHARACTER_GACHA_DISCOUNT},
        {EventType::CHARACTER_GACHA_DISCOUNT, EventType::CHARACTER_GACHA_SET_RATIO_UP},
        {EventType::CHARACTER_GACHA_DISCOUNT, EventType::CHARACTER_GACHA_SET_RATIO_UP,
         EventType::CHARACTER_GACHA_BONUS}};
    for (const auto& types : kRunning) {
        SCOPED_TRACE(types.size());
        Velmor::Event::EventIconSyncPush push;
        for (auto type : types) push.add_eventicons()->set_eventtype(type);
        User().SetEventIcons(push);
        Menu()->UpdateEventIcons();
        Frames(2);
        const engine::Rect button = box("Button_FriendsGacha");
        std::vector<engine::Rect> tags;
        for (const char* name : {"Sale_Tag", "SetRatioUp_Tag", "GachaBonus_Tag"})
            if (Shown(Menu(), name)) tags.push_back(box(name));
        ASSERT_EQ(tags.size(), types.size());
        for (size_t i = 0; i < tags.size(); ++i) {
            EXPECT_GE(tags[i].x, button.x);
            EXPECT_LE(tags[i].x + tags[i].width, button.x + button.width);
            EXPECT_GE(tags[i].y, button.y + button.height - 1) << "a tag down on the button";
            for (size_t j = 0; j < i; ++j)
                EXPECT_TRUE(tags[i].y >= tags[j].y + tags[j].height || tags[j].y >= tags[i].y + tags[i].height);
        }
    }
}

// The month's room-decoration welcome: its confirm enters the room, and the quest board that
// ends the sequence waits until the player is back from it instead of opening over it.
class RoomDecoWelcome : public Lobby {
protected:
    void BeforeMenu() override {
        Velmor::Mission::StickerDecoIconPush icon;
        icon.set_active(true);
        PushCache::Set(icon);
    }
    // The push stays cached by design, and the month is kept: both go with the test, not into
    // the next one.
    void TearDown() override {
        PushCache::Remove("Velmor.Mission.StickerDecoIconPush");
        Preferences::DeleteKey("UIRoomDecoWelcome");
        Lobby::TearDown();
    }
};

TEST_F(RoomDecoWelcome, TheQuestBoardWaitsUntilThePlayerLeavesTheRoom) {
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RoomDecoWelcomePopup") != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(Popup("UI_RoomDecoWelcomePopup"), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RoomDeco") != nullptr; }));
    // Well past the board's half-second delay: the room stays alone on the popup layer.
    ASSERT_FALSE(RunUntil([this] { return Popup("UI_Quest") != nullptr; }, 3));
    EXPECT_TRUE(Menu()->IsLoginProcess());
    ASSERT_TRUE(UIMainStatus::instance);
    EXPECT_EQ(UIMainStatus::instance->bellType(), E_MAIN_BELL_TYPE::SILVER);
    // Left by the back key, not its close button: the town's bells count again all the same.
    Popup("UI_RoomDeco")->OnBackButtonClicked();
    ASSERT_TRUE(RunUntil([] { return UIRoomDeco::instance == nullptr; }));
    EXPECT_EQ(UIMainStatus::instance->bellType(), E_MAIN_BELL_TYPE::NORMAL);
    EXPECT_TRUE(RunUntil([this] { return Popup("UI_Quest") != nullptr; }));
}

TEST_F(RoomDecoWelcome, ClosedWithoutEnteringTheBoardFollowsAtOnce) {
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RoomDecoWelcomePopup") != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(Popup("UI_RoomDecoWelcomePopup"), "Close_Button"));
    EXPECT_TRUE(RunUntil([this] { return Popup("UI_Quest") != nullptr; }, 3));
    EXPECT_FALSE(Popup("UI_RoomDeco"));
}

// The room's explanation holds the info button while open; the full-screen catcher closes it
// and gives the button back, and does nothing once it is closed.
TEST_F(RoomDecoWelcome, TheRoomsInfoCatcherClosesTheExplanationAndFreesTheInfoButton) {
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RoomDecoWelcomePopup") != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(Popup("UI_RoomDecoWelcomePopup"), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([] { return UIRoomDeco::instance != nullptr; }));
    UIRoomDeco* room = UIRoomDeco::instance;
    Frames(30);
    auto* info = room->GetControl("Button_Info")->GetComponent<engine::Collider>();
    ASSERT_TRUE(info);
    room->PlayAnimateInfoPopup(true);
    EXPECT_TRUE(room->isInfoPopupOpen);
    EXPECT_FALSE(info->Enabled());
    room->OnClicked(room->GetControl("Button_FullTouch"), 0);
    EXPECT_FALSE(room->isInfoPopupOpen);
    EXPECT_FALSE(room->GetControl("Button_FullTouch")->ActiveSelf());
    EXPECT_TRUE(info->Enabled());
}

// The welcome comes once a Korea-time month: the month already stored stays quiet, any other
// (the month before, or none yet) greets again, and the month is stored before it shows.
enum class Stored { ThisMonth, MonthBefore, None };
static int KrMonth() {
    const auto days = std::chrono::floor<std::chrono::days>(TimeManager::KrNow());
    return static_cast<int>(static_cast<unsigned>(std::chrono::year_month_day(days).month()));
}
class RoomDecoWelcomeMonth : public RoomDecoWelcome, public ::testing::WithParamInterface<Stored> {
protected:
    void BeforeMenu() override {
        RoomDecoWelcome::BeforeMenu();
        const int month = KrMonth();
        if (GetParam() != Stored::None)
            Preferences::SetInt("UIRoomDecoWelcome", GetParam() == Stored::ThisMonth ? month : (month + 10) % 12 + 1);
    }
};

TEST_P(RoomDecoWelcomeMonth, ShowsOnlyWhenTheStoredMonthIsAnother) {
    const int month = KrMonth();
    if (GetParam() != Stored::ThisMonth) {
        ASSERT_TRUE(RunUntil([this] { return Popup("UI_RoomDecoWelcomePopup") != nullptr; }));
        EXPECT_EQ(Preferences::GetInt("UIRoomDecoWelcome", 0), month);
        Frames(30);
        ASSERT_TRUE(Tap(Popup("UI_RoomDecoWelcomePopup"), "Close_Button"));
    }
    bool seen = false;
    ASSERT_TRUE(RunUntil([&] {
        seen = seen || Popup("UI_RoomDecoWelcomePopup") != nullptr;
        return Popup("UI_Quest") != nullptr;
    }));
    EXPECT_FALSE(seen);
    EXPECT_EQ(Preferences::GetInt("UIRoomDecoWelcome", 0), month);
}

INSTANTIATE_TEST_SUITE_P(Months, RoomDecoWelcomeMonth,
                         ::testing::Values(Stored::ThisMonth, Stored::MonthBefore, Stored::None));

// The points pass opens once a sequence for its notice or for a clear that put a reward in
// reach; beside the notice the clear's flag is kept for the next sequence, alone it is spent.
class PointPassStep : public Lobby, public ::testing::WithParamInterface<bool> {
protected:
    static constexpr const char* kPush = "Velmor.Event.StageClearPointNRoyalPassRewardEvent_PopupNotiPush";
    void BeforeMenu() override {
        saved = LobbyActions::LoginSteps()[kPush];
        LobbyActions::LoginSteps()[kPush] = [this] {
            ++opened;
            return std::string();
        };
        if (GetParam()) PushCache::Set(Velmor::Event::StageClearPointNRoyalPassRewardEvent_PopupNotiPush{});
        UIResultClear::hasStageClearReward = true;
    }
    void TearDown() override {
        LobbyActions::LoginSteps()[kPush] = saved;
        UIResultClear::hasStageClearReward = false;
        Lobby::TearDown();
    }
    std::function<std::string()> saved;
    int opened = 0;
};

TEST_P(PointPassStep, OpensOnceAndKeepsTheClearsFlagOnlyBesideTheNotice) {
    const bool notice = GetParam();
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_Quest") != nullptr; }, 3));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(PushCache::Has(kPush));
    EXPECT_EQ(UIResultClear::hasStageClearReward, notice);
}
INSTANTIATE_TEST_SUITE_P(Lobby, PointPassStep, ::testing::Bool());

TEST_F(Lobby, PastStageTwentyTheBoardWaitsForTheSeventhGame) {
    struct Case {
        int stage, plays;
        bool board;
    } cases[] = {{20, 0, true}, {21, 0, false}, {21, 6, false}, {21, 7, true}, {40, 12, true}};
    for (const Case& c : cases) {
        User().SetCurStage(c.stage);
        StageFlow::Data().SetGamePlayCount(c.plays);
        EXPECT_EQ(UIMainMenu::ShowsQuestBoard(), c.board) << c.stage << " " << c.plays;
    }
}

TEST_F(Lobby, HiddenHudIgnoresTapsAndTheTownViewSlidesWithItsSounds) {
    ShowLobby();
    Menu()->SetState(E_MAIN_UI_STATE_HIDE);
    Frames(40);
    // A hidden HUD is off screen; the button's old place takes no tap either.
    EXPECT_EQ(Offset("Bottom"), engine::Vec2(0, -500));
    Menu()->OnClicked(Menu()->GetControl("Button_GameStart"), 0);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(UIGameStart::instance);
    sounds.clear();
    Menu()->SetState(E_MAIN_UI_STATE_MYTOWN);
    EXPECT_EQ(sounds, std::vector<std::string>{"sfx_011"});
    Frames(40);
    EXPECT_EQ(Offset("Anchor_MyTown"), engine::Vec2(0, 0));
    sounds.clear();
    Menu()->SetState(E_MAIN_UI_STATE_MYTOWN);  // the same state: nothing, not even a sound
    EXPECT_TRUE(sounds.empty());
    Menu()->SetState(E_MAIN_UI_STATE_SHOW);
    EXPECT_EQ(sounds, std::vector<std::string>{"sfx_010"});
    Frames(40);
    EXPECT_GT(Offset("Anchor_MyTown").y, 100);  // slid up and off
    EXPECT_EQ(Offset("Bottom"), engine::Vec2(0, 0));
}

// A town button of the template sounds as every tap does and once more for itself, and
// the camera sounds the same way before it asks for the permissions.
TEST_F(Lobby, TownButtonsAndTheCameraSoundTwice) {
    ShowLobby();
    engine::Node townButton("NaviTownDeck_3");
    sounds.clear();
    Menu()->OnClicked(&townButton, 0);
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_003-01", "sfx_003-01"}));
    Frames(30);
    sounds.clear();
    Menu()->OnClicked(Menu()->GetControl("Button_Camera"), 0);
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_003-01", "sfx_003-01"}));
}

// Entering and leaving the town view through the screen manager: the manager and the menu
// both ask for the view's sound, and the player hears it once.
TEST_F(Lobby, TheTownViewSoundIsHeardOnceWhenTheManagerSwitchesTheView) {
    ShowLobby();
    // The sound manager's rule: a sound asked not to repeat is refused while one of the same
    // name, asked the same way, has just started.
    std::vector<std::string> heard, recent;
    soundLog.heard = [&](const std::string& name, bool doNotDuplicate) {
        if (doNotDuplicate && std::ranges::find(recent, name) != recent.end()) return;
        if (doNotDuplicate) recent.push_back(name);
        heard.push_back(name);
    };
    auto* ui = UIManager::instance();
    // The menu's opening answers hold its taps and the input until they come.
    ASSERT_TRUE(RunUntil([&] {
        UIBase* menu = ui->GetUIBase(E_UI_LAYER_MAIN, "UI_MainMenu");
        return UIManager::IsInputEnable() && (!menu || menu->GetClickable());
    }));
    Frames(40);  // past the re-entry pause
    ui->UpdateMoveTownIcon(true);
    EXPECT_EQ(ui->GetMainUIState(), UIManager::kMainMyTown);
    EXPECT_EQ(heard, std::vector<std::string>{"sfx_011"});
    heard.clear(), recent.clear();
    ui->UpdateMoveTownIcon(false);
    EXPECT_EQ(ui->GetMainUIState(), UIManager::kMainShow);
    EXPECT_EQ(heard, std::vector<std::string>{"sfx_010"});
    soundLog.heard = nullptr;
}

// In a window taller than the design (4:3), the navigation slides a whole UI height away,
// which is more than the window's pixels: none of it peeks in at the top.
TEST_F(Lobby, InATallWindowTheNavigationSlidesWhollyOutOfSight) {
    engine::Renderer::SetScreenSize(1024, 768);
    Frames(2);
    ShowLobby();
    Menu()->SetState(E_MAIN_UI_STATE_MYTOWN);
    Frames(40);
    Menu()->SetState(E_MAIN_UI_STATE_SHOW);
    Frames(40);
    const engine::UIRoot* root = engine::UIRoot::Find(Menu()->GetNode());
    ASSERT_NE(root, nullptr);
    EXPECT_GT(root->ActiveHeight(), 768);
    EXPECT_GE(Offset("Anchor_MyTown").y, root->ActiveHeight());
    engine::Renderer::SetScreenSize(1136, 640);
}

TEST_F(Lobby, TheScreenManagersHideSlidesTheMenuAndTheStatusBarAwayAndBack) {
    ShowLobby();
    auto* bar = dynamic_cast<UIMainStatus*>(UIManager::instance()->GetUIBase(E_UI_LAYER_COMMON, "UI_MainStatus"));
    ASSERT_TRUE(bar);
    auto barOffset = [bar] { return bar->GetControl("Top")->GetComponent<engine::UIAnchor>()->pixelOffset; };
    const engine::Vec2 barShown = barOffset();
    // Building settings and visits ask the screen manager, not the menu.
    UIManager::instance()->SetMainUIState(UIManager::kMainHide, UIManager::kCommonHide, true);
    Frames(40);
    EXPECT_EQ(Menu()->GetState(), E_MAIN_UI_STATE_HIDE);
    EXPECT_EQ(Offset("Bottom"), engine::Vec2(0, -500));
    EXPECT_EQ(Offset("Left"), engine::Vec2(-500, 0));
    EXPECT_GT(barOffset().y, barShown.y + 100);
    UIManager::instance()->SetMainUIState(UIManager::kMainShow, UIManager::kCommonShow, true);
    Frames(40);
    EXPECT_EQ(Offset("Bottom"), engine::Vec2(0, 0));
    EXPECT_EQ(Offset("Left"), engine::Vec2(0, 0));
    EXPECT_EQ(barOffset(), barShown);
}

TEST_F(Lobby, SideMenuOpensClosesAndClosesItselfAfterAnotherButton) {
    ShowLobby();
    ASSERT_TRUE(Tap(Menu(), "Button_Expand"));
    EXPECT_TRUE(Menu()->isOpenMenu());
    EXPECT_TRUE(Shown(Menu(), "Button_CloseExpand"));
    EXPECT_EQ(sounds.back(), "sfx_005(in)");
    Frames(30);
    EXPECT_TRUE(Shown(Menu(), "Button_Ranking"));  // the panel has unfolded
    ASSERT_TRUE(Tap(Menu(), "Button_CloseExpand"));
    EXPECT_FALSE(Menu()->isOpenMenu());
    EXPECT_EQ(sounds.back(), "sfx_005(out)");
    Frames(30);
    EXPECT_FALSE(Shown(Menu(), "Button_Ranking"));  // folded away, its buttons take no taps
    ASSERT_TRUE(Tap(Menu(), "Button_Expand"));
    Frames(30);
    ASSERT_TRUE(Tap(Menu(), "Button_Ranking"));  // its screen is not here: the tap closes the menu only
    EXPECT_TRUE(Menu()->isOpenMenu());
    Frames(70);
    EXPECT_FALSE(Menu()->isOpenMenu());
}

// A newly opened world is marked on the folded menu's toggle and on its move button while the
// notice is cached; closing the menu confirms it once, and the answer takes both marks away.
TEST_F(Lobby, TheNewWorldMarksShowOnTheFoldedMenuAndGoOnceTheMenuHasBeenSeen) {
    ShowLobby();
    PushCache::Set(Velmor::World::NewWorldNotiPush());
    Menu()->UpdateNewWorld();
    EXPECT_TRUE(Shown(Menu(), "Sprite_NewButton"));
    ASSERT_TRUE(Tap(Menu(), "Button_Expand"));
    Frames(30);
    EXPECT_TRUE(Shown(Menu(), "Sprite_NewWorld"));
    ASSERT_TRUE(Tap(Menu(), "Button_CloseExpand"));
    EXPECT_FALSE(NetworkControl::IsCachedMessage<Velmor::World::NewWorldNotiPush>());
    ASSERT_TRUE(RunUntil([this] { return !Menu()->GetControl("Sprite_NewButton")->ActiveSelf(); }));
    EXPECT_FALSE(Menu()->GetControl("Sprite_NewWorld")->ActiveSelf());
}

// The side menu's notice button opens the kit's notice board, whatever the game's own picture
// notices hold; the desktop answers it with a short message.
TEST_F(Lobby, TheNoticeButtonOpensTheKitsNoticeBoard) {
    ShowLobby();
    ASSERT_TRUE(Tap(Menu(), "Button_Expand"));
    Frames(30);
    ASSERT_TRUE(Tap(Menu(), "Button_Notice"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_setting_notice_offline"));
    EXPECT_EQ(UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, "UI_Notice"), nullptr);
}

// The opened side menu's card stands clear of the column beside it: the pink close button, the
// star map and the quest button all end short of the card's left rim, on every shape.
TEST_F(Lobby, TheOpenedMenusCardStandsClearOfTheColumnsButtons) {
    for (auto [width, height] : {std::pair{1136, 640}, std::pair{2400, 1080}, std::pair{1024, 768}}) {
        SCOPED_TRACE(width);
        engine::Renderer::SetScreenSize(width, height);
        ShowLobby();
        ASSERT_TRUE(Tap(Menu(), "Button_Expand"));
        Frames(30);
        const engine::UIRoot* root = engine::UIRoot::Find(Menu()->GetNode());
        ASSERT_TRUE(root);
        // A widget's left or right edge in the root's units.
        auto edge = [&](const char* name, int corner) {
            engine::Node* n = Menu()->GetNode()->FindDeep(name, true);
            auto* w = n ? n->GetComponent<engine::UIWidget>() : nullptr;
            EXPECT_TRUE(w && n->ActiveInHierarchy()) << name;
            return w ? root->GetNode()->WorldToLocal(w->WorldCorners()[corner]).x : 0.f;
        };
        const float rim = edge("ExpandBG", 0);
        for (const char* button : {"Button_CloseExpand", "Button_StarMap", "Button_Quest"})
            EXPECT_GE(rim - edge(button, 2), 12) << button;
        ASSERT_TRUE(Tap(Menu(), "Button_CloseExpand"));
        Frames(30);
    }
    engine::Renderer::SetScreenSize(1136, 640);
}

// The cartoon introduction's button joins the side menu while its notice is cached: drawn over
// the menu's card, which grows upwards only (its bottom edge stays over the play button), and
// gone with the notice.
TEST_F(Lobby, TheCartoonIntroductionJoinsTheSideMenuOverItsCardWhileItsNoticeIsCached) {
    ShowLobby();
    engine::Node* back = Menu()->GetNode()->FindDeep("ExpandBG", true);
    ASSERT_TRUE(back);
    auto* card = back->GetComponent<engine::UISprite>();
    auto bottom = [&] { return back->LocalPosition().y - card->Size().y * 0.5f; };
    const float plainHeight = card->Size().y, plainBottom = bottom();
    auto cartoon = [&] { return Menu()->GetNode()->FindDeep("Button_IntroduceCartoon", true); };

    NetworkControl::instance()->SetCache(Velmor::Event::IntroduceCartoonEvent_NotiPush());
    ASSERT_TRUE(Tap(Menu(), "Button_Expand"));
    Frames(30);
    ASSERT_TRUE(cartoon());
    EXPECT_TRUE(cartoon()->ActiveInHierarchy());
    for (auto* widget : cartoon()->GetComponentsInChildren<engine::UIWidget>(true))
        EXPECT_GT(widget->Depth(), card->Depth()) << widget->GetNode()->Name();
    EXPECT_GT(card->Size().y, plainHeight);
    EXPECT_FLOAT_EQ(bottom(), plainBottom);
    ASSERT_TRUE(Tap(Menu(), "Button_CloseExpand"));
    Frames(30);

    NetworkControl::RemoveCachedMessage<Velmor::Event::IntroduceCartoonEvent_NotiPush>();
    ASSERT_TRUE(Tap(Menu(), "Button_Expand"));
    Frames(30);
    EXPECT_FALSE(cartoon());
    EXPECT_FLOAT_EQ(card->Size().y, plainHeight);
    EXPECT_FLOAT_EQ(bottom(), plainBottom);
}

// The long-press gauge stands over the building pressed, wherever it is, and keeps clear of
// the screen's top and bottom bars.
TEST_F(Lobby, TheLongPressGaugeStandsOverTheBuildingPressed) {
    engine::Node* gauge = Menu()->GetNode()->FindDeep("Progress_ModifyGauge", true);
    ASSERT_TRUE(gauge && gauge->Parent() && WorldInputHooks::placeGauge);
    engine::Camera* camera = VXCommon::instance()->UICamera();
    ASSERT_NE(camera, nullptr);
    const std::pair<engine::Vec2, engine::Vec2> cases[] = {
        {{-200, 40}, {-200, 40}}, {{260, 100}, {260, 100}}, {{120, 400}, {120, 250}}, {{-40, -300}, {-40, -180}}};
    for (auto [over, placed] : cases) {
        WorldInputHooks::placeGauge(camera->WorldToScreen(gauge->Parent()->LocalToWorld(over)));
        EXPECT_NEAR(gauge->LocalPosition().x, placed.x, 0.5f) << over.x << "," << over.y;
        EXPECT_NEAR(gauge->LocalPosition().y, placed.y, 0.5f) << over.x << "," << over.y;
    }
}

TEST_F(Lobby, TheWinterLookIsPutOnWhenTheTownEntryHandsItOver) {
    ShowLobby();
    EXPECT_FALSE(Shown(Menu(), "Animation_Deco"));
    // Handed over once the sequence has passed its dressing step: put on at once.
    ASSERT_TRUE(VXCommon::setLobbyXmas);
    VXCommon::setLobbyXmas();
    for (const char* deco : {"Sprite_QuestBG_Deco", "Sprite_GameStart_Deco", "Animation_Deco"})
        EXPECT_TRUE(Shown(Menu(), deco)) << deco;
    PlayerPlace::SetWinter(false);
}

// Back from a star stage the common root's move into the town opens the star map, unless one of
// the lessons that lead elsewhere runs or the second stage's quest lesson is still to come.
TEST_F(Lobby, TheStarMapAfterAStarStageWaitsOnlyForItsThreeLessons) {
    ShowLobby();
    auto& hooks = TutorialHooks::Get();
    const auto savedRunning = hooks.isTutorialOnProgressIndex;
    const auto savedDone = hooks.isLessonComplete;
    VXCommon* root = VXCommon::instance();
    auto* user = UserDataManager::instance();
    const int stage = user->GetCurStage();
    struct Case {
        const char* what;
        int running;  // the lesson in progress, -1 for none
        int curStage;
        bool questLessonDone;
        bool opens;
    };
    for (const Case& c : {Case{"no lesson", -1, 5, false, true}, Case{"the first lobby lesson", 1, 5, false, true},
                          Case{"the gacha lesson", 10, 5, true, false}, Case{"the mail lesson", 16, 5, true, false},
                          Case{"the lobby quest lesson", 4, 5, true, false},
                          Case{"stage 2 before the quest lesson", -1, 2, false, false},
                          Case{"stage 2 after the quest lesson", -1, 2, true, true}}) {
        SCOPED_TRACE(c.what);
        hooks.isTutorialOnProgressIndex = [&c](int index) { return index == c.running; };
        hooks.isLessonComplete = [&c](int index) { return index == 4 && c.questLessonDone; };
        user->SetCurStage(c.curStage);
        root->setSelectMode(ZELT_StageType::STAR_STAGE);
        ASSERT_TRUE(VXCommon::openStarMapAfterStarStage);
        Menu()->StartRoutine(VXCommon::openStarMapAfterStarStage());
        Frames(5);
        EXPECT_EQ(UIStarMapPopup::instance != nullptr, c.opens);
        if (UIStarMapPopup::instance)
            UIManager::instance()->RemoveUI(E_UI_LAYER_MAIN, UIStarMapPopup::instance->GetNode(), true);
        Frames(5);
    }
    // Outside star-stage mode nothing opens.
    hooks.isTutorialOnProgressIndex = [](int) { return false; };
    root->setSelectMode(ZELT_StageType::NORMAL_STAGE);
    Menu()->StartRoutine(VXCommon::openStarMapAfterStarStage());
    Frames(5);
    EXPECT_FALSE(UIStarMapPopup::instance);
    hooks.isTutorialOnProgressIndex = savedRunning;
    hooks.isLessonComplete = savedDone;
    user->SetCurStage(stage);
}

// The medal shop is the store on its medal tab. The button takes no taps while the store is
// on its way or stands, and comes back on every end: the store closed, the store failing to
// open (its library hands the close action back at once), and a build without the store,
// where the player is told it opens soon.
TEST_F(Lobby, TheMedalShopButtonComesBackWhateverTheStoreAnswers) {
    ShowLobby();
    // The set-up's picture is the one it keeps; the shop opens from the first start, and our
    // art draws the shop under that name.
    EXPECT_EQ(Menu()->GetControl("Sprite_PankoroGacha")->GetComponent<engine::UISprite>()->SpriteName(),
              "btn_main_kobshop_locked");
    auto touchable = [this] {
        auto* collider = Menu()->GetControl("Button_MedalShop")->GetComponent<engine::Collider>();
        return collider && collider->Enabled();
    };
    engine::Node* button = Menu()->GetControl("Button_MedalShop");
    std::vector<Screens::Request> opened;
    bool failing = false;
    struct Unregister {
        ~Unregister() { Screens::Unregister("UI_IntegratedStore"); }
    } unregister;
    Screens::Register("UI_IntegratedStore", [&](const Screens::Request& request) {
        opened.push_back(request);
        if (failing) request.onClosed();
    });
    Menu()->OnClicked(button, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].tab, UIManager::E_STORE_TAB_PANKORO);
    ASSERT_TRUE(opened[0].onClosed);
    ASSERT_TRUE(opened[0].onOpened);
    Frames(30);
    EXPECT_FALSE(touchable());  // the store's answer is awaited
    opened[0].onOpened();
    EXPECT_TRUE(touchable());  // the store stands on its tab
    opened[0].onClosed();
    EXPECT_TRUE(touchable());

    failing = true;
    Menu()->OnClicked(button, 0);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(touchable());

    Screens::Unregister("UI_IntegratedStore");
    Menu()->OnClicked(button, 0);
    EXPECT_FALSE(touchable());
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_MessagePopup") != nullptr; }));
    Frames(30);
    EXPECT_FALSE(touchable());
    ASSERT_TRUE(Tap(Popup("UI_MessagePopup"), "Confirm_Button"));
    EXPECT_TRUE(RunUntil(touchable));
}

// The triple-victories button shuts input while its entry is out and opens it again whatever
// comes back: the event's page (its screen not in this build) or a refusal once it has ended.
TEST_F(Lobby, TheTripleVictoriesEntryAlwaysGivesInputBack) {
    ShowLobby();
    server->GetScenario() = local::Scenario::FromJson({{"events", {{{"type", "TRIPLE_VICTORIES"}}}}});
    for (bool running : {true, false}) {
        if (!running) server->GetScenario() = local::Scenario::FromJson(local::Json::object());
        Menu()->OpenTripleVictories();
        EXPECT_FALSE(root->IsInputEnable());
        ASSERT_TRUE(RunUntil([this] { return TopMessage() || root->IsInputEnable(); }));
        if (UIMessagePopup* refusal = TopMessage()) {
            EXPECT_FALSE(running);
            Frames(30);
            Tap(refusal, "Confirm_Button");
        }
        EXPECT_TRUE(RunUntil([this] { return root->IsInputEnable() && !net->IsSending(); })) << running;
    }
}

// A lobby that goes while one of its openers holds input (a restart to the title under a
// pending answer or a screen still loading) gives input back all the same: nothing would
// take a tap again.
TEST_F(Lobby, ALobbyGoneWhileItsOpenerWaitsGivesInputBack) {
    ShowLobby();
    server->GetScenario() = local::Scenario::FromJson({{"events", {{{"type", "TRIPLE_VICTORIES"}}}}});
    struct Case {
        const char* opener;
        void (*open)(UIMainMenu*);
    };
    for (const Case& c : {Case{"triple victories", [](UIMainMenu* m) { m->OpenTripleVictories(); }},
                          Case{"star map", [](UIMainMenu* m) { m->OnClickedStarMap(); }}}) {
        if (!Menu()) {
            UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
            Frames(2);
        }
        ASSERT_TRUE(Menu()) << c.opener;
        ASSERT_TRUE(RunUntil([this] { return root->IsInputEnable() && !net->IsSending(); })) << c.opener;
        c.open(Menu());
        EXPECT_FALSE(root->IsInputEnable()) << c.opener;
        engine::DestroyImmediate(Menu()->GetNode());
        EXPECT_TRUE(RunUntil([this] { return root->IsInputEnable() && !net->IsSending(); })) << c.opener;
        UIManager::instance()->CloseUIAll();
        Frames(30);
    }
}

// The character room and gacha buttons shut input while their entry is out. The answer
// opens the screen, and a refusal shows its message; either way input comes back.
TEST_F(Lobby, TheCharacterRoomAndGachaAskTheServerThenGiveInputBack) {
    ShowLobby();
    struct Case {
        const char* button;
        const char* request;
        const char* screen;
        bool opensHere;  // the screen opens over this test's lobby
    };
    for (const Case& c :
         {Case{"Button_MyFriends", "Velmor.Character.EnterCharacterRoomReq", "UI_CharacterManage", true},
          Case{"Button_FriendsGacha", "Velmor.Store.EnterCharacterGachaStoreReq", "UI_Gacha", true}}) {
        for (bool refused : {true, false}) {
            if (!refused && !c.opensHere) continue;
            server->GetScenario() = local::Scenario::FromJson(
                refused ? local::Json{{"errors", {{{"request", c.request}, {"error", "NOT_ENOUGH_GEM"}, {"times", 1}}}}}
                        : local::Json::object());
            Velmor::Event::CharacterGachaDiscount_NotiPush discount;
            NetworkControl::instance()->SetCache(discount);
            Frames(30);
            Menu()->OnClicked(Menu()->GetControl(c.button), 0);
            EXPECT_FALSE(root->IsInputEnable()) << c.button;
            if (refused) {
                // The refusal's message, and input back once it is answered; nothing opened.
                ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; })) << c.button;
                Frames(30);
                Tap(TopMessage(), "Confirm_Button");
                EXPECT_TRUE(RunUntil([this] { return root->IsInputEnable() && !net->IsSending(); })) << c.button;
                EXPECT_FALSE(Popup(c.screen)) << c.button;
            } else if (std::string(c.button) == "Button_MyFriends") {
                // The collection opens behind the fade and input comes back.
                ASSERT_TRUE(RunUntil([this] { return UICharacterManage::instance && root->IsInputEnable(); }));
                UICharacterManage::instance->OnCloseUI();
                ASSERT_TRUE(RunUntil([] { return !UICharacterManage::instance; }));
                PushCache::Remove<Velmor::Event::CharacterGachaDiscount_NotiPush>();
                continue;
            } else {
                // The answer opens the screen, and input comes back after its fade.
                EXPECT_TRUE(RunUntil([this, &c] { return Popup(c.screen) && root->IsInputEnable(); })) << c.button;
            }
            // Only the gacha drops its discount notice: the store's answer brings it again.
            EXPECT_EQ(NetworkControl::IsCachedMessage<Velmor::Event::CharacterGachaDiscount_NotiPush>(),
                      std::string(c.button) != "Button_FriendsGacha")
                << c.button;
            PushCache::Remove<Velmor::Event::CharacterGachaDiscount_NotiPush>();
        }
        UIManager::instance()->CloseUIAll();
        Frames(30);
    }
}

// The game-start popup's way into the character room asks for the first-draw lesson as the
// menu's does: the room takes taps at once when no lesson starts, and waits for the lesson's
// own step when one does.
TEST_F(Lobby, TheStartPopupsCharacterRoomAsksForTheFirstDrawLesson) {
    ShowLobby();
    auto& hooks = TutorialHooks::Get();
    struct Restore {
        std::function<void(std::function<void(bool)>)>& hook;
        std::function<void(std::function<void(bool)>)> saved = hook;
        ~Restore() { hook = saved; }
    } restore{hooks.startGachaLesson};
    for (bool started : {false, true}) {
        int asked = 0;
        hooks.startGachaLesson = [&asked, started](std::function<void(bool)> ready) {
            ++asked;
            ready(started);
        };
        ASSERT_TRUE(Tap(Menu(), "Button_GameStart", 0));
        ASSERT_TRUE(RunUntil([] { return UIGameStart::instance != nullptr; }));
        ASSERT_TRUE(Idle());
        UIGameStart::instance->OnClicked(UIGameStart::instance->GetControl("Button_Replace"), 0);
        // The lesson is asked as the fade that shows the room ends.
        ASSERT_TRUE(RunUntil([this, &asked] {
            return UICharacterManage::instance && asked > 0 && root->IsInputEnable();
        })) << started;
        EXPECT_EQ(asked, 1) << started;
        EXPECT_EQ(UICharacterManage::m_bClickable, !started) << started;
        UIManager::instance()->CloseUIAll();
        Frames(30);
    }
}

// A lesson that holds input leads to one button and presses it itself: a tap on Play
// under its dimming would leave it under way into the stage, where the pause refuses.
TEST_F(Lobby, ALessonHoldingInputShutsTheButtonsButTakesItsOwnPress) {
    ShowLobby();
    auto& hooks = TutorialHooks::Get();
    const auto saved = hooks.inputLocked;
    hooks.inputLocked = [] { return true; };
    Menu()->OnClicked(Menu()->GetControl("Button_GameStart"), 0);
    Idle();
    EXPECT_FALSE(UIGameStart::instance);
    EXPECT_EQ(UIManager::instance()->GetUICount(E_UI_LAYER_POPUP), 0);
    Menu()->GetControl("Button_GameStart")->GetComponent<UIButtonBase>()->OnClickForce();
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(UIGameStart::instance);
    hooks.inputLocked = saved;
}

TEST_F(Lobby, PlayTwiceSendsOneReadyAndOpensOneStartPopup) {
    ShowLobby();
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart", 0));
    Tap(Menu(), "Button_GameStart", 0);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    EXPECT_EQ(UIManager::instance()->GetUICount(E_UI_LAYER_POPUP), 1);
    EXPECT_EQ(Text(Menu(), "Label_Level"), "3");
}

// While the Christmas event's notice is cached, the start popup the play button opens carries the
// event's strip, and so does the one the bell shortage's play button opens; without it, none.
TEST_F(Lobby, PlayOpensTheStartPopupWithTheChristmasStripWhileItsNoticeIsCached) {
    ShowLobby();
    for (bool christmas : {false, true})
        for (bool fromBellShortage : {false, true}) {
            SCOPED_TRACE(fromBellShortage ? "bell shortage" : "play button");
            if (christmas) NetworkControl::instance()->SetCache(Velmor::Event::XMasGiftCollectEvent_NotiPush());
            if (fromBellShortage)
                UIPopupEmptyBell::ShowGameStartPopup();
            else
                ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
            ASSERT_TRUE(Idle());
            ASSERT_TRUE(UIGameStart::instance) << christmas;
            EXPECT_EQ(UIGameStart::instance->GetNode()->GetComponent<UIGameStartEventChristmas>() != nullptr,
                      christmas);
            Frames(30);  // the popup's opening
            ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Close"));
            ASSERT_TRUE(RunUntil([] { return UIGameStart::instance == nullptr; }));
            Frames(30);
        }
}

TEST_F(Lobby, NavigationNamesTheOpenTownsAndShowsThreeButtonsInTheSecondSeason) {
    for (int town = 1; town <= 4; ++town) User().SetOpenCloud(static_cast<E_FRIENDS_TOWN_TYPE>(town), true);
    UIMainNavigation* bar = Menu()->Navigation();
    ASSERT_TRUE(bar);
    bar->UpdateNavigationButtons();
    EXPECT_EQ(bar->season(), 1);
    engine::Node* grid = bar->GetControl("NavigationGrid");
    ASSERT_EQ(grid->ChildCount(), 9u);
    auto label = [&](size_t i) { return grid->Child(i)->Find("Label_Town")->GetComponent<engine::UILabel>()->Text(); };
    auto sprite = [&](size_t i) {
        return grid->Child(i)->Find("Sprite_Town")->GetComponent<engine::UISprite>()->SpriteName();
    };
    for (size_t i = 0; i < grid->ChildCount(); ++i) {
        EXPECT_EQ(grid->Child(i)->Name(), "ButtonTown (" + std::to_string(i + 1) + ")");
        EXPECT_TRUE(grid->Child(i)->ActiveSelf()) << i;
        EXPECT_EQ(label(i).empty(), i >= 4) << i;
        EXPECT_EQ(sprite(i), i < 4 ? "btn_220_seaseon2_friendPark_select" : "btn_220_seaseon2_friendPark_lock") << i;
    }
    EXPECT_EQ(label(0), "Bloomlane");
    // The card's right edge past the last button shown, and the card's middle in the parent's
    // space: the same margin and the same middle in either season.
    engine::Node* back = bar->GetControl("NavigationBack");
    auto* card = back->GetComponent<engine::UIWidget>();
    auto lastShown = [&] {
        engine::Node* last = nullptr;
        for (size_t i = 0; i < grid->ChildCount(); ++i)
            if (grid->Child(i)->ActiveSelf()) last = grid->Child(i);
        return last;
    };
    auto margin = [&] {
        engine::Node* last = lastShown();
        const float buttonRight =
            grid->LocalPosition().x + last->LocalPosition().x + last->GetComponent<engine::UIWidget>()->Size().x / 2;
        return back->LocalPosition().x + card->Size().x / 2 - buttonRight;
    };
    auto middle = [&] { return bar->GetNode()->LocalPosition().x + back->LocalPosition().x; };
    const float nineMargin = margin(), nineMiddle = middle(), nineWidth = card->Size().x;
    // The town view: an open town's button plays the tap as it moves the camera; a locked one
    // is inert.
    ShowLobby();
    Menu()->SetState(E_MAIN_UI_STATE_MYTOWN);
    Frames(60);
    auto tapButton = [&](size_t i) {
        engine::Node* button = grid->Child(i);
        engine::Vec2 at = engine::Camera::Main()->WorldToScreen(engine::Vec2(button->Position()));
        sounds.clear();
        engine::Input::InjectPointerMove(at);
        Frames(1);
        engine::Input::InjectPointerButton(0, true, at);
        Frames(1);
        engine::Input::InjectPointerButton(0, false, at);
        Frames(2);
        return std::count(sounds.begin(), sounds.end(), "sfx_003-01");
    };
    EXPECT_EQ(tapButton(1), 1);
    EXPECT_EQ(tapButton(8), 0);
    // The second season shows its first three towns, and its own switch lit.
    WorldControl::set_worldType(2);
    bar->UpdateNavigationButtons();
    EXPECT_EQ(bar->season(), 2);
    EXPECT_EQ(bar->Towns().front(), 10);
    int shown = 0;
    for (size_t i = 0; i < grid->ChildCount(); ++i) shown += grid->Child(i)->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 3);
    EXPECT_NEAR(margin(), nineMargin, 0.5f);
    EXPECT_NEAR(middle(), nineMiddle, 0.5f);
    EXPECT_LT(card->Size().x, nineWidth / 2);
    EXPECT_TRUE(bar->GetControl("Season2Enable")->ActiveSelf());
    EXPECT_FALSE(bar->GetControl("Season2Disable")->ActiveSelf());
    EXPECT_TRUE(bar->GetControl("Season1Disable")->ActiveSelf());
    // The two switches shown stand one above the other, the first season's on top, whichever
    // season the bar was made in: back in the first season they swap and are laid out again.
    auto height = [&](const char* name) { return bar->GetControl(name)->LocalPosition().y; };
    Frames(2);
    EXPECT_GT(height("Season1Disable"), height("Season2Enable"));
    WorldControl::set_worldType(1);
    bar->UpdateNavigationButtons();
    Frames(2);
    EXPECT_TRUE(bar->GetControl("Season1Enable")->ActiveSelf());
    EXPECT_TRUE(bar->GetControl("Season2Disable")->ActiveSelf());
    EXPECT_GT(height("Season1Enable"), height("Season2Disable"));
    EXPECT_NEAR(card->Size().x, nineWidth, 0.5f);
    EXPECT_NEAR(middle(), nineMiddle, 0.5f);
}

// Every town's name sits inside its button's rim in every language: a long one takes a second
// line at its word break and shrinks only as far as it must, never running onto the rim.
TEST_F(Lobby, EveryTownsNameSitsInsideItsButtonInEveryLanguage) {
    UIMainNavigation* bar = Menu()->Navigation();
    ASSERT_TRUE(bar);
    engine::Node* button = bar->GetControl("NavigationGrid")->Child(0);
    auto* label = button->Find("Label_Town")->GetComponent<engine::UILabel>();
    const engine::Vec2 plate = button->GetComponent<engine::UIWidget>()->Size();
    const engine::Vec2 at = engine::Vec2(button->Find("Label_Town")->LocalPosition());
    constexpr float kRim = 12;  // the plate's rim and its edge, on each side
    for (const char* language : {"EN", "JP", "TW", "KR"}) {
        YUUtils::s_languageSource = [language] { return std::string(language); };
        for (int town = 1; town <= 18; ++town) {
            label->SetText(YUUtils::GetTownName(town));
            const engine::Vec2 printed = label->PrintedSize();
            SCOPED_TRACE(std::string(language) + " " + label->Text());
            EXPECT_LE(printed.x, plate.x - 2 * kRim);
            EXPECT_LE(at.y - printed.y / 2, plate.y / 2 - 1);
            EXPECT_GE(at.y - printed.y / 2, -plate.y / 2 + kRim);
            EXPECT_GE(printed.y / label->LineCount(), 12) << "shrunk past reading";
        }
    }
    YUUtils::s_languageSource = [] { return std::string("EN"); };
}

}  // namespace
