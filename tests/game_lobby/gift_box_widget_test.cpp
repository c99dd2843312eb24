// The status bar's gift-box column over the real templates: which rows it builds from the
// cached pushes, what a row shows, and the time and progress it writes.

#include "content/Event.pb.h"
#include "engine/core/time.h"
#include "engine/text/markup.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/app/network_control.h"
#include "game/core/date_time.h"
#include "game/lobby/ui_gift_box_popups.h"
#include "game/lobby/ui_main_status.h"
#include "game/lobby/ui_main_status_gift_box.h"
#include "game/puzzle/turn/game_control.h"
#include "stage_screen_fixture.h"

namespace {
namespace ev = Velmor::Event;

constexpr int64_t kTwoDays = 2 * 86400000LL;

class GiftBoxWidget : public StageScreenTest {
protected:
    template <class T>
    void Cache(T push) {
        push.mutable_period()->set_endepochmills(EpochMillis(DeviceUtcNow()) + kTwoDays);
        NetworkControl::instance()->SetCache(push);
    }
    UIMainStatus_GiftBoxEvent* Widget() {
        UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
        Frames(2);
        engine::Node* bar = UIMainStatus::instance ? UIMainStatus::instance->GetNode() : nullptr;
        engine::Node* node = bar ? bar->FindDeep("UI_MainStatus_GiftBoxEvent") : nullptr;
        return node ? node->GetComponent<UIMainStatus_GiftBoxEvent>() : nullptr;
    }
    static float Width(engine::Node* row, const char* name) {
        engine::Node* node = row->FindDeep(name, true);
        auto* sprite = node ? node->GetComponent<engine::UISprite>() : nullptr;
        return sprite ? sprite->Size().x : -1;
    }
    static std::string Label(engine::Node* row, const char* name) {
        engine::Node* node = row->FindDeep(name, true);
        auto* label = node ? node->GetComponent<engine::UILabel>() : nullptr;
        return label ? label->Text() : "<none>";
    }
    static bool Shown(engine::Node* row, const char* name) {
        engine::Node* node = row->FindDeep(name, true);
        return node && node->ActiveInHierarchy();
    }
};

TEST(GiftBoxWidgetValues, TimeLeftAndTheStarBar) {
    EXPECT_EQ(UIMainStatus_GiftBoxEvent::ProgressWidth(3, 10, 82), 38);
    EXPECT_EQ(UIMainStatus_GiftBoxEvent::ProgressWidth(5, 10, 0), 51);
    EXPECT_EQ(UIMainStatus_GiftBoxEvent::ProgressWidth(12, 10, 82), 82);  // capped when filled
    EXPECT_EQ(UIMainStatus_GiftBoxEvent::ProgressWidth(12, 10, 0), 94);   // not while counting up
    EXPECT_EQ(UIMainStatus_GiftBoxEvent::ProgressWidth(4, 0, 82), 20);    // no target: the empty bar
}

TEST_F(GiftBoxWidget, TimeLeftReadsInDaysHoursOrMinutes) {
    EXPECT_EQ(UIMainStatus_GiftBoxEvent::RemainText((27 * 3600) * 1000LL), "1d 3h");
    EXPECT_EQ(UIMainStatus_GiftBoxEvent::RemainText((5 * 3600 + 30 * 60) * 1000LL), "5h 30m");
    EXPECT_EQ(UIMainStatus_GiftBoxEvent::RemainText((59 * 60 + 5) * 1000LL), "59m 5s");
}

TEST_F(GiftBoxWidget, AStarBoxAloneTakesTheRowTemplateAndLeavesTheCacheInTheTown) {
    ev::StarGiftBoxEvent_NotiPush star;
    star.set_prestarcnt(3);
    star.set_starcnt(5);
    star.set_targetstarcnt(10);
    Cache(star);
    UIMainStatus_GiftBoxEvent* widget = Widget();
    ASSERT_TRUE(widget);
    ASSERT_EQ(widget->dic.size(), 1u);
    engine::Node* row = widget->dic.begin()->second.Get();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Name(), "GiftBox (1)");
    // In the town: the count before the stars just won, no animation, the bar 38 wide.
    EXPECT_EQ(Label(row, "Label_Count"), "3/10");
    EXPECT_EQ(Width(row, "Sprite Progress"), 38);
    EXPECT_TRUE(Shown(row, "Progress"));
    EXPECT_FALSE(Shown(row, "Open"));
    EXPECT_FALSE(NetworkControl::IsCachedMessage<ev::StarGiftBoxEvent_NotiPush>());
}

TEST_F(GiftBoxWidget, ATournamentRowIsNewUntilThreeStarsRegisterIt) {
    ev::StarTournamentEvent_NotiPush tournament;
    tournament.set_starcnt(2);
    tournament.set_myranking(7);
    tournament.mutable_period()->set_endepochmills(EpochMillis(DeviceUtcNow()) + kTwoDays);
    Cache(tournament);
    UIMainStatus_GiftBoxEvent* widget = Widget();
    ASSERT_TRUE(widget);
    engine::Node* row = widget->dic.begin()->second.Get();
    ASSERT_TRUE(row);
    EXPECT_TRUE(Shown(row, "Sprite New"));
    EXPECT_FALSE(Shown(row, "Sprite Ranking"));
    tournament.set_starcnt(3);
    widget->UpdateItem(row, tournament);
    EXPECT_FALSE(Shown(row, "Sprite New"));
    EXPECT_TRUE(Shown(row, "Sprite Ranking"));
    // A finished season's reward waits: the row says so and counts nothing down, not even
    // the countdown of its running season.
    tournament.set_prevseasonresult(true);
    widget->UpdateItem(row, tournament);
    EXPECT_TRUE(Shown(row, "Open"));
    Frames(70);
    EXPECT_EQ(Label(row, "Label_RamainTime"), YUUtils::GetText("text_tornament_renew_1"));
}

// A tournament claim takes its row away until the answer (no notice is cached to draw it from);
// a refused claim brings the waiting reward's row back, so that the next tap claims again; a
// granted one refills the row from the notice that came with the reply.
TEST_F(GiftBoxWidget, ATournamentClaimFollowsTheReply) {
    ev::StarTournamentEvent_NotiPush tournament;
    tournament.set_prevseasonresult(true);
    tournament.set_myranking(2);
    Cache(tournament);
    UIMainStatus_GiftBoxEvent* widget = Widget();
    ASSERT_TRUE(widget);
    engine::Node* row = widget->dic.begin()->second.Get();
    ASSERT_TRUE(row);
    auto* button = row->FindDeep("Button_GiftBox", true)->GetComponent<engine::UIButton>();
    server->GetScenario() = local::Scenario::FromJson(
        {{"events", {{{"type", "STAR_TOURNAMENT"}, {"prevSeasonReward", true}, {"prevSeasonRanking", 2}}}},
         {"errors",
          {{{"request", "Velmor.Event.StarTournamentEvent_RewardReq"}, {"error", "NOT_ENOUGH_GEM"}, {"times", 1}}}}});
    button->onClick.Invoke();
    EXPECT_FALSE(row->ActiveSelf()) << "no second tap while the claim is out";
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    Tap(TopMessage(), "Confirm_Button");
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(row->ActiveSelf());
    EXPECT_FALSE(UIGiftBoxEventResultPopup::instance);
    // A notice cached since is what the row shows while the claim is out.
    tournament.set_myranking(3);
    Cache(tournament);
    button->onClick.Invoke();
    EXPECT_TRUE(row->ActiveSelf());
    EXPECT_EQ(Label(row, "Label_Ranking"), YUUtils::GetTextFormat("1.1.0_event_common_07", 3));
    ASSERT_TRUE(Idle());
    Frames(2);
    EXPECT_TRUE(UIGiftBoxEventResultPopup::instance);
    // The reply's newer notice refilled the row: the reward is no longer waiting.
    EXPECT_FALSE(Shown(row, "Open"));
}

// Each row's box is drawn at its picture's own size, whatever the row held before.
TEST_F(GiftBoxWidget, EachBoxTakesItsPicturesOwnSize) {
    AddSizedSprites({{"icon_200_starTournament_main", 50, 46},
                     {"icon_140_giftBox_small_stage", 40, 42},
                     {"icon_140_giftBox_small_star", 38, 36}});
    ev::StarGiftBoxEvent_NotiPush star;
    star.set_targetstarcnt(10);
    Cache(star);
    UIMainStatus_GiftBoxEvent* widget = Widget();
    ASSERT_TRUE(widget);
    engine::Node* row = widget->dic.begin()->second.Get();
    ASSERT_TRUE(row);
    engine::Node* box = row->FindDeep("Sprite Box", true);
    EXPECT_EQ(SpriteSize(box), engine::Vec2(38, 36));
    ev::StageGiftBoxEvent_NotiPush stage;
    stage.set_stageno(4);
    widget->UpdateItem(row, stage);
    EXPECT_EQ(SpriteSize(box), engine::Vec2(40, 42));
    widget->UpdateItem(row, ev::StarTournamentEvent_NotiPush());
    EXPECT_EQ(SpriteSize(box), engine::Vec2(50, 46));
}

// During a puzzle the stars just won count up on the star box: the count before them first,
// then the picture of the stars won, the new count on the bar, and the box opening.
TEST_F(GiftBoxWidget, InAPuzzleTheStarsJustWonCountUpAndThenTheBoxOpens) {
    engine::Scenes::Active()->CreateRoot("Puzzle")->AddComponent<game::puzzle::GameControl>();
    ASSERT_TRUE(game::puzzle::GameControl::instance);
    ev::StarGiftBoxEvent_NotiPush star;
    star.set_prestarcnt(3);
    star.set_starcnt(5);
    star.set_targetstarcnt(10);
    star.set_isableopen(true);
    Cache(star);
    UIMainStatus_GiftBoxEvent* widget = Widget();
    ASSERT_TRUE(widget);
    engine::Node* row = widget->dic.begin()->second.Get();
    ASSERT_TRUE(row);
    auto* button = row->FindDeep("Button_GiftBox", true)->GetComponent<engine::UIButton>();
    EXPECT_EQ(Label(row, "Label_Count"), "3/10");
    EXPECT_EQ(Width(row, "Sprite Progress"), 38);
    EXPECT_TRUE(Shown(row, "Progress"));
    EXPECT_FALSE(Shown(row, "Open"));
    EXPECT_FALSE(Shown(row, "Sprite StarGet"));
    EXPECT_FALSE(button->IsEnabled()) << "no tap while the stars arrive";
    ASSERT_TRUE(RunUntil([&] { return Label(row, "Label_Count") == "5/10"; }));
    EXPECT_TRUE(Shown(row, "Sprite StarGet"));
    auto* got = row->FindDeep("Sprite StarGet", true)->GetComponent<engine::UISprite>();
    EXPECT_EQ(got->SpriteName(), "img_giftBox_starGet_2");
    EXPECT_EQ(Width(row, "Sprite Progress"), 51);
    ASSERT_TRUE(RunUntil([&] { return Shown(row, "Open"); }));
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_TRUE(Shown(row, "Effects"));
    EXPECT_FALSE(Shown(row, "Progress"));
    // The open box still names the stars that filled it, not an empty line over its time.
    EXPECT_TRUE(Shown(row, "Label_Count"));
    EXPECT_EQ(Label(row, "Label_Count"), "5/10");
}

// A box left unopened while the stars went on counting: the stars just won count up on a bar
// that stays within its track, and the full bar ends inside the plate's rim.
TEST_F(GiftBoxWidget, StarsFarPastTheTargetCountUpWithinTheTrack) {
    engine::Scenes::Active()->CreateRoot("Puzzle")->AddComponent<game::puzzle::GameControl>();
    ev::StarGiftBoxEvent_NotiPush star;
    star.set_prestarcnt(115);
    star.set_starcnt(118);
    star.set_targetstarcnt(9);
    star.set_isableopen(true);
    Cache(star);
    UIMainStatus_GiftBoxEvent* widget = Widget();
    ASSERT_TRUE(widget);
    engine::Node* row = widget->dic.begin()->second.Get();
    ASSERT_TRUE(row);
    EXPECT_EQ(Width(row, "Sprite Progress"), 82);
    ASSERT_TRUE(RunUntil([&] { return Label(row, "Label_Count") == "118/9"; }));
    EXPECT_EQ(Width(row, "Sprite Progress"), 82);
    engine::Node* bar = row->FindDeep("Sprite Progress", true);
    engine::Node* plate = row->FindDeep("Button_GiftBox", true);
    const float barEnd = bar->Parent()->LocalPosition().x + bar->LocalPosition().x + Width(row, "Sprite Progress");
    EXPECT_LE(barEnd, plate->GetComponent<engine::UIWidget>()->Size().x / 2 - 5);  // the card's rim
}

// A row refilled with another box takes that box's labels: the stage box names its stage in
// the number in the label's colour markup, the same in every language, and the others clear it.
TEST_F(GiftBoxWidget, TheStageBoxNamesItsStageAndTheOtherBoxesClearIt) {
    ev::StageGiftBoxEvent_NotiPush stage;
    stage.set_stageno(42);
    stage.mutable_period()->set_endepochmills(EpochMillis(DeviceUtcNow()) + kTwoDays);
    Cache(stage);
    UIMainStatus_GiftBoxEvent* widget = Widget();
    ASSERT_TRUE(widget);
    engine::Node* row = widget->dic.begin()->second.Get();
    ASSERT_TRUE(row);
    for (const char* language : {"KR", "JP", "TW", "EN"}) {
        YUUtils::s_languageSource = [language] { return std::string(language); };
        widget->UpdateItem(row, stage);
        EXPECT_EQ(Label(row, "Label_Stage"), "STAGE [ffeb33]42") << language;
    }
    // Drawn, the number keeps its gold: the label's colour does not darken the markup's.
    auto* label = row->FindDeep("Label_Stage", true)->GetComponent<engine::UILabel>();
    const engine::Color drawn = engine::ParseMarkup(label->Text()).chars.back().color * label->GetColor();
    EXPECT_NEAR(drawn.r, 1.0f, 0.01f);
    EXPECT_NEAR(drawn.g, 0xEB / 255.0f, 0.01f);
    EXPECT_NEAR(drawn.b, 0x33 / 255.0f, 0.01f);
    EXPECT_FALSE(Shown(row, "Progress"));
    ev::StarGiftBoxEvent_NotiPush star;
    star.set_prestarcnt(1);
    star.set_targetstarcnt(10);
    star.mutable_period()->set_endepochmills(EpochMillis(DeviceUtcNow()) + kTwoDays);
    widget->UpdateItem(row, star);
    EXPECT_EQ(Label(row, "Label_Stage"), "");
    EXPECT_TRUE(Shown(row, "Progress"));
}

// A locked box whose period runs out goes, and the boxes after it close up in its place.
TEST_F(GiftBoxWidget, ABoxGoneAtItsEndLeavesNoGapInTheRow) {
    ev::StageGiftBoxEvent_NotiPush stage;
    stage.set_stageno(42);
    stage.mutable_period()->set_endepochmills(EpochMillis(DeviceUtcNow()) + 1500);
    NetworkControl::instance()->SetCache(stage);
    ev::StarGiftBoxEvent_NotiPush star;
    star.set_prestarcnt(1);
    star.set_targetstarcnt(10);
    Cache(star);
    UIMainStatus_GiftBoxEvent* widget = Widget();
    ASSERT_TRUE(widget);
    engine::Node* stageRow = widget->dic[std::string(ev::StageGiftBoxEvent_NotiPush::descriptor()->full_name())].Get();
    engine::Node* starRow = widget->dic[std::string(ev::StarGiftBoxEvent_NotiPush::descriptor()->full_name())].Get();
    ASSERT_TRUE(stageRow && starRow);
    const engine::Vec3 firstPlace = stageRow->LocalPosition();
    ASSERT_NE(starRow->LocalPosition(), firstPlace);
    auto* virtualClock = dynamic_cast<engine::VirtualClock*>(&engine::Time::GetClock());
    ASSERT_TRUE(RunUntil([&] {
        if (virtualClock) virtualClock->Advance(0.1);
        return !stageRow->ActiveSelf();
    }));
    Frames(2);
    EXPECT_EQ(starRow->LocalPosition(), firstPlace);
}

// The stage's name and the time left stand inside the box's plate in every language, the
// longest times too ("6일 23시간"): shrunk to fit, their printed words and outline keep off the
// plate's rim.
TEST_F(GiftBoxWidget, TheStageAndTheTimeLeftStayOffThePlatesRimInEveryLanguage) {
    ev::StageGiftBoxEvent_NotiPush stage;
    stage.set_stageno(388);
    Cache(stage);
    UIMainStatus_GiftBoxEvent* widget = Widget();
    ASSERT_TRUE(widget);
    engine::Node* row = widget->dic.begin()->second.Get();
    ASSERT_TRUE(row);
    engine::Node* plateNode = row->FindDeep("Button_GiftBox", true);
    ASSERT_TRUE(plateNode);
    const float inner = plateNode->GetComponent<engine::UIWidget>()->Size().x / 2 - 5;  // the card's rim
    const int64_t longest = (6 * 86400 + 23 * 3600 + 59 * 60) * 1000LL;
    const auto spoken = YUUtils::s_languageSource;
    for (const char* language : {"KR", "JP", "TW", "EN"}) {
        SCOPED_TRACE(language);
        YUUtils::s_languageSource = [language] { return std::string(language); };
        widget->UpdateItem(row, stage);
        engine::Node* time = row->FindDeep("Label_RamainTime", true);
        time->GetComponent<engine::UILabel>()->SetText(UIMainStatus_GiftBoxEvent::RemainText(longest));
        for (const char* name : {"Label_Stage", "Label_RamainTime"}) {
            engine::Node* node = row->FindDeep(name, true);
            auto* label = node->GetComponent<engine::UILabel>();
            const float half = label->PrintedSize().x / 2 + 1;  // centred on its place, with its outline
            EXPECT_LE(node->LocalPosition().x + half, inner) << name << " \"" << label->Text() << "\"";
            EXPECT_GE(node->LocalPosition().x - half, -inner) << name;
        }
    }
    YUUtils::s_languageSource = spoken;
}

// The boxes stand under the bar with air between: no badge, star or rim of a box reaches the
// bar's items, whatever the boxes show.
TEST_F(GiftBoxWidget, TheBoxesAndTheirMarksStandClearOfTheBar) {
    ev::StarTournamentEvent_NotiPush tournament;
    tournament.set_starcnt(3);
    tournament.set_myranking(2);
    tournament.set_prevseasonresult(true);
    Cache(tournament);
    ev::StageGiftBoxEvent_NotiPush stage;
    stage.set_stageno(3);
    Cache(stage);
    ev::StarGiftBoxEvent_NotiPush star;
    star.set_targetstarcnt(10);
    Cache(star);
    UIMainStatus_GiftBoxEvent* widget = Widget();
    ASSERT_TRUE(widget);
    ASSERT_EQ(widget->dic.size(), 3u);
    // The drawn parts' edges: pictures and words (a group's own box draws nothing).
    auto edges = [](engine::Node* node, float& low, float& high) {
        for (engine::UIWidget* part : node->GetComponentsInChildren<engine::UIWidget>()) {
            if (!part->GetNode()->ActiveInHierarchy()) continue;
            if (!dynamic_cast<engine::UISprite*>(part) && !dynamic_cast<engine::UILabel*>(part)) continue;
            for (engine::Vec2 corner : part->WorldCorners())
                low = std::min(low, corner.y), high = std::max(high, corner.y);
        }
    };
    float barLow = 1e9f, barHigh = -1e9f;
    for (const char* item : {"Heart", "Gem", "Coin"}) {
        engine::Node* node = UIMainStatus::instance->GetNode()->FindDeep(item, true);
        ASSERT_TRUE(node) << item;
        edges(node, barLow, barHigh);
    }
    const float air = (barHigh - barLow) / 52 * 4;  // four pixels of the design size (the items are 52 high)
    for (const auto& [name, row] : widget->dic) {
        SCOPED_TRACE(name);
        float low = 1e9f, high = -1e9f;
        edges(row.Get(), low, high);
        EXPECT_LT(high, barLow - air);
    }
}

}  // namespace
