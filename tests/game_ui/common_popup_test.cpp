// Common popups through their templates: the factory keeps one per type, the anchor
// stacks them over the menus with its shared blocker, and real clicks answer them.
#include <filesystem>
#include <thread>

#include "engine/anim/clip_player.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "game/content/vx_download.h"
#include "game/puzzle/turn/game_control.h"
#include "game/ui/common_message_popup.h"
#include "game/ui/popup_anchor.h"
#include "game/ui/vx_common_popup.h"
#include "screen_fixture.h"

using namespace engine;

namespace {
class CommonPopupTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        UITemplates::RegisterBuiltIns();
        lobby = Templates::Instantiate("PopupAnchor", nullptr);
        ASSERT_NE(lobby, nullptr);
        Frames(1);
        anchor = PopupAnchor::instance();
        factory = PopupFactory::instance();
        ASSERT_NE(anchor, nullptr);
        ASSERT_NE(factory, nullptr);
    }
    MessagePopup* Message() { return static_cast<MessagePopup*>(factory->CreatePopup(PopupType::MessagePopup)); }
    // A popup of any type, from the message template.
    VXCommonPopup* Plain(PopupType type, PopupDepthType depth) {
        Node* obj = Templates::Instantiate("MessagePopup", factory->GetNode());
        auto* popup = obj->GetComponent<VXCommonPopup>();
        popup->SetPopupType(type);
        popup->SetDepthType(depth);
        obj->SetActive(false);
        return popup;
    }
    Node* lobby = nullptr;
    PopupAnchor* anchor = nullptr;
    PopupFactory* factory = nullptr;
};

TEST_F(CommonPopupTest, ConfirmClickRunsItsActionOnceAfterTheCloseClip) {
    MessagePopup* popup = Message();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(factory->CreatePopup(PopupType::MessagePopup), popup);
    EXPECT_EQ(popup->GetNode()->Name(), "MessagePopup");
    int confirmed = 0, cancelled = 0;
    popup->Init("Spend 5 gems?", "Buy", "Keep", UIAction([&] { ++confirmed; }), UIAction([&] { ++cancelled; }));
    popup->ShowPopup();
    EXPECT_FALSE(UIManager::IsInputEnable());  // the opening clip holds input
    Seconds(0.6f);
    EXPECT_TRUE(UIManager::IsInputEnable());
    EXPECT_TRUE(anchor->IsOpen(PopupType::MessagePopup));
    EXPECT_TRUE(anchor->IsActiveInputBlocker());
    EXPECT_NEAR(anchor->InputBlocker()->Alpha(), 0.705f, 1e-4);
    // Under the over-top-menu anchor (depth 400): main panel 401 + 1, inner panels above it.
    EXPECT_EQ(popup->GetNode()->Parent()->Name(), "Anchor_OverTopMenu");
    EXPECT_EQ(popup->GetNode()->GetComponent<UIPanel>()->Depth(), 402);
    EXPECT_EQ(anchor->InputBlocker()->Depth(), 400);

    ASSERT_TRUE(Click(YUUtils::FindGameObject(popup->GetNode(), "Button_Rhs")));
    EXPECT_EQ(confirmed, 0);  // the close waits its delay and the clip
    Seconds(0.8f);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(popup->GetNode()->ActiveSelf());
    EXPECT_FALSE(anchor->IsPopupOpen());
    Seconds(0.3f);
    EXPECT_FALSE(anchor->IsActiveInputBlocker());
    // A second close without a new action runs none.
    popup->ShowPopup();
    Seconds(0.6f);
    popup->ClosePopup();
    Seconds(0.6f);
    EXPECT_EQ(confirmed, 1);
}

// A popup that goes while its clip holds input (the factory's clean-up at a scene change)
// gives the input back.
TEST_F(CommonPopupTest, APopupGoneMidClipGivesBackTheInput) {
    MessagePopup* popup = Message();
    ASSERT_NE(popup, nullptr);
    popup->Init("Spend 5 gems?");
    popup->ShowPopup();
    ASSERT_FALSE(UIManager::IsInputEnable());
    factory->RemoveAllPopup();
    Frames(2);
    EXPECT_TRUE(UIManager::IsInputEnable());
}

TEST_F(CommonPopupTest, SingleButtonAndSizeStates) {
    MessagePopup* popup = Message();
    popup->Init("Saved.", UIAction{}, UIAction{}, E_MSG_POPUP_STATE_SMALL);
    auto* bg = YUUtils::FindComponent<UISprite>(popup->GetNode(), "Background");
    EXPECT_EQ(bg->Size(), Vec2(474, 286));
    EXPECT_TRUE(popup->isConfirmPopup());
    EXPECT_EQ(YUUtils::FindComponent<UILabel>(popup->GetNode(), "UILabel")->Text(), YUUtils::GetText("cm_bt_ok"));
    popup->Init("Leave?", "Back", "Go");
    EXPECT_EQ(bg->Size(), Vec2(554, 396));
    EXPECT_FALSE(YUUtils::FindGameObject(popup->GetNode(), "Confirm")->ActiveSelf());
    int sized = 0;
    popup->AddBGScaleEventNoti(Callback<>([&] { ++sized; }), true);
    popup->SetBGSize(300, 200);
    popup->SetBGSize(310, 200);
    EXPECT_EQ(sized, 1);  // a one-shot listener
}

TEST_F(CommonPopupTest, BackKeyClosesTheTopPopupWithItsCancelAction) {
    MessagePopup* popup = Message();
    int cancelled = 0;
    popup->Init("Quit the stage?", "No", "Yes", UIAction{}, UIAction([&] { ++cancelled; }));
    popup->ShowPopup();
    Seconds(0.6f);
    BackKey();
    Seconds(0.8f);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(quits, 0);  // the screen manager never saw the key
    // A tutorial popup cannot be closed: the key is taken and nothing happens.
    VXCommonPopup* tutorial = Plain(PopupType::CharacterTutorialPopup, PopupDepthType::OverTopMenu);
    tutorial->ShowPopup();
    Seconds(0.6f);
    BackKey();
    Seconds(0.8f);
    EXPECT_TRUE(anchor->IsOpen(PopupType::CharacterTutorialPopup));
    EXPECT_EQ(quits, 0);
}

TEST_F(CommonPopupTest, StackingByDepthTypeAndPriority) {
    VXCommonPopup* a = Plain(PopupType::MailListPopup, PopupDepthType::OverBottomMenu);
    VXCommonPopup* b = Plain(PopupType::RankingListPopup, PopupDepthType::OverBottomMenu);
    VXCommonPopup* c = Plain(PopupType::SettingPopup, PopupDepthType::OverTopMenu);
    a->ShowPopup();
    b->ShowPopup();
    c->ShowPopup();
    auto depth = [](VXCommonPopup* p) { return p->GetNode()->GetComponent<UIPanel>()->Depth(); };
    // Consecutive ranges over the over-bottom-menu anchor (200); c starts again over 400.
    EXPECT_EQ(depth(a), 202);
    EXPECT_EQ(b->GetBottomUIPanelDepth(), a->GetTopUIPanelDepth() + 3);  // base = top + 1, then +1, +1
    EXPECT_EQ(depth(c), 402);
    EXPECT_EQ(anchor->GetCurrentPopupType(), PopupType::SettingPopup);
    EXPECT_EQ(anchor->GetPrevPopupType(), PopupType::RankingListPopup);
    // Showing a type again puts it on top.
    a->ShowPopup();
    EXPECT_EQ(anchor->GetCurrentPopupType(), PopupType::MailListPopup);
    EXPECT_EQ(anchor->Popups().size(), 3u);
    // A high-priority popup stays on top of later ones.
    VXCommonPopup* high = Plain(PopupType::HighPriorityMessagePopup, PopupDepthType::OverTopMenu);
    high->ShowPopupMarkToHighPriority();
    EXPECT_EQ(anchor->highPriorityPopup(), high);
    b->ShowPopup();
    EXPECT_EQ(anchor->GetCurrentPopupType(), PopupType::HighPriorityMessagePopup);
    // The top menu hides under a dungeon popup, not under one lying lower.
    VXCommonPopup* dungeon = Plain(PopupType::DungeonEventPopup, PopupDepthType::OverTopMenu);
    anchor->RemovePopup(high);
    EXPECT_EQ(anchor->highPriorityPopup(), nullptr);
    dungeon->ShowPopup();
    EXPECT_FALSE(anchor->canShowTopMenu());
    c->ShowPopup();
    EXPECT_TRUE(anchor->canShowTopMenu());
    // The blocker follows the top popup; a popup opened during the fade-out keeps it on. Only
    // a fade-in reports where it arrived.
    std::vector<std::string> arrivals;
    const int sink = Log::AddSink([&](LogLevel, std::string_view line) {
        if (line.starts_with("TurnOnInputBlocker")) arrivals.emplace_back(line);
    });
    Seconds(0.3f);
    arrivals.clear();
    anchor->RemoveAllPopup();
    Seconds(0.3f);
    EXPECT_TRUE(arrivals.empty());
    EXPECT_FALSE(anchor->IsActiveInputBlocker());
    anchor->AddPopup(a);
    Frames(3);
    anchor->RemoveAllPopup();
    Frames(3);
    c->ShowPopup();
    Seconds(0.3f);
    Log::RemoveSink(sink);
    EXPECT_TRUE(anchor->IsActiveInputBlocker());
    EXPECT_EQ(arrivals, std::vector<std::string>{"TurnOnInputBlocker _inputBlocker.alpha = 0.705"});
    EXPECT_FLOAT_EQ(anchor->InputBlocker()->Alpha(), 0.705f);
}

TEST_F(CommonPopupTest, FactoryRebuildsAfterRemoveAndPanelDepthRules) {
    MessagePopup* first = Message();
    factory->RemovePopup(first);
    Frames(1);
    MessagePopup* second = Message();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(factory->GetPopup(PopupType::MessagePopup), second);
    EXPECT_EQ(factory->CreatePopup(PopupType::GemStorePopup), nullptr);  // no template
    // Root panel and two inner panels.
    Node* extra1 = second->GetNode()->AddChild("Inner1");
    extra1->AddComponent<UIPanel>();
    second->GetNode()->AddChild("Inner2")->AddComponent<UIPanel>();
    second->SortUIPanelDepth(10);
    EXPECT_EQ(second->GetNode()->GetComponent<UIPanel>()->Depth(), 11);
    EXPECT_EQ(extra1->GetComponent<UIPanel>()->Depth(), 12);
    extra1->GetComponent<UIPanel>()->SetDepth(5);
    EXPECT_EQ(second->GetBottomUIPanelDepth(), 5);
    EXPECT_EQ(second->GetTopUIPanelDepth(), 12);
    EXPECT_EQ(PopupTypeName(PopupType::NotEnoughMaterialPopup), "NotEnoughMaterialPopup");
    // The subclass registers before its base (file order) and still finds the base's methods.
    EXPECT_NE(second->GetTypeInfo()->FindMethod("ClosePopup"), nullptr);
    EXPECT_EQ(static_cast<int>(ParsePopupType("HamburgerEventPopup")), 96);
}
// The board's clean-up drops every decoded photo and every common popup; a popup type is
// built anew from its template on its next show.
TEST_F(CommonPopupTest, TheBoardsCleanUpDropsPhotosAndCommonPopups) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("mabrel_cleanup_" + std::to_string(::getpid()));
    fs::remove_all(root);
    Image picture;
    picture.width = picture.height = 40;
    picture.rgba.assign(40 * 40 * 4, 200);
    fs::create_directories(root / "web");
    ASSERT_TRUE(picture.SavePng((root / "web/photo.png").string()));
    VXDownload::s_temporaryCachePath = root / "cache";
    auto* download = scene->CreateRoot("VXDownload")->AddComponent<VXDownload>();
    auto* view = scene->CreateRoot("Photo")->AddComponent<UITexture>();
    download->DownloadPhoto({view, "p1", "file://" + (root / "web/photo.png").string(), view});
    for (int i = 0; i < 300 && download->QueueSize() > 0; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(download->CacheInfo("p1"), nullptr);
    MessagePopup* shown = Message();
    shown->ShowPopup();
    ASSERT_TRUE(anchor->IsPopupOpen());

    game::puzzle::GameControl::ClearUnusedAsset();
    Frames(1);
    EXPECT_EQ(download->CacheInfo("p1"), nullptr);
    EXPECT_FALSE(anchor->IsPopupOpen());
    EXPECT_EQ(factory->GetPopup(PopupType::MessagePopup), nullptr);
    EXPECT_NE(Message(), nullptr);
    VXDownload::s_temporaryCachePath.clear();
    fs::remove_all(root);
}
// A small message card: its buttons, close button and ribbon move inwards with the card's
// edges, keeping their distance to them, and the two buttons keep their spacing.
TEST_F(CommonPopupTest, ASmallCardKeepsItsEdgeElementsOnTheCard) {
    MessagePopup* popup = Message();
    ASSERT_NE(popup, nullptr);
    Node* root = popup->GetNode();
    // Positions in the popup's own frame.
    auto at = [&](const char* name) {
        return root->WorldToLocal(Vec2(YUUtils::FindGameObject(root, name)->Position()));
    };
    const Vec2 closeNormal = at("Button_Close"), lhsNormal = at("Button_Lhs"), rhsNormal = at("Button_Rhs");
    popup->Init("Sure?", "No", "Yes", UIAction([] {}), UIAction([] {}), E_MSG_POPUP_STATE_SMALL);
    popup->ShowPopup();
    Seconds(0.6f);
    auto* card = YUUtils::FindGameObject(root, "Background")->GetComponent<UISprite>();
    ASSERT_EQ(card->Size(), Vec2(474, 286));
    auto box = [](UIWidget* w) {
        auto c = w->WorldCorners();
        return Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    };
    const Rect cardBox = box(card);
    auto inside = [&](const char* name) {
        Rect r = box(YUUtils::FindGameObject(root, name)->GetComponent<UIWidget>());
        return r.x >= cardBox.x - 0.5f && r.y >= cardBox.y - 0.5f &&
               r.x + r.width <= cardBox.x + cardBox.width + 0.5f && r.y + r.height <= cardBox.y + cardBox.height + 0.5f;
    };
    for (const char* name : {"Button_Lhs", "Button_Rhs"}) EXPECT_TRUE(inside(name)) << name;
    // The close button sits on the corner as on the large card: half the shrink (40 across, 55 up and down) inwards.
    EXPECT_NEAR(at("Button_Close").x, closeNormal.x - 40, 0.01f);
    EXPECT_NEAR(at("Button_Close").y, closeNormal.y - 55, 0.01f);
    EXPECT_NEAR(at("Sprite_Ribbon").y, 135, 0.01f);
    EXPECT_NEAR(at("Button_Lhs").y, lhsNormal.y + 55, 0.01f);
    EXPECT_NEAR(at("Button_Rhs").x - at("Button_Lhs").x, rhsNormal.x - lhsNormal.x, 0.01f);
    // The factory reuses the popup: back at the normal size, everything is back in place.
    popup->Init("Sure?", "No", "Yes", UIAction([] {}), UIAction([] {}), E_MSG_POPUP_STATE_NORMAL);
    EXPECT_NEAR(at("Button_Close").y, closeNormal.y, 0.01f);
    EXPECT_NEAR(at("Button_Lhs").y, lhsNormal.y, 0.01f);
}

}  // namespace
