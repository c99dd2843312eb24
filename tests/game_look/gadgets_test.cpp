// The gadget templates build a screen in a few lines, and its parts keep their promises:
// disabled buttons look disabled, badges hide at zero and cap their count, bars and slots
// write their values.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "game/look/gadgets.h"

namespace {

// The screen component the sample binds its handlers to.
class GadgetSample : public engine::Component {
public:
    // The names given here are the strings kScreen uses in its close, click and change attributes,
    // so renaming one side without the other breaks the binding. All three lead to the same
    // handler because the tests check what the gadgets show, not which handler ran.
    static void Describe(engine::Type<GadgetSample>& type) {
        type.Method("OnClose", &GadgetSample::OnClose)
            .Method("OnPlay", &GadgetSample::OnClose)
            .Method("OnToggle", &GadgetSample::OnClose);
    }
    // Empty on purpose: the templates need something to bind to, and no test here taps a button.
    void OnClose() {}
};
MABREL_COMPONENT(GadgetSample)

// A screen as a screens developer writes it with the gadgets.
constexpr const char* kScreen =
    R"(<popup name="gadget_sample" size="600 400" sprite="gadget_popup_card" screen="GadgetSample">
  <include template="gadget_popup_head" title="ui_popup_title_notice" top="0 200" right="280 190" close="OnClose"/>
  <include template="gadget_button" name="Button_Play" look="primary" text="Play" pos="-130 -130" click="OnPlay"/>
  <include template="gadget_price_button" name="Button_Buy" pos="130 -130" click="OnPlay"/>
  <include template="gadget_bar" name="Bar_Stars" pos="0 60"/>
  <include template="gadget_slot" name="Slot_Reward" pos="-100 -20"/>
  <include template="gadget_badge" name="Badge_Mail" pos="250 -100"/>
  <include template="gadget_tab" name="Tab_Gems" text="Gems" pos="-100 120" change="OnToggle"/>
  <include template="gadget_switch" name="Switch_Music" pos="100 -20" change="OnToggle"/>
  <include template="gadget_row" name="Row_Friend" size="500 100" pos="0 -200"/>
  <include template="gadget_balloon" name="Balloon" pos="0 280"/>
</popup>)";

// Builds the sample popup anew for each test. Templates and scenes are reached through static
// calls, so state outlives the fixture object unless SetUp and TearDown clear it.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops templates left by an earlier test in the same process before the directory and the
        // source are set.
        engine::Templates::Clear();
        engine::Templates::AddDirectory(std::string(MABREL_ASSETS) + "/templates");
        // Answers for the sample alone; nullopt leaves the gadget_* names it includes to the
        // directory added above.
        engine::Templates::SetSource([](std::string_view name) -> std::optional<std::string> {
            if (name == "gadget_sample") return std::string(kScreen);
            return std::nullopt;
        });
        // An empty scene, loaded before the popup is built because Instantiate gets no parent
        // node.
        engine::Scenes::Register("Kit", [](engine::Scene&) {});
        engine::Scenes::LoadNow("Kit");
        screen = engine::Templates::Instantiate("gadget_sample", nullptr);
        // A fatal failure in SetUp keeps the test body from running, so the tests use screen
        // without checking it.
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Templates::Clear();
        // Read last, so exceptions logged during shutdown count as well.
        EXPECT_EQ(engine::Log::ExceptionCount(), 0);
    }
    engine::Node* screen = nullptr;
};

TEST_F(KitTest, ButtonsShowTheirLookAndGreyOutWhenDisabled) {
    auto* play = look::FindGadget<look::GadgetButton>(screen, "Button_Play");
    ASSERT_NE(play, nullptr);
    auto* sprite = play->GetNode()->GetComponent<engine::UISprite>();
    EXPECT_EQ(sprite->SpriteName(), "gadget_button_primary_normal");
    // The sprite pointer fetched earlier is read again afterwards: disabling must change the
    // picture on the same component, not only block input.
    play->SetEnabled(false);
    EXPECT_EQ(sprite->SpriteName(), "gadget_button_disabled_normal");
    EXPECT_FALSE(play->GetNode()->GetComponent<engine::UIButton>()->IsEnabled());
    play->SetEnabled(true);
    EXPECT_TRUE(play->GetNode()->GetComponent<engine::UIButton>()->IsEnabled());

    auto* buy = look::FindGadget<look::GadgetPriceButton>(screen, "Button_Buy");
    ASSERT_NE(buy, nullptr);
    // The last argument makes the button unavailable, which the IsEnabled check below confirms.
    buy->Set("icon_gem_small", 12500, false);
    // Searched from the popup's root, so a second gadget with a Label_Price in kScreen would make
    // this lookup ambiguous.
    EXPECT_EQ(screen->FindDeep("Label_Price")->GetComponent<engine::UILabel>()->Text(), "12,500");
    EXPECT_EQ(screen->FindDeep("Sprite_Currency")->GetComponent<engine::UISprite>()->SpriteName(), "icon_gem_small");
    EXPECT_FALSE(buy->GetNode()->GetComponent<engine::UIButton>()->IsEnabled());
}

// A word on a light look is dark and plain, on a strong one white with an outline: white on the
// yellow price look could not be read in small Chinese, Japanese or Korean words.
TEST_F(KitTest, ButtonWordsStayDarkOnLightLooksAndOutlinedOnStrongOnes) {
    auto* play = look::FindGadget<look::GadgetButton>(screen, "Button_Play");
    ASSERT_NE(play, nullptr);
    auto* label = play->GetNode()->GetComponentInChildren<engine::UILabel>(true);
    ASSERT_NE(label, nullptr);
    const struct {
        look::ButtonLook look;
        bool light;
    } rows[] = {{look::ButtonLook::Primary, false}, {look::ButtonLook::Plain, true}, {look::ButtonLook::Price, true},
                {look::ButtonLook::Blue, false},    {look::ButtonLook::Pink, false}, {look::ButtonLook::Red, false}};
    for (const auto& row : rows) {
        // One button takes the looks in turn, from strong to light and back, so the outline has to
        // be removed as well as added.
        play->SetLook(row.look);
        const engine::Color ink = label->GetColor();
        // The weights sum to 1, so white ink gives 1 and black 0; a grey of 0.3 gives 0.3 and
        // still counts as dark.
        const float luma = 0.299f * ink.r + 0.587f * ink.g + 0.114f * ink.b;
        SCOPED_TRACE(look::ButtonSprite(row.look, false));
        // Comparing two booleans checks both directions: dark ink on a strong look fails just as
        // pale ink on a light one does.
        EXPECT_EQ(luma < 0.35f, row.light);
        EXPECT_EQ(label->Effect() == engine::TextEffect::Outline, !row.light);
    }
}

TEST_F(KitTest, BadgesBarsAndSlotsWriteTheirValues) {
    auto* badge = look::FindGadget<look::GadgetBadge>(screen, "Badge_Mail");
    ASSERT_NE(badge, nullptr);
    // The badge was found although it is inactive, so FindGadget has to reach hidden nodes too.
    EXPECT_FALSE(badge->GetNode()->ActiveSelf());  // nothing to count yet
    badge->SetCount(140);
    EXPECT_TRUE(badge->GetNode()->ActiveSelf());
    auto* count = badge->GetNode()->FindDeep("Label_Count")->GetComponent<engine::UILabel>();
    EXPECT_EQ(count->Text(), "99+");
    // A negative count is stored as 0, not merely hidden.
    badge->SetCount(-3);
    EXPECT_EQ(badge->Count(), 0);
    EXPECT_FALSE(badge->GetNode()->ActiveSelf());

    auto* bar = look::FindGadget<look::GadgetBar>(screen, "Bar_Stars");
    ASSERT_NE(bar, nullptr);
    bar->SetValue(3, 10);
    EXPECT_FLOAT_EQ(bar->Value(), 0.3f);
    EXPECT_EQ(bar->GetNode()->FindDeep("Label_Value")->GetComponent<engine::UILabel>()->Text(), "3/10");
    // 12 of 10 would be 1.2; the value stops at 1 so the bar cannot overfill.
    bar->SetValue(12, 10);
    EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
    bar->SetValue(1, 0);  // no maximum: empty, not a division by zero
    EXPECT_FLOAT_EQ(bar->Value(), 0.0f);

    auto* slot = look::FindGadget<look::GadgetRewardSlot>(screen, "Slot_Reward");
    ASSERT_NE(slot, nullptr);
    slot->Set("icon_hammer_small", 1200);
    // Searched from the slot's own node because the badge has a Label_Count too.
    auto* slotCount = slot->GetNode()->FindDeep("Label_Count");
    EXPECT_EQ(slotCount->GetComponent<engine::UILabel>()->Text(), "x1,200");
    EXPECT_TRUE(slotCount->ActiveSelf());
    slot->Set("icon_hammer_small", 1);  // one of a thing needs no count
    EXPECT_FALSE(slotCount->ActiveSelf());
}

// Needs no screen, hence no fixture. 999 and 1000 stand on either side of the first separator, and
// the minus sign is not counted as a digit: 1234567 splits from the right into 567, 234 and 1.
TEST(GadgetText, GroupsDigitsWhateverTheLocale) {
    EXPECT_EQ(look::GroupDigits(0), "0");
    EXPECT_EQ(look::GroupDigits(999), "999");
    EXPECT_EQ(look::GroupDigits(1000), "1,000");
    EXPECT_EQ(look::GroupDigits(-1234567), "-1,234,567");
}

}  // namespace
