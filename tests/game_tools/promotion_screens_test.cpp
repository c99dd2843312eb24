// The promotion service's test screens from their templates, over the desktop bridge.
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_root.h"
#include "game/core/preferences.h"
#include "game/tools/dev/promotion_test_screens.h"
#include "game_platform/platform_fixture.h"

namespace {

using platform_test::PlatformTest;
namespace Promo = OvvoCorp::Fenwa::Promotion;

class PromotionScreensTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        Promo::CallbackRouter::Install();
    }
    // Builds a fresh root with a UIRoot, instantiates the template under it and runs two frames
    // before handing out the component. The result is null when the template gives no node or its
    // top node has no T, so callers assert on it before use.
    template <class T>
    T* Make(const char* templateName) {
        engine::Node* root = engine::Scenes::Active()->CreateRoot("PromotionTest");
        root->AddComponent<engine::UIRoot>();
        engine::Node* screen = engine::Templates::Instantiate(templateName, root);
        Frames(2);
        return screen ? screen->GetComponent<T>() : nullptr;
    }
    // Invokes the handlers directly, without a pointer or hit test. An unset reference does
    // nothing, so a missing button shows up only in the checks that follow the click.
    static void Click(const engine::Ref<engine::UIButton>& button) {
        if (button) button->onClick.Invoke();
    }
};

TEST_F(PromotionScreensTest, TheFormRestoresItsChoicesAndCallsTheKit) {
    // The choices must be stored before Make, since the form restores them while it comes up.
    Preferences::SetString("SelectedAppId", "QZMVTA");
    Preferences::SetString("SelectedTrigger", "RELEASE_CP_SHOW");
    Preferences::SetString("SelectedPhase", "Beta");  // not an option: the scene's own stays
    auto* form = Make<GameGontroller>("PromotionTestForm");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->appIdButton->GetNode()->FindDeep("Input_AppId")->GetComponent<engine::UIInput>()->Value(),
              "QZMVTA");
    EXPECT_EQ(form->phaseInput->Value(), "Staging");
    // The drop-down shows the option its template chose before any change.
    EXPECT_EQ(form->phaseInput->GetNode()->Find("Label")->GetComponent<engine::UILabel>()->Text(), "Staging");
    EXPECT_FALSE(form->valueInputPopup->ActiveSelf());
    form->phaseInput->SetValue("Sandbox");
    EXPECT_EQ(Preferences::GetString("SelectedPhase"), "Sandbox");

    Click(form->promotionSdkInitialize);
    Frames(3);
    // The id comes from the stored preference and the phase from the change to Sandbox just above,
    // so this one line shows that both reach the kit. The count of 1 also rules out a repeated
    // call.
    ASSERT_EQ(Count("promotion:initialize QZMVTA 1.0.0 SANDBOX"), 1);
    EXPECT_NE(form->logView->Text().find("-------CallPromotionSdkInitialize"), std::string::npos);
    EXPECT_NE(form->logView->Text().find("initialize success"), std::string::npos);

    Click(form->getPromotionStatusButton);
    // The answer arrives in a later frame, so the test runs frames until the result label has
    // text.
    ASSERT_TRUE(RunUntil([&] { return !form->resultOfGetPromotionStatus->Text().empty(); }));
    const std::string& status = form->resultOfGetPromotionStatus->Text();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(status.rfind("updated: ", 0), 0u);
    EXPECT_NE(status.find("\"newsIndex\": []"), std::string::npos) << status;
    // Every line stays in the log: past the height of its view the log grows, to be dragged.
    for (int i = 0; i < 40; ++i) engine::Log::Info("line {}", i);
    Frames(2);
    EXPECT_NE(form->logView->Text().find("line 39"), std::string::npos);
    EXPECT_GT(form->logView->Size().y, 300.0f);
    EXPECT_NE(form->logView->GetNode()->Parent()->GetComponent<engine::UIScrollView>(), nullptr);
    // A name that is not an option falls back to STAGING.
    EXPECT_EQ(GameGontroller::PhaseOf("Beta"), Promo::Phase::STAGING);
    EXPECT_EQ(GameGontroller::LogLine("2027-01-01 00:00:00", "Log", "x"), "[2027-01-01 00:00:00][Log] x\n");
}

TEST_F(PromotionScreensTest, TheSmallScreenShowsTheLastTenCallbacks) {
    auto* screen = Make<PromotionBehaviour>("PromotionBehaviourScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->appIdField->Value(), "QZTEST");
    screen->triggerField->SetValue("RELEASE_CP_SHOW");
    Frames(1);
    EXPECT_EQ(screen->trigger, "RELEASE_CP_SHOW");
    // Eleven callbacks are one more than the message shows: logs keeps all 11, while message drops
    // code 1 and so begins with code 2 and still holds code 11.
    for (int i = 1; i <= 11; ++i) screen->onTriggerMessage(i, "m");
    EXPECT_EQ(screen->logs.size(), 11u);
    EXPECT_EQ(screen->message.rfind("onTriggerMessage code: 2, message: m\n", 0), 0u);
    EXPECT_NE(screen->message.find("code: 11, message: m\n"), std::string::npos);
    Frames(1);
    EXPECT_EQ(screen->messageArea->Text(), screen->message);
    // The success callback is not expected at once; the frames after this call give it time to
    // arrive as the newest log entry.
    screen->OnInit();
    Frames(3);
    EXPECT_EQ(screen->logs.back(), "onInitializeSuccess");
}

// Each control stands 10 in from the left and spans the screen less 20, in any shape; on a screen
// lower than the column of controls all of them stay in sight, scaled down together.
TEST_F(PromotionScreensTest, TheSmallScreensControlsSpanTheScreen) {
    auto* screen = Make<PromotionBehaviour>("PromotionBehaviourScreen");
    ASSERT_NE(screen, nullptr);
    for (auto [width, height] : {std::pair{1136, 640}, std::pair{1600, 720}, std::pair{960, 720}}) {
        engine::Renderer::SetScreenSize(width, height);
        // The layout needs frames to follow the new screen size; measuring at once could read the
        // positions of the previous shape.
        Frames(2);
        engine::UIRoot* root = engine::UIRoot::Find(screen->GetNode());
        const float screenWidth = root->ActiveWidth(), screenHeight = root->ActiveHeight();
        engine::Node* column = screen->GetNode()->Find("Top");
        const float scale = column->LocalScale().x;
        // The column shrinks only when the root is less than 1190 units high: a height of 595
        // gives a scale of 0.5, and 1190 or more gives 1.
        EXPECT_FLOAT_EQ(scale, std::min(1.0f, screenHeight / 1190)) << width;
        for (const char* name :
             {"Field_AppId", "Field_Language", "Button_Init", "Button_TriggerChannel", "Box_Message"}) {
            auto* widget = screen->GetNode()->FindDeep(name, true)->GetComponent<engine::UIWidget>();
            ASSERT_NE(widget, nullptr) << name;
            engine::Node* node = widget->GetNode();
            // A node's position is its centre within the column, so half the width is taken off
            // before scaling and the column's own position is added after. With a root 1000 wide
            // and a scale of 0.5, the edges must be at -495 and 495. The widget is then 1980 wide
            // in its own units, which is why its width has to grow as the column shrinks.
            const float left = column->LocalPosition().x + scale * (node->LocalPosition().x - widget->Width() / 2);
            const float right = column->LocalPosition().x + scale * (node->LocalPosition().x + widget->Width() / 2);
            const float bottom = column->LocalPosition().y + scale * (node->LocalPosition().y - widget->Size().y / 2);
            EXPECT_NEAR(left, -screenWidth / 2 + 10 * scale, 0.01f) << name << " at " << width;
            EXPECT_NEAR(right, screenWidth / 2 - 10 * scale, 0.01f) << name << " at " << width;
            // The origin is the middle of the screen and y grows upwards, so the lower border is
            // at minus half the height.
            EXPECT_GE(bottom, -screenHeight / 2) << name << " at " << width;  // in sight
        }
        // The lines read inside the text area's box, from its top: ink on the box, never on the
        // screen's dark ground.
        engine::Node* box = screen->GetNode()->FindDeep("Box_Message", true);
        auto* boxWidget = box->GetComponent<engine::UIWidget>();
        engine::UILabel* area = screen->messageArea.Get();
        ASSERT_NE(area, nullptr);
        // The 40 is a margin of 20 on each side.
        EXPECT_NEAR(area->Width(), boxWidget->Width() - 40, 0.01f) << width;
        // The label's position is compared with the box's top edge less 20, so it marks the top of
        // the text. For a box centred at -100 and 200 high, that is -100 + 100 - 20 = -20.
        EXPECT_NEAR(area->GetNode()->LocalPosition().y, box->LocalPosition().y + boxWidget->Size().y / 2 - 20, 0.01f)
            << width;
        // With the top already 20 in, a height of at most the box less 40 leaves 20 or more free
        // below the last line.
        EXPECT_LE(area->Size().y, boxWidget->Size().y - 40) << width;
    }
    // The screen size belongs to the renderer, not to this test's nodes, so it is set back to the
    // first shape used above.
    engine::Renderer::SetScreenSize(1136, 640);
}

}  // namespace
