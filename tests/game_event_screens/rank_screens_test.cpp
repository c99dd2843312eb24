// The leaderboard event screens, by taps against the local server once the gift collection is
// over: a refused rank-reward claim and a refused profile card leave the screen and the game's
// input usable, the granted claim dims the button and a later tap sends nothing; and the rules
// the boards read, as a table.

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/app/vx_common.h"
#include "game/core/push_cache.h"
#include "game/core/user_data_manager.h"
#include "game/events/screens/ui_event_leaderboard.h"
#include "game/social/ui_popup_user_profile.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/yu_utils.h"
#include "game_stage_screens/stage_screen_fixture.h"
#include "game_ui/sound_log.h"

namespace {

using Velmor::Struct::Ranking;

class RankScreens : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "friends": [{"userKey": "f-ann", "name": "Ann", "stage": 40}, {"userKey": "f-bo", "name": "Bo", "stage": 20}],
            "events": [{"type": "XMAS_GIFT_COLLECT", "endInMillis": -3600000,
                        "scores": {"f-ann": 90, "f-bo": 10}, "state": {"score": 30},
                        "rankingRewards": [{"from": 1, "to": 3, "itemType": 100, "itemQty": 7}]}],
            "errors": [{"request": "Velmor.Event.XMasGiftCollectEvent_RewardReq", "error": "INVALID_PRODUCT", "times": 1},
                       {"request": "Velmor.Social.GetUserProfileReq", "error": "INVALID_PRODUCT", "times": 1}]})";
    }
    UIBase* Gifts() { return Popup("UI_ChristmasEventPopup"); }
    std::string Sprite(UIBase* screen, const char* name) {
        engine::Node* node = screen ? screen->GetControl(name) : nullptr;
        auto* sprite = node ? node->GetComponent<engine::UISprite>() : nullptr;
        return sprite ? sprite->SpriteName() : "<none>";
    }
    bool InputOn() { return VXCommon::Existing() && VXCommon::Existing()->IsInputEnable(); }
};

TEST_F(RankScreens, RefusalsLeaveTheScreenUsableAndTheRankRewardIsClaimedOnce) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_XmasGiftCollect"));
    ASSERT_TRUE(RunUntil([this] { return Gifts() != nullptr; }));
    Frames(30);
    // Over: no play, the reward of rank 2 on offer, the own row below the list.
    EXPECT_FALSE(Shown(Gifts(), "Button_Play"));
    ASSERT_TRUE(Shown(Gifts(), "Button_Reward"));
    EXPECT_EQ(Text(Gifts(), "Label_ButtonRewardCount"), "x7");
    engine::Node* own = Gifts()->GetControl("MyRankingListItem");
    ASSERT_NE(own, nullptr);
    auto* rank = own->FindDeep("Label_Ranking", true)->GetComponent<engine::UILabel>();
    EXPECT_EQ(rank->Text(), "2");

    // The profile card's request fails: nothing opens, and the game takes input again.
    ASSERT_TRUE(TapNode(own->FindDeep("PortraitGroup", true)));
    EXPECT_TRUE(net->IsSending());
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending(); }));
    Frames(20);
    EXPECT_TRUE(InputOn());
    EXPECT_EQ(Popup("UI_PopupUserProfile"), nullptr);

    // Asked again, the card opens; the answer says no gift waits in the player's own tree, so the
    // card shows none whatever the player's trees give.
    UserDataManager::instance()->heartTreeGiftType = Velmor::Enum::HP_GIFT;
    ASSERT_TRUE(TapNode(own->FindDeep("PortraitGroup", true)));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PopupUserProfile") != nullptr; }));
    Frames(20);
    EXPECT_EQ(UIPopupUserProfile::ProfileInfo.heartTreeGiftType, Velmor::Enum::NONE_GIFT);
    EXPECT_FALSE(Shown(Popup("UI_PopupUserProfile"), "Sprite_GiveHeart"));
    ASSERT_TRUE(Tap(Popup("UI_PopupUserProfile"), "Button_Close"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PopupUserProfile") == nullptr; }));
    Frames(20);

    // Over, the boost's price is plain grey text, without a border.
    auto* price = Gifts()->GetControl("Label_Price")->GetComponent<engine::UILabel>();
    EXPECT_EQ(price->Effect(), engine::TextEffect::None);

    // The first claim is refused: its message, and the button takes taps again.
    ASSERT_TRUE(Tap(Gifts(), "Button_Reward"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending(); }));
    Frames(20);
    EXPECT_TRUE(Gifts()->GetClickable());
    EXPECT_EQ(Sprite(Gifts(), "Sprite_ButtonReward"), "btn_yellow_big");

    // Granted: the reward popup, the button dimmed, and a later tap sends nothing.
    ASSERT_TRUE(Tap(Gifts(), "Button_Reward"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_ChristmasEventRewardPopup") != nullptr; }));
    Frames(20);
    EXPECT_EQ(Text(Popup("UI_ChristmasEventRewardPopup"), "Label_RewardCount"), "x7");
    ASSERT_TRUE(Tap(Popup("UI_ChristmasEventRewardPopup"), "Button_Confirm"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_ChristmasEventRewardPopup") == nullptr; }));
    EXPECT_EQ(Sprite(Gifts(), "Sprite_ButtonReward"), "btn_dim_big");
    Tap(Gifts(), "Button_Reward");
    EXPECT_FALSE(net->IsSending());
}

Ranking Row(int ranking, const char* key, int score);

// The battle runs: a listed player without a profile in the answer is not drawn, and nothing of
// that row shows.
class BattleRankScreens : public RankScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "friends": [{"userKey": "f-ann", "name": "Ann", "stage": 40}],
            "events": [{"type": "SPECIAL_BLOCK_BATTLE", "endInMillis": 3600000, "fromTargetStageNo": 5,
                        "scores": {"f-ann": 12}}]})";
    }
    UIBase* Battle() { return Popup("UI_SpecialBlockCollectBattleEventPopup"); }
};

TEST_F(BattleRankScreens, UnprofiledRowsStayBlank) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("SpecialBlockBattle"));
    ASSERT_TRUE(RunUntil([this] { return Battle() != nullptr; }));
    Frames(30);

    // An answer listing a player it gives no profile for: that row is blank, the others drawn.
    auto* screen = dynamic_cast<UISpecialBlockCollectBattleEventPopup*>(Battle());
    ASSERT_NE(screen, nullptr);
    Velmor::Event::SpecialBlockBattleEvent_EnterRes res;
    res.mutable_period()->set_remainmills(3600000);
    *res.add_leaderboard() = Row(1, "f-ann", 12);
    *res.add_leaderboard() = Row(2, "stranger", 8);
    res.add_profiles()->set_userkey("f-ann");
    res.mutable_profiles(0)->set_displayname("Ann");
    screen->SetInfo(res);
    Frames(5);
    std::vector<std::string> names;
    int blank = 0;
    engine::Node* list = screen->GetControl("ScrollView");
    ASSERT_NE(list, nullptr);
    for (const auto& child : list->Children()) {
        auto* item = child->GetComponent<UIChristmasEventRankingList>();
        if (!item || !child->ActiveSelf()) continue;
        engine::Node* name = child->FindDeep("Label_RankingName", true);
        if (name && name->ActiveInHierarchy())
            names.push_back(name->GetComponent<engine::UILabel>()->Text());
        else
            ++blank;
    }
    EXPECT_EQ(names, std::vector<std::string>{"Ann"});
    EXPECT_EQ(blank, 1);
}

// A rank reward handed over while the screen was closed shows once as it opens, in the reward
// popup with its own title, and leaves the cache; closing the screen, whatever stands over it,
// brings the town's music back.
TEST_F(BattleRankScreens, AHandedRewardShowsOnceAndTheTownMusicComesBack) {
    ShowLobby();
    Velmor::Event::SpecialBlockBattleEvent_RewardPush push;
    push.mutable_reward()->set_itemtype(Velmor::Enum::GEM_ITEM);
    push.mutable_reward()->set_itemqty(4);
    PushCache::Set(std::make_shared<Velmor::Event::SpecialBlockBattleEvent_RewardPush>(push));
    SoundLog sounds;
    ASSERT_TRUE(LobbyActions::RunEventButton("SpecialBlockBattle"));
    ASSERT_TRUE(RunUntil([this] { return Battle() != nullptr; }));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_ChristmasEventRewardPopup") != nullptr; }));
    EXPECT_FALSE(PushCache::Has("Velmor.Event.SpecialBlockBattleEvent_RewardPush"));
    Frames(30);
    EXPECT_EQ(Text(Popup("UI_ChristmasEventRewardPopup"), "Label_RewardCount"), "x4");
    EXPECT_EQ(Text(Popup("UI_ChristmasEventRewardPopup"), "Label_ChristmasEvent"),
              YUUtils::GetText("1.1.0_event_common_05"));
    ASSERT_TRUE(Tap(Popup("UI_ChristmasEventRewardPopup"), "Button_Confirm"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_ChristmasEventRewardPopup") == nullptr; }));
    ASSERT_FALSE(sounds.music.empty());
    EXPECT_EQ(sounds.music.back(), "bgm_event_specialblock");

    // Over the start popup the play button opened, the screen goes as a stage would take it.
    ASSERT_TRUE(Tap(Battle(), "Button_Play"));
    ASSERT_TRUE(RunUntil([this] { return Popup("ui_gamestart") != nullptr; }));
    engine::Destroy(Battle()->GetNode());
    Frames(2);
    EXPECT_EQ(sounds.music.back(), Sound::TownMusic());
    EXPECT_EQ(Popup("UI_ChristmasEventRewardPopup"), nullptr) << "shown once";
}

Ranking Row(int ranking, const char* key, int score) {
    Ranking r;
    r.set_ranking(ranking);
    r.set_userkey(key);
    r.set_score(score);
    return r;
}

// The own row is the last entry with the player's key, or rank 0 and count 0; a rank's reward
// is the first range holding it; a row without a count earns none.
TEST(EventLeaderboardRules, OwnRowRewardAndRankText) {
    const std::vector<Ranking> board = {Row(1, "a", 9), Row(2, "me", 5), Row(2, "b", 5), Row(4, "me", 3)};
    EXPECT_EQ(EventLeaderboard::OwnRow(board, "me").ranking(), 4);
    const Ranking absent = EventLeaderboard::OwnRow(board, "nobody");
    EXPECT_EQ(absent.ranking(), 0);
    EXPECT_EQ(absent.score(), 0);
    EXPECT_EQ(absent.userkey(), "nobody");

    std::vector<Velmor::Struct::RewardRange> ranges(4);
    const int bounds[4][3] = {{1, 1, 50}, {2, 5, 20}, {5, 9, 5}, {0, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        ranges[i].set_from(bounds[i][0]);
        ranges[i].set_to(bounds[i][1]);
        ranges[i].mutable_reward()->set_itemqty(bounds[i][2]);
    }
    const struct {
        int rank, qty;                                                          // 0: none
    } cases[] = {{0, 1}, {1, 50}, {2, 20}, {5, 20}, {6, 5}, {10, 0}, {-1, 0}};  // rank 0 walks the ranges too
    for (const auto& c : cases) {
        auto reward = EventLeaderboard::RewardOf(ranges, c.rank);
        EXPECT_EQ(reward ? reward->itemqty() : 0, c.qty) << "rank " << c.rank;
    }
    EXPECT_EQ(EventLeaderboard::RewardRank(Row(3, "x", 0)), 0);
    EXPECT_EQ(EventLeaderboard::RewardRank(Row(3, "x", 1)), 3);
    EXPECT_EQ(EventLeaderboard::RankText(0), "-");
    EXPECT_EQ(EventLeaderboard::RankText(1), "");
    EXPECT_EQ(EventLeaderboard::RankText(12), "12");
}

}  // namespace
