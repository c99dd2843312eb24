/*
 * Feeds XML text from an in-memory map to the template system and checks the node trees that come
 * out. Tests put the text in Files(), and UseFiles() makes that map the place where template names
 * are looked up. Loading a name gives a prototype; instantiating it gives a live copy, which is
 * then examined through its components, clicks, geometry and pixels. SampleScreen and
 * PricePosition supply the fields, methods and record text that the XML refers to by name. The
 * error cases call the parser directly instead, and compare the file, line and wording it reports.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/progress.h"
#include "engine/ui/template.h"
#include "engine_ui/ui_fixture.h"

// A record the screen below keeps: written "at=x y; price=n" in a template.
struct PricePosition {
    engine::Vec2 at{0, 0};
    int price = 0;
};

// This has to be declared before Describe below binds a field of this type, since C++ does not
// allow a template to be specialized after a use has already instantiated it.
template <>
struct engine::FieldText<PricePosition> {
    static bool Parse(std::string_view s, PricePosition& v) {
        // Parts are found by their key, so their order is free and one may be left out: the
        // sample's "price=2; at=5 5" turns the order round, and "price=1" has no "at".
        return ParseRecord(s, {{"at", Part(v.at)}, {"price", Part(v.price)}});
    }
};
template <>
struct engine::FieldText<std::vector<PricePosition>> {
    // A bar separates records while a semicolon separates the parts of one, so "price=1 | price=2;
    // at=5 5" makes two elements.
    static bool Parse(std::string_view s, std::vector<PricePosition>& v) { return ParseList(s, v); }
};

using namespace engine;

namespace {

// A screen with fields of every kind a template sets.
class SampleScreen : public Component {
public:
    // The strings given here are what template text must spell: fields as
    // SampleScreen.rewardId="12", methods as click="OnContinue". A member left out of this list
    // cannot be reached from XML.
    static void Describe(Type<SampleScreen>& type) {
        type.Field("rewardId", &SampleScreen::rewardId)
            .Field("ratio", &SampleScreen::ratio)
            .Field("names", &SampleScreen::names)
            .Field("counts", &SampleScreen::counts)
            .Field("title", &SampleScreen::title)
            .Field("buttons", &SampleScreen::buttons)
            .Field("rowTemplate", &SampleScreen::rowTemplate)
            .Field("pricePosition", &SampleScreen::pricePosition)
            .Field("prices", &SampleScreen::prices)
            .Method("OnContinue", &SampleScreen::OnContinue)
            .Method("OnSound", &SampleScreen::OnSound);
    }
    // Keeps what the creation hook saw, because a look at title afterwards could not tell whether
    // it was bound before or after the hook ran.
    void Awake() override { awakeSawTitle = static_cast<bool>(title); }
    void OnContinue() { ++continues; }
    // Receives the toggle's new state, 1 for on and 0 for off, and keeps every call in order.
    void OnSound(int on) { sounds.push_back(on); }

    int rewardId = 0;
    float ratio = 0;
    std::vector<std::string> names;
    std::vector<int> counts;
    Ref<UILabel> title;
    std::vector<Ref<UIButton>> buttons;
    Ref<Node> rowTemplate;
    PricePosition pricePosition;
    std::vector<PricePosition> prices;
    // Stays false both when Awake never ran and when it ran with title unbound; the prototype
    // check relies on the first, the live check rules out both.
    bool awakeSawTitle = false;
    int continues = 0;
    std::vector<int> sounds;
};
MABREL_COMPONENT(SampleScreen)

std::map<std::string, std::string>& Files() {
    // Created at the first call and then shared by the whole test program, so entries of an
    // earlier test remain until a later one assigns or clears the map.
    static std::map<std::string, std::string> files;
    return files;
}

void UseFiles() {
    // The lambda captures nothing and reads the map at each lookup, so Files() may be changed
    // after this call, and the source may outlive the test that set it.
    Templates::SetSource([](std::string_view name) -> std::optional<std::string> {
        // The map compares keys exactly; the case-blind match of "UI_Sample" checked below is
        // therefore the work of Templates.
        auto it = Files().find(std::string(name));
        // An empty optional means that there is no such template, which Load reports as a null
        // pointer.
        if (it == Files().end()) return std::nullopt;
        return it->second;
    });
}

}  // namespace

TEST_F(UiTest, TemplateBuildsAPrototypeAndInstancesWithBoundFields) {
    // The popup draws on the three smaller templates. It includes "styles" before the button that
    // names style "primary". In "close_button", ${sprite|plain} gives a default after the bar: the
    // include passes click but no sprite, so the sprite becomes "plain" and the click becomes
    // OnContinue. "row" is only referred to, through template:row.
    Files() = {{"styles", R"(<styles>
  <style name="primary" sprite="button" label-color="#ffffff"/>
  <style name="plain" sprite="plain" label-color="#5a3c28"/>
</styles>)"},
               {"close_button",
                R"(<button name="Button_Close" sprite="${sprite|plain}" size="64 64" text="x" click="${click}"/>)"},
               {"row", R"(<sprite name="Row" sprite="white" size="300 40"/>)"},
               {"ui_sample", R"(<popup name="ui_sample" size="420 380" screen="SampleScreen"
       SampleScreen.rewardId="12" SampleScreen.ratio="0.5" SampleScreen.names="a, b"
       SampleScreen.counts="1 2 3" SampleScreen.title="@Label_Title"
       SampleScreen.buttons="@Button_Continue, @Button_Close" SampleScreen.rowTemplate="template:row"
       SampleScreen.pricePosition="at=10 20; price=300" SampleScreen.prices="price=1 | price=2; at=5 5">
  <include template="styles"/>
  <label name="Label_Title" text="Paused" fontSize="30" pos="0 150"/>
  <column name="Column" gap="14">
    <button name="Button_Continue" style="primary" label="Label_Continue" text="Continue" click="OnContinue"/>
    <switch name="Toggle_BGM" label="Label_BGM" text="Music" change="OnSound" value="true"/>
  </column>
  <include template="close_button" click="OnContinue" pos="180 160"/>
  <node name="Hidden" active="false">
    <sprite name="Sprite_Mark" sprite="white" shader="VXCustom/Transparent Gray"/>
    <button name="Button_Priced" text="Start" label="Label_Start" label-pos="0 13"/>
    <input name="Input_Name" label-color="#5a3c28"/>
  </node>
</popup>)"}};
    UseFiles();

    Node* proto = Templates::Load("ui_sample");
    ASSERT_NE(proto, nullptr);
    EXPECT_FALSE(proto->IsLive());
    // The same pointer comes back, so a name has one prototype, built once and kept between calls.
    EXPECT_EQ(Templates::Load("UI_Sample"), proto);  // names ignore case
    auto* protoScreen = proto->GetComponent<SampleScreen>();
    ASSERT_NE(protoScreen, nullptr);
    EXPECT_FALSE(protoScreen->awakeSawTitle);  // a prototype gets no callbacks

    // Instantiating copies the prototype into the scene, and here the component hooks do run.
    Node* live = Templates::Instantiate("ui_sample", &panel->node());
    ASSERT_NE(live, nullptr);
    auto* screen = live->GetComponent<SampleScreen>();
    EXPECT_TRUE(screen->awakeSawTitle);  // fields are bound before the creation hook
    EXPECT_EQ(screen->rewardId, 12);
    EXPECT_FLOAT_EQ(screen->ratio, 0.5f);
    EXPECT_EQ(screen->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(screen->counts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(screen->pricePosition.at, Vec2(10, 20));
    EXPECT_EQ(screen->pricePosition.price, 300);
    ASSERT_EQ(screen->prices.size(), 2u);
    EXPECT_EQ(screen->prices[1].price, 2);
    EXPECT_EQ(screen->prices[1].at, Vec2(5, 5));
    // References point into the copy, not the prototype; template references to the prototype.
    ASSERT_TRUE(screen->title);
    EXPECT_TRUE(screen->title->GetNode()->IsChildOf(live));
    EXPECT_EQ(screen->title->Text(), "Paused");
    ASSERT_EQ(screen->buttons.size(), 2u);
    EXPECT_EQ(screen->buttons[1]->node().Name(), "Button_Close");
    // Unlike the @ references, this one is not moved into the copy: it is the very node that Load
    // returns.
    EXPECT_EQ(screen->rowTemplate.Get(), Templates::Load("row"));
    // Inactive children stay inactive; styles reached the buttons.
    Node* hidden = live->Find("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->ActiveSelf());
    ASSERT_NE(hidden->Find("Sprite_Mark"), nullptr);
    // The shader's long name was turned into an enum value while parsing; a name that matches none
    // is a "bad value", as the error cases show.
    EXPECT_EQ(hidden->Find("Sprite_Mark")->GetComponent<UISprite>()->Shader(), ShaderMode::Grey);
    // A priced button lifts its word; a field colours its text.
    EXPECT_EQ(hidden->FindDeep("Label_Start")->LocalPosition(), Vec3(0, 13, 0));
    // Six hex digits are three bytes, 5a, 3c and 28, each divided by 255, and alpha is 1 when the
    // text gives none.
    EXPECT_EQ(hidden->Find("Input_Name")->Find("Label")->GetComponent<UILabel>()->GetColor(),
              Color(0x5a / 255.0f, 0x3c / 255.0f, 0x28 / 255.0f, 1));
    auto* continueSprite = live->FindDeep("Button_Continue")->GetComponent<UISprite>();
    // This sprite name comes from the style "primary", for the element itself gives none; the
    // close button's below comes from the parameter's default.
    EXPECT_EQ(continueSprite->SpriteName(), "button");
    EXPECT_EQ(live->FindDeep("Button_Close")->GetComponent<UISprite>()->SpriteName(), "plain");
    EXPECT_EQ(live->FindDeep("Label_Continue")->GetComponent<UILabel>()->Text(), "Continue");

    // Handlers call the screen's methods by name: buttons, and toggles with 1 or 0.
    Frame();
    auto* column = live->Find("Column");
    // The column places its children from the top down in the order of the text, and y grows
    // upwards, so the first has the larger y.
    EXPECT_GT(column->Find("Button_Continue")->LocalPosition().y, column->Find("Toggle_BGM")->LocalPosition().y);
    // Position() is in world units, while Click takes UI pixels; dividing by the units per pixel
    // converts one to the other.
    Vec2 at = Vec2(live->FindDeep("Button_Continue")->Position()) / uiRoot->UnitsPerPixel();
    Click(at);
    EXPECT_EQ(screen->continues, 1);
    auto* toggle = live->FindDeep("Toggle_BGM")->GetComponent<UIToggle>();
    EXPECT_TRUE(toggle->Value());
    Vec2 toggleAt = Vec2(toggle->node().Position()) / uiRoot->UnitsPerPixel();
    Click(toggleAt);
    // The switch began on through value="true", so the first click turns it off and reports 0. A
    // list of exactly one entry also shows that the starting value called nothing.
    EXPECT_EQ(screen->sounds, (std::vector<int>{0}));
    Click(Vec2(live->FindDeep("Button_Close")->Position()) / uiRoot->UnitsPerPixel());
    // The handler's name reached this button as an include parameter, yet it finds the same
    // screen.
    EXPECT_EQ(screen->continues, 2);

    // A live button copied on its own keeps calling the screen outside the copy, while
    // references inside it (its label) go to the copy's own nodes.
    Node* original = live->FindDeep("Button_Continue");
    Node* copy = Instantiate(*original, &panel->node());
    // Moves the copy clear of the popup, which reaches 210 to the left and 190 down, so that the
    // click below can land only on the copy.
    copy->SetLocalPosition(Vec2(-400, -250));
    auto* copyButton = copy->GetComponent<UIButton>();
    // The target lies outside the copied subtree, so it is kept as it was and not remapped.
    EXPECT_EQ(copyButton->MethodTarget(), screen);
    EXPECT_NE(copy->Find("Label_Continue"), nullptr);
    EXPECT_NE(copy->Find("Label_Continue"), original->Find("Label_Continue"));
    Frame();
    Click({-400, -250});
    EXPECT_EQ(screen->continues, 3);

    // The prototype's screen was never bound to a live handler.
    EXPECT_EQ(protoScreen->continues, 0);
    // Copies may take the "(Clone)" suffix.
    Node* clone = Templates::Instantiate("row", &panel->node(), true);
    // The suffix is added because the third argument is true.
    EXPECT_EQ(clone->Name(), "Row(Clone)");
}

// A <scrollbar> is a track with a sliced thumb that a press moves: the thumb spans its share
// of the track and the pointer puts the thumb's centre under it.
TEST_F(UiTest, ScrollBarTemplateMakesAThumbOnATrack) {
    Files() = {{"bar", R"(<scrollbar name="Bar" sprite="white" fill="white" size="400 20"/>)"}};
    UseFiles();
    Node* n = Templates::Instantiate("bar", &panel->node());
    ASSERT_NE(n, nullptr);
    auto* bar = n->GetComponent<UIScrollBar>();
    ASSERT_NE(bar, nullptr);
    Frame();
    auto* thumb = n->Find("Thumb")->GetComponent<UISprite>();
    EXPECT_EQ(thumb->GetType(), UISpriteType::Sliced);
    bar->SetBarSize(0.25f);
    bar->SetValue(1);
    // The thumb takes a quarter of the 400 track, 100. Its centre can then move from -150 to 150,
    // as half the thumb must stay inside at either end, and value 1 puts it at 200 - 50 = 150.
    EXPECT_NEAR(thumb->Width(), 100, 1e-3);
    EXPECT_NEAR(thumb->Height(), 20, 1e-3);
    EXPECT_NEAR(thumb->node().LocalPosition().x, 150, 1e-3);
    // A press at the track's middle brings the thumb's centre there: value one half.
    Click({0, 0});
    // The press at x = 0 is halfway along those 300 units of travel; the tolerances leave room for
    // whole window pixels, each two UI pixels wide.
    EXPECT_NEAR(bar->Value(), 0.5f, 0.02f);
    EXPECT_NEAR(thumb->node().LocalPosition().x, 0, 4);
}

// A bar's fill lies inside its track's rim and takes the track's size, whatever size the
// template gives the track: it neither covers the rounded ends nor keeps the default width.
TEST_F(UiTest, BarFillSitsInsideItsTrackAtTheTracksSize) {
    struct Case {
        const char* name;
        const char* xml;
        Vec2 fill;
    };
    // The gap between rim and fill follows the track's height, not its width: it is 5/32 of the
    // height on each side. Height 32 gives 5, so 240 x 32 holds a fill of 230 x 22; height 12
    // gives 1.875 and height 26 gives 4.0625.
    const Case cases[] = {
        {"slider", R"(<slider name="Bar" sprite="white" fill="white" size="240 32"/>)", {230, 22}},
        {"thin",
         R"(<progress name="Bar" sprite="white" fill="white" size="300 12"/>)",
         {300 - 2 * 1.875f, 12 - 2 * 1.875f}},
        {"long",
         R"(<progress name="Bar" sprite="white" fill="white" size="960 26"/>)",
         {960 - 2 * 4.0625f, 26 - 2 * 4.0625f}},
    };
    Files().clear();
    for (const Case& c : cases) Files()[c.name] = c.xml;
    UseFiles();
    for (const Case& c : cases) {
        Node* n = Templates::Instantiate(c.name, &panel->node());
        // The XML is added to each message because the cases share one loop, and a failure would
        // not otherwise tell which of them it was.
        ASSERT_NE(n, nullptr) << c.xml;
        auto* bar = n->GetComponent<UIProgressBar>();
        ASSERT_NE(bar, nullptr) << c.xml;
        Frame();
        // The foreground is held as a more general type; the cast gives null if it is not a
        // sprite, and the assertion then stops before it is used.
        auto* fill = dynamic_cast<UISprite*>(bar->Foreground());
        ASSERT_NE(fill, nullptr) << c.xml;
        EXPECT_NEAR(fill->Width(), c.fill.x, 1e-3) << c.xml;
        EXPECT_NEAR(fill->Height(), c.fill.y, 1e-3) << c.xml;
        // Full, the fill still ends inside the track.
        bar->SetValue(1);
        EXPECT_LE(fill->Width(), bar->Background()->Width()) << c.xml;
        // Instances stay under the panel until the test ends, so each is hidden before the next is
        // built in the same place.
        n->SetActive(false);
    }
}

TEST_F(UiTest, MissingTemplateIsNoneWithoutAnError) {
    UseFiles();
    // Emptying the map after installing the source works because lookups read it as it stands. The
    // fixture's TearDown also expects no logged exceptions, so a miss that logged one would fail
    // there.
    Files().clear();
    EXPECT_EQ(Templates::Load("Tutorial_3_1"), nullptr);
    EXPECT_EQ(Templates::Instantiate("Tutorial_3_1", &panel->node()), nullptr);
}

// A plain TEST, with no window, scene or fixture, as parsing needs none of them.
TEST(TemplateErrors, ReportFileAndLine) {
    struct Case {
        const char* xml;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"<popup name=\"a\">\n  <label text=\"x\">\n</popup>", 3, "malformed"},
        {"<node>\n  <blob/>\n</node>", 2, "unknown element"},
        {"<node>\n\n  <NoSuchComponent/>\n</node>", 3, "unknown component"},
        {"<node>\n  <UILabel nonsense=\"1\"/>\n</node>", 2, "unknown field"},
        {"<node>\n  <label fontSize=\"big\"/>\n</node>", 2, "bad value"},
        {"<node>\n  <sprite frobnicate=\"1\"/>\n</node>", 2, "unknown attribute"},
        {"<node>\n  <button style=\"fancy\"/>\n</node>", 2, "unknown style"},
        {"<popup screen=\"NoSuchScreen\"/>", 1, "unknown component"},
        {"<node>\n  <button click=\"OnPlay\"/>\n</node>", 2, "needs a screen"},
        {"<node>\n  <UIButton tweenTarget=\"@Nowhere\"/>\n</node>", 2, "no node"},
        {"<node>\n  <include template=\"not_there\"/>\n</node>", 2, "no template"},
        {"<node>\n  <label text=\"${missing}\"/>\n</node>", 2, "no parameter"},
        {"<node>\n  <sprite shader=\"No/Such Shader\"/>\n</node>", 2, "bad value"},
    };
    for (const Case& c : cases) {
        try {
            // The second argument is only the name to report, and comes back from File().
            Templates::Parse(c.xml, "ui_bad.xml");
            // Reached only when Parse did not throw. The failure is recorded and the loop goes on,
            // so one run shows every text wrongly accepted.
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const TemplateError& e) {
            EXPECT_EQ(e.File(), "ui_bad.xml") << c.xml;
            EXPECT_EQ(e.Line(), c.line) << c.xml << " -> " << e.what();
            // Looks for a fragment, so the rest of the message may be reworded freely.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // No fixture clears the templates after this test, so it does so itself.
    Templates::Clear();
}

// A node hidden in its template and never shown, copied and then shown, draws as a copy of a
// node that was shown and then hidden from code: every widget fills the same geometry in the
// same colour, and the pixels show.
TEST_F(UiTest, ACopyOfANodeHiddenInItsTemplateDrawsOnceShown) {
    // One string fills both halves of the template, so the two subtrees differ only in how they
    // came to be hidden.
    const char* body = R"(
    <sprite name="Sprite_Row" sprite="white" size="120 80" color="#ff0000"/>
    <sprite name="Sprite_Frame" sprite="frame" type="Sliced" size="90 60" pos="0 -60"/>
    <label name="Label_Row" text="Row text" fontSize="20" size="200 30" pos="0 40"/>
    <button name="Button_Row" sprite="button" size="100 50" text="OK" pos="100 0"/>
    <input name="Input_Row" sprite="plain" size="120 40" placeholder="hint" pos="-100 0"/>
    <widget name="Widget_Row" size="40 40"><sprite name="Inner" sprite="white" size="20 20"/></widget>
    <scroll name="Scroll_Row" size="100 100" pos="0 -120"><sprite name="Inner2" sprite="white" size="30 30"/></scroll>
    <texture name="Texture_Row" size="40 40" pos="60 60"/>)";
    Files() = {{"ui_rows", std::string(R"(<panel name="ui_rows" depth="5">
  <node name="Hidden" active="false">)") +
                               body + R"(
  </node>
  <node name="Shown">)" + body +
                               R"(
  </node>
</panel>)"}};
    UseFiles();
    // Goes under the root and not the fixture's panel, since the template brings a panel of its
    // own.
    Node* live = Templates::Instantiate("ui_rows", &uiRoot->node());
    ASSERT_NE(live, nullptr);
    // This half was instantiated active and is hidden from code, while the other has never been
    // active.
    live->Find("Shown")->SetActive(false);
    Frame();
    // Both copies are made while their originals are inactive, so neither can gain from having
    // been drawn.
    Node* hiddenCopy = Instantiate(*live->Find("Hidden"), live);
    Node* shownCopy = Instantiate(*live->Find("Shown"), live);
    hiddenCopy->SetActive(true);
    shownCopy->SetActive(true);
    Frames(3);
    auto widgets = [](Node* root) {
        std::vector<UIWidget*> out;
        for (auto* w : root->GetComponentsInChildren<UIWidget>(true)) out.push_back(w);
        return out;
    };
    auto a = widgets(hiddenCopy), b = widgets(shownCopy);
    // The loop walks both lists with one index, so unequal sizes must stop the test here.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string at = a[i]->node().Path();
        EXPECT_EQ(a[i]->WorldGeometry().size(), b[i]->WorldGeometry().size()) << at;
        // Sprites and labels have to draw something; other kinds of widget need only match their
        // counterpart, even if both are empty.
        if (dynamic_cast<UISprite*>(a[i]) || dynamic_cast<UILabel*>(a[i]))
            EXPECT_FALSE(a[i]->WorldGeometry().empty()) << at;
        EXPECT_EQ(a[i]->GetColor(), b[i]->GetColor()) << at;
        EXPECT_EQ(a[i]->FinalAlpha(), b[i]->FinalAlpha()) << at;
        EXPECT_TRUE(a[i]->node().ActiveInHierarchy()) << at;
    }
    // Side by side, both show the red card where nothing else of them stands.
    hiddenCopy->SetLocalPosition(Vec2(-300, 0));
    shownCopy->SetLocalPosition(Vec2(300, 0));
    Frames(2);
    // Both points lie at (30, -20) from the centre of their copy. The 120 x 80 card covers that,
    // while the frame begins below -30, the label above 25, the button right of 50, and the inner
    // white sprite ends at 10.
    EXPECT_TRUE(Near(At(-270, -20), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(330, -20), {255, 0, 0, 255}));
}
