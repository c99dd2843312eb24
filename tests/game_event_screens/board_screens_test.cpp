// The board and collection screens against the local server: the bingo board's effects hold
// the input and give it back (also when the screen goes mid-effect), a claim is sent once and
// a refused one leaves the screen taking taps; and the rules the screens draw by, with the
// bounds of their lists.

#include <algorithm>
#include <cmath>
#include <utility>

#include "content/Event.pb.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/app/event_state_manager.h"
#include "game/app/vx_common.h"
#include "game/content/item_util.h"
#include "game/core/time_manager.h"
#include "game/events/event_stage_state.h"
#include "game/events/screens/ui_bingo_event.h"
#include "game/events/screens/ui_dessert_event.h"
#include "game/events/screens/ui_end_contents.h"
#include "game/events/screens/ui_find_secret_tool_event.h"
#include "game/events/screens/ui_group_stage_clear_event.h"
#include "game/events/screens/ui_pankoro_tower_event.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/vx_scroll_view.h"
#include "game/ui/yu_utils.h"
#include "game_stage_screens/stage_screen_fixture.h"
#include "game_ui/sound_log.h"

namespace {

using Bingo = EventStageState::Bingo;

ClientProfile Friend(const std::string& userKey, const std::string& name) {
    ClientProfile p;
    p.userKey = userKey;
    p.displayName = name;
    return p;
}

class BoardScreens : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5},
                              "eventStages": {"bingo": {"clears": {"11": 1, "12": 1, "13": 1, "14": 1, "15": 1}},
                                              "group": {"counts": {"sets": 2}},
                                              "tower": {"best": 2, "claimed": ["floor:1"]},
                                              "secretTool": {"counts": {"tool1": 1, "tool2": 1, "tool3": 1,
                                                                        "tool4": 1}}}},
            "events": [{"type": "BINGO"}, {"type": "GROUP_STAGE_CLEAR"}, {"type": "FIND_SECRET_TOOL"},
                       {"type": "PANKORO_TOWER"},
                       {"type": "COLLECT_MATERIALS_N_CREATE_SET", "moreThanStageNo": 40}],
            "errors": [{"request": "Velmor.Event.GroupStageClearEvent_RewardReq", "error": "EXPIRED_EVENT",
                        "times": 1},
                       {"request": "Velmor.Event.GroupStageClearEvent_ReadyStageReq", "error": "EXPIRED_EVENT",
                        "times": 1},
                       {"request": "Velmor.Event.FindSecretToolEvent_EnterReq", "error": "EXPIRED_EVENT",
                        "times": 1, "after": 1}]})";
    }
    UIBase* Board() { return Popup("UI_BingoEvent"); }
    UIBase* Band() { return Popup("UI_GroupStageClearEvent"); }
    bool InputOn() { return VXCommon::Existing() && VXCommon::Existing()->IsInputEnable(); }
    bool TapIn(engine::Node* root, const char* name) {
        engine::Node* node = root ? root->FindDeep(name, true) : nullptr;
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
    void TearDown() override {
        Bingo::preStage = 0;
        StageScreenTest::TearDown();
    }
};

// Back from cell 13, which completed its row: the input is held through both effects and
// comes back once the line has played; the line count shows the row.
TEST_F(BoardScreens, TheBingoEffectsHoldTheInputUntilTheLineHasPlayed) {
    ShowLobby();
    Bingo::preStage = 13;
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_Bingo"));
    ASSERT_TRUE(RunUntil([this] { return Board() != nullptr && !net->IsSending(); }));
    Frames(2);
    EXPECT_FALSE(InputOn());
    EXPECT_EQ(Text(Board(), "Label_Complete_Count"), "1/12");
    auto* screen = dynamic_cast<UIBingoEvent*>(Board());
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->lstBingoLine.size(), 1u);
    // The full board's reward is drawn at its icon's own size: its count stands below it.
    engine::Node* complete = Board()->GetControl("Sprite_Complete_BG");
    ASSERT_NE(complete, nullptr);
    auto* icon = complete->FindDeep("Sprite_Reward_Icon", true)->GetComponent<engine::UIWidget>();
    auto* count = complete->FindDeep("Label_Reward_Count", true)->GetComponent<engine::UIWidget>();
    ASSERT_TRUE(icon && count);
    EXPECT_EQ(Text(Board(), "Label_Reward_Count"), "x50");
    const auto iconCorners = icon->WorldCorners(), countCorners = count->WorldCorners();
    EXPECT_LE(countCorners[2].y, iconCorners[0].y);
    ASSERT_TRUE(RunUntil([this] { return InputOn(); }));
}

// A received line reward reads in full however its row comes to be drawn: the list reuses the
// rows of the dim rewards further down when it is scrolled back up.
TEST_F(BoardScreens, AReceivedBingoRewardIsNotDrawnDimAfterScrolling) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_Bingo"));
    ASSERT_TRUE(RunUntil([this] { return Board() != nullptr && !net->IsSending(); }));
    Frames(30);
    auto* screen = dynamic_cast<UIBingoEvent*>(Board());
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->bingoLineCount, 1);
    engine::Node* list = Board()->GetControl("ScrollView");
    auto* view = list ? list->GetComponent<VXUIScrollView>() : nullptr;
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetItem(0), nullptr);
    screen->OnClicked(view->GetItem(0)->GetNode()->FindDeep("Button_Reward", true), 1);
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RewardPopup") != nullptr && !net->IsSending(); }));
    ASSERT_TRUE(Tap(Popup("UI_RewardPopup"), "Confirm_Button"));
    Frames(10);
    // Down to the last rows and back up to the top, as a finger would drag the list.
    view->MoveToNthItemImmediately(11);
    Frames(5);
    ASSERT_EQ(view->GetItem(0), nullptr);
    view->MoveRelative(engine::Vec2(0, -view->GetNode()->LocalPosition().y));
    Frames(5);
    VXUIListItem* first = view->GetItem(0);
    ASSERT_NE(first, nullptr);
    engine::Node* row = first->GetNode();
    EXPECT_TRUE(row->FindDeep("Sprite_Received", true)->ActiveSelf());
    EXPECT_FALSE(row->FindDeep("Button_Reward", true)->ActiveSelf());
    auto* icon = row->FindDeep("Sprite_RewardIcon", true)->GetComponent<engine::UIWidget>();
    auto* count = row->FindDeep("Label_RewardCount", true)->GetComponent<engine::UILabel>();
    ASSERT_TRUE(icon && count);
    EXPECT_GT(icon->Alpha(), 0.99f);
    EXPECT_EQ(count->GetColor(), UIBase::GetColorFromString("a0471d"));
    // The rows past the line count stay dim.
    VXUIListItem* second = view->GetItem(1);
    ASSERT_NE(second, nullptr);
    EXPECT_LT(second->GetNode()->FindDeep("Sprite_RewardIcon", true)->GetComponent<engine::UIWidget>()->Alpha(), 0.6f);
}

// The bingo board, the band and the tower count their period down to its end date on the game clock, not
// from the time left as it arrived; a period already over reads as ended at once.
TEST_F(BoardScreens, TheBoardEventsCountDownToTheirEndDates) {
    struct Case {
        const char* button;
        const char* screen;
        std::function<void(UIBase*, const Velmor::Struct::Period&)> fill;
    };
    const Case cases[] = {
        {"Button_Bingo", "UI_BingoEvent",
         [](UIBase* s, const Velmor::Struct::Period& p) {
             UIBingoEvent::EnterRes res;
             *res.mutable_period() = p;
             for (int i = 1; i <= Bingo::kCellsPerBoard; ++i) res.add_board()->set_stageno(i);
             dynamic_cast<UIBingoEvent*>(s)->SetInfo(res, true);
         }},
        {"Button_GroupStageClear", "UI_GroupStageClearEvent",
         [](UIBase* s, const Velmor::Struct::Period& p) {
             UIGroupStageClearEvent::EnterRes res;
             *res.mutable_period() = p;
             dynamic_cast<UIGroupStageClearEvent*>(s)->SetInfo(res);
         }},
        {"Button_PankoroTower", "UI_PankoroTower",
         [](UIBase* s, const Velmor::Struct::Period& p) {
             Velmor::Event::PankoroTowerEvent_EnterRes res;
             *res.mutable_period() = p;
             dynamic_cast<UIPankoroTowerEvent*>(s)->SetInfo(res);
         }},
    };
    // The tower's fill keeps the moves a floor's clear adds for the whole run: given back after.
    const int towerMoves = EventStageState::Tower::clearPlusMoveCnt;
    ShowLobby();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_TRUE(LobbyActions::RunEventButton(c.button));
        ASSERT_TRUE(RunUntil([&] { return Popup(c.screen) != nullptr && !net->IsSending(); }));
        UIBase* screen = Popup(c.screen);
        ASSERT_TRUE(RunUntil([] { return VXCommon::Existing()->IsInputEnable(); }));
        Velmor::Struct::Period period;
        period.set_remainmills(86'400'000);
        period.set_endepochmills(EpochMillis(TimeManager::UtcNow() + std::chrono::hours(2)));
        c.fill(screen, period);
        Frames(2);
        const std::string left = Text(screen, "Label_Period");
        EXPECT_TRUE(left.starts_with("2h ") || left.starts_with("1h 59m")) << left;  // not a day
        period.set_remainmills(0);
        c.fill(screen, period);
        Frames(2);
        EXPECT_EQ(Text(screen, "Label_Period"), YUUtils::GetText("text_svr_err_expired_event"));
        screen->OnCloseUINow();
        Frames(2);
    }
    EventStageState::Tower::clearPlusMoveCnt = towerMoves;
}

// A claimed floor reads "received" however its row comes to be drawn: filled so, or claimed
// while the screen stands. A floor still to claim, or not cleared, carries no stamp.
TEST_F(BoardScreens, AClaimedFloorCarriesItsReceivedStampWheneverItsRowIsDrawn) {
    const int towerMoves = EventStageState::Tower::clearPlusMoveCnt;
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_PankoroTower"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PankoroTower") != nullptr && !net->IsSending(); }));
    auto* screen = dynamic_cast<UIPankoroTowerEvent*>(Popup("UI_PankoroTower"));
    ASSERT_NE(screen, nullptr);
    // Floors 1 and 2 cleared, 1 claimed: the list opens on 5F to 1F.
    Velmor::Event::PankoroTowerEvent_EnterRes res;
    res.mutable_period()->set_remainmills(86'400'000);
    for (int f = 1; f <= 10; ++f) {
        auto* info = res.add_floorinfos();
        info->set_floor(f);
        info->set_clear(f <= 2);
        info->set_rewarded(f == 1);
        info->mutable_reward()->set_itemtype(Velmor::Enum::GEM_ITEM);
        info->mutable_reward()->set_itemqty(1);
    }
    auto rowOf = [&](int floor) -> engine::Node* {
        for (auto* item : screen->GetNode()->GetComponentsInChildren<VXUIListItem>())
            if (auto* label = item->GetNode()->FindDeep("Label_Floor", true)->GetComponent<engine::UILabel>();
                label && item->GetNode()->ActiveInHierarchy() && label->Text() == engine::Format("{0}F", floor))
                return item->GetNode();
        return nullptr;
    };
    auto stamped = [&](int floor) {
        engine::Node* row = rowOf(floor);
        if (!row) return false;
        engine::Node* stamp = row->FindDeep("ReceiveTextAnimRoot", true);
        auto* text = row->FindDeep("Label_ReceiveText", true)->GetComponent<engine::UILabel>();
        return stamp->ActiveSelf() && text->Text() == YUUtils::GetText("1.1.0_event_stage_space_8") &&
               text->Alpha() > 0.99f && std::abs(text->GetNode()->LocalScale().x - 1) < 0.01f;
    };
    const int cases[][2] = {{1, true}, {2, false}, {3, false}, {4, false}};
    screen->SetInfo(res);
    Frames(3);
    for (const auto& [floor, expected] : cases) {
        ASSERT_NE(rowOf(floor), nullptr) << floor;
        EXPECT_EQ(stamped(floor), expected) << floor;
    }
    // The claim of floor 2 stamps its row once its clip has played; a fill that says so keeps it.
    screen->OnClicked(rowOf(2)->FindDeep("Button_Reward", true), 2);
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending(); }));
    Frames(60);
    EXPECT_TRUE(stamped(2));
    res.mutable_floorinfos(1)->set_rewarded(true);
    screen->SetInfo(res);
    Frames(3);
    EXPECT_TRUE(stamped(1));
    EXPECT_TRUE(stamped(2));
    EXPECT_FALSE(stamped(3));
    screen->OnCloseUINow();
    Frames(2);
    EventStageState::Tower::clearPlusMoveCnt = towerMoves;
}

// A screen that goes mid-effect gives the input back; leaving forgets the played cell.
TEST_F(BoardScreens, ABingoBoardClosedMidEffectGivesTheInputBack) {
    ShowLobby();
    Bingo::preStage = 13;
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_Bingo"));
    ASSERT_TRUE(RunUntil([this] { return Board() != nullptr && !net->IsSending(); }));
    Frames(2);
    ASSERT_FALSE(InputOn());
    Board()->OnCloseUINow();
    Frames(3);
    EXPECT_EQ(Board(), nullptr);
    EXPECT_TRUE(InputOn());
    EXPECT_EQ(Bingo::preStage, 0);
}

// A refused claim leaves the band taking taps; the next claim is granted, and its row takes
// no further tap.
TEST_F(BoardScreens, ARefusedStepClaimLeavesTheBandTakingTaps) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_GroupStageClear"));
    ASSERT_TRUE(RunUntil([this] { return Band() != nullptr && !net->IsSending(); }));
    Frames(5);
    engine::Node* first = Band()->GetNode()->FindDeep("Reward_1", true);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(TapIn(first, "Button_Recieve"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending() && TopMessage() == nullptr; }));
    Frames(40);  // the message's closing
    ASSERT_NE(Band(), nullptr);
    EXPECT_TRUE(Band()->GetClickable());
    ASSERT_TRUE(TapIn(first, "Button_Recieve"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RewardPopup") != nullptr; }));
    EXPECT_TRUE(first->FindDeep("Sprite_Rewarded", true)->ActiveSelf());
    ASSERT_TRUE(Tap(Popup("UI_RewardPopup"), "Confirm_Button"));
    Frames(10);
    TapIn(first, "Button_Recieve");
    Frames(5);
    EXPECT_FALSE(net->IsSending());
}

// A member's play button greets the tap with that member's sound, also when the server refuses
// the stage; the start popup that follows plays no sound of its own.
TEST_F(BoardScreens, ABandMembersTapPlaysItsSoundAlsoWhenTheStageIsRefused) {
    SoundLog sounds;
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_GroupStageClear"));
    ASSERT_TRUE(RunUntil([this] { return Band() != nullptr && !net->IsSending(); }));
    Frames(5);
    engine::Node* second = Band()->GetNode()->FindDeep("Character_1", true);
    ASSERT_NE(second, nullptr);
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused);
        sounds.played.clear();
        ASSERT_TRUE(TapIn(second, "Button_Play"));
        const auto heard = [&sounds](const char* name) {
            return std::count(sounds.played.begin(), sounds.played.end(), name);
        };
        EXPECT_EQ(heard("sfx_event_band_02"), 1);
        if (refused) {
            ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
            EXPECT_EQ(UIGameStart::instance, nullptr);
            Frames(20);
            ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
            ASSERT_TRUE(RunUntil([this] { return !net->IsSending() && TopMessage() == nullptr; }));
            Frames(40);  // the message's closing
            EXPECT_TRUE(Band()->GetClickable());
        } else {
            ASSERT_TRUE(RunUntil([] { return UIGameStart::instance != nullptr; }));
            EXPECT_EQ(heard("sfx_event_band_02"), 1);
            EXPECT_EQ(heard("sfx_004"), 0);
            UIGameStart::instance->OnCloseUINow();
        }
    }
}

// The band plays its own tune; closed in the town it gives the town its music back, both when
// opened from the lobby and when the town reopened it after one of its stages (the event is
// remembered until the screen has closed).
TEST_F(BoardScreens, ClosingTheBandBringsTheTownsMusicBack) {
    SoundLog sounds;
    ShowLobby();
    for (bool reopened : {false, true}) {
        SCOPED_TRACE(reopened);
        sounds.music.clear();
        EventStateManager::instance().SetEventType(reopened ? Velmor::Enum::GROUP_STAGE_CLEAR : Velmor::Enum::NONE);
        ASSERT_TRUE(UIGroupStageClearEvent::RequestEnter());
        ASSERT_TRUE(RunUntil([this] { return Band() != nullptr && !net->IsSending(); }));
        Frames(5);
        ASSERT_FALSE(sounds.music.empty());
        EXPECT_EQ(sounds.music.back(), "bgm_event_band");
        ASSERT_TRUE(Tap(Band(), "Button_Close"));
        ASSERT_TRUE(RunUntil([this] { return Band() == nullptr; }));
        Frames(30);
        EXPECT_EQ(sounds.music.back(), Sound::TownMusic());
    }
    EventStateManager::instance().Clear();
}

// A member's rest ends at its moment on the game clock: a clock the server sets forward past
// it opens the slot at the next tick, and the label counts from that clock meanwhile.
TEST_F(BoardScreens, ABandMembersRestEndsOnTheGameClock) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_GroupStageClear"));
    ASSERT_TRUE(RunUntil([this] { return Band() != nullptr && !net->IsSending(); }));
    auto* band = dynamic_cast<UIGroupStageClearEvent*>(Band());
    ASSERT_NE(band, nullptr);
    ASSERT_NE(TimeManager::instance(), nullptr);
    UIGroupStageClearEvent::EnterRes res;
    res.mutable_period()->set_remainmills(86'400'000);
    res.set_currewardseq(1);
    res.add_stageinfos()->set_stageno(1);
    res.mutable_stageinfos(0)->set_remainmillis(3'600'000);
    band->SetInfo(res);
    Frames(2);
    engine::Node* first = band->GetNode()->FindDeep("Character_0", true);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->FindDeep("Button_Play", true)->ActiveSelf());
    TimeManager::instance()->SyncWithServerTime(TimeManager::UtcNow() + std::chrono::minutes(59));
    Frames(90);
    auto* left = first->FindDeep("Label_RemainTime", true)->GetComponent<engine::UILabel>();
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->Text().starts_with("00:0")) << left->Text();  // a minute or so left, not 59
    EXPECT_FALSE(first->FindDeep("Button_Play", true)->ActiveSelf());
    TimeManager::instance()->SyncWithServerTime(TimeManager::UtcNow() + std::chrono::minutes(2));
    Frames(90);
    EXPECT_TRUE(first->FindDeep("Button_Play", true)->ActiveSelf());
    EXPECT_FALSE(first->FindDeep("Label_RemainTime", true)->ActiveSelf());
}

// A level-up bottle, which the bundles hold no costume picture of, shows its big icon in the
// step rather than an empty frame.
TEST_F(BoardScreens, ABandStepWithoutAPictureShowsItsIcon) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_GroupStageClear"));
    ASSERT_TRUE(RunUntil([this] { return Band() != nullptr && !net->IsSending(); }));
    auto* band = dynamic_cast<UIGroupStageClearEvent*>(Band());
    ASSERT_NE(band, nullptr);
    UIGroupStageClearEvent::EnterRes res;
    res.mutable_period()->set_remainmills(86'400'000);
    res.set_currewardseq(1);
    for (int sid : {91, 94}) {
        auto* step = res.add_rewardinfos();
        step->set_seq(res.rewardinfos_size());
        step->mutable_reward()->set_itemtype(Velmor::Enum::CHARACTER_ITEM);
        step->mutable_reward()->set_itemsid(sid);
        step->mutable_reward()->set_itemqty(1);
    }
    band->SetInfo(res);
    auto part = [&](int step, const char* name) {
        engine::Node* row = band->GetNode()->FindDeep(engine::Format("Reward_{0}", step), true);
        return row ? row->FindDeep(name, true) : nullptr;
    };
    for (auto [step, sprite] :
         {std::pair{1, "icon_180_chaLevelup_bottle_c_big"}, {2, "icon_180_chaLevelup_bottle_s_big"}}) {
        ASSERT_TRUE(part(step, "Texture_Char") && part(step, "Sprite_RewardIcon"));
        EXPECT_FALSE(part(step, "Texture_Char")->ActiveSelf());
        ASSERT_TRUE(part(step, "Sprite_RewardIcon")->ActiveSelf());
        EXPECT_EQ(part(step, "Sprite_RewardIcon")->GetComponent<engine::UISprite>()->SpriteName(), sprite);
    }
}

// The hunt's claim shows its one reward in the single-reward popup, not the reward list.
// The trade is off from the claim to the refill; a refill refused with a message gives it back
// as the last state drew it, so that the hunt is not left with a dead trade button.
TEST_F(BoardScreens, TheSecretToolClaimShowsItsOneReward) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_FindSecretTool"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_FindSecretToolEvent") != nullptr && !net->IsSending(); }));
    Frames(5);
    auto* hunt = dynamic_cast<UIFindSecretToolEvent*>(Popup("UI_FindSecretToolEvent"));
    ASSERT_NE(hunt, nullptr);
    auto tradeTakes = [&] {
        engine::Node* button = hunt->GetControl("Button_Reward");
        auto* collider = button ? button->GetComponent<engine::Collider>() : nullptr;
        return collider && collider->Enabled();
    };
    ASSERT_TRUE(tradeTakes());
    ASSERT_TRUE(TapIn(hunt->GetNode(), "Button_Reward"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_ChristmasEventRewardPopup") != nullptr; }));
    EXPECT_EQ(Popup("UI_RewardPopup"), nullptr);
    EXPECT_EQ(Text(Popup("UI_ChristmasEventRewardPopup"), "Label_RewardCount"), "x10");
    EXPECT_FALSE(tradeTakes());
    // The refused refill is told once the reward popup is gone.
    Frames(30);
    ASSERT_TRUE(Tap(Popup("UI_ChristmasEventRewardPopup"), "Button_Confirm"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending() && TopMessage() == nullptr; }));
    Frames(40);
    ASSERT_EQ(Popup("UI_FindSecretToolEvent"), hunt);
    EXPECT_TRUE(tradeTakes());
}

// The hunt drawn in its three states: running, the play buttons lit and the claim lit only once
// every kind asked for is held (three kinds: two above, one centred below); ended, no stage
// plays while the claim still follows what is held; complete, the mission and the reward give
// way to the closing words.
TEST_F(BoardScreens, TheSecretToolHuntDrawsItsRunningEndedAndCompleteStates) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_FindSecretTool"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_FindSecretToolEvent") != nullptr && !net->IsSending(); }));
    auto* hunt = dynamic_cast<UIFindSecretToolEvent*>(Popup("UI_FindSecretToolEvent"));
    ASSERT_NE(hunt, nullptr);
    auto node = [&](const char* name) { return hunt->GetNode()->FindDeep(name, true); };
    auto colliderOn = [&](engine::Node* root, const char* name) {
        engine::Node* n = root ? root->FindDeep(name, true) : nullptr;
        auto* c = n ? n->GetComponent<engine::Collider>() : nullptr;
        return c && c->Enabled();
    };
    auto sprite = [&](engine::Node* root, const char* name) {
        engine::Node* n = root ? root->FindDeep(name, true) : nullptr;
        auto* s = n ? n->GetComponent<engine::UISprite>() : nullptr;
        return s ? s->SpriteName() : std::string("<none>");
    };
    auto fill = [&](int64_t remain, int cur, int max, int heldOfSeven, std::vector<int> kinds = {2, 7, 11},
                    int rewardQty = 10) {
        UIFindSecretToolEvent::EnterRes res;
        res.mutable_period()->set_remainmills(remain);
        for (int k = 1; k <= 12; ++k) {
            auto* tool = res.add_secrettools();
            tool->set_secrettooltype(static_cast<Velmor::Event::FindSecretToolEvent::SecretToolType>(k));
            tool->set_stageno(k);
            tool->set_count(k == 7 ? heldOfSeven : 1);
        }
        for (int kind : kinds)
            res.add_exchangesecrettools(static_cast<Velmor::Event::FindSecretToolEvent::SecretToolType>(kind));
        res.mutable_reward()->set_itemtype(Velmor::Enum::GEM_ITEM);
        res.mutable_reward()->set_itemqty(rewardQty);
        res.set_currewardcnt(cur);
        res.set_maxrewardcnt(max);
        hunt->SetInfo(res);
    };

    fill(3'600'000, 1, 5, 0);
    EXPECT_TRUE(colliderOn(node("Stage_12"), "Button_Play"));
    EXPECT_EQ(sprite(node("Stage_1"), "Button_Sprite_Play"), "btn_160_secretTool_play");
    EXPECT_TRUE(node("Mission_3")->ActiveSelf());
    EXPECT_FALSE(node("Mission_4")->ActiveSelf());
    EXPECT_EQ(node("Mission_1")->LocalPosition(), engine::Vec3(384.3f, 150, 0));
    EXPECT_EQ(node("Mission_3")->LocalPosition(), engine::Vec3(429.7f, 68.5f, 0));
    EXPECT_EQ(sprite(node("Mission_2"), "Sprite_MissionIcon"), "icon_250_sushi_07");
    EXPECT_EQ(sprite(node("Mission_2"), "Sprite_Mission_BG"), "frm_250_sushi_normal");  // none of kind 7
    EXPECT_EQ(sprite(node("Mission_1"), "Sprite_Mission_BG"), "frm_250_sushi_clear");
    EXPECT_FALSE(colliderOn(hunt->GetNode(), "Button_Reward"));
    EXPECT_EQ(Text(hunt, "Label_FindSecretTool"), "1/5");
    // The reward's icon and count stand centred together: a wider count moves the icon left.
    const float iconAtTen = node("Sprite_Reward")->LocalPosition().x;
    EXPECT_LT(iconAtTen, 0);
    EXPECT_GT(node("Label_RewardCount")->LocalPosition().x, iconAtTen);
    fill(3'600'000, 1, 5, 0, {2, 7, 11}, 100000);
    EXPECT_LT(node("Sprite_Reward")->LocalPosition().x, iconAtTen);

    fill(0, 1, 5, 1);
    EXPECT_FALSE(colliderOn(node("Stage_1"), "Button_Play"));
    EXPECT_EQ(sprite(node("Stage_1"), "Button_Sprite_Play"), "btn_160_sakura_gray");
    EXPECT_TRUE(colliderOn(hunt->GetNode(), "Button_Reward"));  // one of each kind is enough
    EXPECT_EQ(sprite(hunt->GetNode(), "Sprite_ButtonReward"), "btn_yellow_big");

    // Five kinds asked for: the four slots stand where the template has them (the third no
    // longer centred below), and the fifth kind counts for the trade all the same.
    fill(3'600'000, 1, 5, 0, {1, 2, 3, 4, 7});
    EXPECT_EQ(node("Mission_3")->LocalPosition(), engine::Vec3(384.3f, 68.5f, 0));
    EXPECT_TRUE(node("Mission_4")->ActiveSelf());
    EXPECT_FALSE(colliderOn(hunt->GetNode(), "Button_Reward"));  // none of kind 7
    fill(3'600'000, 1, 5, 1, {1, 2, 3, 4, 7});
    EXPECT_TRUE(colliderOn(hunt->GetNode(), "Button_Reward"));

    // A mission that names no kind offers no trade: nothing gathered is nothing to trade.
    fill(3'600'000, 1, 5, 1, {});
    EXPECT_FALSE(node("Mission_1")->ActiveSelf());
    EXPECT_FALSE(colliderOn(hunt->GetNode(), "Button_Reward"));
    EXPECT_EQ(sprite(hunt->GetNode(), "Sprite_ButtonReward"), "btn_dim_big");

    fill(3'600'000, 5, 5, 1);
    EXPECT_FALSE(colliderOn(node("Stage_1"), "Button_Play"));
    EXPECT_FALSE(node("MissionGroup")->ActiveSelf());
    EXPECT_TRUE(node("Label_CompleteMission")->ActiveSelf());
    EXPECT_FALSE(node("Reward")->ActiveSelf());
    EXPECT_FALSE(colliderOn(hunt->GetNode(), "Button_Reward"));
    // The all-done words stand in the middle of the emptied panel, between its top and the
    // trade button and inside its edges: they once hung at the panel's top over an empty field.
    auto* done = node("Label_CompleteMission")->GetComponent<engine::UILabel>();
    auto* panel = node("Sprite_MissionPanel")->GetComponent<engine::UISprite>();
    auto* trade = node("Button_Reward")->GetComponent<engine::UISprite>();
    ASSERT_TRUE(done && panel && trade);
    const float top = panel->node().LocalPosition().y + panel->Size().y / 2;
    const float tradeTop = trade->node().LocalPosition().y + trade->Size().y / 2;
    const engine::Vec2 printed = done->PrintedSize();
    const engine::Vec3 at = done->node().LocalPosition();
    EXPECT_NEAR(at.y, (top + tradeTop) / 2, 12);
    EXPECT_LE(at.y + printed.y / 2, top - 12);
    EXPECT_GE(at.y - printed.y / 2, tradeTop + 12);
    EXPECT_LE(std::abs(at.x - panel->node().LocalPosition().x) + printed.x / 2, panel->Size().x / 2 - 12);
}

// Each hunt row names the event stage that yields its tool in the player's language, never the
// template's English: row i is stage i + 1, the stage its play button asks for, whatever stage
// number the server writes into the entry.
TEST_F(BoardScreens, TheSecretToolRowsNameTheirStagesInThePlayersLanguage) {
    const ScopedLanguage japanese("JP");
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_FindSecretTool"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_FindSecretToolEvent") != nullptr && !net->IsSending(); }));
    auto* hunt = dynamic_cast<UIFindSecretToolEvent*>(Popup("UI_FindSecretToolEvent"));
    ASSERT_NE(hunt, nullptr);
    auto stageOf = [&](int row) {
        engine::Node* n = hunt->GetNode()->FindDeep(engine::Format("Stage_{0}", row), true);
        n = n ? n->FindDeep("Label_Stage", true) : nullptr;
        auto* label = n ? n->GetComponent<engine::UILabel>() : nullptr;
        return label ? label->Text() : std::string("<none>");
    };
    EXPECT_EQ(stageOf(1), "ステージ 1");
    EXPECT_EQ(stageOf(12), "ステージ 12");

    UIFindSecretToolEvent::EnterRes res;
    res.mutable_period()->set_remainmills(3'600'000);
    res.set_maxrewardcnt(5);
    for (int k = 1; k <= 12; ++k) {
        auto* tool = res.add_secrettools();
        tool->set_secrettooltype(static_cast<Velmor::Event::FindSecretToolEvent::SecretToolType>(k));
        tool->set_stageno(k == 2 ? 14 : 0);  // a stray number, and none at all
    }
    hunt->SetInfo(res);
    EXPECT_EQ(stageOf(2), "ステージ 2");
    EXPECT_EQ(stageOf(3), "ステージ 3");

    // A shorter list makes as many rows: the rows past it stand hidden until a full list again.
    auto rowShown = [&](int row) {
        engine::Node* n = hunt->GetNode()->FindDeep(engine::Format("Stage_{0}", row), true);
        return n && n->ActiveSelf();
    };
    UIFindSecretToolEvent::EnterRes shorter = res;
    shorter.mutable_secrettools()->DeleteSubrange(10, 2);
    hunt->SetInfo(shorter);
    EXPECT_TRUE(rowShown(10));
    EXPECT_FALSE(rowShown(11));
    EXPECT_FALSE(rowShown(12));
    hunt->SetInfo(res);
    EXPECT_TRUE(rowShown(12));
}

// Below the event's stage the bakery stays shut with the limit named, and the town goes on.
TEST_F(BoardScreens, TheBakeryStaysShutBelowItsStage) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_DessertShop"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Popup("UI_DessertEvent"), nullptr);
    EXPECT_NE(Text(TopMessage(), "Label_Message").find("40"), std::string::npos);
}

// A full board with eleven of its twelve line rewards taken.
class BingoResetScreen : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        std::string clears, claimed;
        for (int cell = 1; cell <= 25; ++cell) clears += (cell > 1 ? ", \"" : "\"") + std::to_string(cell) + "\": 1";
        for (int seq = 1; seq <= 11; ++seq)
            claimed += (seq > 1 ? ", \"board1_line" : "\"board1_line") + std::to_string(seq) + "\"";
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5},
                              "eventStages": {"bingo": {"clears": {)" +
               clears + R"(}, "claimed": [)" + claimed + R"(]}}},
            "events": [{"type": "BINGO"}]})";
    }
    UIBase* Board() { return Popup("UI_BingoEvent"); }
    void TearDown() override {
        Bingo::preStage = 0;
        Bingo::bingoSetNum = 1;
        StageScreenTest::TearDown();
    }
};

// The last line reward: its popup, then, once closed, the new board's notice, and the board
// drawn again in place from the next board set with no line counted.
TEST_F(BingoResetScreen, TheLastLineRewardMovesTheScreenToTheNextBoard) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_Bingo"));
    ASSERT_TRUE(RunUntil([this] { return Board() != nullptr && !net->IsSending(); }));
    Frames(30);
    auto* screen = dynamic_cast<UIBingoEvent*>(Board());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Text(Board(), "Label_Complete_Count"), "12/12");
    EXPECT_EQ(Bingo::bingoSetNum, 1);
    // The twelfth row's claim, as its button reports it.
    screen->OnClicked(Board()->GetNode()->FindDeep("Button_Reward", true), 12);
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RewardPopup") != nullptr; }));
    Frames(30);
    EXPECT_EQ(Text(Popup("UI_RewardPopup"), "Label_Title"), YUUtils::GetText("1.1.0_event_common_05"));
    ASSERT_TRUE(Tap(Popup("UI_RewardPopup"), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr && !net->IsSending(); }));
    Frames(20);
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_event_bingo_6"));
    // Until the notice is read the old board stands.
    EXPECT_EQ(Text(Board(), "Label_Complete_Count"), "12/12");
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }));
    Frames(20);
    ASSERT_EQ(Board(), screen);
    EXPECT_EQ(Bingo::bingoSetNum, 2);
    EXPECT_EQ(Text(Board(), "Label_Complete_Count"), "0/12");
    EXPECT_EQ(screen->bingoLineCount, 0);
    engine::Node* first = Board()->GetNode()->FindDeep("BingoItem_1", true);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->FindDeep("Sprite_MissionClear", true)->ActiveSelf());
}

class BakeryScreens : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5},
                              "eventStages": {"dessert": {"counts": {"material1": 2, "material2": 2, "material3": 2,
                                  "material4": 2, "material5": 2, "material6": 2, "material7": 2, "material8": 2}}}},
            "events": [{"type": "COLLECT_MATERIALS_N_CREATE_SET"}],
            "errors": [{"request": "Velmor.Event.CollectMaterialsNCreateSetEvent_EnterReq", "error": "EXPIRED_EVENT",
                        "times": 1, "after": 1}]})";
    }
    UIBase* Bakery() { return Popup("UI_DessertEvent"); }
    bool ExchangeTakes() {
        engine::Node* button = Bakery() ? Bakery()->GetControl("Button_Reward") : nullptr;
        auto* collider = button ? button->GetComponent<engine::BoxCollider>() : nullptr;
        return collider && collider->Enabled();
    }
};

// A set claimed: the exchange is off until the screen refills; a refill refused with a
// message gives it back, so that the bakery is not left with a dead exchange.
TEST_F(BakeryScreens, ALostRefillAfterASetClaimGivesTheExchangeBack) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_DessertShop"));
    ASSERT_TRUE(RunUntil([this] { return Bakery() != nullptr && !net->IsSending(); }));
    Frames(30);
    ASSERT_TRUE(ExchangeTakes());
    ASSERT_TRUE(Tap(Bakery(), "Button_Reward"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Rhs"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_ChristmasEventRewardPopup") != nullptr; }));
    EXPECT_FALSE(ExchangeTakes());
    // The refill is refused, told once the reward popup is gone: the exchange takes taps again.
    Frames(30);
    ASSERT_TRUE(Tap(Popup("UI_ChristmasEventRewardPopup"), "Button_Confirm"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending() && TopMessage() == nullptr; }));
    Frames(40);
    ASSERT_NE(Bakery(), nullptr);
    EXPECT_TRUE(ExchangeTakes());
}

// The claim button's three states, tested in the order all claimed, no set, claimable: a
// material short dims the button yet it still answers that the set is not complete; a set
// lights it; the last claim takes its collider and its count, whatever the materials make.
TEST_F(BakeryScreens, TheClaimButtonShowsAllClaimedNoSetAndClaimable) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_DessertShop"));
    ASSERT_TRUE(RunUntil([this] { return Bakery() != nullptr && !net->IsSending(); }));
    auto* bakery = dynamic_cast<UIDessertEvent*>(Bakery());
    ASSERT_NE(bakery, nullptr);
    auto node = [&](const char* name) { return bakery->GetNode()->FindDeep(name, true); };
    auto sprite = [&](engine::Node* root, const char* name) {
        engine::Node* n = root ? root->FindDeep(name, true) : nullptr;
        auto* s = n ? n->GetComponent<engine::UISprite>() : nullptr;
        return s ? s->SpriteName() : std::string("<none>");
    };
    struct Case {
        std::vector<int> counts;
        int cur;
        int sets;
        bool collider;
        const char* button;
        float countX;
        bool image;
        float alpha;
        bool lights;
        const char* bakeryBG;
    };
    const Case cases[] = {
        {{3, 0, 5}, 1, 0, true, "btn_dim_big", 22, true, 0.4f, false, "frm_140_bakery_making"},
        {{2, 2, 4}, 1, 2, true, "btn_yellow_big", 22, true, 1, true, "frm_140_bakery_completed"},
        {{2, 2, 4}, 5, 2, false, "btn_dim_big", 0, false, 1, false, "frm_140_bakery_completed"},
        {{3, 0, 5}, 5, 0, false, "btn_dim_big", 0, false, 1, false, "frm_140_bakery_making"},
        {{}, 1, -1, true, "btn_dim_big", 22, true, 0.4f, false, "frm_140_bakery_making"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "materials " << c.counts.size() << ", claimed " << c.cur);
        UIDessertEvent::EnterRes res;
        res.mutable_period()->set_remainmills(86'400'000);
        for (int count : c.counts) res.add_materials()->set_count(count);
        res.mutable_reward()->set_itemtype(Velmor::Enum::GEM_ITEM);
        res.mutable_reward()->set_itemqty(15);
        res.set_currewardcnt(c.cur);
        res.set_maxrewardcnt(5);
        bakery->SetInfo(res);
        Frames(2);
        EXPECT_EQ(bakery->dessertCount, c.sets);
        auto* collider = node("Button_Reward")->GetComponent<engine::Collider>();
        EXPECT_EQ(collider && collider->Enabled(), c.collider);
        EXPECT_EQ(sprite(bakery->GetNode(), "Sprite_ButtonReward"), c.button);
        EXPECT_EQ(node("Label_ButtonRewardCount")->LocalPosition(), engine::Vec3(c.countX, 2.2f, 0));
        EXPECT_EQ(Text(bakery, "Label_ButtonRewardCount"),
                  c.collider ? std::string("x15") : YUUtils::GetText("text_rank_page_13"));
        EXPECT_EQ(node("Sprite_ButtonRewardImg")->ActiveSelf(), c.image);
        if (c.image)
            EXPECT_FLOAT_EQ(node("Sprite_ButtonRewardImg")->GetComponent<engine::UIWidget>()->Alpha(), c.alpha);
        for (const char* light : {"Sprite_RewardLight", "Sprite_Reward_Star_01", "Sprite_Reward_Star_02"})
            EXPECT_EQ(node(light)->ActiveSelf(), c.lights) << light;
        EXPECT_EQ(sprite(bakery->GetNode(), "Sprite_BakeryStateBG"), c.bakeryBG);
        EXPECT_EQ(node("Label_BakeryCount")->ActiveSelf(), c.sets >= 1);
    }
    // The 0-count cell of the first case: its yellow balloon and its alert.
    UIDessertEvent::EnterRes res;
    for (int count : {3, 0, 5}) res.add_materials()->set_count(count);
    res.set_maxrewardcnt(5);
    bakery->SetInfo(res);
    Frames(2);
    EXPECT_EQ(sprite(node("Stage_2"), "Sprite_Balloon"), "frm_140_bakery_count_yellow");
    EXPECT_TRUE(node("Stage_2")->FindDeep("Sprite_Alert", true)->ActiveSelf());
    EXPECT_FALSE(node("Stage_1")->FindDeep("Sprite_Alert", true)->ActiveSelf());
    // The dim button still answers, and nothing is sent.
    ASSERT_TRUE(Tap(bakery, "Button_Reward"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_FALSE(net->IsSending());
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_event_dessert_popup_1"));
}

// The eight cells stand where the screen places them, and the row sits in the middle of its
// background: as much room on the left of the first cell as on the right of the last.
TEST_F(BakeryScreens, TheIngredientRowSitsInTheMiddleOfItsBackground) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_DessertShop"));
    ASSERT_TRUE(RunUntil([this] { return Bakery() != nullptr && !net->IsSending(); }));
    Frames(2);
    auto span = [&](engine::Node* node) {
        auto* widget = node ? node->GetComponent<engine::UIWidget>() : nullptr;
        if (!widget) return std::pair<float, float>(0, 0);
        const auto corners = widget->WorldCorners();
        const auto [lo, hi] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
        return std::pair<float, float>(lo, hi);
    };
    engine::Node* first = Bakery()->GetNode()->FindDeep("Stage_1", true);
    engine::Node* last = Bakery()->GetNode()->FindDeep("Stage_8", true);
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->LocalPosition(), UIDessertEvent::CellPosition(0));
    const auto [left, unusedLeft] = span(first->FindDeep("Button_Play", true));
    const auto [unusedRight, right] = span(last->FindDeep("Button_Play", true));
    const auto [bgLeft, bgRight] = span(Bakery()->GetControl("Sprite_StagesBG"));
    ASSERT_LT(bgLeft, bgRight);
    EXPECT_GT(left, bgLeft);
    EXPECT_LT(right, bgRight);
    // Within half a percent of the row's width (world units are not pixels).
    EXPECT_NEAR(left - bgLeft, bgRight - right, (bgRight - bgLeft) * 0.005f);
}

// The bakery counts its period down to the event's end date on the game clock: a time left
// that says otherwise (a reply that waited in the queue) does not move the end.
TEST_F(BakeryScreens, TheBakeryCountsDownToItsEndDate) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_DessertShop"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_DessertEvent") != nullptr && !net->IsSending(); }));
    auto* bakery = dynamic_cast<UIDessertEvent*>(Popup("UI_DessertEvent"));
    ASSERT_NE(bakery, nullptr);
    UIDessertEvent::EnterRes res;
    res.mutable_period()->set_remainmills(86'400'000);
    res.mutable_period()->set_endepochmills(EpochMillis(TimeManager::UtcNow() + std::chrono::hours(2)));
    bakery->SetInfo(res);
    Frames(2);
    const std::string left = Text(bakery, "Label_Period");
    EXPECT_TRUE(left.starts_with("2h ") || left.starts_with("1h 59m")) << left;  // not a day
    // Ended at once, whatever the end date says.
    res.mutable_period()->set_remainmills(0);
    bakery->SetInfo(res);
    Frames(2);
    EXPECT_EQ(Text(bakery, "Label_Period"), YUUtils::GetText("text_svr_err_expired_event"));
}

// The crown's help lists its reward tables on two tabs: the first trophy row's item a little
// left of the others, which stand where the row template has them, the gems drawn smaller, and
// each row with its own item's picture.
class CrownScreens : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "BATTLE_FOR_CLOUD_KINGDOM_CROWN"}]})";
    }
};

// The leaderboard's window holds whole rows only and ends above the pinned row of the player's
// own place: no sliver of a further row shows between the last whole row and the pinned one.
TEST_F(CrownScreens, TheLeaderboardShowsWholeRowsAboveThePinnedRow) {
    ShowLobby();
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_EndContents", E_UI_CREATE_MODE_ADDITIVE);
    UIBase* board = Popup("UI_EndContents");
    ASSERT_NE(board, nullptr);
    engine::Node* window = board->GetControl("ScrollView");
    engine::Node* mine = board->GetControl("MyListItem");
    ASSERT_TRUE(window && mine);
    auto* list = window->GetComponent<VXUIScrollView>();
    auto* panel = window->GetComponent<engine::UIPanel>();
    auto* row = mine->GetComponent<engine::UIWidget>();
    ASSERT_TRUE(list && panel && row);
    const engine::Vec4 clip = panel->BaseClipRegion();
    const float rows = clip.w / list->cellHeight;
    EXPECT_GE(rows, 4.0f);
    EXPECT_FLOAT_EQ(rows, std::round(rows)) << "a part of a row shows at the window's foot";
    // Both stand on the popup's root, the window through its board widget.
    const float windowFoot = window->Parent()->LocalPosition().y + clip.y - clip.w * 0.5f;
    const float pinnedTop = mine->LocalPosition().y + row->Height() * 0.5f;
    EXPECT_LE(pinnedTop, windowFoot);
}

TEST_F(CrownScreens, TheFirstTrophyRowsItemStandsALittleLeftOfTheOthers) {
    // The row template's place of the item picture.
    constexpr float kTemplateX = -90;
    ShowLobby();
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_EndContentsDetails", E_UI_CREATE_MODE_ADDITIVE);
    auto* help = dynamic_cast<UIEndContentsDetails*>(Popup("UI_EndContentsDetails"));
    ASSERT_NE(help, nullptr);
    auto list = [help](const char* name) { return help->GetControl(name)->GetComponent<VXUIScrollView>(); };
    ASSERT_TRUE(RunUntil([&] { return !net->IsSending() && list("ScrollViewRanking")->GetItem(0) != nullptr; }));
    // The open tab is switched off and shows its lit face in full colour under a blue caption;
    // the other stays tappable with a grey one. Neither is the darkened face of a switched-off
    // button.
    auto tabShows = [help](const char* name, bool chosen) {
        engine::Node* tab = help->GetControl(name);
        auto* face = tab->GetComponent<engine::UISprite>();
        EXPECT_EQ(face->GetColor(), engine::Color(1, 1, 1, 1)) << name;
        EXPECT_EQ(face->Shader(), engine::ShaderMode::Normal) << name;
        EXPECT_EQ(face->SpriteName(), chosen ? "gadget_tab_on" : "gadget_tab_off") << name;
        auto* caption = tab->FindDeep("Label_SortWay")->GetComponent<engine::UILabel>();
        EXPECT_EQ(caption->GetColor(), UIBase::GetColorFromString(chosen ? "3192d3" : "858585")) << name;
        EXPECT_FALSE(caption->DisabledLook()) << name;
        EXPECT_EQ(tab->GetComponent<engine::UIButton>()->IsEnabled(), !chosen) << name;
    };
    tabShows("Button_Sort (1)", true);
    tabShows("Button_Sort (2)", false);
    ASSERT_TRUE(Tap(help, "Button_Sort (2)"));
    ASSERT_TRUE(RunUntil([&] { return list("ScrollViewPlayed")->GetItem(2) != nullptr; }));
    tabShows("Button_Sort (1)", false);
    tabShows("Button_Sort (2)", true);
    auto item = [&](const char* name, int index) -> engine::UISprite* {
        return list(name)->GetItem(index)->GetNode()->FindDeep("Sprite_Item", true)->GetComponent<engine::UISprite>();
    };
    // Each row shows its own item: the gems in tiers, the bells of the last row as bells.
    struct Case {
        int index;
        float x, scale;  // the gems are drawn smaller
        std::string picture;
    };
    for (const Case& c : {Case{0, kTemplateX - 3, 0.6f, "icon_gem_lv_05"}, Case{1, kTemplateX, 0.6f, "icon_gem_lv_04"},
                          Case{2, kTemplateX, 1, ItemUtil::GetSpriteName(Velmor::Enum::BELL_ITEM, 0)}}) {
        engine::UISprite* sprite = item("ScrollViewPlayed", c.index);
        EXPECT_FLOAT_EQ(sprite->GetNode()->LocalPosition().x, c.x) << c.index;
        EXPECT_FLOAT_EQ(sprite->GetNode()->LocalScale().x, c.scale) << c.index;
        EXPECT_EQ(sprite->SpriteName(), c.picture) << c.index;
    }
    // The event's medals keep their gold, silver and bronze tiers.
    EXPECT_EQ(UIEndContentsDetails::GetSpriteName(Velmor::Enum::PANKORO_MEDAL_ITEM, 0),
              "img_110_Event_endContents_medal_icon03");
    EXPECT_EQ(UIEndContentsDetails::GetSpriteName(Velmor::Enum::PANKORO_MEDAL_ITEM, 4),
              "img_110_Event_endContents_medal_icon01");
    // The ranking table's rows keep the template's place, the first three ranks with a medal.
    EXPECT_TRUE(list("ScrollViewRanking")->GetItem(0)->GetNode()->FindDeep("Sprite_Ranking", true)->ActiveSelf());
    EXPECT_FLOAT_EQ(item("ScrollViewRanking", 0)->GetNode()->LocalPosition().x, kTemplateX);
}

// ---- rules -----------------------------------------------------------------------------------------

TEST(BoardRules, BingoLinesCountRowsColumnsAndDiagonalsAndCollectThePlayedCells) {
    std::array<bool, 25> cleared{};
    for (int cell : {11, 12, 13, 14, 15, 3, 8, 18, 23, 1, 7, 19, 25}) cleared[static_cast<size_t>(cell - 1)] = true;
    std::vector<UIBingoEvent::Line> lines;
    // Row 3, column 3 and the first diagonal hold 13; the second diagonal lacks 5, 9, 17, 21.
    EXPECT_EQ(UIBingoEvent::CountLines(cleared, 13, &lines), 3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (UIBingoEvent::Line{11, 12, 13, 14, 15}));  // row 2 comes before column 2
    EXPECT_EQ(lines[1], (UIBingoEvent::Line{3, 8, 13, 18, 23}));
    EXPECT_EQ(lines[2], (UIBingoEvent::Line{1, 7, 13, 19, 25}));
    lines.clear();
    EXPECT_EQ(UIBingoEvent::CountLines(cleared, 0, &lines), 3);
    EXPECT_TRUE(lines.empty());
    cleared.fill(true);
    EXPECT_EQ(UIBingoEvent::CountLines(cleared, 13, &lines), 12);
    EXPECT_EQ(lines.size(), 4u);  // the centre lies on four lines
    // Integer rows, fractional spacing.
    EXPECT_FLOAT_EQ(UIBingoEvent::CellPosition(6).x, 88.5f - 425.f);
    EXPECT_FLOAT_EQ(UIBingoEvent::CellPosition(6).y, 125.5f - 89.f);
}

// The played cell is remembered only inside the current board: another board's stage, or a
// stale selection, marks none.
TEST(BoardRules, TheBingoReturnKeepsOnlyACellOfTheCurrentBoard) {
    struct Case {
        int board, global, cell;
    };
    for (const Case& c : {Case{1, 13, 13}, Case{2, 38, 13}, Case{2, 13, 0}, Case{1, 26, 0}, Case{1, 0, 0}}) {
        Bingo::bingoSetNum = c.board;
        Bingo::NotePlayed(c.global);
        EXPECT_EQ(Bingo::preStage, c.cell) << c.board << " " << c.global;
    }
    Bingo::bingoSetNum = 1;
    Bingo::preStage = 0;
}

TEST(BoardRules, TheBandsSlotsRestAndCloseAndASixthRecordHasNoCharacter) {
    using G = UIGroupStageClearEvent;
    EXPECT_EQ(G::SlotState(3, true, 0), G::Slot::Playable);
    EXPECT_EQ(G::SlotState(3, true, 5000), G::Slot::Resting);
    EXPECT_EQ(G::SlotState(8, true, 0), G::Slot::Closed);
    EXPECT_EQ(G::SlotState(0, true, 0), G::Slot::Closed);
    EXPECT_EQ(G::SlotState(3, false, 5000), G::Slot::Closed);
    EXPECT_EQ(G::CharacterOf(0), 90002811);
    EXPECT_EQ(G::CharacterOf(4), 90002853);
    EXPECT_EQ(G::CharacterOf(5), 0);
    EXPECT_EQ(G::CharacterOf(-1), 0);
    EXPECT_EQ(G::RestText(59'000), "00:00:59");  // an hours field below one hour too
    EXPECT_EQ(G::RestText(26LL * 3600 * 1000 + 61'000), "26:01:01");
    EXPECT_EQ(G::RestText(0), "00:00");
    EXPECT_TRUE(G::Claimable(1, 2, false));
    EXPECT_FALSE(G::Claimable(1, 2, true));
    EXPECT_FALSE(G::Claimable(2, 2, false));
    // The voice is the member's own: stage 1 is Harlo's, stage 5 Kobble's, stage 6 Harlo's again.
    for (auto [stage, voice] :
         {std::pair{1, "harlo_7"}, {2, "wenna_7"}, {3, "quenby_7"}, {4, "borvik_7"}, {5, "kob_7"}, {6, "harlo_7"}})
        EXPECT_STREQ(G::ClearVoice(stage), voice) << stage;
    EXPECT_EQ(G::TapSound(0), "sfx_event_band_01");
    EXPECT_EQ(G::TapSound(4), "sfx_event_band_05");
}

// A tool kind outside the list (none, or past its end) counts as not held.
TEST(BoardRules, ASecretToolOutsideTheListIsNotHeld) {
    UIFindSecretToolEvent::EnterRes res;
    for (int k = 1; k <= 3; ++k) {
        auto* tool = res.add_secrettools();
        tool->set_secrettooltype(static_cast<Velmor::Event::FindSecretToolEvent::SecretToolType>(k));
        tool->set_count(k == 2 ? 0 : 1);
    }
    for (int kind : {1, 2, 12, 0})
        res.add_exchangesecrettools(static_cast<Velmor::Event::FindSecretToolEvent::SecretToolType>(kind));
    EXPECT_EQ(UIFindSecretToolEvent::HeldOf(res, 1), 1);
    EXPECT_EQ(UIFindSecretToolEvent::HeldOf(res, 0), 0);
    EXPECT_EQ(UIFindSecretToolEvent::HeldOf(res, 12), 0);
    EXPECT_EQ(UIFindSecretToolEvent::CollectedKinds(res), 1);
    float x = 0, y = 0;
    ASSERT_TRUE(UIFindSecretToolEvent::MissionSlotPosition(3, 3, &x, &y));
    EXPECT_FLOAT_EQ(x, 429.7f);
    EXPECT_FLOAT_EQ(y, 68.5f);
    EXPECT_FALSE(UIFindSecretToolEvent::MissionSlotPosition(5, 1, &x, &y));
    EXPECT_FALSE(UIFindSecretToolEvent::MissionSlotPosition(2, 3, &x, &y));
}

TEST(BoardRules, TheBakeryMakesTheSmallestCountOfSets) {
    UIDessertEvent::EnterRes res;
    EXPECT_EQ(UIDessertEvent::SetsOf(res), -1);
    res.set_maxrewardcnt(3);
    EXPECT_EQ(UIDessertEvent::ClaimState(res), UIDessertEvent::Claim::NoSet);
    for (int count : {2, 1, 3}) res.add_materials()->set_count(count);
    EXPECT_EQ(UIDessertEvent::SetsOf(res), 1);
    EXPECT_EQ(UIDessertEvent::ClaimState(res), UIDessertEvent::Claim::Claimable);
    res.set_currewardcnt(3);
    EXPECT_EQ(UIDessertEvent::ClaimState(res), UIDessertEvent::Claim::AllClaimed);
}

// A leaderboard row whose key has no profile is drawn with an empty name, not read through.
TEST(BoardRules, ACrownRowWithoutAProfileShowsNoName) {
    UIEndContents::EnterRes res;
    auto* profile = res.add_profiles();
    profile->set_userkey("a");
    profile->set_displayname("Pip");
    EXPECT_EQ(UIEndContents::GetUserProfile(res, "a"), profile);
    EXPECT_EQ(UIEndContents::GetUserProfile(res, "b"), nullptr);
    EXPECT_EQ(UIEndContents::CollectState(res), UIEndContents::Collect::Nothing);
    res.mutable_mytrophyreward()->set_itemtype(Velmor::Enum::GEM_ITEM);
    EXPECT_EQ(UIEndContents::CollectState(res), UIEndContents::Collect::Request);
    res.set_rewarded(true);
    EXPECT_EQ(UIEndContents::CollectState(res), UIEndContents::Collect::Collected);
}

// A leaderboard name is cut to nine characters; a stranger who keeps the profile private
// shows only a first letter, while a friend's name is shown as it is.
TEST(BoardRules, ACrownRowMasksTheNameOfAPrivateStranger) {
    UserProfileManager::instance().InitOrvaneGameFriends({Friend("friend", "Lindqvist")});
    struct Case {
        const char* key;
        const char* name;
        bool isPublic;
        const char* shown;
    } cases[] = {
        {"stranger", "Maximiliana", false, "M***"},
        {"stranger", "Maximiliana", true, "Maximilia..."},
        {"friend", "Lindqvist", false, "Lindqvist"},
        {"stranger", "", false, ""},
    };
    for (const Case& c : cases) {
        Velmor::Struct::UserProfile profile;
        profile.set_userkey(c.key);
        profile.set_displayname(c.name);
        profile.set_ispublicpi(c.isPublic);
        EXPECT_EQ(UIEndContents::RowName(&profile), c.shown) << c.key << " " << c.name;
    }
    EXPECT_EQ(UIEndContents::RowName(nullptr), "");
    UserProfileManager::instance().InitOrvaneGameFriends({});
}

}  // namespace
