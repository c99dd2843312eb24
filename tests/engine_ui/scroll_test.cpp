#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/ui/progress.h"
#include "engine/ui/scroll_view.h"
#include "engine_ui/ui_fixture.h"

using namespace engine;

namespace {

struct Scroll {
    UIScrollView* view;
    UIPanel* clip;
    Node* content;
};

// A vertical scroll view 400 x 300 whose content is `rows` rows of 100 pixels, and a
// full-size background collider that forwards drags.
Scroll MakeScroll(Node* parent, int rows) {
    Node* n = parent->AddChild("Scroll");
    auto* clip = n->AddComponent<UIPanel>();
    clip->SetClipping(UIClipping::SoftClip);
    clip->SetClipSoftness({0, 0});
    clip->SetBaseClipRegion({0, 0, 400, 300});
    auto* view = n->AddComponent<UIScrollView>();
    Node* content = n->AddChild("Content");
    content->SetLocalPosition(Vec2(0, 150));
    for (int i = 0; i < rows; ++i) {
        Node* row = content->AddChild("Row" + std::to_string(i));
        row->SetLocalPosition(Vec2(0, -50 - 100 * i));
        auto* s = row->AddComponent<UISprite>();
        s->SetSpriteName("white");
        s->SetSize({380, 90});
        row->AddComponent<BoxCollider>();
        s->SetAutoResizeCollider(true);
        row->AddComponent<UIDragScrollView>();
    }
    return {view, clip, content};
}

}  // namespace

TEST_F(UiTest, DraggingMovesPanelAndClipOffsetOppositely) {
    Scroll s = MakeScroll(&panel->node(), 10);
    Frame();
    Press({0, 0});
    for (int i = 1; i <= 4; ++i) MoveTo({0, 50.0f * i});
    Vec2 p = Vec2(s.view->node().LocalPosition());
    EXPECT_GT(p.y, 100);
    EXPECT_EQ(p.x, 0);  // vertical only
    EXPECT_EQ(s.clip->ClipOffset(), -p);
    Release({0, 200});
}

TEST_F(UiTest, SpringSnapsExactlyToItsTarget) {
    Scroll s = MakeScroll(&panel->node(), 10);
    Frame();
    // Pull the top of the content down past its bound, then let go.
    Press({0, 0});
    for (int i = 1; i <= 5; ++i) MoveTo({0, -40.0f * i});
    EXPECT_LT(s.view->node().LocalPosition().y, 0);
    Release({0, -200});
    auto* spring = s.view->node().GetComponent<UISpringPanel>();
    ASSERT_NE(spring, nullptr);
    // The rows' top lies 5 pixels below the content's origin.
    EXPECT_NEAR(spring->target.y, 5, 1e-3);
    EXPECT_EQ(spring->target.x, 0);
    int finished = 0;
    spring->onFinished.Add(Callback<>([&] { ++finished; }));
    int frames = 0;
    while (spring->Enabled() && frames < 600) Frame(), ++frames;
    EXPECT_LT(frames, 600);
    EXPECT_EQ(finished, 1);
    // Exactly, not nearly: a glide that waits for equality ends.
    EXPECT_EQ(Vec2(s.view->node().LocalPosition()), spring->target);
    EXPECT_NEAR(s.clip->ClipOffset().y, -spring->target.y, 1e-3);
    EXPECT_NEAR(s.view->ConstrainOffset().y, 0, 1e-3);
    Frames(5);
    EXPECT_EQ(Vec2(s.view->node().LocalPosition()), spring->target);
}

TEST_F(UiTest, MomentumGlidesOnAfterReleaseAndStops) {
    Scroll s = MakeScroll(&panel->node(), 30);
    int stopped = 0;
    s.view->onStoppedMoving.Add(Callback<>([&] { ++stopped; }));
    Frame();
    Press({0, -100});
    for (int i = 1; i <= 4; ++i) MoveTo({0, -100 + 40.0f * i});
    Release({0, 60});
    float atRelease = s.view->node().LocalPosition().y;
    Frames(5);
    float later = s.view->node().LocalPosition().y;
    EXPECT_GT(later, atRelease);
    Frames(240);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(s.view->Momentum(), Vec2(0, 0));
    float rest = s.view->node().LocalPosition().y;
    Frames(10);
    EXPECT_EQ(s.view->node().LocalPosition().y, rest);
}

TEST_F(UiTest, DragAmountAndScrollBarAgree) {
    Scroll s = MakeScroll(&panel->node(), 10);  // rows from 145 down to -845 in a view of +-150
    Node* barNode = panel->node().AddChild("Bar");
    auto* bar = barNode->AddComponent<UIProgressBar>();
    Frame();
    s.view->SetScrollBars(nullptr, bar);
    s.view->SetDragAmount(0, 1);
    EXPECT_NEAR(s.view->node().LocalPosition().y, 695, 1e-3);
    EXPECT_NEAR(bar->Value(), 1, 1e-5);
    bar->SetValue(0.5f);
    EXPECT_NEAR(s.view->node().LocalPosition().y, 350, 1e-3);
    EXPECT_NEAR(s.view->DragAmount().y, 0.5f, 1e-5);
    s.view->ResetPosition();
    EXPECT_NEAR(s.view->node().LocalPosition().y, 5, 1e-3);
}

// A vertical scroll bar's thumb covers the share of the content in view and stands at the
// drag amount along the rest of its track; a press puts the thumb's centre on the pointer.
TEST_F(UiTest, ScrollBarThumbShowsTheShareInViewAtTheDragAmount) {
    Scroll s = MakeScroll(&panel->node(), 10);  // 1000 of content in a view of 300
    Node* barNode = panel->node().AddChild("Bar");
    barNode->SetLocalPosition(Vec2(250, 0));
    auto* track = barNode->AddComponent<UISprite>();
    track->SetSize({10, 200});
    auto* thumb = barNode->AddChild("Thumb")->AddComponent<UISprite>();
    auto* bar = barNode->AddComponent<UIScrollBar>();
    bar->SetFillSide(UIFillSide::TopToBottom);
    bar->SetBackground(track);
    bar->SetForeground(thumb);
    Frame();
    s.view->SetScrollBars(nullptr, bar);
    // Rows span 990 + the 5-pixel margin: a share of 300 / 990.
    EXPECT_NEAR(bar->BarSize(), 300.0f / 990.0f, 1e-4);
    EXPECT_NEAR(thumb->Height(), 200 * 300.0f / 990.0f, 1e-2);
    EXPECT_NEAR(thumb->Width(), 10, 1e-4);
    const float half = thumb->Height() * 0.5f;
    EXPECT_NEAR(thumb->node().LocalPosition().y, 100 - half, 1e-2) << "the top of the content shows the thumb on top";
    s.view->SetDragAmount(0, 1);
    EXPECT_NEAR(thumb->node().LocalPosition().y, -100 + half, 1e-2);
    s.view->SetDragAmount(0, 0.5f);
    EXPECT_NEAR(thumb->node().LocalPosition().y, 0, 1e-2);
    // Content that fits fills the track.
    for (int i = 3; i < 10; ++i) Engine::DestroyImmediate(s.content->Find("Row" + std::to_string(i)));
    Frame();
    s.view->UpdateScrollbars();
    EXPECT_NEAR(bar->BarSize(), 1, 1e-5);
    EXPECT_NEAR(thumb->Height(), 200, 1e-3);
}

TEST_F(UiTest, CenterOnChildSpringsTheNearestChildToTheCentre) {
    Scroll s = MakeScroll(&panel->node(), 10);
    auto* centre = s.content->AddComponent<UICenterOnChild>();
    int finished = 0;
    centre->onFinished.Add(Callback<>([&] { ++finished; }));
    Frame();
    s.view->MoveRelative({0, 330});  // row 4 (at -450) is now nearest the centre
    centre->Recenter();
    EXPECT_EQ(centre->CenteredObject()->Name(), "Row4");
    Frames(300);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(s.view->node().LocalPosition().y, 300);
    Vec2 rowInPanel = s.view->node().WorldToLocal(Vec2(centre->CenteredObject()->Position()));
    EXPECT_NEAR(rowInPanel.y - s.clip->FinalClipRegion().Center().y, 0, 1e-3);
}

TEST_F(UiTest, RecycledListOf5000RowsHoldsOnlyTheRowsInView) {
    Node* n = panel->node().AddChild("List");
    auto* clip = n->AddComponent<UIPanel>();
    clip->SetClipping(UIClipping::SoftClip);
    clip->SetBaseClipRegion({0, 0, 400, 300});
    auto* view = n->AddComponent<UIScrollView>();
    Node* content = n->AddChild("Content");
    content->SetLocalPosition(Vec2(0, 150));
    Node* prototype = content->AddChild("Row");
    auto* s = prototype->AddComponent<UISprite>();
    s->SetSpriteName("white");
    s->SetSize({380, 40});
    auto* list = content->AddComponent<UIRecycleList>();
    list->itemSize = 50;
    list->SetTemplate(prototype);
    std::map<Node*, int> shown;
    int fills = 0;
    list->onFillRow = [&](Node* row, int index) {
        shown[row] = index;
        ++fills;
    };
    list->SetCount(5000);
    Frame();
    // 300 / 50 = 6 rows in view, a partial one, and two spare at each end.
    int inView = 300 / 50;
    EXPECT_LE(list->RowCount(), inView + 1 + 2 * list->extraRows);
    EXPECT_NE(list->RowFor(0), nullptr);
    EXPECT_EQ(list->RowFor(100), nullptr);
    size_t nodes = content->ChildCount();
    EXPECT_LE(nodes, static_cast<size_t>(inView + 2 + 2 * list->extraRows + 1));

    view->SetDragAmount(0, 1);
    Frame();
    Node* last = list->RowFor(4999);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(shown[last], 4999);
    EXPECT_EQ(list->RowFor(0), nullptr);
    EXPECT_LE(list->RowCount(), inView + 1 + 2 * list->extraRows);
    // Rows were reused, not made anew.
    EXPECT_EQ(content->ChildCount(), nodes);
    // The row shows where its index belongs: at the bottom of the view.
    Vec2 inPanel = view->node().WorldToLocal(Vec2(last->Position()));
    EXPECT_NEAR(inPanel.y, clip->FinalClipRegion().y + 25 + clip->ClipSoftness().y, 1.0f);
}

TEST_F(UiTest, TheWheelScrollsTheViewUnderThePointer) {
    Scroll s = MakeScroll(&panel->node(), 10);
    Frame();
    Input::InjectPointerMove(ScreenOf({0, 0}));
    Input::InjectWheel(-3);  // three steps towards the user: the content moves up
    Frames(60);
    EXPECT_GT(s.view->node().LocalPosition().y, 50);
    EXPECT_EQ(s.view->ConstrainOffset().y, 0);
}

TEST_F(UiTest, ASwitchedOffViewStandsStillUnderTheFingerAndTheWheel) {
    Scroll s = MakeScroll(&panel->node(), 10);
    Frame();
    const Vec3 start = s.view->node().LocalPosition();
    s.view->SetEnabled(false);
    Press({0, 0});
    for (int i = 1; i <= 4; ++i) MoveTo({0, 50.0f * i});
    Release({0, 200});
    Input::InjectPointerMove(ScreenOf({0, 0}));
    Input::InjectWheel(-3);
    Frames(60);
    EXPECT_EQ(s.view->node().LocalPosition(), start);
    // Switched on, the same drag moves it; switched off under the finger, it stops at once
    // and lets go there, with no glide or spring afterwards.
    s.view->SetEnabled(true);
    Press({0, 0});
    for (int i = 1; i <= 2; ++i) MoveTo({0, 50.0f * i});
    const Vec3 moved = s.view->node().LocalPosition();
    EXPECT_GT(moved.y, start.y + 50);
    s.view->SetEnabled(false);
    MoveTo({0, 200});
    Release({0, 200});
    Frames(60);
    EXPECT_EQ(s.view->node().LocalPosition(), moved);
    EXPECT_FALSE(s.view->IsDragging());
}

// Content smaller than the view rests where the view's pivot says: at the top by default, in
// the middle at 0.5, at the bottom at 1; content taller than the view ignores the pivot.
TEST_F(UiTest, ContentThatFitsRestsAtTheViewsPivot) {
    Scroll s = MakeScroll(&panel->node(), 1);
    Frame();
    // The one row spans 55..145 in the view, whose clip spans -150..150.
    for (auto [pivot, offset] : {std::pair{0.0f, 5.0f}, std::pair{0.5f, -100.0f}, std::pair{1.0f, -205.0f}}) {
        SCOPED_TRACE(pivot);
        s.view->contentPivot.y = pivot;
        EXPECT_NEAR(s.view->ConstrainOffset().y, offset, 1e-3);
    }
    Scroll tall = MakeScroll(&panel->node(), 10);
    Frame();
    tall.view->contentPivot.y = 0.5f;
    EXPECT_NEAR(tall.view->ConstrainOffset().y, 5, 1e-3);
}
