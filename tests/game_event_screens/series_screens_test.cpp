// The stage-series screens against the local server: the cartoon strip readied from its entry
// after a refused ready, the birthday bonus claimed once, the frame's input ledger given back
// when a screen goes mid-fade, and the rules the screens draw by.

#include <cmath>

#include "content/Event.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/library.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/event_state_manager.h"
#include "game/app/vx_common.h"
#include "game/core/push_cache.h"
#include "game/events/event_stage_state.h"
#include "game/events/screens/ui_birthday_stage_event.h"
#include "game/events/screens/ui_cartoon_stage_event.h"
#include "game/events/screens/ui_cartoon_stage_n_stage_continuous_clear_event.h"
#include "game/events/screens/ui_event_space_stage.h"
#include "game/events/screens/ui_tilvi_event.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_reward_popups.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/ui_message_popup.h"
#include "game/ui/yu_utils.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class SeriesScreens : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5},
                              "eventStages": {"birthday": {"counts": {"medals": 12}}}},
            "events": [{"type": "CARTOON_STAGE"}, {"type": "BIRTHDAY_STAGE", "targetMedals": 12}],
            "errors": [{"request": "Velmor.Event.CartoonStageEvent_ReadyStageReq",
                        "error": "EXPIRED_EVENT", "times": 1}]})";
    }
    UIBase* Cartoon() { return Popup("UI_CartoonStageEvent"); }
    UIBase* Birthday() { return Popup("UI_BirthdayStageEvent"); }
    bool UIInputOn() { return VXCommon::Existing() && VXCommon::Existing()->IsInputEnable(); }
    engine::Node* Entry(const char* name) { return Cartoon() ? Cartoon()->GetNode()->FindDeep(name, true) : nullptr; }
    bool TapPlay(const char* entry) {
        engine::Node* node = Entry(entry);
        return TapNode(node ? node->FindDeep("Button_Play", true) : nullptr);
    }
};

// A refused ready leaves the strip as it was and taking taps; the next tap readies the entry's
// stage and opens the start popup.
TEST_F(SeriesScreens, TheCartoonStripReadiesItsEntryAgainAfterARefusal) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("CartoonStage"));
    ASSERT_TRUE(RunUntil([this] { return Entry("StageLast") != nullptr; }));
    ASSERT_TRUE(RunUntil([this] { return UIInputOn(); }));  // the strip's fade is over
    EXPECT_EQ(Text(Cartoon(), "Label_SpecialRewardCount"), "[c][ffe771]0[-][/c][ffffff]/30[-][/c]");
    engine::Node* first = Entry("Stage_1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FindDeep("Label_StageNum", true)->GetComponent<engine::UILabel>()->Text(), "STAGE\n1");

    ASSERT_TRUE(TapPlay("Stage_1"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending(); }));
    Frames(10);
    EXPECT_TRUE(Cartoon()->GetClickable());
    EXPECT_EQ(UIGameStart::instance, nullptr);

    ASSERT_TRUE(TapPlay("Stage_1"));
    ASSERT_TRUE(RunUntil([] { return UIGameStart::instance != nullptr; }));
    EXPECT_TRUE(Cartoon()->GetClickable());
}

// The target met: the claim is sent once; its answer turns the button off, its caption in the
// greyed buttons' ink, and a second tap sends nothing.
TEST_F(SeriesScreens, TheBirthdayBonusIsClaimedOnce) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_BirthdayStage"));
    ASSERT_TRUE(RunUntil([this] { return Birthday() != nullptr && !net->IsSending(); }));
    Frames(30);
    EXPECT_EQ(Text(Birthday(), "Label_Progress"), "[ee4c38]12[5c3108]/12");
    {
        // Red and brown read only on a light ground: the count sits wholly on its cream tag,
        // clear of the bar's dark back and pink fill, and draws its codes untinted.
        engine::Node* bonus = Birthday()->GetNode()->FindDeep("Bonus", true);
        ASSERT_NE(bonus, nullptr);
        auto* label = bonus->FindDeep("Label_Progress", true)->GetComponent<engine::UILabel>();
        auto* tag = bonus->FindDeep("Sprite_ProgressBG", true)->GetComponent<engine::UISprite>();
        auto* bar = bonus->FindDeep("Progress_BonusReward", true)->GetComponent<engine::UISprite>();
        ASSERT_TRUE(label && tag && bar);
        EXPECT_EQ(tag->SpriteName(), "gadget_row_plain");
        EXPECT_EQ(label->GetColor(), engine::Color(1, 1, 1, 1));
        const engine::Vec3 at = label->node().LocalPosition(), tagAt = tag->node().LocalPosition();
        const engine::Vec2 printed = label->PrintedSize();
        EXPECT_LE(std::abs(at.x - tagAt.x) + printed.x / 2, tag->Size().x / 2);
        EXPECT_LE(std::abs(at.y - tagAt.y) + printed.y / 2, tag->Size().y / 2);
        EXPECT_LT(tagAt.y + tag->Size().y / 2, bar->node().LocalPosition().y - bar->Size().y / 2);
    }
    EXPECT_EQ(Text(Birthday(), "Label_Button_StageNum"), "STAGE.1");
    ASSERT_TRUE(Tap(Birthday(), "Button_Reward"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RewardPopup") != nullptr; }));
    auto* screen = dynamic_cast<UIBirthdayStageEvent*>(Birthday());
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->CanClaim());
    ASSERT_TRUE(Tap(Popup("UI_RewardPopup"), "Confirm_Button"));
    Frames(30);
    auto* caption = YUUtils::FindComponent<engine::UILabel>(Birthday()->GetNode(), "Label_Button_Reward");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetColor(), engine::UILabel::kDisabledInk);
    Tap(Birthday(), "Button_Reward");
    Frames(5);
    EXPECT_FALSE(net->IsSending());
}

// A period that runs out while the screen is open: the play and stage buttons still take taps
// and answer with the end of the event, sending nothing.
TEST_F(SeriesScreens, TheBirthdayRefusesAStageOnceItsPeriodHasRunOut) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_BirthdayStage"));
    ASSERT_TRUE(RunUntil([this] { return Birthday() != nullptr && !net->IsSending(); }));
    auto* screen = dynamic_cast<UIBirthdayStageEvent*>(Birthday());
    ASSERT_NE(screen, nullptr);
    UIBirthdayStageEvent::EnterRes res;
    res.mutable_period()->set_remainmills(1500);
    res.set_targetpankoromedalqty(12);
    for (int stage = 1; stage <= 6; ++stage) res.add_stageinfos()->set_stageno(stage);
    screen->SetInfo(res);
    Frames(30);
    ASSERT_TRUE(screen->PeriodRunning());
    // The time runs out by the engine's clock: a virtual one is moved on, the system's is waited for.
    auto* virtualClock = dynamic_cast<engine::VirtualClock*>(&engine::Time::GetClock());
    ASSERT_TRUE(RunUntil([&] {
        if (virtualClock) virtualClock->Advance(0.1);
        return Text(screen, "Label_Period") == YUUtils::GetText("1.1.0_event_common_15");
    }));
    for (const char* button : {"Button_Play", "Button_Stage"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(Tap(screen, button));
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("1.1.0_event_common_15"));
        EXPECT_FALSE(net->IsSending());
        EXPECT_EQ(UIGameStart::instance, nullptr);
        Frames(20);
        ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
        Frames(20);
    }
}

// The row's three looks: a cleared stage greyed and open again, the next stage pink with its
// outlined call to play, a later one pink, plain and shut. Only the next stage's words wear a
// border.
TEST_F(SeriesScreens, TheBirthdayRowDrawsClearedNextAndShutStages) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_BirthdayStage"));
    ASSERT_TRUE(RunUntil([this] { return Birthday() != nullptr && !net->IsSending(); }));
    auto* screen = dynamic_cast<UIBirthdayStageEvent*>(Birthday());
    ASSERT_NE(screen, nullptr);
    UIBirthdayStageEvent::EnterRes res;
    res.mutable_period()->set_remainmills(3'600'000);
    res.set_targetpankoromedalqty(18);
    for (int stage = 1; stage <= 6; ++stage) {
        auto* info = res.add_stageinfos();
        info->set_stageno(stage);
        info->set_clear(stage <= 2);
        info->set_free(stage == 4);
    }
    screen->SetInfo(res);
    Frames(5);
    EXPECT_EQ(screen->curStageNo, 3);
    struct Look {
        int spot;
        const char* card;
        const char* stageText;
        const char* countText;
        engine::TextEffect countEffect;
        bool touches, select, free;
    };
    const Look looks[] = {
        {1, "frm_260_birthday_stage_gray", "CLEAR", "[787878]STAGE\n1", engine::TextEffect::None, true, false, false},
        {3, "frm_260_birthday_stage_pink_retry", "STAGE.3", "PLAY", engine::TextEffect::Outline8, true, true, false},
        {4, "frm_260_birthday_stage_pink_normal", "", "[F65689]STAGE\n[D70045]4", engine::TextEffect::None, false,
         false, true},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.spot);
        engine::Node* spot = screen->GetControl(engine::Format("Stage_0{0}", look.spot));
        engine::Node* entry = spot ? spot->FindDeep("Button_Stage", true) : nullptr;
        ASSERT_NE(entry, nullptr);
        auto find = [entry](const char* name) { return entry->FindDeep(name, true); };
        EXPECT_EQ(find("Sprite_Stage_BG")->GetComponent<engine::UISprite>()->SpriteName(), look.card);
        EXPECT_EQ(find("LabeL_Stage")->GetComponent<engine::UILabel>()->Text(), look.stageText);
        auto* count = find("Label_StarCount")->GetComponent<engine::UILabel>();
        EXPECT_EQ(count->Text(), look.countText);
        EXPECT_EQ(count->Effect(), look.countEffect);
        EXPECT_EQ(count->GetColor(), look.countEffect == engine::TextEffect::None
                                         ? engine::Color(1, 1, 1, 1)
                                         : UIBase::GetColorFromString("E83574"));
        EXPECT_EQ(entry->GetComponent<engine::Collider>()->Enabled(), look.touches);
        EXPECT_EQ(find("Select")->ActiveSelf(), look.select);
        EXPECT_EQ(find("Sprite_Free")->ActiveSelf(), look.free);
    }
}

// The bun shop's claim asks with cancel beside OK: cancel sends nothing, OK buys the first
// reward and shows it.
class BunShop : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30,
                              "eventStages": {"tilvi": {"counts": {"earned": 40}}}},
            "events": [{"type": "TILVI_STAGE"}]})";
    }
    // The attendance push of the login outlives the test: it would greet the next test's lobby.
    void TearDown() override {
        PushCache::Remove<Velmor::Event::TilviStageEvent_DailyStampAttendanceNotiPush>();
        StageScreenTest::TearDown();
    }
};

TEST_F(BunShop, TheClaimAsksWithCancelBesideOk) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_TilviEvent"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_TilviEvent") != nullptr && !net->IsSending(); }));
    Frames(30);
    engine::Node* first = Popup("UI_TilviEvent")->GetNode()->FindDeep("Reward (1)", true);
    ASSERT_NE(first, nullptr);
    // Only the first unbought reward's button is on; the later ones show the switched-off look.
    for (int cell : {1, 2, 6}) {
        engine::Node* reward = Popup("UI_TilviEvent")->GetNode()->FindDeep(engine::Format("Reward ({0})", cell), true);
        auto* button = reward->FindDeep("Button_GetReward", true)->GetComponent<engine::UIButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->IsEnabled(), cell == 1) << cell;
        EXPECT_EQ(button->State() == engine::UIButtonState::Disabled, cell != 1) << cell;
    }
    // A stage not yet cleared: its number in the open colours, with the template's own outline.
    auto* number = Popup("UI_TilviEvent")
                       ->GetNode()
                       ->FindDeep("Stage (2)", true)
                       ->FindDeep("LabeL_Stage (2)", true)
                       ->GetComponent<engine::UILabel>();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->Effect(), engine::TextEffect::Outline);
    EXPECT_EQ(number->GetColor(), UIBase::GetColorFromString("ffe9e3"));
    EXPECT_EQ(number->EffectColor(), UIBase::GetColorFromString("cb525d"));
    for (bool buy : {false, true}) {
        SCOPED_TRACE(buy);
        ASSERT_TRUE(TapNode(first->FindDeep("Button_GetReward", true)));
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        Frames(20);
        UIMessagePopup* ask = TopMessage();
        EXPECT_FALSE(ask->GetControl("Confirm_Button")->ActiveSelf());
        EXPECT_EQ(Text(ask, "Label_LeftButton"), YUUtils::GetText("cm_bt_cancel"));
        EXPECT_EQ(Text(ask, "Label_RightButton"), YUUtils::GetText("cm_bt_ok"));
        ASSERT_TRUE(Tap(ask, buy ? "Rhs" : "Lhs"));
        ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }));
        Frames(10);
        EXPECT_EQ(net->IsSending() || Popup("UI_RewardPopup") != nullptr, buy);
    }
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RewardPopup") != nullptr; }));
    // Closed, so that nothing of it greets the next test.
    Frames(30);
    ASSERT_TRUE(Tap(Popup("UI_RewardPopup"), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RewardPopup") == nullptr && !net->IsSending(); }));
    Frames(30);
    Popup("UI_TilviEvent")->OnCloseUINow();
    Frames(30);
}

// A period that runs out while the shop is open: the start button still takes taps and answers
// with the end of the event, sending nothing, as it does for a period over at the answer.
TEST_F(BunShop, TheStartRefusesAStageOnceThePeriodHasRunOut) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_TilviEvent"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_TilviEvent") != nullptr && !net->IsSending(); }));
    auto* screen = dynamic_cast<UITilviEvent*>(Popup("UI_TilviEvent"));
    ASSERT_NE(screen, nullptr);
    UITilviEvent::EnterRes res;
    res.mutable_period()->set_remainmills(1500);
    for (int stage = 1; stage <= 10; ++stage) res.add_stagemelonbreadcnts(5);
    screen->SetInfo(res);
    Frames(30);
    auto* virtualClock = dynamic_cast<engine::VirtualClock*>(&engine::Time::GetClock());
    ASSERT_TRUE(RunUntil([&] {
        if (virtualClock) virtualClock->Advance(0.1);
        return screen->PeriodOver();
    }));
    ASSERT_TRUE(Tap(screen, "Button_Start"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("1.1.0_event_common_15"));
    EXPECT_FALSE(net->IsSending());
    EXPECT_EQ(UIGameStart::instance, nullptr);
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    Frames(20);
    screen->OnCloseUINow();
    Frames(30);
}

// The strip's fade holds the UI input; a screen closed before the fade ends gives it back.
TEST_F(SeriesScreens, AScreenClosedMidFadeGivesTheInputBack) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("CartoonStage"));
    ASSERT_TRUE(RunUntil([this] { return Entry("StageLast") != nullptr; }));
    EXPECT_FALSE(UIInputOn());
    Cartoon()->OnCloseUINow();
    Frames(3);
    EXPECT_EQ(Cartoon(), nullptr);
    EXPECT_TRUE(UIInputOn());
}

// A cleared stage's stamp on the strip says "clear" in the player's language; a stage not yet
// cleared shows no stamp.
class ClearedCartoon : public SeriesScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5},
                              "eventStages": {"cartoon": {"stars": {"1": 3}, "clears": {"1": 1}}}},
            "events": [{"type": "CARTOON_STAGE"}]})";
    }
};

TEST_F(ClearedCartoon, TheClearStampReadsInThePlayersLanguage) {
    const ScopedLanguage japanese("JP");
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("CartoonStage"));
    ASSERT_TRUE(RunUntil([this] { return Entry("StageLast") != nullptr && !net->IsSending(); }));
    Frames(10);
    auto stamp = [this](const char* entry) { return Entry(entry)->FindDeep("Sprige_StageClear", true); };
    ASSERT_TRUE(stamp("Stage_1")->ActiveSelf());
    EXPECT_EQ(stamp("Stage_1")->FindDeep("Label_Stamp", true)->GetComponent<engine::UILabel>()->Text(), "クリア");
    EXPECT_FALSE(stamp("Stage_2")->ActiveSelf());
}

// The clear stamp of an entry, in the widest of the languages, leaves the play button's word,
// the final stage's reward count and the stars earned uncovered.
TEST_F(ClearedCartoon, TheClearStampCoversNoWordOfItsEntry) {
    const ScopedLanguage korean("KR");
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("CartoonStage"));
    ASSERT_TRUE(RunUntil([this] { return Entry("StageLast") != nullptr && !net->IsSending(); }));
    Frames(10);
    // A widget's place and half size within the entry's bubble (the stamp is a disc: turning it
    // changes none of its reach).
    struct Box {
        engine::Vec2 at, half;
    };
    auto placeIn = [](engine::Node* bubble, engine::Node* node) {
        engine::Vec2 at{0, 0};
        for (engine::Node* n = node; n && n != bubble; n = n->Parent())
            at = at + engine::Vec2(n->LocalPosition().x, n->LocalPosition().y);
        return at;
    };
    auto overlap = [](const Box& a, const Box& b) {
        return std::abs(a.at.x - b.at.x) < a.half.x + b.half.x && std::abs(a.at.y - b.at.y) < a.half.y + b.half.y;
    };
    for (const char* entry : {"Stage_1", "StageLast"}) {
        SCOPED_TRACE(entry);
        engine::Node* bubble = Entry(entry)->FindDeep("Sprige_StageBG", true);
        engine::Node* stampNode = bubble->FindDeep("Sprite_Stamp", true);
        const float reach = stampNode->GetComponent<engine::UISprite>()->Size().x * 0.5f;
        const Box stamp{placeIn(bubble, stampNode), {reach, reach}};
        std::vector<const char*> words = {"Label_Play"};
        if (std::string(entry) == "StageLast") words.push_back("Label_Reward_Count");
        for (const char* word : words) {
            engine::Node* node = bubble->FindDeep(word, true);
            auto* label = node->GetComponent<engine::UILabel>();
            label->SetText(std::string(word) == "Label_Play" ? YUUtils::GetText("text_game_play") : "999");
            const Box text{placeIn(bubble, node), label->PrintedSize() * 0.5f};
            EXPECT_FALSE(overlap(stamp, text))
                << word << " at " << text.at.x << "," << text.at.y << " half " << text.half.x << "," << text.half.y
                << "; stamp at " << stamp.at.x << "," << stamp.at.y;
        }
        // The disc against each star's shape (the inner part of its box, the points left out).
        for (int k = 1; k <= 3; ++k) {
            engine::Node* node = bubble->FindDeep("Sprite_Star (" + std::to_string(k) + ")", true);
            const engine::Vec2 at = placeIn(bubble, node);
            const float half = node->GetComponent<engine::UISprite>()->Size().x * 0.5f * 0.7f;
            const float dx = std::max(std::abs(stamp.at.x - at.x) - half, 0.0f);
            const float dy = std::max(std::abs(stamp.at.y - at.y) - half, 0.0f);
            EXPECT_GE(std::hypot(dx, dy), reach) << "star " << k << " at " << at.x << "," << at.y;
        }
    }
}

// The melon-bun board stamps the day just attended with its clip, which leaves the stamp shown;
// the days before it show their cover and mark, the later ones neither.
TEST_F(SeriesScreens, TheAttendanceBoardStampsTheDayJustAttended) {
    // The events' clips, as the content bundles bring them.
    std::ifstream clips(MABREL_ASSETS "/art/events.clips.json");
    engine::AnimationLibrary::LoadClipFile(std::string(std::istreambuf_iterator<char>(clips), {}));
    ShowLobby();
    for (int today : {3, 7}) {
        SCOPED_TRACE(today);
        Velmor::Event::TilviStageEvent_DailyStampAttendanceNotiPush push;
        push.mutable_period()->set_remainmills(86'400'000);
        for (int d = 1; d <= 7; ++d) push.add_melonbreadcnts(d * 10);
        push.set_curdayseq(today);
        PushCache::Set(push);
        ASSERT_NE(
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_TilviEventAttendance", E_UI_CREATE_MODE_ADDITIVE),
            nullptr);
        UIBase* board = Popup("UI_TilviEventAttendance");
        ASSERT_NE(board, nullptr);
        auto day = [board](int d) {
            return d == 7 ? board->GetControl("Day_LastReward")
                          : board->GetNode()->FindDeep("Day_" + std::to_string(d), true);
        };
        auto* stamp = day(today)->FindDeep("CompleteMark", true)->GetComponent<engine::ClipPlayer>();
        ASSERT_NE(stamp, nullptr);
        EXPECT_TRUE(stamp->IsPlaying("UIStampEvent_Ani"));
        for (int d = 1; d <= 7; ++d) {
            const bool covered = d < today;
            EXPECT_EQ(day(d)->FindDeep("Sprite_CompleteCover", true)->ActiveSelf(), covered) << d;
            EXPECT_EQ(day(d)->FindDeep("Sprite_CompleteMark", true)->ActiveSelf(), covered) << d;
        }
        Frames(60);
        EXPECT_FLOAT_EQ(day(today)->FindDeep("Sprite_Stamp", true)->GetComponent<engine::UISprite>()->Alpha(), 1.0f);
        board->OnCloseUINow();
        Frames(3);
    }
    PushCache::Remove<Velmor::Event::TilviStageEvent_DailyStampAttendanceNotiPush>();
}

// The 7-day card: with no notice cached it shows its title alone and leaves its slots as the
// template has them; a day count of 0 stamps nothing, one past the last day stamps every day
// and plays no stamp.
TEST_F(SeriesScreens, TheSevenDayCardStampsOnlyWhatItsNoticeSays) {
    ShowLobby();
    auto open = [this] {
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_DailyStampAttendance", E_UI_CREATE_MODE_ADDITIVE);
        return Popup("UI_DailyStampAttendance");
    };
    auto close = [this](UIBase* board) {
        board->OnCloseUINow();
        Frames(3);
    };
    UIBase* board = open();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetControl("Label_Title")->GetComponent<engine::UILabel>()->Text(),
              YUUtils::GetText("text_event_attendance_3"));
    for (const char* desc : {"Label_Desc1", "Label_Desc2"})
        EXPECT_EQ(board->GetControl(desc)->GetComponent<engine::UILabel>()->Text(), "") << desc;
    EXPECT_FALSE(board->GetControl("Day_Reward")->ActiveSelf());
    EXPECT_TRUE(board->GetControl("Day_LastReward")->ActiveSelf());
    EXPECT_EQ(board->GetNode()->FindDeep("Day_1", true), nullptr);
    close(board);

    for (int today : {0, 8}) {
        SCOPED_TRACE(today);
        Velmor::Event::DailyStampAttendance_NotiPush push;
        push.mutable_period()->set_remainmills(86'400'000);
        for (int d = 1; d <= 7; ++d) {
            auto* day = push.add_dailyrewards();
            day->set_seq(d);
            day->mutable_reward()->set_itemtype(Velmor::Enum::GEM_ITEM);
            day->mutable_reward()->set_itemqty(d);
        }
        push.set_curdayseq(today);
        PushCache::Set(push);
        board = open();
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->GetControl("Label_Desc2")->GetComponent<engine::UILabel>()->Text(),
                  YUUtils::GetText("text_event_attendance_10"));
        for (int d = 1; d <= 7; ++d) {
            engine::Node* slot = d == 7 ? board->GetControl("Day_LastReward")
                                        : board->GetNode()->FindDeep("Day_" + std::to_string(d), true);
            ASSERT_NE(slot, nullptr) << d;
            EXPECT_TRUE(slot->ActiveSelf()) << d;
            EXPECT_EQ(slot->FindDeep("Sprite_CompleteCover", true)->ActiveSelf(), today > d) << d;
            auto* stamp = slot->FindDeep("CompleteMark", true);
            auto* clips = stamp ? stamp->GetComponent<engine::ClipPlayer>() : nullptr;
            EXPECT_FALSE(clips && clips->IsPlaying("UIStampEvent_Ani")) << d;
        }
        close(board);
    }
    PushCache::Remove<Velmor::Event::DailyStampAttendance_NotiPush>();
}

// The space path from three enter answers: the planet after the last cleared one is lit and
// marked, free only while it is within the free count; the planets ahead carry their rewards
// (none where the map has no entry), the tenth only its final-reward mark; a finished path
// shows every planet cleared and none current.
TEST_F(SeriesScreens, TheSpacePathLightsOnlyThePlanetAfterTheLastCleared) {
    auto* screen = dynamic_cast<UIEventSpaceStage*>(EventScreen::Create(*FindEventRow("UIEventSpaceStage")));
    ASSERT_NE(screen, nullptr);
    Frames(5);
    auto planet = [&](int stage) { return screen->GetNode()->FindDeep(engine::Format("Stage ({0})", stage), true); };
    auto on = [&](int stage, const char* part) {
        engine::Node* node = planet(stage) ? planet(stage)->FindDeep(part, true) : nullptr;
        return node && node->ActiveInHierarchy();
    };
    auto sprite = [&](int stage, const char* part) {
        engine::Node* node = planet(stage) ? planet(stage)->FindDeep(part, true) : nullptr;
        auto* s = node ? node->GetComponent<engine::UISprite>() : nullptr;
        return s ? s->SpriteName() : std::string("<none>");
    };
    auto label = [&](int stage, const char* part) {
        engine::Node* node = planet(stage) ? planet(stage)->FindDeep(part, true) : nullptr;
        auto* l = node ? node->GetComponent<engine::UILabel>() : nullptr;
        return l ? l->Text() : std::string("<none>");
    };
    auto fill = [&](int cleared, int free) {
        UIEventSpaceStage::EnterRes res;
        res.mutable_period()->set_remainmills(3'600'000);
        res.set_clearstageno(cleared);
        res.set_laststageno(10);
        res.set_tofreestageno(free);
        for (int stage = 1; stage <= 10; ++stage) {
            if (stage == 3) continue;  // no reward on the third planet
            auto& reward = (*res.mutable_stagereward())[stage];
            reward.set_itemtype(Velmor::Enum::GEM_ITEM);
            reward.set_itemqty(stage * 10);
        }
        screen->SetInfo(res);
    };

    fill(0, 1);
    for (int stage = 1; stage <= 10; ++stage) {
        EXPECT_EQ(on(stage, "Current"), stage == 1) << stage;
        EXPECT_EQ(on(stage, "Free"), stage == 1) << stage;
        EXPECT_EQ(on(stage, "Sprite_Reward"), stage != 3 && stage != 10) << stage;
        EXPECT_EQ(on(stage, "Sprite_FinalReward"), stage == 10) << stage;
    }
    EXPECT_EQ(label(2, "Label_Reward"), "x20");
    EXPECT_EQ(label(3, "Label_Reward"), "");
    EXPECT_EQ(sprite(1, "Sprite_Stage"), "imgTxt_110_event_space_stage_01");
    EXPECT_EQ(sprite(1, "Sprite_Planet"), "frm_110_event_space_level_on");
    EXPECT_EQ(sprite(10, "Sprite_Planet"), "frm_110_event_space_level10_on");
    EXPECT_EQ(planet(4)->LocalPosition(), engine::Vec3(-440, 30, 0));
    EXPECT_EQ(planet(10)->LocalPosition(), engine::Vec3(220, -170, 0));

    // Past the free count the current planet is not free; the cleared ones lose their rewards.
    fill(4, 3);
    EXPECT_TRUE(on(5, "Current"));
    EXPECT_FALSE(on(5, "Free"));
    EXPECT_FALSE(on(4, "Sprite_Reward"));
    EXPECT_TRUE(on(6, "Sprite_Reward"));
    EXPECT_EQ(sprite(4, "Sprite_Stage"), "imgTxt_110_event_space_stage_clear_04");

    fill(10, 10);
    for (int stage = 1; stage <= 10; ++stage) {
        EXPECT_FALSE(on(stage, "Current")) << stage;
        EXPECT_FALSE(on(stage, "Free")) << stage;
        EXPECT_FALSE(on(stage, "Sprite_Reward")) << stage;
    }
    EXPECT_EQ(sprite(9, "Sprite_Planet"), "frm_110_event_space_level_off");
    EXPECT_EQ(sprite(10, "Sprite_Planet"), "frm_110_event_space_level10_off");
    EXPECT_EQ(sprite(10, "Sprite_Stage"), "imgTxt_110_event_space_stage_clear_10");
}

// The hub: a panel whose event has not started shows its coming-soon face and no way in, a
// started one its titles and countdown; the combined reward is on only for both events complete
// and unclaimed, its caption otherwise in the greyed buttons' ink.
TEST_F(SeriesScreens, TheHubOpensItsPanelsAndItsRewardByBothEvents) {
    auto* hub = dynamic_cast<UICartoonStageNStageContinuousClearEvent*>(
        EventScreen::Create(*FindEventRow("UICartoonStageNStageContinuousClearEvent")));
    ASSERT_NE(hub, nullptr);
    Frames(5);
    auto panel = [&](const char* name) { return hub->GetControl(name); };
    struct Case {
        int cartoon, cartoonMax, ladder, ladderMax;
        bool rewarded, on;
    };
    const Case cases[] = {
        {5, 5, 3, 4, false, false},
        {5, 5, 4, 4, false, true},
        {5, 5, 4, 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ladder << "/" << c.ladderMax << " rewarded " << c.rewarded);
        UICartoonStageNStageContinuousClearEvent::EnterRes res;
        res.mutable_cartoonperiod()->set_startepochmills(1);
        res.mutable_cartoonperiod()->set_remainmills(3'600'000);
        // The ladder starts in a second: coming soon, whatever is left of it.
        res.mutable_stagecontinuousclearperiod()->set_startepochmills(1);
        res.mutable_stagecontinuousclearperiod()->set_startremainmills(1000);
        res.mutable_stagecontinuousclearperiod()->set_remainmills(3'600'000);
        res.set_cartooncurstagecnt(c.cartoon);
        res.set_cartoonmaxstagecnt(c.cartoonMax);
        res.set_stagecontinuouscurstagecnt(c.ladder);
        res.set_stagecontinuousmaxstagecnt(c.ladderMax);
        res.set_rewarded(c.rewarded);
        hub->SetInfo(res);
        Frames(2);
        EXPECT_TRUE(panel("Sprite_Cartoon_1")->FindDeep("Anchor_Enable", true)->ActiveSelf());
        EXPECT_EQ(panel("Sprite_Cartoon_1")->GetComponent<engine::UISprite>()->SpriteName(),
                  "frm_230_cartoon_island_screen_1");
        EXPECT_FALSE(panel("Sprite_Cartoon_2")->FindDeep("Anchor_Enable", true)->ActiveSelf());
        EXPECT_EQ(panel("Sprite_Cartoon_2")->GetComponent<engine::UISprite>()->SpriteName(),
                  "frm_230_cartoon_island_screen_comingsoon");
        EXPECT_EQ(panel("Sprite_Cartoon_2")->FindDeep("Label_Period", true)->GetComponent<engine::UILabel>()->Text(),
                  YUUtils::GetText("text_combined_main_5"));
        auto* caption = YUUtils::FindComponent<engine::UILabel>(hub->GetNode(), "Label_Button_Reward");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->GetColor(), c.on ? UIBase::GetColorFromString("A0471D") : engine::UILabel::kDisabledInk);
        EXPECT_EQ(YUUtils::FindComponent<engine::UISprite>(hub->GetNode(), "Sprite_Button_Reward")->SpriteName(),
                  c.on ? "btn_130_valentine_on" : "btn_140_bakery_play_dim");
        EXPECT_EQ(hub->GetControl("Button_Reward")->GetComponent<engine::Collider>()->Enabled(), c.on);
    }
    // Each panel's count ("10/10 clear", the longest in Japanese) stands clear over its play
    // button, where its foot once touched the button's top.
    for (const char* name : {"Sprite_Cartoon_1", "Sprite_Cartoon_2"}) {
        engine::Node* count = panel(name)->FindDeep("Label_Bonus_Count", true);
        engine::Node* play = panel(name)->FindDeep("Button_Play", true);
        ASSERT_TRUE(count && play) << name;
        const engine::Rect label = engine::RelativeWidgetBounds(*panel(name), *count, true);
        const engine::Rect button = engine::RelativeWidgetBounds(*panel(name), *play, true);
        EXPECT_GE(label.y - button.Max().y, 12) << name;
    }
}

// Each series screen registered its lobby button and the town's return when its library loaded.
TEST(SeriesRules, EverySeriesScreenHereRegistersItsButtonAndReturn) {
    for (const char* screen :
         {"UICartoonStageEvent", "UIConceptStageEvent", "UIBirthdayStageEvent", "UIEventSpaceStage", "UITilviEvent"}) {
        const StageSeriesEvent* row = FindStageSeries(screen);
        ASSERT_NE(row, nullptr) << screen;
        ASSERT_NE(FindEventRow(screen), nullptr) << screen;
        EXPECT_EQ(FindEventRow(screen)->series, row) << screen;
        EXPECT_TRUE(EventStateManager::HasReturn(row->eventType)) << screen;
        EXPECT_TRUE(LobbyActions::EventButtons().contains(row->lobbyButton)) << screen;
    }
}

// The screens built on the event frame register the town's return from their rows.
TEST(SeriesRules, TheFrameScreensOfTheRidingEventsRegisterTheirReturn) {
    for (int type : {2001000, 2001100, 2002800, 2003000}) EXPECT_TRUE(EventStateManager::HasReturn(type)) << type;
}

// ---- rules -----------------------------------------------------------------------------------------

TEST(SeriesRules, TheCartoonStripScrollsToItsFirstUnstarredStage) {
    struct Case {
        int first, count;
        float value;
    };
    for (const Case& c : {Case{-1, 10, 1}, Case{1, 10, 0}, Case{2, 10, 0}, Case{3, 10, 0}, Case{5, 10, 0.4f},
                          Case{8, 10, 1}, Case{9, 10, 1}, Case{4, 5, 1}})
        EXPECT_FLOAT_EQ(UICartoonStageEvent::ScrollValueOf(c.first, c.count), c.value) << c.first << "/" << c.count;
}

TEST(SeriesRules, ACartoonStageIsPlayableBelowThreeStarsUpToTheLimit) {
    UICartoonStageEvent::EnterRes res;
    for (int stars : {3, 1, 0, 0}) {
        auto* info = res.add_stageinfos();
        info->set_stageno(res.stageinfos_size());
        info->set_starcnt(stars);
    }
    const int limit = UICartoonStageEvent::PlayLimit(res);
    EXPECT_EQ(limit, 3);
    EXPECT_FALSE(UICartoonStageEvent::IsPlayable(res.stageinfos(0), true, limit));  // three stars
    EXPECT_TRUE(UICartoonStageEvent::IsPlayable(res.stageinfos(1), true, limit));
    EXPECT_TRUE(UICartoonStageEvent::IsPlayable(res.stageinfos(2), true, limit));
    EXPECT_FALSE(UICartoonStageEvent::IsPlayable(res.stageinfos(3), true, limit));   // past the limit
    EXPECT_FALSE(UICartoonStageEvent::IsPlayable(res.stageinfos(1), false, limit));  // period over
    for (auto& info : *res.mutable_stageinfos()) info.set_starcnt(1);
    EXPECT_EQ(UICartoonStageEvent::PlayLimit(res), UICartoonStageEvent::kNoLimit);
}

TEST(SeriesRules, TheBirthdayBarDividesInFloatAndStaysEmptyWithoutATarget) {
    EXPECT_FLOAT_EQ(UIBirthdayStageEvent::Progress(5, 12), 5.0f / 12.0f);
    EXPECT_FLOAT_EQ(UIBirthdayStageEvent::Progress(30, 12), 1.0f);
    EXPECT_FLOAT_EQ(UIBirthdayStageEvent::Progress(5, 0), 0.0f);

    UIBirthdayStageEvent::EnterRes res;
    for (int stage = 1; stage <= 6; ++stage) res.add_stageinfos()->set_stageno(stage);
    EXPECT_EQ(UIBirthdayStageEvent::NextStage(res), 1);
    res.mutable_stageinfos(2)->set_clear(true);
    EXPECT_EQ(UIBirthdayStageEvent::NextStage(res), 4);
    res.mutable_stageinfos(5)->set_clear(true);
    EXPECT_EQ(UIBirthdayStageEvent::NextStage(res), 6);
}

// The bingo board's stage just played, as a cell of the board; none outside it.
TEST(SeriesRules, TheBingoReturnMarksOnlyACellOfTheCurrentBoard) {
    using Bingo = EventStageState::Bingo;
    struct Case {
        int board, stage, cell;
    };
    for (const Case& c : {Case{1, 13, 13}, Case{2, 30, 5}, Case{2, 3, 0}, Case{1, 26, 0}, Case{2, 50, 25}}) {
        Bingo::bingoSetNum = c.board;
        Bingo::NotePlayed(c.stage);
        EXPECT_EQ(Bingo::preStage, c.cell) << c.board << ":" << c.stage;
    }
    Bingo::bingoSetNum = 1;
    Bingo::preStage = 0;
    EXPECT_EQ(EventStageState::Tower::clearPlusMoveCnt, 3);
}

}  // namespace
