// The lobby's event button bar over the real menu template: which icons make buttons, in
// what order and with what countdown, when it scrolls, what the link buttons do, and what a
// purchase takes away.

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/core/player_changes.h"
#include "game/core/push_cache.h"
#include "game/events/event_timer.h"
#include "game/lobby/ui_main_menu.h"
#include "game/lobby/ui_main_status.h"
#include "game/platform/device.h"
#include "game/platform/web_view.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/screens.h"
#include "game/ui/yu_utils.h"
#include "game_ui/sound_log.h"
#include "local/device/desktop.h"
#include "stage_screen_fixture.h"

namespace {
using Velmor::Enum::EventType;

class EventBar : public StageScreenTest {
protected:
    void SetUp() override {
        StageScreenTest::SetUp();
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
        UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
        Frames(2);
        ShowLobby();
        // Every registered event screen stands in as a recorder of its button.
        saved = LobbyActions::EventButtons();
        for (const char* name : {"Button_TilviEvent", "Button_Bingo", "CartoonStage", "Button_StageContinuousClear",
                                 "Button_package_cartoon_island", "Button_DessertShopPackage", "Button_OvvoStampEvent"})
            LobbyActions::EventButtons()[name] = [this, name] { entered.push_back(name); };
        User().m_EventIcons.Clear();
    }
    void TearDown() override {
        LobbyActions::EventButtons() = saved;
        StageScreenTest::TearDown();
    }
    UIMainMenu* Menu() { return UIMainMenu::instance; }
    // An icon that ends in `hours` (ended when negative), with link data for link types.
    void Icon(EventType type, int order, double hours = 24, const std::string& extra = {}) {
        auto icon = std::make_shared<Velmor::Struct::EventIcon>();
        icon->set_eventtype(type);
        icon->set_order(order);
        icon->set_endepochmills(EpochMillisNow() + static_cast<int64_t>(hours * 3600 * 1000));
        icon->set_extradata(extra);
        User().m_EventIcons.Set(type, icon);
    }
    static int64_t EpochMillisNow() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& b : Menu()->EventButtons())
            if (b) names.push_back(b->Name());
        return names;
    }
    engine::Node* Button(const std::string& name) {
        for (const auto& b : Menu()->EventButtons())
            if (b && b->Name() == name) return b.Get();
        return nullptr;
    }
    bool PeriodShown(const std::string& name) {
        engine::Node* period = Button(name) ? Button(name)->Find("Period") : nullptr;
        return period && period->ActiveSelf();
    }
    bool Scrolls() {
        auto* scroll = Menu()->GetControl("EventScrollView")->GetComponent<engine::UIScrollView>();
        return scroll->Enabled() && Shown(Menu(), "EventScrollBar");
    }
    // Where the bar's scroll view stands, and it must be unclipped wherever it stands.
    engine::Vec3 ViewAt() {
        engine::Node* view = Menu()->GetControl("EventScrollView");
        auto* panel = view->GetComponent<engine::UIPanel>();
        EXPECT_TRUE(panel && panel->ClipOffset() == engine::Vec2(0, 0));
        return view->LocalPosition();
    }
    // A finger pressed on `node`, moved up the screen by `pixels` in small steps and lifted:
    // where the bar's scroll view stood before and while it moved.
    std::pair<float, float> DragUp(engine::Node* node, float pixels) { return DragUp(ScreenPoint(node), pixels); }
    std::pair<float, float> DragUp(engine::Vec2 at, float pixels) {
        engine::Node* view = Menu()->GetControl("EventScrollView");
        const float before = view->LocalPosition().y;
        engine::Input::InjectPointerMove(at);
        Frames(1);
        engine::Input::InjectPointerButton(0, true, at);
        Frames(1);
        for (int i = 0; i < 10; ++i) {
            at.y += pixels / 10;  // screen points count upwards
            engine::Input::InjectPointerMove(at);
            Frames(1);
        }
        const float during = view->LocalPosition().y;
        engine::Input::InjectPointerButton(0, false, at);
        Frames(60);
        return {before, during};
    }
    void Press(engine::Node* button) {
        ASSERT_TRUE(button);
        button->GetComponent<engine::UIButton>()->onClick.Invoke();
        Frames(2);
    }
    // The text of the first label named `label` under the node named `under`.
    std::string LabelUnder(engine::Node* root, const std::string& under, const std::string& label) {
        engine::Node* parent = root ? root->FindDeep(under, true) : nullptr;
        engine::Node* node = parent ? parent->FindDeep(label, true) : nullptr;
        auto* widget = node ? node->GetComponent<engine::UILabel>() : nullptr;
        return widget ? widget->Text() : "<none>";
    }
    std::map<std::string, std::function<void()>> saved;
    std::vector<std::string> entered;
};

// However the bar was last placed, its buttons stand on the screen, clear of the column of
// buttons on the right.
TEST_F(EventBar, ButtonsStandOnTheScreenLeftOfTheRightColumn) {
    Icon(EventType::TILVI_STAGE, 1);
    Icon(EventType::STAGE_CONTINUOUS_CLEAR, 2);
    Menu()->UpdateEventButtons();
    Frames(2);
    auto right = [](engine::Node* node) { return node->GetComponent<engine::UIWidget>()->WorldCorners()[1].x; };
    const float screenRight = Menu()->GetControl("RightEvents")->Position().x;
    const float columnLeft = Menu()->GetControl("Button_Post")->GetComponent<engine::UIWidget>()->WorldCorners()[0].x;
    auto check = [&](const char* when) {
        for (const char* name : {"Button_TilviEvent", "Button_StageContinuousClear"}) {
            engine::Node* button = Button(name);
            ASSERT_TRUE(button) << name;
            EXPECT_LT(right(button), std::min(screenRight, columnLeft)) << name << " " << when;
        }
    };
    check("after a rebuild");
    Icon(EventType::BINGO, 3);
    Menu()->UpdateEventButtons();
    Menu()->RemoveEventIcon(static_cast<int>(EventType::BINGO));
    Frames(2);
    check("after a removal");
}

TEST_F(EventBar, ButtonsFollowTheOrderAndTheCombinedEventHidesItsTwoParts) {
    Icon(EventType::BINGO, 3);
    Icon(EventType::CARTOON_STAGE, 1);
    Icon(EventType::TILVI_STAGE, 2);
    Icon(EventType::STAGE_CONTINUOUS_CLEAR, 5);
    Icon(EventType::ATTENDANCE, 0);  // a type without a button here
    Menu()->UpdateEventButtons();
    EXPECT_EQ(Names(), (std::vector<std::string>{"CartoonStage", "Button_TilviEvent", "Button_Bingo",
                                                 "Button_StageContinuousClear"}));
    // The combined event stands for both, wherever it comes in the order.
    Icon(EventType::CARTOON_STAGE_N_STAGE_CONTINUOUS_CLEAR, 9);
    Menu()->UpdateEventButtons();
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"Button_TilviEvent", "Button_Bingo", "Button_package_cartoon_island"}));
    Press(Button("Button_Bingo"));
    EXPECT_EQ(entered, std::vector<std::string>{"Button_Bingo"});
}

TEST_F(EventBar, EachTapPlaysTheButtonSoundOnceWhetherTheMenuOrTheEventTakesIt) {
    SoundLog soundLog;
    auto& sounds = soundLog.played;
    Icon(EventType::BINGO, 1);                     // the event's own entry
    Icon(EventType::GAME_OPENING_PACKAGE, 2);      // the menu's click
    Icon(EventType::TRIPLE_VICTORIES, 3);          // the menu's click
    Icon(EventType::OVVO_STICKER_STAGE_STAMP, 4);  // the bar's own dispatcher
    Menu()->UpdateEventButtons();
    for (const char* name :
         {"Button_Bingo", "Button_GameOpeningPackage", "Button_TripleVictories", "Button_OvvoStampEvent"}) {
        sounds.clear();
        Press(Button(name));
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sfx_003-01"), 1) << name;
    }
    // The sticker card opens through the bar's dispatcher (input held a moment, no popup
    // animation), not through the card's own entry, which plays the sound a second time.
    EXPECT_EQ(entered, std::vector<std::string>{"Button_Bingo"});
}

TEST_F(EventBar, CountdownsShowOnlyWhileTimeIsLeftAndNeverOnTripleVictories) {
    // Half a minute short of 50 hours, so that the shown minute does not hang on which
    // millisecond the bar was built in.
    Icon(EventType::TILVI_STAGE, 1, 50 - 30.0 / 3600);
    Icon(EventType::BINGO, 2, -1);
    Icon(EventType::TRIPLE_VICTORIES, 3, 50);
    Menu()->UpdateEventButtons();
    EXPECT_TRUE(PeriodShown("Button_TilviEvent"));
    Frames(70);
    EXPECT_EQ(LabelUnder(Button("Button_TilviEvent"), "Period", "Label_Period").substr(0, 6), "02:01:");
    // The shared event countdown runs it and reports its end to the menu.
    engine::Node* label = Button("Button_TilviEvent")->FindDeep("Label_Period", true);
    auto* timer = label ? label->GetComponent<EventTimer>() : nullptr;
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_FALSE(timer->displayHour());
    EXPECT_TRUE(EventTimer::onFinishTimer);
    EXPECT_FALSE(PeriodShown("Button_Bingo"));
    EXPECT_FALSE(PeriodShown("Button_TripleVictories"));
}

// The heart-pass sale and the day's time pass open stores of the screen manager, which no
// event screen registers: their buttons are there all the same.
TEST_F(EventBar, TimePassSalesOpenTheHeartShopAndTheStoresPackageTab) {
    std::vector<std::pair<std::string, int>> opened;
    for (const char* store : {"UI_HeartShop", "UI_IntegratedStore"})
        Screens::Register(store, [&opened, store](const Screens::Request& r) { opened.emplace_back(store, r.tab); });
    Icon(EventType::HP_TIME_PASS_SALE, 1);
    Icon(EventType::RANDOM_TIME_PASS_PACKAGE, 2);
    Menu()->UpdateEventButtons();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Button_HpTimePassSale", "Button_15minPackage"}));
    Press(Button("Button_HpTimePassSale"));
    Press(Button("Button_15minPackage"));
    for (const char* store : {"UI_HeartShop", "UI_IntegratedStore"}) Screens::Unregister(store);
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, int>>{
                          {"UI_HeartShop", 0}, {"UI_IntegratedStore", UIManager::E_STORE_TAB_PACKAGE}}));
}

TEST_F(EventBar, FourButtonsStandStillAndAFifthScrollsUntilAPurchaseTakesOneAway) {
    for (auto [type, order] : {std::pair{EventType::TILVI_STAGE, 1},
                               {EventType::BINGO, 2},
                               {EventType::GAME_OPENING_PACKAGE, 3},
                               {EventType::BEGINNER_PACKAGE, 4}})
        Icon(type, order);
    Menu()->UpdateEventButtons();
    EXPECT_EQ(Names().size(), 4u);
    EXPECT_FALSE(Scrolls());
    EXPECT_EQ(ViewAt(), engine::Vec3(4, 0, 0));
    // Four stand still under a finger; with a fifth a finger dragging a button scrolls the bar.
    Frames(2);
    auto [still, stillDuring] = DragUp(Button("Button_Bingo"), 120);
    EXPECT_FLOAT_EQ(stillDuring, still);
    Icon(EventType::COLLECT_MATERIALS_N_CREATE_SET_PACKAGE, 5);
    Menu()->UpdateEventButtons();
    EXPECT_TRUE(Scrolls());
    Frames(2);
    auto [rest, dragged] = DragUp(Button("Button_Bingo"), 120);
    EXPECT_GT(std::abs(dragged - rest), 20) << "the bar stayed under the finger";
    // A finger put down in the narrow gap between two buttons drags the bar as well.
    const engine::Vec2 gap =
        (ScreenPoint(Button("Button_Bingo")) + ScreenPoint(Button("Button_GameOpeningPackage"))) * 0.5f;
    auto [gapRest, gapDragged] = DragUp(gap, -120);
    EXPECT_GT(std::abs(gapDragged - gapRest), 20) << "a drag between two buttons missed the bar";
    EXPECT_TRUE(entered.empty());  // a drag is no tap
    // The dessert-shop package's purchase removes its button and its icon.
    Menu()->RemoveEventIcon(EventType::COLLECT_MATERIALS_N_CREATE_SET_PACKAGE);
    EXPECT_FALSE(Button("Button_DessertShopPackage"));
    EXPECT_FALSE(User().m_EventIcons.Find(EventType::COLLECT_MATERIALS_N_CREATE_SET_PACKAGE));
    EXPECT_FALSE(Scrolls());
    EXPECT_EQ(ViewAt(), engine::Vec3(0, 0, 0));
    // A type with no button still loses its icon.
    Menu()->RemoveEventIcon(EventType::TILVI_STAGE);
    EXPECT_TRUE(Button("Button_TilviEvent"));
    EXPECT_FALSE(User().m_EventIcons.Find(EventType::TILVI_STAGE));
}

// A purchase made where no lobby stands (the offer after failed stages) still takes the
// first-purchase offers and a sold-out package away: the next lobby neither pops them up nor
// builds their buttons.
TEST_F(EventBar, APurchaseWithoutTheLobbyStillTakesItsOffersAway) {
    Icon(EventType::BEGINNER_PACKAGE, 1);
    Icon(EventType::EXAMPLE_PACKAGE, 2);
    Icon(EventType::SPECIAL_PACKAGE, 3);
    Icon(EventType::TILVI_STAGE, 4);
    NetworkControl::instance()->SetCache(Velmor::Event::BeginnerPackageEvent_PopupNotiPush());
    NetworkControl::instance()->SetCache(Velmor::Event::ExamplePackageEvent_PopupNotiPush());
    UIManager::instance()->RemoveUI(E_UI_LAYER_MAIN, "ui_mainmenu");
    ASSERT_TRUE(RunUntil([] { return UIMainMenu::instance == nullptr; }));
    PlayerChanges::Get().firstPurchaseMade();
    PlayerChanges::Get().packageSoldOut(EventType::SPECIAL_PACKAGE);
    EXPECT_FALSE(NetworkControl::IsCachedMessage<Velmor::Event::BeginnerPackageEvent_PopupNotiPush>());
    EXPECT_FALSE(NetworkControl::IsCachedMessage<Velmor::Event::ExamplePackageEvent_PopupNotiPush>());
    for (EventType gone : {EventType::BEGINNER_PACKAGE, EventType::EXAMPLE_PACKAGE, EventType::SPECIAL_PACKAGE})
        EXPECT_FALSE(User().m_EventIcons.Find(gone)) << gone;
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
    ASSERT_TRUE(RunUntil([] { return UIMainMenu::instance != nullptr; }));
    Menu()->UpdateEventButtons();
    EXPECT_EQ(Names(), std::vector<std::string>{"Button_TilviEvent"});
}

TEST_F(EventBar, LinkButtonsOpenTheBrowserTheWebViewOrAMenuButton) {
    local::DesktopState() = {};
    device::Install(local::DesktopServices(device::GameHost()));
    Icon(EventType::WEB_LINK_1, 1, 24, R"({"linkUrl": "https://example.org/a", "inGameWebView": false})");
    Icon(EventType::WEB_LINK_2, 2, 24, R"({"linkUrl": "mvtalink://eventemoticon"})");
    Icon(EventType::WEB_LINK_3, 3, 24, R"({"linkUrl": "mvtalink://pankoroshop"})");
    Icon(EventType::WEB_LINK_4, 4, 24, "not json");
    Menu()->UpdateEventButtons();
    auto buttons = Menu()->EventButtons();
    ASSERT_EQ(buttons.size(), 4u);
    for (const auto& b : buttons) {
        EXPECT_EQ(b->Name(), "Button_Event");  // link buttons keep the template's name
        EXPECT_FALSE(b->Find("Period")->ActiveSelf());
    }
    auto sprite = [&](int i) {
        return buttons[i]->Find("Sprite_Event")->GetComponent<engine::UISprite>()->SpriteName();
    };
    const std::string templateSprite = sprite(3);
    EXPECT_EQ(sprite(1), "icon_event_eventemotion");
    EXPECT_EQ(sprite(2), templateSprite);  // the medal shop's link has no sprite of its own
    Press(buttons[0].Get());
    EXPECT_EQ(local::DesktopState().opened, std::vector<std::string>{"https://example.org/a"});
    Press(buttons[1].Get());  // shows its sprite, does nothing
    Press(buttons[3].Get());  // bad data: the template's look and no action
    EXPECT_EQ(local::DesktopState().opened.size(), 1u);
    EXPECT_FALSE(Popup("UI_WebView"));
    // A link through the game's own path opens the web view on it, untitled and unanimated.
    Menu()->OnClickEventButtons("https://example.org/c");
    ASSERT_TRUE(Popup("UI_WebView"));
    EXPECT_EQ(UIWebView::url, "https://example.org/c");
    EXPECT_EQ(UIWebView::title, "");
    EXPECT_FALSE(Popup("UI_WebView")->m_bDoPopupAni);
}

TEST_F(EventBar, StageClearNotesAreMadeOnceFromTheirPushesAndThePassNoteGoesWithItsEvent) {
    Velmor::Event::MainStageClearStampEvent_NotiPush stamp;
    stamp.set_clearstageno(12);
    stamp.mutable_reward()->set_itemtype(Velmor::Enum::GEM_ITEM);
    stamp.mutable_reward()->set_itemqty(5);
    PushCache::Set(stamp);
    Velmor::Event::StageClearPointNRoyalPassRewardEvent_NotiPush points;
    points.set_rewardpoint(30);
    PushCache::Set(points);
    Menu()->InitEventInfoes();
    Menu()->InitEventInfoes();  // the pushes were taken: no second note
    engine::Node* left = Menu()->GetControl("Left");
    int notes = 0;
    for (size_t i = 0; i < left->ChildCount(); ++i)
        if (left->Child(i)->Name().starts_with("UI_MainMenu_")) ++notes;
    EXPECT_EQ(notes, 2);
    EXPECT_EQ(LabelUnder(left, "UI_MainMenu_MainStageClearStampEvent", "Label_Desc"), "Clear stage 12 for a reward");
    EXPECT_EQ(LabelUnder(left, "UI_MainMenu_MainStageClearStampEvent", "Label_Reward"), "x5");
    EXPECT_EQ(LabelUnder(left, "UI_MainMenu_StageClearPointNRoyalPassRewardEvent", "Label_Reward_Count"), "+30");
    // The pass event's end takes its note away.
    Menu()->RemoveCustomEventIcon(EventType::STAGE_CLEAR_POINT_N_ROYAL_PASS_REWARD);
    Frames(2);
    EXPECT_FALSE(Menu()->GetNode()->FindDeep("UI_MainMenu_StageClearPointNRoyalPassRewardEvent", true));
}

// The notes share one place: shown together they would hide one another, so they take turns
// there, one at a time; when the pass note goes with its event the stamp note shows at once.
TEST_F(EventBar, StageClearNotesSharingTheirPlaceTakeTurns) {
    Velmor::Event::MainStageClearStampEvent_NotiPush stamp;
    stamp.set_clearstageno(12);
    PushCache::Set(stamp);
    Velmor::Event::StageClearPointNRoyalPassRewardEvent_NotiPush points;
    points.set_rewardpoint(30);
    PushCache::Set(points);
    Menu()->InitEventInfoes();
    Frames(2);
    engine::Node* left = Menu()->GetControl("Left");
    auto shown = [left] {
        std::vector<std::string> names;
        for (size_t i = 0; i < left->ChildCount(); ++i)
            if (left->Child(i)->Name().starts_with("UI_MainMenu_") && left->Child(i)->ActiveSelf())
                names.push_back(left->Child(i)->Name());
        return names;
    };
    const std::vector<std::string> stampNote{"UI_MainMenu_MainStageClearStampEvent"};
    EXPECT_EQ(shown(), stampNote);
    Frames(static_cast<int>(UIMainMenu::kNoteTurnSeconds * 60) + 2);
    EXPECT_EQ(shown(), std::vector<std::string>{"UI_MainMenu_StageClearPointNRoyalPassRewardEvent"});
    Menu()->RemoveCustomEventIcon(EventType::STAGE_CLEAR_POINT_N_ROYAL_PASS_REWARD);
    Frames(2);
    EXPECT_EQ(shown(), stampNote);
    Frames(static_cast<int>(UIMainMenu::kNoteTurnSeconds * 60) + 2);
    EXPECT_EQ(shown(), stampNote);
}

// The opened side menu stands beside the notes over the left-hand column and covers none of
// them: each note's ribbon ends left of the menu's card, and its words stand inside the ribbon.
TEST_F(EventBar, TheOpenedSideMenuLeavesTheStageClearNotesWhole) {
    Velmor::Event::MainStageClearStampEvent_NotiPush stamp;
    stamp.set_clearstageno(1234);
    stamp.mutable_reward()->set_itemtype(Velmor::Enum::GEM_ITEM);
    stamp.mutable_reward()->set_itemqty(5);
    PushCache::Set(stamp);
    Velmor::Event::StageClearPointNRoyalPassRewardEvent_NotiPush points;
    points.set_rewardpoint(30);
    PushCache::Set(points);
    Menu()->InitEventInfoes();
    Press(Menu()->GetNode()->FindDeep("Button_Expand", true));
    Frames(60);
    ASSERT_TRUE(Menu()->isOpenMenu());
    auto corners = [](engine::Node* node) {
        auto* widget = node ? node->GetComponent<engine::UIWidget>() : nullptr;
        EXPECT_TRUE(widget);
        return widget ? widget->WorldCorners() : std::array<engine::Vec2, 4>{};
    };
    const float cardLeft = corners(Menu()->GetNode()->FindDeep("ExpandBG", true))[0].x;
    for (const char* name :
         {"UI_MainMenu_MainStageClearStampEvent", "UI_MainMenu_StageClearPointNRoyalPassRewardEvent"}) {
        SCOPED_TRACE(name);
        engine::Node* note = Menu()->GetControl("Left")->FindDeep(name, true);
        ASSERT_TRUE(note);
        const auto back = corners(note->FindDeep("Sprite_Back", true));
        EXPECT_LT(back[2].x, cardLeft);
        auto* desc = note->FindDeep("Label_Desc", true)->GetComponent<engine::UILabel>();
        const auto words = corners(desc->GetNode());
        EXPECT_GE(words[0].x, back[0].x);
        EXPECT_LE(words[2].x, back[2].x);
        EXPECT_LE(desc->PrintedSize().x, desc->Size().x + 0.5f);
    }
}

// A stage-clear note's two lines of words and its reward below them stand inside the body of
// its ribbon, clear of its border (13 of each edge, in the note's units) and of its folded ends,
// and apart, in every language and with a stage number of four digits.
TEST_F(EventBar, AStageClearNoteHoldsItsWordsAndItsRewardInsideItsRibbon) {
    for (const char* name : {"UI_MainMenu_MainStageClearStampEvent", "UI_MainMenu_MainStageClearRazorivEvent"}) {
        SCOPED_TRACE(name);
        engine::Node* note = Menu()->CreateEventNote(std::string(name) + ".prefab");
        ASSERT_TRUE(note);
        auto* back = note->FindDeep("Sprite_Back", true)->GetComponent<engine::UISprite>();
        auto* desc = note->FindDeep("Label_Desc", true)->GetComponent<engine::UILabel>();
        engine::Node* reward = note->FindDeep("Reward", true);
        auto* icon = reward->FindDeep("Sprite_Reward", true)->GetComponent<engine::UISprite>();
        const float top = back->GetNode()->LocalPosition().y + back->Size().y / 2 - 13;
        const float bottom = back->GetNode()->LocalPosition().y - back->Size().y / 2 + 13;
        const float iconTop = reward->LocalPosition().y + icon->GetNode()->LocalPosition().y + icon->Size().y / 2;
        const float iconBottom = iconTop - icon->Size().y;
        EXPECT_GE(iconBottom, bottom);
        for (const char* language : {"EN", "JP", "KR", "TW"}) {
            SCOPED_TRACE(language);
            YUUtils::s_languageSource = [language] { return std::string(language); };
            desc->SetText(engine::Format(YUUtils::GetText("event_stage_clear_stamp_3"), 1234));
            Frames(2);
            const float wordsTop = desc->GetNode()->LocalPosition().y + desc->PrintedSize().y / 2;
            const float wordsBottom = wordsTop - desc->PrintedSize().y;
            EXPECT_LE(wordsTop, top + 0.5f) << desc->Text();
            EXPECT_GE(wordsBottom, iconTop - 0.5f) << desc->Text();
            // ... and clear of the ribbon's folded ends, 22 of each side.
            const float half = back->Size().x / 2 - 22;
            EXPECT_LE(desc->PrintedSize().x / 2, half + 0.5f) << desc->Text();
        }
        YUUtils::s_languageSource = [] { return std::string("EN"); };
        engine::DestroyImmediate(note);
    }
}

// The stage-open alert's words and number, however long, stand inside its ribbon clear of the
// picture's margins and rounded ends, in every language and with a stage number of four digits.
TEST_F(EventBar, TheStageOpenAlertHoldsItsWordsAndAFourDigitStage) {
    const bool wasOpen = UIMainMenu::isOpenStage;
    UIMainMenu::isOpenStage = true;
    User().SetLastStage(2650);
    engine::Node* alert = Menu()->GetControl("StageOpenAlert");
    ASSERT_TRUE(alert);
    auto* back = alert->FindDeep("AlertBack", true)->GetComponent<engine::UISprite>();
    auto* words = alert->FindDeep("Label_OpenStage", true)->GetComponent<engine::UILabel>();
    auto* number = alert->FindDeep("Label_OpenLevel", true)->GetComponent<engine::UILabel>();
    for (const char* language : {"EN", "JP", "KR", "TW"}) {
        SCOPED_TRACE(language);
        YUUtils::s_languageSource = [language] { return std::string(language); };
        words->SetText(YUUtils::GetText("text_stageopen_ui"));
        Menu()->UpdateOpenStage();
        Frames(2);
        ASSERT_TRUE(alert->ActiveSelf());
        EXPECT_EQ(number->Text(), "2650");
        // In the alert's own units: the ribbon's ends less its clear margin and cap of 40.
        const float left = back->GetNode()->LocalPosition().x - back->Size().x / 2 + 40;
        const float right = back->GetNode()->LocalPosition().x + back->Size().x / 2 - 40;
        const float wordsLeft = words->GetNode()->LocalPosition().x - words->PrintedSize().x / 2;
        const float wordsRight = words->GetNode()->LocalPosition().x + words->PrintedSize().x / 2;
        const float numberLeft = number->GetNode()->LocalPosition().x - number->PrintedSize().x / 2;
        const float numberRight = number->GetNode()->LocalPosition().x + number->PrintedSize().x / 2;
        EXPECT_GE(wordsLeft, left - 0.5f);
        EXPECT_LE(wordsRight, numberLeft);
        EXPECT_LE(numberRight, right + 0.5f);
    }
    YUUtils::s_languageSource = [] { return std::string("EN"); };
    UIMainMenu::isOpenStage = wasOpen;
}

}  // namespace
