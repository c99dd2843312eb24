// The colour-blindness filter's transform, and its popup by real drags and taps: the
// picture changes as a slider moves, the set button keeps the choice across a restart and
// the reset button clears it.

#include "game/app/color_blindness.h"
#include "app_fixture.h"
#include "engine/ui/progress.h"
#include "engine/ui/sprite.h"
#include "game/app/ui_setting.h"

namespace app_test {
namespace {

using Filter = ColorBlindnessFilter;

float Element(const ColorTransform& t, int row, int column) { return t.m[row][column]; }

TEST(ColorBlindnessMatrix, LevelsMixTheSimulations) {
    engine::Node node("filter");
    auto* f = node.AddComponent<Filter>();
    f->Init();
    // Off: the identity, the picture is drawn unchanged.
    f->UpdateMatrix();
    EXPECT_TRUE(f->ResultMatrix().IsIdentity());
    struct Case {
        float red, green, blue;
        std::function<float(int, int)> expected;
    };
    const Case cases[] = {
        // Level 1 alone is the weak form.
        {1, 0, 0, [&](int r, int c) { return Element(f->protanomalyMatrix, r, c); }},
        // Level 0.5 is halfway between normal vision and the weak form.
        {0, 0, 0.5f,
         [&](int r, int c) { return (Element(f->normalMatrix, r, c) + Element(f->tritanomalyMatrix, r, c)) / 2; }},
        // Two full forms: their mean.
        {2, 2, 0,
         [&](int r, int c) { return (Element(f->protanopiaMatrix, r, c) + Element(f->deuteranopiaMatrix, r, c)) / 2; }},
        // Out of range writes are clamped: -1 is off, 3 is the full form.
        {-1, 3, 0, [&](int r, int c) { return Element(f->deuteranopiaMatrix, r, c); }},
    };
    for (const auto& c : cases) {
        f->setFilterRed(c.red);
        f->setFilterGreen(c.green);
        f->setFilterBlue(c.blue);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(Element(f->ResultMatrix(), r, k), c.expected(r, k), 1e-5f)
                    << c.red << " " << c.green << " " << c.blue << " at " << r << "," << k;
        EXPECT_EQ(Element(f->ResultMatrix(), 3, 3), 1);
        EXPECT_EQ(Element(f->ResultMatrix(), 0, 3), 0);
    }
    EXPECT_EQ(f->filterRed(), 0);
    EXPECT_EQ(f->filterGreen(), 2);
    // Column k is output channel k: pure red through the full protan form.
    f->setFilterGreen(0);
    f->setFilterRed(2);
    engine::Color out = f->ResultMatrix().ToColorMatrix().Apply(engine::Color(1, 0, 0, 1));
    EXPECT_NEAR(out.r, 0.567f, 1e-5f);
    EXPECT_NEAR(out.g, 0.558f, 1e-5f);
    EXPECT_NEAR(out.b, 0, 1e-5f);
}

class ColorBlindness : public AppTest {
protected:
    ColorBlindnessPopup* OpenPopup() {
        Preferences::SetString("Localization", "EN");
        UISetting::Open();
        Seconds(0.6f);
        EXPECT_TRUE(RunUntil([] { return UISetting::instance && !UISetting::instance->IsWaitingForOptions(); }));
        Frames(2);
        EXPECT_TRUE(Tap(UISetting::instance, "Button_ColorBlind"));
        Seconds(0.6f);
        return ColorBlindnessPopup::instance();
    }
    engine::Node* Child(ColorBlindnessPopup* popup, const char* name) { return popup->GetNode()->FindDeep(name); }
    // Drags a slider's handle from its left end to a fraction of its length.
    void DragSlider(ColorBlindnessPopup* popup, const char* name, float to) {
        engine::Node* slider = Child(popup, name);
        ASSERT_TRUE(slider);
        auto* bar = slider->GetComponent<engine::UIProgressBar>();
        float half = bar->Background()->Size().x / 2;
        engine::Vec2 centre = ScreenPoint(slider);
        engine::Vec2 left = engine::Camera::Main()->WorldToScreen(engine::Vec2(slider->Position()) -
                                                                  engine::Vec2(half * slider->LossyScale().x, 0));
        Drag(left, left + (centre - left) * (2 * to));
    }
    // The mean colour of a small square below the swatch's highlight; screen points count
    // from the bottom, picture rows from the top.
    static std::array<int, 3> Mean(const engine::Image& shot, engine::Vec2 at) {
        at.y = static_cast<float>(shot.height) - at.y;
        std::array<int, 3> sum{};
        int n = 0;
        for (int y = static_cast<int>(at.y) + 8; y < static_cast<int>(at.y) + 14; ++y)
            for (int x = static_cast<int>(at.x) - 3; x < static_cast<int>(at.x) + 3; ++x, ++n)
                for (int c = 0; c < 3; ++c) sum[c] += shot.PixelBytes(x, y)[c];
        for (int& v : sum) v /= n;
        return sum;
    }
};

TEST_F(ColorBlindness, SlidersRecolourThePictureAndTheChoiceSurvivesARestart) {
    ColorBlindnessPopup* popup = OpenPopup();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->Filter());
    EXPECT_TRUE(popup->Filter()->ResultMatrix().IsIdentity());
    engine::Vec2 swatch = ScreenPoint(Child(popup, "Swatch_Red"));
    engine::Image before = Shot("colorblind_before.png");
    auto [r0, g0, b0] = Mean(before, swatch);
    EXPECT_GT(r0, g0 + 80) << r0 << " " << g0 << " " << b0;  // the red swatch is red

    // The red slider to its end: full protan vision. The red turns olive at once.
    DragSlider(popup, "Slider_Red", 1.0f);
    auto* red = Child(popup, "Slider_Red")->GetComponent<engine::UIProgressBar>();
    EXPECT_GT(red->Value(), 0.9f);
    // Its knob went along to the bar's right end, and the fill with it.
    ASSERT_TRUE(red->Thumb());
    EXPECT_GT(red->Thumb()->LocalPosition().x, 140);  // the bar is 300 wide
    EXPECT_GT(static_cast<engine::UISprite*>(red->Foreground())->FillAmount(), 0.9f);
    EXPECT_NEAR(popup->Filter()->filterRed(), 2 * red->Value(), 1e-5f);
    engine::Image after = Shot("ui_colorblind_popup.png");
    auto [r1, g1, b1] = Mean(after, swatch);
    EXPECT_LT(std::abs(r1 - g1), std::abs(r0 - g0) / 2) << r1 << " " << g1 << " " << b1;
    // Nothing stored until the set button.
    EXPECT_EQ(Preferences::GetFloat(ColorBlindnessFilter::kPrefRed, -1), -1);
    ASSERT_TRUE(TapNode(Child(popup, "Button_Set")));
    Seconds(0.6f);
    EXPECT_NEAR(Preferences::GetFloat(ColorBlindnessFilter::kPrefRed), red->Value(), 1e-5f);

    // A second start: the filter over every camera reads the stored choice.
    float stored = red->Value();
    Restart();
    Frames(2);
    ASSERT_TRUE(ColorBlindnessFilter::Main());
    EXPECT_NEAR(ColorBlindnessFilter::Main()->filterRed(), 2 * stored, 1e-5f);
    EXPECT_TRUE(engine::Camera::Main()->GetColorMatrix().has_value());

    // The reset button clears sliders, filter and preferences.
    popup = OpenPopup();
    ASSERT_TRUE(popup);
    EXPECT_NEAR(Child(popup, "Slider_Red")->GetComponent<engine::UIProgressBar>()->Value(), stored, 1e-5f);
    ASSERT_TRUE(TapNode(Child(popup, "Button_Init")));
    EXPECT_TRUE(popup->Filter()->ResultMatrix().IsIdentity());
    EXPECT_EQ(Preferences::GetFloat(ColorBlindnessFilter::kPrefRed, -1), 0);
    EXPECT_FALSE(engine::Camera::Main()->GetColorMatrix().has_value());
}

TEST_F(ColorBlindness, LeavingWithoutSetKeepsTheStoredChoice) {
    ColorBlindnessPopup* popup = OpenPopup();
    ASSERT_TRUE(popup);
    DragSlider(popup, "Slider_Blue", 0.5f);
    EXPECT_GT(popup->Filter()->filterBlue(), 0.5f);
    ASSERT_TRUE(TapNode(Child(popup, "Button_Close")));
    Seconds(0.6f);
    EXPECT_EQ(Preferences::GetFloat(ColorBlindnessFilter::kPrefBlue, -1), -1);
    // The preview goes with the popup: the game behind is drawn in the stored colours again.
    EXPECT_TRUE(ColorBlindnessFilter::Main()->ResultMatrix().IsIdentity());
    EXPECT_FALSE(engine::Camera::Main()->GetColorMatrix().has_value());
    Restart();
    Frames(2);
    EXPECT_TRUE(ColorBlindnessFilter::Main()->ResultMatrix().IsIdentity());
}

}  // namespace
}  // namespace app_test
