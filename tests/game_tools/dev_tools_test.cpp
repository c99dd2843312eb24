// The testers' value store and its entry popup, driven by taps and typed text; the
// frame-time display's smoothing.

#include <cmath>
#include <string>

#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_root.h"
#include "game/tools/dev/dev_value_tools.h"
#include "game_app/app_fixture.h"

namespace app_test {
namespace {

TEST(PersistantData, StoresParallelArraysAndRefusesUnevenOnes) {
    Preferences::Install(std::make_shared<MemoryPreferences>());
    auto& store = PersistantDataController::instance();
    store.Reset();
    store.addValue("serverUrl", "local", "http://127.0.0.1");
    store.addValue("serverUrl", "stage", "http://stage");
    store.addValue("serverUrl", "local", "http://127.0.0.2");  // replaced, moved to the end
    EXPECT_EQ(Preferences::GetString("serverUrl"),
              R"({"keys":["stage","local"],"values":["http://stage","http://127.0.0.2"]})");
    store.removeValue("serverUrl", "stage");
    EXPECT_EQ(Preferences::GetString("serverUrl"), R"({"keys":["local"],"values":["http://127.0.0.2"]})");
    // A key never written reads empty; the first change stores the empty map's form too.
    EXPECT_TRUE(store.getValues("fresh").Empty());
    store.removeValue("fresh", "none");
    EXPECT_EQ(Preferences::GetString("fresh"), R"({"keys":[],"values":[]})");
    Preferences::SetString("bad", R"({"keys":["a","b"],"values":["1"]})");
    try {
        store.load("bad");
        ADD_FAILURE() << "uneven arrays were read";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "there are 2 keys and 1 values after deserialization. Make sure that both key and value types "
                     "are serializable.");
    }
    // A stored object that lacks one of the arrays reads it as empty; one that is no object
    // at all is refused.
    Preferences::SetString("halfKeys", R"({"keys":["a"]})");
    EXPECT_THROW(store.load("halfKeys"), std::runtime_error);
    Preferences::SetString("noArrays", "{}");
    EXPECT_TRUE(store.getValues("noArrays").Empty());
    Preferences::SetString("notObject", "[1,2]");
    EXPECT_THROW(store.load("notObject"), std::runtime_error);
    store.Reset();
}

class ValuePopup : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        PersistantDataController::instance().Reset();
        auto* source = engine::Templates::Load("ValueInputPopup");
        ASSERT_TRUE(source);
        engine::Node* node = engine::Instantiate(*source, root->PopupLayer());
        popup = node->GetComponent<ValueInputPopupController>();
        ASSERT_TRUE(popup);
        Frames(1);
    }
    void TearDown() override {
        PersistantDataController::instance().Reset();
        AppTest::TearDown();
    }
    void TypeInto(const char* field, const std::string& text) {
        engine::Node* node = popup->GetNode()->FindDeep(field);
        ASSERT_TRUE(TapNode(node));
        engine::Input::InjectText(text);
        Frames(2);
    }
    ValueInputPopupController* popup = nullptr;
};

TEST_F(ValuePopup, RowsAreAddedReplacedSelectedAndDeletedByTaps) {
    std::string chosen;
    popup->showPopup("userKey", "userKey", [&](std::string v) { chosen = v; });
    Frames(2);
    EXPECT_EQ(popup->RowCount(), 0u);
    // Only the label filled: stored with the same text as label and value.
    TypeInto("Input_Label", "guest_a");
    ASSERT_TRUE(TapNode(popup->GetNode()->FindDeep("Button_Add")));
    EXPECT_EQ(popup->RowCount(), 1u);
    EXPECT_EQ(*PersistantDataController::instance().getValues("userKey").Find("guest_a"), "guest_a");
    // Both empty: nothing.
    ASSERT_TRUE(TapNode(popup->GetNode()->FindDeep("Button_Add")));
    EXPECT_EQ(popup->RowCount(), 1u);
    // The same label again: its value is replaced, no second row.
    TypeInto("Input_Label", "guest_a");
    TypeInto("Input_Value", "guest_b");
    ASSERT_TRUE(TapNode(popup->GetNode()->FindDeep("Button_Add")));
    Frames(2);
    EXPECT_EQ(popup->RowCount(), 1u);
    EXPECT_EQ(*PersistantDataController::instance().getValues("userKey").Find("guest_a"), "guest_b");
    // A second row stands under the first, its own button handing back its own value.
    TypeInto("Input_Label", "admin");
    TypeInto("Input_Value", "admin_key");
    ASSERT_TRUE(TapNode(popup->GetNode()->FindDeep("Button_Add")));
    Frames(2);
    ASSERT_EQ(popup->RowCount(), 2u);
    engine::Node* rows = popup->GetNode()->FindDeep("Rows");
    ASSERT_EQ(rows->ChildCount(), 2u);
    EXPECT_GT(rows->Child(0)->LocalPosition().y, rows->Child(1)->LocalPosition().y + 40);
    ASSERT_TRUE(TapNode(rows->Child(1)->FindDeep("Button_Select")));
    EXPECT_EQ(chosen, "admin_key");
    PersistantDataController::instance().removeValue("userKey", "admin");
    // Reopened: the stored rows come back; selecting one hands its value back and closes.
    popup->showPopup("userKey", "userKey", [&](std::string v) { chosen = v; });
    Frames(2);
    ASSERT_EQ(popup->RowCount(), 1u);
    engine::Node* row = popup->GetNode()->FindDeep("Rows")->Child(popup->GetNode()->FindDeep("Rows")->ChildCount() - 1);
    ASSERT_TRUE(TapNode(row->FindDeep("Button_Select")));
    EXPECT_EQ(chosen, "guest_b");
    EXPECT_FALSE(popup->GetNode()->ActiveInHierarchy());
    // Deleting a row removes it from the stored text at once.
    popup->showPopup("userKey", "userKey", nullptr);
    Frames(2);
    row = popup->GetNode()->FindDeep("Rows")->Child(popup->GetNode()->FindDeep("Rows")->ChildCount() - 1);
    ASSERT_TRUE(TapNode(row->FindDeep("Button_Delete")));
    Frames(2);
    EXPECT_EQ(popup->RowCount(), 0u);
    EXPECT_EQ(Preferences::GetString("userKey"), R"({"keys":[],"values":[]})");
}

// More rows than the card holds stay inside its list, which scrolls; the rest wait below its window.
TEST_F(ValuePopup, ManyRowsStayInsideAScrollingList) {
    for (int i = 0; i < 10; ++i)
        PersistantDataController::instance().addValue("appId", "app_" + std::to_string(i), "id_" + std::to_string(i));
    std::string chosen;
    popup->showPopup("appId", "appId", [&](std::string v) { chosen = v; });
    Frames(2);
    engine::Node* rows = popup->GetNode()->FindDeep("Rows");
    engine::Node* list = popup->GetNode()->FindDeep("RowScroll");
    ASSERT_TRUE(rows && list);
    ASSERT_EQ(rows->ChildCount(), 10u);
    const float half = 340 * 0.5f;  // the list's height at this window's one pixel a unit
    auto inList = [&](engine::Node* node) { return std::abs(ScreenPoint(node).y - ScreenPoint(list).y) < half; };
    engine::Node* first = rows->Child(0);
    engine::Node* last = rows->Child(9);
    EXPECT_TRUE(inList(first));
    EXPECT_FALSE(inList(last));
    // The list stands within the card, below the fields.
    engine::Node* card = popup->GetNode()->FindDeep("Background");
    EXPECT_LE(std::abs(ScreenPoint(list).y - ScreenPoint(card).y) + half, 520 * 0.5f);
    // The rows beyond the list's window wait in it to be scrolled to, each shown and filled.
    for (size_t i = 0; i < rows->ChildCount(); ++i) {
        auto* label = rows->Child(i)->FindDeep("Label_RowValue");
        ASSERT_TRUE(label && label->ActiveInHierarchy());
        EXPECT_EQ(label->GetComponent<engine::UILabel>()->Text(), "id_" + std::to_string(i));
    }
    EXPECT_TRUE(list->GetComponent<engine::UIScrollView>());
    ASSERT_TRUE(TapNode(first->FindDeep("Button_Select")));
    EXPECT_EQ(chosen, "id_0");
}

TEST(FrameTime, SettlesAtTheFrameRate) {
    engine::Node node("fps");
    auto* display = node.AddComponent<FPSDisplay>();
    engine::Time::Reset();
    for (int i = 0; i < 200; ++i) {
        engine::Time::BeginFrame(1.0f / 60);
        display->Update();
    }
    EXPECT_EQ(display->Text(), "16.7 ms (60 fps)");
}

// The label is a strip along the top of the screen, 2% of its height, its text from the left.
TEST(FrameTime, LabelIsAStripAtTheTopLeft) {
    engine::Node root("root");
    auto* ui = root.AddComponent<engine::UIRoot>();
    engine::Node* node = root.AddChild("fps");
    auto* display = node->AddComponent<FPSDisplay>();
    auto* label = node->AddComponent<engine::UILabel>();
    display->label = engine::Ref<engine::UILabel>(label);
    engine::Time::Reset();
    engine::Time::BeginFrame(1.0f / 60);
    display->Update();
    engine::Vec2 screen = engine::Renderer::ScreenSize();
    float k = ui->PixelSizeAdjustment();
    engine::Rect visible = ui->VisibleRect();
    int h = static_cast<int>(screen.y * 2 / 100);
    EXPECT_EQ(label->Pivot(), engine::UIPivot::TopLeft);
    EXPECT_EQ(label->Alignment(), engine::TextAlign::Left);
    EXPECT_FLOAT_EQ(label->Width(), screen.x * k);
    EXPECT_FLOAT_EQ(label->Height(), h * k);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, visible.x);
    EXPECT_FLOAT_EQ(node->LocalPosition().y, visible.y + visible.height);
    EXPECT_EQ(label->Text(), display->Text());
}

// The sheet check cuts the whole first picture, pivot at its bottom left, only for a valid index.
TEST(SpriteSheetCheck, CutsTheWholePictureForAValidIndexOnly) {
    std::vector<uint8_t> pixels(4 * 3 * 4, 255);
    auto texture = engine::Texture::FromPixels(4, 3, pixels);
    engine::Node node("test");
    auto* test = node.AddComponent<::Test>();
    test->Awake();  // a node in no scene wakes nothing by itself
    EXPECT_TRUE(test->sr);
    EXPECT_EQ(test->sr.Get(), node.GetComponent<engine::SpriteRenderer>());
    test->OnValidate();  // no sheet
    EXPECT_EQ(test->made.size.x, 0);
    test->scd = engine::Atlas::Single("sheet", texture);
    for (int index : {-1, 1}) {
        test->spriteIndex = index;
        test->OnValidate();
        EXPECT_EQ(test->made.size.x, 0) << index;
    }
    test->spriteIndex = 0;
    test->OnValidate();
    EXPECT_EQ(test->made.rect, (engine::Rect{0, 0, 4, 3}));
    EXPECT_EQ(test->made.pivot.x, 0);
    EXPECT_EQ(test->made.pivot.y, 0);
}

}  // namespace
}  // namespace app_test
