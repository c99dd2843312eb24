// Event stages through their screens, by taps against the local server: the start popup's
// event variants, the event clear screens and their next stage, the continuous-clear ladder,
// and the notices riding on normal play.

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>

#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/library.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/ui/widget.h"
#include "game/app/event_state_manager.h"
#include "game/app/network_control.h"
#include "game/app/vx_common_stages.h"
#include "game/content/item_util.h"
#include "game/core/date_time.h"
#include "game/core/game_data_manager.h"
#include "game/core/josa.h"
#include "game/core/player_changes.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/push_cache.h"
#include "game/core/time_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/events/event_stage_state.h"
#include "game/events/ui_333_event_info.h"
#include "game/events/ui_333_event_popup.h"
#include "game/events/ui_popup_flower_event.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/ingame_event_info.h"
#include "game/puzzle/stage/stage_items.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/puzzle_scene/stage_item_hooks.h"
#include "game/screens/stage/event_counter_alerts.h"
#include "game/screens/stage/result_common.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_pause.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/screens/stage/ui_result_clear.h"
#include "game/screens/stage/ui_result_clear_continuous.h"
#include "game/screens/stage/ui_result_clear_event_stage.h"
#include "game/screens/stage/ui_result_clear_reward_list.h"
#include "game/screens/stage/ui_result_fail.h"
#include "game/screens/stage/ui_reward_popups.h"
#include "game/store/shops/ui_comeback_box_info_popup.h"
#include "game/store/shops/ui_popup_item_purchase.h"
#include "game/ui/status_bar_state.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"
#include "game_ui/sound_log.h"
#include "local/server/handler.h"
#include "stage_screen_fixture.h"

namespace {

using Z = ZELT_StageType;

class EventStageScreens : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "TILVI_STAGE"}, {"type": "CARTOON_STAGE"}, {"type": "BINGO"},
                       {"type": "STAGE_CONTINUOUS_CLEAR"}, {"pushes": [
              {"type": "Velmor.Event.ComebackRewardEvent_BoxNotiPush", "on": ["ready"],
               "body": {"maxPlayCnt": 5, "myPlayCnt": 2}}]}]})";
    }
    // The family's ready for `stage`, as the event's screen sends it; the start popup opens.
    void Ready(Z mode, int stage) {
        StageFlow::SetSelectMode(mode);
        StageFlow::RequestReadyEvent(mode, stage);
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(UIGameStart::instance);
        Frames(30);
    }
    // Taps play (several times: one start is sent) and reports the play's clear as the board would.
    void PlayAndClear() {
        for (int i = 0; i < 3; ++i) Tap(UIGameStart::instance, "Button_Play", 0);
        ASSERT_TRUE(Idle());
        ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
        bool shown = false;
        EndPlay(0, &shown);
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(shown);
        Frames(2);
    }
    // Ends the play as the board does: the turn controller's clear (0), fail (1) or exit (2)
    // of the selected mode, wired to the result screens as the puzzle scene wires them.
    void EndPlay(int kind, bool* shown = nullptr) {
        game::puzzle::GameControl* control = MakeBoard();
        game::puzzle_scene::WireStageEndScreens(*control, [shown](bool open) {
            if (shown) *shown = open;
        });
        if (kind == 0) control->RequestClearStage();
        if (kind == 1) control->RequestFailStage();
        if (kind == 2) control->RequestAbortStage(false, [this] { ++exitsCompleted; });
    }
    // The board of the play just started, as the puzzle scene makes it.
    game::puzzle::GameControl* MakeBoard() {
        engine::Node* node = engine::Scenes::Active()->CreateRoot("Puzzle");
        auto* board = node->AddComponent<game::puzzle::GameUIControl>();
        auto* control = node->AddComponent<game::puzzle::GameControl>();
        board->stageType = static_cast<int>(StageFlow::SelectMode());
        control->stageNo = User().GetSelectStage();
        control->stageUId = StageFlow::Data().StageUniqueID;
        control->bingoSetNum = EventStageState::Bingo::bingoSetNum;
        control->continuousBonusStage = UIGameStartStageContinuousClearEvent::bBonusStage;
        control->onMoveToLobby = [this] { movedToLobby = true; };
        return control;
    }
    int exitsCompleted = 0;
    bool movedToLobby = false;
};

TEST_F(EventStageScreens, TilviStagesGoOnFromTheirClearScreen) {
    Ready(Z::TILVI_STAGE, 1);
    ASSERT_TRUE(UIGameStart::instance->GetNode()->GetComponent<UIGameStartTilviEvent>());
    EXPECT_EQ(Text(UIGameStart::instance, "Label_RewardCount"), "x5");  // what stage 1 pays
    EXPECT_EQ(Text(UIGameStart::instance, "Label_Level"), "Event Stage 1");
    PlayAndClear();
    EXPECT_EQ(User().GetHeartCount(), 4);  // one start for three taps
    EXPECT_EQ(EventStateManager::instance().eventType(), Velmor::Enum::TILVI_STAGE);
    auto* clear = UIResultClearEventStage::instance;
    ASSERT_TRUE(clear);
    EXPECT_TRUE(clear->GetControl("Button_NextStage")->ActiveInHierarchy());
    EXPECT_FALSE(clear->GetControl("Button_Home_Wide")->ActiveInHierarchy());
    EXPECT_EQ(Text(clear, "Label_RewardCount1"), "5");  // the melon buns stage 1 paid

    Tap(clear, "Button_NextStage", 0);
    Tap(clear, "Button_NextStage", 0);
    ASSERT_TRUE(RunUntil([] { return UIGameStart::instance && !UIResultClearEventStage::instance; }));
    EXPECT_EQ(User().GetSelectStage(), 2);
    EXPECT_TRUE(UIGameStart::instance->GetNode()->GetComponent<UIGameStartTilviEvent>());
}

// Each variant relabels the popup it is added to from the values of its ready reply: the
// counts and pictures of its stage, the streak's balloon only while there is a streak, and the
// stage label and goals hidden or emptied where the event has no stage number.
TEST_F(EventStageScreens, EachVariantRelabelsThePopupFromItsReadyReply) {
    auto open = [this]<class Member>(auto fill) {
        if (UIGameStart::instance) UIGameStart::instance->OnCloseUINow();
        Frames(2);
        UIBase* popup = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "ui_gamestart", E_UI_CREATE_MODE_ADDITIVE);
        EXPECT_TRUE(popup);
        Member* member = popup ? popup->GetNode()->AddComponent<Member>() : nullptr;
        if (member) fill(*member);
        Frames(2);
        return std::pair{popup, member};
    };
    auto shown = [](UIBase* popup, const char* name) {
        engine::Node* node = popup ? popup->GetControl(name) : nullptr;
        return node && node->ActiveInHierarchy();
    };
    auto sprite = [](engine::Node* root, const char* name) {
        auto* picture = root ? YUUtils::FindComponent<engine::UISprite>(root, name) : nullptr;
        return picture ? picture->SpriteName() : std::string("<none>");
    };
    auto stripText = [](engine::Node* strip, const char* name) {
        auto* label = strip ? YUUtils::FindComponent<engine::UILabel>(strip, name) : nullptr;
        return label ? label->Text() : std::string("<none>");
    };

    for (int buns : {0, 12}) {
        Velmor::Event::TilviStageEvent_ReadyStageRes res;
        res.set_stageno(2);
        res.set_melonbreadcnts(buns);
        auto [popup, member] = open.operator()<UIGameStartTilviEvent>([&](auto& m) { m.SetInfo(res); });
        EXPECT_EQ(Text(popup, "Label_RewardCount"), "x" + std::to_string(buns));
        EXPECT_EQ(Text(popup, "Label_Level"), YUUtils::GetText("1.1.0_event_stage_space_2") + " 2");
    }
    for (int streak : {0, 5}) {
        Velmor::Event::ChallengeSuccessiveVictoriesEvent_ReadyStageRes res;
        res.set_stageno(4);
        res.set_nowsuccessivevictories(streak);
        auto [popup, member] =
            open.operator()<UIGameStartChallengeSuccessiveVictoriesEvent>([&](auto& m) { m.SetInfo(res); });
        EXPECT_EQ(shown(popup, "Balloon"), streak >= 1) << streak;
        if (streak >= 1)
            EXPECT_EQ(Text(popup, "Label_Desc"), YUUtils::GetTextFormat("text_straight_challenge_desc_6", streak));
        EXPECT_EQ(Text(popup, "Label_Level"), YUUtils::GetText("1.1.0_event_stage_space_2"));
        EXPECT_FALSE(shown(popup, "MyPuzzleCharacter"));
    }
    {
        auto [popup, member] = open.operator()<UIGameStartDessert>([](auto& m) { m.SetInfo(3); });
        EXPECT_EQ(sprite(popup->GetNode(), "Sprite_Ingredients"), "icon_140_bakeryItem_03");
        EXPECT_EQ(Text(popup, "Label_Balloon"), YUUtils::GetText("text_event_reward_1"));
    }
    {
        auto [popup, member] = open.operator()<UIGameStartFindSecretTool>([](auto& m) { m.SetInfo(4); });
        ASSERT_TRUE(member && member->Strip());
        EXPECT_EQ(sprite(member->Strip(), "Sprite_SecretTool"), "icon_250_sushi_04");
    }
    {
        auto [popup, member] = open.operator()<UIGameStartPankoroTower>([](auto& m) { m.SetInfo(); });
        EXPECT_FALSE(shown(popup, "Label_Level"));
        EXPECT_FALSE(shown(popup, "MissionGroup"));
        EXPECT_EQ(Text(popup, "Label_Title"), YUUtils::GetText("pankoro_start_text_main"));
    }
    {
        Velmor::Event::BattleForCloudKingdomCrownEvent_ReadyStageRes res;
        res.set_mytrysuccessivevictories(2);
        res.set_mybestsuccessivevictories(6);
        auto [popup, member] = open.operator()<UIGameStartEndContents>([&](auto& m) { m.SetInfo(res); });
        ASSERT_TRUE(member && member->Strip());
        EXPECT_EQ(stripText(member->Strip(), "Label_EndContentsTitle"),
                  YUUtils::GetTextFormat("1.1.0_endcontent_12", 2) + YUUtils::GetText("1.1.0_endcontent_13"));
        EXPECT_EQ(stripText(member->Strip(), "Label_EndContentsDesc"),
                  YUUtils::GetTextFormat("1.1.0_endcontent_14", 6));
        EXPECT_EQ(Text(popup, "Label_Level"), "");
        EXPECT_FALSE(shown(popup, "MissionGroup"));
    }
}

// The melon-bun box's title stands inside the box, clear of its border (8 of its top edge), and
// above the bun's icon, in every language.
TEST_F(EventStageScreens, TheMelonBunTitleStandsInsideItsBoxInEveryLanguage) {
    Ready(Z::TILVI_STAGE, 1);
    engine::Node* tag = UIGameStart::instance->GetNode()->FindDeep("RewardTag");
    ASSERT_TRUE(tag);
    auto* back = tag->FindDeep("Sprite_RewardBack")->GetComponent<engine::UISprite>();
    auto* title = tag->FindDeep("Label_RewardTitle")->GetComponent<engine::UILabel>();
    auto* icon = tag->FindDeep("Sprite_Melon")->GetComponent<engine::UISprite>();
    ASSERT_TRUE(back && title && icon);
    const float top = back->node().LocalPosition().y + back->Size().y / 2 - 8;
    const float iconTop = icon->node().LocalPosition().y + icon->Size().y / 2;
    for (const char* language : {"EN", "JP", "KR", "TW"}) {
        SCOPED_TRACE(language);
        YUUtils::s_languageSource = [language] { return std::string(language); };
        title->SetText(YUUtils::GetText("1.1.0_event_stage_space_7"));
        Frames(2);
        const float y = title->node().LocalPosition().y;
        EXPECT_LE(y + title->PrintedSize().y / 2, top + 0.5f) << title->Text();
        EXPECT_GE(y - title->PrintedSize().y / 2, iconTop - 0.5f) << title->Text();
        EXPECT_LE(title->PrintedSize().x, back->Size().x - 16 + 0.5f) << title->Text();
    }
    YUUtils::s_languageSource = [] { return std::string("EN"); };
}

// A boost bought over an event's start popup redraws the goal panel; the event's own stage line
// stays, the main stage's line does not come back with it.
TEST_F(EventStageScreens, ABoostBoughtOverAnEventStartKeepsTheEventsStageLine) {
    Ready(Z::TILVI_STAGE, 1);
    ASSERT_EQ(Text(UIGameStart::instance, "Label_Level"), "Event Stage 1");
    PlayerChanges::Get().stageItemBought(Velmor::Enum::RAINBOW);  // as the item purchase popup says it
    Frames(2);
    ASSERT_TRUE(UIGameStart::instance);
    EXPECT_EQ(Text(UIGameStart::instance, "Label_Level"), "Event Stage 1");
}

// Next takes the request lock while the medals fly; a clear screen that goes before its ready
// answer (its flight cut short) gives the lock back, and the game takes taps again.
TEST_F(EventStageScreens, AnEventClearGoneOnItsWayToTheNextStageGivesTheLockBack) {
    Ready(Z::TILVI_STAGE, 1);
    PlayAndClear();
    auto* clear = UIResultClearEventStage::instance;
    ASSERT_TRUE(clear);
    Frames(60);                                      // the card's opening
    ASSERT_TRUE(Tap(clear, "Button_NextStage", 1));  // the frame that takes the tap
    EXPECT_FALSE(root->IsInputEnable());
    clear->OnCloseUINow();
    ASSERT_TRUE(Idle());
    Frames(30);
    EXPECT_FALSE(UIResultClearEventStage::instance);
    EXPECT_TRUE(root->IsInputEnable());
}

class EventStagesLastHeart : public EventStageScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "hp": 1}},
            "events": [{"type": "CARTOON_STAGE"}, {"type": "BINGO"}]})";
    }
};

TEST_F(EventStagesLastHeart, FreeStagesStartWithoutHeartsAndOthersOpenTheHeartShop) {
    // The first free heart at zero hearts was had long ago.
    PlayerPrefsSecure::SetInt("CheckFirstFreeHeart", 1);
    Ready(Z::BINGO_STAGE, 1);
    Tap(UIGameStart::instance, "Button_Play");
    ASSERT_TRUE(Idle());
    ASSERT_EQ(User().GetHeartCount(), 0);
    EndPlay(2);
    ASSERT_TRUE(Idle());

    Ready(Z::BINGO_STAGE, 1);
    int64_t play = StageFlow::Data().StageUniqueID;
    Tap(UIGameStart::instance, "Button_Play");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(StageFlow::Data().StageUniqueID, play);  // nothing was sent
    EXPECT_TRUE(UIGameStart::instance->GetControl("Sprite_NoHeart")->ActiveInHierarchy());

    Ready(Z::CARTOON_STAGE, 1);  // the cartoon series' first stages are free
    Tap(UIGameStart::instance, "Button_Play");
    ASSERT_TRUE(Idle());
    EXPECT_NE(StageFlow::Data().StageUniqueID, play);
    EXPECT_EQ(EventStateManager::instance().eventType(), Velmor::Enum::CARTOON_STAGE);
}

TEST_F(EventStageScreens, ABingoTileIsPlayedAsItsStageAcrossTheBoards) {
    EventStageState::Bingo::bingoSetNum = 2;
    Ready(Z::BINGO_STAGE, 1);
    EXPECT_EQ(User().GetSelectStage(), 26);  // tile 1 of board 2
    EventStageState::Bingo::bingoSetNum = 1;
}

TEST_F(EventStageScreens, PauseRestartReadiesTheBingoTileAgainOnItsBoard) {
    EventStageState::Bingo::bingoSetNum = 2;
    Ready(Z::BINGO_STAGE, 1);
    EXPECT_EQ(User().GetSelectStage(), 26);
    for (int i = 0; i < 3; ++i) Tap(UIGameStart::instance, "Button_Play", 0);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
    MakeBoard();
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    UIGamePause* pause = UIGamePause::instance;
    ASSERT_TRUE(pause);
    ASSERT_TRUE(Tap(UIGamePause::instance, "Button_Restart", 0));
    Tap(UIGamePause::instance, "Button_Restart", 0);
    ASSERT_TRUE(Idle());
    Frames(30);
    EXPECT_FALSE(UIGamePause::instance);
    ASSERT_TRUE(UIGameStart::instance);
    EXPECT_TRUE(UIGameStart::instance->GetNode()->GetComponent<UIGameStartEventBingo>());
    EXPECT_EQ(User().GetSelectStage(), 26);
    EventStageState::Bingo::bingoSetNum = 1;
}

// The family's ready getting no answer after the play was ended: no start popup, no question
// about a quest, the town.
TEST_F(EventStageScreens, AnEventRestartWithoutAReadyAnswerLeadsToTheTown) {
    Ready(Z::BINGO_STAGE, 1);
    for (int i = 0; i < 3; ++i) Tap(UIGameStart::instance, "Button_Play", 0);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
    MakeBoard();
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    ASSERT_TRUE(UIGamePause::instance);
    server->GetScenario() = local::Scenario::FromJson(
        {{"errors",
          {{{"request", "Velmor.Event.BingoEvent_ReadyStageReq"}, {"error", "NOT_ENOUGH_GEM"}, {"times", 1}}}}});
    ASSERT_TRUE(Tap(UIGamePause::instance, "Button_Restart", 0));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(Idle());
    Frames(30);
    EXPECT_FALSE(UIGamePause::instance);
    EXPECT_FALSE(UIGameStart::instance);
    EXPECT_FALSE(TopMessage());
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXWorld");
}

TEST_F(EventStageScreens, TheLadderStartsFromItsOwnScreenAndItsClearLeadsBackToIt) {
    StageFlow::SetSelectMode(Z::CONTINUOUSCLEAR_STAGE);
    UIGameStartStageContinuousClearEvent::RequestEnter();
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    Frames(30);
    auto* ladder = UIGameStart::instance->GetNode()->GetComponent<UIGameStartStageContinuousClearEvent>();
    ASSERT_TRUE(ladder);
    EXPECT_FALSE(UIGameStartStageContinuousClearEvent::bBonusStage);
    engine::Node* strip = ladder->Strip();
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->FindDeep("Stage_1")->FindDeep("Sprite_FreeTag")->ActiveInHierarchy());
    EXPECT_FALSE(strip->FindDeep("Stage_2")->FindDeep("Sprite_FreeTag")->ActiveInHierarchy());

    // The time badge's two lines print at their own size in every language, wholly on the
    // badge: a shrunk line reads as a smudge under its outline.
    auto* caption = strip->FindDeep("Label_EventRemainTimeText")->GetComponent<engine::UILabel>();
    auto* time = strip->FindDeep("Label_EventRemainTime")->GetComponent<engine::UILabel>();
    auto* badge = strip->FindDeep("Sprite_EventRemainTime")->GetComponent<engine::UISprite>();
    for (const char* language : {"EN", "JP", "TW", "KR"}) {
        YUUtils::s_languageSource = [language] { return std::string(language); };
        caption->SetText(YUUtils::GetText("text_event_common_2"));
        time->SetText("06:23:59");
        for (engine::UILabel* line : {caption, time}) {
            EXPECT_FLOAT_EQ(line->PrintedScale(), 1) << language << " " << line->Text();
            EXPECT_LE(line->PrintedSize().x, badge->Size().x * 0.9f) << language << " " << line->Text();
        }
        EXPECT_LE(caption->node().LocalPosition().y + caption->PrintedSize().y / 2 -
                      (time->node().LocalPosition().y - time->PrintedSize().y / 2),
                  badge->Size().y)
            << language;
    }
    YUUtils::s_languageSource = [] { return std::string("EN"); };

    // The information panel opens over the strip, a full-screen catcher closes it again, and
    // once it has shrunk away nothing of it stays on the card.
    engine::Node* info = strip->FindDeep("Popup_Info", true);
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->ActiveInHierarchy());
    ASSERT_TRUE(TapNode(strip->FindDeep("Button_Alert")));
    Frames(30);
    EXPECT_TRUE(info->ActiveInHierarchy());
    EXPECT_TRUE(ladder->isInfoPopupOpen);
    ASSERT_TRUE(TapNode(strip->FindDeep("Button_FullTouch")));
    Frames(30);
    EXPECT_FALSE(info->ActiveInHierarchy());
    EXPECT_FALSE(strip->FindDeep("Button_FullTouch")->ActiveInHierarchy());

    User().m_nHeartCount = 0;  // the ladder's first stage is free
    engine::Node* play = strip->FindDeep("Button_Play");
    ASSERT_TRUE(TapNode(play));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
    EndPlay(0);
    ASSERT_TRUE(Idle());
    Frames(2);
    auto* clear = UIResultClearStageContinuousClearEvent::instance;
    ASSERT_TRUE(clear);
    SoundLog sounds;
    Tap(clear, "Button_NextStage", 0);
    ASSERT_TRUE(RunUntil([] { return UIGameStart::instance && !UIResultClearStageContinuousClearEvent::instance; }));
    EXPECT_EQ(User().GetSelectStage(), 2);
    EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), "sfx_004"), 0)
        << "the next stage's start screen opens without the entry's greeting";
    // The cursor points at the new current stage, as the ladder lays its slots out.
    Frames(60);
    auto* next = UIGameStart::instance->GetNode()->GetComponent<UIGameStartStageContinuousClearEvent>();
    ASSERT_TRUE(next && next->Strip());
    const float cursor = next->Strip()->FindDeep("Sprite_CurStage")->Position().x;
    const float first = next->Strip()->FindDeep("Stage_1")->Position().x;
    const float second = next->Strip()->FindDeep("Stage_2")->Position().x;
    ASSERT_GT(second - first, 0);
    EXPECT_NEAR(cursor, second, (second - first) * 0.05f);
}

// The clear card's own animation events lead on: "OnMoveNextStage" opens the ladder's next
// start screen, "GotoLobby" takes the player to the town.
TEST_F(EventStageScreens, TheLadderClearCardsAnimationEventsLeadOn) {
    for (const char* event : {"OnMoveNextStage", "GotoLobby"}) {
        SCOPED_TRACE(event);
        StageFlow::SetSelectMode(Z::CONTINUOUSCLEAR_STAGE);
        UIGameStartStageContinuousClearEvent::RequestEnter();
        ASSERT_TRUE(Idle());
        auto* ladder = UIGameStart::instance->GetNode()->GetComponent<UIGameStartStageContinuousClearEvent>();
        ASSERT_TRUE(ladder && ladder->Strip());
        ASSERT_TRUE(TapNode(ladder->Strip()->FindDeep("Button_Play")));
        ASSERT_TRUE(Idle());
        ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
        EndPlay(0);
        ASSERT_TRUE(Idle());
        Frames(2);
        auto* clear = UIResultClearStageContinuousClearEvent::instance;
        ASSERT_TRUE(clear);
        ASSERT_TRUE(engine::CallMethod(*clear, event));
        if (std::string_view(event) == "GotoLobby") {
            ASSERT_TRUE(RunUntil([] { return engine::Scenes::ActiveName() == "VXWorld"; }));
            continue;
        }
        ASSERT_TRUE(
            RunUntil([] { return UIGameStart::instance && !UIResultClearStageContinuousClearEvent::instance; }));
        EXPECT_TRUE(UIGameStart::instance->GetNode()->GetComponent<UIGameStartStageContinuousClearEvent>());
        UIGameStart::instance->OnCloseUINow();
        StageFlow::GotoLobby();
        ASSERT_TRUE(RunUntil([] { return engine::Scenes::ActiveName() == "VXWorld"; }));
        ASSERT_TRUE(Idle());
    }
}

// The ladder drawn from its ready reply alone: the regular ladder and its current stage, the
// bonus ladder once the four are cleared, the finished ladder, the rewards that exist, and a
// period that is over.
TEST_F(EventStageScreens, TheLadderShowsWhatItsReadyReplyHolds) {
    using Res = Velmor::Event::StageContinuousClearEvent_ReadyStageRes;
    using Ladder = UIGameStartStageContinuousClearEvent;
    auto reply = [](int cleared, int bonusStages, int bonusCleared, int stageNo, int bonusNo) {
        Res res;
        res.mutable_period()->set_remainmills(3'600'000);
        res.mutable_period()->set_endepochmills(EpochMillis(TimeManager::UtcNow()) + 3'600'000);
        for (int n = 1; n <= 4; ++n) {
            auto* info = res.add_stageinfos();
            info->set_stageno(n);
            info->set_iscleared(n <= cleared);
            info->set_isfree(n == 1 || n == 3);
        }
        for (int n = 1; n <= bonusStages; ++n) {
            auto* info = res.add_bonusstageinfos();
            info->set_stageno(n);
            info->set_iscleared(n <= bonusCleared);
        }
        res.set_stageno(stageNo);
        res.set_bonusstageno(bonusNo);
        for (int qty : {10, 20, 3}) {
            auto* r = res.add_rewards();
            r->set_itemtype(Velmor::Enum::GEM_ITEM);
            r->set_itemqty(qty);
        }
        auto* bonus = res.add_bonusrewards();
        bonus->set_itemtype(Velmor::Enum::GEM_ITEM);
        bonus->set_itemqty(5);
        return res;
    };
    engine::Node* strip = nullptr;
    auto open = [&](const Res& res) {
        Ladder::Open(res, false, "");
        Frames(5);
        ASSERT_TRUE(UIGameStart::instance);
        auto* member = UIGameStart::instance->GetNode()->GetComponent<Ladder>();
        ASSERT_TRUE(member);
        strip = member->Strip();
        ASSERT_TRUE(strip);
    };
    auto shown = [&](const char* name) {
        engine::Node* n = strip->FindDeep(name, true);
        return n && n->ActiveInHierarchy();
    };
    auto in = [&](const std::string& slot, const char* name) {
        engine::Node* n = strip->FindDeep(slot)->FindDeep(name, true);
        return n && n->ActiveInHierarchy();
    };
    auto label = [&](engine::Node* root, const char* name) {
        return root->FindDeep(name)->GetComponent<engine::UILabel>();
    };
    const float current = 0xC4 / 255.0f, other = 0x7E / 255.0f;

    // Stage 2 is current with stage 1 cleared: the cleared mark, the current stage's colour and
    // the free tag of a free stage not yet cleared.
    ASSERT_NO_FATAL_FAILURE(open(reply(1, 2, 0, 2, 0)));
    EXPECT_FALSE(Ladder::bBonusStage);
    EXPECT_EQ(label(strip, "Label_Title")->Text(), YUUtils::GetText("consecutive_title"));
    EXPECT_EQ(label(strip, "Label_CurStage")->Text(), "STAGE.2");
    EXPECT_EQ(label(strip->FindDeep("Stage_3"), "Label_Stage")->Text(), "STAGE.3");
    EXPECT_TRUE(in("Stage_1", "Sprite_Clear"));
    EXPECT_FALSE(in("Stage_1", "Sprite_FreeTag")) << "a cleared free stage shows no free tag";
    EXPECT_TRUE(in("Stage_3", "Sprite_FreeTag"));
    EXPECT_FALSE(in("Stage_2", "Sprite_Bonus"));
    for (int n = 1; n <= 4; ++n)
        EXPECT_NEAR(label(strip->FindDeep(engine::Format("Stage_{0}", n)), "Label_Stage")->GetColor().r,
                    n == 2 ? current : other, 0.01f)
            << n;
    EXPECT_TRUE(shown("Button_Play"));
    EXPECT_FALSE(shown("Button_Clear"));
    EXPECT_TRUE(shown("Reward_1") && shown("Reward_2") && shown("Reward_3"));
    // The popup keeps its own heading and boost heading; the strip draws above the popup and
    // lays a plate of the card's colour over each, so neither prints through the ladder.
    {
        UIGameStart* popup = UIGameStart::instance;
        auto* stripPanel = strip->GetComponent<engine::UIPanel>();
        auto* rootPanel = popup->GetNode()->GetComponent<engine::UIPanel>();
        ASSERT_TRUE(stripPanel && rootPanel);
        EXPECT_GT(stripPanel->Depth(), rootPanel->Depth());
        for (auto [own, plate] :
             {std::pair{"Label_Title", "Sprite_CoverTitle"}, {"Label_Item_Desc", "Sprite_CoverItemDesc"}}) {
            engine::Node* heading = popup->GetNode()->Find(own);
            ASSERT_TRUE(heading) << own;
            EXPECT_TRUE(heading->ActiveInHierarchy()) << own;
            auto* text = heading->GetComponent<engine::UILabel>();
            auto* cover = strip->FindDeep(plate)->GetComponent<engine::UIWidget>();
            ASSERT_TRUE(text && cover) << own;
            // The printed line's letters stand within a font size of its middle.
            const engine::Vec3 at = heading->LocalPosition(), coverAt = cover->node().LocalPosition();
            const float halfWidth = text->PrintedSize().x / 2, halfHeight = text->FontSize() / 2.0f;
            const engine::Vec2 size = cover->Size();
            EXPECT_LE(std::abs(at.x - coverAt.x) + halfWidth, size.x / 2 + 1) << own;
            EXPECT_LE(std::abs(at.y - coverAt.y) + halfHeight, size.y / 2 + 1) << own;
        }
    }

    // In every language a slot's stage name stands inside its pill, clear of the cleared and
    // bonus marks on the pill's corners (the bonus ladder with its first stage cleared shows both).
    constexpr float kPillEnd = 8;
    for (const char* language : {"EN", "JP", "KR", "TW"}) {
        ScopedLanguage scoped(language);
        ASSERT_NO_FATAL_FAILURE(open(reply(4, 2, 1, 4, 2)));
        engine::Node* slot = strip->FindDeep("Stage_1");
        engine::UILabel* name = label(slot, "Label_Stage");
        auto* back = slot->FindDeep("Sprite_StageBack")->GetComponent<engine::UIWidget>();
        ASSERT_TRUE(back);
        const engine::Vec3 at = name->node().LocalPosition();
        const engine::Vec2 printed = name->PrintedSize();
        EXPECT_LE(std::abs(at.x) + printed.x / 2, back->Size().x / 2 - kPillEnd) << language << " " << name->Text();
        for (const char* markName : {"Sprite_Clear", "Sprite_Bonus"}) {
            ASSERT_TRUE(in("Stage_1", markName)) << markName;
            auto* mark = slot->FindDeep(markName)->GetComponent<engine::UIWidget>();
            const engine::Vec3 markAt = mark->node().LocalPosition();
            const bool apart = std::abs(markAt.x - at.x) >= (mark->Size().x + printed.x) / 2 ||
                               std::abs(markAt.y - at.y) >= (mark->Size().y + printed.y) / 2;
            EXPECT_TRUE(apart) << language << " " << markName << " over " << name->Text();
        }
        // The marks leave the row as it was: the marked slot stands level with its neighbour.
        EXPECT_NEAR(slot->LocalPosition().y, strip->FindDeep("Stage_2")->LocalPosition().y, 0.5f) << language;
    }

    // The four cleared and two bonus stages to go: the bonus heading and ladder, still playable.
    ASSERT_NO_FATAL_FAILURE(open(reply(4, 2, 0, 4, 1)));
    EXPECT_TRUE(Ladder::bBonusStage);
    EXPECT_EQ(label(strip, "Label_Title")->Text(), YUUtils::GetText("consecutive_title_bonus"));
    EXPECT_EQ(label(strip, "Label_CurBonusStage")->Text(), YUUtils::GetTextFormat("common_bonusstage_1", 1));
    EXPECT_TRUE(in("Stage_1", "Sprite_Bonus"));
    // Only the two bonus stages' slots stand, centred; the cursor over the current one keeps
    // clear of the description above the row.
    EXPECT_TRUE(shown("Stage_1") && shown("Stage_2"));
    EXPECT_FALSE(shown("Stage_3") || shown("Stage_4"));
    const float centre = strip->FindDeep("Ladder")->Position().x;
    EXPECT_NEAR(strip->FindDeep("Stage_1")->Position().x + strip->FindDeep("Stage_2")->Position().x, 2 * centre, 1.0f);
    auto span = [&](const char* name) {
        auto* widget = strip->FindDeep(name)->GetComponent<engine::UIWidget>();
        float lo = 1e9f, hi = -1e9f;
        for (engine::Vec2 corner : widget->WorldCorners()) lo = std::min(lo, corner.y), hi = std::max(hi, corner.y);
        return std::pair{lo, hi};
    };
    // The cursor stands in the current slot at its centre, its arrow above the slot.
    engine::Node* cursor = strip->FindDeep("Sprite_CurStage");
    EXPECT_EQ(cursor->Parent(), strip->FindDeep("Stage_1"));
    EXPECT_NEAR(cursor->LocalPosition().x, 0, 0.01f);
    EXPECT_NEAR(cursor->LocalPosition().y, 0, 0.01f);
    EXPECT_LE(span("Sprite_CurStageArrow").second, span("Label_EventDesc").first);
    EXPECT_TRUE(shown("Label_AllClear"));
    EXPECT_FALSE(shown("Label_EventInfo"));
    EXPECT_TRUE(shown("Button_Play"));
    EXPECT_TRUE(shown("Reward_1"));
    EXPECT_FALSE(shown("Reward_2")) << "the bonus ladder has one reward";

    // The four cleared and no bonus stage: the ladder is finished.
    ASSERT_NO_FATAL_FAILURE(open(reply(4, 0, 0, 4, 0)));
    EXPECT_FALSE(shown("Button_Play"));
    EXPECT_TRUE(shown("Button_Clear"));
    EXPECT_TRUE(shown("Sprite_Rewarded"));
    EXPECT_EQ(label(strip, "Label_Clear")->Text(), "CLEAR!");
    // The received mark closes the reward row: level with it, just after its last reward, and
    // clear of the boosts below (it read as a mark on a boost).
    auto xSpan = [&](const char* name) {
        auto* widget = strip->FindDeep(name)->GetComponent<engine::UIWidget>();
        float lo = 1e9f, hi = -1e9f;
        for (engine::Vec2 corner : widget->WorldCorners()) lo = std::min(lo, corner.x), hi = std::max(hi, corner.x);
        return std::pair{lo, hi};
    };
    EXPECT_NEAR(strip->FindDeep("Sprite_Rewarded")->Position().y, strip->FindDeep("Reward_1")->Position().y, 0.01f);
    EXPECT_GE(xSpan("Sprite_Rewarded").first, xSpan("Reward_1").second);
    EXPECT_LE(xSpan("Sprite_Rewarded").first - xSpan("Reward_1").second,
              (xSpan("Reward_1").second - xSpan("Reward_1").first) * 0.25f);

    // A reward of none is hidden like a missing one.
    Res few = reply(0, 2, 0, 1, 0);
    few.mutable_rewards(1)->set_itemqty(0);
    few.mutable_rewards()->RemoveLast();
    ASSERT_NO_FATAL_FAILURE(open(few));
    EXPECT_TRUE(shown("Reward_1"));
    EXPECT_FALSE(shown("Reward_2"));
    EXPECT_FALSE(shown("Reward_3"));

    // A period that is over: no play, the grey timer with its ended text.
    Res over = reply(2, 2, 0, 3, 0);
    over.mutable_period()->set_remainmills(0);
    ASSERT_NO_FATAL_FAILURE(open(over));
    EXPECT_FALSE(shown("Button_Play"));
    EXPECT_TRUE(shown("Button_Clear"));
    EXPECT_FALSE(shown("Label_EventRemainTimeText"));
    EXPECT_EQ(label(strip, "Label_EventRemainTime")->Text(), YUUtils::GetText("1.1.0_event_common_15"));
    EXPECT_EQ(strip->FindDeep("Sprite_EventRemainTime")->GetComponent<engine::UISprite>()->SpriteName(),
              "frm_160_island_starTimer_gray");
    EXPECT_EQ(label(strip, "Label_Clear")->Text(), "START");
    UIGameStart::instance->OnCloseUINow();
    Frames(2);
}

class LadderBonus : public EventStageScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "hp": 5},
            "continuousClear": {"cleared": 4, "bonusCleared": 0}},
            "events": [{"type": "STAGE_CONTINUOUS_CLEAR"}]})";
    }
};

// The four cleared: bonus stage 1 is asked for as 1, played from the ladder's stage file 5,
// and its clear is counted by the server, so the ladder's next screen has it cleared.
TEST_F(LadderBonus, ABonusStageIsPlayedFourFilesOnAndClearedByItsOwnNumber) {
    using Ladder = UIGameStartStageContinuousClearEvent;
    Ladder::RequestEnter();
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    Frames(30);
    auto* ladder = UIGameStart::instance->GetNode()->GetComponent<Ladder>();
    ASSERT_TRUE(ladder && ladder->Strip());
    EXPECT_TRUE(Ladder::bBonusStage);
    EXPECT_EQ(ladder->bonusStageNo, 1);
    ASSERT_TRUE(TapNode(ladder->Strip()->FindDeep("Button_Play")));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
    EXPECT_EQ(User().GetSelectStage(), 5);
    EndPlay(0);
    ASSERT_TRUE(Idle());
    Frames(2);
    auto* clear = UIResultClearStageContinuousClearEvent::instance;
    ASSERT_TRUE(clear);
    Tap(clear, "Button_NextStage", 0);
    ASSERT_TRUE(RunUntil([] { return UIGameStart::instance && !UIResultClearStageContinuousClearEvent::instance; }));
    Frames(30);
    auto* next = UIGameStart::instance->GetNode()->GetComponent<Ladder>();
    ASSERT_TRUE(next && next->Strip());
    EXPECT_EQ(next->bonusStageNo, 2);
    engine::Node* cleared = next->Strip()->FindDeep("Stage_1")->FindDeep("Sprite_Clear", true);
    EXPECT_TRUE(cleared && cleared->ActiveInHierarchy());
}

TEST_F(EventStageScreens, ClosingTheLadderFromTheTownKeepsTheStatusBar) {
    UIManager::instance()->SetCommonUIState(UIManager::kCommonShow, true);
    StageFlow::SetSelectMode(Z::CONTINUOUSCLEAR_STAGE);
    UIGameStartStageContinuousClearEvent::RequestEnter();
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    Frames(30);
    auto* ladder = UIGameStart::instance->GetNode()->GetComponent<UIGameStartStageContinuousClearEvent>();
    ASSERT_TRUE(ladder && ladder->Strip());
    ASSERT_TRUE(TapNode(ladder->Strip()->FindDeep("Button_Close")));
    ASSERT_TRUE(RunUntil([] { return !UIGameStart::instance; }));
    Frames(2);
    EXPECT_NE(StatusBarState::current, UIManager::kCommonHide);
}

TEST_F(EventStageScreens, TheComebackBoxTakesThePlayButtonOnceItsNoticeCame) {
    StageFlow::SetSelectMode(Z::NORMAL_STAGE);
    StageFlow::RequestReadyMain(3, Velmor::Game::ReadyMainStageReq::WORLD);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    Frames(30);
    EXPECT_FALSE(UIGameStart::instance->GetControl("Button_Play")->ActiveInHierarchy());
    EXPECT_EQ(UIGameStart::nBoxGauge, 2);
    EXPECT_FALSE(NetworkControl::IsCachedMessage<Velmor::Event::ComebackRewardEvent_BoxNotiPush>());
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play_Gauge"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXGame");
}

// The gift-collect notice decorates a main stage started from the town too; only a stage
// started over the gift-collect screen brings that screen back after the play.
class ChristmasOnMainStage : public EventStageScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "hp": 5}},
            "events": [{"pushes": [
              {"type": "Velmor.Event.XMasGiftCollectEvent_NotiPush", "on": ["ready"], "body": {}}]}]})";
    }
};

TEST_F(ChristmasOnMainStage, AStartFromTheTownLeavesNoEventToReopen) {
    EventStateManager::instance().SetEventType(Velmor::Enum::NONE);
    StageFlow::SetSelectMode(Z::NORMAL_STAGE);
    StageFlow::RequestReadyMain(3, Velmor::Game::ReadyMainStageReq::WORLD);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    StageFlow::AddChristmasVariant();
    ASSERT_TRUE(UIGameStart::instance->GetNode()->GetComponent<UIGameStartEventChristmas>());
    EXPECT_FALSE(NetworkControl::IsCachedMessage<Velmor::Event::XMasGiftCollectEvent_NotiPush>());
    Frames(30);
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXGame");
    EXPECT_EQ(EventStateManager::instance().eventType(), Velmor::Enum::NONE);
}

// Notices riding on a normal stage past the basket's first stage: the basket one step up, the
// clover exchange and a stamp card.
class RidingNotices : public EventStageScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 21, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"pushes": [
              {"type": "Velmor.Event.TreasureBasketEvent_ReadyPush", "on": ["ready"],
               "body": {"curStep": 3, "lessThanStageNo": 25, "period": {"closeEpochMills": "4102444800000"}}},
              {"type": "Velmor.Event.MainStageClearStampEvent_StagePush", "on": ["ready"],
               "body": {"stageNo": 21, "reward": {"itemType": "GEM_ITEM", "itemQty": 3}}},
              {"type": "Velmor.Event.EventBlockCollectNExchangeEvent_NotiPush", "on": ["ready", "start"],
               "body": {}}]}]})";
    }
    void ReadyStage21() {
        // The screens' clips, as the board's bundle brings them in the game.
        std::ifstream clips(MABREL_ASSETS "/art/result.clips.json");
        engine::AnimationLibrary::LoadClipFile(std::string(std::istreambuf_iterator<char>(clips), {}));
        StageFlow::SetSelectMode(Z::NORMAL_STAGE);
        StageFlow::RequestReadyMain(21, Velmor::Game::ReadyMainStageReq::WORLD);
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(UIGameStart::instance);
    }
    std::string Sprite(const char* name) {
        engine::Node* node = UIGameStart::instance ? UIGameStart::instance->GetControl(name) : nullptr;
        auto* sprite = node ? node->GetComponent<engine::UISprite>() : nullptr;
        return sprite ? sprite->SpriteName() : "<none>";
    }
};

TEST_F(RidingNotices, TheBasketClimbsOnceAndTheStampStripShowsItsReward) {
    UIBasketEvent::nPrevStep = 2;
    ReadyStage21();
    ASSERT_TRUE(Shown(UIGameStart::instance, "Button_Basket"));
    // One step up: the old basket flashes white while the climb plays, then the new one shows.
    EXPECT_EQ(Sprite("Texture_Basket_Step"), "icon_190_treasureBasket_ready_02");
    EXPECT_EQ(Sprite("Texture_Basket_Step_White"), "eff_190_treasureBasket_ready_02");
    EXPECT_TRUE(Shown(UIGameStart::instance, "Texture_Basket_Step_White"));
    auto* climb = UIGameStart::instance->GetControl("Texture_Basket_Step")->GetComponent<engine::ClipPlayer>();
    ASSERT_TRUE(climb);
    EXPECT_TRUE(climb->IsPlaying("BasketStepEff"));
    Frames(120);
    EXPECT_EQ(Sprite("Texture_Basket_Step"), "icon_190_treasureBasket_ready_03");
    EXPECT_FALSE(Shown(UIGameStart::instance, "Texture_Basket_Step_White"));
    EXPECT_FALSE(Shown(UIGameStart::instance, "Sprite_Basket_Eff"));
    EXPECT_EQ(UIBasketEvent::nPrevStep, 3);

    engine::Node* stamp = UIGameStart::instance->GetNode()->FindDeep("Reward");
    ASSERT_TRUE(stamp);
    auto* icon = stamp->FindDeep("Sprite_Reward")->GetComponent<engine::UISprite>();
    EXPECT_EQ(icon->SpriteName(), ItemUtil::GetSpriteName(Velmor::Enum::GEM_ITEM, 0));
    EXPECT_FALSE(NetworkControl::IsCachedMessage<Velmor::Event::MainStageClearStampEvent_StagePush>());
    // The strip's words, the reward's icon and its count stand side by side, none over another.
    {
        auto* desc = stamp->Parent()->FindDeep("Label_Desc")->GetComponent<engine::UILabel>();
        auto* count = stamp->FindDeep("Label_Reward")->GetComponent<engine::UILabel>();
        ASSERT_TRUE(desc && count);
        const float base = stamp->LocalPosition().x, iconAt = base + icon->node().LocalPosition().x;
        const float countAt = base + count->node().LocalPosition().x;
        EXPECT_LE(desc->node().LocalPosition().x + desc->PrintedSize().x / 2, iconAt - icon->Width() / 2)
            << desc->Text();
        EXPECT_LE(iconAt + icon->Width() / 2, countAt - count->PrintedSize().x / 2) << count->Text();
    }

    // The basket button opens the basket screen at once, on the step the push gave.
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Basket"));
    ASSERT_TRUE(UIBasketEvent::instance);
    EXPECT_TRUE(UIBasketEvent::instance->GetNode()->FindDeep("BasketC")->FindDeep("Anim")->ActiveSelf());
    UIBasketEvent::instance->OnCloseUI();
    ASSERT_TRUE(RunUntil([] { return !UIBasketEvent::instance; }));

    // Opened again on the same step, the basket shows at once without the climb.
    Tap(UIGameStart::instance, "Button_Close");
    ASSERT_TRUE(RunUntil([] { return !UIGameStart::instance; }));
    ReadyStage21();
    Frames(2);
    EXPECT_EQ(Sprite("Texture_Basket_Step"), "icon_190_treasureBasket_ready_03");
    EXPECT_FALSE(Shown(UIGameStart::instance, "Texture_Basket_Step_White"));
}

// The stamp strip's two lines of words and its reward beside them stand inside the body of its
// ribbon, clear of its border (13 of each edge) and of its folded ends (22 of each side), and
// apart, in every language and with a stage number of four digits.
TEST_F(RidingNotices, TheStampStripHoldsItsWordsAndItsRewardInsideItsRibbon) {
    ReadyStage21();
    Frames(2);  // the strip comes with the popup's first frame
    engine::Node* reward = UIGameStart::instance->GetNode()->FindDeep("Reward");
    ASSERT_TRUE(reward);
    engine::Node* ribbon = reward->Parent();
    auto* back = ribbon->FindDeep("Sprite_Back")->GetComponent<engine::UISprite>();
    auto* desc = ribbon->FindDeep("Label_Desc")->GetComponent<engine::UILabel>();
    auto* icon = reward->FindDeep("Sprite_Reward")->GetComponent<engine::UISprite>();
    auto* count = reward->FindDeep("Label_Reward")->GetComponent<engine::UILabel>();
    ASSERT_TRUE(back && desc && icon && count);
    const float top = back->node().LocalPosition().y + back->Size().y / 2 - 13;
    const float bottom = top - back->Size().y + 26;
    const float left = back->node().LocalPosition().x - back->Size().x / 2 + 22;
    const float right = left + back->Size().x - 44;
    const engine::Vec3 at = reward->LocalPosition();
    const float iconLeft = at.x + icon->node().LocalPosition().x - icon->Size().x / 2;
    const float iconY = at.y + icon->node().LocalPosition().y;
    EXPECT_GE(iconLeft, left);
    EXPECT_LE(iconY + icon->Size().y / 2, top);
    EXPECT_GE(iconY - icon->Size().y / 2, bottom);
    for (const char* language : {"EN", "JP", "KR", "TW"}) {
        SCOPED_TRACE(language);
        YUUtils::s_languageSource = [language] { return std::string(language); };
        desc->SetText(YUUtils::GetTextFormat("event_stage_clear_stamp_3", 1234));
        count->SetText("x100");
        ItemUtil::CenterAlign(reward, 4);
        Frames(2);
        const engine::Vec3 words = desc->node().LocalPosition();
        EXPECT_LE(words.y + desc->PrintedSize().y / 2, top + 0.5f) << desc->Text();
        EXPECT_GE(words.y - desc->PrintedSize().y / 2, bottom - 0.5f) << desc->Text();
        EXPECT_GE(words.x - desc->PrintedSize().x / 2, left - 0.5f) << desc->Text();
        EXPECT_LE(words.x + desc->PrintedSize().x / 2, at.x + icon->node().LocalPosition().x - icon->Size().x / 2)
            << desc->Text();
        EXPECT_LE(at.x + count->node().LocalPosition().x + count->PrintedSize().x / 2, right + 0.5f);
    }
    YUUtils::s_languageSource = [] { return std::string("EN"); };
}

// The sunrise strip's two lines of words and its icon beside them stand inside the body of its
// ribbon, clear of its border and folded ends, in every language with a four-digit stage.
class SunriseStrip : public EventStageScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 21, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"pushes": [{"type": "Velmor.Event.RazorivEvent_StageRewardNotiPush",
                                    "on": ["ready"], "body": {"stageNo": 21}}]}]})";
    }
};

TEST_F(SunriseStrip, HoldsItsWordsAndItsIconInsideItsRibbon) {
    StageFlow::SetSelectMode(Z::NORMAL_STAGE);
    StageFlow::RequestReadyMain(21, Velmor::Game::ReadyMainStageReq::WORLD);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    Frames(2);
    engine::Node* strip = UIGameStart::instance->GetNode()->FindDeep("UI_GameStart_MainStageClearRazorivEvent");
    ASSERT_TRUE(strip);
    auto* back = strip->FindDeep("Sprite_Back")->GetComponent<engine::UISprite>();
    auto* icon = strip->FindDeep("Sprite_Icon")->GetComponent<engine::UISprite>();
    auto* desc = strip->FindDeep("Label_Desc")->GetComponent<engine::UILabel>();
    ASSERT_TRUE(back && icon && desc);
    const float top = back->node().LocalPosition().y + back->Size().y / 2 - 13;
    const float bottom = top - back->Size().y + 26;
    const float left = back->node().LocalPosition().x - back->Size().x / 2 + 22;
    const float right = left + back->Size().x - 44;
    const engine::Vec3 mark = icon->node().LocalPosition();
    EXPECT_GE(mark.x - icon->Size().x / 2, left);
    EXPECT_LE(mark.y + icon->Size().y / 2, top);
    EXPECT_GE(mark.y - icon->Size().y / 2, bottom);
    for (const char* language : {"EN", "JP", "KR", "TW"}) {
        SCOPED_TRACE(language);
        YUUtils::s_languageSource = [language] { return std::string(language); };
        desc->SetText(YUUtils::GetTextFormat("event_stage_clear_stamp_3", 1234));
        Frames(2);
        const engine::Vec3 words = desc->node().LocalPosition();
        EXPECT_LE(words.y + desc->PrintedSize().y / 2, top + 0.5f) << desc->Text();
        EXPECT_GE(words.y - desc->PrintedSize().y / 2, bottom - 0.5f) << desc->Text();
        EXPECT_GE(words.x - desc->PrintedSize().x / 2, mark.x + icon->Size().x / 2) << desc->Text();
        EXPECT_LE(words.x + desc->PrintedSize().x / 2, right + 0.5f) << desc->Text();
    }
    YUUtils::s_languageSource = [] { return std::string("EN"); };
}

TEST_F(RidingNotices, TheBasketStaysOpenUpToItsCloseInstant) {
    ReadyStage21();
    const int64_t end = UIBasketEvent::dtEndDateTime;
    const std::tuple<int64_t, bool> cases[] = {{-1500, true}, {-500, true}, {-1, true}, {0, false}, {300, false}};
    for (auto [offset, open] : cases) EXPECT_EQ(UIBasketEvent::isOpen(end + offset), open) << offset << " ms";
}

TEST_F(RidingNotices, PauseShowsTheCloverNoteWithItsTailTowardsTheCard) {
    ReadyStage21();
    Frames(30);
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play"));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
    ASSERT_TRUE(UICloverEventIngameInfo::isOpenEvent);
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    ASSERT_TRUE(UIGamePause::instance);
    engine::Node* note = UIGamePause::instance->GetNode()->FindDeep("CloverEventAlert");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->GetComponent<UICloverEventAlert>());
    EXPECT_TRUE(note->FindDeep("Sprite_AlertTail_Left")->ActiveInHierarchy());
    EXPECT_FALSE(note->FindDeep("Sprite_AlertTail_Top")->ActiveInHierarchy());
    EXPECT_EQ(note->FindDeep("Label_Alert")->GetComponent<engine::UILabel>()->Text(),
              YUUtils::GetText("event_clover_block_collect_9"));
    EXPECT_EQ(note->FindDeep("Label_Count")->GetComponent<engine::UILabel>()->Text(),
              std::to_string(game::puzzle::PuzzleHooks::cloverEventBlockCount));
}

// The pause screen's own notes (the Christmas gifts, the triple victories) are word balloons
// without a pointer of their own: one tail, beside the card and towards it, and the picture,
// the text and the count all inside the balloon.
TEST_F(EventStageScreens, ThePauseScreensOwnNotesPointAtTheCardFromInsideTheirBalloon) {
    StageFlow::SetSelectMode(Z::NORMAL_STAGE);
    const auto savedType = User().eventType;
    struct Case {
        bool triple;
        const char* note;
        std::vector<const char*> inside;
    };
    const Case cases[] = {
        {false, "ChristmasEventAlert", {"Sprite_ChristmasIcon", "Label_ChristmasAlert", "Label_BizCount"}},
        {true, "333EventAlert", {"Sprite_333", "Label_333Alert"}},
    };
    for (const Case& c : cases) {
        UIChristmasIngameInfo::isOpenChrismasEvent = !c.triple;
        User().eventType = c.triple ? Velmor::Enum::TRIPLE_VICTORIES : Velmor::Enum::NONE;
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
        Frames(5);
        ASSERT_TRUE(UIGamePause::instance);
        engine::Node* note = UIGamePause::instance->GetControl(c.note);
        ASSERT_TRUE(note && note->ActiveInHierarchy()) << c.note;
        engine::Node* back = note->Find("Sprite_AlertBack");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetComponent<engine::UISprite>()->SpriteName(), "gadget_note") << c.note;
        const engine::Vec2 size = back->GetComponent<engine::UIWidget>()->Size();
        const engine::Vec3 at = back->LocalPosition();
        int tails = 0;
        for (const auto& child : note->Children()) {
            if (child->Name().find("Tail") == std::string::npos || !child->ActiveSelf()) continue;
            ++tails;
            // The tail tucks under the balloon's left side and reaches no further than the card's edge.
            const float tailWidth = child->GetComponent<engine::UIWidget>()->Size().x;
            EXPECT_EQ(child->GetComponent<engine::UISprite>()->SpriteName(), "gadget_tail_card");
            EXPECT_LT(child->LocalPosition().x + tailWidth / 2, at.x - size.x / 2 + tailWidth / 2) << c.note;
            engine::Node* card = UIGamePause::instance->GetNode()->Find("Background");
            ASSERT_TRUE(card);
            const float cardEdge = card->GetComponent<engine::UIWidget>()->Size().x / 2;
            EXPECT_GE(note->LocalPosition().x + child->LocalPosition().x - tailWidth / 2, cardEdge) << c.note;
        }
        EXPECT_EQ(tails, 1) << c.note;
        for (const char* part : c.inside) {
            engine::Node* n = note->Find(part);
            ASSERT_TRUE(n) << part;
            const engine::Vec2 s = n->GetComponent<engine::UIWidget>()->Size();
            const engine::Vec3 p = n->LocalPosition();
            EXPECT_GE(p.x - s.x / 2, at.x - size.x / 2) << part;
            EXPECT_LE(p.x + s.x / 2, at.x + size.x / 2) << part;
            EXPECT_GE(p.y - s.y / 2, at.y - size.y / 2) << part;
            EXPECT_LE(p.y + s.y / 2, at.y + size.y / 2) << part;
            // The note's words read at about the counters' notes' size, not shrunk to fit.
            if (auto* label = n->GetComponent<engine::UILabel>(); label && !label->Text().empty())
                EXPECT_GE(label->PrintedScale(), 0.8f) << part;
        }
        UIGamePause::instance->OnCloseUINow();
        Frames(5);
    }
    UIChristmasIngameInfo::isOpenChrismasEvent = false;
    User().eventType = savedType;
}

// The pause screen's one event note is the first row that applies: the stage's own event
// before the counters, the counters in their order; the triple victories skip every counter
// but not the stage's own note; the special-block battle below its first stage shows none,
// whatever comes after it.
TEST_F(EventStageScreens, ThePauseShowsTheFirstEventNoteThatApplies) {
    const auto savedType = User().eventType;
    const int savedStage = User().GetSelectStage();
    const int savedFrom = UISpecialBlockBattleIngameInfo::fromTargetStageNo;
    bool* const flags[] = {&UICakeCollectIngameInfo::isOpenEvent,
                           &UISpecialBlockBattleIngameInfo::isOpenSpecialBlockEvent, &NewYearLotteryStage::isOpenEvent};
    struct Case {
        Z mode;
        bool triple, cake, special, lottery;
        int stage;
        const char* shown;  // none: no note at all
    };
    const Case cases[] = {
        {Z::NORMAL_STAGE, false, true, true, true, 30, "CakeCollectAccumulateEventAlert"},
        {Z::NORMAL_STAGE, false, false, true, true, 30, "SpecialBlockEventAlert"},
        {Z::NORMAL_STAGE, false, false, true, true, 19, nullptr},
        {Z::NORMAL_STAGE, false, false, false, true, 19, "NewYearLotteryAlert"},
        {Z::NORMAL_STAGE, true, true, false, true, 30, nullptr},
        {Z::SUCCESSVICTORY_STAGE, true, true, false, true, 30, "SuccessVictoryEventAlert"},
    };
    const char* notes[] = {"SuccessVictoryEventAlert", "CakeCollectAccumulateEventAlert", "SpecialBlockEventAlert",
                           "NewYearLotteryAlert"};
    UISpecialBlockBattleIngameInfo::fromTargetStageNo = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown ? c.shown : "no note");
        StageFlow::SetSelectMode(c.mode);
        User().eventType = c.triple ? Velmor::Enum::TRIPLE_VICTORIES : Velmor::Enum::NONE;
        User().SetSelectStage(c.stage);
        *flags[0] = c.cake;
        *flags[1] = c.special;
        *flags[2] = c.lottery;
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
        Frames(5);
        ASSERT_TRUE(UIGamePause::instance);
        for (const char* note : notes) {
            engine::Node* n = UIGamePause::instance->GetNode()->FindDeep(note, true);
            const bool expected = c.shown && std::string_view(note) == c.shown;
            EXPECT_EQ(n != nullptr, expected) << note;
        }
        UIGamePause::instance->OnCloseUINow();
        Frames(5);
    }
    for (bool* flag : flags) *flag = false;
    UISpecialBlockBattleIngameInfo::fromTargetStageNo = savedFrom;
    User().SetSelectStage(savedStage);
    User().eventType = savedType;
    StageFlow::SetSelectMode(Z::NORMAL_STAGE);
}

// The triple-victories badge with two wins of three, as the clear result shows it: two
// characters lit, the third dimmed, and the second's entrance with its own sound.
TEST_F(EventStageScreens, TheTripleVictoriesBadgeLightsTheWinsSoFar) {
    std::ifstream clips(MABREL_ASSETS "/art/result.clips.json");
    engine::AnimationLibrary::LoadClipFile(std::string(std::istreambuf_iterator<char>(clips), {}));
    SoundLog sounds;
    auto proto = UITemplates::Lookup("333Event");
    ASSERT_TRUE(proto);
    engine::Node* badge = engine::Instantiate(*proto, engine::Scenes::Active()->CreateRoot("Holder"));
    auto* info = badge->GetComponent<UI333EventInfo>();
    ASSERT_TRUE(info);
    info->SetInfo(2, true, false, false);
    for (int i = 1; i <= 3; ++i) {
        engine::Node* win = badge->FindDeep("Win_0" + std::to_string(i));
        ASSERT_TRUE(win);
        const bool lit = i <= 2;
        EXPECT_EQ(win->FindDeep("Sprite_Character")->ActiveSelf(), lit) << i;
        EXPECT_EQ(win->FindDeep("Sprite_Character_Disable")->ActiveSelf(), !lit) << i;
        EXPECT_EQ(win->FindDeep("Sprite_WinText")->GetComponent<engine::UISprite>()->SpriteName(),
                  "imgTxt_110_333event_ingame_win0" + std::to_string(i) + (lit ? "" : "_disable"));
        EXPECT_EQ(win->GetComponent<engine::ClipPlayer>()->IsPlaying("UI333EventCharacter_Appear"), i == 2) << i;
    }
    EXPECT_EQ(sounds.played, std::vector<std::string>{"sfx_event_333_02"});
    EXPECT_TRUE(badge->FindDeep("Sprite_Event_Arrow_Left")->ActiveSelf());
    EXPECT_FALSE(badge->FindDeep("Sprite_Event_Arrow_Top")->ActiveSelf());
    EXPECT_TRUE(badge->FindDeep("EventState")->ActiveSelf());
    EXPECT_FALSE(badge->FindDeep("Label_EventPopupDesc")->ActiveSelf());
    EXPECT_EQ(badge->FindDeep("Label_EventPopupTitle")->GetComponent<engine::UILabel>()->Text(),
              YUUtils::GetText("1.1.0_event_333_8"));

    // A free continue says so in place of the wins, with the tail on top.
    info->SetInfo(2, false, true, true);
    EXPECT_FALSE(badge->FindDeep("EventState")->ActiveSelf());
    EXPECT_TRUE(badge->FindDeep("Label_EventPopupDesc")->ActiveSelf());
    EXPECT_TRUE(badge->FindDeep("Sprite_Event_Arrow_Top")->ActiveSelf());
}

// The triple victories' popups: the victories paid counted in victories, an ended period at
// once, and the reward popup's last reward told apart from the others.
TEST_F(EventStageScreens, TheTripleVictoriesPopupsCountInVictories) {
    auto* ui = UIManager::instance();
    auto* popup = dynamic_cast<UI333EventPopup*>(
        ui->CreateUINow(E_UI_LAYER_COMMON, "UI_333EventPopup", E_UI_CREATE_MODE_ADDITIVE, false));
    ASSERT_TRUE(popup);
    popup->SetPeriodInfo(0);
    popup->SetRewardInfo(2, 5);
    popup->SetMaxStageNo(120);
    EXPECT_EQ(popup->GetLabel("Label_Period")->Text(), YUUtils::GetText("1.1.0_event_common_15"));
    EXPECT_EQ(popup->GetLabel("Label_RewardCount")->Text(), "[c][fff951]6[-][/c]/15");
    EXPECT_EQ(popup->GetLabel("Label_EventDesc_05")->Text(), YUUtils::GetTextFormat("text_333_revise_1", 120));
    popup->SetPeriodInfo(90'000);
    EXPECT_EQ(popup->GetLabel("Label_Period")->Text(), YUUtils::GetTextFormat("text_event_date_4", 0, 0, 1));

    for (auto [cur, max, text] : {std::tuple{5, 5, YUUtils::GetTextFormat("1.1.0_event_333_17", 5)},
                                  std::tuple{2, 5, YUUtils::GetTextFormat("1.1.0_event_333_12", 3)}}) {
        // Made over the frames of its loading, then filled.
        ui->StartRoutine(UI333EventRewardPopup::Open(cur, max));
        Frames(10);
        ASSERT_TRUE(UI333EventRewardPopup::instance);
        EXPECT_EQ(UI333EventRewardPopup::instance->GetLabel("Label_Desc")->Text(), text) << cur;
        UI333EventRewardPopup::instance->OnCloseUI();
        Frames(60);
    }
    popup->OnCloseUI();
    Frames(60);
}

// The flower's progress popup: tiers as reached, next and later, the bar and its marker in
// whole units, and an event without tiers drawn empty; the reward popup with an entry a reward.
TEST_F(EventStageScreens, TheFlowerPopupShowsTiersBarAndMarker) {
    auto tiers = [](std::initializer_list<int> goals, int cleared) {
        auto push = std::make_shared<Velmor::Event::StageClearNGrowUpEvent_NotiPush>();
        push->set_curclearcnt(cleared);
        push->mutable_period()->set_remainmills(0);
        for (int goal : goals) {
            auto* tier = push->add_rewardinfos();
            tier->set_clearcnt(goal);
            auto* reward = tier->add_reward();
            reward->set_itemtype(Velmor::Enum::GEM_ITEM);
            reward->set_itemqty(goal);
        }
        return push;
    };
    auto marker = [](UIBase* popup) { return popup->GetControl("Sprite_Arrow")->LocalPosition().y; };
    UIPopupFlowerEvent::Open(tiers({5, 10, 20}, 7));
    auto* popup =
        dynamic_cast<UIPopupFlowerEvent*>(UIManager::instance()->GetUIBase(E_UI_LAYER_POPUP, "UI_PopupFlowerEvent"));
    ASSERT_TRUE(popup);
    EXPECT_EQ(marker(popup), 7 * 284 / 20 - 16);
    EXPECT_EQ(popup->GetLabel("Label_Progress")->Text(), "[e22c27]7[41b38a]/20");
    EXPECT_EQ(popup->GetLabel("Label_Period")->Text(), YUUtils::GetText("text_svr_err_expired_event"));
    auto frame = [popup](int i) {
        return popup->GetNode()
            ->FindDeep("Sprite_RewardGroup (" + std::to_string(i) + ")")
            ->GetComponent<engine::UISprite>();
    };
    EXPECT_EQ(frame(1)->SpriteName(), "frm_220_flowerEvent_complete");
    EXPECT_EQ(frame(2)->SpriteName(), "frm_220_flowerEvent_reward");
    EXPECT_EQ(frame(3)->SpriteName(), "frm_220_flowerEvent_normal");
    EXPECT_TRUE(frame(1)->node().FindDeep("Sprite_Check")->ActiveSelf());
    EXPECT_TRUE(frame(2)->node().FindDeep("GroupEffect")->ActiveSelf());
    EXPECT_EQ(popup->GetControl("Sprite_Flower")->GetComponent<engine::UISprite>()->SpriteName(),
              "img_220_flowerEvent_flower_02");
    popup->SetInfo(*tiers({}, 4));
    EXPECT_EQ(marker(popup), -16);
    EXPECT_EQ(popup->GetControl("Sprite_Progress")->GetComponent<engine::UISprite>()->Height(), 0);
    popup->SetInfo(*tiers({5, 10, 20}, 20));
    const float fullBar = popup->GetControl("Sprite_Progress")->GetComponent<engine::UISprite>()->Height();
    // Clears counted past the last goal keep the bar full and the marker at its top.
    popup->SetInfo(*tiers({1, 2}, 9));
    EXPECT_EQ(popup->GetControl("Sprite_Flower")->GetComponent<engine::UISprite>()->SpriteName(),
              "img_220_flowerEvent_flower_03");
    EXPECT_EQ(marker(popup), 284 - 16);
    EXPECT_EQ(popup->GetControl("Sprite_Progress")->GetComponent<engine::UISprite>()->Height(), fullBar);
    EXPECT_EQ(popup->GetLabel("Label_Progress")->Text(), "[e22c27]9[41b38a]/2");

    // A tier's rewards, one or two, stand whole between its line and the frame's right edge,
    // their middle near that part's middle.
    for (int count : {1, 2}) {
        auto push = tiers({3, 6, 10}, 2);
        for (auto& tier : *push->mutable_rewardinfos())
            while (tier.reward_size() < count) *tier.add_reward() = tier.reward(0);
        popup->SetInfo(*push);
        Frames(2);
        for (int i = 1; i <= 3; ++i) {
            engine::Node* group = &frame(i)->node();
            engine::Rect line = engine::RelativeWidgetBounds(*group, *group->FindDeep("Sprite_Line"));
            const float lineRight = line.x + line.width, frameRight = frame(i)->Width() / 2;
            engine::Rect all = engine::RelativeWidgetBounds(*group, *group->FindDeep("Rewards"));
            EXPECT_GE(all.x, lineRight + 8) << count << " rewards, tier " << i;
            EXPECT_LE(all.x + all.width, frameRight - 8) << count << " rewards, tier " << i;
            EXPECT_NEAR(all.x + all.width / 2, (lineRight + frameRight) / 2, 12) << count << " rewards, tier " << i;
        }
    }

    auto paid = std::make_shared<Velmor::Event::StageClearNGrowUpEvent_RewardNotiPush>();
    paid->set_step(2);
    for (int qty : {1, 2, 3}) {
        auto* r = paid->add_rewards();
        r->set_itemtype(Velmor::Enum::GEM_ITEM);
        r->set_itemqty(qty);
    }
    UIPopupFlowerEventReward::Open(paid);
    UIBase* reward = UIManager::instance()->GetUIBase(E_UI_LAYER_MAIN, "UI_PopupFlowerEventReward");
    ASSERT_TRUE(reward);
    int shown = 0;
    for (auto& child : reward->GetNode()->FindDeep("Rewards")->Children())
        if (child->Name() == "Reward (1)" && child->ActiveSelf()) ++shown;
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(reward->GetLabel("Label_Title")->Text(), YUUtils::GetTextFormat("text_reward_popup_title", 2));
    reward->OnCloseUI();
    popup->OnCloseUI();
    Frames(60);
}

// The basket screen at step 2: half the bar, two baskets ticked in the reached outline, the
// second bouncing, the others ahead; at a step past the fourth all ticked and the bar empty, as
// at step 0; and the time left told by its size.
TEST_F(EventStageScreens, TheBasketScreenShowsTheBasketsReached) {
    const int savedStep = UIBasketEvent::nStep;
    const int64_t savedEnd = UIBasketEvent::dtEndDateTime;
    UIBasketEvent::nStep = 2;
    UIBasketEvent::dtEndDateTime = EpochMillis(TimeManager::UtcNow()) + 3'600'000;
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_BasketEvent", E_UI_CREATE_MODE_ADDITIVE, false);
    ASSERT_TRUE(UIBasketEvent::instance);
    engine::Node* root = UIBasketEvent::instance->GetNode();
    EXPECT_FLOAT_EQ(root->FindDeep("Sprite_Progress")->GetComponent<engine::UISprite>()->FillAmount(), 0.5f);
    const char* names[] = {"BasketA", "BasketB", "BasketC", "BasketD"};
    for (int i = 1; i <= 4; ++i) {
        engine::Node* basket = root->FindDeep(names[i - 1]);
        ASSERT_TRUE(basket);
        EXPECT_EQ(basket->FindDeep("Sprite_Check")->ActiveSelf(), i <= 2) << i;
        EXPECT_EQ(basket->FindDeep("Anim")->ActiveSelf(), i == 2) << i;
        EXPECT_EQ(basket->FindDeep("Label_Clear")->GetComponent<engine::UILabel>()->EffectColor(),
                  ColorHex::ToColor(i <= 2 ? "D0BF7D" : "748899"))
            << i;
    }
    EXPECT_EQ(UIBasketEvent::RemainText((24 + 3) * 3'600'000LL), YUUtils::GetTextFormat("text_post_desc_14", 1, 3));
    EXPECT_EQ(UIBasketEvent::RemainText(2 * 3'600'000LL + 5 * 60'000),
              YUUtils::GetTextFormat("text_post_desc_16", 2, 5));
    EXPECT_EQ(UIBasketEvent::RemainText(4 * 60'000 + 9'000), YUUtils::GetTextFormat("text_post_desc_17", 4, 9));
    UIBasketEvent::instance->OnCloseUI();
    Frames(60);
    // A step past the fourth: every basket ticked, the bar empty; step 0 empties it too.
    for (int step : {5, 0}) {
        UIBasketEvent::nStep = step;
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_BasketEvent", E_UI_CREATE_MODE_ADDITIVE, false);
        ASSERT_TRUE(UIBasketEvent::instance);
        root = UIBasketEvent::instance->GetNode();
        EXPECT_FLOAT_EQ(root->FindDeep("Sprite_Progress")->GetComponent<engine::UISprite>()->FillAmount(), 0.0f)
            << step;
        for (const char* name : names)
            EXPECT_EQ(root->FindDeep(name)->FindDeep("Sprite_Check")->ActiveSelf(), step > 0) << name;
        UIBasketEvent::instance->OnCloseUI();
        Frames(60);
    }
    UIBasketEvent::nStep = savedStep;
    UIBasketEvent::dtEndDateTime = savedEnd;
}

// The new-year lottery's start push: the top board's points, kept when the stage's HUD lays the
// boards out again, and the pause screen's note with the same points.
class LotteryNotes : public RidingNotices {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 21, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"pushes": [
              {"type": "Velmor.Event.NewYearLotteryEvent_StartPush", "on": ["start"], "body": {"point": 7}}]}]})";
    }
};

TEST_F(LotteryNotes, TheStartPointsShowOnTheTopBoardAndInThePauseNote) {
    // Notices of earlier plays would put their own note first.
    PushCache::Clear();
    NewYearLotteryStage::isOpenEvent = false;
    NewYearLotteryStage::RewardPoint = 0;
    ReadyStage21();
    Frames(30);
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play"));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
    // The board reads the push with its top board, as the puzzle scene builds it, and the HUD
    // lays the point boards out once more when it binds them: the flag stays.
    game::puzzle::GameUIControl* board = MakeBoard()->board();
    ASSERT_TRUE(board);
    board->InitTopBoard();
    game::puzzle_scene::StageItemHooks::SyncEventFlags();
    board->InitPointBoards();
    EXPECT_FALSE(NetworkControl::IsCachedMessage<Velmor::Event::NewYearLotteryEvent_StartPush>());
    EXPECT_TRUE(game::puzzle::PuzzleHooks::newYearLotteryOpen);
    EXPECT_TRUE(NewYearLotteryStage::isOpenEvent);
    EXPECT_EQ(NewYearLotteryStage::RewardPoint, 7);

    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    ASSERT_TRUE(UIGamePause::instance);
    engine::Node* note = UIGamePause::instance->GetNode()->FindDeep("NewYearLotteryAlert");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->FindDeep("Label_Alert")->GetComponent<engine::UILabel>()->Text(),
              YUUtils::GetText("text_lottery_popup_7"));
    EXPECT_EQ(note->FindDeep("Label_Count")->GetComponent<engine::UILabel>()->Text(), "+7");
}

// An item the player has none of, pressed on the board: the store's offer opens the item's
// shop over the board with the store's prices and refreshes the board's marks at once. An
// answer that finds a shop already open changes nothing, marks included; one that comes
// after the board went away still opens the shop, filled.
TEST_F(EventStageScreens, AnInGameItemOfferOpensItsShopOnceAndOutlivesTheBoard) {
    namespace gp = game::puzzle;
    struct Installed {
        Installed() { game::puzzle_scene::StageItemHooks::Install(); }
        ~Installed() { game::puzzle_scene::StageItemHooks::Uninstall(); }
    } hooks;
    auto& ask = gp::ItemHooks::Get().requestItemInfo;
    ASSERT_TRUE(ask);
    gp::GameUIControl* board = MakeBoard()->GetNode()->GetComponent<gp::GameUIControl>();
    ASSERT_EQ(gp::GameUIControl::instance, board);
    auto price = [this] {
        UIBase* shop = Popup("UI_PopupItemPurchase");
        engine::Node* single = shop ? shop->GetNode()->FindDeep("Single", true) : nullptr;
        engine::Node* label = single ? single->FindDeep("Label_Cur_Price", true) : nullptr;
        return label ? label->GetComponent<engine::UILabel>()->Text() : std::string("none");
    };

    board->itemButtons.saleMark.fill(true);  // no sale runs: a refresh clears them
    ask(gp::StageGameItemSId::Hammer);
    EXPECT_EQ(UIPopupItemPurchase::_itemKey, 201);
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PopupItemPurchase") != nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(30);
    EXPECT_EQ(price(), "10");
    EXPECT_EQ(board->itemButtons.saleMark, (std::array<bool, 4>{}));

    board->itemButtons.saleMark.fill(true);
    ask(gp::StageGameItemSId::Bat);
    ASSERT_TRUE(Idle());
    Frames(30);
    EXPECT_EQ(price(), "10") << "the hammer's shop stays as it was";
    EXPECT_EQ(board->itemButtons.saleMark, (std::array<bool, 4>{true, true, true, true}));
    ASSERT_TRUE(Tap(Popup("UI_PopupItemPurchase"), "Button_Close"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PopupItemPurchase") == nullptr; }));
    Frames(30);

    ask(gp::StageGameItemSId::Bat);
    engine::Destroy(board->GetNode());
    Frames(1);
    ASSERT_EQ(gp::GameUIControl::instance, nullptr);
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PopupItemPurchase") != nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(30);
    EXPECT_EQ(price(), "14");
}

// The care pushes of a ready: a reward for many stages cleared and a boost made free.
class CareNotices : public EventStageScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "hp": 5}},
            "events": [{"pushes": [
              {"type": "Velmor.Game.ClearManyStageCareNotiPush", "on": ["ready"],
               "body": {"reward": {"itemType": "GEM_ITEM", "itemQty": 5}}},
              {"type": "Velmor.Game.MainStageConsecutiveFailuresCareNotiPush", "on": ["ready"],
               "body": {"freeStageBuffItemSIds": ["RAINBOW"], "newFreeStageBuffItemSId": "RAINBOW"}}]}]})";
    }
};

TEST_F(CareNotices, EachCarePushOpensItsNoticeOnceAndTheNoticesClose) {
    StageFlow::SetSelectMode(Z::NORMAL_STAGE);
    StageFlow::RequestReadyMain(3, Velmor::Game::ReadyMainStageReq::WORLD);
    ASSERT_TRUE(Idle());
    Frames(30);
    auto* reward = dynamic_cast<UIRewardPopup*>(Popup("UI_RewardPopup"));
    ASSERT_TRUE(reward);
    EXPECT_EQ(Text(reward, "Label_Title"), YUUtils::GetText("text_st27_kob30_1"));
    EXPECT_EQ(Text(reward, "Reward Count"), "x5");
    // The item in its big picture, and the popup's OK alone: no close button beside it.
    EXPECT_EQ(reward->GetControl("Reward Item")->GetComponent<engine::UISprite>()->SpriteName(), "icon_gem_big");
    EXPECT_FALSE(reward->GetControl("Button_Close"));
    auto* care = dynamic_cast<UIConsecutiveFailuresCareNotiPopup*>(Popup("UI_ConsecutiveFailuresCareNotiPopup"));
    ASSERT_TRUE(care);
    EXPECT_EQ(Text(care, "Label_Desc"), YUUtils::GetText("1.1.0_failcare"));
    EXPECT_EQ(Text(care, "Button_Label_Confirm"), YUUtils::GetText("cm_bt_ok"));
    const std::string& icon = care->GetControl("Sprite_Item")->GetComponent<engine::UISprite>()->SpriteName();
    EXPECT_EQ(icon, YUUtils::GetPriceTypeSpriteName(E_PRICE_TYPE_INGAME_ITEM, false, Velmor::Enum::RAINBOW));
    // The notice has its OK alone: no close button beside it.
    EXPECT_FALSE(care->GetControl("Button_Close"));
    EXPECT_FALSE(NetworkControl::IsCachedMessage<Velmor::Game::ClearManyStageCareNotiPush>());
    EXPECT_FALSE(NetworkControl::IsCachedMessage<Velmor::Game::MainStageConsecutiveFailuresCareNotiPush>());
    // Closed, both leave the start popup standing; the start popup itself opens no other.
    for (auto [name, button] : {std::pair{"UI_RewardPopup", "Confirm_Button"},
                                std::pair{"UI_ConsecutiveFailuresCareNotiPopup", "Button_Confirm"}}) {
        ASSERT_TRUE(Tap(Popup(name), button));
        ASSERT_TRUE(RunUntil([this, name] { return !Popup(name); })) << name;
        Frames(30);  // the closing
    }
    EXPECT_TRUE(UIGameStart::instance);
}

TEST(EventStageRules, FlowerGradesCountTheGoalsReached) {
    struct Case {
        std::vector<int> goals;
        int cleared, grade;
    } cases[] = {{{3, 6, 10}, 5, 2}, {{3, 6, 10}, 0, 1}, {{3, 6, 10}, 12, 3}, {{}, 4, 1}, {{1, 2}, 2, 3}};
    for (const auto& c : cases) EXPECT_EQ(UIGameStart::FlowerGrade(c.goals, c.cleared), c.grade) << c.cleared;
}

}  // namespace

// A play of each family ended through the turn controller's stage end against the local
// server: the family's own message is sent with the mode's stage number, and its reply opens
// the family's result screen.
namespace {

struct EndCase {
    const char* name;
    Z mode;
    int kind;            // 0 clear, 1 fail, 2 exit
    const char* screen;  // the result screen on the main layer; null for none
    int bingoSet = 1;
};

class StageEndScenario : public EventStageScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "TILVI_STAGE"}, {"type": "CARTOON_STAGE"}, {"type": "BINGO"},
                       {"type": "BIRTHDAY_STAGE"}, {"type": "CHALLENGE_SUCCESSIVE_VICTORIES"},
                       {"type": "BATTLE_FOR_CLOUD_KINGDOM_CROWN"}, {"type": "PANKORO_TOWER"},
                       {"type": "UNIVERSE_STAGE"}, {"type": "CONCEPT_STAGE"}, {"type": "FIND_SECRET_TOOL"},
                       {"type": "GROUP_STAGE_CLEAR"}, {"type": "COLLECT_MATERIALS_N_CREATE_SET"}]})";
    }
};

class StageEndFamilies : public StageEndScenario, public ::testing::WithParamInterface<EndCase> {
protected:
    // A result card stands on a curtain of its own, under every screen, that covers the
    // whole window (the board and the head-up display beside it) at any window shape.
    void ExpectCurtainOverTheWindow(UIBase* screen) {
        engine::Node* curtain = screen ? screen->GetNode()->FindDeep("Curtain") : nullptr;
        ASSERT_NE(curtain, nullptr);
        EXPECT_LT(curtain->GetComponent<engine::UIPanel>()->SortingOrder(), 0);
        auto* sheet = curtain->GetComponentInChildren<engine::UITexture>();
        ASSERT_NE(sheet, nullptr);
        for (engine::Vec2 size : {engine::Vec2(1024, 768), engine::Vec2(2400, 1080)}) {
            engine::Renderer::SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
            Frames(2);
            engine::Vec2 lo(1e9f), hi(-1e9f);
            for (engine::Vec2 corner : sheet->WorldCorners()) {
                const engine::Vec2 at = engine::Camera::Main()->WorldToScreen(corner);
                lo = glm::min(lo, at), hi = glm::max(hi, at);
            }
            EXPECT_TRUE(lo.x <= 0 && lo.y <= 0 && hi.x >= size.x && hi.y >= size.y) << size.x << " x " << size.y;
        }
        engine::Renderer::SetScreenSize(1136, 640);
        Frames(2);
    }
};

TEST_P(StageEndFamilies, EndsWithItsOwnMessageAndResultScreen) {
    const EndCase& c = GetParam();
    EventStageState::Bingo::bingoSetNum = c.bingoSet;
    EventStageState::Victories::MySuccessiveVictories = 7;
    Ready(c.mode, 1);
    for (int i = 0; i < 3; ++i) Tap(UIGameStart::instance, "Button_Play", 0);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
    EndPlay(c.kind);
    ASSERT_TRUE(Idle());
    if (c.screen) {
        EXPECT_TRUE(RunUntil([&] { return Screen(E_UI_LAYER_MAIN, c.screen) != nullptr; })) << c.screen;
        ExpectCurtainOverTheWindow(Screen(E_UI_LAYER_MAIN, c.screen));
    } else
        EXPECT_EQ(exitsCompleted, 1);
    // A refused report leaves for the town.
    EXPECT_FALSE(movedToLobby);
    EXPECT_EQ(StageFlow::Data().OvertakenUserKey, "");
    if ((c.mode == Z::CARTOON_STAGE || c.mode == Z::CONCEPT_STAGE) && c.kind == 0) {
        // Stage 1's first-clear reward stands in the row beside the medals; every count of
        // the row reads on its light slot: a white one carries a rim.
        UIBase* clear = Screen(E_UI_LAYER_MAIN, c.screen);
        engine::Node* grid = clear ? clear->GetControl("Grid") : nullptr;
        ASSERT_NE(grid, nullptr);
        // The event stage's label reads the same in every language, as the main stage's does.
        EXPECT_EQ(Text(clear, "Label_Level"), "EVENT STAGE 1");
        for (const char* language : {"JP", "KR"}) {
            YUUtils::s_languageSource = [language] { return std::string(language); };
            static_cast<UIResultClear*>(clear)->EnableButtons(true);
            EXPECT_EQ(Text(clear, "Label_Level"), "EVENT STAGE 1") << language;
        }
        YUUtils::s_languageSource = [] { return std::string("EN"); };
        int counts = 0;
        for (auto* count : grid->GetComponentsInChildren<engine::UILabel>(false)) {
            if (count->GetNode()->Name() != "Label_RewardCount") continue;
            ++counts;
            const engine::Color ink = count->GetColor();
            if (ink.r > 0.9f && ink.g > 0.9f && ink.b > 0.9f)
                EXPECT_NE(count->Effect(), engine::TextEffect::None) << count->Text();
        }
        EXPECT_GE(counts, 2);
    }
    if (c.mode == Z::SUCCESSVICTORY_STAGE && c.kind == 0) {
        // The lowered clear banner keeps its title in sight; the streak stands on its plate
        // under it, clear of the banner and of the way home.
        UIBase* clear = Screen(E_UI_LAYER_MAIN, c.screen);
        engine::Node* banner = clear ? clear->GetControl("Clear") : nullptr;
        engine::Node* streak = clear ? clear->GetControl("Label_Success") : nullptr;
        engine::Node* plate = clear ? clear->GetControl("Sprite_Success_BG") : nullptr;
        engine::Node* title = clear ? clear->GetControl("Sprite_ClearAni") : nullptr;
        engine::Node* home = clear ? clear->GetControl("Button_Home_Wide") : nullptr;
        ASSERT_TRUE(banner && streak && plate && title && home);
        EXPECT_EQ(banner->LocalPosition().y, 72);
        EXPECT_TRUE(title->ActiveInHierarchy() && plate->ActiveInHierarchy() && streak->ActiveInHierarchy());
        EXPECT_NE(plate->Parent(), banner) << "the plate would cover the banner's title";
        auto bounds = [clear](engine::Node* n) { return engine::RelativeWidgetBounds(*clear->GetNode(), *n); };
        const engine::Rect banners = bounds(banner), plates = bounds(plate), homes = bounds(home);
        EXPECT_LT(plates.Max().y, banners.Min().y) << "the plate stands under the banner";
        EXPECT_GT(plates.Min().y, homes.Max().y) << "and above the way home";
        EXPECT_NEAR(bounds(streak).Center().y, plates.Center().y, 2);
    } else if (c.mode == Z::SUCCESSVICTORY_STAGE) {
        // The server's streak after the loss, once the screen is up.
        EXPECT_EQ(EventStageState::Victories::MySuccessiveVictories, 0);
        // The fail title goes to its place under the streak's ribbon, in the emptied stage line,
        // clear of the ribbon above it and of the line of what is kept below it.
        UIBase* fail = Screen(E_UI_LAYER_MAIN, c.screen);
        engine::Node* figure = fail ? fail->GetControl("Fail") : nullptr;
        engine::Node* title = fail ? fail->GetControl("Sprite_Fail") : nullptr;
        engine::Node* ribbon = fail ? fail->GetControl("Sprite_Success_BG") : nullptr;
        engine::Node* kept = fail ? fail->GetControl("Label_MaterialInfo") : nullptr;
        ASSERT_TRUE(figure && title && ribbon && kept);
        EXPECT_EQ(figure->LocalPosition(), engine::Vec3(0, 10, 0));
        auto bounds = [fail](engine::Node* n) { return engine::RelativeWidgetBounds(*fail->GetNode(), *n); };
        EXPECT_TRUE(ribbon->ActiveInHierarchy());
        EXPECT_LT(bounds(title).Max().y, bounds(ribbon).Min().y);
        EXPECT_GT(bounds(title).Min().y, bounds(kept).Max().y);
    }
    EventStageState::Bingo::bingoSetNum = 1;
}

INSTANTIATE_TEST_SUITE_P(
    , StageEndFamilies,
    ::testing::Values(EndCase{"TilviClear", Z::TILVI_STAGE, 0, "UI_ResultClear_EventStage"},
                      EndCase{"BirthdayClear", Z::BIRTHDAY_STAGE, 0, "UI_ResultClear_RewardList"},
                      EndCase{"CartoonClear", Z::CARTOON_STAGE, 0, "UI_ResultClear"},
                      EndCase{"CrownClear", Z::ENDCONTENTS_STAGE, 0, "UI_ResultClear_EventStage"},
                      EndCase{"VictoriesClear", Z::SUCCESSVICTORY_STAGE, 0, "UI_ResultClear_EventStage"},
                      EndCase{"VictoriesFail", Z::SUCCESSVICTORY_STAGE, 1, "UI_ResultFail"},
                      EndCase{"BingoSecondBoardFail", Z::BINGO_STAGE, 1, "UI_ResultFail", 2},
                      // A tower run lost on floor 1 ends with the tower's clear message, floor 0.
                      EndCase{"TowerLostOnTheFirstFloor", Z::KOBTOWER_STAGE, 1, "UI_ResultClear_EventStage"},
                      EndCase{"CartoonExit", Z::CARTOON_STAGE, 2, nullptr},
                      EndCase{"ConceptClear", Z::CONCEPT_STAGE, 0, "UI_ResultClear"},
                      EndCase{"UniverseClear", Z::SPACE_STAGE, 0, "UI_ResultClear_EventStage"},
                      EndCase{"DessertClear", Z::DESSERT_STAGE, 0, "UI_ResultClear_EventStage"},
                      EndCase{"SecretToolClear", Z::FINDSECRETTOOL_STAGE, 0, "UI_ResultClear_EventStage"},
                      EndCase{"GroupClear", Z::MARCHING_STAGE, 0, "UI_ResultClear_EventStage"},
                      EndCase{"RoomDecoClear", Z::ROOMDECO_STAGE, 0, "UI_ResultClear_EventStage"},
                      EndCase{"DessertFail", Z::DESSERT_STAGE, 1, "UI_ResultFail"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// What each family's start reply leaves behind for the puzzle and for the way back: the stage
// played, the stars' thresholds (the reply's, none, or the previous stage's) and the event the
// town reopens afterwards.
struct StartCase {
    const char* name;
    Z mode;
    int stage;   // asked of the ready request
    int played;  // the selected stage once started
    GameDataManager::Stars stars;
    Velmor::Enum::EventType event;
    const char* customEvent = "";
    int bingoSet = 1;
};

class StartFamilies : public StageEndScenario, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartFamilies, TheStartReplyLeavesTheStageTheStarsAndTheEventToReopen) {
    const StartCase& c = GetParam();
    using Stars = GameDataManager::Stars;
    EventStageState::Bingo::bingoSetNum = c.bingoSet;
    const std::vector<int> previous{7, 8, 9};
    Ready(c.mode, c.stage);
    StageFlow::Data().m_lstStarLv = previous;
    EventStateManager::instance().Clear();
    for (int i = 0; i < 3; ++i) Tap(UIGameStart::instance, "Button_Play", 0);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
    EXPECT_EQ(User().GetSelectStage(), c.played);
    const std::vector<int>& stars = StageFlow::Data().m_lstStarLv;
    if (c.stars == Stars::Keep) EXPECT_EQ(stars, previous);
    if (c.stars == Stars::Clear) EXPECT_TRUE(stars.empty());
    if (c.stars == Stars::Replace) EXPECT_TRUE(!stars.empty() && stars != previous);
    EXPECT_EQ(EventStateManager::instance().eventType(), c.event);
    EXPECT_EQ(EventStateManager::instance().customEventType, c.customEvent);
    EventStageState::Bingo::bingoSetNum = 1;
}

using Stars = GameDataManager::Stars;
INSTANTIATE_TEST_SUITE_P(
    , StartFamilies,
    ::testing::Values(
        StartCase{"Birthday", Z::BIRTHDAY_STAGE, 1, 1, Stars::Replace, Velmor::Enum::BIRTHDAY_STAGE},
        StartCase{"Cartoon", Z::CARTOON_STAGE, 1, 1, Stars::Replace, Velmor::Enum::CARTOON_STAGE},
        StartCase{"Concept", Z::CONCEPT_STAGE, 1, 1, Stars::Replace, Velmor::Enum::CONCEPT_STAGE},
        StartCase{"Space", Z::SPACE_STAGE, 1, 1, Stars::Keep, Velmor::Enum::UNIVERSE_STAGE},
        // Tile 3 of the second board is stage 28 of all the boards.
        StartCase{"BingoSecondBoard", Z::BINGO_STAGE, 3, 28, Stars::Keep, Velmor::Enum::BINGO, "", 2},
        StartCase{"Group", Z::MARCHING_STAGE, 1, 1, Stars::Keep, Velmor::Enum::GROUP_STAGE_CLEAR},
        StartCase{"Dessert", Z::DESSERT_STAGE, 1, 1, Stars::Keep, Velmor::Enum::COLLECT_MATERIALS_N_CREATE_SET},
        StartCase{"SecretTool", Z::FINDSECRETTOOL_STAGE, 1, 1, Stars::Keep, Velmor::Enum::FIND_SECRET_TOOL},
        StartCase{"Tilvi", Z::TILVI_STAGE, 1, 1, Stars::Keep, Velmor::Enum::TILVI_STAGE},
        StartCase{"Victories", Z::SUCCESSVICTORY_STAGE, 1, 1, Stars::Clear,
                  Velmor::Enum::CHALLENGE_SUCCESSIVE_VICTORIES},
        // The tower's reply names no stage: its floors play as stage 1.
        StartCase{"Tower", Z::KOBTOWER_STAGE, 1, 1, Stars::Keep, Velmor::Enum::PANKORO_TOWER},
        StartCase{"Crown", Z::ENDCONTENTS_STAGE, 1, 1, Stars::Keep, Velmor::Enum::BATTLE_FOR_CLOUD_KINGDOM_CROWN},
        StartCase{"RoomDeco", Z::ROOMDECO_STAGE, 1, 1, Stars::Clear, Velmor::Enum::NONE, "UIRoomDeco"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace

// A cartoon stage's first clear shows the event reward it paid beside the medals: its count
// in white, which reads only on the blue slot it stands on; the medals keep their cream slot
// and its ink.
TEST_F(StageEndScenario, ACartoonClearShowsItsEventRewardCountWhiteOnABlueSlot) {
    Ready(Z::CARTOON_STAGE, 1);
    PlayAndClear();
    auto* clear = dynamic_cast<UIResultClear*>(Screen(E_UI_LAYER_MAIN, "UI_ResultClear"));
    ASSERT_TRUE(clear);
    ASSERT_TRUE(clear->rewardEvent);
    EXPECT_EQ(clear->rewardEventCount, clear->rewardEvent->itemqty());
    engine::UILabel *medal = nullptr, *event = nullptr;
    for (auto* label : clear->GetNode()->GetComponentsInChildren<engine::UILabel>(false)) {
        if (label->GetNode()->Name() != "Label_RewardCount") continue;
        if (label->Text() == std::to_string(clear->rewardPankoro)) medal = label;
        if (label->Text() == std::to_string(clear->rewardEventCount)) event = label;
    }
    ASSERT_TRUE(medal && event);
    auto slotOf = [](engine::UILabel* label) {
        return label->GetNode()->Parent()->Find("Slot")->GetComponent<engine::UISprite>()->SpriteName();
    };
    EXPECT_EQ(event->GetColor(), engine::Color(1, 1, 1, 1));
    EXPECT_EQ(slotOf(event), "gadget_slot_blue");
    EXPECT_NE(medal->GetColor(), engine::Color(1, 1, 1, 1));
    EXPECT_EQ(slotOf(medal), "gadget_slot_plain");
}

// A report the server refuses (the play it names is already closed) leaves for the town
// once, whatever the kind: no result screen would ever come.
TEST_F(StageEndScenario, ARefusedReportGoesHome) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        Ready(Z::CARTOON_STAGE, 1);
        for (int i = 0; i < 3; ++i) Tap(UIGameStart::instance, "Button_Play", 0);
        ASSERT_TRUE(Idle());
        EndPlay(2);
        ASSERT_TRUE(Idle());
        EXPECT_FALSE(movedToLobby);
        EndPlay(kind);  // the same play again: refused, its message shown
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        EXPECT_FALSE(movedToLobby);  // not before the message is dismissed
        Tap(TopMessage(), "Confirm_Button");
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(movedToLobby);
        EXPECT_EQ(Screen(E_UI_LAYER_MAIN, "UI_ResultFail"), nullptr);
        movedToLobby = false;
    }
}

// The space series has no next stage of its own: Next on its clear screen says so, and the
// message's OK leads to the town.
// The crown's start popup names no stage and shows no goals: the running streak is its title,
// on the ribbon the stage would name, and the best streak stands where the goals would,
// between the popup's question and its boost line, clear of both.
TEST_F(StageEndScenario, TheCrownsStartTitlesItsRunAndShowsItsBestClearOfThePopupsLines) {
    Ready(Z::ENDCONTENTS_STAGE, 0);
    UIGameStart* popup = UIGameStart::instance;
    ASSERT_TRUE(popup->GetNode()->GetComponent<UIGameStartEndContents>());
    EXPECT_EQ(Text(popup, "Label_EndContentsTitle"),
              YUUtils::GetTextFormat("1.1.0_endcontent_12", 0) + YUUtils::GetText("1.1.0_endcontent_13"));
    EXPECT_EQ(Text(popup, "Label_EndContentsDesc"), YUUtils::GetTextFormat("1.1.0_endcontent_14", 0));
    auto span = [popup](const char* name) {
        engine::Node* node = popup->GetControl(name);
        auto* widget = node ? node->GetComponent<engine::UIWidget>() : nullptr;
        float lo = 1e9f, hi = -1e9f;
        if (widget)
            for (engine::Vec2 corner : widget->WorldCorners()) lo = std::min(lo, corner.y), hi = std::max(hi, corner.y);
        return std::pair{lo, hi};
    };
    const auto question = span("Label_Title"), boosts = span("Label_Item_Desc"), ribbon = span("Ribbon");
    EXPECT_EQ(Text(popup, "Label_Level"), "");
    const auto title = span("Label_EndContentsTitle");
    ASSERT_LT(title.first, title.second);
    EXPECT_GE(title.first, ribbon.first);
    EXPECT_LE(title.second, ribbon.second);
    const auto [lo, hi] = span("Label_EndContentsDesc");
    ASSERT_LT(lo, hi);
    EXPECT_LE(hi, question.first);
    EXPECT_GE(lo, boosts.second);
}

// The space stages have no stage files: the first one after the start plays the main stage
// of its number, and its start popup shows that stage's goals, never an empty box.
TEST_F(StageEndScenario, ASpaceStageFirstAfterTheStartShowsTheGoalsOfTheStageItPlays) {
    // The stage files as the game reads them, from the built game-data bundle.
    engine::Node* tools = ServeStageFiles();
    ASSERT_TRUE(tools);
    ASSERT_FALSE(root->GetMissionData());  // no stage read yet
    Ready(Z::SPACE_STAGE, 1);
    ASSERT_TRUE(UIGameStart::instance);
    UIGameStart* popup = UIGameStart::instance;
    const VXCommon::MissionData* goals = root->GetMissionData();
    ASSERT_TRUE(goals);
    ASSERT_GE(goals->length(), 1);
    EXPECT_FALSE(Text(popup, "Label_Mission_Desc").empty());
    const char* items[] = {"MissionItemA", "MissionItemB", "MissionItemC", "MissionItemD"};
    const char* labels[] = {"Label_Mission_A", "Label_Mission_B", "Label_Mission_C", "Label_Mission_D"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(popup->GetControl(items[i])->ActiveSelf(), i < goals->length()) << items[i];
        if (i < goals->length()) EXPECT_EQ(Text(popup, labels[i]), "x" + std::to_string(goals->GetCount(i)));
    }
    // The board plays the stage whose goals were shown: the main stage of the same number.
    auto played = game::puzzle_scene::PuzzleScene::ReadStageFile(1, Z::SPACE_STAGE);
    ASSERT_TRUE(played);
    auto main = game::puzzle_scene::PuzzleScene::ReadStageFile(1, Z::NORMAL_STAGE);
    ASSERT_TRUE(main);
    EXPECT_EQ(*played, *main);
    engine::DestroyImmediate(tools);
}

TEST_F(StageEndScenario, ASpaceClearOffersOnlyTheWayHome) {
    Ready(Z::SPACE_STAGE, 1);
    PlayAndClear();
    auto* clear = UIResultClearEventStage::instance;
    ASSERT_TRUE(clear);
    Frames(60);  // the card's opening
    // The universe path has no next stage to ask for: no button offers one.
    EXPECT_FALSE(clear->GetControl("Button_NextStage")->ActiveInHierarchy());
    EXPECT_FALSE(clear->GetControl("Button_Home")->ActiveInHierarchy());
    ASSERT_TRUE(clear->GetControl("Button_Home_Wide")->ActiveInHierarchy());
    // Asked directly all the same, it says so, and its OK goes to the town.
    clear->PlayNextLevel();
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_FALSE(UIGameStart::instance);
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_error_eventstage_nextstage"));
    EXPECT_TRUE(root->IsInputEnable());
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXWorld");
}

// A space stage has no ready of its own on the pause screen: its restart ends the play and
// leads to the town, never leaving the pause screen standing with its play ended.
TEST_F(StageEndScenario, ASpaceStageRestartedFromThePauseLeadsToTheTown) {
    Ready(Z::SPACE_STAGE, 1);
    for (int i = 0; i < 3; ++i) Tap(UIGameStart::instance, "Button_Play", 0);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
    MakeBoard();
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    ASSERT_TRUE(UIGamePause::instance);
    ASSERT_TRUE(Tap(UIGamePause::instance, "Button_Restart", 0));
    ASSERT_TRUE(RunUntil([] { return engine::Scenes::ActiveName() == "VXWorld"; }));
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(UIGamePause::instance);
    EXPECT_FALSE(UIGameStart::instance);
}

// A report whose answer ends the session goes back to the login with everything else: the
// board's way home must not overtake it, for the main stage or an event family.
TEST_F(StageEndScenario, ALostSessionOnTheReportGoesToTheLoginNotTheTown) {
    engine::Scenes::Register("LoginScene", [](engine::Scene&) {});
    struct Case {
        Z mode;
        const char* request;
    };
    for (Case c : {Case{Z::NORMAL_STAGE, "Velmor.Game.FailMainStageReq"},
                   Case{Z::CARTOON_STAGE, "Velmor.Event.CartoonStageEvent_FailStageReq"}}) {
        SCOPED_TRACE(c.request);
        if (engine::Scenes::ActiveName() != "VXWorld") {
            engine::Scenes::LoadNow("VXWorld");
            Login();
        }
        auto scenario = nlohmann::ordered_json::parse(ScenarioJson());
        scenario["errors"] = {{{"request", c.request}, {"error", "INVALID_SESSION"}, {"times", 1}}};
        server->GetScenario() = local::Scenario::FromJson(scenario);
        StageFlow::SetSelectMode(c.mode);
        movedToLobby = false;
        EndPlay(1);
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        Tap(TopMessage(), "Confirm_Button");
        ASSERT_TRUE(RunUntil([] { return engine::Scenes::ActiveName() == "LoginScene"; }));
        Frames(30);
        EXPECT_FALSE(movedToLobby);
        EXPECT_EQ(engine::Scenes::ActiveName(), "LoginScene");
    }
}

namespace {

// The series that keep their stage lists, with their day about to roll over.
class EventNextStages : public EventStageScreens {
protected:
    std::string ScenarioJson() const override { return Events(0); }
    static std::string Events(int64_t dayEndMillis) {
        std::string day = std::to_string(dayEndMillis);
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "hp": 5}}, "events": [
            {"type": "TILVI_STAGE", "dayEndMillis": )" +
               day + R"(}, {"type": "COLLECT_MATERIALS_N_CREATE_SET", "dayEndMillis": )" + day +
               R"(}, {"type": "FIND_SECRET_TOOL", "dayEndMillis": )" + day +
               R"(}, {"type": "CARTOON_STAGE", "dayEndMillis": )" + day +
               R"(}, {"type": "CONCEPT_STAGE", "dayEndMillis": )" + day +
               R"(}, {"type": "GROUP_STAGE_CLEAR", "dayEndMillis": )" + day +
               R"(}, {"type": "BINGO", "dayEndMillis": )" + day +
               R"(}, {"type": "CHALLENGE_SUCCESSIVE_VICTORIES", "dayEndMillis": )" + day + "}]}";
    }
    void RollTheDayOver() {
        server->GetScenario() = local::Scenario::FromJson(nlohmann::ordered_json::parse(Events(1)));
    }
};

// Next on the event-stage clear screen once the event's day rolled over: the dessert and
// secret-tool series open their next stage whatever the answer; Tilvi shows the reset alert.
// Next and home stay shown, under the request lock, until the answer comes.
TEST_F(EventNextStages, ARolledOverDayOpensTheNextStageOnlyWhereTheSeriesIgnoresTheAnswer) {
    struct Case {
        Z mode;
        bool opens;
    };
    for (Case c : {Case{Z::DESSERT_STAGE, true}, Case{Z::FINDSECRETTOOL_STAGE, true}, Case{Z::TILVI_STAGE, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        server->GetScenario() = local::Scenario::FromJson(nlohmann::ordered_json::parse(Events(0)));
        Ready(c.mode, 1);
        PlayAndClear();
        auto* clear = UIResultClearEventStage::instance;
        ASSERT_TRUE(clear);
        RollTheDayOver();
        Frames(60);                                      // the card's opening
        ASSERT_TRUE(Tap(clear, "Button_NextStage", 1));  // the frame that takes the tap
        EXPECT_FALSE(root->IsInputEnable());
        EXPECT_TRUE(clear->GetControl("Button_NextStage")->ActiveInHierarchy());
        EXPECT_TRUE(clear->GetControl("Button_Home")->ActiveInHierarchy());
        // The medals fly first, then the ready goes out.
        ASSERT_TRUE(RunUntil([this] { return UIGameStart::instance || TopMessage(); }));
        ASSERT_TRUE(Idle());
        if (c.opens) {
            EXPECT_FALSE(UIResultClearEventStage::instance);
            ASSERT_TRUE(UIGameStart::instance);
            EXPECT_EQ(User().GetSelectStage(), 2);
            UIGameStart::instance->OnCloseUINow();
        } else {
            EXPECT_FALSE(UIGameStart::instance);
            ASSERT_TRUE(TopMessage());
            EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_event_reset_alert"));
            // The way on is gone under the alert.
            for (const char* button : {"Button_NextStage", "Button_Home"})
                EXPECT_FALSE(clear->GetControl(button)->ActiveInHierarchy()) << button;
            ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
            ASSERT_TRUE(Idle());
            EXPECT_EQ(engine::Scenes::ActiveName(), "VXWorld");
        }
        Frames(30);
        if (UIResultClearEventStage::instance) UIResultClearEventStage::instance->OnCloseUINow();
        Frames(2);
    }
}

// The pause screen's restart of a cartoon stage reads no result: once the event's day has rolled
// over, the start popup opens all the same, with no alert, and the pause screen goes.
TEST_F(EventNextStages, APauseRestartOfACartoonStageOpensItsPopupAfterTheDayRolledOver) {
    Ready(Z::CARTOON_STAGE, 1);
    for (int i = 0; i < 3; ++i) Tap(UIGameStart::instance, "Button_Play", 0);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
    MakeBoard();
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    ASSERT_TRUE(UIGamePause::instance);
    RollTheDayOver();
    ASSERT_TRUE(Tap(UIGamePause::instance, "Button_Restart", 0));
    Tap(UIGamePause::instance, "Button_Restart", 0);
    ASSERT_TRUE(Idle());
    Frames(30);
    EXPECT_FALSE(UIGamePause::instance);
    ASSERT_TRUE(UIGameStart::instance);
    EXPECT_TRUE(UIGameStart::instance->GetNode()->GetComponent<UIGameStartCartoonStage>());
    EXPECT_EQ(TopMessage(), nullptr);
    UIGameStart::instance->OnCloseUINow();
    Frames(5);
}

// Retry on the fail screen once the event's day rolled over: the dessert and secret-tool
// series open their popup all the same, each with its own sound (the secret tool none); Tilvi
// shows the reset alert; the concept and group series show nothing of their own: the fail
// screen closes and the game goes to the town.
TEST_F(EventNextStages, ARetryAfterTheDayRolledOverFollowsEachSeriesRule) {
    enum class Then { Opens, Alert, Town };
    struct Case {
        Z mode;
        Then then;
        const char* sound;
    };
    SoundLog soundLog;
    auto& sounds = soundLog.played;
    for (Case c : {Case{Z::DESSERT_STAGE, Then::Opens, "sfx_event_space_04"},
                   Case{Z::FINDSECRETTOOL_STAGE, Then::Opens, nullptr}, Case{Z::TILVI_STAGE, Then::Alert, nullptr},
                   Case{Z::CONCEPT_STAGE, Then::Town, nullptr}, Case{Z::MARCHING_STAGE, Then::Town, nullptr}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        server->GetScenario() = local::Scenario::FromJson(nlohmann::ordered_json::parse(Events(0)));
        Ready(c.mode, 1);
        for (int i = 0; i < 3; ++i) Tap(UIGameStart::instance, "Button_Play", 0);
        ASSERT_TRUE(Idle());
        EndPlay(1);
        ASSERT_TRUE(RunUntil([] { return UIResultFail::instance != nullptr; }));
        Frames(60);  // the screen's opening
        RollTheDayOver();
        sounds.clear();
        ASSERT_TRUE(Tap(UIResultFail::instance, "Button_Retry", 0));
        ASSERT_TRUE(RunUntil(
            [this] { return UIGameStart::instance || TopMessage() || engine::Scenes::ActiveName() == "VXWorld"; }));
        ASSERT_TRUE(Idle());
        EXPECT_FALSE(UIResultFail::instance);
        if (c.then == Then::Opens) {
            ASSERT_TRUE(UIGameStart::instance);
            EXPECT_EQ(User().GetSelectStage(), 1);
            UIGameStart::instance->OnCloseUINow();
        } else if (c.then == Then::Alert) {
            EXPECT_FALSE(UIGameStart::instance);
            ASSERT_TRUE(TopMessage());
            EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_event_reset_alert"));
            Tap(TopMessage(), "Confirm_Button");
        } else {
            EXPECT_FALSE(UIGameStart::instance);
            EXPECT_FALSE(TopMessage());
            EXPECT_EQ(engine::Scenes::ActiveName(), "VXWorld");
        }
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sfx_004"), 0);
        if (c.sound) EXPECT_EQ(std::count(sounds.begin(), sounds.end(), c.sound), 1);
        ASSERT_TRUE(Idle());
        Frames(30);
    }
}

// The pause's restart once the event's day rolled over: the group, concept, bingo, dessert
// and secret-tool series open their start popup for the answer's stage whatever the answer, with no alert of
// their own.
TEST_F(EventNextStages, APauseRestartAfterTheDayRolledOverOpensTheSeriesStartPopupAnyway) {
    for (Z mode : {Z::MARCHING_STAGE, Z::CONCEPT_STAGE, Z::BINGO_STAGE, Z::DESSERT_STAGE, Z::FINDSECRETTOOL_STAGE}) {
        SCOPED_TRACE(static_cast<int>(mode));
        server->GetScenario() = local::Scenario::FromJson(nlohmann::ordered_json::parse(Events(0)));
        Ready(mode, 1);
        for (int i = 0; i < 3; ++i) Tap(UIGameStart::instance, "Button_Play", 0);
        ASSERT_TRUE(Idle());
        ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
        MakeBoard();
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
        Frames(30);
        ASSERT_TRUE(UIGamePause::instance);
        RollTheDayOver();
        ASSERT_TRUE(Tap(UIGamePause::instance, "Button_Restart", 0));
        ASSERT_TRUE(RunUntil(
            [this] { return UIGameStart::instance || TopMessage() || engine::Scenes::ActiveName() == "VXWorld"; }));
        ASSERT_TRUE(Idle());
        Frames(30);
        EXPECT_FALSE(UIGamePause::instance);
        EXPECT_FALSE(TopMessage());
        // The series' pause restart reads no result: its start popup opens on a reset day too.
        ASSERT_TRUE(UIGameStart::instance);
        UIGameStart::instance->OnCloseUINow();
        Frames(2);
    }
}

// The successive-victories challenge answers a rolled-over day with the reset alert, whose OK
// goes to the town, from the clear screen's next stage and the fail screen's retry; the pause
// screen's restart leaves the pause screen standing without a message.
TEST_F(EventNextStages, TheChallengeShowsTheResetAlertEverywhereButOnItsPause) {
    const Z mode = Z::SUCCESSVICTORY_STAGE;
    auto freshDay = [this] {
        server->GetScenario() = local::Scenario::FromJson(nlohmann::ordered_json::parse(Events(0)));
    };
    {
        SCOPED_TRACE("next stage");
        freshDay();
        Ready(mode, 0);
        PlayAndClear();
        auto* clear = UIResultClearEventStage::instance;
        ASSERT_TRUE(clear);
        RollTheDayOver();
        Frames(60);
        // The challenge's card shows only the way home; its next stage is asked for directly.
        clear->PlayNextLevel();
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_event_reset_alert"));
        EXPECT_FALSE(UIGameStart::instance);
        EXPECT_TRUE(root->IsInputEnable());
        ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
        ASSERT_TRUE(Idle());
        EXPECT_EQ(engine::Scenes::ActiveName(), "VXWorld");
    }
    {
        SCOPED_TRACE("pause restart");
        freshDay();
        Ready(mode, 0);
        for (int i = 0; i < 3; ++i) Tap(UIGameStart::instance, "Button_Play", 0);
        ASSERT_TRUE(Idle());
        MakeBoard();
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
        Frames(30);
        ASSERT_TRUE(UIGamePause::instance);
        RollTheDayOver();
        ASSERT_TRUE(Tap(UIGamePause::instance, "Button_Restart", 0));
        // The exit report goes out once the board lets it, and the ready follows its answer.
        for (int i = 0; i < 3; ++i) {
            Frames(60);
            ASSERT_TRUE(Idle());
        }
        EXPECT_FALSE(TopMessage());
        EXPECT_FALSE(UIGameStart::instance);
        ASSERT_TRUE(UIGamePause::instance);
        UIGamePause::instance->OnCloseUINow();
        Frames(2);
    }
    {
        SCOPED_TRACE("fail retry");
        freshDay();
        Ready(mode, 0);
        for (int i = 0; i < 3; ++i) Tap(UIGameStart::instance, "Button_Play", 0);
        ASSERT_TRUE(Idle());
        EndPlay(1);
        ASSERT_TRUE(RunUntil([] { return UIResultFail::instance != nullptr; }));
        Frames(60);
        RollTheDayOver();
        ASSERT_TRUE(Tap(UIResultFail::instance, "Button_Retry", 0));
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_event_reset_alert"));
        EXPECT_FALSE(UIGameStart::instance);
        Tap(TopMessage(), "Confirm_Button");
        ASSERT_TRUE(Idle());
        Frames(30);
    }
}

// A cartoon stage's next stage refused (the event ended under the clear screen): the screen
// stays with its way home, and a later try asks for the same stage.
// The clear screens' next stage of the cartoon, concept and dessert series opens their start
// popup without a start sound of its own.
TEST_F(EventNextStages, TheClearScreensNextStagePlaysNoStartSound) {
    for (Z mode : {Z::CARTOON_STAGE, Z::CONCEPT_STAGE, Z::DESSERT_STAGE}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Ready(mode, 1);
        PlayAndClear();
        Frames(60);
        SoundLog sounds;
        if (UIResultClear::instance)
            UIResultClear::instance->PlayNextLevel();
        else if (UIResultClearEventStage::instance)
            UIResultClearEventStage::instance->PlayNextLevel();
        ASSERT_TRUE(RunUntil([] { return UIGameStart::instance != nullptr; }));
        for (const char* start : {"sfx_004", "sfx_event_space_04"})
            EXPECT_EQ(std::ranges::count(sounds.played, start), 0) << start;
        UIGameStart::instance->OnCloseUINow();
        Frames(2);
    }
}

TEST_F(EventNextStages, ARefusedEventNextStageLeavesTheClearScreenWithItsWayHome) {
    Ready(Z::CARTOON_STAGE, 1);
    PlayAndClear();
    auto* clear = UIResultClear::instance;
    ASSERT_TRUE(clear);
    Frames(60);
    server->GetScenario() = local::Scenario::FromJson(nlohmann::ordered_json::parse(R"({"events": []})"));
    clear->PlayNextLevel();
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(Idle());
    Frames(30);
    ASSERT_TRUE(UIResultClear::instance);
    EXPECT_FALSE(UIGameStart::instance);
    EXPECT_FALSE(UIResultClear::instance->IsLeaving());
    EXPECT_TRUE(UIResultClear::instance->GetControl("Button_Home_Wide")->ActiveInHierarchy());
    // The event back: the next try asks for the stage after the cleared one, not one further.
    server->GetScenario() = local::Scenario::FromJson(nlohmann::ordered_json::parse(Events(0)));
    UIResultClear::instance->PlayNextLevel();
    ASSERT_TRUE(RunUntil([] { return UIGameStart::instance != nullptr; }));
    EXPECT_EQ(User().GetSelectStage(), 2);
    EXPECT_FALSE(UIResultClear::instance);
}

}  // namespace

namespace {

// The comeback box's notice on the start popup and again with the clear.
class ComebackOnClear : public EventStageScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "hp": 5}},
            "events": [{"pushes": [
              {"type": "Velmor.Event.ComebackRewardEvent_BoxNotiPush", "on": ["ready"],
               "body": {"maxPlayCnt": 5, "myPlayCnt": 2, "endEpochMills": "4102444800000"}},
              {"type": "Velmor.Event.ComebackRewardEvent_BoxNotiPush", "on": ["clear"],
               "body": {"maxPlayCnt": 5, "myPlayCnt": 3, "endEpochMills": "4102444800000"}}]}]})";
    }
};

// The clear screen stands the box beside its card: the gauge counts up from what the start
// popup showed to the new count, and the notice is used up.
TEST_F(ComebackOnClear, TheClearScreenShowsTheBoxGaugeMovingOn) {
    StageFlow::SetSelectMode(Z::NORMAL_STAGE);
    StageFlow::RequestReadyMain(3, Velmor::Game::ReadyMainStageReq::WORLD);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    Frames(30);
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play_Gauge"));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
    EndPlay(0);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(RunUntil([] { return UIResultClear::instance != nullptr; }));
    Frames(120);  // the event popups' delay and the gauge's tween
    engine::Node* box = UIResultClear::instance->GetNode()->FindDeep("UI_GameResult_Comeback");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->FindDeep("Button_Label_Comeback_Gauge")->GetComponent<engine::UILabel>()->Text(),
              "[c][005baa]3[-][/c]/[c][1495df]5[-][/c]");
    auto* front = box->FindDeep("Button_Sprite_Comeback_Front")->GetComponent<engine::UISprite>();
    EXPECT_FLOAT_EQ(front->FillAmount(), 0.6f);
    EXPECT_FALSE(NetworkControl::IsCachedMessage<Velmor::Event::ComebackRewardEvent_BoxNotiPush>());

    // The box's "?" opens the note of its end date (the first day of 2100 on a UTC clock at
    // most a day off), and OK closes it.
    ASSERT_TRUE(TapNode(box->FindDeep("Button_ComebackInfo")));
    ASSERT_TRUE(RunUntil([] { return UIComebackBoxInfoPopup::instance != nullptr; }));
    Frames(10);
    const int month = UIComebackBoxInfoPopup::month, day = UIComebackBoxInfoPopup::day;
    EXPECT_TRUE((month == 1 && day == 1) || (month == 12 && day == 31)) << month << "/" << day;
    auto* list =
        UIComebackBoxInfoPopup::instance->GetNode()->FindDeep("InfoListView")->GetComponent<engine::UIRecycleList>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 1);
    engine::Node* row = list->RowFor(0);
    ASSERT_TRUE(row && row->ActiveInHierarchy());
    EXPECT_EQ(row->FindDeep("Label_ComebackBoxInfoMessage")->GetComponent<engine::UILabel>()->Text(),
              YUUtils::GetTextFormat("text_comeback_box_popup_1", month, day));
    EXPECT_EQ(Text(UIComebackBoxInfoPopup::instance, "Label_Title"), YUUtils::GetText("text_mail_event_comeback_box"));
    ASSERT_TRUE(Tap(UIComebackBoxInfoPopup::instance, "Button_Confirm"));
    ASSERT_TRUE(RunUntil([] { return UIComebackBoxInfoPopup::instance == nullptr; }));
    EXPECT_TRUE(UIResultClear::instance);

    // The gauge moves at an even pace: halfway through its 0.2 seconds it is half-way up
    // (an easing curve would stand well above).
    ResultUI::FillComebackGauge(engine::Ref<engine::Node>(box), 4, 8, 0, true);
    Frames(6);
    EXPECT_GT(front->FillAmount(), 0.19f);
    EXPECT_LT(front->FillAmount(), 0.31f);
    Frames(12);
    EXPECT_FLOAT_EQ(front->FillAmount(), 0.5f);
}

// Counts that carry their own colour tags draw each tagged run in exactly that colour and
// the rest in the label's ink, which would tint every tag it reaches: the comeback gauges keep
// their blue ink for the slash, the sticker card's stage is white under its tags.
TEST_F(EventStageScreens, TaggedCountsDrawInTheColoursTheyName) {
    struct Case {
        const char* templateName;
        const char* label;
        std::function<void(engine::Node*)> fill;
        std::set<std::string> inks;
    };
    const Case cases[] = {
        {"UI_GameResult_Comeback",
         "Button_Label_Comeback_Gauge",
         [](engine::Node* root) { ResultUI::FillComebackGauge(engine::Ref<engine::Node>(root), 3, 8, 3, false); },
         {"005BAA", "2566B8", "1495DF"}},
        {"UI_GameStart_Comeback",
         "Button_Label_Play_Gauge",
         [](engine::Node* root) {
             UIBase::SetLabelText(root, "Button_Label_Play_Gauge", ResultUI::ComebackGaugeText(3, 8));
         },
         {"005BAA", "1495DF"}},
        {"stamp_sticker_slot",
         "Label_Stage",
         [](engine::Node* root) {
             UIBase::SetLabelText(root, "Label_Stage", std::string("[0079d7]12[-]\n[0093d7]STAGE"));
         },
         {"0079D7", "0093D7", "FFFFFF"}},  // and its white outline
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        engine::Node* root = engine::Templates::Instantiate(c.templateName, nullptr);
        ASSERT_TRUE(root);
        c.fill(root);
        std::vector<engine::Vertex> glyphs;
        root->FindDeep(c.label)->GetComponent<engine::UILabel>()->Fill(glyphs);
        ASSERT_FALSE(glyphs.empty());
        std::set<std::string> inks;
        auto byte = [](float f) { return static_cast<int>(f * 255.0f + 0.5f); };
        for (const engine::Vertex& v : glyphs)
            inks.insert(engine::Format("{0:X2}{1:X2}{2:X2}", byte(v.color.r), byte(v.color.g), byte(v.color.b)));
        EXPECT_EQ(inks, c.inks);
        engine::Destroy(root);
    }
    Frames(1);
}

}  // namespace

namespace {

// The birthday clear card filled by hand: the rewards drawn by the shared reward display,
// the bonus as a plain number, the way home alone in the middle of its row.
TEST_F(EventStageScreens, TheRewardListDrawsItsRewardsAndLaysOutItsRows) {
    StageFlow::SetSelectMode(Z::BIRTHDAY_STAGE);
    auto* screen = dynamic_cast<UIResultClearRewardList*>(UIManager::instance()->CreateUINow(
        E_UI_LAYER_MAIN, "UI_ResultClear_RewardList", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT));
    ASSERT_TRUE(screen);
    std::vector<Velmor::Struct::Reward> rewards(2);
    rewards[0].set_itemtype(Velmor::Enum::GEM_ITEM);
    rewards[0].set_itemqty(5);
    rewards[1].set_itemtype(Velmor::Enum::HP_ITEM);
    rewards[1].set_itemqty(2);
    screen->SetEventRewardInfo(3, 0, rewards, 12, 4, 6);
    Frames(40);
    auto sprite = [screen](const char* name) {
        return screen->GetControl(name)->GetComponent<engine::UISprite>()->SpriteName();
    };
    auto bigIcon = [](Velmor::Enum::ItemType type) {
        std::string name = ItemUtil::GetSpriteName(type, 0);
        return name.replace(name.find("_small"), 6, "_big");
    };
    EXPECT_EQ(sprite("Sprite_Reward1_1"), bigIcon(Velmor::Enum::GEM_ITEM));
    EXPECT_EQ(sprite("Sprite_Reward1_2"), bigIcon(Velmor::Enum::HP_ITEM));
    EXPECT_EQ(Text(screen, "Label_RewardCount1_1"), "5");
    EXPECT_FALSE(screen->GetControl("Reward1_3")->ActiveSelf());
    // Each count stands inside its card, clear of the card's rim.
    constexpr float kCardRim = 8;
    for (int k = 1; k <= 2; ++k) {
        engine::Node* count = screen->GetControl(engine::Format("Label_RewardCount1_{0}", k));
        engine::Node* card = screen->GetControl(engine::Format("Sprite_RewardBack1_{0}", k));
        ASSERT_TRUE(count && card);
        const float countBottom = count->LocalPosition().y - count->GetComponent<engine::UIWidget>()->Size().y / 2;
        const float cardBottom = card->LocalPosition().y - card->GetComponent<engine::UIWidget>()->Size().y / 2;
        EXPECT_GE(countBottom, cardBottom + kCardRim) << k;
    }
    EXPECT_EQ(Text(screen, "Label_LeaderBonus_2"), "4");
    EXPECT_EQ(Text(screen, "Label_RewardCount2"), "12");
    // Two rewards beside the medals: the list at -87, the medals 210 to its right.
    EXPECT_FLOAT_EQ(screen->GetControl("EventRewardList")->LocalPosition().x, -87);
    EXPECT_FLOAT_EQ(screen->GetControl("Reward2")->LocalPosition().x, 123);
    EXPECT_FLOAT_EQ(screen->GetControl("Button_Home_Wide")->LocalPosition().x, 0);
    EXPECT_FALSE(screen->GetControl("Button_NextStage")->ActiveSelf());
    // The birthday stages award no stars: no row of unlit ones, and no empty band where it
    // would stand; the card's top closes down to the banner, its bottom stays under the buttons.
    EXPECT_FALSE(screen->GetControl("Stars")->ActiveSelf());
    auto expectCardHugsBanner = [](UIResultClearRewardList* card) {
        auto edge = [](engine::Node* n, float side) {
            return n->LocalPosition().y + side * n->GetComponent<engine::UIWidget>()->Size().y / 2;
        };
        engine::Node* frame = card->GetNode()->Find("Background");
        engine::Node* banner = card->GetControl("Sprite_ClearBG");
        const float bannerTop = card->GetControl("Clear")->LocalPosition().y + edge(banner, 1);
        EXPECT_NEAR(edge(frame, 1) - bannerTop, 30, 0.01);
        EXPECT_FLOAT_EQ(edge(frame, -1), -250);
        // The card keeps its middle where the template places the screen.
        EXPECT_FLOAT_EQ(card->GetNode()->LocalPosition().y + frame->LocalPosition().y, -34);
    };
    expectCardHugsBanner(screen);
    screen->OnCloseUINow();
    Frames(20);

    // A lone reward beside the medals is drawn as the medals' slot: the same frame, a picture
    // of the same size, its count inside the frame.
    screen = dynamic_cast<UIResultClearRewardList*>(UIManager::instance()->CreateUINow(
        E_UI_LAYER_MAIN, "UI_ResultClear_RewardList", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT));
    ASSERT_TRUE(screen);
    rewards.resize(1);
    screen->SetEventRewardInfo(3, 0, rewards, 12, 0, 6);
    Frames(20);
    auto drawn = [screen](const char* name) {
        engine::Node* n = screen->GetControl(name);
        return n->GetComponent<engine::UIWidget>()->Size() * n->LocalScale().x;
    };
    EXPECT_EQ(drawn("Sprite_RewardBack1_1"), drawn("Sprite_RewardBack2"));
    EXPECT_EQ(drawn("Sprite_Reward1_1"), drawn("Sprite_Reward2"));
    engine::Node* count = screen->GetControl("Label_RewardCount1_1");
    const float countBottom = count->LocalPosition().y - count->GetComponent<engine::UIWidget>()->Size().y / 2;
    EXPECT_GE(countBottom, -drawn("Sprite_RewardBack1_1").y / 2 + kCardRim);
    // The one reward stands 210 left of the medals.
    EXPECT_FLOAT_EQ(screen->GetControl("EventRewardList")->LocalPosition().x, -105);
    EXPECT_FLOAT_EQ(screen->GetControl("Reward2")->LocalPosition().x, 105);
    screen->OnCloseUINow();
    Frames(20);

    // With nothing won the banner comes down over the rewards' place, and the card with it.
    screen = dynamic_cast<UIResultClearRewardList*>(UIManager::instance()->CreateUINow(
        E_UI_LAYER_MAIN, "UI_ResultClear_RewardList", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT));
    ASSERT_TRUE(screen);
    screen->SetEventRewardInfo(3, 0, {}, 0, 0, 6);
    Frames(20);
    expectCardHugsBanner(screen);
    screen->OnCloseUINow();
}

// A series' clear card offers the next stage below the series' last stage and only the way home
// from the last one on, one beyond it included (a card without a button would hold the player).
TEST_F(EventStageScreens, ASeriesClearCardOffersTheNextStageUpToItsLast) {
    struct Case {
        Z mode;
        int stage;
        bool next;
    };
    const Case cases[] = {
        {Z::FINDSECRETTOOL_STAGE, 11, true}, {Z::FINDSECRETTOOL_STAGE, 12, false}, {Z::FINDSECRETTOOL_STAGE, 13, false},
        {Z::TILVI_STAGE, 10, false},         {Z::DESSERT_STAGE, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 100 + c.stage);
        StageFlow::SetSelectMode(c.mode);
        auto* screen = dynamic_cast<UIResultClearEventStage*>(UIManager::instance()->CreateUINow(
            E_UI_LAYER_MAIN, "UI_ResultClear_EventStage", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT));
        ASSERT_TRUE(screen);
        screen->SetEventRewardInfo(c.stage, 1, 0, 0);
        Frames(2);
        EXPECT_EQ(screen->GetControl("Button_NextStage")->ActiveSelf(), c.next);
        EXPECT_EQ(screen->GetControl("Button_Home")->ActiveSelf(), c.next);
        EXPECT_EQ(screen->GetControl("Button_Home_Wide")->ActiveSelf(), !c.next);
        screen->OnCloseUINow();
        Frames(2);
    }
}

// The ladder's clear card: the last regular stage says the run is done and leaves only the
// way home, as does the bonus stage 4 (without the message); the rewards and the medals share
// the row.
TEST_F(EventStageScreens, TheLadderClearCardNamesItsStageAndLaysOutItsRow) {
    struct Case {
        int stage;
        bool bonus;
        int rewards, medals, skillBonus;
        bool message;
        float listX, medalsX;
    };
    const Case cases[] = {
        {4, false, 0, 0, 0, true, 0, 0},   // the last regular stage: the run's end is told
        {4, true, 0, 10, 0, false, 0, 0},  // the bonus stage 4: nothing told, the medals alone
        {2, false, 1, 30, 5, false, -83, 83}, {3, false, 3, 0, 0, false, 0, 0},
        {4, false, 3, 2, 0, true, -83, 83},  // the run's end: its three rewards beside the medals
    };
    StageFlow::SetSelectMode(Z::CONTINUOUSCLEAR_STAGE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage * 10 + c.bonus);
        UIGameStartStageContinuousClearEvent::bBonusStage = c.bonus;
        auto* screen = dynamic_cast<UIResultClearStageContinuousClearEvent*>(UIManager::instance()->CreateUINow(
            E_UI_LAYER_MAIN, "UI_ResultClear_StageContinuousClearEvent", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT));
        ASSERT_TRUE(screen);
        std::vector<Velmor::Struct::Reward> rewards(c.rewards);
        for (auto& r : rewards) r.set_itemtype(Velmor::Enum::GEM_ITEM), r.set_itemqty(2);
        screen->SetEventRewardInfo(c.stage, rewards, c.medals, c.skillBonus, c.bonus);
        Frames(20);
        EXPECT_EQ(TopMessage() != nullptr, c.message);
        if (c.message) EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("consecutive_popup_1"));
        EXPECT_EQ(Text(screen, "Label_EventStage"),
                  YUUtils::GetTextFormat(c.bonus ? "common_bonusstage_1" : "1.1.0_event_common_03", c.stage));
        const bool last = c.stage == 4;
        EXPECT_EQ(screen->GetControl("Button_Home_Wide")->ActiveSelf(), last);
        EXPECT_EQ(screen->GetControl("Button_NextStage")->ActiveSelf(), !last);
        EXPECT_EQ(screen->GetControl("Button_Home")->ActiveSelf(), !last);
        EXPECT_EQ(screen->GetControl("EventRewardList")->ActiveSelf(), c.rewards > 0);
        EXPECT_EQ(screen->GetControl("Reward2")->ActiveSelf(), c.medals > 0);
        for (int k = 1; k <= 3; ++k) {
            engine::Node* slot = screen->GetControl(engine::Format("Reward1_{0}", k));
            ASSERT_TRUE(slot);
            EXPECT_EQ(slot->ActiveSelf(), k <= c.rewards);
            // A row centred on the list, 55 apart.
            if (k <= c.rewards) EXPECT_FLOAT_EQ(slot->LocalPosition().x, 55.0f * (k - 1) - 27.5f * (c.rewards - 1));
        }
        if (c.rewards > 0) EXPECT_FLOAT_EQ(screen->GetControl("EventRewardList")->LocalPosition().x, c.listX);
        if (c.medals > 0) {
            EXPECT_FLOAT_EQ(screen->GetControl("Reward2")->LocalPosition().x, c.medalsX);
            EXPECT_EQ(Text(screen, "Label_RewardCount2"), std::to_string(c.medals));
            EXPECT_EQ(screen->GetControl("LeaderBonusGroup_2")->ActiveSelf(), c.skillBonus > 0);
            if (c.skillBonus > 0) EXPECT_EQ(Text(screen, "Label_LeaderBonus_2"), std::to_string(c.skillBonus));
        }
        if (c.rewards > 0 && c.medals > 0) {
            // The last reward card keeps clear of the medal card, as drawn on the card.
            constexpr float kAir = 8;
            engine::Node* list = screen->GetControl("EventRewardList");
            engine::Node* last = screen->GetControl(engine::Format("Sprite_RewardBack1_{0}", c.rewards));
            engine::Node* medals = screen->GetControl("Sprite_RewardBack2");
            ASSERT_TRUE(list && last && medals);
            const float lastRight =
                list->LocalPosition().x + list->LocalScale().x * (last->Parent()->LocalPosition().x +
                                                                  last->GetComponent<engine::UIWidget>()->Size().x / 2);
            const float medalsLeft = screen->GetControl("Reward2")->LocalPosition().x -
                                     medals->GetComponent<engine::UIWidget>()->Size().x / 2;
            EXPECT_GE(medalsLeft - lastRight, kAir);
        }
        if (UIMessagePopup* message = TopMessage()) Tap(message, "Confirm_Button");
        screen->OnCloseUINow();
        Frames(20);
    }
    UIGameStartStageContinuousClearEvent::bBonusStage = false;
}

// The event notes enter by their own clips and come to rest beside or below their tail.
// The two block-count notes write the text they are given and, under it, the count; the
// arrow on top stands under the continue offer, the left one beside the pause card.
TEST_F(EventStageScreens, ABlockCountNoteWritesItsTextAndItsCountTowardsItsArrow) {
    struct Case {
        const char* note;
        void (*setInfo)(engine::Node*, const std::string&, int, bool);
    };
    const Case cases[] = {
        {"CakeCollectAccumulateEventAlert",
         [](engine::Node* n, const std::string& t, int c, bool top) {
             n->GetComponent<UICakeCollectAlert>()->SetInfo(t, c, top);
         }},
        {"EventBlockCollectAccumulateEventAlert",
         [](engine::Node* n, const std::string& t, int c, bool top) {
             n->GetComponent<UIEventBlockCollectAlert>()->SetInfo(t, c, top);
         }},
    };
    const std::string text = YUUtils::GetText("coincollect_text_2");
    for (const Case& c : cases)
        for (bool top : {false, true}) {
            auto proto = UITemplates::Lookup(c.note);
            ASSERT_TRUE(proto) << c.note;
            engine::Node* note = engine::Instantiate(*proto, engine::Scenes::Active()->CreateRoot("Holder"));
            Frames(1);
            c.setInfo(note, text, 17, top);
            EXPECT_EQ(note->FindDeep("Label_Alert")->GetComponent<engine::UILabel>()->Text(), text) << c.note;
            EXPECT_EQ(note->FindDeep("Label_Count")->GetComponent<engine::UILabel>()->Text(), "17") << c.note;
            EXPECT_EQ(note->FindDeep("Sprite_AlertTail_Top")->ActiveSelf(), top) << c.note;
            EXPECT_EQ(note->FindDeep("Sprite_AlertTail_Left")->ActiveSelf(), !top) << c.note;
            engine::Destroy(note->Parent());
            Frames(1);
        }
}

TEST_F(EventStageScreens, AnEventNoteEntersByItsClipTowardsItsTail) {
    // The screens' clips, as the board's bundle brings them in the game.
    std::ifstream clips(MABREL_ASSETS "/art/result.clips.json");
    engine::AnimationLibrary::LoadClipFile(std::string(std::istreambuf_iterator<char>(clips), {}));
    for (bool top : {false, true}) {
        StageFlow::SetSelectMode(Z::CONTINUOUSCLEAR_STAGE);
        engine::Node* holder = engine::Scenes::Active()->CreateRoot("NoteHolder");
        StageFlow::PlaceEventAlert(holder, engine::Vec3(0, 0, 0), top);
        engine::Node* anchor = holder->FindDeep("Anchor");
        ASSERT_TRUE(anchor);
        Frames(40);
        EXPECT_EQ(anchor->LocalPosition(), top ? engine::Vec3(0, -60, 0) : engine::Vec3(140, 0, 0));
        EXPECT_EQ(holder->FindDeep("Sprite_AlertTail_Top")->ActiveSelf(), top);
        if (top) {
            // Under the continue offer the note hangs from the card's lower edge (237 below
            // its middle): on a screen 640 high it has 83 below that point to stay whole in.
            engine::Node* back = anchor->FindDeep("Sprite_AlertBack");
            ASSERT_TRUE(back);
            const float bottom = anchor->LocalPosition().y + back->LocalPosition().y -
                                 back->GetComponent<engine::UIWidget>()->Size().y / 2;
            EXPECT_GE(bottom, -(320.0f - 237.0f));
        }
        engine::Destroy(holder);
        Frames(1);
    }
}

}  // namespace

// The challenge's server picks every round: the ready requests of the pause screen's restart,
// the clear screen's next stage and the fail screen's retry travel without a stage number.
TEST_F(EventNextStages, TheChallengesReadyRequestsNameNoStage) {
    using ReadyReq = Velmor::Event::ChallengeSuccessiveVictoriesEvent_ReadyStageReq;
    const int32_t code = Velmor::GetMsgCode(ReadyReq::descriptor());
    const local::Handler* original = local::Handlers::Find(code);
    ASSERT_TRUE(original);
    const local::Handler kept = *original;
    auto sizes = std::make_shared<std::vector<size_t>>();
    auto guard = std::make_shared<std::mutex>();
    local::Handler watched = kept;
    watched.run = [kept, sizes, guard](local::HandlerContext& ctx, const google::protobuf::Message& req,
                                       google::protobuf::Message& res) {
        {
            std::lock_guard lock(*guard);
            sizes->push_back(req.ByteSizeLong());
        }
        kept.run(ctx, req, res);
    };
    local::Handlers::Replace(code, watched);
    struct Restore {
        int32_t code;
        local::Handler handler;
        ~Restore() { local::Handlers::Replace(code, handler); }
    } restore{code, kept};

    const Z mode = Z::SUCCESSVICTORY_STAGE;
    Ready(mode, 0);
    PlayAndClear();
    ASSERT_TRUE(UIResultClearEventStage::instance);
    Frames(60);
    UIResultClearEventStage::instance->PlayNextLevel();
    ASSERT_TRUE(RunUntil([] { return UIGameStart::instance != nullptr; }));
    ASSERT_TRUE(Idle());
    for (int i = 0; i < 3; ++i) Tap(UIGameStart::instance, "Button_Play", 0);
    ASSERT_TRUE(Idle());
    EndPlay(1);
    ASSERT_TRUE(RunUntil([] { return UIResultFail::instance != nullptr; }));
    Frames(60);
    ASSERT_TRUE(Tap(UIResultFail::instance, "Button_Retry", 0));
    ASSERT_TRUE(RunUntil([] { return UIGameStart::instance != nullptr; }));
    ASSERT_TRUE(Idle());
    for (int i = 0; i < 3; ++i) Tap(UIGameStart::instance, "Button_Play", 0);
    ASSERT_TRUE(Idle());
    MakeBoard();
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    ASSERT_TRUE(Tap(UIGamePause::instance, "Button_Restart", 0));
    ASSERT_TRUE(RunUntil([] { return UIGameStart::instance != nullptr; }));
    ASSERT_TRUE(Idle());

    std::lock_guard lock(*guard);
    // The first ready, the next stage, the retry and the restart.
    ASSERT_EQ(sizes->size(), 4u);
    for (size_t size : *sizes) EXPECT_EQ(size, 0u);
    UIGameStart::instance->OnCloseUINow();
    Frames(2);
}
