// The small widgets, the lobby bars and the stage-map pager, driven by pointer presses and
// drags at their places on the screen.
#include <array>
#include <cmath>
#include <set>

#include "engine/anim/tween_component.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/scroll_view.h"
#include "game/core/preferences.h"
#include "game/ui/menu_bars.h"
#include "game/ui/ui_anim_widgets.h"
#include "game/ui/ui_widgets.h"
#include "game/ui/vx_lobby_stage_view.h"
#include "screen_fixture.h"

using namespace engine;

namespace {

// Builds a button that a real pointer can press. The collider has the sprite's size, so a click
// anywhere on the picture lands. The child must be called "Label", because the tab test finds it
// by that name to read its colour.
Node* MakeButton(Node* parent, const std::string& name, Vec2 at, Vec2 size = {120, 60}) {
    Node* b = parent->AddChild(name);
    b->SetLocalPosition(at);
    auto* sprite = b->AddComponent<UISprite>();
    sprite->SetSize(size);
    b->AddComponent<BoxCollider>()->SetSize(size);
    auto* button = b->AddComponent<UIButton>();
    button->SetTweenTarget(sprite);
    Node* l = b->AddChild("Label");
    l->AddComponent<UILabel>()->SetText(name);
    return b;
}

// Shared base of the widget and stage-map tests. Root() creates a new root with its own panel on
// each call, so a test that calls it twice gets two separate trees.
class WidgetTest : public ScreenTest {
protected:
    Node* Root() {
        Node* root = scene->CreateRoot("Root");
        root->AddComponent<UIPanel>();
        return root;
    }
    // Takes world positions and turns them into screen points, since the injected pointer works in
    // screen space. A frame passes after each injected event, so move, press and release do not
    // fall into one frame. With 30 steps from 300 to -300 each move covers 20 world units.
    void Drag(Vec2 from, Vec2 to, int steps, int holdFrames) {
        Camera* camera = Camera::Main();
        Vec2 a = camera->WorldToScreen(from), b = camera->WorldToScreen(to);
        Input::InjectPointerMove(a);
        Frames(1);
        Input::InjectPointerButton(0, true, a);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            Input::InjectPointerMove(a + (b - a) * (static_cast<float>(i) / steps));
            Frames(1);
        }
        // The pointer rests at the end with the button still down, so the speed of the drag can
        // die away before the release. Without the rest the release would come straight after the
        // last move.
        Frames(holdFrames);
        Input::InjectPointerButton(0, false, b);
        Frames(1);
    }
};

// Three buttons share two names, so the group's dictionary ends with two entries. The tab states
// are read from the sprite names and label colours that the group writes, because MakeButton sets
// no sprite name.
TEST_F(WidgetTest, TabsSwitchByClicksAndTheFirstNameWins) {
    Node* root = Root();
    Node* tabs = root->AddChild("Tabs");
    Node* a = MakeButton(tabs, "Tab_A", {-200, 0});
    Node* b = MakeButton(tabs, "Tab_B", {0, 0});
    Node* twin = MakeButton(tabs, "Tab_B", {200, 0});  // a namesake: never registered
    // Added after its buttons, so that they are all there when the group looks for them.
    auto* radio = tabs->AddComponent<UIRadioButton>();
    Frames(2);
    auto sprite = [](Node* n) { return n->GetComponent<UISprite>()->SpriteName(); };
    EXPECT_EQ(radio->strCurActiveBtn, "Tab_A");
    EXPECT_EQ(sprite(a), "btn_tap_on");
    EXPECT_EQ(sprite(b), "btn_tap_off");
    EXPECT_EQ(radio->m_dicButton.size(), 2u);
    EXPECT_EQ(a->Find("Label")->GetComponent<UILabel>()->GetColor(), GetColorFromString("#884916FF"));

    ASSERT_TRUE(Click(b));
    EXPECT_EQ(radio->strCurActiveBtn, "Tab_B");
    EXPECT_EQ(sprite(a), "btn_tap_off");
    EXPECT_EQ(sprite(b), "btn_tap_on");
    EXPECT_EQ(sprite(twin), "");  // the second of the name stays out of the group
    EXPECT_EQ(b->Find("Label")->GetComponent<UILabel>()->GetColor(), GetColorFromString("#884916FF"));
    EXPECT_EQ(a->Find("Label")->GetComponent<UILabel>()->GetColor(), GetColorFromString("#A96C3EFF"));
}

TEST_F(WidgetTest, ATabGroupWithoutFirstChoiceStartsAllOff) {
    Node* tabs = Root()->AddChild("Tabs");
    Node* a = MakeButton(tabs, "Tab_A", {-200, 0});
    // The flag is set after AddComponent has returned and must still count, so the group has to
    // make its first choice later, when frames run.
    tabs->AddComponent<UIRadioButton>()->SelectFirstOnAwake = false;
    Frames(2);
    EXPECT_EQ(a->GetComponent<UISprite>()->SpriteName(), "btn_tap_off");
}

TEST_F(WidgetTest, RotationTurnsBackThenForthOnClicks) {
    Node* arrow = MakeButton(Root(), "Arrow", {0, 0});
    arrow->AddComponent<UIRotationOnClick>();
    Frames(2);
    // MakeButton sets no rotation, so the half turn comes from the component itself. The first
    // click therefore goes back to 0 and the second returns to 180.
    EXPECT_FLOAT_EQ(arrow->LocalRotation(), 180);
    ASSERT_TRUE(Click(arrow));
    // The turn is animated, so each check waits until it has run out and allows a small tolerance.
    Seconds(0.4f);
    EXPECT_NEAR(arrow->LocalRotation(), 0, 0.01);
    ASSERT_TRUE(Click(arrow));
    Seconds(0.4f);
    EXPECT_NEAR(arrow->LocalRotation(), 180, 0.01);
}

// The watcher keeps its own panel one depth above the target: 5 gives 6, and 20 gives 21. The
// sorting order works the other way round, as the watcher writes to the target.
TEST_F(WidgetTest, PanelWatcherStaysAboveAndHoldsTheSortingOrder) {
    Node* root = Root();
    auto* target = root->AddChild("Target")->AddComponent<UIPanel>();
    target->SetDepth(5);
    target->SetSortingOrder(2);
    Node* w = root->AddChild("Watcher");
    auto* mine = w->AddComponent<UIPanel>();
    w->AddComponent<UIPanelWatcher>()->targetPanel = Ref<UIPanel>(target);
    // These frames let the watcher note the target's sorting order, 2, before the test changes it.
    // The later 9 is then put back to 2, while the new depth is followed.
    Frames(2);
    EXPECT_EQ(mine->Depth(), 6);
    target->SetDepth(20);
    target->SetSortingOrder(9);
    Frames(1);
    EXPECT_EQ(mine->Depth(), 21);
    EXPECT_EQ(target->SortingOrder(), 2);
}

TEST_F(WidgetTest, LabelTimerCountsDownOnRealTimeAndCallsOnce) {
    Node* n = Root()->AddChild("Timer");
    auto* label = n->AddComponent<UILabel>();
    auto* timer = n->AddComponent<UILabelTimer>();
    timer->timerLabel = Ref<UILabel>(label);
    Frames(1);
    EXPECT_FLOAT_EQ(timer->GetTimePercentage(), 1);
    int calls = 0;
    // Set before the timer starts, and counted so that the later checks show it runs once and is
    // not repeated while the timer stays at zero.
    timer->onTimesup = [&] { ++calls; };
    timer->SetTimer(0, 0, 5);
    EXPECT_EQ(label->Text(), "00:00:05");
    Seconds(2);
    // The label drops fractions of a second: with slightly less than 3 seconds left it already
    // reads 2.
    EXPECT_EQ(label->Text(), "00:00:02");
    // This is the share of time gone, 2 / 5 = 0.4; the share left would be 0.6. It also explains
    // the 1 read before a timer was set.
    EXPECT_NEAR(timer->GetTimePercentage(), 0.4, 0.05);
    Seconds(2.5f);  // half a second left: the label is at zero and the time not yet up
    EXPECT_EQ(label->Text(), "00:00:00");
    EXPECT_EQ(calls, 0);
    Seconds(1);
    EXPECT_EQ(calls, 1);
    Seconds(1);
    EXPECT_EQ(calls, 1);

    // SetTimer writes the hours as given, but the running label leaves out whole days. A second
    // later a little under 24:59:59 remains, which is cut to 24:59:58 and shown as 00:59:58.
    timer->SetTimer(25, 0, 0);
    EXPECT_EQ(label->Text(), "25:00:00");
    Seconds(1);
    EXPECT_EQ(label->Text(), "00:59:58");  // the hours past whole days
    timer->Reset();
    EXPECT_EQ(label->Text(), "00:00:00");
}

TEST_F(WidgetTest, FramePlayerLoopsBackToItsLoopPoint) {
    Node* n = Root()->AddChild("Frames");
    auto* sprite = n->AddComponent<UISprite>();
    auto* ani = n->AddComponent<UIFrameAni>();
    ani->m_FrameInfo = {{"f0", 0.1f}, {"f1", 0.1f}, {"f2", 0.1f}};
    // An index into m_FrameInfo: after f2 the player goes on at f1, so f0 is shown once as a
    // lead-in.
    ani->LoopPoint = 1;
    std::vector<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        // Steps of half a picture's time, so that no picture is skipped between two looks. Only
        // changes are recorded, which keeps the check free of how many frames each picture lasts.
        Frames(1, 0.05f);
        if (seen.empty() || seen.back() != sprite->SpriteName()) seen.push_back(sprite->SpriteName());
    }
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 5),
              (std::vector<std::string>{"f0", "f1", "f2", "f1", "f2"}));
}

TEST_F(WidgetTest, PulseWaitsForARisingEdgeThenFollowsTheWave) {
    Node* n = Root()->AddChild("Pulse");
    auto* sprite = n->AddComponent<UISprite>();
    // The pulse is not registered with a clock here, so the test hands it the times directly and
    // can pick points on the wave. One cycle is the period plus the delay, 1.5: the wave runs from
    // 0 to 1 and the pause from 1 to 1.5.
    auto* pulse = n->AddComponent<SinAlpha>();
    pulse->_period = 1, pulse->_delay = 0.5f, pulse->_defaultAlpha = 0.25f;
    Frames(1);
    EXPECT_FLOAT_EQ(sprite->Alpha(), 1);  // the default colour while waiting
    pulse->UpdateTime(0.0f);              // 0 < 1: not rising yet after nothing
    pulse->UpdateTime(0.5f);              // sin(pi) ~ 0: falling, still waiting
    EXPECT_FLOAT_EQ(sprite->Alpha(), 1);
    pulse->UpdateTime(1.25f);  // the pause: default alpha, below 1
    EXPECT_FLOAT_EQ(sprite->Alpha(), 1);
    pulse->UpdateTime(1.6f);  // wraps to 0.1, rises above? no: still below 1
    EXPECT_FLOAT_EQ(sprite->Alpha(), 1);
    // Lowers the sprite so that the next wave value lies above it. At 1.6 the wave gave sin(2 pi *
    // 0.1), about 0.59, which was below the sprite's 1 and so did not count as rising.
    sprite->SetAlpha(0);
    pulse->UpdateTime(1.55f);  // rising after a frame that was not: the wave takes over
    // 1.55 wraps round the 1.5 cycle to 0.05, where the wave is about 0.31.
    EXPECT_NEAR(sprite->Alpha(), std::sin(2 * 3.14159265f * 0.05f), 1e-4);
    // The same time as in the earlier pause, but now the wave has taken over, so the default alpha
    // is really written.
    pulse->UpdateTime(1.25f);
    EXPECT_FLOAT_EQ(sprite->Alpha(), 0.25f);
}

TEST_F(WidgetTest, ABoardSpritePulsesOnTheSharedClockOnlyWhileRegistered) {
    Node* clockNode = Root()->AddChild("Clock");
    auto* clock = clockNode->AddComponent<SinGenerator>();
    Node* glow = Root()->AddChild("Warning");
    auto* sprite = glow->AddComponent<SpriteRenderer>();
    auto* pulse = glow->AddComponent<SinAlpha>();
    // _height is the middle of the wave and _peak its swing: 0.675 + 0.325 = 1.0 at the top and
    // 0.675 - 0.325 = 0.35 at the bottom. The default alpha equals the bottom, so the sprite
    // starts without a jump.
    pulse->_peak = 0.325f, pulse->_height = 0.675f, pulse->_defaultAlpha = 0.35f;
    pulse->Init();
    // Init writes the default alpha at once, before any frame. The same component drives a
    // SpriteRenderer's tint here and a UISprite's alpha in the test above.
    EXPECT_FLOAT_EQ(sprite->Tint().a, 0.35f);
    Frames(5);
    EXPECT_FLOAT_EQ(clock->Time(), 0);  // no pulse registered: the clock stands still
    pulse->AddAction();
    float low = 1, high = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        low = std::min(low, sprite->Tint().a), high = std::max(high, sprite->Tint().a);
    }
    EXPECT_NEAR(high, 1.0f, 0.01f);
    EXPECT_NEAR(low, 0.35f, 0.02f);
    // Leaving the clock freezes the sprite at the alpha it has; it does not return to the default.
    // With no pulse left the clock stops too.
    pulse->DelAction();
    const float kept = sprite->Tint().a, time = clock->Time();
    Frames(10);
    EXPECT_FLOAT_EQ(sprite->Tint().a, kept);
    EXPECT_FLOAT_EQ(clock->Time(), time);
}

// Each child sprite stays unseen for its delay (1 to 3 s), then brightens to full and fades
// again, there and back in 0.6 to 1 s.
TEST_F(WidgetTest, ChildFadeInWaitsItsDelayThenBringsEverySpriteToFullAlphaAndBack) {
    Node* n = Root()->AddChild("Twinkles");
    std::vector<UISprite*> sprites;
    for (int i = 0; i < 4; ++i)
        sprites.push_back(n->AddChild("Twinkle " + std::to_string(i))->AddComponent<UISprite>());
    n->AddChild("Plain");  // no sprite: not driven
    auto* helper = n->AddComponent<ChildAlphaAnimHelper>();
    Frames(1);
    ASSERT_EQ(helper->m_ChildSpriteList.size(), sprites.size());
    Frames(58);  // just short of the shortest delay
    for (UISprite* s : sprites) EXPECT_FLOAT_EQ(s->Alpha(), 0);
    // The start values are the failing ones: a sprite that never brightens keeps 0 and one that
    // never fades keeps 1.
    std::vector<float> high(sprites.size(), 0), after(sprites.size(), 1);
    for (int f = 0; f < 180; ++f) {  // past the longest delay and half a way there and back
        Frames(1);
        for (size_t i = 0; i < sprites.size(); ++i) {
            high[i] = std::max(high[i], sprites[i]->Alpha());
            // The low point is tracked only once the sprite has been full, otherwise the dark
            // start would pass for the fade.
            if (high[i] >= 0.99f) after[i] = std::min(after[i], sprites[i]->Alpha());
        }
    }
    for (size_t i = 0; i < sprites.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(high[i], 0.99f);
        EXPECT_LT(after[i], 0.99f) << "it fades again";
    }
}

TEST_F(WidgetTest, UvScrollerSpeedsUpWaitsAndMovesEachRectangleByItsFlags) {
    Node* n = Root()->AddChild("Shine");
    auto* main = n->AddComponent<UITexture>();
    // A start rectangle with different x and y, so the checks can tell the driven coordinate from
    // the one that must keep its value.
    main->SetUvRect(Rect{0.2f, 0.3f, 0.5f, 0.5f});
    // The scroller finds its effect layer by this child name, so the child is made before the
    // component.
    auto* effect = n->AddChild(UIUVScroller::kEffTex)->AddComponent<UITexture>();
    auto* scroller = n->AddComponent<UIUVScroller>();
    scroller->UV1_Y = true;  // the main layer scrolls down, the effect layer sideways
    scroller->UV2_X = true;
    Frames(1, 0.1f);
    // From 1 towards -1 at a growing speed: the second step is longer than the first.
    const float first = 1 - scroller->fCurValue;
    Frames(1, 0.1f);
    // The left side is the length of the second step alone: the whole way so far minus the first
    // step.
    EXPECT_GT(1 - scroller->fCurValue - first, first);
    EXPECT_FLOAT_EQ(main->UvRect().y, scroller->fCurValue);
    EXPECT_FLOAT_EQ(main->UvRect().x, 0.2f);
    EXPECT_FLOAT_EQ(effect->UvRect().x, scroller->fCurValue);
    EXPECT_FLOAT_EQ(effect->UvRect().y, 0);
    // Past -1 it waits 0.2 s at speed factor 1, then starts again at 1 with speed 1.
    int frames = 0;
    while (scroller->fCurValue > -1 && frames++ < 100) Frames(1, 0.05f);
    const float end = scroller->fCurValue;
    // Three frames are 0.15 s, still inside the wait, so the value must not move. The wait fills
    // four frames of 0.05 s, and the check below allows a fifth for rounding.
    Frames(3, 0.05f);
    EXPECT_FLOAT_EQ(scroller->fCurValue, end);
    int waited = 3;
    while (scroller->fCurValue != 1 && waited < 8) Frames(1, 0.05f), ++waited;
    EXPECT_LE(waited, 5);
    EXPECT_FLOAT_EQ(scroller->fCurValue, 1);
    EXPECT_FLOAT_EQ(scroller->fSpeed, 1);

    // A one-shot scroll stops at its end with the effect rectangle on fTo.
    scroller->bLoop = false;
    while (scroller->fCurValue > -1 && frames++ < 200) Frames(1, 0.05f);
    Frames(1, 0.05f);
    EXPECT_FALSE(scroller->Enabled());
    EXPECT_FLOAT_EQ(effect->UvRect().x, scroller->fCurValue);
    // During the scroll the effect's y stayed 0 because its flag is off. The end writes both
    // coordinates, so y now matches the main layer too.
    EXPECT_FLOAT_EQ(effect->UvRect().y, main->UvRect().y);
}

// ---- the lobby bars --------------------------------------------------------------------------------

TEST_F(WidgetTest, TopBarCountersBadgesAndTheVixButton) {
    Node* bar = Templates::Instantiate("UI_TopMenu", nullptr);
    ASSERT_NE(bar, nullptr);
    Frames(2);
    TopMenu* top = TopMenu::instance();
    ASSERT_NE(top, nullptr);
    top->SetGemCount(1250);
    EXPECT_EQ(bar->FindDeep("Label_Gem")->GetComponent<UILabel>()->Text(), "1250");

    top->SetGemBonusEvent(true, false);
    top->SetPresentEvent(true);  // two flags: only the present badge
    EXPECT_FALSE(bar->FindDeep("Tag_Bonus")->ActiveSelf());
    EXPECT_TRUE(bar->FindDeep("Tag_Present")->ActiveSelf());
    // Both earlier flags are cleared first, because the badge depends on how many are set. With
    // the item event alone the bonus tag returns, with the event lettering.
    top->SetGemBonusEvent(false, false);
    top->SetPresentEvent(false);
    top->SetItemBonusEvent(true);
    EXPECT_TRUE(bar->FindDeep("Tag_Bonus")->ActiveSelf());
    EXPECT_EQ(bar->FindDeep("Sprite_BonusFont")->GetComponent<UISprite>()->SpriteName(), "icon_font_event");
    EXPECT_TRUE(top->IsOpenItemEvent());
    top->InitBonusEvent();
    EXPECT_FALSE(bar->FindDeep("Tag_Bonus")->ActiveSelf());

    // The time is in milliseconds. From one hour up the text shows hours and minutes and drops the
    // seconds; below that it shows minutes and seconds. Hours are not wrapped at a day, so 26
    // stays 26, and a negative time reads as zero.
    top->_heartDisplayer->SetTimeLeft((3600 + 2 * 60 + 5) * 1000);
    EXPECT_EQ(top->GetHeartTimeLeft(), "1H02M");
    top->_heartDisplayer->SetTimeLeft((2 * 60 + 5) * 1000);
    EXPECT_EQ(top->GetHeartTimeLeft(), "02 : 05");
    top->_heartDisplayer->SetTimeLeft(int64_t{(26 * 3600 + 3 * 60 + 4) * 1000});
    EXPECT_EQ(top->GetHeartTimeLeft(), "26H03M");
    top->_heartDisplayer->SetTimeLeft(-500);
    EXPECT_EQ(top->GetHeartTimeLeft(), "00 : 00");

    // Off the puzzle the store button does nothing; on it, a small message is queued.
    ASSERT_TRUE(Click(bar->FindDeep("Button_VixStore")));
    // Gives a message time to appear, so that finding none means something.
    Frames(10);
    EXPECT_EQ(TopMessage(), nullptr);
    puzzleExists = true;
    ASSERT_TRUE(Click(bar->FindDeep("Button_VixStore")));
    Frames(30);
    ASSERT_NE(TopMessage(), nullptr);

    // The bar slides out and back to where it stood.
    Node* slide = bar->FindDeep("Slide");
    // The place is read before the bar moves, so the test does not depend on the template's
    // layout.
    Vec3 home = slide->LocalPosition();
    top->SetEnable(false);
    Seconds(0.5f);
    EXPECT_GT(slide->LocalPosition().y, home.y + 100);
    top->SetEnable(true);
    Seconds(0.5f);
    EXPECT_NEAR(slide->LocalPosition().y, home.y, 0.01);
}

TEST_F(WidgetTest, BottomBarMailCountGachaMarksAndNewMarks) {
    // Installed before the bar is made, so the seen marks are read from and written to an empty
    // store in memory. It is removed again at the end of the test.
    Preferences::Install(std::make_shared<MemoryPreferences>());
    Node* bar = Templates::Instantiate("UI_BottomMenu", nullptr);
    ASSERT_NE(bar, nullptr);
    Frames(2);
    BottomMenu* bottom = BottomMenu::instance();
    ASSERT_NE(bottom, nullptr);
    bottom->SetMailCount(3);
    EXPECT_TRUE(bar->FindDeep("MailCount")->ActiveSelf());
    EXPECT_EQ(bar->FindDeep("MailCount")->FindDeep("Label_Count")->GetComponent<UILabel>()->Text(), "3");
    bottom->SetMailCount(0);
    EXPECT_FALSE(bar->FindDeep("MailCount")->ActiveSelf());

    // One row per choice of mark. A sale together with a double event shows the event mark, while
    // either one alone shows its own.
    struct Case {
        bool sale, prob, stamp, fix, dbl;
        const char* shown;
    };
    for (const Case& c :
         {Case{true, false, false, false, true, "Mark_Event"}, Case{true, false, false, false, false, "Mark_Sale"},
          Case{false, false, true, false, false, "Mark_Event"}, Case{false, false, false, true, false, "Mark_Fix"},
          Case{false, false, false, false, true, "Mark_Double"}, Case{false, false, false, false, false, ""}}) {
        bottom->_isSetGachaSaleEvent = c.sale, bottom->_isSetGachaProbabilityUpEvent = c.prob;
        bottom->_isSetGachaStampEvent = c.stamp, bottom->_isSetGachaFixEvent = c.fix;
        // Called last because it also refreshes the marks; the four flags above are plain fields
        // and change nothing on the screen by themselves.
        bottom->SetGachaDoubleEvent(c.dbl);
        // Checks all four marks, so a second one left on from the previous row would fail too. The
        // empty name in the last row matches none, so all must be off.
        for (const char* mark : {"Mark_Sale", "Mark_Event", "Mark_Fix", "Mark_Double"})
            EXPECT_EQ(bar->FindDeep(mark)->ActiveSelf(), std::string(mark) == c.shown) << mark << " for " << c.shown;
    }

    Node* mark = bar->AddChild("NewMark");
    bottom->_newContentMarkManager._dicNewContentMarks[PopupType::GameStartPopup] = Ref<Node>(mark);
    // The mark shows because the preferences have no key for this popup yet. Disabling it hides
    // the mark and stores the key under the popup's name.
    bottom->_newContentMarkManager.RefreshNewContentMark();
    EXPECT_TRUE(mark->ActiveSelf());
    bottom->_newContentMarkManager.DisableNewMark(PopupType::GameStartPopup);
    EXPECT_FALSE(mark->ActiveSelf());
    EXPECT_TRUE(Preferences::HasKey("GameStartPopup"));
    Preferences::Install(nullptr);
}

// ---- the stage-map pager --------------------------------------------------------------------------------

class StageViewTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        prototype = std::make_unique<Node>("StageView");
        auto* w = prototype->AddComponent<UIWidgetContainer>();
        // Item, collider, clip and cell all have the same size, so one stage fills the view and
        // stage n rests at x = -1000 * n.
        w->SetSize({1000, 500});
        prototype->AddComponent<BoxCollider>()->SetSize({1000, 500});
        Node* root = Root();
        Node* viewNode = root->AddChild("StageMap");
        auto* panel = viewNode->AddComponent<UIPanel>();
        panel->SetClipping(UIClipping::SoftClip);
        panel->SetBaseClipRegion({0, 0, 1000, 500});
        panel->SetClipSoftness({0, 0});
        view = viewNode->AddComponent<VXLobbyStageViewScrollView>();
        view->movement = UIScrollMovement::Horizontal;
        view->cellWidth = 1000, view->cellHeight = 500;
        view->SetItemTemplate(prototype.get());
        Frames(1);
        // Each report holds the item's new index, the index to create and the index to drop.
        // Filling the first items makes no report, which lets the glide test expect an empty list.
        view->Init(10,
                   [this](VXUIListItem* item, int create, int del) { reports.push_back({item->Index, create, del}); });
        Frames(1);
    }
    // The view is given a plain pointer to this node. As a member of the fixture it lives until
    // after TearDown has run.
    std::unique_ptr<Node> prototype;
    VXLobbyStageViewScrollView* view = nullptr;
    std::vector<std::array<int, 3>> reports;
};

TEST_F(StageViewTest, GlideEndsExactlyOnTheStageAndCallsOnce) {
    ASSERT_EQ(view->GetItemsCount(), 3);
    int done = 0, started = 0, stopped = 0;
    view->onAutoMovingStarted.Add(Callback<>([&] { ++started; }));
    view->onStoppedAutoMoving.Add(Callback<>([&] { ++stopped; }));
    view->MoveToNThItemSmoothly(4, [&] { ++done; });
    EXPECT_EQ(view->Direction(), VXLobbyStageViewScrollView::MovingDirection::RIGHT);
    // Stops at the callback, with a limit of 600 frames so that a glide that never ends fails
    // instead of hanging.
    for (int i = 0; i < 600 && done == 0; ++i) Frames(1);
    EXPECT_EQ(done, 1);
    // Compared without tolerance: the last step must put the content on the cell, not merely near
    // it. The current position is the same distance with its sign turned.
    EXPECT_EQ(view->GetNode()->LocalPosition().x, -4000.0f);  // exactly
    EXPECT_EQ(view->GetCurrentPosition(), 4000.0f);
    EXPECT_EQ(view->GetCurrentStageViewIndex(), 4);
    EXPECT_EQ(view->GetCurrentItemIndex2(), 5);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(stopped, 1);
    Frames(5);
    EXPECT_EQ(done, 1);
    // A spring moves the content without a relative move, so the glide alone leapfrogs nothing.
    EXPECT_TRUE(reports.empty());

    // A glide to the stage already shown ends on the next frame.
    view->MoveToNThItemSmoothly(4, [&] { ++done; });
    Frames(1);
    EXPECT_EQ(done, 2);
    // Back to the start, gliding left.
    view->MoveToNThItemSmoothly(0, [&] { ++done; });
    EXPECT_EQ(view->Direction(), VXLobbyStageViewScrollView::MovingDirection::LEFT);
    for (int i = 0; i < 600 && done == 2; ++i) Frames(1);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(view->GetNode()->LocalPosition().x, 0.0f);
}

TEST_F(StageViewTest, PagingByDragsLeapfrogsAndAStillReleaseSnaps) {
    // Pages forward by pointer drags: from cell 1 to cell 2 the head item moves to cell 3.
    for (int i = 0; i < 8 && view->GetCurrentPosition() < 2100; ++i) Drag({300, 0}, {-300, 0}, 30, 40), Seconds(1);
    ASSERT_FALSE(reports.empty()) << view->GetCurrentPosition();
    // The items stood at 0, 1 and 2; the head takes index 3, so stage 3 is created and stage 0
    // dropped. Only the first report is fixed, since the loop may page further and add more.
    EXPECT_EQ(reports.front(), (std::array<int, 3>{3, 3, 0}));
    int forward = static_cast<int>(reports.size());
    // Paging back from cell 2 to cell 1 brings the tail item to cell 0.
    while (view->GetCurrentPosition() > 1100) Drag({-300, 0}, {300, 0}, 30, 40), Seconds(3);
    ASSERT_GT(static_cast<int>(reports.size()), forward);
    // The reverse step: the items stood at 1, 2 and 3, and the tail goes from 3 to 0.
    EXPECT_EQ(reports.back(), (std::array<int, 3>{0, 0, 3}));

    // A release without momentum at offset 1600 springs to the nearest cell.
    view->MoveRelative(Vec2(-(1600 + view->GetNode()->LocalPosition().x), 0));
    // Raising the event directly, without a pointer, leaves no momentum behind. Cell 2 is 400 away
    // and cell 1 is 600, so the spring goes to -2000.
    view->onDragFinished.Invoke();
    Seconds(2);
    EXPECT_EQ(view->GetNode()->LocalPosition().x, -2000.0f);
}

TEST_F(StageViewTest, JumpMovesAtOnceAndTheLeapfrogRunsDuringTheMove) {
    view->MoveToNthItemImmediately2(3);
    EXPECT_EQ(view->GetNode()->LocalPosition().x, -3000.0f);
    EXPECT_EQ(view->GetCurrentItemIndex(), 3);
    // One jump across three cells makes a single report, unlike the glide, which makes none.
    EXPECT_EQ(reports.size(), 1u);
    // A stage object may go when its index is not in the list of those wanted.
    EXPECT_TRUE(VXLobbyStageViewScrollView::ShouldDestoryViewObject(2, {3, 4}));
    EXPECT_FALSE(VXLobbyStageViewScrollView::ShouldDestoryViewObject(3, {3, 4}));
    view->RemoveAll();
    EXPECT_EQ(view->GetItemsCount(), 0);
}

}  // namespace
