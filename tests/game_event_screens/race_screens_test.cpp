// The star tournament and the sunrise race against the local server: the tournament's own row,
// tier, podium and rules from a board of eight; the race's climb, its passed and current steps,
// a refused profile card that leaves the game's input usable and a fan of players closed by the
// full-screen catcher; and the race's rules, as a table.

#include <algorithm>
#include <memory>

#include "content/Event.pb.h"
#include "engine/core/time.h"
#include "engine/ui/widget.h"
#include "game/app/vx_common.h"
#include "game/events/screens/ui_event_leaderboard.h"
#include "game/events/screens/ui_razoriv_event.h"
#include "game/events/screens/ui_star_tournament_event.h"
#include "game/events/star_tournament_screens.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/yu_utils.h"
#include "game_stage_screens/stage_screen_fixture.h"
#include "support/game_texts.h"

namespace {

class RaceScreens : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5},
                              "stars": {"1": 3, "2": 3, "3": 3}},
            "friends": [{"userKey": "f-1", "name": "Alexandria", "stage": 40},
                        {"userKey": "f-2", "name": "Bo", "stage": 40}, {"userKey": "f-3", "name": "Cy", "stage": 40},
                        {"userKey": "f-4", "name": "Di", "stage": 40}, {"userKey": "f-5", "name": "Ed", "stage": 40},
                        {"userKey": "f-6", "name": "Flo", "stage": 40}, {"userKey": "f-7", "name": "Gus", "stage": 20}],
            "events": [{"type": "STAR_TOURNAMENT", "state": {"stars": 9},
                        "scores": {"f-1": 90, "f-2": 80, "f-3": 70, "f-4": 60, "f-5": 50, "f-6": 40, "f-7": 5},
                        "rankingRewards": [{"from": 1, "to": 1, "itemType": 100, "itemQty": 50},
                                           {"from": 2, "to": 2, "itemType": 100, "itemQty": 30},
                                           {"from": 3, "to": 10, "itemType": 100, "itemQty": 15},
                                           {"from": 11, "to": 50, "itemType": 100, "itemQty": 5}]},
                       {"type": "RAZORIV", "fromStageNo": 26, "state": {"score": 29},
                        "scores": {"f-1": 40, "f-2": 40, "f-3": 35, "f-4": 0, "f-5": 0, "f-6": 0, "f-7": 0}}],
            "errors": [{"request": "Velmor.Social.GetUserProfileReq", "error": "INVALID_PRODUCT", "times": 1}]})";
    }
    bool InputOn() { return VXCommon::Existing() && VXCommon::Existing()->IsInputEnable(); }
    static std::string LabelUnder(engine::Node* root, const char* name) {
        engine::Node* node = root ? root->FindDeep(name, true) : nullptr;
        auto* label = node ? node->GetComponent<engine::UILabel>() : nullptr;
        return label ? label->Text() : "<none>";
    }
};

TEST_F(RaceScreens, TheTournamentShowsTheOwnTierThePodiumAndTheRules) {
    ShowLobby();
    ASSERT_TRUE(StarTournamentScreens::RequestEnter());
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_StarTournamentEvent") != nullptr; }));
    Frames(30);
    UIBase* screen = Popup("UI_StarTournamentEvent");
    // Six friends above: rank 7, inside the third tier.
    EXPECT_EQ(Text(screen, "Label_MyRanking_Value"), "7");
    EXPECT_EQ(Text(screen, "Label_MyStar_Value"), "9");
    EXPECT_TRUE(Shown(screen, "MyReward"));
    EXPECT_EQ(Text(screen, "Label_MyRewardCount"), "x15");
    EXPECT_EQ(Text(screen, "Label_Reward_Count (1)"), "x50");
    EXPECT_EQ(Text(screen, "Label_Reward_Count (2)"), "x30");
    EXPECT_EQ(Text(screen, "Label_Reward_Count (3)"), "x15");
    // The podium cuts names at four characters.
    EXPECT_EQ(LabelUnder(screen->GetControl("Ranking (1)"), "Label_Nickname"), "Alex...");
    EXPECT_EQ(LabelUnder(screen->GetControl("Ranking (1)"), "Label_Point_Star"), "90");

    ASSERT_TRUE(Tap(screen, "Button_Help"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_StarTournamentEventInfoPopup") != nullptr; }));
    Frames(10);
    UIBase* info = Popup("UI_StarTournamentEventInfoPopup");
    EXPECT_EQ(Text(info, "Label_Desc (4)"), "x50");
    EXPECT_NE(Text(info, "Label_Desc (3)"), "");
    ASSERT_TRUE(Tap(info, "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_StarTournamentEventInfoPopup") == nullptr; }));
}

TEST_F(RaceScreens, TheRaceDrawsTheClimbAndARefusedCardLeavesInputOn) {
    // Read in Japanese: the finish step's word is the same in every language.
    struct Language {
        UserDataManager& user;
        std::string kept = user.GetLocalization();
        ~Language() { user.SetLocalization(kept); }
    } language{User()};
    User().SetLocalization("JP");
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_RazorivEvent"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RazorivEvent") != nullptr; }));
    Frames(30);
    auto* race = dynamic_cast<UIRazorivEvent*>(Popup("UI_RazorivEvent"));
    ASSERT_NE(race, nullptr);
    // The finishing-rewards heading stands above the frame of its list, not under its edge.
    auto ySpan = [race](const char* name) {
        auto* widget = race->GetControl(name)->GetComponent<engine::UIWidget>();
        float lo = 1e9f, hi = -1e9f;
        for (engine::Vec2 corner : widget->WorldCorners()) lo = std::min(lo, corner.y), hi = std::max(hi, corner.y);
        return std::pair{lo, hi};
    };
    EXPECT_GE(ySpan("Label_Goal").first, ySpan("Sprite_ListBG").second);
    EXPECT_EQ(race->CurrentRun().fromStageNo, 26);
    EXPECT_EQ(race->CurrentRun().toStageNo, 40);
    EXPECT_EQ(race->CurrentRun().currentStageNo, 30);
    const auto& steps = race->Steps();
    ASSERT_EQ(steps.size(), 18u);
    EXPECT_EQ(steps[0].stage, 0);
    EXPECT_EQ(steps[1].stage, 41);
    EXPECT_EQ(steps[16].stage, 26);
    EXPECT_EQ(steps[17].stage, 0);
    EXPECT_EQ(LabelUnder(steps[1].gameObject.Get(), "Label_Stage_Number"), "GOAL");
    // Two friends at the goal; the player on 30 with nobody else; stage 28 passed, its reward gone.
    EXPECT_EQ(steps[1].profiles.size(), 2u);
    const auto& current = steps[12];
    ASSERT_EQ(current.stage, 30);
    EXPECT_EQ(current.profiles.size(), 1u);
    engine::Node* passed = steps[14].gameObject.Get();
    EXPECT_TRUE(passed->FindDeep("Sprite_Clear", true)->ActiveInHierarchy());
    EXPECT_FALSE(passed->FindDeep("Reward", true)->ActiveInHierarchy());
    EXPECT_TRUE(current.gameObject->FindDeep("Sprite_Stage_Select", true)->ActiveInHierarchy());

    // One player on a step: its card at once; refused, the game takes input again.
    ASSERT_TRUE(TapNode(current.gameObject->FindDeep("Profiles", true)));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending(); }));
    Frames(20);
    EXPECT_TRUE(InputOn());
    EXPECT_EQ(Popup("UI_PopupUserProfile"), nullptr);

    // Two at the goal fan out; a fanned-out picture takes its own tap and opens that player's
    // card; the catcher closes the fan.
    ASSERT_TRUE(TapNode(steps[1].gameObject->FindDeep("Profiles", true)));
    Frames(20);
    ASSERT_NE(race->OpenStep(), nullptr);
    EXPECT_TRUE(race->OpenStep()->isAnimationOpen);
    EXPECT_TRUE(Shown(race, "Button_FullTouch"));
    ASSERT_TRUE(TapNode(steps[1].gameObject->FindDeep("Profile (2)", true)));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PopupUserProfile") != nullptr; }));
    Frames(30);
    Popup("UI_PopupUserProfile")->OnCloseUINow();
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PopupUserProfile") == nullptr; }));
    ASSERT_NE(race->OpenStep(), nullptr);
    ASSERT_TRUE(Tap(race, "Button_FullTouch"));
    Frames(20);
    EXPECT_EQ(race->OpenStep(), nullptr);
    EXPECT_FALSE(Shown(race, "Button_FullTouch"));
}

// The run from its stages; a score's place; the steps' numbers; the pictures' places; a tier's text.
TEST(RazorivRules, RunPlacesStepsAndTiers) {
    Velmor::Event::RazorivEvent_EnterRes res;
    EXPECT_EQ(UIRazorivEvent::RunOf(res).toStageNo, 0);
    for (int stage = 101; stage <= 115; ++stage) {
        auto* info = res.add_stageinfos();
        info->set_stageno(stage);
        info->set_clear(stage <= 104);
    }
    auto run = UIRazorivEvent::RunOf(res);
    EXPECT_EQ(run.fromStageNo, 101);
    EXPECT_EQ(run.toStageNo, 115);
    EXPECT_EQ(run.currentStageNo, 105);
    for (auto& info : *res.mutable_stageinfos()) info.set_clear(true);
    EXPECT_EQ(UIRazorivEvent::RunOf(res).currentStageNo, 116);

    const struct {
        int score, place;
    } places[] = {{0, 101}, {104, 105}, {115, 116}};
    for (const auto& c : places) EXPECT_EQ(UIRazorivEvent::PositionOf(c.score, 101), c.place) << c.score;
    EXPECT_EQ(UIRazorivEvent::StepStage(115, 0), 117);
    EXPECT_EQ(UIRazorivEvent::StepStage(115, 1), 116);
    EXPECT_EQ(UIRazorivEvent::StepStage(115, 16), 101);
    EXPECT_EQ(UIRazorivEvent::ProfileX(3, 0), -10);
    EXPECT_EQ(UIRazorivEvent::ProfileX(3, 2), 10);
    EXPECT_EQ(UIRazorivEvent::ProfileX(1, 0), 0);
    EXPECT_EQ(UIRazorivEvent::ProfileX(2, 1), 5);
}

// A season's closing instant reads in the device's own zone, as the engine's clock gives it: nine
// hours ahead of UTC, 15:30 on 1 January is half past midnight on the 2nd.
TEST(RaceRules, ClosingTimesReadInTheEnginesTimeZone) {
    testing_support::InstallTexts(MABREL_ASSETS "/tables");
    engine::Time::SetClock(std::make_unique<engine::VirtualClock>(1798761600000, 9 * 60));
    const int64_t close = 1798761600000 + (15 * 60 + 30) * 60 * 1000;  // 2027-01-01 15:30 UTC
    EXPECT_EQ(UIStarTournamentEventInfoPopup::ClosingText(close),
              YUUtils::GetTextFormat("text_star_tournament_desc_4", 1, 2, 0, 30));
    EXPECT_EQ(UISpecialBlockCollectBattleEventPopup::ClosingText(close),
              YUUtils::GetTextFormat("text_event_date_3", 1, 2, 0, "30"));
    engine::Time::SetClock(std::make_unique<engine::VirtualClock>());
}

}  // namespace
