// Popups fitted to the window: a popup whose ribbon reaches past the 640 units a wide window
// shows opens and rests smaller, a popup that fits keeps its size, and the fitted one's close
// button and blocker still take the taps.
#include "game/ui/popup_fit.h"
#include "engine/anim/clip_player.h"
#include "engine/ui/ui_root.h"
#include "screen_fixture.h"

using namespace engine;

namespace {
// A popup of the given frame height with a title ribbon of 80 centred on its top edge and a
// close button on its top right corner.
void RegisterPopup(const std::string& name, int height) {
    const std::string top = std::to_string(height / 2);
    const std::string xml = "<popup name=\"" + name + "\" size=\"900 " + std::to_string(height) +
                            "\" screen=\"UITestScreen\">"
                            "<sprite name=\"Ribbon\" size=\"460 80\" pos=\"0 " +
                            top +
                            "\"/>"
                            "<button name=\"Button_Close\" size=\"72 72\" pos=\"430 " +
                            std::to_string(height / 2 - 20) + "\"/></popup>";
    UITemplates::Register(name, [xml, name] { return Templates::Parse(xml, name + ".xml"); });
}

class PopupFitTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        UITemplates::RegisterBuiltIns();
        scene->CreateRoot("UI Root")->AddComponent<UIRoot>();
        RegisterPopup("UI_Tall", 600);   // its ribbon reaches 340 above the centre
        RegisterPopup("UI_Short", 400);  // 240
    }
    void TearDown() override {
        UITemplates::Unregister("UI_Tall");
        UITemplates::Unregister("UI_Short");
        ScreenTest::TearDown();
    }
    UIBase* Open(const char* name) { return manager->CreateUINow(E_UI_LAYER_POPUP, name, E_UI_CREATE_MODE_ADDITIVE); }
};

TEST_F(PopupFitTest, ATallPopupIsShownSmallerOnlyWhereTheWindowShowsTooLittleHeight) {
    // The ribbon's top, 340 above the centre, must stand 6 below the screen's top edge.
    const float wide = (320.0f - PopupFit::kMargin) / 340;
    struct Case {
        int width, height;
        const char* popup;
        float rest;
    } cases[] = {
        {1136, 640, "UI_Tall", wide}, {2400, 1080, "UI_Tall", wide}, {1024, 768, "UI_Tall", 1},
        {1136, 640, "UI_Short", 1},   {2400, 1080, "UI_Short", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.popup) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        Renderer::SetScreenSize(c.width, c.height);
        UIBase* popup = Open(c.popup);
        ASSERT_NE(popup, nullptr);
        Node& node = popup->node();
        // The opening clip grows from 0.7 of the fitted size, overshoots a little and rests there.
        Frames(1);
        EXPECT_GT(node.LocalScale().x, 0.69f * c.rest);
        EXPECT_LT(node.LocalScale().x, 0.8f * c.rest);
        float largest = 0;
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            largest = std::max(largest, node.LocalScale().x);
        }
        EXPECT_NEAR(largest, 1.05f * c.rest, 0.01f);
        EXPECT_FLOAT_EQ(node.LocalScale().x, c.rest);
        EXPECT_FLOAT_EQ(node.LocalScale().y, c.rest);
        // Its blocker still covers the whole design screen behind it.
        Node* blocker = node.Find("InputBlocker");
        ASSERT_NE(blocker, nullptr);
        EXPECT_NEAR(node.LocalScale().x * blocker->LocalScale().x, 1, 1e-5);
        // The ribbon's top stands inside the screen.
        const UIRoot* root = UIRoot::Find(&node);
        ASSERT_NE(root, nullptr);
        const float ribbonTop = (node.Find("Ribbon")->LocalPosition().y + 40) * node.LocalScale().y;
        EXPECT_LE(ribbonTop, root->VisibleRect().Max().y - PopupFit::kMargin + 1e-3f);
        manager->RemoveUI(E_UI_LAYER_POPUP, &node, true);
        Frames(2);
    }
}

TEST_F(PopupFitTest, AFittedPopupsCloseButtonTakesTheTapWhereItIsDrawn) {
    Renderer::SetScreenSize(1136, 640);
    auto* popup = static_cast<UITestScreen*>(Open("UI_Tall"));
    ASSERT_NE(popup, nullptr);
    Seconds(0.5f);
    ASSERT_LT(popup->node().LocalScale().x, 1);
    ASSERT_TRUE(Click(popup->GetControl("Button_Close")));
    EXPECT_EQ(popup->clicks, std::vector<std::string>{"Button_Close:0"});
    Seconds(0.5f);
    EXPECT_EQ(manager->GetUIObject(E_UI_LAYER_POPUP, "UI_Tall"), nullptr);
}

}  // namespace
