// The recycling scroll view: a list of thousands of rows holds only the rows in view plus
// one line, re-indexes them as real pointer drags and jumps move the content, and keeps its
// links and indices consistent through inserts, removals, swaps and rebuilds.
#include "engine/ui/progress.h"
#include "game/ui/vx_scroll_view.h"
#include "screen_fixture.h"

using namespace engine;

namespace {
constexpr float kRow = 100;
constexpr Vec4 kClip{0, 0, 400, 600};

class ScrollViewTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        prototype = std::make_unique<Node>("Row");
        prototype->AddComponent<UIWidgetContainer>()->SetSize({380, 90});
        prototype->AddComponent<BoxCollider>()->SetSize({380, 90});
        prototype->AddComponent<VXUIListItem>();
        Node* root = scene->CreateRoot("List");
        auto* panel = root->AddComponent<UIPanel>();
        panel->SetClipping(UIClipping::SoftClip);
        panel->SetBaseClipRegion(kClip);
        panel->SetClipSoftness({0, 0});
        view = root->AddComponent<VXUIScrollView>();
        view->movement = UIScrollMovement::Vertical;
        view->cellWidth = 400;
        view->cellHeight = kRow;
        view->lineCount = 1;
        view->SetItemTemplate(prototype.get());
        Frames(1);
    }
    void TearDown() override {
        ScreenTest::TearDown();
        prototype.reset();
    }
    void Init(int count) {
        view->Init(count, [this](VXUIListItem* item, int index) {
            ++fills;
            shown[item] = index;
            filled.emplace_back(item, index);
        });
    }
    // Indices of the items in list order.
    std::vector<int> Indices() {
        std::vector<int> out;
        for (int k = 0; k < view->GetItemsCount(); ++k) out.push_back(view->GetNThItem(k)->Index);
        return out;
    }
    // The list order, the links, the fills and the places agree.
    void ExpectConsistent() {
        const int n = view->GetItemsCount();
        for (int k = 0; k < n; ++k) {
            VXUIListItem* item = view->GetNThItem(k);
            EXPECT_EQ(shown[item], item->Index) << "item " << k << " shows another index than it holds";
            if (k > 0) EXPECT_EQ(item->Index, view->GetNThItem(k - 1)->Index + 1);
            EXPECT_EQ(item->Prev.Get(), k > 0 ? view->GetNThItem(k - 1) : nullptr);
            EXPECT_EQ(item->Next.Get(), k + 1 < n ? view->GetNThItem(k + 1) : nullptr);
            // Placed in the cell of its index.
            EXPECT_FLOAT_EQ(item->GetNode()->LocalPosition().y, (kClip.w - kRow) * 0.5f - kRow * item->Index);
        }
    }
    // A real pointer drag from the list's centre by `dy` screen pixels, in small steps.
    void Drag(float dy) {
        Vec2 at = Camera::Main()->WorldToScreen(Vec2(0, 0.4f * kRow));  // on a row, not between two
        Input::InjectPointerMove(at);
        Frames(1);
        Input::InjectPointerButton(0, true, at);
        Frames(1);
        const int steps = 20;
        for (int i = 1; i <= steps; ++i) {
            Input::InjectPointerMove(at + Vec2(0, dy * i / steps));
            Frames(1);
        }
        Input::InjectPointerButton(0, false, at + Vec2(0, dy));
        Frames(1);
    }
    // The data indices whose rows lie at least partly inside the clip region.
    std::pair<int, int> VisibleRange() {
        float scrolled = view->node().LocalPosition().y;
        int first = static_cast<int>(std::floor(scrolled / kRow));
        int last = static_cast<int>(std::ceil((scrolled + kClip.w) / kRow)) - 1;
        return {std::max(first, 0), std::min(last, view->ItemCount() - 1)};
    }

    std::unique_ptr<Node> prototype;
    VXUIScrollView* view = nullptr;
    std::map<VXUIListItem*, int> shown;
    int fills = 0;
    std::vector<std::pair<VXUIListItem*, int>> filled;  // every fill, in order
};

TEST_F(ScrollViewTest, FiveThousandRowsHoldOnlyTheRowsInViewAndScrollByRecycling) {
    Init(5000);
    // Six rows fit; one more line is made.
    EXPECT_EQ(view->GetItemsCount(), 7);
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(fills, 7);
    ExpectConsistent();

    int before = fills;
    Vec2 top = Camera::Main()->WorldToScreen(Vec2(0, 100)), bottom = Camera::Main()->WorldToScreen(Vec2(0, 0));
    const float up = top.y > bottom.y ? 1.0f : -1.0f;  // the screen's y sense
    Drag(up * 300);
    Drag(up * 300);
    Seconds(2);  // momentum and spring settle
    EXPECT_EQ(view->GetItemsCount(), 7);
    auto [first, last] = VisibleRange();
    EXPECT_GE(first, 4) << "the content did not move";
    std::vector<int> indices = Indices();
    EXPECT_LE(indices.front(), first);
    EXPECT_GE(indices.back(), last);
    ExpectConsistent();
    // Only rows that took a new index were refilled: at most one fill per row passed.
    EXPECT_LE(fills - before, indices.back() + 1);

    // A jump far down re-indexes every row in one pass.
    view->RefreshTransform();
    view->MoveToRatioItemImmediately(4994);
    EXPECT_EQ(view->tailItem()->Index, 4999);
    EXPECT_EQ(view->headItem()->Index, 4993);
    EXPECT_EQ(view->GetItemsCount(), 7);
    ExpectConsistent();

    // Scrolling back to the start recycles from the other end.
    view->RefreshTransform();
    view->MoveRelative(Vec2(0, 0.5f));
    view->MoveRelative(Vec2(0, -0.5f));
    EXPECT_EQ(view->headItem()->Index, 0);
    ExpectConsistent();
}

TEST_F(ScrollViewTest, ASmallerInitKeepsSurplusRowsOutAndALargerOneBringsThemBack) {
    Init(5000);
    Init(3);
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2}));
    int active = 0;
    for (auto& child : view->node().Children())
        if (child->ActiveSelf() && child->GetComponent<VXUIListItem>()) ++active;
    EXPECT_EQ(active, 3);
    // Scrolling a short list hands out no index outside it.
    view->MoveRelative(Vec2(0, 250));
    view->MoveRelative(Vec2(0, -250));
    for (int i : Indices()) EXPECT_TRUE(i >= 0 && i < 3) << i;
    Init(40);
    EXPECT_EQ(view->GetItemsCount(), 7);
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(view->GetNThItem(k)->GetNode()->ActiveSelf());
    ExpectConsistent();
}

TEST_F(ScrollViewTest, InsertRemoveAndSwapKeepIndicesAndLinks) {
    // All data fits: an insert shifts the later rows, a removal destroys its object.
    Init(4);
    view->AddItem(1);
    EXPECT_EQ(view->ItemCount(), 5);
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2, 3, 4}));
    ExpectConsistent();
    view->RemoveAt(0);
    Frames(1);
    EXPECT_EQ(view->ItemCount(), 4);
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2, 3}));
    ExpectConsistent();
    view->RemoveAt(-1);
    view->RemoveAt(77);
    EXPECT_EQ(view->ItemCount(), 4);
    EXPECT_EQ(view->GetItem(-1), nullptr);

    // Neighbours swap in either order.
    VXUIListItem* a = view->GetItem(1);
    VXUIListItem* b = view->GetItem(2);
    view->ChangeItem(2, 1);
    EXPECT_EQ(view->GetItem(1), b);
    EXPECT_EQ(view->GetItem(2), a);
    // The item that showed the first index is filled first, with its new index.
    ASSERT_GE(filled.size(), 2u);
    EXPECT_EQ(filled[filled.size() - 2], std::make_pair(b, 1));
    EXPECT_EQ(filled.back(), std::make_pair(a, 2));
    ExpectConsistent();

    // A full view at its start: removing the tail reuses it at the end, never with index -1.
    Init(100);
    view->RemoveItem(view->tailItem());
    EXPECT_EQ(view->ItemCount(), 99);
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    ExpectConsistent();

    // At the end of the data the removed row comes back in front of the head.
    view->MoveToRatioItemImmediately(93);
    ASSERT_EQ(view->tailItem()->Index, 98);
    view->RemoveAt(98);
    EXPECT_EQ(view->ItemCount(), 98);
    EXPECT_EQ(view->tailItem()->Index, 97);
    EXPECT_EQ(view->headItem()->Index, 91);
    ExpectConsistent();
}
// A horizontal view lays its items out in columns of `lineCount` rows, puts the end marker
// on the last item's column, and recycles whole columns as the content moves left and back.
// A list that fits its view stays put on a jump unless the jump ignores the region.
TEST_F(ScrollViewTest, AHorizontalViewLaysOutByColumnsAndRecyclesThem) {
    view->movement = UIScrollMovement::Horizontal;
    view->cellWidth = 100;
    view->cellHeight = 300;
    view->lineCount = 2;  // four columns of two fit the 400 x 600 clip: ten objects at most
    Init(5);
    EXPECT_EQ(view->GetItemsCount(), 5);
    Node* last = view->node().Find("last rect");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->LocalPosition(), Vec3(50, -150, 0)) << "the fifth item's column, the second row";
    EXPECT_EQ(view->GetItem(3)->GetNode()->LocalPosition(), Vec3(-50, -150, 0));
    EXPECT_EQ(view->GetItem(3)->GetNode()->Name(), "item index:3");

    view->RemoveAll();
    Init(5000);
    EXPECT_EQ(view->GetItemsCount(), 10);
    view->MoveRelative(Vec2(-250, 0));
    EXPECT_EQ(Indices(), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(view->GetItem(4)->GetNode()->LocalPosition(), Vec3(50, 150, 0));
    view->MoveRelative(Vec2(250, 0));
    EXPECT_EQ(view->headItem()->Index, 0);
    EXPECT_EQ(view->tailItem()->Index, 9);
    for (int k = 1; k < view->GetItemsCount(); ++k) EXPECT_EQ(view->GetNThItem(k)->Prev.Get(), view->GetNThItem(k - 1));

    // Back to a vertical list of seven rows of 100, which fits (six in view plus one line).
    view->movement = UIScrollMovement::Vertical;
    view->cellWidth = 400;
    view->cellHeight = kRow;
    view->lineCount = 1;
    view->RemoveAll();
    view->RefreshTransform();
    Init(7);
    view->MoveToRatioItemImmediately(1);
    EXPECT_EQ(view->node().LocalPosition().y, 0);
    view->MoveToRatioItemImmediately(1, true);
    EXPECT_NEAR(view->node().LocalPosition().y, kRow, 1e-3);
    // No items asked: the list shown stays as it was.
    view->Init(0, nullptr);
    EXPECT_EQ(view->ItemCount(), 7);
    EXPECT_EQ(view->GetItemsCount(), 7);
}

// The bar's thumb takes the share of the list in view, the fixed size when one is set, and
// the whole track when everything fits.
TEST_F(ScrollViewTest, TheScrollBarIsSizedByTheListOrFixed) {
    Node* barNode = scene->CreateRoot("Bar");
    auto* track = barNode->AddComponent<UISprite>();
    track->SetSize({10, 600});
    auto* thumb = barNode->AddChild("Thumb")->AddComponent<UISprite>();
    auto* bar = barNode->AddComponent<UIScrollBar>();
    bar->SetFillSide(UIFillSide::TopToBottom);
    bar->SetBackground(track);
    bar->SetForeground(thumb);
    view->SetScrollBars(nullptr, bar);
    Init(60);  // 6000 of rows, 600 in view
    view->UpdateScrollbars();
    EXPECT_NEAR(bar->Value(), 0, 1e-3) << "the top of the list reads as the toolkit's drag amount 0";
    EXPECT_NEAR(bar->BarSize(), 0.1f, 2e-3);
    EXPECT_NEAR(thumb->Height(), 60, 1);
    view->SetFixedScrollBar(0.03f);
    view->MoveRelative(Vec2(0, 2700));  // half way down
    EXPECT_NEAR(bar->BarSize(), 0.03f, 1e-6);
    EXPECT_NEAR(thumb->Height(), 18, 1e-3);
    EXPECT_NEAR(bar->Value(), 0.5f, 1e-2);
    EXPECT_NEAR(thumb->node().LocalPosition().y, 0, 6);
    // Moving the bar moves the list the same way round: the end of the bar shows the last row.
    bar->SetValue(1);
    EXPECT_EQ(view->tailItem()->Index, 59);
    view->SetFixedScrollBar(0);
    view->RemoveAll();
    view->RefreshTransform();
    Init(3);
    view->UpdateScrollbars();
    EXPECT_GT(bar->BarSize(), 0.99f);
}

// CheckBoundary lets the next momentum step find content beyond its bounds and spring it back.
TEST_F(ScrollViewTest, CheckBoundaryBringsStrayContentBack) {
    Init(60);
    view->MoveRelative(Vec2(0, -250));  // pulled down past the first row
    ASSERT_NEAR(view->node().LocalPosition().y, -250, 1e-3);
    view->CheckBoundary();
    Seconds(2);
    // The first row's top (5 below the cell's) meets the clip's top.
    EXPECT_NEAR(view->node().LocalPosition().y, 5, 1);
    EXPECT_EQ(view->headItem()->Index, 0);
    ExpectConsistent();
}
}  // namespace
