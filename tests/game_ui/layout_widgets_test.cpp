// Layout and follower widgets: rows, circles, page dots, arcs and fitting containers.
#include "engine/ui/progress.h"
#include "game/ui/ui_layout_widgets.h"
#include "screen_fixture.h"

using namespace engine;

namespace {

// Adds a shorthand for sized child sprites, so the tests can state the widths from which the
// expected positions are worked out.
class LayoutTest : public ScreenTest {
protected:
    // Returns the sprite and not the node, so callers can go on to disable it or reach its node in
    // the same expression.
    UISprite* Sprite(Node* parent, const char* name, Vec2 size) {
        auto* s = parent->AddChild(name)->AddComponent<UISprite>();
        s->SetSize(size);
        return s;
    }
};

TEST_F(LayoutTest, CustomTableCentresARowWithItsGap) {
    Node* row = scene->CreateRoot("Row");
    Sprite(row, "A", {40, 40});
    Sprite(row, "B", {20, 40});
    // Inactive but still counted at first: by default the table reserves room for hidden children.
    Sprite(row, "C", {40, 40})->GetNode()->SetActive(false);
    auto* table = row->AddComponent<UICustomTable>();
    table->SetOffset(10);
    table->UpdateTableNow();
    ASSERT_EQ(table->Children().size(), 3u);
    // The widths 40, 20 and 40 with two gaps of 10 make 120, so the row starts at -60. The centres
    // are -60 + 20 = -40, then 0, then 40.
    EXPECT_FLOAT_EQ(row->Find("A")->LocalPosition().x, -40);
    EXPECT_FLOAT_EQ(row->Find("B")->LocalPosition().x, 0);
    EXPECT_FLOAT_EQ(row->Find("C")->LocalPosition().x, 40);
    // Counting only active widgets, the hidden one is left out of the row.
    table->includeInactive = false;
    table->UpdateTableOnlyActive();
    ASSERT_EQ(table->Children().size(), 2u);
    // Without C the row is 40 + 10 + 20 = 70 wide and starts at -35, which puts A at -15 and B at
    // -35 + 50 + 10 = 25.
    EXPECT_FLOAT_EQ(row->Find("A")->LocalPosition().x, -15);
    EXPECT_FLOAT_EQ(row->Find("B")->LocalPosition().x, 25);
    // The delayed form lays out 0.1 s later.
    row->Find("A")->SetLocalPosition(Vec3(999, 0, 0));
    table->includeInactive = true;
    table->UpdateTable();
    EXPECT_FLOAT_EQ(row->Find("A")->LocalPosition().x, 999);
    Seconds(0.15f);
    EXPECT_FLOAT_EQ(row->Find("A")->LocalPosition().x, -40);
}

// A price row: the icon and a label whose text was set just before; the label is measured
// at its new text, and a label sharing its node with a sprite counts both widths.
TEST_F(LayoutTest, CustomTableMeasuresTheLabelsFreshText) {
    Node* row = scene->CreateRoot("Row");
    Sprite(row, "Icon", {40, 40});
    auto* price = row->AddChild("Price")->AddComponent<UILabel>();
    // Lets the label's width follow its text. With a fixed width a stale measurement would go
    // unnoticed.
    price->SetOverflow(TextOverflow::ResizeFreely);
    price->SetText("1");
    auto* table = row->AddComponent<UICustomTable>();
    table->SetOffset(4);
    // A first layout with the short text, so that a width remembered from it would spoil the
    // second one.
    table->UpdateTableNow();
    price->SetText("123,456,789");
    table->UpdateTableNow();
    const float w = price->Width();
    ASSERT_GT(w, 60) << "the label did not follow its text";
    // The row is 40 + 4 + w wide and centred. For a w of 100 that is 144: the icon's centre is at
    // -72 + 20 = -52 and the label's at 72 - 50 = 22.
    EXPECT_FLOAT_EQ(row->Find("Icon")->LocalPosition().x, -(40 + 4 + w) * 0.5f + 20);
    EXPECT_FLOAT_EQ(row->Find("Price")->LocalPosition().x, (40 + 4 + w) * 0.5f - w * 0.5f);

    Node* twice = scene->CreateRoot("Twice");
    Node* both = twice->AddChild("Both");
    both->AddComponent<UISprite>()->SetSize({30, 30});
    both->AddComponent<UILabel>()->SetSize({30, 30});
    Sprite(twice, "Next", {30, 30});
    auto* second = twice->AddComponent<UICustomTable>();
    second->UpdateTableNow();
    // Total 90 over two entries: the first is 30 wide, so the second starts at -45 + 30.
    EXPECT_FLOAT_EQ(twice->Find("Next")->LocalPosition().x, -45 + 30 + 15);
}

TEST_F(LayoutTest, CentredRowAndCircle) {
    Node* row = scene->CreateRoot("Row");
    Sprite(row, "Wide", {100, 10});
    Sprite(row, "Narrow", {50, 10});
    auto* center = row->AddComponent<UICenterChild>();
    center->distance = 10;
    center->UpdatePosition();
    // The total is 100 + 10 + 50 = 160, so the row starts at -80: Wide is centred at -30 and
    // Narrow at -80 + 110 + 25 = 55.
    EXPECT_FLOAT_EQ(row->Find("Wide")->LocalPosition().x, -30);
    EXPECT_FLOAT_EQ(row->Find("Narrow")->LocalPosition().x, 55);

    Node* ring = scene->CreateRoot("Ring");
    ring->AddChild("0");
    ring->AddChild("1");
    auto* circle = ring->AddComponent<UIGridCircle>();
    // The length is the radius. The first child sits at the top and the second 45 degrees
    // anticlockwise from it, at 100 x 0.7071 = 70.71 on both axes, so neither 50 nor 25 is the
    // step between them.
    circle->angle = 50, circle->distance = 25, circle->length = 100;
    circle->UpdatePosition();
    EXPECT_NEAR(ring->Child(0)->LocalPosition().x, 0, 1e-3f);
    EXPECT_NEAR(ring->Child(0)->LocalPosition().y, 100, 1e-3f);
    EXPECT_NEAR(ring->Child(1)->LocalPosition().x, -70.71f, 0.01f);
    EXPECT_NEAR(ring->Child(1)->LocalPosition().y, 70.71f, 0.01f);
}

TEST_F(LayoutTest, PageDotsLightOnePage) {
    Node* bar = scene->CreateRoot("Pages");
    auto* pages = bar->AddComponent<UIPageBar>();
    pages->_spriteOn = "gadget_dot_on";
    pages->_spriteOff = "gadget_dot_off";
    // A single page needs no dots, so none are made.
    pages->Init(1);
    EXPECT_EQ(bar->ChildCount(), 0u);
    pages->Init(3);
    pages->SetPage(1);
    ASSERT_EQ(pages->pageSprites.size(), 3u);
    EXPECT_EQ(pages->pageSprites[0]->SpriteName(), "gadget_dot_off");
    // Pages count from zero, so page 1 lights the middle dot of three.
    EXPECT_EQ(pages->pageSprites[1]->SpriteName(), "gadget_dot_on");
    EXPECT_EQ(pages->pageSprites[2]->SpriteName(), "gadget_dot_off");
    // A second Init replaces the old dots instead of adding to them. The child count is checked
    // without a frame in between, so the old nodes must have left the bar by then.
    pages->Init(2);
    EXPECT_EQ(pages->pageSprites.size(), 2u);
    EXPECT_EQ(bar->ChildCount(), 2u);
}

TEST_F(LayoutTest, ArcMoverFollowsItsValue) {
    Node* mover = scene->CreateRoot("Knob");
    auto* arc = mover->AddComponent<UICircleMover>();
    Frames(1);
    EXPECT_NEAR(arc->fCurAngle, 180, 1e-3f);  // value 0, not inverted: straight below
    EXPECT_NEAR(mover->LocalPosition().y, -58, 1e-3f);
    arc->fCurPercentage = 1;
    Frames(1);
    // The angle is measured from the top and falls from 180 to 0 as the value rises from 0 to 1,
    // with the knob 58 from the centre.
    EXPECT_NEAR(arc->fCurAngle, 0, 1e-3f);
    EXPECT_NEAR(mover->LocalPosition().y, 58, 1e-3f);
    arc->fCurPercentage = 0.5f;
    Frames(1);
    EXPECT_NEAR(mover->LocalPosition().x, 58, 1e-3f);  // clockwise: 90 degrees is to the right

    // A negative radius turns the start direction round too, so the knob stays on the same arc.
    Node* other = scene->CreateRoot("Knob2");
    auto* back = other->AddComponent<UICircleMover>();
    back->fRadius = -58;
    Frames(1);
    EXPECT_NEAR(other->LocalPosition().y, -58, 1e-3f);
}

TEST_F(LayoutTest, ContainerEnclosesItsWidgetsUpToItsLimit) {
    Node* box = scene->CreateRoot("Box");
    auto* back = box->AddComponent<UISprite>();
    back->SetSize({10, 10});
    auto* fitter = box->AddComponent<ContainerSizeFitter>();
    fitter->preferedSizeHorizontalFit = fitter->preferedSizeVerticalFit = true;
    fitter->RenewalContainerWidgetSize();
    EXPECT_EQ(back->Size(), Vec2(10, 10));  // only the container itself: kept
    // Left covers -150 to -50 and Right, below, covers 50 to 150, so the enclosing width is 300.
    // Both are centred on y 0, so the taller one sets the height of 60.
    Sprite(box, "Left", {100, 40})->GetNode()->SetLocalPosition(Vec2(-100, 0));
    Sprite(box, "Right", {100, 60})->GetNode()->SetLocalPosition(Vec2(100, 0));
    // Far larger than the rest, as is the disabled sprite below it: if either were counted, the
    // box would be at least 800 wide.
    Sprite(box, "Ignored", {1000, 1000})->GetNode()->AddComponent<IgnoreContainerSizeFitter>();
    Sprite(box, "SwitchedOff", {800, 800})->SetEnabled(false);
    // Asks for the fitting to happen on the next frame instead of calling it directly. The flag is
    // cleared once it is done, so one request gives one fitting.
    fitter->needToRenewal = true;
    Frames(1);
    EXPECT_NEAR(back->Size().x, 300, 1e-3f);
    EXPECT_NEAR(back->Size().y, 60, 1e-3f);
    EXPECT_FALSE(fitter->needToRenewal);
    // The widgets still need 300, so the limit is what decides the width now.
    fitter->maxWidth = 250;
    fitter->RenewalContainerWidgetSize();
    EXPECT_NEAR(back->Size().x, 250, 1e-3f);
}

// Both widgets work from a target set by reference. The two seconds leave the turner time to swing
// round, and its angle is checked with a wider margin than the follower's position.
TEST_F(LayoutTest, FollowerAndTurner) {
    Node* target = scene->CreateRoot("Target");
    target->SetPosition(Vec3(50, 0, 0));
    Node* follower = scene->CreateRoot("Follower");
    follower->AddComponent<GameObjectFollower>()->objToFollow = Ref<Node>(target);
    Node* arrow = scene->CreateRoot("Arrow");
    arrow->AddComponent<UIDistanceJointRotationHelper>()->objTarget = Ref<Node>(target);
    Seconds(2);
    EXPECT_EQ(follower->Position(), Vec3(50, 0, 0));
    EXPECT_NEAR(arrow->Rotation(), -90, 0.5f);  // up turned towards the right
}

}  // namespace

#include "engine/physics/collider.h"
#include "engine/ui/layout.h"
#include "game/ui/ui_custom_popup_list.h"
#include "game/ui/yu_utils.h"

namespace {

// Builds a button that real presses can hit: the collider has the same size as the drawn texture,
// so a press on the picture lands on the button.
Node* Pressable(Node* parent, const char* name, Vec2 at, Vec2 size) {
    Node* b = parent->AddChild(name);
    b->SetLocalPosition(at);
    auto* tex = b->AddComponent<UITexture>();
    tex->SetTexture(Texture::White());
    tex->SetSize(size);
    tex->SetDepth(5);
    b->AddComponent<BoxCollider>()->SetSize(size);
    b->AddComponent<UIButton>();
    return b;
}

// Wires a drop-down by hand from a button, a label, a background, a grid and a template entry,
// then opens it, picks an entry and refreshes it with new items.
TEST_F(LayoutTest, DropDownOpensEntryByEntryAndChoosesByClick) {
    RegisterTestScreen("UI_DropDown");
    auto* screen = static_cast<UITestScreen*>(
        manager->CreateUINow(E_UI_LAYER_POPUP, "UI_DropDown", E_UI_CREATE_MODE_ADDITIVE, false));
    ASSERT_NE(screen, nullptr);
    Node* root = screen->GetNode()->AddChild("Choice");
    root->SetLocalPosition(Vec2(-300, 0));
    Node* button = Pressable(root, "PopupBtn", {0, 200}, {200, 40});
    auto* selected = root->AddChild("Selected")->AddComponent<UILabel>();
    auto* bg = root->AddChild("Background")->AddComponent<UISprite>();
    Node* gridNode = root->AddChild("Grid");
    gridNode->SetLocalPosition(Vec2(0, 150));
    auto* grid = gridNode->AddComponent<UIGrid>();
    grid->cellHeight = 40;
    // The template that the entries are copied from. Its two children are looked up in each copy
    // below, so their names have to match.
    Node* item = Pressable(root, "Item", {0, 0}, {200, 36});
    item->AddChild("Label_Item")->AddComponent<UILabel>();
    item->AddChild("Sprite_Select")->AddComponent<UISprite>();
    auto* list = root->AddComponent<UICustomPopupList>();
    list->ReceiveClickEventObject = Ref<UIBase>(screen);
    list->PopupBtn = Ref<UIButton>(button->GetComponent<UIButton>());
    list->SelectedLabel = Ref<UILabel>(selected);
    list->PopupBackground = Ref<UISprite>(bg);
    list->ListItemOri = Ref<UIButton>(item->GetComponent<UIButton>());
    list->ListItemGrid = Ref<UIGrid>(grid);
    list->ItemList = {"Spring", "Summer", "Autumn", "Winter"};
    // The items are shown as they are written, so the label must read Spring itself.
    list->isTextKey = false;
    list->selectedItem = "Spring";
    // Done after the list has its references, so that the screen picks up the finished controls.
    screen->RegisterChildren(root);
    // Gives the list time to start up: it shows the selected item, hides its background and builds
    // one entry for each item.
    Frames(2);
    EXPECT_EQ(selected->Text(), "Spring");
    EXPECT_FALSE(bg->GetNode()->ActiveSelf());
    ASSERT_EQ(gridNode->ChildCount(), 4u);

    ASSERT_TRUE(Click(button));
    EXPECT_TRUE(list->IsOpen());
    EXPECT_TRUE(bg->GetNode()->ActiveSelf());
    EXPECT_EQ(sounds.back(), "sfx_003-01");
    // The entries appear one after another, so the checks wait until the last has had time to
    // open.
    Seconds(0.45f);
    for (int k = 0; k < 4; ++k) {
        Node* entry = gridNode->Find("PopupList_" + std::to_string(k));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->ActiveSelf());
        // One cell of 40 further down for each entry: 0, -40, -80 and -120.
        EXPECT_FLOAT_EQ(entry->LocalPosition().y, -40.0f * k);
    }
    // The selection mark is shown on the entry equal to selectedItem, here Spring at index 0.
    EXPECT_TRUE(gridNode->Find("PopupList_0/Sprite_Select")->ActiveSelf());
    EXPECT_FALSE(gridNode->Find("PopupList_2/Sprite_Select")->ActiveSelf());
    ASSERT_TRUE(Click(gridNode->Find("PopupList_2")));
    EXPECT_EQ(list->selectedItem, "Autumn");
    EXPECT_EQ(selected->Text(), "Autumn");
    EXPECT_FALSE(list->IsOpen());
    // Choosing marks the list closed at once, but the background stays until the closing has run.
    Seconds(0.6f);
    EXPECT_FALSE(bg->GetNode()->ActiveSelf());
    // The screen heard both clicks after the list.
    EXPECT_EQ(screen->clicks, (std::vector<std::string>{"PopupBtn:0", "PopupList_2:2"}));
    // Selecting from code takes an index from zero and updates the label without a press.
    list->SelectItem(3);
    EXPECT_EQ(selected->Text(), "Winter");
    // Entries name the player through the shared label text.
    YUUtils::s_userName = [] { return std::string("Pelmy"); };
    list->ItemList = {"$username's pick", "Autumn"};
    // Changing ItemList does not touch the entries already built; Refresh makes them anew from the
    // list.
    list->Refresh();
    auto* first = gridNode->Find("PopupList_0/Label_Item")->GetComponent<UILabel>();
    EXPECT_NE(first->Text().find("Pelmy"), std::string::npos) << first->Text();
    EXPECT_NE(first->Text().find("FFEB79"), std::string::npos) << first->Text();
    EXPECT_EQ(first->Text().find("$username"), std::string::npos);
    // The name source is static, so it is cleared for the tests that come later.
    YUUtils::s_userName = nullptr;
}

}  // namespace
