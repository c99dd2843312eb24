#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine_ui/ui_fixture.h"

using namespace engine;

TEST_F(UiTest, RootMakesTheDesignTwoUnitsHigh) {
    Frame();
    // The window is half the design size: still 640 UI pixels high, 1 pixel = 0.003125 unit.
    EXPECT_FLOAT_EQ(uiRoot->ActiveHeight(), 640);
    EXPECT_FLOAT_EQ(uiRoot->UnitsPerPixel(), 0.003125f);
    EXPECT_FLOAT_EQ(uiRoot->node().LocalScale().x, 0.003125f);
    EXPECT_FLOAT_EQ(uiRoot->PixelSizeAdjustment(), 2.0f);
    // A 4:3 window shows more height, so the whole design width still fits.
    Renderer::SetScreenSize(400, 300);
    Frame();
    EXPECT_FLOAT_EQ(uiRoot->ActiveHeight(), 852);
    EXPECT_FLOAT_EQ(uiRoot->ActiveWidth(), 1136);
    Renderer::SetScreenSize(kWidth, kHeight);
}

TEST_F(UiTest, AnchorsFollowTheVisibleRectAndTheirOffset) {
    Node* badge = panel->node().AddChild("Badge");
    auto* anchor = badge->AddComponent<UIAnchor>();
    anchor->side = UIAnchorSide::TopRight;
    anchor->pixelOffset = {-20, -30};
    Frame();
    EXPECT_NEAR(badge->LocalPosition().x, 568 - 20, 1e-3);
    EXPECT_NEAR(badge->LocalPosition().y, 320 - 30, 1e-3);
    // An anchor-offset change moves it on the next update.
    anchor->pixelOffset = {-40, -30};
    Frame();
    EXPECT_NEAR(badge->LocalPosition().x, 568 - 40, 1e-3);
    // Relative to a container widget, with a relative offset.
    Node* box = panel->node().AddChild("Box");
    box->SetLocalPosition(Vec2(100, 0));
    auto* w = box->AddComponent<UIWidgetContainer>();
    w->SetSize({200, 100});
    anchor->SetContainer(w);
    anchor->side = UIAnchorSide::BottomLeft;
    anchor->pixelOffset = {0, 0};
    anchor->relativeOffset = {0.5f, 0};
    Frame();
    EXPECT_NEAR(badge->LocalPosition().x, 100, 1e-3);
    EXPECT_NEAR(badge->LocalPosition().y, -50, 1e-3);
}

TEST_F(UiTest, AFillingAnchorSizesItsWidgetToTheScreenOrContainer) {
    Node* back = panel->node().AddChild("Back");
    auto* sprite = back->AddComponent<UIWidgetContainer>();
    sprite->SetSize({300, 200});
    auto* anchor = back->AddComponent<UIAnchor>();
    anchor->fillHeight = true;
    Frame();
    EXPECT_EQ(sprite->Size(), Vec2(300, 640));
    anchor->fillWidth = true;
    Frame();
    EXPECT_EQ(sprite->Size(), Vec2(1136, 640));
    EXPECT_EQ(Vec2(back->LocalPosition()), Vec2(0, 0));
    // Inside a container it takes the container's size, and follows it when that changes.
    Node* box = panel->node().AddChild("Box");
    auto* w = box->AddComponent<UIWidgetContainer>();
    w->SetSize({200, 100});
    anchor->SetContainer(w);
    Frame();
    EXPECT_EQ(sprite->Size(), Vec2(200, 100));
    w->SetSize({240, 120});
    Frame();
    EXPECT_EQ(sprite->Size(), Vec2(240, 120));
    // Once in place it changes nothing more.
    uint64_t version = back->TransformVersion();
    Frames(3);
    EXPECT_EQ(back->TransformVersion(), version);
    EXPECT_EQ(sprite->Size(), Vec2(240, 120));
}

TEST_F(UiTest, AnIdleAnchorDoesNotMoveItsNode) {
    Node* badge = panel->node().AddChild("Badge");
    badge->AddComponent<UIAnchor>()->side = UIAnchorSide::Left;
    Frame();
    uint64_t version = badge->TransformVersion();
    Frames(3);
    EXPECT_EQ(badge->TransformVersion(), version);
}

TEST_F(UiTest, GridSkipsDyingChildrenAndKeepsOrder) {
    Node* gridNode = panel->node().AddChild("Grid");
    auto* grid = gridNode->AddComponent<UIGrid>();
    grid->cellWidth = 100;
    grid->cellHeight = 50;
    grid->maxPerLine = 2;
    std::vector<Node*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(gridNode->AddChild("Cell" + std::to_string(i)));
    Frame();
    EXPECT_EQ(Vec2(cells[3]->LocalPosition()), Vec2(100, -50));
    // Destroy all, refill and reposition in one call: the dying ones drop out at once.
    for (Node* c : cells) Destroy(c);
    Node* fresh = gridNode->AddChild("Fresh0");
    Node* fresh1 = gridNode->AddChild("Fresh1");
    grid->Reposition();
    EXPECT_EQ(Vec2(fresh->LocalPosition()), Vec2(0, 0));
    EXPECT_EQ(Vec2(fresh1->LocalPosition()), Vec2(100, 0));
    EXPECT_EQ(grid->GetChildList().size(), 2u);
    // Inactive children are skipped too, and the order stays that of the hierarchy.
    fresh->SetActive(false);
    grid->Reposition();
    EXPECT_EQ(Vec2(fresh1->LocalPosition()), Vec2(0, 0));
}

TEST_F(UiTest, RowsColumnsAndTablesUseWidgetBounds) {
    Node* rowNode = panel->node().AddChild("Row");
    auto* row = rowNode->AddComponent<UILayout>();
    row->gap = 10;
    auto addBox = [](Node* parent, const char* name, Vec2 size) {
        Node* n = parent->AddChild(name);
        n->AddComponent<UIWidgetContainer>()->SetSize(size);
        return n;
    };
    Node* a = addBox(rowNode, "A", {100, 40});
    Node* b = addBox(rowNode, "B", {50, 40});
    row->Reposition();
    // 160 wide in all, centred: A spans -80..20, B 30..80.
    EXPECT_FLOAT_EQ(a->LocalPosition().x, -30);
    EXPECT_FLOAT_EQ(b->LocalPosition().x, 55);
    // From the start, the line grows away from the origin: a column's first child hangs
    // below it, and a third child does not move the first.
    Node* columnNode = panel->node().AddChild("Column");
    auto* column = columnNode->AddComponent<UILayout>();
    column->arrangement = UIArrangement::Vertical;
    column->gap = 10;
    column->fromStart = true;
    Node* top = addBox(columnNode, "Top", {80, 40});
    addBox(columnNode, "Middle", {80, 40});
    column->Reposition();
    EXPECT_FLOAT_EQ(top->LocalPosition().y, -20);
    Node* bottom = addBox(columnNode, "Bottom", {80, 40});
    column->Reposition();
    EXPECT_FLOAT_EQ(top->LocalPosition().y, -20);
    EXPECT_FLOAT_EQ(bottom->LocalPosition().y, -120);

    Node* tableNode = panel->node().AddChild("Table");
    auto* table = tableNode->AddComponent<UITable>();
    table->columns = 2;
    Node* c = addBox(tableNode, "C", {100, 40});
    addBox(tableNode, "D", {60, 20});
    Node* e = addBox(tableNode, "E", {10, 10});
    table->Reposition();
    // Cells go from the top left: C's centre is half its size in.
    EXPECT_EQ(Vec2(c->LocalPosition()), Vec2(50, -20));
    EXPECT_EQ(Vec2(e->LocalPosition()), Vec2(5, -45));
}

TEST_F(UiTest, AlphaMultipliesThroughParentsButColourDoesNot) {
    Node* outer = panel->node().AddChild("Outer");
    auto* o = outer->AddComponent<UISprite>();
    o->SetSpriteName("white");
    o->SetColor({1, 0, 0, 0.5f});
    Node* inner = outer->AddChild("Inner");
    auto* i = inner->AddComponent<UISprite>();
    i->SetSpriteName("white");
    i->SetColor({0, 1, 0, 0.5f});
    panel->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(i->FinalAlpha(), 0.125f);
    EXPECT_FLOAT_EQ(o->FinalAlpha(), 0.25f);
}

TEST_F(UiTest, PanelsListInHierarchyOrder) {
    Node* b = panel->node().AddChild("B");
    Node* a = panel->node().AddChild("A");
    auto* pa = a->AddComponent<UIPanel>();  // enabled first, but later in the hierarchy
    auto* pb = b->AddComponent<UIPanel>();
    auto* inner = b->AddChild("Inner")->AddComponent<UIPanel>();
    auto all = UIPanel::All();
    std::vector<UIPanel*> want{panel, pb, inner, pa};
    EXPECT_EQ(all, want);
}
