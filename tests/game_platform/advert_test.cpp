// Rewarded adverts through the desktop advert service, and the lobby's gift box over the
// local server.
#include "content/System.pb.h"
#include "engine/core/scene.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "game/content/item_util.h"
#include "game/content/resource_manager.h"
#include "game/platform/admob_manager.h"
#include "local/server/database.h"
#include "local/server/handlers/platform_rules.h"
#include "platform_fixture.h"

namespace {

using platform_test::PlatformTest;

class AdvertTest : public PlatformTest {
protected:
    AdmobManager* Ready() {
        auto* ads = AdmobManager::instance();
        ads->Init();
        EXPECT_TRUE(RunUntil([&] {
            auto* slot = ads->Slot(AdmobType::MainLobby);
            return slot && slot->state() == AdmobState::Loaded;
        }));
        return ads;
    }
    std::string Text(const char* key) { return YUUtils::GetText(key); }
};

TEST_F(AdvertTest, WatchingToTheEndRunsOnlyTheLatestSuccessAndNoPopup) {
    auto* ads = Ready();
    int first = 0, second = 0;
    ads->Show(AdmobType::HeartShop, [&] { ++first; });
    ads->Show(AdmobType::MainLobby, [&] { ++second; });
    Seconds(0.5f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);  // both shows end rewarded; one success slot holds the later action
    EXPECT_EQ(TopMessage(), nullptr);
    // Each closed advert loads again at once.
    EXPECT_TRUE(RunUntil([&] { return ads->Slot(AdmobType::MainLobby)->state() == AdmobState::Loaded; }));
}

// The reports of a shown advert, from its opening to its close, name the adapter that
// served it; an advert that never loaded names none.
TEST_F(AdvertTest, AShownAdvertNamesItsAdapterUntilItCloses) {
    auto ad = device::Get().adverts->NewRewardedAd();
    bool loaded = false;
    std::vector<std::string> names;
    device::AdEvents events;
    events.loaded = [&] { loaded = true; };
    events.opening = [&] { names.push_back(ad->AdapterName()); };
    events.earned = [&](const std::string&, double) { names.push_back(ad->AdapterName()); };
    events.closed = [&] { names.push_back(ad->AdapterName()); };
    EXPECT_EQ(ad->AdapterName(), "");
    ad->Load("unit", events);
    ASSERT_TRUE(RunUntil([&] { return loaded; }));
    ad->Show();
    ASSERT_TRUE(RunUntil([&] { return names.size() == 3; }));
    EXPECT_EQ(names, (std::vector<std::string>(3, "DesktopAdapter")));
}

// Every event of a shown advert reaches the server, in a row: its opening, the reward when it
// was watched to the end, and its close, though the close comes in the frame of the reward and
// the place's claim goes out between them.
TEST_F(AdvertTest, EveryEventOfAShownAdvertIsReported) {
    auto* ads = Ready();
    AdmobManager::s_developmentPhase = false;  // the development place reports nothing
    auto reported = [&](AdmobType place) {
        local::Statement s(server->GetDatabase(), "SELECT state FROM players WHERE user_key = ?");
        s.Bind(1, net->UserKey());
        EXPECT_TRUE(s.Step());
        const local::Json all = local::Json::parse(s.Text(0)).value("adStatus", local::Json::object());
        const local::Json atPlace = all.value(std::to_string(static_cast<int>(place)), local::Json::object());
        std::map<std::string, int> counts;  // by event number
        for (const auto& [status, count] : atPlace.items()) counts[status] = count.get<int>();
        return counts;
    };
    using Counts = std::map<std::string, int>;
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        confirmPanels = watched;
        const AdmobType place = watched ? AdmobType::HeartShop : AdmobType::Quest;
        ASSERT_TRUE(RunUntil([&] { return ads->Slot(place)->state() == AdmobState::Loaded; }));
        ads->Show(place, [&] { net->Request<Velmor::System::GetAllOptionRes>(Velmor::System::GetAllOptionReq()); });
        Seconds(0.5f);
        ASSERT_TRUE(Idle());
        Seconds(0.5f);
        ASSERT_TRUE(Idle());
        const Counts expected = watched ? Counts{{"1", 1}, {"3", 1}, {"4", 1}} : Counts{{"1", 1}, {"3", 1}};
        EXPECT_EQ(reported(place), expected);
    }
    AdmobManager::s_developmentPhase = kApplicationPhase == ApplicationPhase::DEV;
}

TEST_F(AdvertTest, ClosingEarlyShowsTheWatchToTheEndText) {
    auto* ads = Ready();
    confirmPanels = false;
    int success = 0;
    ads->Show(AdmobType::Quest, [&] { ++success; });
    EXPECT_EQ(TopMessageText(), Text("text_ad_common_popup_5"));
    EXPECT_EQ(success, 0);
}

TEST_F(AdvertTest, AShowWhileLoadingWaitsBehindItsPopupThenShows) {
    local::DesktopState().advertLoadFrames = 30;
    auto* ads = AdmobManager::instance();
    ads->Init();
    ASSERT_TRUE(RunUntil([&] { return ads->isInitialized(); }));
    // The slots exist and still load on this frame.
    ASSERT_EQ(ads->Slot(AdmobType::PostBox)->state(), AdmobState::Loading);
    int success = 0;
    ads->Show(AdmobType::PostBox, [&] { ++success; });
    Frames(5);
    EXPECT_NE(Popup("UI_AdMessagePopup"), nullptr);
    EXPECT_EQ(success, 0);
    ASSERT_TRUE(RunUntil([&] { return success == 1; }));
    Frames(2);
    EXPECT_EQ(Popup("UI_AdMessagePopup"), nullptr);
}

TEST_F(AdvertTest, CancellingTheWaitShowsNothing) {
    local::DesktopState().advertLoadFrames = 60;
    auto* ads = AdmobManager::instance();
    ads->Init();
    ASSERT_TRUE(RunUntil([&] { return ads->isInitialized(); }));
    int success = 0;
    ads->Show(AdmobType::PostBox, [&] { ++success; });
    Seconds(0.5f);
    ASSERT_TRUE(Tap(Popup("UI_AdMessagePopup"), "Cancel_Button"));
    Seconds(1.5f);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(Count("advert:show"), 0);
    EXPECT_EQ(TopMessage(), nullptr);
}

TEST_F(AdvertTest, ASlotRetriesThreeTimesInItsLifeThenFailsAtOnce) {
    local::DesktopState().advertLoadFailures = 100;
    auto* ads = AdmobManager::instance();
    ads->Init();
    ASSERT_TRUE(RunUntil([&] { return ads->isInitialized(); }));
    auto* slot = ads->Slot(AdmobType::Quest);
    ASSERT_TRUE(RunUntil([&] { return slot->state() == AdmobState::FailedToLoad; }));
    EXPECT_EQ(slot->retryCount(), 4);
    EXPECT_EQ(slot->error(), "no fill");
    // A show starts one new load and answers the failure text at once.
    int success = 0;
    ads->Show(AdmobType::Quest, [&] { ++success; });
    EXPECT_EQ(TopMessageText(), Text("text_ad_common_popup_2"));
    EXPECT_EQ(slot->state(), AdmobState::FailedToLoad);  // no retries are left
    EXPECT_EQ(slot->retryCount(), 5);
    EXPECT_EQ(success, 0);
}

TEST_F(AdvertTest, AFailedShowKeepsFailingWithoutAReload) {
    auto* ads = Ready();
    local::DesktopState().advertShowFails = true;
    ads->Show(AdmobType::MainLobby, [] {});
    EXPECT_EQ(TopMessageText(), Text("text_ad_common_popup_2"));
    EXPECT_EQ(ads->Slot(AdmobType::MainLobby)->state(), AdmobState::FailedToShow);
}

TEST_F(AdvertTest, ShowingBeforeInitialisationFails) {
    int success = 0;
    AdmobManager::instance()->Show(AdmobType::MainLobby, [&] { ++success; });
    EXPECT_EQ(TopMessageText(), Text("text_ad_common_popup_2"));
    EXPECT_EQ(success, 0);
}

TEST_F(AdvertTest, TheGiftBoxGrantsAGiftThenWaits) {
    Ready();
    // The server's clock stands still, so the wait it answers is the whole wait.
    serverMillis = 1'800'000'000'000;
    int64_t lobbyWait = -1;
    AdmobManager::s_updateAdvertisementTime = [&](int64_t ms) { lobbyWait = ms; };
    UIAdGiftBoxPopup::RequestEnter();
    ASSERT_TRUE(Idle());
    auto* box = Popup("UI_AdGiftBoxPopup");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(lobbyWait, 0);
    EXPECT_TRUE(box->GetControl("Button_Confirm")->ActiveInHierarchy());
    EXPECT_FALSE(box->GetControl("Button_Disable")->ActiveInHierarchy());
    int gems = UserDataManager::instance()->GetGemCount();
    Seconds(0.6f);
    ASSERT_TRUE(Tap(box, "Button_Confirm"));
    ASSERT_TRUE(RunUntil([&] { return Popup("UI_AdGiftBoxRewardPopup") != nullptr; }));
    auto* reward = Popup("UI_AdGiftBoxRewardPopup");
    EXPECT_EQ(app_test::AppTest::Text(reward, "Label_RewardCount"), "x2");
    EXPECT_EQ(UserDataManager::instance()->GetGemCount(), gems + 2);
    EXPECT_EQ(lobbyWait, local::platform::kAdGiftBoxWaitMillis);
    Seconds(0.6f);
    EXPECT_EQ(Popup("UI_AdGiftBoxPopup"), nullptr);
    // The gift's push reaches the status bar at once: the box holds no count back.
    EXPECT_EQ(UserDataManager::instance()->GetGemDisplayCount(), gems + 2);
    EXPECT_TRUE(UserDataManager::instance()->GetGNBDisplayUpdate());
    ASSERT_TRUE(Tap(reward, "Button_Confirm"));
    ASSERT_TRUE(RunUntil([&] { return Popup("UI_AdGiftBoxRewardPopup") == nullptr; }));

    // Entered again, the box counts down on its disabled button.
    UIAdGiftBoxPopup::RequestEnter();
    ASSERT_TRUE(Idle());
    box = Popup("UI_AdGiftBoxPopup");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->GetControl("Button_Confirm")->ActiveInHierarchy());
    EXPECT_EQ(app_test::AppTest::Text(box, "Button_Label_Disable"), YUUtils::GetTextFormat("text_ad_gift_main_8", 2));
    EXPECT_EQ(app_test::AppTest::Text(box, "Button_Label_AdTime"), "00:10:00");
    AdmobManager::s_updateAdvertisementTime = nullptr;
}

// Through a day of gifts the waiting box names the next gift while one is left, and says all
// are taken exactly when the server gives no more before the next day.
TEST_F(AdvertTest, TheGiftBoxSaysAllAreTakenOnlyWhenNoneIsLeft) {
    constexpr int64_t kDay = 24LL * 3600 * 1000;
    serverMillis = 1'800'000'000'000;
    for (int taken = 1; taken <= local::platform::kAdGiftBoxStepsPerDay; ++taken) {
        SCOPED_TRACE(taken);
        bool granted = false;
        net->Request<Velmor::System::AdGiftBoxRewardRes>(
            Velmor::System::AdGiftBoxRewardReq(),
            [&](const Velmor::System::AdGiftBoxRewardRes& res) { granted = res.reward().itemqty() > 0; });
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(granted);
        UIAdGiftBoxPopup::RequestEnter();
        ASSERT_TRUE(Idle());
        auto* box = Popup("UI_AdGiftBoxPopup");
        ASSERT_NE(box, nullptr);
        const bool last = taken == local::platform::kAdGiftBoxStepsPerDay;
        EXPECT_EQ(app_test::AppTest::Text(box, "Button_Label_Disable"),
                  last ? Text("text_ad_gift_main_9") : YUUtils::GetTextFormat("text_ad_gift_main_8", taken + 1));
        // The last wait runs to the next day, every other one is the wait between two gifts.
        const int64_t now = serverMillis;
        EXPECT_EQ(app_test::AppTest::Text(box, "Button_Label_AdTime"),
                  AdTimeText(last ? (now / kDay + 1) * kDay - now : local::platform::kAdGiftBoxWaitMillis));
        box->OnCloseUINow();
        Frames(2);
        serverMillis += local::platform::kAdGiftBoxWaitMillis;
    }
}

TEST_F(AdvertTest, TheGiftBoxFromItsEighthStepShowsItsFinalText) {
    auto* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_AdGiftBoxPopup", E_UI_CREATE_MODE_ADDITIVE);
    auto* box = dynamic_cast<UIAdGiftBoxPopup*>(ui);
    ASSERT_NE(box, nullptr);
    Velmor::System::AdGiftBoxEnterRes res;
    res.set_step(8);
    res.set_remainmills(3'723'000);
    box->SetInfo(res);
    Frames(1);
    EXPECT_EQ(app_test::AppTest::Text(box, "Button_Label_Disable"), Text("text_ad_gift_main_9"));
    EXPECT_EQ(app_test::AppTest::Text(box, "Button_Label_AdTime"), "01:02:03");
    // Whole seconds, hours and minutes of the time left, as a clock reads: a part second is
    // not a second, and a whole day is not shown.
    const std::pair<int64_t, const char*> clocks[] = {
        {3'500, "00:00:03"},      {999, "00:00:00"},        {60'999, "00:01:00"},
        {86'399'999, "23:59:59"}, {90'061'000, "01:01:01"},
    };
    for (auto [millis, text] : clocks) EXPECT_EQ(AdTimeText(millis), text) << millis;
}

// The gift's picture: a costume on the character frame, any other item as its big icon, and
// so is a character whose picture the bundles lack (a level-up bottle).
TEST_F(AdvertTest, TheGiftPopupShowsACostumeOnItsFrameAndAnItemAsItsIcon) {
    engine::Image dot;
    dot.width = dot.height = 4;
    dot.rgba.assign(4 * 4 * 4, 200);
    auto* content = engine::Scenes::Active()->CreateRoot("Content")->AddComponent<ToolResourceManager>();
    content->lstObject().emplace_back(ItemUtil::GetSpriteName(Velmor::Enum::CHARACTER_ITEM, 1) + ".png",
                                      std::make_shared<const engine::Bytes>(dot.EncodePng()));
    struct Case {
        Velmor::Enum::ItemType type;
        int sid, qty;
        bool costume;
    };
    for (const Case& c :
         {Case{Velmor::Enum::CHARACTER_ITEM, 1, 1, true}, Case{Velmor::Enum::CHARACTER_ITEM, 94, 2, false},
          Case{Velmor::Enum::GEM_ITEM, 1, 30, false}}) {
        auto* ui = dynamic_cast<UIAdGiftBoxRewardPopup*>(
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_AdGiftBoxRewardPopup", E_UI_CREATE_MODE_ADDITIVE));
        ASSERT_NE(ui, nullptr);
        Velmor::System::AdGiftBoxRewardRes res;
        res.mutable_reward()->set_itemtype(c.type);
        res.mutable_reward()->set_itemsid(c.sid);
        res.mutable_reward()->set_itemqty(c.qty);
        ui->SetInfo(res);
        EXPECT_EQ(ui->GetControl("Texture_Char")->ActiveSelf(), c.costume) << c.type << "/" << c.sid;
        EXPECT_EQ(ui->GetControl("Sprite_Reward")->ActiveSelf(), !c.costume) << c.type << "/" << c.sid;
        EXPECT_EQ(app_test::AppTest::Text(ui, "Label_RewardCount"), "x" + std::to_string(c.qty));
        if (!c.costume) {
            auto* icon = ui->GetControl("Sprite_Reward")->GetComponent<engine::UISprite>();
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->SpriteName(), ItemUtil::GetBigSpriteName(&res.reward()));
        }
        ui->OnCloseUINow();
        Frames(2);
    }
}

}  // namespace
