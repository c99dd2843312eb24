// The challenge screens against the local server: a refused step claim of the challenge gives
// the clicks back, an answered one turns the step grey at once, and the rules the tower's and
// the challenge's rows are drawn by.

#include <algorithm>
#include <memory>
#include <vector>

#include "content/Event.pb.h"
#include "engine/physics/collider.h"
#include "engine/ui/sprite.h"
#include "game/core/character_info.h"
#include "game/events/event_stage_state.h"
#include "game/events/screens/ui_challenge_successive_victories_event.h"
#include "game/events/screens/ui_pankoro_tower_event.h"
#include "game/screens/stage/ui_reward_popups.h"
#include "game/ui/lobby_actions.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class ChallengeScreens : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5},
                              "eventStages": {"victories": {"best": 5, "streak": 0}}},
            "events": [{"type": "CHALLENGE_SUCCESSIVE_VICTORIES"}],
            "errors": [{"request": "Velmor.Event.ChallengeSuccessiveVictoriesEvent_RewardReq",
                        "error": "EXPIRED_EVENT", "times": 1}]})";
    }
    UIBase* Challenge() { return Popup("UI_ChallengeSuccessiveVictoriesEvent"); }
    engine::Node* Step(int index) {
        return Challenge() ? Challenge()->GetNode()->FindDeep("Reward_" + std::to_string(index), true) : nullptr;
    }
    bool StepTakes(int index) {
        engine::Node* button = Step(index) ? Step(index)->FindDeep("Button_Reward", true) : nullptr;
        auto* collider = button ? button->GetComponent<engine::BoxCollider>() : nullptr;
        return collider && collider->Enabled();
    }
    bool TapStep(int index) {
        engine::Node* node = Step(index) ? Step(index)->FindDeep("Button_Reward", true) : nullptr;
        if (!node || !node->ActiveInHierarchy()) return false;
        engine::Vec2 at = engine::Camera::Main()->WorldToScreen(engine::Vec2(node->Position()));
        engine::Input::InjectPointerMove(at);
        Frames(1);
        engine::Input::InjectPointerButton(0, true, at);
        Frames(1);
        engine::Input::InjectPointerButton(0, false, at);
        Frames(1);
        return true;
    }
};

// The first claim is refused: its message comes and goes, and the screen takes taps again
// ("Button_Close" among them). The second is answered: the step keeps its look while the reward
// popup stands, a tap on it then sends nothing, and it turns claimed once the popup is closed.
TEST_F(ChallengeScreens, AStepClaimGivesTheClicksBackAtEveryEndAndMarksTheStepAsItsPopupCloses) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_UIChallengeSuccessiveVictories"));
    ASSERT_TRUE(RunUntil([this] { return Challenge() != nullptr && !net->IsSending(); }));
    Frames(30);
    ASSERT_NE(Step(0), nullptr);
    ASSERT_TRUE(StepTakes(0));  // 3 wins, reached by the best of 5

    ASSERT_TRUE(TapStep(0));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending(); }));
    Frames(10);
    EXPECT_TRUE(Challenge()->GetClickable());
    EXPECT_TRUE(StepTakes(0));

    ASSERT_TRUE(TapStep(0));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RewardPopup") != nullptr; }));
    Frames(30);
    EXPECT_TRUE(StepTakes(0));
    EXPECT_TRUE(Challenge()->GetClickable());
    TapStep(0);
    Frames(10);
    // A second claim would be refused with a message.
    EXPECT_FALSE(net->IsSending() || TopMessage()) << "a tap through the reward popup claimed again";
    ASSERT_TRUE(Tap(Popup("UI_RewardPopup"), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RewardPopup") == nullptr; }));
    Frames(30);
    EXPECT_EQ(TopMessage(), nullptr);
    EXPECT_FALSE(StepTakes(0));
    engine::Node* frame = Step(0)->FindDeep("Sprite_Reward_BG", true);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetComponent<engine::UISprite>()->SpriteName(), "frm_240_chaSkill_event_complete");
}

// A squad member with an active skill: its mark stands 20 above the template's place (the top
// of the shelf, where a slot without a character to measure keeps it), however often the squad
// is drawn again; its icon is 33 square.
TEST_F(ChallengeScreens, TheSkillMarkStandsAboveItsPlaceOnceAcrossRedraws) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_UIChallengeSuccessiveVictories"));
    ASSERT_TRUE(RunUntil([this] { return Challenge() != nullptr && !net->IsSending(); }));
    auto* screen = dynamic_cast<UIChallengeSuccessiveVictoriesEvent*>(Challenge());
    ASSERT_NE(screen, nullptr);
    engine::Node* root = screen->GetNode();
    auto mark = [&](int slot) {
        engine::Node* s = root->FindDeep("EquippedFriends_" + std::to_string(slot), true);
        return s ? s->FindDeep("Anchor_Skill", true) : nullptr;
    };
    const float lifted = root->FindDeep("Character_Ori", true)->FindDeep("Anchor_Skill", true)->LocalPosition().y + 20;
    auto member = std::make_shared<CharacterCostumeInfo>();
    member->mainSkill.skillType = Velmor::Enum::ACTIVE_SKILL;
    // Each placing draws the squad twice (the change itself and the screen's own redraw).
    for (int slot : {1, 3, 1}) screen->SetEquip(slot, member);
    Frames(2);
    for (int slot : {1, 3}) {
        ASSERT_NE(mark(slot), nullptr);
        EXPECT_TRUE(mark(slot)->ActiveSelf()) << slot;
        EXPECT_FLOAT_EQ(mark(slot)->LocalPosition().y, lifted) << slot;
        auto* icon = mark(slot)->FindDeep("Sprite_SkillIcon", true)->GetComponent<engine::UISprite>();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->Size(), engine::Vec2(33, 33)) << slot;
    }
    EXPECT_FALSE(mark(2)->ActiveSelf());
    for (int slot : {1, 3}) screen->SetEquip(slot, nullptr);
}

// ---- rules -----------------------------------------------------------------------------------------

Velmor::Event::PankoroTowerEvent_EnterRes Tower(int floors, int cleared, std::vector<int> claimed = {}) {
    Velmor::Event::PankoroTowerEvent_EnterRes res;
    for (int f = 1; f <= floors; ++f) {
        auto* info = res.add_floorinfos();
        info->set_floor(f);
        info->set_clear(f <= cleared);
        info->set_rewarded(std::ranges::count(claimed, f) > 0);
        info->mutable_reward()->set_itemtype(Velmor::Enum::GEM_ITEM);
        info->mutable_reward()->set_itemqty(1);
    }
    return res;
}

// Ten floors: the roof (12) and the battlement (11) on top, then 10F down to 1F; the current
// floor sits two rows below the top of the view.
TEST(ChallengeRules, TheTowerListsRoofsOverItsFloorsAndOpensTheLowestUnclearedOne) {
    using S = UIPankoroTowerEvent::FloorState;
    const auto res = Tower(10, 2, {1});
    const auto rows = UIPankoroTowerEvent::FloorRows(res);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows.front().floor(), 12);
    EXPECT_EQ(rows.back().floor(), 1);
    EXPECT_EQ(rows[0].reward().itemtype(), Velmor::Enum::UNKNOWN_ITEM);
    const int current = UIPankoroTowerEvent::CurrentFloor(res);
    EXPECT_EQ(current, 3);
    struct Case {
        size_t row;
        S state;
    } cases[] = {{0, S::Roof}, {1, S::Roof}, {2, S::Locked}, {9, S::Open}, {10, S::Claimable}, {11, S::Taken}};
    for (const Case& c : cases)
        EXPECT_EQ(UIPankoroTowerEvent::StateOf(rows[c.row], current, 12), c.state) << rows[c.row].floor();
    EXPECT_EQ(UIPankoroTowerEvent::ScrollRow(rows, current), 7);
    // A first visit opens 1F; with every floor cleared nothing is open and the view stays on top.
    EXPECT_EQ(UIPankoroTowerEvent::CurrentFloor(Tower(10, 0)), 1);
    EXPECT_EQ(UIPankoroTowerEvent::ScrollRow(rows, 1), 9);
    EXPECT_EQ(UIPankoroTowerEvent::CurrentFloor(Tower(10, 10)), 0);
    EXPECT_EQ(UIPankoroTowerEvent::ScrollRow(UIPankoroTowerEvent::FloorRows(Tower(10, 10)), 0), 0);
    EXPECT_EQ(EventStageState::Tower::kDefaultClearPlusMoves, 3);
}

// A step is claimable by the best streak, not the current one; 20 ends play.
TEST(ChallengeRules, AStepOpensAtTheBestStreakAndTwentyEndsPlay) {
    using S = UIChallengeSuccessiveVictoriesEvent::StepState;
    UIChallengeSuccessiveVictoriesEvent::RewardInfo step;
    step.set_victoriescnt(5);
    EXPECT_EQ(UIChallengeSuccessiveVictoriesEvent::StateOf(step, 4), S::Locked);
    EXPECT_EQ(UIChallengeSuccessiveVictoriesEvent::StateOf(step, 5), S::Claimable);
    step.set_rewarded(true);
    EXPECT_EQ(UIChallengeSuccessiveVictoriesEvent::StateOf(step, 9), S::Claimed);
    EXPECT_TRUE(UIChallengeSuccessiveVictoriesEvent::PlayOpen(19));
    EXPECT_FALSE(UIChallengeSuccessiveVictoriesEvent::PlayOpen(20));
}

}  // namespace
