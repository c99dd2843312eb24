// The mini-game's introduction by taps: the login's entry goes on at once and shows nothing;
// the screen pages through its three pictures and texts with the page's buttons, a left tap
// forced on the first page stays there, and only skip and start report completion.

#include "app_fixture.h"
#include "engine/ui/sprite.h"
#include "game/app/ui_mini_game.h"
#include "game/ui/screens.h"

namespace app_test {
namespace {

// The completion callback is a static member of the screen's class, so it outlives each test; the
// fixture clears it after every case.
class MiniGame : public AppTest {
protected:
    // The callback may hold a reference to a test's local counter, which is gone by now. It is
    // dropped before the base teardown so that nothing run there can call it.
    void TearDown() override {
        UIMiniGame::_onCompleted = nullptr;
        AppTest::TearDown();
    }
    // Opens the screen by name and lets half a second run before looking it up. A failed open
    // doesn't stop the test here and the result may be null, so callers assert on it.
    UIMiniGame* Open() {
        EXPECT_TRUE(Screens::Open("UI_MiniGame"));
        Seconds(0.5f);
        return static_cast<UIMiniGame*>(Popup("UI_MiniGame"));
    }
    // A control that doesn't exist counts as hidden, and so does one whose parent is inactive.
    static bool Shown(UIMiniGame* screen, const char* name) {
        engine::Node* node = screen->GetControl(name);
        return node && node->ActiveInHierarchy();
    }
};

TEST_F(MiniGame, TheEntryReportsAtOnceAndOpensNothing) {
    int calls = 0;
    UIMiniGame::ShowMiniGame([&calls] { ++calls; });
    EXPECT_EQ(calls, 1) << "the caller goes on in the same frame";
    UIMiniGame::ShowMiniGame(nullptr);
    Frames(2);
    EXPECT_EQ(Popup("UI_MiniGame"), nullptr);
    EXPECT_FALSE(UIMiniGame::_onCompleted) << "the entry keeps nothing for the screen";
}

TEST_F(MiniGame, PagesShowTheirPictureTextsAndButtons) {
    UIMiniGame* screen = Open();
    ASSERT_NE(screen, nullptr);
    const struct {
        const char *sprite, *desc1, *desc2;
        bool left, right, start;
    } pages[] = {
        {"img_miniGame_cartoon_01", "text_object_name_secret_n_112_c", "text_secret_tool_secret_n_112_c", false, true,
         false},
        {"img_miniGame_cartoon_02", "text_object_name_secret_n_210", "text_secret_tool_secret_n_210", true, true,
         false},
        {"img_miniGame_cartoon_03", "text_object_name_secret_n_408_1c", "text_secret_tool_secret_n_408_1c", true, false,
         true},
    };
    // A left tap forced on the first page, where its button is hidden, keeps the first page.
    screen->OnClicked(screen->GetControl("Button_Left"), 0);
    // Each pass checks one page, then taps right to reach the next. The last page has no right
    // button, so the loop ends with index 2 still showing.
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const auto& page = pages[index];
        EXPECT_EQ(screen->CurrentIndex(), index);
        EXPECT_EQ(Shown(screen, "Button_Left"), page.left);
        EXPECT_EQ(Shown(screen, "Button_Right"), page.right);
        EXPECT_EQ(Shown(screen, "Button_Skip"), page.right);
        EXPECT_EQ(Shown(screen, "Button_Start"), page.start);
        auto* picture = screen->GetControl("Sprite_Cartoon")->GetComponent<engine::UISprite>();
        EXPECT_EQ(picture->SpriteName(), page.sprite);
        EXPECT_EQ(Text(screen, "Label_Title"), YUUtils::GetText("text_iosdl_title"));
        EXPECT_EQ(Text(screen, "Label_Desc (1)"), YUUtils::GetText(page.desc1));
        EXPECT_EQ(Text(screen, "Label_Desc (2)"), YUUtils::GetText(page.desc2));
        if (page.right) ASSERT_TRUE(Tap(screen, "Button_Right", 30));
    }
    // Back from index 2 to 1.
    ASSERT_TRUE(Tap(screen, "Button_Left", 30));
    EXPECT_EQ(screen->CurrentIndex(), 1);
}

TEST_F(MiniGame, SkipAndStartReportCompletionAndCloseDoesNot) {
    int calls = 0;
    // Set directly, because ShowMiniGame calls its callback without storing it. It is set once for
    // all rows, so the Start row also needs Skip to have left it in place.
    UIMiniGame::_onCompleted = [&calls] { ++calls; };
    const struct {
        const char* button;
        int pagesOn, calls;
    } cases[] = {{"Button_Close", 0, 0}, {"Button_Skip", 1, 1}, {"Button_Start", 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        calls = 0;
        // Every opening must begin at the first page: Skip closes at index 1, yet Start needs two
        // right taps, 0 to 1 to 2.
        UIMiniGame* screen = Open();
        ASSERT_NE(screen, nullptr);
        for (int i = 0; i < c.pagesOn; ++i) ASSERT_TRUE(Tap(screen, "Button_Right", 30));
        ASSERT_TRUE(Tap(screen, c.button));
        // Checked before the wait below, so completion must be reported by the time the tap
        // returns.
        EXPECT_EQ(calls, c.calls);
        Seconds(1);
        EXPECT_EQ(Popup("UI_MiniGame"), nullptr);
    }
}

}  // namespace
}  // namespace app_test
