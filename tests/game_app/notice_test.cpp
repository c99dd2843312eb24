// The notice popup by taps: due notices in the server's order, "not today" hides one until
// the next local day, a notice without a picture is skipped, and a picture that arrives
// after a second NoticePush goes to the notice it was fetched for.

#include <unistd.h>

#include <filesystem>

#include "app_fixture.h"
#include "content/System.pb.h"
#include "engine/ui/sprite.h"
#include "game/app/ui_notice.h"
#include "game/content/vx_download.h"
#include "game/platform/web_view.h"

namespace app_test {
namespace {

constexpr int64_t kDay = 86'400'000;
int64_t s_now = 1'767'225'600'000 + 10 * 3600'000;  // 2026-01-01 10:00 local

class Notices : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        UIManager::s_noticeClock = [] { return s_now; };
        Preferences::SetString("Localization", "EN");
    }
    void TearDown() override {
        UIManager::s_noticeClock = nullptr;
        UINotice::ClearNoticeInfoList();
        AppTest::TearDown();
    }
    // A NoticePush as the server sends it, through the push handlers.
    void Push(std::initializer_list<std::tuple<int64_t, const char*, const char*>> notices) {
        Velmor::System::NoticePush push;
        for (auto [seq, img, link] : notices) {
            auto* n = push.add_notices();
            n->set_seq(seq);
            n->set_imgurl(img);
            n->set_linkurl(link);
        }
        NetworkControl::instance()->OnNoticePush(push);
    }
    UINotice* Open() {
        if (!UINotice::OpenIfDue()) return nullptr;
        Seconds(0.6f);
        return UINotice::instance;
    }
    int64_t ShownSeq() {
        return UINotice::instance && UINotice::instance->Shown() ? UINotice::instance->Shown()->seq : -1;
    }
    std::string Picture(int i) { return server->BaseUrl() + "/cdn/none_" + std::to_string(i) + ".png"; }
};

TEST_F(Notices, DueNoticesInOrderAndNotTodayUntilTheNextDay) {
    std::string a = Picture(1), b = Picture(2), c = Picture(3);
    Push({{11, a.c_str(), "https://example.org/a"}, {12, "", ""}, {13, b.c_str(), ""}, {14, c.c_str(), ""}});
    Preferences::SetInt(UINotice::MarkName(13, s_now), 1);  // B hidden today
    UINotice* popup = Open();
    ASSERT_TRUE(popup);
    EXPECT_EQ(ShownSeq(), 11);
    EXPECT_EQ(Text(popup, "Label_Desc"), "Hide for today");
    EXPECT_TRUE(popup->GetControl("Button_Detail")->ActiveInHierarchy());
    ASSERT_TRUE(Tap(popup, "NotToday"));
    EXPECT_TRUE(popup->GetControl("Sprite_Check")->ActiveInHierarchy());
    EXPECT_EQ(ShownSeq(), 11);  // closes after half a second
    Seconds(0.6f);
    EXPECT_EQ(ShownSeq(), 14);  // the one without a picture and the hidden one are skipped
    EXPECT_FALSE(popup->GetControl("Button_Detail")->ActiveInHierarchy());
    ASSERT_TRUE(Tap(popup, "Button_Close"));
    Seconds(0.6f);
    EXPECT_FALSE(UINotice::instance);
    EXPECT_EQ(Preferences::GetInt("2026-1-1-11"), 1);

    // A new push the same day: A stays hidden.
    Push({{11, a.c_str(), ""}, {14, c.c_str(), ""}});
    ASSERT_TRUE(Open());
    EXPECT_EQ(ShownSeq(), 14);
    ASSERT_TRUE(Tap(UINotice::instance, "Button_Close"));
    Seconds(0.6f);
    // The next day it comes back.
    s_now += kDay;
    Push({{11, a.c_str(), ""}});
    ASSERT_TRUE(Open());
    EXPECT_EQ(ShownSeq(), 11);
    ASSERT_TRUE(Tap(UINotice::instance, "Button_Close"));
    Seconds(0.6f);
    s_now -= kDay;
}

// A picture that comes while a notice hidden for today waits to close only fills in the
// picture: the next notice still follows, none is passed over.
TEST_F(Notices, APictureComingDuringNotTodayPassesOverNoNotice) {
    std::string a = Picture(1), b = Picture(2), c = Picture(3);
    Push({{21, a.c_str(), ""}, {22, b.c_str(), ""}, {23, c.c_str(), ""}});
    UINotice* popup = Open();
    ASSERT_TRUE(popup);
    ASSERT_EQ(ShownSeq(), 21);
    ASSERT_TRUE(Tap(popup, "NotToday"));
    UINotice::PictureArrived(popup->Shown());
    EXPECT_EQ(ShownSeq(), 21);
    EXPECT_TRUE(popup->GetControl("Sprite_Check")->ActiveInHierarchy());
    Seconds(0.6f);
    EXPECT_EQ(ShownSeq(), 22);
    ASSERT_TRUE(Tap(popup, "Button_Close"));
    Seconds(0.6f);
    EXPECT_EQ(ShownSeq(), 23);
    ASSERT_TRUE(Tap(popup, "Button_Close"));
    Seconds(0.6f);
    EXPECT_FALSE(UINotice::instance);
}

// The back key stands for the close button, and like the buttons it waits while a notice
// hidden for today is closing: the notice after it is shown, not passed over.
TEST_F(Notices, TheBackKeyDuringNotTodayPassesOverNoNotice) {
    std::string a = Picture(1), b = Picture(2), c = Picture(3);
    Push({{31, a.c_str(), ""}, {32, b.c_str(), ""}, {33, c.c_str(), ""}});
    auto back = [] {
        if (UINotice::instance) UINotice::instance->OnBackButtonClicked();
    };
    UINotice* popup = Open();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(Tap(popup, "NotToday"));
    back();
    EXPECT_EQ(ShownSeq(), 31);
    Seconds(0.6f);
    EXPECT_EQ(ShownSeq(), 32);
    back();
    Seconds(0.6f);
    EXPECT_EQ(ShownSeq(), 33);
    back();
    Seconds(0.6f);
    EXPECT_FALSE(UINotice::instance);
}

// The detail button opens the link of the notice it was tapped on, even the last one, whose
// close leaves no notice shown, and the next due notice follows under the page.
TEST_F(Notices, DetailOpensTheTappedNoticesLink) {
    std::string a = Picture(1), b = Picture(2);
    Push({{31, a.c_str(), "https://example.org/first"}, {32, b.c_str(), "https://example.org/last"}});
    UINotice* popup = Open();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(Tap(popup, "Button_Detail"));
    EXPECT_EQ(UIWebView::url, "https://example.org/first");
    EXPECT_EQ(UIWebView::title, "Notices");
    EXPECT_TRUE(Popup("UI_WebView"));
    EXPECT_EQ(ShownSeq(), 32);
    UIManager::instance()->RemoveUI(E_UI_LAYER_POPUP, "UI_WebView");
    Frames(2);
    ASSERT_TRUE(Tap(popup, "Button_Detail"));
    EXPECT_EQ(UIWebView::url, "https://example.org/last");
    Seconds(0.6f);
    EXPECT_FALSE(UINotice::instance);
    EXPECT_TRUE(Popup("UI_WebView"));
}

TEST_F(Notices, NoPicturesNoPopup) {
    Push({{1, "", ""}, {2, "", ""}});
    EXPECT_FALSE(UINotice::OpenIfDue());
    Frames(2);
    EXPECT_FALSE(UINotice::instance);
}

TEST_F(Notices, APictureGoesToTheNoticeItWasFetchedFor) {
    // The local server answers these with an error, so a picture never arrives; the list
    // entries are what the download keeps hold of.
    std::string a = Picture(1);
    Push({{1, a.c_str(), ""}});
    std::weak_ptr<NoticeInfo> first = UINotice::NoticeList()[0];
    Push({{2, a.c_str(), ""}, {3, a.c_str(), ""}});
    EXPECT_TRUE(first.expired());  // the download no longer holds the old entry alive
    ASSERT_EQ(UINotice::NoticeList().size(), 2u);
    EXPECT_EQ(UINotice::NoticeListIndex, 0);
    RunUntil([] { return engine::Http::Active() == 0; }, 3);
    for (const auto& info : UINotice::NoticeList()) EXPECT_FALSE(info->tex);
}

// The notice picture holder shows its default picture until the image downloader has put
// the picture of the notice it was last asked for on the notice widget. A picture kept from
// an earlier run shows at once, without a fetch; one queued behind a fetch that fails shows
// when its turn comes; an answer after the holder is gone switches nothing.
TEST_F(Notices, NoticeImageShowsOnlyThePictureOfItsLastNotice) {
    const auto cache = std::filesystem::temp_directory_path() / ("mabrel_notice_" + std::to_string(::getpid()));
    VXDownload::s_temporaryCachePath = cache;
    const std::pair<const char*, int> kept[] = {{"http://127.0.0.1/a.png", 20}, {"http://127.0.0.1/b.png", 30}};
    for (auto [url, side] : kept) {
        engine::Image image;
        image.width = image.height = side;
        image.rgba.assign(static_cast<size_t>(side) * side * 4, 255);
        auto path = VXDownload::FilePath(VXDownload::Folder(VXDownload::kNoticeFolder), url);
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(image.SavePng(path.string()));
    }
    const char* refused = "http://127.0.0.1:1/gone.png";  // nobody listens there
    VXDownload* download = VXDownload::Existing();
    if (!download) download = engine::Scenes::Persistent().CreateRoot("VXDownload")->AddComponent<VXDownload>();
    const int fetches = download->fetches;
    engine::Node* root = engine::Scenes::Persistent().CreateRoot("NoticeImageTest");
    auto* fallback = root->AddChild("Default")->AddComponent<engine::UITexture>();
    auto* picture = root->AddChild("Notice")->AddComponent<engine::UITexture>();
    auto drained = [download] { return download->QueueSize() == 0; };
    auto shown = [&](int side) {
        return picture->GetNode()->ActiveSelf() && !fallback->GetNode()->ActiveSelf() && picture->GetTexture() &&
               picture->GetTexture()->Width() == side;
    };
    {
        NoticeImage image(fallback, picture);
        image.Init(1, kept[0].first);
        EXPECT_TRUE(shown(20));
        image.Init(2, refused);
        image.Init(3, kept[1].first);  // waits behind the failing fetch
        EXPECT_FALSE(picture->GetTexture());
        EXPECT_TRUE(fallback->GetNode()->ActiveSelf());
        EXPECT_FALSE(picture->GetNode()->ActiveSelf());
        ASSERT_TRUE(RunUntil(drained, 10));
        EXPECT_TRUE(shown(30));
        image.Init(4, refused);
        image.Init(5, kept[0].first);
        EXPECT_FALSE(picture->GetTexture());
        EXPECT_TRUE(fallback->GetNode()->ActiveSelf());
    }
    ASSERT_TRUE(RunUntil(drained, 10));
    EXPECT_FALSE(picture->GetNode()->ActiveSelf());
    EXPECT_EQ(download->fetches, fetches + 2);  // only the address never kept
    {
        // Without its default picture the notice's own keeps its place whatever arrives.
        NoticeImage lone(nullptr, picture);
        lone.SetEnable(true);
        lone.Init(6, kept[1].first);
        EXPECT_FALSE(picture->GetNode()->ActiveSelf());
    }
    engine::Destroy(root);
    VXDownload::s_temporaryCachePath.clear();
    std::filesystem::remove_all(cache);
}

}  // namespace
}  // namespace app_test
