// The web view screen over the desktop web view: web addresses, built-in pages and the
// names a server may not use.
#include <fstream>

#include "game/platform/web_view.h"
#include "platform_fixture.h"

namespace {

using platform_test::PlatformTest;

// Pages are opened through the static call and then observed from outside: the screen through its
// shared instance pointer, the native side through the recorded calls, and a shown page through
// the panels the base fixture holds.
class WebViewTest : public PlatformTest {
protected:
    // Open hands back nothing here, so the screen is read from the shared pointer after a few
    // frames. It can be null, and tests that use it assert first.
    UIWebView* OpenPage(const std::string& title, const std::string& url) {
        UIWebView::Open(title, url);
        Frames(3);
        return UIWebView::instance;
    }
    bool Called(const std::string& call) const {
        const auto& calls = local::DesktopState().calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Writes a page and two companions of the same name, with a blank in it to exercise the
    // escaping. It must run before a page is opened, because it also points the built-in folder
    // here.
    std::filesystem::path Builtin() {
        auto folder = dir / "builtin";
        std::filesystem::create_directories(folder / "event");
        for (const char* ext : {".html", ".jpg", ".js"})
            std::ofstream(folder / "event" / (std::string("my page") + ext)) << "page" << ext;
        device::AppFolders().builtin = folder;
        return folder;
    }
};

TEST_F(WebViewTest, AWebAddressLoadsWithItsBlanksEscapedAndShowsOnceLoaded) {
    holdPanels = true;
    auto* screen = OpenPage("Events", "http://127.0.0.1/event page.html");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Text(screen, "Title"), "Events");
    EXPECT_TRUE(Called("web:load http://127.0.0.1/event%20page.html"));
    EXPECT_TRUE(Called("web:margins 98 110 98 40"));  // the frame under the title bar
    // The panel appears only after the load has finished, so the test runs frames until it is
    // held.
    ASSERT_TRUE(RunUntil([&] { return !held.empty(); }));
    EXPECT_EQ(held[0].kind, "web");
    // Closing the page closes the screen.
    held[0].done(false);
    Seconds(1);
    EXPECT_EQ(UIWebView::instance, nullptr);
}

TEST_F(WebViewTest, ABuiltInPageIsCopiedWithItsCompanionsAndLoadedFromTheCopy) {
    Builtin();
    holdPanels = true;
    OpenPage("Cartoon", "event/my page.html");
    auto copied = device::AppFolders().data / "event";
    // The copy lands under the data folder with its "event" subfolder kept. On disk the name keeps
    // its blank; only the address that is loaded has %20.
    ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(copied / "my page.html"); }));
    EXPECT_TRUE(std::filesystem::exists(copied / "my page.jpg"));
    EXPECT_TRUE(std::filesystem::exists(copied / "my page.js"));
    EXPECT_TRUE(Called("web:load file://" + (copied / "my%20page.html").string()));
    ASSERT_TRUE(RunUntil([&] { return !held.empty(); }));  // the copy exists, so it loads and shows
}

TEST_F(WebViewTest, NamesThatLeaveTheFoldersAndEmptyAddressesLoadNothing) {
    auto builtin = Builtin();
    // The file really exists one level above the built-in folder, where "../secret.html" and
    // "event/../../secret.html" both lead. Nothing loading is therefore due to the name check and
    // not to a missing file.
    std::ofstream(dir / "secret.html") << "outside";
    for (const std::string& url :
         std::vector<std::string>{"../secret.html", (dir / "secret.html").string(), "event/../../secret.html",
                                  "C:\\secret.html", "file:///etc/passwd.html", ""}) {
        SCOPED_TRACE(url);
        // Clears the record so that the count of loads belongs to this address alone. The screen
        // itself still opens and has to be closed before the next one.
        local::DesktopState().calls.clear();
        auto* screen = OpenPage("Title", url);
        ASSERT_NE(screen, nullptr);
        Frames(3);
        EXPECT_EQ(Count("web:load"), 0);
        screen->OnCloseUINow();
        Frames(2);
    }
    // The counterpart: a subfolder and a blank are ordinary and must pass, or built-in pages could
    // not open.
    for (const std::string name : {"event/a.html", "a b.html"}) EXPECT_TRUE(web_view::IsSafePageName(name)) << name;
}

TEST_F(WebViewTest, TheFreeStandingViewKeepsItsProportions) {
    // The sides take about 21% of the width (238 of 1136, 403 of 1920), the second value 5% of the
    // height (32 of 640, 54 of 1080) and the last about a fifth of it.
    EXPECT_EQ(WebViewManager::Margins(1136, 640), engine::Vec4(238, 32, 238, 132));
    EXPECT_EQ(WebViewManager::Margins(1920, 1080), engine::Vec4(403, 54, 403, 222));
    auto* node = engine::Scenes::Active()->CreateRoot("WebViewManager");
    node->AddComponent<WebViewManager>()->ShowWebView("https://example.invalid/a b");
    Frames(2);
    EXPECT_TRUE(Called("web:load https://example.invalid/a%20b"));
    EXPECT_NE(node->FindDeep("WebViewObject"), nullptr);
}

}  // namespace
