// The new-year lottery and the group rank match, by taps against the local server: the
// lottery's rows in grade order with a grade missing, its refusals on the spot, a refused draw
// that leaves the screen usable and a granted one that rewrites its own row; the race's road,
// a refused profile card and the road's lock given back when the screen goes early, and the
// claim after the end granted once. The rules both screens compute, as tables.

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "game/app/event_state_manager.h"
#include "game/app/vx_common.h"
#include "game/events/screens/ui_new_year_lottery.h"
#include "game/events/screens/ui_racing_event.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/yu_utils.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class EventTapScreens : public StageScreenTest {
protected:
    std::string NodeText(engine::Node* root, const char* name) {
        engine::Node* node = root ? root->FindDeep(name, true) : nullptr;
        auto* label = node ? node->GetComponent<engine::UILabel>() : nullptr;
        return label ? label->Text() : "<none>";
    }
    bool NodeShown(engine::Node* root, const char* name) {
        engine::Node* node = root ? root->FindDeep(name, true) : nullptr;
        return node && node->ActiveInHierarchy();
    }
    // Confirms the message on top once it is there; the send loop waits for an error's message.
    void ConfirmMessage() {
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        Frames(20);
        ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
        ASSERT_TRUE(RunUntil([this] { return !net->IsSending(); }));
        Frames(20);
    }
    // Answers a question with OK, the right of its two buttons, and waits until it is gone.
    void AnswerOk() {
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        Frames(20);
        const std::string question = Text(TopMessage(), "Label_Message");
        ASSERT_TRUE(Tap(TopMessage(), "Rhs"));
        ASSERT_TRUE(RunUntil([&] { return !TopMessage() || Text(TopMessage(), "Label_Message") != question; }));
    }
    bool InputOn() { return VXCommon::Existing() && VXCommon::Existing()->IsInputEnable(); }
};

// ---- the lottery ------------------------------------------------------------------------------------

class LotteryScreen : public EventTapScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "NEW_YEAR_LOTTERY", "state": {"points": 350},
                        "lotteries": [{"type": "GOLD_LOTTERY", "pointPrice": 100, "maxPurchaseCnt": 1,
                                       "rewards": [{"itemType": 100, "itemQty": 2}, {"itemType": 400, "itemQty": 500}]},
                                      {"type": "BRONZE_LOTTERY", "pointPrice": 300, "maxPurchaseCnt": 5,
                                       "rewards": [{"itemType": 400, "itemQty": 100}]}]}],
            "errors": [{"request": "Velmor.Event.NewYearLotteryEvent_ExchangeReq", "error": "INVALID_PRODUCT", "times": 1}]})";
    }
    UINewYearLottery* Lottery() { return UINewYearLottery::instance(); }
    engine::Node* Row(int type) { return Lottery() ? Lottery()->RowOf(type) : nullptr; }
    void TapDraw(int type) { ASSERT_TRUE(TapNode(Row(type)->FindDeep("Button_Lottery", true))); }
};

TEST_F(LotteryScreen, RowsFollowTheGradesAndADrawRewritesItsOwnRow) {
    using L = Velmor::Event::NewYearLotteryEvent;
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_NewYearLottery"));
    ASSERT_TRUE(RunUntil([this] { return Lottery() && Popup("UI_NewYearLottery"); }));
    Frames(30);
    UIBase* screen = Popup("UI_NewYearLottery");
    EXPECT_EQ(Text(screen, "Label_Point"), "350");

    // Bronze first, on the template itself; gold second, as no silver is offered.
    ASSERT_EQ(Lottery()->Lotteries().size(), 2u);
    EXPECT_EQ(Lottery()->Lotteries()[0].lotterytype(), L::BRONZE_LOTTERY);
    ASSERT_NE(Row(L::BRONZE_LOTTERY), nullptr);
    EXPECT_EQ(Row(L::BRONZE_LOTTERY), screen->GetControl("Lottery_Org"));
    EXPECT_EQ(Row(L::BRONZE_LOTTERY)->Name(), "Lottery_(BRONZE_LOTTERY)");
    ASSERT_NE(Row(L::GOLD_LOTTERY), nullptr);
    EXPECT_EQ(NodeText(Row(L::GOLD_LOTTERY), "Label_Lottery_Title"), YUUtils::GetText("text_lottery_popup_4"));
    // Two rewards: two filled cells, four empty ones.
    engine::Node* cells = Row(L::GOLD_LOTTERY)->FindDeep("Grid_Lottery_Reward", true);
    ASSERT_EQ(cells->ChildCount(), 6u);
    int filled = 0;
    for (const auto& cell : cells->Children()) filled += NodeShown(cell.get(), "Scale_Reward") ? 1 : 0;
    EXPECT_EQ(filled, 2);
    EXPECT_FALSE(NodeShown(cells->Children()[1].get(), "Sprite_Lottery_Reward_Empty"));
    EXPECT_TRUE(NodeShown(cells->Children()[2].get(), "Sprite_Lottery_Reward_Empty"));

    // A refused draw: the message, no points spent, the screen takes taps again.
    TapDraw(L::GOLD_LOTTERY);
    AnswerOk();
    ConfirmMessage();
    EXPECT_TRUE(screen->GetClickable());
    EXPECT_EQ(Text(screen, "Label_Point"), "350");

    // Granted: the points fall, the gold row's count (the second row) changes, the popup shows.
    TapDraw(L::GOLD_LOTTERY);
    AnswerOk();
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PopupNewYearLotteryReward") != nullptr; }));
    Frames(20);
    EXPECT_EQ(Text(screen, "Label_Point"), "250");
    EXPECT_EQ(NodeText(Row(L::GOLD_LOTTERY), "Label_Lottery_Count"),
              YUUtils::GetTextFormat("text_lottery_main_6", 1, 1));
    EXPECT_EQ(NodeText(Row(L::BRONZE_LOTTERY), "Label_Lottery_Count"),
              YUUtils::GetTextFormat("text_lottery_main_6", 0, 5));
    ASSERT_TRUE(Tap(Popup("UI_PopupNewYearLotteryReward"), "Button_Confirm"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PopupNewYearLotteryReward") == nullptr; }));
    Frames(30);

    // Sold out, then short of points: told on the spot, nothing sent.
    TapDraw(L::GOLD_LOTTERY);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_FALSE(net->IsSending());
    EXPECT_EQ(Text(TopMessage(), "Label_Message"),
              YUUtils::GetTextFormat("text_lottery_popup_6", YUUtils::GetText("text_lottery_popup_4")));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }));
    Frames(30);
    TapDraw(L::BRONZE_LOTTERY);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_FALSE(net->IsSending());
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_lottery_popup_5"));
}

TEST(NewYearLotteryRules, PointsClampAndRowNames) {
    UINewYearLottery::SetCurPoint(-5);
    EXPECT_EQ(UINewYearLottery::curPoint(), 0);
    UINewYearLottery::SetCurPoint(1234);
    EXPECT_EQ(UINewYearLottery::curPoint(), 1234);
    UINewYearLottery::SetCurPoint(0);
    EXPECT_EQ(UINewYearLottery::RowName(Velmor::Event::NewYearLotteryEvent::SILVER_LOTTERY),
              "Lottery_(SILVER_LOTTERY)");
    EXPECT_EQ(UINewYearLottery::LotteryName(0), "");
}

// ---- the race ---------------------------------------------------------------------------------------

class RaceScreen : public EventTapScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "friends": [{"userKey": "f-ann", "name": "Ann", "stage": 40}, {"userKey": "f-bo", "name": "Bo", "stage": 12},
                        {"userKey": "f-cy", "name": "Cy", "stage": 8}],
            "events": [{"type": "STAGE_GROUP_RANK_MATCH", "endInMillis": 75000, "rewardStageNo": 20,
                        "scores": {"f-bo": 35},
                        "rankingRewards": [{"from": 1, "to": 1, "itemType": 100, "itemQty": 9},
                                           {"from": 2, "to": 3, "itemType": 100, "itemQty": 4},
                                           {"from": 3, "to": 3, "itemType": 100, "itemQty": 6}]}],
            "errors": [{"request": "Velmor.Social.GetUserProfileReq", "error": "INVALID_PRODUCT", "times": 1},
                       {"request": "Velmor.Event.StageGroupRankMatchEvent_RewardReq", "error": "INVALID_PRODUCT", "times": 1}]})";
    }
    UIBase* Race() { return Popup("UI_Racing"); }
    // The place of `rank` on the road.
    engine::Node* Place(int rank) {
        engine::Node* grid = Race() ? Race()->GetControl("RewardGrid") : nullptr;
        const int section = (rank - 1) / 10, place = 10 - (rank - section * 10);
        if (!grid || static_cast<size_t>(section) >= grid->ChildCount()) return nullptr;
        return grid->Children()[static_cast<size_t>(section)]->FindDeep("RankingItem_" + std::to_string(place), true);
    }
    void Open() {
        ASSERT_TRUE(LobbyActions::RunEventButton("Button_Racing"));
        ASSERT_TRUE(RunUntil([this] { return Race() != nullptr; }));
    }
};

// Ann 40, Bo 35, the player 30, Cy 8 (below the entry stage 20).
TEST_F(RaceScreen, TheRoadTheRefusalsAndTheClaimOnce) {
    ShowLobby();
    Open();
    // Gone while the road fades in, when no tap reaches it (a scene move, say): the road's lock
    // goes with the screen.
    Frames(2);
    EXPECT_FALSE(InputOn());
    Race()->OnCloseUINow();
    ASSERT_TRUE(RunUntil([this] { return Race() == nullptr; }));
    Frames(30);
    EXPECT_TRUE(InputOn());

    Open();
    Frames(60);
    EXPECT_TRUE(InputOn());
    EXPECT_EQ(UIRacingEvent::instance->MyRank(), 3);
    EXPECT_EQ(Text(Race(), "Label_MyRanking"), YUUtils::GetTextFormat("text_event_ranking_2", 3));
    EXPECT_TRUE(NodeShown(Place(1), "Sprite_Rank_Top"));
    EXPECT_EQ(NodeText(Place(2), "Label_UserName"), "Bo");
    EXPECT_TRUE(NodeShown(Place(3), "Sprite_Me"));
    EXPECT_FALSE(NodeShown(Place(2), "Sprite_Me"));
    EXPECT_EQ(NodeText(Place(1), "Label_Stage"), "Stage.40");
    EXPECT_EQ(NodeText(Place(4), "Label_Stage"), "Stage.-");
    EXPECT_EQ(NodeText(Place(4), "Label_Rank"), "-");
    EXPECT_FALSE(NodeShown(Place(4), "Sprite_Rank_Top"));
    EXPECT_FALSE(Place(5) && Place(5)->ActiveSelf());
    EXPECT_TRUE(Shown(Race(), "Button_Play"));
    // Three tiers: the fourth group stays empty and hidden.
    EXPECT_TRUE(Shown(Race(), "RewardGroup_3"));
    EXPECT_FALSE(Shown(Race(), "RewardGroup_4"));

    // The explanation panel and its catcher stand over the road: a tap on the road closes it.
    ASSERT_TRUE(Tap(Race(), "Button_Info"));
    Frames(20);
    EXPECT_TRUE(UIRacingEvent::instance->isInfoPopupOpen);
    ASSERT_TRUE(Tap(Race(), "Sprite_Field"));
    Frames(20);
    EXPECT_FALSE(UIRacingEvent::instance->isInfoPopupOpen);

    // The profile card's request fails: nothing opens, and the game takes input again.
    // (The leader's place is below the part of the road in sight: asked as its tap asks.)
    ASSERT_TRUE(Place(1)->FindDeep("Profile", true));
    UIRacingEvent::instance->RequestUserProfilePopup(1);
    EXPECT_FALSE(InputOn());
    ConfirmMessage();
    EXPECT_TRUE(InputOn());
    EXPECT_EQ(Popup("UI_PopupUserProfile"), nullptr);

    // The race ends while the screen is open: the label says so, and the screen stays usable.
    ASSERT_TRUE(RunUntil(
        [this] { return Text(Race(), "Label_Period") == YUUtils::GetText("text_svr_err_expired_event"); }, 120));
    ASSERT_TRUE(Tap(Race(), "Button_Close"));
    ASSERT_TRUE(RunUntil([this] { return Race() == nullptr; }));
    Open();
    Frames(60);
    EXPECT_FALSE(Shown(Race(), "Button_Play"));
    ASSERT_TRUE(Shown(Race(), "Button_Reward"));
    // Third place: the last tier that holds it.
    EXPECT_EQ(Text(Race(), "Label_ButtonRewardCount"), "x6");

    // A refused claim gives the button back; the granted one shows the popup and the mark.
    ASSERT_TRUE(Tap(Race(), "Button_Reward"));
    ConfirmMessage();
    EXPECT_TRUE(Race()->GetClickable());
    ASSERT_TRUE(Shown(Race(), "Button_Reward"));
    ASSERT_TRUE(Tap(Race(), "Button_Reward"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RewardPopup") != nullptr; }));
    Frames(20);
    EXPECT_FALSE(Shown(Race(), "Button_Reward"));
    EXPECT_TRUE(Shown(Race(), "ReceivedReward"));
    EXPECT_EQ(Text(Race(), "Label_ReceivedReward"), YUUtils::GetText("text_rank_page_13"));
    ASSERT_TRUE(Tap(Popup("UI_RewardPopup"), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RewardPopup") == nullptr; }));
    EXPECT_FALSE(net->IsSending());
}

// The play button remembers the race for the return to the town; leaving the screen by its
// close button or by the back key forgets it, so a later play does not reopen the race.
TEST_F(RaceScreen, LeavingByTheBackKeyForgetsTheRaceAsTheCloseButtonDoes) {
    ShowLobby();
    for (const bool byKey : {false, true}) {
        Open();
        Frames(60);
        ASSERT_TRUE(Tap(Race(), "Button_Play"));
        ASSERT_TRUE(RunUntil([this] { return UIGameStart::instance != nullptr && !net->IsSending(); }));
        EXPECT_EQ(EventStateManager::instance().eventType(), Velmor::Enum::STAGE_GROUP_RANK_MATCH);
        UIGameStart::instance->OnCloseUINow();
        Frames(5);
        if (byKey)
            Race()->OnBackButtonClicked();
        else
            ASSERT_TRUE(Tap(Race(), "Button_Close"));
        ASSERT_TRUE(RunUntil([this] { return Race() == nullptr; }));
        EXPECT_EQ(EventStateManager::instance().eventType(), Velmor::Enum::NONE)
            << (byKey ? "back key" : "close button");
    }
}

TEST(RacingRules, ScrollValueAndTheLastTier) {
    const struct {
        int entries, rank;
        float value;
    } scrolls[] = {{50, 7, 1.0f}, {50, 45, 0.2f}, {23, 23, 0.0f}, {23, 5, 1.0f},
                   {9, 1, 0.0f},  {50, 50, 0.0f}, {50, 0, 1.0f}};
    for (const auto& c : scrolls)
        EXPECT_FLOAT_EQ(UIRacingEvent::ScrollValueOf(c.entries, c.rank), c.value) << c.entries << " " << c.rank;

    UIRacingEvent::EnterRes res;
    const int tiers[][3] = {{11, 20, 5}, {1, 50, 1}, {1, 1, 9}};
    for (const auto& t : tiers) {
        auto* r = res.add_rankingrewards();
        r->set_from(t[0]);
        r->set_to(t[1]);
        r->mutable_reward()->set_itemqty(t[2]);
    }
    const std::vector<bool> all(3, true);
    EXPECT_EQ(UIRacingEvent::RewardOf(res, 12, all)->itemqty(), 1);
    EXPECT_EQ(UIRacingEvent::RewardOf(res, 12, {true})->itemqty(), 5);  // only the first group is on screen
    // A tier without a group is passed over, and one after the gap still counts.
    EXPECT_EQ(UIRacingEvent::RewardOf(res, 12, {true, false, true})->itemqty(), 5);
    EXPECT_EQ(UIRacingEvent::RewardOf(res, 1, {false, false, true})->itemqty(), 9);
    EXPECT_FALSE(UIRacingEvent::RewardOf(res, 12, {false, false, true}).has_value());
    EXPECT_EQ(UIRacingEvent::RewardOf(res, 1, all)->itemqty(), 9);
    EXPECT_FALSE(UIRacingEvent::RewardOf(res, 0, all).has_value());

    // A medal for a single place on the podium only: the art has none below third place.
    const struct {
        int from, to;
        const char* medal;
    } medals[] = {
        {1, 1, "icon_160_racing_reward_1"}, {3, 3, "icon_160_racing_reward_3"}, {2, 3, ""}, {4, 4, ""}, {0, 0, ""}};
    for (const auto& m : medals) {
        Velmor::Struct::RewardRange tier;
        tier.set_from(m.from);
        tier.set_to(m.to);
        EXPECT_EQ(UIRacingEvent::MedalOf(tier), m.medal) << m.from << "~" << m.to;
    }
    EXPECT_FALSE(UIRacingEvent::RewardOf(res, 60, all).has_value());
}

}  // namespace
