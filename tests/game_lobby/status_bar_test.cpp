// The status bar over the real template and the local server: the heart line and its timer,
// the bell kinds a tap walks through, the event marks, and the shop taps that must leave the
// bar tappable whatever the server answers.

#include <cmath>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "engine/anim/tween_component.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "game/app/network_control.h"
#include "game/core/player_changes.h"
#include "game/lobby/ui_main_menu.h"
#include "game/lobby/ui_main_status.h"
#include "stage_screen_fixture.h"

namespace {
using Velmor::Enum::EventType;

class StatusBar : public StageScreenTest {
protected:
    void SetUp() override {
        StageScreenTest::SetUp();
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
        UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
        Frames(2);
        ShowLobby();
    }
    UIMainStatus* Bar() { return UIMainStatus::instance; }
    engine::Vec2 Offset(const char* name) {
        engine::Node* node = Bar()->GetControl(name);
        auto* anchor = node ? node->GetComponent<engine::UIAnchor>() : nullptr;
        return anchor ? anchor->pixelOffset : engine::Vec2(-1);
    }
    bool Touchable(const char* item) {
        engine::Node* node = Bar() ? Bar()->GetControl(item) : nullptr;
        auto* button = node ? node->GetComponent<engine::UIButton>() : nullptr;
        return button && button->Enabled();
    }
};

TEST(StatusBarTime, MinutesUnderAnHourAndWholeHoursAbove) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (Case c : {Case{59, "00:59"}, {1799.9, "29:59"}, {3599, "59:59"}, {3600, "01:00:00"}, {108000, "30:00:00"}})
        EXPECT_EQ(UIMainStatus::FormatHeartTime(c.seconds), c.text) << c.seconds;
}

TEST_F(StatusBar, FullHeartsReadFullAndAskNothing) {
    EXPECT_EQ(Text(Bar(), "Label_HeartTime"), "MAX");
    Bar()->TickHeart(5);
    EXPECT_FALSE(Bar()->IsRequestingHeartInfo());
}

TEST_F(StatusBar, AnEmptyHeartTimerAsksOnceAndAgainAfterARefusal) {
    // The charge moment has passed: one ask, however many seconds go by before the answer.
    server->GetScenario() = local::Scenario::FromJson(
        {{"errors", {{{"request", "Velmor.Item.RefreshHPInventoryReq"}, {"error", "NOT_ENOUGH_GEM"}, {"times", 1}}}}});
    User().SetHeartInfo(3, false, 0, false);
    Bar()->TickHeart(1);
    EXPECT_TRUE(Bar()->IsRequestingHeartInfo());
    Bar()->TickHeart(1);
    Bar()->TickHeart(1);
    // Refused: once the message is answered the flag is down, so the timer asks again and
    // the next answer's heart push refills the bar, instead of the timer stopping for good.
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_MessagePopup") != nullptr; }));
    EXPECT_EQ(User().GetHeartCount(), 3);
    Frames(30);
    ASSERT_TRUE(Tap(Popup("UI_MessagePopup"), "Confirm_Button"));
    EXPECT_TRUE(RunUntil([this] { return User().GetHeartCount() == 5 && !Bar()->IsRequestingHeartInfo(); }));
    EXPECT_EQ(Text(Bar(), "Label_HeartTime"), "MAX");
}

TEST_F(StatusBar, TheBellTapWalksBetweenBellsAndDecoBellsOnly) {
    ASSERT_TRUE(Tap(Bar(), "Bell"));
    EXPECT_EQ(Bar()->bellType(), E_MAIN_BELL_TYPE::DECO);
    EXPECT_TRUE(Shown(Bar(), "DecoBell"));
    EXPECT_FALSE(Shown(Bar(), "Bell"));
    Frames(30);
    ASSERT_TRUE(Tap(Bar(), "DecoBell"));
    EXPECT_EQ(Bar()->bellType(), E_MAIN_BELL_TYPE::NORMAL);
    EXPECT_FALSE(Shown(Bar(), "SilverBell"));
    Bar()->set_bellType(E_MAIN_BELL_TYPE::MAX);
    EXPECT_EQ(Bar()->bellType(), E_MAIN_BELL_TYPE::NORMAL);
    // Showing the bar again shows plain bells.
    Bar()->set_bellType(E_MAIN_BELL_TYPE::SILVER);
    Bar()->SetState(E_COMMONUI_STATE_SHOW);
    EXPECT_EQ(Bar()->bellType(), E_MAIN_BELL_TYPE::NORMAL);
}

// The silver bells' explanation: closed when the bar comes, opened by the silver bells under
// their counter (not under the middle of the row), closed by a touch anywhere, and then wholly
// gone.
TEST_F(StatusBar, TheSilverBellExplanationOpensUnderItsCounterAndClosesAway) {
    EXPECT_FALSE(Shown(Bar(), "Popup_Info"));
    Bar()->set_bellType(E_MAIN_BELL_TYPE::SILVER);
    Frames(30);
    ASSERT_TRUE(Tap(Bar(), "SilverBell"));
    Frames(30);
    EXPECT_TRUE(Shown(Bar(), "Popup_Info"));
    // In the bar's own units: the counter stands right of the middle, as the row puts it.
    auto across = [this](const char* name) {
        return Bar()->GetNode()->WorldToLocal(engine::Vec2(Bar()->GetControl(name)->Position())).x;
    };
    EXPECT_GT(std::abs(across("SilverBell")), 20) << "the counter stands off the middle, so the check tells them apart";
    EXPECT_NEAR(across("Popup_Info"), across("SilverBell"), 1);
    EXPECT_FALSE(Touchable("SilverBell")) << "the open explanation holds the item";
    Bar()->OnClicked(Bar()->GetControl("Button_FullTouch"), 0);
    Frames(30);
    EXPECT_FALSE(Shown(Bar(), "Popup_Info"));
    EXPECT_FALSE(Shown(Bar(), "Button_FullTouch"));
}

TEST_F(StatusBar, HeartMarksFollowTheUnlimitedEventAndTheHeartBonus) {
    auto icon = std::make_shared<Velmor::Struct::EventIcon>();
    icon->set_eventtype(EventType::HP_BONUS);
    icon->set_remainmills(0);
    User().m_EventIcons.Set(EventType::HP_BONUS, icon);
    Bar()->UpdateEventIcons();
    EXPECT_FALSE(Shown(Bar(), "Event_Tag"));
    EXPECT_EQ(Text(Bar(), "Label_Sale_Yellow"), "EVENT");
    icon->set_remainmills(60000);
    Bar()->UpdateEventIcons();
    EXPECT_TRUE(Shown(Bar(), "Event_Tag"));
    // The gem bonus follows the list too: an entry with no end ahead keeps its mark.
    auto gems = std::make_shared<Velmor::Struct::EventIcon>();
    gems->set_eventtype(EventType::GEM_BONUS);
    User().m_EventIcons.Set(EventType::GEM_BONUS, gems);
    Bar()->UpdateEventIcons();
    EXPECT_TRUE(Shown(Bar(), "Bonus_Tag"));
    User().m_EventIcons.Erase(EventType::GEM_BONUS);
    Bar()->UpdateEventIcons();
    EXPECT_FALSE(Shown(Bar(), "Bonus_Tag"));
    User().SetHeartInfo(3, false, 108000500, true);  // 30 hours and a little
    Bar()->UpdateHeart();
    EXPECT_EQ(Text(Bar(), "Label_Sale_Yellow"), "FREE");
    EXPECT_FALSE(Shown(Bar(), "Label_Heart"));
    EXPECT_EQ(Text(Bar(), "Label_HeartTime"), "30:00:00");
}

// The starter gems' mark leaves the gems with its announcement, also where no lobby menu
// stands (the bar over a puzzle's start popup).
TEST_F(StatusBar, TheStarterGemMarkLeavesWithItsAnnouncementWithoutTheMenu) {
    UIManager::instance()->RemoveUI(E_UI_LAYER_MAIN, "ui_mainmenu");
    ASSERT_TRUE(RunUntil([] { return UIMainMenu::instance == nullptr; }));
    NetworkControl::instance()->SetCache(Velmor::Event::StartGemEvent_NotiPush());
    Bar()->UpdateEventIcons();
    EXPECT_TRUE(Shown(Bar(), "Bonus_Tag"));
    NetworkControl::RemoveCachedMessage<Velmor::Event::StartGemEvent_NotiPush>();
    PlayerChanges::Get().offerMarksChanged();
    EXPECT_FALSE(Shown(Bar(), "Bonus_Tag"));
}

TEST_F(StatusBar, TheBarSlidesWithItsCornersAndALandedCoinPulsesOnce) {
    const engine::Vec2 shown = Offset("Top");
    Bar()->SetState(E_COMMONUI_STATE_HIDE);
    Frames(30);
    EXPECT_GT(Offset("Top").y, shown.y + 100);   // above the screen's top edge
    EXPECT_GT(Offset("Anchor_TopLeft").y, 100);  // the gift-box corner leaves with it
    Bar()->SetState(E_COMMONUI_STATE_SHOW);
    Frames(30);
    EXPECT_EQ(Offset("Top"), shown);
    EXPECT_EQ(Offset("Anchor_TopLeft"), engine::Vec2(0, 0));

    // A pulse swells the count, a second one while it runs takes over the same tween, and
    // the label ends at its own size with no tween left on it.
    engine::Node* gems = Bar()->GetControl("Label_Gem");
    Bar()->ShowAddMoney(E_PRICE_TYPE_GEM);
    Frames(6);
    EXPECT_GT(gems->LocalScale().x, 1.1f);
    Bar()->ShowAddMoney(E_PRICE_TYPE_GEM);
    EXPECT_EQ(gems->GetComponents<engine::TweenScale>().size(), 1u);
    Frames(40);
    EXPECT_FLOAT_EQ(gems->LocalScale().x, 1);
    EXPECT_EQ(gems->GetComponent<engine::TweenScale>(), nullptr);
    Bar()->ShowAddMoney(E_PRICE_TYPE_NONE);  // no item: nothing happens
}

// The counters the bar registers for the currency flight are where they stand once the bar
// is placed and its row laid out, each currency on its own icon.
TEST_F(StatusBar, TheFlightLandsOnEachCountersIcon) {
    auto* manager = UIManager::instance();
    for (auto [type, icon] : {std::pair{E_PRICE_TYPE_PANKOROMEDAL, "Icon_Medal"},
                              {E_PRICE_TYPE_MATERIAL, "Icon_Bell"},
                              {E_PRICE_TYPE_GEM, "Icon_Gem"}}) {
        SCOPED_TRACE(icon);
        const engine::Vec3 at = Bar()->GetControl(icon)->Position();
        EXPECT_NEAR(manager->GetPricePos(type).x, at.x, 1e-4f);
        EXPECT_NEAR(manager->GetPricePos(type).y, at.y, 1e-4f);
    }
    EXPECT_NE(manager->GetPricePos(E_PRICE_TYPE_PANKOROMEDAL), manager->GetPricePos(E_PRICE_TYPE_MATERIAL));
}

TEST_F(StatusBar, AShopTapLeavesItsItemTappableWhateverTheServerSays) {
    ASSERT_TRUE(Tap(Bar(), "Heart"));
    EXPECT_FALSE(Touchable("Heart"));  // off while its request is out
    // The heart shop opens as it loads, and the item is tappable again once it stands.
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_HeartShop") != nullptr; }));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Touchable("Heart"));
    Frames(30);
    ASSERT_TRUE(Tap(Popup("UI_HeartShop"), "Button_Close"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_HeartShop") == nullptr; }));
    // A refused visit of the store: the medal item comes back too.
    server->GetScenario() = local::Scenario::FromJson(
        {{"errors",
          {{{"request", "Velmor.Store.EnterIntegratedStoreReq"}, {"error", "NOT_ENOUGH_GEM"}, {"times", 1}}}}});
    Frames(30);
    ASSERT_TRUE(Tap(Bar(), "Coin"));
    EXPECT_FALSE(Touchable("Coin"));
    // The refusal's message, answered.
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_MessagePopup") != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(Popup("UI_MessagePopup"), "Confirm_Button"));
    EXPECT_TRUE(RunUntil([this] { return Touchable("Coin"); }));
}

// The store opened from the medals stands over a heart shop that was open: the shop closes as
// the store opens, and the medal item is tappable again while the store stands.
TEST_F(StatusBar, TheStoreFromTheMedalsClosesTheHeartShopAsItOpens) {
    ASSERT_TRUE(Tap(Bar(), "Heart"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_HeartShop") != nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(30);
    Bar()->OnClicked(Bar()->GetControl("Coin"), 0);
    EXPECT_FALSE(Touchable("Coin"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_IntegratedStore") != nullptr; }));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(RunUntil([this] { return Popup("UI_HeartShop") == nullptr; }));
    EXPECT_NE(Popup("UI_IntegratedStore"), nullptr);
    EXPECT_TRUE(Touchable("Coin"));
}

}  // namespace
