// The screen base's display helpers and the animation helpers, driven by pointer presses
// on a real screen where a click is the point.
#include "engine/anim/clip_player.h"
#include "engine/anim/frame_clip.h"
#include "engine/anim/library.h"
#include "engine/ui/progress.h"
#include "game/core/master_source.h"
#include "game/ui/button_presets.h"
#include "game/ui/ui_anim_helpers.h"
#include "game/ui/ui_templates.h"
#include "screen_fixture.h"

using namespace engine;

namespace {

// Fixture shared by the helper tests. ScreenTest supplies the scene, the manager, the clicks and
// the stepped time; this class adds a single way to open the test screen, so the tests start from
// the same popup.
class HelpersTest : public ScreenTest {
protected:
    // Registers the test screen and creates it on the popup layer. The cast keeps a null result
    // null, so callers assert on the pointer before they use it. withClips goes straight to the
    // manager and also decides how long to wait.
    UITestScreen* Open(bool withClips = false) {
        RegisterTestScreen("UI_Helpers");
        auto* screen = static_cast<UITestScreen*>(
            manager->CreateUINow(E_UI_LAYER_POPUP, "UI_Helpers", E_UI_CREATE_MODE_ADDITIVE, withClips));
        // With clips the screen needs time to finish opening before it can be pressed; without
        // them a few hundredths of a second are enough to settle.
        Seconds(withClips ? 0.5f : 0.03f);
        return screen;
    }
};

// Checks the switch by its effect on real presses as well as by the tint, since a button could
// turn grey and still answer.
TEST_F(HelpersTest, ButtonEnableStopsAndRestoresRealClicks) {
    UITestScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    Node* root = screen->GetNode();
    Node* open = screen->GetControl("Button_Open");
    UIBase::SetButtonEnable(root, "Button_Open", false);
    // Disabling halves the red, green and blue of the button's texture and leaves its alpha at 1.
    EXPECT_EQ(open->GetComponent<UITexture>()->GetColor(), Color(0.5f, 0.5f, 0.5f, 1));
    Click(open);
    EXPECT_TRUE(screen->clicks.empty());
    UIBase::SetButtonEnable(root, "Button_Open", true);
    Click(open);
    // The screen records a click as the control's name, a colon and a number, which is 0 for a
    // plain press. The single entry also shows that the press made while disabled was dropped and
    // not queued.
    EXPECT_EQ(screen->clicks, std::vector<std::string>{"Button_Open:0"});
    // The form on the button itself does the same.
    UIBase::SetButtonEnable(open, false);
    EXPECT_EQ(open->GetComponent<UITexture>()->GetColor(), Color(0.5f, 0.5f, 0.5f, 1));
    Click(open);
    // Still the one click from before: the press on the disabled button added nothing.
    EXPECT_EQ(screen->clicks.size(), 1u);
    UIBase::SetButtonEnable(open, true);
    EXPECT_EQ(open->GetComponent<UITexture>()->GetColor(), Color(1, 1, 1, 1));
    Click(open);
    EXPECT_EQ(screen->clicks.size(), 2u);
    // Missing names and roots change nothing.
    UIBase::SetButtonEnable(root, "Button_Nowhere", false);
    UIBase::SetButtonEnable(nullptr, "Button_Open", false);
    // SetEnable returns the node it switched, so null is how a caller learns that the name was not
    // found.
    EXPECT_EQ(UIBase::SetEnable(root, "Button_Nowhere", false), nullptr);
    EXPECT_EQ(UIBase::SetEnable(root, "Row", false), screen->GetControl("Row"));
    EXPECT_FALSE(screen->GetControl("Row")->ActiveSelf());
    // The screen's own controls by name.
    EXPECT_EQ(screen->SetEnable("Row", true), screen->GetControl("Row"));
    EXPECT_TRUE(screen->GetControl("Row")->ActiveSelf());
    EXPECT_EQ(screen->SetEnable("Row_Nowhere", true), nullptr);
}

// A label found by name takes the text given, an empty one included. Literal text there
// would turn into the flag of the label-on-the-node form and write the name instead, so the
// compiler refuses it.
template <class Text>
concept WritesByName = requires(Node* root, Text text) { UIBase::SetLabelText(root, "Label_Name", text); };
// Both a temporary and a const reference to std::string must select the by-name form, as callers
// pass either.
static_assert(WritesByName<std::string> && WritesByName<const std::string&>);
// A const char* turns into bool by a standard conversion, which overload resolution ranks above
// the user-defined conversion to std::string. That is how literal text could slip into the flag
// unnoticed.
static_assert(!WritesByName<const char*>);

// Puts one label on the root and another on a named child, so the pointer returned tells which of
// the two forms ran.
TEST_F(HelpersTest, LabelTextByNameOrOnTheNode) {
    Node* root = scene->CreateRoot("Labels");
    auto* own = root->AddComponent<UILabel>();
    auto* named = root->AddChild("Label_Name")->AddComponent<UILabel>();
    // Starts with some text so that the later empty string has something to replace.
    named->SetText("old");
    EXPECT_EQ(UIBase::SetLabelText(root, "Label_Name", std::string("x2")), named);
    EXPECT_EQ(named->Text(), "x2");
    UIBase::SetLabelText(root, "Label_Name", std::string());
    EXPECT_EQ(named->Text(), "");
    // With two arguments the string is the text itself and the target is the label on the given
    // node. The literal matches the child's name on purpose: a lookup by name would return the
    // other label.
    EXPECT_EQ(UIBase::SetLabelText(root, "Label_Name"), own);
    EXPECT_EQ(own->Text(), "Label_Name");
    EXPECT_EQ(UIBase::SetLabelText(root, "Label_Nowhere", std::string("x")), nullptr);
}

// The screen's own labels, set by name, name the player as every other label does.
TEST_F(HelpersTest, RegisteredLabelsNameThePlayer) {
    UITestScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    auto* label = screen->GetNode()->AddChild("Label_Greeting")->AddComponent<UILabel>();
    // The label was added after the screen was created, so the screen has to register its children
    // again before it can find the label by name.
    screen->RegisterChildren(screen->GetNode());
    // The name source is a static shared by the whole program, and it is asked for the name when
    // label text is set.
    YUUtils::s_userName = [] { return std::string("Pelmy"); };
    struct Restore {
        // Runs on every way out of the test, including the early return of a failed ASSERT, so the
        // name does not leak into later tests.
        ~Restore() { YUUtils::s_userName = nullptr; }
    } restore;
    ASSERT_TRUE(screen->SetLabelText("Label_Greeting", std::string("Hello, $username!")));
    // The token is replaced by the player's name inside colour markup. With no colour passed the
    // markup uses FFEB79, and the raw token must be gone.
    EXPECT_NE(label->Text().find("Pelmy"), std::string::npos) << label->Text();
    EXPECT_NE(label->Text().find("FFEB79"), std::string::npos) << label->Text();
    EXPECT_EQ(label->Text().find("$username"), std::string::npos);
    // Text without the token goes through unchanged, with no markup added, and replaces the
    // earlier greeting completely.
    EXPECT_EQ(screen->SetLabelText("Label_Greeting", std::string("plain")), label);
    EXPECT_EQ(label->Text(), "plain");
    EXPECT_EQ(screen->SetLabelText("Label_Nowhere", std::string("x")), nullptr);
    // A caller may name the player in a colour of its own, by any of the three forms.
    ASSERT_TRUE(screen->SetLabelText("Label_Greeting", std::string("$username"), false, "A0FFA0"));
    // The colour tag stands directly before the name, and a colour given by the caller replaces
    // the default one, so FFEB79 must not appear as well.
    EXPECT_NE(label->Text().find("[A0FFA0]Pelmy"), std::string::npos) << label->Text();
    EXPECT_EQ(label->Text().find("FFEB79"), std::string::npos) << label->Text();
    // The static form that searches below a root by name; the next one takes the label's own node.
    // Each uses a different colour so that text left by the previous call cannot pass the check.
    UIBase::SetLabelText(screen->GetNode(), "Label_Greeting", std::string("$username"), false, "80C0FF");
    EXPECT_NE(label->Text().find("[80C0FF]Pelmy"), std::string::npos) << label->Text();
    UIBase::SetLabelText(&label->node(), std::string("$username"), false, "FF8080");
    EXPECT_NE(label->Text().find("[FF8080]Pelmy"), std::string::npos) << label->Text();
}

// A preset gives a button the kit's drawing of its colour and a label its border colour;
// none leaves the button and takes the border off.
TEST_F(HelpersTest, ButtonAndLabelPresets) {
    Node* root = scene->CreateRoot("Presets");
    Node* buttonNode = root->AddChild("Button_Confirm");
    auto* sprite = buttonNode->AddComponent<UISprite>();
    sprite->SetSpriteName("gadget_button_plain_normal");
    buttonNode->AddComponent<UIButton>();
    auto* label = root->AddChild("Label_Confirm")->AddComponent<UILabel>();
    // Pairs each preset number with the sprite the button must show afterwards. The order matters:
    // 0 comes last, so its expected sprite is the one preset 4 has just set, which shows that 0
    // leaves the button alone.
    const std::pair<int, const char*> cases[] = {{1, "gadget_button_price_normal"},
                                                 {2, "gadget_button_disabled_normal"},
                                                 {3, "gadget_button_blue_normal"},
                                                 {4, "gadget_button_primary_normal"},
                                                 {0, "gadget_button_primary_normal"}};
    for (const auto& [preset, drawn] : cases) {
        // The button is returned for preset 0 too, so null means that it was not found and not
        // that nothing changed.
        EXPECT_NE(UIBase::SetButtonPreset(root, "Button_Confirm", preset), nullptr);
        EXPECT_EQ(sprite->SpriteName(), drawn) << preset;
        ASSERT_EQ(UIBase::SetLabelPreset(root, "Label_Confirm", preset), label);
        // Presets 1 to 4 outline the label. Preset 0 has to remove the outline left by the preset
        // before it.
        EXPECT_EQ(label->Effect(), preset == 0 ? TextEffect::None : TextEffect::Outline) << preset;
    }
    // The loop ended with the outline off, so this call has to bring back both the effect and its
    // colour. Preset 1 takes the outline colour of the yellow set.
    UIBase::SetLabelPreset(root, "Label_Confirm", 1);
    EXPECT_EQ(label->EffectColor(), GetButtonPresetColors(ButtonColorPreset::Yellow).outline);
    EXPECT_EQ(UIBase::SetButtonPreset(root, "Button_Nowhere", 1), nullptr);
    EXPECT_EQ(UIBase::SetLabelPreset(nullptr, "Label_Confirm", 1), nullptr);

    // One face for normal, hover and pressed; a button switched off keeps its own off face,
    // and one without an off face shows the given one.
    auto* button = buttonNode->GetComponent<UIButton>();
    // Gives the pressed state a sprite of its own, so the check below can tell whether the new
    // face replaced that one too.
    button->SetStateSprites("gadget_button_blue_normal", "gadget_button_blue_normal", "gadget_button_blue_pressed",
                            "gadget_button_disabled_normal");
    UIBase::SetButtonSprite(root, "Button_Confirm", "btn_yellow_small");
    EXPECT_EQ(sprite->SpriteName(), "btn_yellow_small");
    // Changing state makes the button pick its sprite again. If SetButtonSprite had changed just
    // the visible sprite, the blue pressed face would return here.
    button->SetState(UIButtonState::Pressed);
    EXPECT_EQ(sprite->SpriteName(), "btn_yellow_small");
    // Disabling must still show the off face set above, since the button has one of its own.
    button->SetIsEnabled(false);
    EXPECT_EQ(sprite->SpriteName(), "gadget_button_disabled_normal");
    button->SetIsEnabled(true);
    button->SetStateSprites("btn_dim_small", "btn_dim_small", "btn_dim_small", "");
    UIBase::SetButtonSprite(root, "Button_Confirm", "btn_yellow_small");
    button->SetIsEnabled(false);
    EXPECT_EQ(sprite->SpriteName(), "btn_yellow_small");
    button->SetIsEnabled(true);

    // A tint named apart: the button's own colours, and the colour of the sprite under it.
    auto* icon = buttonNode->AddChild("Sprite_Icon")->AddComponent<UISprite>();
    const Color red(1, 0.2f, 0.2f, 1);
    // The return value is the named sprite below the button, not the button's own sprite, though
    // both are coloured.
    EXPECT_EQ(UIBase::SetButtonTint(buttonNode, "Sprite_Icon", red), icon);
    EXPECT_EQ(icon->GetColor(), red);
    EXPECT_EQ(sprite->GetColor(), red);
    // A state change makes the button apply its colours again. Staying red shows that the tint was
    // stored for the pressed state as well and not just painted once.
    button->SetState(UIButtonState::Pressed);
    EXPECT_EQ(sprite->GetColor(), red);
    EXPECT_EQ(UIBase::SetButtonTint(buttonNode, "Sprite_Nowhere", red), nullptr);
    EXPECT_EQ(UIBase::SetButtonTint(nullptr, "Sprite_Icon", red), nullptr);

    // A price type given as its number draws what the named type draws.
    for (E_PRICE_TYPE type : {E_PRICE_TYPE_HEART, E_PRICE_TYPE_GEM, E_PRICE_TYPE_MATERIAL}) {
        ASSERT_EQ(UIBase::SetPriceTypeSprite(buttonNode, "Sprite_Icon", static_cast<int>(type)), icon);
        // Keeps the name drawn for the plain number, then clears the sprite, so the second call
        // cannot pass on what the first one left behind.
        const std::string byNumber = icon->SpriteName();
        icon->SetSpriteName("");
        UIBase::SetPriceTypeSprite(buttonNode, "Sprite_Icon", type);
        EXPECT_EQ(icon->SpriteName(), byNumber) << type;
        EXPECT_FALSE(byNumber.empty()) << type;
    }
}

// Follows animation events from a receiver to the screen's click handler, then closes the popup by
// a real press and watches the closing clip's helper arrive.
TEST_F(HelpersTest, AnimationEventsArriveAsClicksAndTheClosingClipRedrawsTheFade) {
    UITestScreen* screen = Open(true);
    Node* glow = screen->GetNode()->AddChild("Glow");
    auto* receiver = glow->AddComponent<UIAnimEventReceiver>();
    receiver->OnEvent();  // no listener yet: nothing
    // From here on events go to the screen. They are reported under the name of the receiver's
    // node, so the screen cannot tell them from a button press.
    receiver->EventListener = Ref<UIBase>(screen);
    receiver->OnEvent();
    receiver->OnEventWithInt(3);
    // OnEvent reports 0, while OnEventWithInt passes its number on: 3 becomes Glow:3. The call
    // made before the listener was set left no entry.
    EXPECT_EQ(screen->clicks, (std::vector<std::string>{"Glow:0", "Glow:3"}));
    // Closing by a click plays the clip with the alpha watcher on the popup.
    Ref<Node> obj(screen->GetNode());
    ASSERT_TRUE(Click(screen->GetControl("Button_Close")));
    // The press starts the closing but must not remove the popup at once. This check guards the
    // access on the next line, which needs the node to be there still.
    ASSERT_TRUE(obj);
    EXPECT_NE(obj->GetComponent<UIAnimHelper>(), nullptr);
    // Gives the closing clip time to run to its end, after which the popup layer must be empty.
    Seconds(0.5f);
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 0);
}

// The helper follows the alpha of the widget on its own node. LastAlpha is the value it saw last,
// which is what a further change is compared with.
TEST_F(HelpersTest, AlphaHelperRedrawsOnlyWhenTheAlphaMoves) {
    Node* node = scene->CreateRoot("Fading");
    node->AddComponent<UIPanel>();
    auto* sprite = node->AddChild("Sprite")->AddComponent<UITexture>();
    sprite->SetTexture(Texture::White());
    auto* widget = node->AddComponent<UITexture>();
    auto* helper = node->AddComponent<UIAnimHelper>();
    // Lets the helper read the untouched widget first, so the later change is measured from a
    // known alpha of 1.
    Frames(2);
    EXPECT_EQ(helper->LastAlpha(), 1);
    // Setting the alpha does not call the helper; one frame later it must have noticed the new
    // value by itself.
    widget->SetAlpha(0.4f);
    Frames(1);
    EXPECT_FLOAT_EQ(helper->LastAlpha(), 0.4f);
}

// A popup background shrinks from 600x400 to 554x396 and an element on it has to follow, either by
// a fixed distance or in proportion.
TEST_F(HelpersTest, PopupElementsKeepTheirDistanceFromTheEdge) {
    struct Case {
        bool relative;
        Vec3 from;
        Vec3 to;
    };
    // Fixed distance: the half width shrinks by 23 and the half height by 2, so (250, 150) moves
    // to (227, 148), negative sides mirror this and a coordinate of 0 stays. Relative: each
    // coordinate is scaled by new over old size, so 250 becomes about 230.83 and 150 becomes
    // 148.5.
    const Case cases[] = {
        {false, {250, 150, 5}, {227, 148, 0}},
        {false, {-250, -150, 0}, {-227, -148, 0}},
        {false, {0, 150, 0}, {0, 148, 0}},
        {true, {250, 150, 0}, {250 * 554 / 600.0f, 150 * 396 / 400.0f, 0}},
    };
    Node* bgNode = scene->CreateRoot("Background");
    auto* bg = bgNode->AddComponent<UISprite>();
    bg->SetSize({600, 400});
    for (const Case& c : cases) {
        Node* element = scene->CreateRoot("Element");
        element->SetLocalPosition(c.from);
        auto* helper = element->AddComponent<UIPopupScaleHelper>();
        helper->scaleSprite = Ref<UISprite>(bg);
        helper->vecInitialSize = Vec2(600, 400);
        helper->RelativeOffset = c.relative;
        // Called while the background still has its initial size, so even the z of 5 in the first
        // case must survive.
        helper->OnChangeBGSize();  // the same size: no move
        EXPECT_EQ(element->LocalPosition(), c.from);
        bg->SetSize({554, 396});
        helper->OnChangeBGSize();
        EXPECT_NEAR(element->LocalPosition().x, c.to.x, 1e-3f);
        EXPECT_NEAR(element->LocalPosition().y, c.to.y, 1e-3f);
        // A real move also flattens z to 0, which the first case shows by starting at 5.
        EXPECT_EQ(element->LocalPosition().z, 0);
        // The background is shared by the cases, so it goes back to the initial size that the next
        // helper is told to measure from.
        bg->SetSize({600, 400});
    }
}

TEST_F(HelpersTest, DelayedAnimationStartsOnceWithinItsDelay) {
    UITemplates::RegisterBuiltIns();
    Node* node = scene->CreateRoot("Delayed");
    // The node stays inactive while it is put together, so the delay component wakes with its clip
    // player and settings already in place.
    node->SetActive(false);
    auto* player = node->AddComponent<ClipPlayer>();
    player->AddClip(AnimationLibrary::FindClip(UITemplates::kPopupOpenClip), "open");
    player->defaultClip = "open";
    auto* delay = node->AddComponent<UIAnimDelayEnabler>();
    delay->DelayTime = 2;
    // With random on, DelayTime is the upper limit: activation replaces it by a value between 0
    // and 2, as checked below.
    delay->bRandom = true;
    node->SetActive(true);
    // The delay holds the clip back by disabling the player, so nothing plays during the wait.
    EXPECT_FALSE(player->Enabled());
    EXPECT_GE(delay->DelayTime, 0);
    EXPECT_LE(delay->DelayTime, 2);
    // Just past the longest delay that can be drawn, so the check does not depend on the random
    // value.
    Seconds(2.1f);
    EXPECT_TRUE(player->Enabled());
    // The delay component switches itself off after starting the player, so it has no further part
    // in the animation.
    EXPECT_FALSE(delay->Enabled());
}

// Runs each kind of block through PopCreateAni on a fresh tree and checks where the light ends up
// and which of the two effects is shown.
TEST_F(HelpersTest, SpecialBlockFlashPicksLightOrStarByKindAndColour) {
    engine::FrameClip flash;
    flash.name = "pop_light";
    flash.frames = {"a", "b"};
    // Two frames at 20 per second last 0.1 s, well inside the 0.3 s waited below.
    flash.fps = 20;
    engine::AnimationLibrary::AddFrameClip(flash);
    UITemplates::RegisterBuiltIns();

    struct Case {
        int feature, category;
        Vec3 light;       // where the light sits afterwards
        bool lightShown;  // straight after the call
        bool starShown;
    };
    // A place that none of the colours move the light to, so a light left where it was can be told
    // from one that was placed.
    const Vec3 start(9, 9, 0);
    // In the first three rows the feature calls for the light and the category chooses its place,
    // so category 3 moves it from (9, 9) to (1, -4). The next two keep the light but have no place
    // of their own. The rest do not show the light, and of those just feature 2 shows the star.
    const Case cases[] = {
        {0x100, 3, {1, -4, 0}, true, false},  // a striped brown block
        {0x101, 2, {0, -6, 0}, true, false},  // vertical stripe, blue
        {0x110, 5, {0, -1, 0}, true, false},  // horizontal stripe, white
        {0x100, 8, start, true, false},       // Random keeps the light's place
        {0x100, -1, start, true, false},      // so does None
        {2, 1, start, false, true},           // the plain ribbon bursts its star
        {0x12, 1, start, false, false},       // a ribbon combination plays nothing
        {0, 1, start, false, false},
    };
    for (const Case& c : cases) {
        Node* root = scene->CreateRoot("PopCreate");
        Node* lightNode = root->AddChild("Light");
        lightNode->SetLocalPosition(start);
        // Light and star both start hidden, so whichever is active after the call was switched on
        // by it.
        lightNode->SetActive(false);
        auto* light = lightNode->AddComponent<engine::SpriteAnimator>();
        light->clipName = "pop_light";
        Node* starNode = root->AddChild("Star");
        starNode->SetActive(false);
        auto* star = starNode->AddComponent<ClipPlayer>();
        star->AddClip(AnimationLibrary::FindClip(UITemplates::kPopupOpenClip), "burst");
        star->defaultClip = "burst";
        auto* pop = root->AddComponent<PopCreateAni>();
        pop->_light = Ref<engine::SpriteAnimator>(light);
        pop->_starEff = Ref<ClipPlayer>(star);

        pop->SetStripeAni(c.feature, c.category);
        // Names the case in the failure messages of the checks that follow, as the rows share the
        // same lines.
        SCOPED_TRACE(testing::Message() << "feature " << c.feature << " colour " << c.category);
        EXPECT_EQ(lightNode->LocalPosition(), c.light);
        EXPECT_EQ(lightNode->ActiveSelf(), c.lightShown);
        EXPECT_EQ(starNode->ActiveSelf(), c.starShown);
        if (c.lightShown) {
            EXPECT_TRUE(light->IsPlaying("pop_light"));
            Seconds(0.3f);  // the flash hides itself once played
            EXPECT_FALSE(lightNode->ActiveSelf());
        }
        if (c.starShown) EXPECT_TRUE(star->IsPlaying());
        // Removes the tree and runs a frame before the next case, so effects of one row do not
        // play on into another.
        engine::Destroy(root);
        Frames(1);
    }
}

// Calls the handlers by their string names, as an animation event does, and watches what reaches
// the subscribers of the two static events.
TEST_F(HelpersTest, BoardEffectEventsReachTheBoardByName) {
    int effCount = 1;
    std::vector<int> stars;
    // Counts down but stops at 0: two MinusEffCount calls on a count of 1 give 0, not -1.
    VXAnimationEvent::effectDone.Add([&] { effCount = std::max(effCount - 1, 0); });
    VXAnimationEvent::starShown.Add([&](int star) { stars.push_back(star); });
    Node* mark = scene->CreateRoot("WayMark");
    auto* events = mark->AddComponent<VXAnimationEvent>();
    // CallMethod reports whether the name was found. A renamed handler would still compile, so
    // this loop is what notices that an event no longer arrives.
    for (const char* name :
         {"MinusEffCount", "MinusEffCount", "ShowStarEffectA", "ShowStarEffectE", "PlayMissionPopupAction"})
        EXPECT_TRUE(engine::CallMethod(*events, name)) << name;
    EXPECT_EQ(effCount, 0);
    // The last letter becomes a star index counted from zero: A is 0 and E is 4.
    EXPECT_EQ(stars, (std::vector<int>{0, 4}));
    // This handler acts on its own node and raises neither event: the way mark hides itself.
    EXPECT_TRUE(engine::CallMethod(*events, "ReleaseTobboWayMark"));
    EXPECT_FALSE(mark->ActiveSelf());
    // The events are static and the lambdas refer to locals of this test, so the subscriptions
    // must go before those locals do.
    VXAnimationEvent::effectDone.Clear();
    VXAnimationEvent::starShown.Clear();
}

// Stand-ins for the town's object kinds, known to the framework only by name.
class WorldSpriteObject : public engine::Component {};
// Derived from the sprite object so that the test covers a lookup by base kind, not just by the
// exact type.
class WorldHouseStandIn : public WorldSpriteObject {
public:
    // Tells the engine's type system about the C++ base. Without it a search for the base kind
    // would have no link to this class.
    static void Describe(engine::Type<WorldHouseStandIn>& type) { type.Base<WorldSpriteObject>(); }
};
MABREL_COMPONENT(WorldSpriteObject)
MABREL_COMPONENT(WorldHouseStandIn)

TEST_F(HelpersTest, DelayedAnimationHidesATownObjectUntilItStarts) {
    std::vector<std::pair<engine::Component*, bool>> calls;
    // Records each request instead of touching a renderer. It refers to a local vector, so the
    // hook is cleared at the end of the test.
    UIHooks::Get().setWorldObjectRendererEnable = [&](engine::Component* c, bool on) { calls.push_back({c, on}); };
    Node* node = scene->CreateRoot("House");
    node->SetActive(false);
    auto* house = node->AddComponent<WorldHouseStandIn>();  // a kind derived from the sprite object
    // No random flag here, so the wait is exactly 0.5 s and the steps below can be placed on
    // either side of it.
    node->AddComponent<UIAnimDelayEnabler>()->DelayTime = 0.5f;
    node->SetActive(true);
    // The object is hidden during activation itself, before a frame could draw it.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::pair<engine::Component*, bool>{house, false}));
    // At 0.3 s the delay of 0.5 s is still running; the next step brings the total to 0.7 s, past
    // its end.
    Seconds(0.3f);
    EXPECT_EQ(calls.size(), 1u);
    Seconds(0.4f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], (std::pair<engine::Component*, bool>{house, true}));
    Seconds(1);
    EXPECT_EQ(calls.size(), 2u);  // once
    UIHooks::Get().setWorldObjectRendererEnable = nullptr;
}

TEST_F(HelpersTest, TimeTextsConstantsAndProgressWrap) {
    auto source = std::make_shared<ListMasterSource>();
    // The unit texts come from the text table, so the test installs rows of its own. The trailing
    // spaces in the hour and minute texts are what separates the parts.
    for (auto [key, en] : {std::pair{"text_char_skill_hour", "{0}h "},
                           {"text_char_skill_minute", "{0}m "},
                           {"text_char_skill_sec", "{0}s"}}) {
        auto row = std::make_shared<TextRow>();
        row->keyname = key, row->en = en;
        source->texts.rows.push_back(row);
    }
    source->texts.loaded = true;
    MasterSource::Install(source);
    // The sign is dropped and the rest split: 3723 = 1 x 3600 + 2 x 60 + 3.
    EXPECT_EQ(UIBase::GetTimeString(-3723), "1h 2m 3s");
    // Parts that are zero are left out, so a time of zero gives no text at all.
    EXPECT_EQ(UIBase::GetTimeString(0), "");
    // Hours are not carried over into days. The space after the h belongs to the hour text and
    // stays when no part follows.
    EXPECT_EQ(UIBase::GetTimeString(25 * 3600), "25h ");
    MasterSource::Install(nullptr);

    UIBase::s_constantSource = [](const std::string& key) {
        return key == "count" ? std::string("12") : key == "junk" ? std::string("12abc") : std::string();
    };
    EXPECT_EQ(UIBase::GetConstantValueByInt("count"), 12);
    // The whole string has to be a number: leading digits are not enough. A bad value gives -1,
    // the same result as an unknown key.
    EXPECT_EQ(UIBase::GetConstantValueByInt("junk"), -1);
    EXPECT_EQ(UIBase::GetConstantValueByInt("missing"), -1);

    // From 0.8 down to 0.3: full first, "100%", then up from 0.
    Node* root = scene->CreateRoot("Bars");
    Node* barNode = root->AddChild("Bar");
    auto* bar = barNode->AddComponent<UIProgressBar>();
    bar->SetValue(0.8f);
    auto* label = root->AddChild("Percent")->AddComponent<UILabel>();
    std::vector<float> seen;
    bool sawFull = false;
    // The routine runs a step at a time on the manager, so the bar must be sampled between frames
    // to see the wrap.
    RoutineHandle run = Routines::Start(
        manager, UIBase::SetProgressBarValueAsync(Ref<Node>(root), "Bar", 0.3f, 0.05f, Ref<UILabel>(label)));
    // The limit of 40 frames ends the loop even if the routine does not, and the check after it
    // then fails instead of hanging.
    for (int i = 0; i < 40 && run.IsRunning(); ++i) {
        Frames(1);
        seen.push_back(bar->Value());
        // The full text is gone again by the end, so it has to be caught while the routine runs.
        sawFull |= label->Text() == "100%";
    }
    EXPECT_FALSE(run.IsRunning());
    EXPECT_TRUE(sawFull);
    EXPECT_FLOAT_EQ(bar->Value(), 0.3f);
    auto top = std::find(seen.begin(), seen.end(), 1.0f);
    ASSERT_NE(top, seen.end());
    // After the first full sample the bar must drop below 0.2, under its target of 0.3. A bar that
    // simply sank from 1 to 0.3 would not get there.
    EXPECT_TRUE(std::any_of(top, seen.end(), [](float v) { return v < 0.2f; }));
}

}  // namespace

namespace {

// Drives the town view through real button presses and records what the menu and the bar are told,
// so both the final state and the order of the notices are checked.
TEST_F(HelpersTest, TownMoveViewByClicksWithItsReentryPause) {
    std::vector<int> menuStates, barStates;
    UITestScreen* screen = Open();
    UIManager::s_onMainUIState.Add(Callback<int>(screen, [&](int s) { menuStates.push_back(s); }));
    UIManager::s_onCommonUIState.Add(Callback<int>(screen, [&](int s) { barStates.push_back(s); }));
    // Every entry that is let through rebuilds the town buttons first (-1 among the states).
    UIHooks::Get().updateNavigation = [&] { menuStates.push_back(-1); };
    bool enter = true;
    // The handler reads enter by reference, so changing the variable between presses decides
    // whether the same button enters or leaves.
    screen->GetControl("Button_Open")->GetComponent<UIButton>()->onClick.Add(Callback<>([&] {
        manager->UpdateMoveTownIcon(enter);
    }));
    Seconds(0.5f);
    Click(screen->GetControl("Button_Open"));
    EXPECT_EQ(manager->GetMainUIState(), UIManager::kMainMyTown);
    // Entering and leaving have different sounds; the leaving press below must end with sfx_010.
    EXPECT_EQ(sounds.back(), "sfx_011");
    enter = false;
    Click(screen->GetControl("Button_Open"));
    EXPECT_EQ(manager->GetMainUIState(), UIManager::kMainShow);
    EXPECT_EQ(sounds.back(), "sfx_010");
    // Pressed again at once: ignored; after 0.4 s it enters.
    enter = true;
    Click(screen->GetControl("Button_Open"));
    EXPECT_EQ(manager->GetMainUIState(), UIManager::kMainShow);
    // Waits out the pause that follows leaving the view; the same press then goes through.
    Seconds(0.4f);
    Click(screen->GetControl("Button_Open"));
    EXPECT_EQ(manager->GetMainUIState(), UIManager::kMainMyTown);
    // Entering again while in the view rebuilds the buttons; the state stays.
    manager->UpdateMoveTownIcon(true);
    UIHooks::Get().updateNavigation = nullptr;
    // In order: entering gives -1 and 4, leaving gives 3, the early press gives nothing, the next
    // entry -1 and 4 again, and the repeated entry a lone -1. That last call came straight after
    // an entry, so the pause does not hold it back.
    EXPECT_EQ(menuStates, (std::vector<int>{-1, 4, 3, -1, 4, -1}));
    // The bar is told 1 on each of the two changes into the view and 0 on leaving. The repeated
    // entry sends it nothing.
    EXPECT_EQ(barStates, (std::vector<int>{1, 0, 1}));
    // The same state again only logs; forced, it is applied with the bar's state; IDLE leaves the bar.
    manager->SetMainUIState(UIManager::kMainMyTown);
    EXPECT_EQ(menuStates.size(), 6u);
    manager->SetMainUIState(UIManager::kMainMyTown, UIManager::kCommonShow, true);
    // The state is the same as before, so this seventh notice is due to the force flag alone.
    EXPECT_EQ(menuStates.size(), 7u);
    EXPECT_EQ(barStates.back(), 0);
    manager->SetMainUIState(UIManager::kMainHide);
    EXPECT_EQ(menuStates.back(), 2);
    // A call that names no bar state still notifies the bar's listeners, with the value 2.
    EXPECT_EQ(barStates.back(), 2);
    // The input lock holds the view back only while the main menu stands: without it (no
    // lobby menu here) the menu and the bar are asked back all the same.
    UIManager::SetInputEnable(false);
    // Input is locked just around this call and released before the check, as the lock is static
    // and would outlast the test.
    manager->UpdateMoveTownIcon(false);
    UIManager::SetInputEnable(true);
    EXPECT_EQ(manager->GetMainUIState(), UIManager::kMainShow);
}

}  // namespace
