// The paged list on its template: rows only near the view, pooled, faded in, moved
// one after another, and clicked by real pointer presses.
#include "engine/anim/tween_component.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/ui/ui_list_base.h"
#include "screen_fixture.h"

using namespace engine;

namespace {
struct MailRow : UIListBaseInfo {
    std::string title;
};

class ListTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        RegisterTestScreen("UI_ListHost");
        screen = static_cast<UITestScreen*>(
            manager->CreateUINow(E_UI_LAYER_MAIN, "UI_ListHost", E_UI_CREATE_MODE_SINGLE, false));
        ASSERT_NE(screen, nullptr);
        area = Templates::Instantiate("ui_list_sample", screen->GetNode());
        ASSERT_NE(area, nullptr);
        list.uiRoot = screen;
        list.setInfo = [this](Node* row, UIListBaseInfo& info) {
            ++fills;
            YUUtils::FindComponent<UILabel>(row, "Label_Title")->SetText(static_cast<MailRow&>(info).title);
        };
    }
    void Fill(int n) {
        for (int i = 0; i < n; ++i) {
            auto row = std::make_shared<MailRow>();
            row->title = "Letter " + std::to_string(i);
            list.AddInfo(1000 + i, row);
        }
    }
    void Drag(Vec2 from, Vec2 to, int steps = 10) {
        Camera* cam = Camera::Main();
        Vec2 a = cam->WorldToScreen(from), b = cam->WorldToScreen(to);
        Input::InjectPointerMove(a);
        Frames(1);
        Input::InjectPointerButton(0, true, a);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            Input::InjectPointerMove(a + (b - a) * (float(i) / steps));
            Frames(1);
        }
        Input::InjectPointerButton(0, false, b);
        Frames(1);
    }
    UITestScreen* screen = nullptr;
    Node* area = nullptr;
    UIListBase list;
    int fills = 0;
};

TEST_F(ListTest, ShowsOnlyRowsNearTheViewAndClicksCarryTheKey) {
    list.Init(area);
    Fill(100);
    list.Refresh(true);
    // A view 400 high with rows of 84: last = 0 + 4 + 1, and a margin of 5.
    EXPECT_EQ(list.m_nFirstIdx, 0);
    EXPECT_EQ(list.m_nLastIdx, 5);
    EXPECT_EQ(list.ShownCount(), 11);
    EXPECT_NE(list.GetRankedObj(10), nullptr);
    EXPECT_EQ(list.GetRankedObj(11), nullptr);
    EXPECT_EQ(list.GetRankedObj(100), nullptr);
    Node* row3 = list.GetObj(1003);
    ASSERT_NE(row3, nullptr);
    EXPECT_EQ(row3->Name(), "ListObj_1003");
    EXPECT_EQ(row3->LocalPosition(), Vec3(0, -84 * 3, -4));
    EXPECT_FLOAT_EQ(row3->GetComponent<TweenAlpha>()->delay, 0.3f);
    Frames(1);
    EXPECT_TRUE(list.m_bInited);
    Seconds(1.5f);  // the fades end

    ASSERT_TRUE(Click(YUUtils::FindGameObject(list.GetObj(1002), "Button_Get")));
    ASSERT_FALSE(screen->clicks.empty());
    EXPECT_EQ(screen->clicks.back(), "Button_Get:1002");
    EXPECT_EQ(screen->clicks.size(), 1u);  // one report per click

    // Dragging up by real pointer moves scrolls the list; rows stay bounded.
    for (int i = 0; i < 6; ++i) Drag({0, -150}, {0, 150});
    Seconds(1);
    EXPECT_GT(list.m_nFirstIdx, 5);
    EXPECT_LE(list.ShownCount(), 6 + 2 * 5 + 1);
    EXPECT_EQ(list.GetObj(1000), nullptr);  // back in the pool

    // Centring stops a glide under way and puts row 50 in the middle of the 400-high view.
    list.GetScrollView()->SetMomentum({0, 900});
    list.CenterChild(50);
    EXPECT_EQ(list.GetScrollView()->Momentum(), Vec2(0, 0));
    Frames(3);
    EXPECT_NEAR(list.GetScrollView()->GetNode()->LocalPosition().y, list.fInitialScrollValue + 84 * 50 - 200 + 42,
                0.01f);
    EXPECT_NE(list.GetObj(1050), nullptr);
}

TEST_F(ListTest, RecordsKeysAndMovingRows) {
    list.Init(area);
    Fill(5);
    list.AddInfo(1001, std::make_shared<MailRow>());  // logged, the first stays
    EXPECT_EQ(list.GetInfoCount(), 5);
    list.ChangeInfo(7777, std::make_shared<MailRow>());  // no place in the order
    EXPECT_EQ(list.GetInfoCount(), 6);
    EXPECT_EQ(list.GetKeyList().size(), 5u);
    list.Refresh();
    EXPECT_EQ(list.ShownCount(), 5);
    EXPECT_EQ(list.GetObj(7777), nullptr);
    // Removing the head moves the four others up one after another.
    fills = 0;
    list.RemoveInfo(1000, true);
    auto delay = [&](int key) { return list.GetObj(key)->GetComponent<TweenPosition>()->delay; };
    EXPECT_FLOAT_EQ(delay(1001), 0.1f);
    EXPECT_FLOAT_EQ(delay(1004), 0.4f);
    Seconds(1.2f);
    EXPECT_NEAR(list.GetObj(1004)->LocalPosition().y, -84 * 3, 0.01f);
    // A dirty record is filled again.
    static_cast<MailRow*>(list.GetInfo(1002))->title = "Read";
    list.GetInfo(1002)->isDirty = true;
    list.UpdateInfo();
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(YUUtils::FindComponent<UILabel>(list.GetObj(1002), "Label_Title")->Text(), "Read");
    // Centring on a short list never shifts the rows off their start.
    list.RemoveInfo(7777, false);
    list.CenterChild(3);
    EXPECT_NEAR(list.GetScrollView()->GetNode()->LocalPosition().y, list.fInitialScrollValue, 0.01f);
    list.Clear();
    EXPECT_EQ(list.GetInfoCount(), 0);
    EXPECT_EQ(list.ShownCount(), 0);
}
}  // namespace
