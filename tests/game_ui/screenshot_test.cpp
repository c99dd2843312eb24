// Draws the framework's screens with the real kit art and fonts into PNG files, for a look
// at them, and checks what a picture must show: the veil darkens what lies behind a popup.
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/anim/draw_atlases.h"
#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/render/atlas.h"
#include "engine_render/gl_window.h"
#include "game/core/master_source.h"
#include "game/ui/common_message_popup.h"
#include "game/ui/menu_bars.h"
#include "game/ui/popup_anchor.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_dialog.h"
#include "game/ui/ui_list_base.h"
#include "packer/drawn_sheet.h"
#include "screen_fixture.h"
#include "support/game_texts.h"

using namespace engine;

namespace {
constexpr int kWidth = 1136, kHeight = 640;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Draws a sheet of assets/art the way the packer does and registers its atlas and its pages'
// (the sheet's own is returned).
AtlasPtr LoadSheet(const std::string& sheet) { return testing_support::AddDrawnSheet(MABREL_ASSETS, sheet); }

// A bright town-like backdrop on the MAIN layer, so the veil shows.
class UIBackdrop : public UIBase {
public:
    static void Describe(Type<UIBackdrop>& type) { type.Base<UIBase>(); }
};

std::unique_ptr<Node> Backdrop() {
    auto root = std::make_unique<Node>("UI_Backdrop");
    root->AddComponent<UIPanel>();
    root->AddComponent<UIBackdrop>();
    auto* sky = root->AddChild("Sky")->AddComponent<UITexture>();
    sky->SetTexture(Texture::White());
    sky->SetSize({kWidth, kHeight});
    sky->SetColor(Color(0.55f, 0.82f, 1.0f, 1));
    auto* meadow = root->AddChild("Meadow")->AddComponent<UITexture>();
    meadow->SetTexture(Texture::White());
    meadow->SetSize({kWidth, 260});
    meadow->SetColor(Color(0.5f, 0.85f, 0.4f, 1));
    meadow->SetDepth(1);
    meadow->GetNode()->SetLocalPosition(Vec2(0, -190));
    const char* buttons[] = {"gadget_button_pink_normal", "gadget_button_blue_normal", "gadget_button_price_normal"};
    for (int i = 0; i < 3; ++i) {
        auto* b = root->AddChild("Deco")->AddComponent<UISprite>();
        b->SetSpriteName(buttons[i]);
        b->SetType(UISpriteType::Sliced);
        b->SetSize({180, 90});
        b->SetDepth(2);
        b->GetNode()->SetLocalPosition(Vec2(-340 + 340 * i, 220));
    }
    return root;
}

// Mean brightness of a screen area (0..255), pixel rectangle from the top left.
float Brightness(const Image& shot, int x0, int y0, int w, int h) {
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = shot.PixelBytes(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    return static_cast<float>(sum / (w * h));
}

// Mean of red minus blue over a screen area: high for orange and brown, near 0 for white.
float Warmth(const Image& shot, int x0, int y0, int w, int h) {
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = shot.PixelBytes(x, y);
            sum += p[0] - p[2];
        }
    return static_cast<float>(sum / (w * h));
}

class ScreenshotTest : public ScreenTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(OpenHiddenGlWindow(window, context, "shots", kWidth, kHeight));
    }
    // The window and its context stay until the process ends, as the GL driver expects.
    void SetUp() override {
        ASSERT_TRUE(Renderer::Init());
        UIResources::Clear();
        LoadSheet("gadget");
        LoadSheet("icons");
        ScreenTest::SetUp();
        Renderer::SetScreenSize(kWidth, kHeight);
        Camera::Main()->SetClearColor({0, 0, 0, 1});
        UITemplates::Register("UI_Backdrop", Backdrop);
        YUUtils::s_languageSource = [] { return std::string("EN"); };
        testing_support::InstallTexts(std::filesystem::path(MABREL_ASSETS) / "tables");
    }
    void TearDown() override {
        ScreenTest::TearDown();
        MasterSource::Install(nullptr);
        UIResources::Clear();
        Renderer::Shutdown();
    }
    Image Shot(const std::string& file) {
        Engine::Tick(1.0f / 60);
        Image shot = Renderer::CaptureNow();
        EXPECT_TRUE(shot.SavePng(file)) << file;
        std::printf("picture: %s\n", std::filesystem::absolute(file).c_str());
        return shot;
    }
    static inline SDL_Window* window = nullptr;
    static inline SDL_GLContext context = nullptr;
};

TEST_F(ScreenshotTest, MessagePopupOverADimmedScreen) {
    manager->CreateUINow(E_UI_LAYER_MAIN, "UI_Backdrop", E_UI_CREATE_MODE_SINGLE);
    Frames(2);
    Image before = Shot("ui_backdrop.png");
    MessagePopupManager::instance()->MessageBox("Leave the town and play stage 12?", UIAction([] {}), UIAction([] {}));
    Seconds(0.5f);
    ASSERT_NE(TopMessage(), nullptr);
    Image shot = Shot("ui_message_popup.png");
    // A corner, away from the popup: the veil darkens it.
    EXPECT_LT(Brightness(shot, 10, 300, 60, 60), Brightness(before, 10, 300, 60, 60) * 0.6f);
    // The card in the middle stays light.
    EXPECT_GT(Brightness(shot, 400, 200, 40, 40), 200);
}

TEST_F(ScreenshotTest, DialogWindow) {
    manager->CreateUINow(E_UI_LAYER_MAIN, "UI_Backdrop", E_UI_CREATE_MODE_SINGLE);
    auto* dialog = static_cast<UIDialog*>(
        manager->CreateUINow(E_UI_LAYER_QUEST, "ui_dialog", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT));
    ASSERT_NE(dialog, nullptr);
    UIDialog::AddCharacter(1, "tobbo_idle", false);
    dialog->ShowDialog(1, "Welcome to the meadow! Line up three blocks of one colour to clear them.");
    Seconds(3);
    EXPECT_TRUE(dialog->TextEnded());
    Shot("ui_dialog.png");
}
TEST_F(ScreenshotTest, TopAndBottomBars) {
    UIBase* backdrop = manager->CreateUINow(E_UI_LAYER_MAIN, "UI_Backdrop", E_UI_CREATE_MODE_SINGLE);
    ASSERT_NE(backdrop, nullptr);
    // The bars live beside the lobby's screens, under the same UI root.
    Node* top = Templates::Instantiate("UI_TopMenu", backdrop->GetNode()->Parent());
    Node* bottom = Templates::Instantiate("UI_BottomMenu", backdrop->GetNode()->Parent());
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    top->GetComponent<UIPanel>()->SetDepth(50);
    bottom->GetComponent<UIPanel>()->SetDepth(50);
    Frames(2);
    TopMenu::instance()->SetGemCount(1250);
    TopMenu::instance()->SetVixCount(38400);
    TopMenu::instance()->SetItemBonusEvent(true);
    TopMenu::instance()->_heartDisplayer->SetTimeLeft((4 * 60 + 12) * 1000);
    BottomMenu::instance()->SetMailCount(3);
    BottomMenu::instance()->SetGachaSaleEvent(true);
    Seconds(0.5f);
    Image shot = Shot("ui_menu_bars.png");
    // The bars are drawn: light cards at the top and bottom over the sky and meadow.
    EXPECT_GT(Brightness(shot, 452, 26, 8, 8), 200);
    EXPECT_GT(Brightness(shot, 540, 600, 40, 16), 180);
    EXPECT_EQ(Log::MissingCount(), 0);
}
// A screen with two portrait slots; "Button_Swap" puts the rabbit into the second.
class UIPortraitSample : public UIBase {
public:
    static void Describe(Type<UIPortraitSample>& type) { type.Base<UIBase>(); }
    void OnClicked(Node* obj, int slot) override {
        UIBase::OnClicked(obj, slot);
        if (obj->Name() == "Button_Swap")
            SetSpineCharacterRenderTexture(GetControl("Slot_2"), "Texture_Character", "chara_rabbit", 0.8f, true);
    }
};

constexpr const char* kPortraitScreen = R"(
<popup name="UI_PortraitSample" size="660 470" sprite="gadget_popup_card" screen="UIPortraitSample">
  <include template="ui_styles"/>
  <label name="Label_Title" text="Best friends" size="380 48" pos="0 196" fontSize="30" style="ink"/>
  <include template="ui_portrait" name="Slot_1" pos="-150 20" char="chara_fox" level="12" namekey="text_friend_name_kobble"/>
  <include template="ui_portrait" name="Slot_2" pos="150 20" char="chara_bear" look="pink" level="7" namekey="text_friend_name_harlo"/>
  <button name="Button_Swap" style="primary" size="240 72" pos="0 -180" label="Label_Swap">
    <label name="Label_Swap" text="Swap" size="200 40" fontSize="28" color="#FFFFFF"/>
  </button>
</popup>)";

class PortraitShotTest : public ScreenshotTest {
protected:
    void SetUp() override {
        ScreenshotTest::SetUp();
        DrawAtlases::Clear();
        DrawAtlases::Add(LoadSheet("characters"));
        for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(MABREL_ASSETS) / "rigs"))
            AnimationLibrary::AddSkeleton(entry.path().stem().string(), SkeletonData::Parse(ReadFile(entry.path())));
        UICharacterRenderTexture::ClearTemplates();
        UITemplates::Register("UI_PortraitSample",
                              [] { return Templates::Parse(kPortraitScreen, "UI_PortraitSample.xml"); });
    }
    void TearDown() override {
        UICharacterRenderTexture::ClearTemplates();
        ScreenshotTest::TearDown();
        DrawAtlases::Clear();
        AnimationLibrary::Clear();
    }
    // The share of a target's pixels that the character covers.
    static float Coverage(const Image& image) {
        int covered = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) covered += image.PixelBytes(x, y)[3] > 128;
        return static_cast<float>(covered) / static_cast<float>(image.width * image.height);
    }
};

TEST_F(PortraitShotTest, TwoCharactersInSlots) {
    manager->CreateUINow(E_UI_LAYER_MAIN, "UI_Backdrop", E_UI_CREATE_MODE_SINGLE);
    UIBase* screen = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_PortraitSample", E_UI_CREATE_MODE_ADDITIVE);
    ASSERT_NE(screen, nullptr);
    Seconds(0.6f);
    auto* fox = screen->GetControl("Slot_1")->FindDeep("Texture_Character")->GetComponent<UICharacterRenderTexture>();
    auto* second =
        screen->GetControl("Slot_2")->FindDeep("Texture_Character")->GetComponent<UICharacterRenderTexture>();
    ASSERT_NE(fox->Player(), nullptr);
    ASSERT_NE(second->Player(), nullptr);
    EXPECT_EQ(fox->CharName, "chara_fox");
    EXPECT_EQ(second->CharName, "chara_bear");
    Image shot = Shot("ui_portraits.png");
    // Each target holds a character on a clear ground, and the two differ.
    Image a = fox->Target()->ReadPixels(), b = second->Target()->ReadPixels();
    EXPECT_GT(Coverage(a), 0.1f);
    EXPECT_LT(Coverage(a), 0.8f);
    EXPECT_GT(Coverage(b), 0.1f);
    // The characters show in their slots: the fox's orange head on the left, the bear's
    // brown one on the right, over the slot's cream.
    EXPECT_GT(Warmth(shot, 408, 240, 20, 16), 80);
    EXPECT_GT(Warmth(shot, 708, 240, 20, 16), 30);

    // A click swaps the second slot's character and leaves the first alone.
    Node* firstPlayer = fox->Player();
    ASSERT_TRUE(Click(screen->GetControl("Button_Swap")));
    Frames(2);
    EXPECT_EQ(second->CharName, "chara_rabbit");
    EXPECT_EQ(fox->Player(), firstPlayer);
    Image swapped = Shot("ui_portraits_swapped.png");
    // The white rabbit stands where the bear stood; the fox stays.
    EXPECT_LT(Warmth(swapped, 708, 240, 20, 16), 20);
    EXPECT_GT(Warmth(swapped, 408, 240, 20, 16), 80);
    EXPECT_EQ(Log::MissingCount(), 0);
}

TEST_F(ScreenshotTest, CommonPopupOverItsBlocker) {
    manager->CreateUINow(E_UI_LAYER_MAIN, "UI_Backdrop", E_UI_CREATE_MODE_SINGLE);
    UITemplates::RegisterBuiltIns();
    ASSERT_NE(Templates::Instantiate("PopupAnchor", nullptr), nullptr);
    Frames(1);
    auto* popup = static_cast<MessagePopup*>(PopupFactory::instance()->CreatePopup(PopupType::MessagePopup));
    ASSERT_NE(popup, nullptr);
    popup->Init("Send a heart to Pelmy?", YUUtils::GetText("ui_popup_no"), YUUtils::GetText("ui_popup_yes"));
    popup->SetSubMessage("Hearts come back every 30 minutes.");
    popup->ShowPopup();
    Seconds(0.6f);
    Image shot = Shot("ui_common_popup.png");
    EXPECT_LT(Brightness(shot, 10, 300, 60, 60), 120);  // the blocker dims the town
    EXPECT_GT(Brightness(shot, 400, 200, 40, 40), 200);
    // The small card, with its buttons and ribbon drawn on it.
    popup->Init("Leave the shop?", YUUtils::GetText("ui_popup_no"), YUUtils::GetText("ui_popup_yes"), {}, {},
                E_MSG_POPUP_STATE_SMALL);
    Image small = Shot("ui_common_popup_small.png");
    EXPECT_GT(Brightness(small, 360, 300, 40, 40), 200);  // the card between its text and buttons
}

// The settings stand on the popup layer. A common popup opened over them (the colour-vision
// popup) brings the anchor and factory up under the layer it is given, once, and the shared
// blocker dims the screen below, out to the window's edge.
TEST_F(ScreenshotTest, ACommonPopupOverAPopupLayerScreenDimsIt) {
    manager->CreateUINow(E_UI_LAYER_POPUP, "UI_Backdrop", E_UI_CREATE_MODE_ADDITIVE, false);
    UITemplates::RegisterBuiltIns();
    Frames(2);
    Image before = Shot("ui_common_popup_over_popup_before.png");
    ASSERT_FALSE(PopupAnchor::Exists());
    PopupAnchor* anchor = PopupAnchor::Ensure(&manager->node());
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(PopupAnchor::Ensure(&manager->node()), anchor);
    auto* popup = static_cast<MessagePopup*>(PopupFactory::instance()->CreatePopup(PopupType::MessagePopup));
    ASSERT_NE(popup, nullptr);
    popup->Init("Apply these colours?", YUUtils::GetText("ui_popup_no"), YUUtils::GetText("ui_popup_yes"));
    popup->ShowPopup();
    Seconds(0.6f);
    Image shot = Shot("ui_common_popup_over_popup.png");
    for (int x : {0, 1076}) EXPECT_LT(Brightness(shot, x, 300, 60, 60), Brightness(before, x, 300, 60, 60) * 0.6f) << x;
    EXPECT_GT(Brightness(shot, 400, 200, 40, 40), 200);
}

struct ShotRow : UIListBaseInfo {
    std::string title, sub;
};

TEST_F(ScreenshotTest, PagedList) {
    manager->CreateUINow(E_UI_LAYER_MAIN, "UI_Backdrop", E_UI_CREATE_MODE_SINGLE);
    UIBase* screen = manager->GetUIBase(E_UI_LAYER_MAIN, "UI_Backdrop");
    Node* area = Templates::Instantiate("ui_list_sample", screen->GetNode());
    ASSERT_NE(area, nullptr);
    UIListBase list;
    list.uiRoot = screen;
    list.setInfo = [](Node* row, UIListBaseInfo& info) {
        auto& r = static_cast<ShotRow&>(info);
        YUUtils::FindComponent<UILabel>(row, "Label_Title")->SetText(r.title);
        YUUtils::FindComponent<UILabel>(row, "Label_Sub")->SetText(r.sub);
    };
    // The list area draws over the screen it lies in.
    int depth = screen->GetNode()->GetComponent<UIPanel>()->Depth();
    area->AddComponent<UIPanel>()->SetDepth(depth + 1);
    area->Find("ScrollView")->GetComponent<UIPanel>()->SetDepth(depth + 2);
    list.Init(area);
    const char* names[] = {"Pelmy", "Gorp", "Zorri", "Gimble", "Tobbo", "Harlo", "Wenna"};
    for (int i = 0; i < 40; ++i) {
        auto row = std::make_shared<ShotRow>();
        row->title = std::string("A heart from ") + names[i % 7];
        row->sub = std::to_string(i + 1) + " h ago";
        list.AddInfo(i, row);
    }
    list.Refresh(true);
    Seconds(2);
    Image shot = Shot("ui_paged_list.png");
    // The first row's card lies in the upper part of the frame; rows below the view are clipped.
    EXPECT_GT(Brightness(shot, 400, 150, 40, 20), 150);
}
}  // namespace

MABREL_COMPONENT(UIBackdrop)
MABREL_COMPONENT(UIPortraitSample)
