// The platform side's popups over the local server: the messenger sticker stamp, the
// official-account invitation and the store review.
#include <optional>
#include <set>

#include <fmt/format.h>

#include "common/Struct.pb.h"
#include "content/System.pb.h"
#include "engine/ui/sprite.h"
#include "game/core/preferences.h"
#include "game/platform/app_identity.h"
#include "game/platform/attribution_manager.h"
#include "game/platform/oa_popup.h"
#include "game/platform/sticker_stamp.h"
#include "game/platform/ui_device_panel.h"
#include "game/platform/ui_migration_popup.h"
#include "game/platform/web_view.h"
#include "game/quest/ui_review_event.h"
#include "game/ui/screens.h"
#include "game/ui/ui_hooks.h"
#include "local/server/scenario.h"
#include "platform_fixture.h"

namespace {

using platform_test::PlatformTest;

class PlatformPopupsTest : public PlatformTest {
protected:
    void RunStampEvent() {
        server->GetScenario() = local::Scenario::FromJson(nlohmann::ordered_json::parse(
            R"({"events": [{"type": "OVVO_STICKER_LOGIN_STAMP", "packageId": "90210"}]})"));
    }
    std::string LastEvent(const char* key) {
        auto event = nlohmann::ordered_json::parse(MetrovaManager::LastCustomEvent(), nullptr, false);
        return event.is_object() && event.contains(key) ? event[key].dump() : "<none>";
    }
    Velmor::System::OAPopupNotiPush Push(bool afterTutorial) {
        Velmor::System::OAPopupNotiPush push;
        push.set_linkurl("https://messenger.velmor.example/oa/mabrel");
        push.set_aftertutorial(afterTutorial);
        return push;
    }
    std::string Text(const char* key) { return YUUtils::GetText(key); }
    using PlatformTest::Text;
};

TEST_F(PlatformPopupsTest, TheStampShowsItsTimeLeftAndOpensTheStickerShop) {
    EXPECT_EQ(UIOvvoStampEvent::PeriodText(86400 + 2 * 3600 + 59 * 60 + 59),
              YUUtils::GetTextFormat("text_event_date_4", 1, 2, 59));
    RunStampEvent();
    UIOvvoStampEvent::RequestEnter();
    ASSERT_TRUE(RunUntil([] { return UIOvvoStampEvent::instance != nullptr; }));
    auto* popup = UIOvvoStampEvent::instance;
    Seconds(1.5f);
    EXPECT_EQ(Text(popup, "Label_Title"), Text("stamp_150_title"));
    // A week from the server's now, read on the game clock (whole seconds).
    std::string period = Text(popup, "Label_Period");
    EXPECT_TRUE(period == YUUtils::GetTextFormat("text_event_date_4", 6, 23, 59) ||
                period == YUUtils::GetTextFormat("text_event_date_4", 7, 0, 0))
        << period;
    ASSERT_TRUE(Tap(popup, "Button_Receive"));
    ASSERT_TRUE(RunUntil([] { return !local::DesktopState().opened.empty(); }));
    EXPECT_EQ(local::DesktopState().opened.back(), "https://messenger.velmor.example/R/shop/detail/90210");
    EXPECT_EQ(UIOvvoStampEvent::instance, popup);  // the popup stays
}

TEST_F(PlatformPopupsTest, AnEndedStampStillOffersItsButton) {
    Velmor::Struct::Period ended;
    ended.set_remainmills(0);
    auto* popup = UIOvvoStampEvent::Open(ended);
    ASSERT_NE(popup, nullptr);
    Frames(2);
    EXPECT_EQ(Text(popup, "Label_Period"), Text("text_svr_err_expired_event"));
    EXPECT_TRUE(popup->GetControl("Button_Receive")->ActiveSelf());
}

TEST_F(PlatformPopupsTest, FollowingRecordsTheStatusTheTimeAndOpensTheLink) {
    OAManager::instance()->oaStatus = 1;
    UIPopupOASimple::RequestEnter(Push(true));
    auto* popup = UIPopupOASimple::instance;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(UIPopupOASimple::location, "AFTER_TUTORIAL");
    EXPECT_EQ(LastEvent("L_TAG"), "\"POPUP_SHOW\"");
    Frames(2);
    EXPECT_EQ(Text(popup, "Label_Confirm"), Text("text_oasimple_popup_1"));
    // Whole seconds of the wall clock since the opening: a loaded machine may cross one or two.
    EXPECT_GE(popup->SecondsOpen(), 0);
    EXPECT_LE(popup->SecondsOpen(), 5);
    ASSERT_TRUE(Tap(popup, "Confirm_Button"));
    ASSERT_TRUE(RunUntil([] { return OAManager::instance()->oaStatus == OAManager::FRIEND_OA; }));
    EXPECT_EQ(LastEvent("L_TAG"), "\"ADD_OA\"");
    EXPECT_EQ(LastEvent("L_STR1"), "\"AFTER_TUTORIAL\"");
    EXPECT_EQ(LastEvent("L_LOGTYPE"), "\"ADD_OA\"");
    ASSERT_FALSE(local::DesktopState().opened.empty());
    EXPECT_EQ(local::DesktopState().opened.back(), "https://messenger.velmor.example/oa/mabrel");
    Seconds(1);
    EXPECT_EQ(UIPopupOASimple::instance, nullptr);
}

TEST_F(PlatformPopupsTest, AFollowThatEndsUnansweredLeavesThePopupUsable) {
    OAManager::instance()->oaStatus = 1;
    UIPopupOASimple::RequestEnter(Push(false));
    auto* popup = UIPopupOASimple::instance;
    ASSERT_NE(popup, nullptr);
    Frames(2);
    popup->OnClicked(popup->GetControl("Confirm_Button"), 0);
    EXPECT_FALSE(popup->GetClickable());  // no second follow while one is on its way
    net->ClearQueue();                    // the follow ends without its answer
    Frames(2);
    EXPECT_NE(OAManager::instance()->oaStatus, OAManager::FRIEND_OA);
    EXPECT_TRUE(popup->GetClickable());
    ASSERT_TRUE(Tap(popup, "Close_Button"));
    Seconds(1);
    EXPECT_EQ(UIPopupOASimple::instance, nullptr);
    EXPECT_TRUE(local::DesktopState().opened.empty());
}

TEST_F(PlatformPopupsTest, AFollowerOnlyClosesThePopup) {
    OAManager::instance()->oaStatus = OAManager::FRIEND_OA;
    UIPopupOASimple::RequestEnter(nlohmann::ordered_json{{"popupImgUrl", ""}, {"linkUrl", "https://x.invalid"}});
    auto* popup = UIPopupOASimple::instance;
    ASSERT_NE(popup, nullptr);
    Frames(2);
    EXPECT_EQ(UIPopupOASimple::location, "EVENT_BANNER");
    EXPECT_EQ(Text(popup, "Label_Confirm"), Text("text_oasimple_popup_2"));
    ASSERT_TRUE(Tap(popup, "Confirm_Button"));
    EXPECT_EQ(LastEvent("L_TAG"), "\"POPUP_CLOSE\"");
    EXPECT_FALSE(net->IsSending());  // no follow request
    Seconds(1);
    EXPECT_EQ(UIPopupOASimple::instance, nullptr);
    EXPECT_TRUE(local::DesktopState().opened.empty());
    for (auto [language, file] :
         std::vector<std::pair<std::string, std::string>>{{"", "img_OA_Simple_Addition_EN.png"},
                                                          {"EN", "img_OA_Simple_Addition_EN.png"},
                                                          {"TW", "img_OA_Simple_Addition_TW.png"},
                                                          {"JP", "img_OA_Simple_Addition_JP.png"},
                                                          {"KR", ""}})
        EXPECT_EQ(UIPopupOASimple::BuiltinPicture(language), file) << language;
}

// The server's picture comes through the game's shared download, asked at the popup's size:
// a picture shows, a failed download leaves the picture empty.
TEST_F(PlatformPopupsTest, TheServersPictureComesThroughTheSharedDownload) {
    auto& download = UIHooks::Get().downloadTexture;
    const auto kept = download;
    std::vector<std::string> asked;
    std::function<void(std::shared_ptr<engine::Texture>)> answer;
    download = [&](const std::string& url, int width, int height,
                   std::function<void(std::shared_ptr<engine::Texture>)> done) {
        asked.push_back(url + " " + std::to_string(width) + "x" + std::to_string(height));
        answer = std::move(done);
    };
    for (bool arrives : {true, false}) {
        Velmor::System::OAPopupNotiPush push = Push(false);
        push.set_imgurl("https://cdn.velmor.example/oa.png");
        UIPopupOASimple::RequestEnter(push);
        auto* popup = UIPopupOASimple::instance;
        ASSERT_NE(popup, nullptr);
        Frames(2);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.back(), "https://cdn.velmor.example/oa.png 638x462");
        auto* picture = popup->GetControl("Texture_OASimple")->GetComponent<engine::UITexture>();
        picture->SetTexture(engine::Texture::FromImage(engine::Image{2, 2, std::vector<uint8_t>(16, 90)}));
        std::shared_ptr<engine::Texture> sent =
            arrives ? engine::Texture::FromImage(engine::Image{4, 3, std::vector<uint8_t>(48, 200)}) : nullptr;
        answer(sent);
        EXPECT_EQ(picture->GetTexture(), sent) << arrives;
        ASSERT_TRUE(Tap(popup, "Close_Button"));
        Seconds(1);
        EXPECT_EQ(UIPopupOASimple::instance, nullptr);
        asked.clear();
    }
    download = kept;
}

// The data question of a guest's link: each way out gives the kit one answer, the back key
// that of the messenger button, and nothing answers twice.
TEST_F(PlatformPopupsTest, TheMigrationQuestionAnswersOnceForEachWayOut) {
    enum Answer { Messenger, Guest, Cancel };
    struct Case {
        const char* button;  // null: the back key
        Answer expected;
    };
    for (const Case& c : {Case{"Ovvo_Button", Messenger}, Case{"Guest_Button", Guest}, Case{"Close_Button", Cancel},
                          Case{nullptr, Messenger}}) {
        SCOPED_TRACE(c.button ? c.button : "back key");
        auto* popup = dynamic_cast<UIMigrationPopup*>(
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_MigrationPopup", E_UI_CREATE_MODE_ADDITIVE));
        ASSERT_NE(popup, nullptr);
        int answers[3] = {0, 0, 0};
        popup->SetEventCallback([&] { ++answers[Messenger]; }, [&] { ++answers[Guest]; }, [&] { ++answers[Cancel]; });
        Frames(2);
        EXPECT_EQ(Text(popup, "Label_Message"), Text("text_login_025"));
        EXPECT_EQ(Text(popup, "Label_OvvoButton"), Text("text_login_026"));
        EXPECT_EQ(Text(popup, "Label_GuestButton"), Text("text_login_027"));
        engine::Ref<UIMigrationPopup> held(popup);
        engine::Node* other = popup->GetControl(c.expected == Guest ? "Ovvo_Button" : "Guest_Button");
        if (c.button) {
            ASSERT_TRUE(Tap(popup, c.button));
            // A second tap while the popup goes answers nothing more.
            if (held) popup->OnClicked(other, 0);
        } else {
            BackKey();
        }
        Seconds(1);
        EXPECT_FALSE(held);
        EXPECT_EQ(answers[c.expected], 1);
        EXPECT_EQ(answers[0] + answers[1] + answers[2], 1);
    }
}

TEST_F(PlatformPopupsTest, TheStoreReviewRecordsAGoodRatingAndOpensTheStorePage) {
    EXPECT_EQ(UIPopupStoreReview::instance(), nullptr);
    // The browser the common root gives, seen from here; put back however the test ends.
    auto& openLink = UIHooks::Get().openLink;
    struct Restore {
        std::function<void(const std::string&)>& hook;
        std::function<void(const std::string&)> kept;
        ~Restore() { hook = kept; }
    } restore{openLink, openLink};
    std::vector<std::string> opened;
    openLink = [&opened](const std::string& url) { opened.push_back(url); };
    // No flow asks for it: it opens by its template name.
    ASSERT_TRUE(Screens::Open("UI_PopupStoreReview"));
    Frames(2);
    auto* review = UIPopupStoreReview::instance();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(Text(review, "Label_VeryGood"), Text("TEXT_STORE_REVIEW_BTN_3"));
    // The greeting prints in the label's ink and the player's name in its own, neither tinted
    // by the other.
    std::set<std::string> inks;
    std::vector<engine::Vertex> glyphs;
    review->GetLabel("Label_UserName")->Fill(glyphs);
    for (const engine::Vertex& v : glyphs) {
        auto byte = [](float f) { return static_cast<int>(f * 255.0f + 0.5f); };
        inks.insert(fmt::format("{:02X}{:02X}{:02X}", byte(v.color.r), byte(v.color.g), byte(v.color.b)));
    }
    EXPECT_EQ(inks, (std::set<std::string>{"6B3A00", "C9853B"}));
    EXPECT_EQ(Text(review, "Label_Message"), Text("TEXT_STORE_REVIEW_MESSAGE_02"));
    ASSERT_TRUE(Tap(review, "Button_VeryGood"));
    EXPECT_EQ(Preferences::GetInt("StoreReview", 0), 1);
    Seconds(1);
    // The good rating takes the player to the store page, and the popup goes.
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://store.velmor.example/store/apps/details?id=com.ovvocorp.QZMVTA"}));
    EXPECT_EQ(UIPopupStoreReview::instance(), nullptr);
    // Without a browser nothing opens and the popup stays, to be closed by "Later".
    openLink = nullptr;
    ASSERT_TRUE(Screens::Open("UI_PopupStoreReview"));
    Frames(2);
    review = UIPopupStoreReview::instance();
    ASSERT_NE(review, nullptr);
    ASSERT_TRUE(Tap(review, "Button_VeryGood"));
    Seconds(1);
    EXPECT_EQ(UIPopupStoreReview::instance(), review);
    ASSERT_TRUE(Tap(review, "Button_Later"));
    Seconds(1);
    EXPECT_EQ(UIPopupStoreReview::instance(), nullptr);
    EXPECT_EQ(opened.size(), 1u);
}

// The desktop's share sheet shows a shared photo itself, in its own shape inside the frame
// (the framed town photo is square), and never where it lies on the disk; a link is shown as
// it is.
TEST_F(PlatformPopupsTest, TheShareSheetShowsThePhotoAndNoPlaceOnTheDisk) {
    UIDevicePanel::Install();
    const std::filesystem::path folder = local::DesktopState().dataDir;
    std::filesystem::create_directories(folder);
    auto photo = [&](const char* name, int width, int height) {
        const std::filesystem::path file = folder / name;
        engine::Image picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 200)};
        EXPECT_TRUE(picture.SavePng(file.string()));
        return file.string();
    };
    struct Case {
        std::string body;
        bool photo;
        engine::Vec2 size;  // the photo's size on the sheet, in a frame of 384 x 216
    };
    for (const Case& c :
         {Case{photo("wide.png", 4, 2), true, {384, 192}}, Case{photo("square.png", 3, 3), true, {216, 216}},
          Case{"https://example.com/town", false, {}}}) {
        std::optional<bool> answer;
        device::Present({"share", "text_share_desktop_title", c.body, [&](bool ok) { answer = ok; }});
        Frames(2);
        UIBase* sheet = Popup("UI_DevicePanel");
        ASSERT_TRUE(sheet);
        auto* body = sheet->GetControl("Label_Body")->GetComponent<engine::UILabel>();
        EXPECT_EQ(body->Text().find(folder.string()), std::string::npos) << c.body;
        engine::Node* shown = sheet->GetControl("Texture_Photo");
        EXPECT_EQ(shown->ActiveSelf(), c.photo) << c.body;
        if (c.photo) {
            const engine::Vec2 size = shown->GetComponent<engine::UITexture>()->Size();
            EXPECT_FLOAT_EQ(size.x, c.size.x) << c.body;
            EXPECT_FLOAT_EQ(size.y, c.size.y) << c.body;
        } else {
            EXPECT_EQ(body->Text(), c.body);
        }
        ASSERT_TRUE(TapNode(sheet->GetControl("Button_Confirm"), 30));
        EXPECT_EQ(answer, std::optional<bool>(true));
    }
}

// A page on the panel is named on the ribbon as a page; a web page's address stands under the
// line, and a page on the disk never shows where it lies.
TEST_F(PlatformPopupsTest, AWebPagePanelNamesThePageAndShowsOnlyAWebAddress) {
    UIDevicePanel::Install();
    struct Case {
        std::string url;
        bool shown;
    };
    for (const Case& c : {Case{"https://promotion.velmor.example/RELEASE_CP_SHOW?lang=en", true},
                          Case{"file:///home/player/notices/page.html", false}}) {
        device::Present({"web", c.url, "", nullptr});
        Frames(2);
        UIBase* panel = Popup("UI_DevicePanel");
        ASSERT_TRUE(panel);
        EXPECT_EQ(Text(panel, "Label_Title"), Text("text_webview_desktop_title")) << c.url;
        auto* body = panel->GetControl("Label_Body")->GetComponent<engine::UILabel>();
        const std::string plain = body->ProcessedText();
        EXPECT_TRUE(plain.starts_with(Text("text_webview_desktop"))) << plain;
        EXPECT_EQ(plain.find(c.url) != std::string::npos, c.shown) << plain;
        EXPECT_EQ(plain.find("/home/player"), std::string::npos) << plain;
        ASSERT_TRUE(TapNode(panel->GetControl("Button_Close"), 30));
        Frames(2);
    }
}

// The web view screen's page stands in place of the screen's frame: the panel carries that
// screen's title (an event's page reads as the event's), the empty frame is not drawn behind it,
// and closing the panel closes the screen; a page opened while
// no such screen stands is named as a page.
TEST_F(PlatformPopupsTest, TheWebViewsPagePanelCarriesTheScreensTitle) {
    UIDevicePanel::Install();
    UIWebView::Open("Comic week", "https://pages.velmor.example/comic week");
    Frames(3);
    UIBase* panel = Popup("UI_DevicePanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(Text(panel, "Label_Title"), "Comic week");
    // The screen's frame, with no page drawn in it here, does not stand empty behind the panel.
    ASSERT_TRUE(UIWebView::instance);
    for (const char* part : {"Background", "Top", "Title", "Close_Button"}) {
        engine::Node* node = UIWebView::instance->GetControl(part);
        ASSERT_TRUE(node) << part;
        EXPECT_FALSE(node->ActiveInHierarchy()) << part;
    }
    ASSERT_TRUE(TapNode(panel->GetControl("Button_Close"), 30));
    Frames(2);
    EXPECT_FALSE(UIWebView::instance);
    device::Present({"web", "https://pages.velmor.example/comic%20week", "", nullptr});
    Frames(2);
    panel = Popup("UI_DevicePanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(Text(panel, "Label_Title"), Text("text_webview_desktop_title"));
}

// A page the game opens outside itself stands on the device's panel, as a phone's browser
// stands over the game, until the player comes back.
TEST_F(PlatformPopupsTest, AnOpenedPageShowsOnThePanelUntilThePlayerComesBack) {
    holdPanels = true;
    ASSERT_TRUE(device::Get().activity);
    device::Get().activity->OpenURL("https://example.com/listing");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].kind, "web");
    EXPECT_EQ(held[0].title, "https://example.com/listing");
    EXPECT_EQ(local::DesktopState().opened.back(), "https://example.com/listing");
    ASSERT_TRUE(held[0].done);
    held[0].done(true);
}

// The review asked after an episode: closing it leaves it to be asked again; the help desk
// answers it for good at once; the store answers it for good, and the popup waits until the
// player is back from the store page, which is the game's own listing.
TEST_F(PlatformPopupsTest, TheEpisodeReviewIsAnsweredByTheStoreOrTheHelpDesk) {
    auto open = [] {
        UIBase* popup =
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_ReviewEvent", E_UI_CREATE_MODE_ADDITIVE);
        return popup ? popup->GetNode()->GetComponent<UIReviewEvent>() : nullptr;
    };
    auto standing = [] { return UIManager::instance()->GetUIBase(E_UI_LAYER_POPUP, "UI_ReviewEvent") != nullptr; };
    struct Case {
        const char* button;
        int answered;
    };
    for (const Case& c : {Case{"Button_Close", 0}, Case{"Button_Service", 1}}) {
        Preferences::SetInt(UIReviewEvent::kPreference, 0);
        UIReviewEvent* review = open();
        ASSERT_NE(review, nullptr) << c.button;
        Frames(2);
        ASSERT_TRUE(Tap(review, c.button)) << c.button;
        Seconds(1);
        EXPECT_FALSE(standing()) << c.button;
        EXPECT_EQ(Preferences::GetInt(UIReviewEvent::kPreference, 0), c.answered) << c.button;
        if (c.answered) ConfirmMessage();  // the help desk's offline note
        Frames(2);
    }

    Preferences::SetInt(UIReviewEvent::kPreference, 0);
    holdPanels = true;
    UIReviewEvent* review = open();
    ASSERT_NE(review, nullptr);
    Frames(2);
    ASSERT_TRUE(Tap(review, "Button_Review"));
    EXPECT_EQ(Preferences::GetInt(UIReviewEvent::kPreference, 0), 1);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(local::DesktopState().opened.back(), app_identity::StorePage());
    Seconds(1);
    EXPECT_TRUE(standing());  // still there while the store page stands
    held[0].done(true);
    Seconds(1);
    EXPECT_FALSE(standing());
}

}  // namespace
