// The facade over the stand-in kit: the catalogue in batches, what a failed or impossible
// purchase shows and reports, and the notice check at login.
#include <fstream>
#include <optional>

#include "content/Auth.pb.h"
#include "content/Store.pb.h"
#include "engine/core/log.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/core/preferences.h"
#include "game/core/user_data_manager.h"
#include "game/kit/kit_auth.h"
#include "game/kit/kit_billing.h"
#include "game/kit/kit_push.h"
#include "game/kit/kit_root.h"
#include "game/platform/bqn_manager.h"
#include "game/platform/platform_manager.h"
#include "game/ui/yu_utils.h"
#include "platform_fixture.h"

namespace {

using platform_test::PlatformTest;

class KitFacadeTest : public PlatformTest {
protected:
    // The kit started on these settings.
    void StartKit(Orvane::Json settings) {
        PlatformManager::ConfigureKit({(dir / "kit").string(), std::move(settings)});
        auto config = std::make_shared<Orvane::OrvaneConfiguration>(std::string("QZMVTA"));
        std::optional<bool> started;
        Orvane::OrvaneSDK::getInstance()->initialize(config, [&](bool ok, Orvane::Ptr<Orvane::NotificationPayload>,
                                                                 Orvane::Ptr<Orvane::Error>) { started = ok; });
        ASSERT_TRUE(RunUntil([&] { return started.has_value(); }));
        ASSERT_TRUE(*started);
    }
    static std::string Id(int i) { return "pack_" + std::to_string(i); }
};

// 45 ids go out as 20, 20 and 5; an id the store leaves out is dropped with its batch, so the
// walk ends; a second start while one runs is ignored.
TEST_F(KitFacadeTest, TheCatalogueWalksEveryBatchToItsEnd) {
    Orvane::Json products = Orvane::Json::array();
    std::vector<std::string> ids;
    for (int i = 0; i < 45; ++i) {
        ids.push_back(Id(i));
        if (i != 7) products.push_back({{"productId", Id(i)}, {"price", "0.99"}, {"displayPrice", "$0.99"}});
    }
    StartKit({{"products", products}});
    auto& facade = PlatformManager::instance();
    facade.dicProduct({});
    facade.inappBillingSupported(true);
    int done = 0, second = 0;
    facade.RequestProductListAsync(ids, [&] { ++done; });
    facade.RequestProductListAsync(ids, [&] { ++second; });
    ASSERT_TRUE(RunUntil([&] { return done == 1; }));
    Frames(5);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(facade.dicProduct().size(), 44u);
    EXPECT_EQ(facade.dicProduct().at(Id(44)).displayPrice, "$0.99");
    EXPECT_TRUE(facade.readyToPurcase());
}

// A cancel and a refusal each show their own text before the caller hears of it, with the
// return parameter as it was passed; without billing the store still gets its answer.
TEST_F(KitFacadeTest, FailedPurchasesShowTheirTextAndAnswerTheCaller) {
    struct Case {
        Orvane::Json settings;
        const char* text;
        int32_t code;
        const char* ribbon;  // the player's own cancel is a notice, a refusal an error
    };
    const Case cases[] = {
        {{{"purchase", "cancel"}}, "text_gem_shop_5", -62273, "gadget_ribbon_pink"},
        {{{"purchase", "fail"}}, "text_gem_shop_8", -62305, "gadget_ribbon_red"},
        {{{"missingServices", {4}}}, "text_gem_shop_8", -3841, "gadget_ribbon_red"},
    };
    for (const auto& c : cases) {
        StartKit(c.settings);
        std::optional<std::pair<std::string, int32_t>> failed;
        bool completed = false;
        PlatformManager::instance().IABPurchase(
            "gem_1", "MO7", PlatformManager::billingCpId, "mabrel.aos.gem_pack_01",
            [&](const std::string&) { completed = true; },
            [&](const std::string& param, int32_t code) { failed.emplace(param, code); });
        ASSERT_TRUE(RunUntil([&] { return failed.has_value(); })) << c.text;
        EXPECT_FALSE(completed);
        EXPECT_EQ(failed->first, R"({"PackageId":"gem_1","ShopOrderId":"MO7"})");
        EXPECT_EQ(failed->second, c.code);
        EXPECT_EQ(TopMessageText(), YUUtils::GetText(c.text));
        EXPECT_EQ(TopMessage()->GetControl("Sprite_Ribbon")->GetComponent<engine::UISprite>()->SpriteName(), c.ribbon);
        ConfirmMessage();
        Frames(5);
        Orvane::OrvanePINVOKE::Desktop_shutdown();
    }
}

// A start-up without a connection offers to leave on the left and to retry on the right; a
// second start-up asked for meanwhile goes on once the first has ended, however it ended.
TEST_F(KitFacadeTest, AStartUpWithoutAConnectionOffersLeaveAndRetry) {
    int restarts = 0;
    PlatformHooks::Get().restartToLogin = [&] { ++restarts; };
    for (const char* press : {"Lhs", "Rhs"}) {
        SCOPED_TRACE(press);
        restarts = 0;
        PlatformManager::ConfigureKit({(dir / "kit").string(), {{"errors", {{"initialize", -163}}}}});
        std::optional<bool> first, second;
        auto& facade = PlatformManager::instance();
        // Both start-ups are asked before the kit can answer the first.
        Orvane::OrvanePINVOKE::Desktop_setManualPump(1);
        facade.Initialize([&](bool ok) { first = ok; });
        facade.Initialize([&](bool ok) { second = ok; });
        Orvane::OrvanePINVOKE::Desktop_setManualPump(0);
        UIMessagePopup* popup = AwaitMessage();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(TopMessageText(), YUUtils::GetText("err_notconntected"));
        EXPECT_EQ(Text(popup, "Label_LeftButton"), YUUtils::GetText("bqn_btn_exit"));
        EXPECT_EQ(Text(popup, "Label_RightButton"), YUUtils::GetText("err_timeout_retry"));
        // The kit waits before it starts again; a loaded machine may take long over it.
        ASSERT_TRUE(RunUntil([&] { return second.has_value(); }, 90));
        EXPECT_TRUE(*second);
        EXPECT_FALSE(first.has_value());
        EXPECT_TRUE(Tap(popup, press));
        Seconds(0.5f);
        const bool retried = std::string(press) == "Rhs";
        EXPECT_EQ(restarts, retried ? 0 : 1);
        // A retry starts the kit again, which fails again and asks again.
        if (retried) EXPECT_EQ(TopMessageText(), YUUtils::GetText("err_notconntected"));
        EXPECT_FALSE(first.has_value());
        Orvane::OrvanePINVOKE::Desktop_shutdown();
    }
    PlatformHooks::Get().restartToLogin = nullptr;
}

// The kit speaks the player's language, whatever the texts are read in; a code the game
// does not know leaves it in Japanese.
TEST_F(KitFacadeTest, TheKitSpeaksThePlayersLanguage) {
    StartKit({});
    auto* user = UserDataManager::instance();
    ASSERT_NE(user, nullptr);
    auto& facade = PlatformManager::instance();
    const std::pair<const char*, Orvane::OrvaneLanguage> cases[] = {{"EN", Orvane::OrvaneEnglish},
                                                                    {"TW", Orvane::OrvaneChineseTraditional},
                                                                    {"KR", Orvane::OrvaneKorean},
                                                                    {"XX", Orvane::OrvaneJapanese}};
    for (const auto& [code, language] : cases) {
        SCOPED_TRACE(code);
        user->m_strLocalization = code;
        facade.SetUILanguage();
        EXPECT_EQ(Orvane::OrvaneSDK::getInstance()->getUILanguage(), language);
    }
    Orvane::OrvanePINVOKE::Desktop_shutdown();
}

// When the kit asks whether to reset the device's guest account, the facade says no: a
// guest who signs in again keeps the same account.
TEST_F(KitFacadeTest, AGuestAccountIsNeverReset) {
    StartKit({{"resetGuest", true}});
    PlatformManager::DestroyInstance();  // a new facade registers its handlers with this kit
    auto& facade = PlatformManager::instance();
    std::vector<std::string> keys;
    for (int i = 0; i < 2; ++i) {
        std::optional<bool> signedIn;
        facade.Auth(AuthProviderGuest, [&](bool ok) { signedIn = ok; });
        ASSERT_TRUE(RunUntil([&] { return signedIn.has_value(); }));
        ASSERT_TRUE(*signedIn);
        keys.push_back(facade.userKey());
        facade.Signout(false);
        ASSERT_TRUE(RunUntil([&] { return facade.accessToken().empty(); }));
    }
    EXPECT_FALSE(keys[0].empty());
    EXPECT_EQ(keys[1], keys[0]);
    Orvane::OrvanePINVOKE::Desktop_shutdown();
}

// A maintenance notice lets a whitelisted device go on by its right button and leads out by
// the left one; any other device gets one OK that leads out, as the back key does, so the
// login never waits for ever. A system message has one OK that lets the game go on.
TEST_F(KitFacadeTest, NoticesOfferTheirOwnButtons) {
    struct Case {
        int type;
        bool whitelist;
        const char* press;  // the button pressed, or "" for the back key
        const char* left;   // the pair's labels; "" when one OK button stands alone
        const char* right;
        std::optional<bool> answer;
        int restarts;
    };
    const Case cases[] = {
        {1, true, "Rhs", "bqn_btn_exit", "bqn_btn_whitelist", true, 0},
        {1, true, "Lhs", "bqn_btn_exit", "bqn_btn_whitelist", std::nullopt, 1},
        {1, false, "Confirm_Button", "", "", std::nullopt, 1},
        {1, false, "", "", "", std::nullopt, 1},
        {3, false, "Confirm_Button", "", "", true, 0},
    };
    int restarts = 0;
    PlatformHooks::Get().restartToLogin = [&] { ++restarts; };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " whitelist " << c.whitelist << " " << c.press);
        restarts = 0;
        const Orvane::Json notice = {{"noticeId", 3}, {"revision", 1}, {"type", c.type},
                                     {"status", 0},   {"link", ""},    {"content", "Closed for now."}};
        StartKit({{"whitelist", c.whitelist}, {"notices", {notice}}});
        std::optional<bool> answer;
        BQNManager::UpdateNotice([&](bool ok) { answer = ok; });
        ASSERT_NE(AwaitMessage(), nullptr);
        UIMessagePopup* popup = TopMessage();
        EXPECT_EQ(TopMessageText(), "Closed for now.");
        const bool pair = *c.left != 0;
        EXPECT_EQ(popup->GetControl("Confirm_Button")->ActiveInHierarchy(), !pair);
        EXPECT_EQ(popup->GetControl("Rhs")->ActiveInHierarchy(), pair);
        EXPECT_FALSE(popup->GetControl("Close_Button")->ActiveInHierarchy());
        if (pair) {
            EXPECT_EQ(Text(popup, "Label_LeftButton"), YUUtils::GetText(c.left));
            EXPECT_EQ(Text(popup, "Label_RightButton"), YUUtils::GetText(c.right));
        } else {
            EXPECT_EQ(Text(popup, "Label_Confirm"), YUUtils::GetText("cm_bt_ok"));
        }
        if (*c.press)
            EXPECT_TRUE(Tap(popup, c.press));
        else
            BackKey();
        Seconds(0.5f);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(restarts, c.restarts);
        Orvane::OrvanePINVOKE::Desktop_shutdown();
    }
    PlatformHooks::Get().restartToLogin = nullptr;
}

// A maintenance notice's link is marked under its text: a tap on the link's words opens it in
// the browser, a tap elsewhere on the message opens nothing, and a link that is no web address
// is never opened.
TEST_F(KitFacadeTest, AMaintenanceLinkOpensFromItsOwnWordsOnly) {
    PlatformHooks::Get().restartToLogin = [] {};
    for (const std::string link : {"https://mabrel.example/news", "file:///etc/passwd"}) {
        SCOPED_TRACE(link);
        const Orvane::Json notice = {{"noticeId", 4}, {"revision", 1}, {"type", 1},
                                     {"status", 0},   {"link", link},  {"content", "Closed for now."}};
        StartKit({{"notices", {notice}}});
        BQNManager::UpdateNotice([](bool) {});
        ASSERT_NE(AwaitMessage(), nullptr);
        UIMessagePopup* popup = TopMessage();
        engine::UILabel* label = popup->GetLabel("Label_Message");
        ASSERT_NE(label, nullptr);
        Frames(2);
        // The printed link, found on the message as a finger would find it.
        std::optional<engine::Vec2> onLink;
        const engine::Vec2 half = label->Size() * 0.5f;
        for (float y = -half.y; y <= half.y && !onLink; y += 4)
            for (float x = -half.x; x <= half.x && !onLink; x += 4) {
                const engine::Vec2 world = label->GetNode()->LocalToWorld(engine::Vec2(x, y));
                if (!label->GetUrlAtPosition(world).empty()) onLink = world;
            }
        ASSERT_TRUE(onLink.has_value());
        auto tapAt = [&](engine::Vec2 world) {
            const engine::Vec2 at = engine::Camera::Main()->WorldToScreen(world);
            engine::Input::InjectPointerMove(at);
            Frames(1);
            engine::Input::InjectPointerButton(0, true, at);
            Frames(1);
            engine::Input::InjectPointerButton(0, false, at);
            Frames(2);
        };
        const auto& opened = local::DesktopState().opened;
        const size_t before = opened.size();
        // The message's first line is no link.
        tapAt(label->GetNode()->LocalToWorld(engine::Vec2(0, half.y - 20)));
        EXPECT_EQ(opened.size(), before);
        tapAt(*onLink);
        const bool web = link.starts_with("https://");
        ASSERT_EQ(opened.size(), before + (web ? 1 : 0));
        if (web) EXPECT_EQ(opened.back(), link);
        EXPECT_EQ(TopMessage(), popup);  // the notice stays for its answer
        EXPECT_TRUE(Tap(popup, "Confirm_Button"));
        Seconds(0.5f);
        Orvane::OrvanePINVOKE::Desktop_shutdown();
    }
    PlatformHooks::Get().restartToLogin = nullptr;
}

// The walk acts on the first opened notice of a known type and on nothing after it. A forced
// update keeps the player on its popup, one centred button leading to the store; an optional
// update shows once per revision, its "Later" letting the game go on.
TEST_F(KitFacadeTest, UpdatesShowOncePerRevisionAndTheWalkStopsAtTheFirstNoticeActedOn) {
    const std::string store = "https://store.example/mabrel";
    auto notice = [](int id, int revision, int type, int status, const char* content) {
        return Orvane::Json{{"noticeId", id},   {"revision", revision}, {"type", type},
                            {"status", status}, {"link", ""},           {"content", content}};
    };
    auto check = [&](std::vector<Orvane::Json> notices) {
        std::optional<bool> answer;
        BQNManager::HandleNotices({{"appInfo", {{"marketBrowserLink", store}}}, {"notices", notices}},
                                  [&](bool ok) { answer = ok; });
        Frames(3);
        return answer;
    };
    auto closeUpdate = [&] {
        if (UIBqnUpdatePopup::instance) UIBqnUpdatePopup::instance->OnCloseUINow();
        Seconds(0.3f);
    };
    for (const char* key : {"BQN_IS_SHOW_7_1", "BQN_IS_SHOW_7_2"}) Preferences::DeleteKey(key);

    // Nothing that applies: suspended, deleted and unknown types (below the known ones too)
    // answer at once.
    EXPECT_EQ(check({notice(1, 1, 3, 1, "a"), notice(2, 1, 0, 2, "b"), notice(3, 1, 4, 0, "c"), notice(4, 1, 5, 0, "d"),
                     notice(5, 1, 99, 0, "e"), notice(10, 1, -1, 0, "f")}),
              true);
    EXPECT_EQ(TopMessage(), nullptr);
    EXPECT_EQ(UIBqnUpdatePopup::instance, nullptr);

    // A system message before a forced update: only the message, and its OK goes on.
    std::optional<bool> answer;
    BQNManager::HandleNotices({{"notices", {notice(6, 1, 3, 0, "Hello."), notice(8, 1, 0, 0, "Update now.")}}},
                              [&](bool ok) { answer = ok; });
    EXPECT_EQ(TopMessageText(), "Hello.");
    EXPECT_TRUE(ConfirmMessage());
    EXPECT_EQ(answer, true);
    EXPECT_EQ(UIBqnUpdatePopup::instance, nullptr);

    // A forced update: one centred button, the store opens and the popup stays.
    EXPECT_EQ(check({notice(8, 1, 0, 0, "Update now.")}), std::nullopt);
    UIBqnUpdatePopup* popup = UIBqnUpdatePopup::instance;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Text(popup, "Label_Message"), "Update now.");
    EXPECT_EQ(Text(popup, "Label_YesButton"), YUUtils::GetText("bqn_btn_update"));
    EXPECT_FALSE(popup->GetControl("No_Button")->ActiveInHierarchy());
    EXPECT_EQ(popup->GetControl("Yes_Button")->LocalPosition().x, 0);
    EXPECT_EQ(popup->GetControl("Yes_Button")->LocalPosition().y, -67);
    EXPECT_TRUE(Tap(popup, "Yes_Button"));
    Seconds(0.3f);
    const auto& opened = local::DesktopState().opened;
    EXPECT_EQ(std::count(opened.begin(), opened.end(), store), 1);
    EXPECT_EQ(UIBqnUpdatePopup::instance, popup);
    closeUpdate();

    // An optional update: "Later" answers and closes; shown once, then passed over for the
    // system message after it, until its revision changes.
    struct Case {
        int revision;
        bool popup;
    };
    for (const Case c : {Case{1, true}, Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.revision);
        answer.reset();
        BQNManager::HandleNotices(
            {{"notices", {notice(7, c.revision, 2, 0, "A new version."), notice(9, 1, 3, 0, "Hi.")}}}, [&](bool ok) {
                answer = ok;
                // "Later" answers while its popup still stands; it closes after.
                auto* standing = UIBqnUpdatePopup::instance;
                if (c.popup) EXPECT_TRUE(standing && !standing->IsDestroying() && !standing->GetNode()->IsDestroying());
            });
        Frames(3);
        if (!c.popup) {
            EXPECT_EQ(UIBqnUpdatePopup::instance, nullptr);
            EXPECT_EQ(TopMessageText(), "Hi.");
            EXPECT_TRUE(ConfirmMessage());
            EXPECT_EQ(answer, true);
            continue;
        }
        popup = UIBqnUpdatePopup::instance;
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Text(popup, "Label_NoButton"), YUUtils::GetText("bqn_btn_later"));
        EXPECT_TRUE(popup->GetControl("No_Button")->ActiveInHierarchy());
        EXPECT_TRUE(Tap(popup, "No_Button"));
        Seconds(0.3f);
        EXPECT_EQ(answer, true);
        EXPECT_EQ(UIBqnUpdatePopup::instance, nullptr);
        EXPECT_EQ(TopMessage(), nullptr);
    }
}

// The settings' push switches: the night switch is read from the extended status alone, and a
// kit without a push service answers none of the four calls (no failure to show).
TEST_F(KitFacadeTest, PushSwitchesReadTheNightStatusAndAKitWithoutPushAnswersNothing) {
    auto& facade = PlatformManager::instance();
    StartKit({});
    std::optional<bool> set, setNight, day, night;
    facade.SetPushStatus(false, [&](bool ok) { set = ok; });
    facade.SetNightPushStatus(true, [&](bool ok) { setNight = ok; });
    ASSERT_TRUE(RunUntil([&] { return set && setNight; }));
    EXPECT_TRUE(*set && *setNight);
    // Off is the kit's 2, never its 0 ("unknown"), which reads back as off all the same.
    std::ifstream stored(dir / "kit" / "accounts.json");
    const Orvane::Json push = Orvane::Json::parse(stored).at("push");
    EXPECT_EQ(push.at("status"), 2);
    EXPECT_EQ(push.at("night"), 1);
    facade.GetPushStatus([&](bool on) { day = on; });
    facade.GetNightPushStatus([&](bool on) { night = on; });
    ASSERT_TRUE(RunUntil([&] { return day && night; }));
    EXPECT_FALSE(*day);
    EXPECT_TRUE(*night);
    Orvane::OrvanePINVOKE::Desktop_shutdown();

    StartKit({{"missingServices", {static_cast<int>(Orvane::ServicePush)}}});
    int answers = 0;
    facade.SetPushStatus(true, [&](bool) { ++answers; });
    facade.SetNightPushStatus(true, [&](bool) { ++answers; });
    facade.GetPushStatus([&](bool) { ++answers; });
    facade.GetNightPushStatus([&](bool) { ++answers; });
    Seconds(0.5f);
    EXPECT_EQ(answers, 0);
    Orvane::OrvanePINVOKE::Desktop_shutdown();
}

// The friends who play: their keys reach the caller first; a failed look-up of their profiles
// afterwards is no failure of the login and leaves the error the login may show untouched.
TEST_F(KitFacadeTest, GameFriendsAnswerTheirKeysAndAFailedProfileLookUpRecordsNothing) {
    StartKit({{"friends", {{{"userKey", "b"}, {"displayName", "Bo"}}, {{"userKey", "a"}, {"displayName", "Al"}}}},
              {"errors", {{"getGameFriends", 7}}}});
    std::optional<bool> signedIn;
    Orvane::AuthManager::getInstance()->signIn(Orvane::AuthProviderOVVO,
                                               [&](bool ok, Orvane::Ptr<Orvane::Error>) { signedIn = ok; });
    ASSERT_TRUE(RunUntil([&] { return signedIn.has_value(); }));
    ASSERT_TRUE(*signedIn);
    PlatformExtension::errorCode = 0;
    PlatformExtension::errorMessage.clear();
    std::optional<std::optional<std::vector<std::string>>> keys;
    PlatformManager::instance().GetGameFriends([&](const std::optional<std::vector<std::string>>& k) { keys = k; });
    ASSERT_TRUE(RunUntil([&] { return keys.has_value(); }));
    ASSERT_TRUE(keys->has_value());
    EXPECT_EQ(**keys, (std::vector<std::string>{"b", "a"}));
    Seconds(0.5f);
    EXPECT_EQ(PlatformExtension::errorCode, 0);
    EXPECT_TRUE(PlatformExtension::errorMessage.empty());
    Orvane::OrvanePINVOKE::Desktop_shutdown();
}

// The end of billing: ahead, a purchase first names the day it ends (from the announced
// moment) and goes on only on OK; once the time left has run out, purchases are refused and
// the warning is not shown. Noon UTC on the 14th is the 14th in every zone.
TEST_F(KitFacadeTest, TheEndOfBillingWarnsBeforeAndRefusesAfter) {
    auto& facade = PlatformManager::instance();
    EXPECT_TRUE(facade.isPurchasePossible());
    Velmor::Store::EndOfBillingPush push;
    push.set_endepochmills(1805025600000);  // 2027-03-14 12:00 UTC
    push.set_remainmills(3'600'000);
    facade.SetEndEpochMills(push);
    EXPECT_TRUE(facade.isPurchasePossible());
    for (const char* button : {"Lhs", "Rhs"}) {
        std::optional<bool> answer;
        facade.CheckEndDate([&](bool go) { answer = go; });
        EXPECT_EQ(TopMessageText(), engine::Format(YUUtils::GetText("text_fin_pay_popup_1"), 3, 14));
        EXPECT_FALSE(answer.has_value());
        ASSERT_TRUE(Tap(TopMessage(), button)) << button;
        Seconds(1.5f);
        ASSERT_TRUE(answer.has_value()) << button;
        EXPECT_EQ(*answer, std::string(button) == "Rhs") << button;
    }
    push.set_remainmills(0);
    facade.SetEndEpochMills(push);
    EXPECT_FALSE(facade.isPurchasePossible());
    std::optional<bool> answer;
    facade.CheckEndDate([&](bool go) { answer = go; });
    ASSERT_TRUE(answer.has_value());  // at once, before the call returns
    EXPECT_TRUE(*answer);
    Frames(5);
    EXPECT_EQ(TopMessage(), nullptr);
}

// A caught exception reaches the kit's log collection once, as a fatal record filed under the
// player's key: its text is the message and the place that caught it the location; other
// entries are not sent.
TEST_F(KitFacadeTest, ExceptionsReachTheLogCollectionWithTheirPlace) {
    StartKit({});
    std::optional<bool> signedIn;
    Orvane::AuthManager::getInstance()->signIn(Orvane::AuthProviderGuest,
                                               [&](bool ok, Orvane::Ptr<Orvane::Error>) { signedIn = ok; });
    ASSERT_TRUE(RunUntil([&] { return signedIn.has_value(); }));
    auto& facade = PlatformManager::instance();
    engine::Log::Error("not an exception");
    engine::Log::Exception("routine Refill", "bad index: 12");
    std::ifstream file(dir / "kit" / "collected.log");
    std::vector<Orvane::Json> records;
    for (std::string line; std::getline(file, line);) records.push_back(Orvane::Json::parse(line));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["level"], 4);
    EXPECT_EQ(records[0]["stability"], facade.userKey());
    EXPECT_FALSE(facade.userKey().empty());
    EXPECT_EQ(records[0]["code"], "Exception");
    EXPECT_EQ(records[0]["message"], "bad index: 12");
    EXPECT_EQ(records[0]["location"], "routine Refill");
    engine::Log::ResetExceptionCount();
    Orvane::OrvanePINVOKE::Desktop_shutdown();
}

// The login request takes the device's fields, the analytics ids and the market from the
// kit's device details and the carrier from its telephony details: a device that tells
// neither leaves them empty and the OS type at its default; the account's fields come from
// the sign-in all the same.
TEST_F(KitFacadeTest, TheLoginRequestTakesWhatTheDeviceTells) {
    struct Case {
        bool device, telephony;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "device " << c.device << ", telephony " << c.telephony);
        StartKit({{"deviceDetails", c.device}, {"telephony", c.telephony}});
        std::optional<bool> signedIn;
        Orvane::AuthManager::getInstance()->signIn(Orvane::AuthProviderGuest,
                                                   [&](bool ok, Orvane::Ptr<Orvane::Error>) { signedIn = ok; });
        ASSERT_TRUE(RunUntil([&] { return signedIn.has_value(); }));
        Velmor::Auth::LoginReq req;
        PlatformManager::instance().SetMetrovaInfo(req);
        EXPECT_EQ(req.osver(), c.device ? "1.0" : "");
        EXPECT_EQ(req.devicename(), c.device ? "desktop-device" : "");
        EXPECT_EQ(req.country(), c.device ? "JP" : "");
        EXPECT_EQ(req.language(), c.device ? "ja" : "");
        EXPECT_EQ(req.market(), c.device ? "gp" : "");
        EXPECT_EQ(req.metrovaterminalid().empty(), !c.device);
        EXPECT_EQ(req.metrovasdkver().empty(), !c.device);
        EXPECT_EQ(req.ostype(), c.device ? static_cast<Velmor::Enum::OSType>(2) : Velmor::Auth::LoginReq().ostype());
        EXPECT_EQ(req.carrier(), c.telephony ? "440/10" : "");
        EXPECT_EQ(req.providerid(), "AuthProviderGuest");
        Orvane::OrvanePINVOKE::Desktop_shutdown();
    }
}

// Every failure code the kit names for its start-up, sign-in, push and billing reads as its
// own text; a code the table lacks reads as the table's missing-key text.
TEST_F(KitFacadeTest, EveryNamedKitErrorHasItsOwnText) {
    using Orvane::OrvaneSDK, Orvane::AuthManager, Orvane::PushService;
    std::vector<int32_t> codes = {
        OrvaneSDK::AlreadyInitializingError,
        OrvaneSDK::ContextInitializationError,
        OrvaneSDK::VipSelectorRequestFailedError,
        OrvaneSDK::MZNoticeAppInfoRequestFailedError,
        OrvaneSDK::OvvoAdapterInvalidPhaseError,
        OrvaneSDK::InvalidPluginError,
        OrvaneSDK::DuplicatedPluginError,
        OrvaneSDK::OptionalServiceInitializationFailedError,
        OrvaneSDK::MZNoticeServiceInitializationFailedError,
        OrvaneSDK::BillingServiceInitializationFailedError,
        OrvaneSDK::NetworkbackendInitializationError,
        OrvaneSDK::IsNotInitializedError,
        OrvaneSDK::AlreadyExecutingError,
        OrvaneSDK::InvalidStateError,
        OrvaneSDK::VipSelectorUpdateFailedError,
        OrvaneSDK::MZNoticeAppInfoUpdateFailedError,
        OrvaneSDK::OvvoAdapterInvalidPhaseUpdateFailError,
        AuthManager::AuthManagerCredentialProviderNotInitializedError,
        AuthManager::AuthManagerIsAuthorizingError,
        AuthManager::AuthManagerTermsRejectedError,
        AuthManager::AuthManagerResetGuestUserLimitedError,
        AuthManager::AuthManagerResetGuestUserFailedError,
        AuthManager::AuthManagerOrvaneSDKNotInitializedError,
        AuthManager::AuthManagerNotAuthorizedError,
        Orvane::CredentialsProviderAlreadyAuthorizingError,
        Orvane::CredentialsProviderFailedToChangeProviderError,
        Orvane::CredentialsProviderAuthAdapterUnavailableError,
        Orvane::CredentialsProviderAuthAdapterFailedError,
        Orvane::CredentialsProviderAuthAdapterUserCanceledError,
        Orvane::IdentityProviderAlreadyAuthorizingError,
        Orvane::IdentityProviderInvalidProviderError,
        Orvane::IdentityProviderInvalidAccessTokenError,
        Orvane::IdentityProviderUserCanceledMigrationError,
        Orvane::AuthInvalidRequestParameterError,
        Orvane::AuthProviderNotSupportedError,
        Orvane::AuthServerInternalError,
        Orvane::AuthenticationProviderAccessTokenExpiredError,
        Orvane::AuthenticationProviderInvalidAccessTokenError,
        Orvane::AuthenticationAccessTokenExpiredError,
        Orvane::AuthenticationProviderChangeFailedError,
        Orvane::AuthenticationProviderTokenNotRefreshable,
        Orvane::AuthenticationResetLimitNotReachedError,
        Orvane::AuthorizationAccessTokenPurgedError,
        Orvane::AuthorizationInvalidAccessTokenError,
        Orvane::AuthorizationAccessTokenExpiredError,
        PushService::EmptyDeviceTokenError,
        PushService::InvalidCredentialError,
        Orvane::PushInvalidParameterError,
        Orvane::PushInternalServerError,
        Orvane::PushServiceUnavailableError,
        Orvane::PushInvalidResponseFormatError,
    };
#define MABREL_BILLING_CODE(name, code) codes.push_back(Orvane::name);
    ORVANE_BILLING_ERRORS(MABREL_BILLING_CODE)
#undef MABREL_BILLING_CODE
    for (int32_t code : codes) {
        SCOPED_TRACE(code);
        PlatformExtension::Log(code);
        EXPECT_EQ(PlatformExtension::errorCode, code);
        EXPECT_EQ(PlatformExtension::errorMessage, YUUtils::GetText("OvvoError_" + std::to_string(code)));
        EXPECT_TRUE(YUUtils::HasText("OvvoError_" + std::to_string(code)));
    }
    // A code without a text of its own shows the missing-key text with its key.
    PlatformExtension::Log(-4242);
    EXPECT_EQ(PlatformExtension::errorCode, -4242);
    EXPECT_TRUE(PlatformExtension::errorMessage.starts_with("Key not found (key: ")) << PlatformExtension::errorMessage;
    EXPECT_NE(PlatformExtension::errorMessage.find("-4242"), std::string::npos);
    PlatformExtension::errorCode = 0;
    PlatformExtension::errorMessage.clear();
}

}  // namespace
