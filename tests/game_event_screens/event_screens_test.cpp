// The event screens of the frame, by taps against the local server: the exchange's road, a
// claim the server refuses and one it grants, and the shapes the frame draws by its tables.

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "engine/ui/sprite.h"
#include "game/app/event_state_manager.h"
#include "game/events/screens/event_screen.h"
#include "game/events/screens/ui_event_block_collect.h"
#include "game/events/screens/ui_event_block_collect_accumulate_event.h"
#include "game/screens/stage/ui_reward_popups.h"
#include "game/ui/lobby_actions.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class EventScreens : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "EVENT_BLOCK_COLLECT_N_EXCHANGE", "state": {"blocks": 40}}],
            "errors": [{"request": "Velmor.Event.EventBlockCollectNExchangeEvent_RewardReq",
                        "error": "INVALID_PRODUCT", "times": 1}]})";
    }
    UIBase* Exchange() { return Popup("UI_EventBlockCollect"); }
    engine::Node* Place(int n) {
        return Exchange() ? Exchange()->GetControl("Reward (" + std::to_string(n) + ")") : nullptr;
    }
    std::string Sprite(engine::Node* root, const char* name) {
        engine::Node* node = root ? root->FindDeep(name, true) : nullptr;
        auto* sprite = node ? node->GetComponent<engine::UISprite>() : nullptr;
        return sprite ? sprite->SpriteName() : "<none>";
    }
    // Taps the place's claim and confirms the question.
    void Claim(int n) {
        ASSERT_TRUE(TapNode(Place(n)->FindDeep("Button_Get", true)));
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        Frames(20);
        ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    }
};

// The road of fifteen places with only the first open; a refused claim shows the server's
// message and leaves the screen taking taps; the granted one shows the reward popup, whose
// close refreshes the road: the place taken, the next one current, the balance lower.
TEST_F(EventScreens, TheExchangeRoadIsClaimedInOrderAndARefusalLeavesItUsable) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("EventBlockCollectNExchange"));
    ASSERT_TRUE(RunUntil([this] { return Exchange() && Place(15); }));
    Frames(30);
    EXPECT_EQ(Text(Exchange(), "Label_MyCollectCount"), "40");
    EXPECT_EQ(Sprite(Place(1), "Sprite_Bg"), "img_130_clover_cell_select");
    EXPECT_EQ(Sprite(Place(2), "Sprite_Bg"), "img_130_clover_cell_on");

    Claim(1);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending(); }));
    EXPECT_TRUE(Exchange()->GetClickable());
    Frames(20);

    Claim(1);
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RewardPopup") != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(Popup("UI_RewardPopup"), "Button_Confirm"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending() && Text(Exchange(), "Label_MyCollectCount") == "30"; }));
    EXPECT_TRUE(Exchange()->GetClickable());
    EXPECT_TRUE(Shown(Exchange(), "Reward (1)") && Place(1)->FindDeep("Disable", true)->ActiveSelf());
    EXPECT_EQ(Sprite(Place(2), "Sprite_Bg"), "img_130_clover_cell_select");

    // Closing forgets the screen for the return after a stage.
    EventStateManager::customEventType = "UIEventBlockCollect";
    ASSERT_TRUE(Tap(Exchange(), "Button_Close"));
    EXPECT_TRUE(EventStateManager::customEventType.empty());
}

// Each exchange asks its question in its own text's order: the petals after the item, the
// points before it.
TEST_F(EventScreens, AClaimAsksWithTheCostWhereItsTextPutsIt) {
    struct Case {
        const char* screen;
        const char* question;
    };
    for (const Case& c : {Case{"UIEventBlockCollect", "Trade 20 petals for Bell x5?"},
                          Case{"UICakeCollect", "Trade 20 points for Bell x5?"}}) {
        const EventRow* row = FindEventRow(c.screen);
        ASSERT_NE(row, nullptr) << c.screen;
        EXPECT_EQ(EventScreen::ClaimQuestion(*row, "Bell", 5, 20), c.question) << c.screen;
    }
}

// The road winds in rows of five: each row's last place points down, the others towards the
// next place, left to right and back.
TEST(EventScreenShapes, TheRoadWindsInRowsOfFive) {
    struct Case {
        int index;
        float x, y, arrowX, arrowY, angle;
    };
    for (const Case& c : {Case{0, -204, 120, 51, 0, 180}, Case{4, 204, 120, 0, -60, 90}, Case{5, 204, 0, -51, 0, 0},
                          Case{9, -204, 0, 0, -60, 90}, Case{14, 204, -120, 0, -60, 90}}) {
        auto place = UIEventBlockCollect::PlaceOf(c.index);
        EXPECT_EQ(place.x, c.x) << c.index;
        EXPECT_EQ(place.y, c.y) << c.index;
        EXPECT_EQ(place.arrowX, c.arrowX) << c.index;
        EXPECT_EQ(place.arrowY, c.arrowY) << c.index;
        EXPECT_EQ(place.arrowAngle, c.angle) << c.index;
    }
}

// The reward popup's two forms differ for bonus decorations and badges only.
TEST(EventScreenShapes, TheRewardPopupsFormsDrawTheirItems) {
    using L = UIRewardPopup::Look;
    struct Case {
        int type;
        L reward, pack;
    };
    for (const Case& c : {Case{900, L::Picture, L::Picture}, Case{500, L::Picture, L::Icon},
                          Case{600, L::Badge, L::Icon}, Case{100, L::Icon, L::Icon}}) {
        EXPECT_EQ(UIRewardPopup::LookOf(c.type, true), c.reward) << c.type;
        EXPECT_EQ(UIRewardPopup::LookOf(c.type, false), c.pack) << c.type;
    }
}

TEST(EventScreenShapes, TheBonusBarIsTheTotalOverTheCost) {
    EXPECT_FLOAT_EQ(UIEventBlockCollectAccumulateEvent::BonusFraction(1234, 5000), 0.2468f);
    EXPECT_FLOAT_EQ(UIEventBlockCollectAccumulateEvent::BonusFraction(6000, 5000), 1.0f);
    EXPECT_FLOAT_EQ(UIEventBlockCollectAccumulateEvent::BonusFraction(10, 0), 0.0f);
}

}  // namespace
