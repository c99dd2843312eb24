#include "engine/render/layers.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/ui/ui_templates.h"
#include "screen_fixture.h"

using namespace engine;

namespace {
class ScreenManagerTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (const char* n : {"UI_A", "UI_B", "UI_C"}) RegisterTestScreen(n);
        RegisterTestScreen("UI_Single", true);
        RegisterTestScreen("UI_BackA", false, true);
        RegisterTestScreen("UI_BackB", false, true);
    }
    int Depth(UIBase* s) { return s->node().GetComponent<engine::UIPanel>()->Depth(); }
    bool Dimmed() { return manager->DimmingSprite()->Enabled(); }
    int VeilDepth() { return manager->DimmingPanel()->Depth(); }
};

// Two render layers the test names for the cameras of the popups and of the common screens.
constexpr int kPopupUILayer = 20, kCommonUILayer = 21;

TEST_F(ScreenManagerTest, PopupsStackDimAndBlockWhatLiesBelow) {
    auto* a = static_cast<UITestScreen*>(manager->CreateUINow(E_UI_LAYER_POPUP, "UI_A", E_UI_CREATE_MODE_ADDITIVE));
    Frames(20);
    EXPECT_EQ(a->layerAtInit, E_UI_LAYER_MAIN);  // set-up runs before placing
    EXPECT_EQ(Depth(a), 100);
    EXPECT_TRUE(Dimmed());
    EXPECT_EQ(VeilDepth(), 99);
    EXPECT_EQ(a->aniEnds, 1);
    EXPECT_TRUE(a->m_bMainUIPopup);
    // The veil is the black sheet at 200 of 255; the blocker the same sheet, barely there.
    auto* veil = dynamic_cast<engine::UITexture*>(manager->DimmingSprite());
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->GetTexture(), engine::UIResources::FindTexture(UITemplates::kBlackScreen));
    EXPECT_FLOAT_EQ(veil->GetColor().a, 200.0f / 255);
    auto* blocker = a->node().FindDeep("InputBlocker")->GetComponentInChildren<engine::UIWidget>(true);
    EXPECT_FLOAT_EQ(blocker->GetColor().a, 1.0f / 255);
    EXPECT_EQ(blocker->GetColor().r, 1.0f);

    auto* b = static_cast<UITestScreen*>(manager->CreateUINow(E_UI_LAYER_POPUP, "UI_B", E_UI_CREATE_MODE_ADDITIVE));
    Frames(20);
    EXPECT_EQ(Depth(b), 110);
    EXPECT_EQ(VeilDepth(), 109);

    // A's button lies under B's blocker (B is moved aside so that its own buttons do not cover A's).
    b->node().SetLocalPosition(Vec3(0, -150, 0));
    Click(a->GetControl("Button_Open"));
    EXPECT_TRUE(a->clicks.empty());
    Click(b->GetControl("Button_Open"));
    EXPECT_EQ(b->clicks, std::vector<std::string>{"Button_Open:0"});

    // Closing B animates it out; the veil returns under A at once.
    Click(b->GetControl("Button_Close"));
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 1);
    EXPECT_EQ(VeilDepth(), 99);
    EXPECT_FALSE(UIManager::IsInputEnable());  // locked for the close clip
    // B's blocker stays at B's depth while B closes, and fades out with it.
    Node* temp = manager->node().Find("TempPanel");
    ASSERT_NE(temp, nullptr);
    Ref<Node> tempRef(temp);
    EXPECT_NE(temp->FindDeep("InputBlocker"), nullptr);
    Seconds(0.05f);
    ASSERT_TRUE(tempRef);
    EXPECT_LT(temp->GetComponent<engine::UIPanel>()->Alpha(), 1.0f);
    Seconds(0.25f);
    EXPECT_FALSE(tempRef);
    EXPECT_TRUE(UIManager::IsInputEnable());
    EXPECT_EQ(manager->GetUIObject(E_UI_LAYER_POPUP, "UI_B"), nullptr);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sfx_002"), sounds.end());

    Click(a->GetControl("Button_Close"));
    EXPECT_FALSE(Dimmed());
}

TEST_F(ScreenManagerTest, CreateModesDecideBlockerDimmingAndWhatStays) {
    auto* main = manager->CreateUINow(E_UI_LAYER_MAIN, "UI_A", E_UI_CREATE_MODE_SINGLE);
    EXPECT_FALSE(main->HasInputBlocker());
    auto* transparent = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_B", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
    EXPECT_TRUE(transparent->HasInputBlocker());
    EXPECT_FALSE(Dimmed());  // never a candidate
    Ref<UIBase> open(manager->CreateUINow(E_UI_LAYER_POPUP, "UI_C", E_UI_CREATE_MODE_ADDITIVE));
    EXPECT_TRUE(Dimmed());
    EXPECT_EQ(manager->GetPopupUICount(), 2);
    Frames(20);

    // SINGLE empties the layer: both popups leave the list at once and animate out.
    auto* single = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_A", E_UI_CREATE_MODE_SINGLE);
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 1);
    EXPECT_EQ(Depth(single), 100);
    EXPECT_FALSE(Dimmed());
    EXPECT_FALSE(transparent->IsDestroyed());
    Seconds(0.3f);
    EXPECT_FALSE(open);
    (void)main;
}

// The veil lies under the highest darkening screen, whatever its layer: by camera first (the
// common one over the popups'), then sorting order, then depth. Closing every popup at once
// plays no close clip and no sound.
TEST_F(ScreenManagerTest, TheVeilGoesUnderTheHighestScreenByCameraThenOrderThenDepth) {
    struct NamedLayers {
        NamedLayers() {
            engine::Layers::SetName(kPopupUILayer, "PopupUI");
            engine::Layers::SetName(kCommonUILayer, "CommonUI");
        }
        ~NamedLayers() {
            engine::Layers::SetName(kPopupUILayer, "");
            engine::Layers::SetName(kCommonUILayer, "");
        }
    } named;
    auto* popup = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_A", E_UI_CREATE_MODE_ADDITIVE);
    auto* common = manager->CreateUINow(E_UI_LAYER_COMMON, "UI_B", E_UI_CREATE_MODE_ADDITIVE);
    Frames(20);
    ASSERT_EQ(Depth(popup), 100);
    ASSERT_EQ(Depth(common), 21);
    EXPECT_EQ(VeilDepth(), 99);  // same camera, same order: the deeper one

    popup->node().SetLayerRecursive(kPopupUILayer);
    common->node().SetLayerRecursive(kCommonUILayer);
    manager->RefreshDimming();
    EXPECT_EQ(VeilDepth(), 20);  // 20000 for the common camera against 10000 for the popups'
    EXPECT_EQ(manager->DimmingPanelNode()->Layer(), kCommonUILayer);

    popup->node().SetLayerRecursive(0);
    common->node().SetLayerRecursive(0);
    manager->RefreshDimming();
    EXPECT_EQ(VeilDepth(), 99);
    common->node().GetComponent<engine::UIPanel>()->SetSortingOrder(1);
    manager->RefreshDimming();
    EXPECT_EQ(VeilDepth(), 20);  // a sorting order counts a thousand depths
    EXPECT_EQ(manager->DimmingPanel()->SortingOrder(), 1);

    Ref<Node> closing(&popup->node());
    sounds.clear();
    manager->CloseUIAll();
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 0);
    EXPECT_TRUE(UIManager::IsInputEnable());
    Frames(1);
    EXPECT_FALSE(closing);
    EXPECT_EQ(std::find(sounds.begin(), sounds.end(), "sfx_002"), sounds.end());
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_COMMON), 1);  // only the popup layer closes
}

TEST_F(ScreenManagerTest, TownInputFollowsTheOpenScreens) {
    PlayerPlace::SetInTown(true);
    manager->CreateUINow(E_UI_LAYER_MAIN, "UI_A", E_UI_CREATE_MODE_SINGLE);
    manager->CreateUINow(E_UI_LAYER_COMMON, "UI_B", E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK);
    EXPECT_TRUE(townInput);  // one MAIN screen; COMMON is not counted
    auto* quest = manager->CreateUINow(E_UI_LAYER_QUEST, "UI_C", E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK);
    EXPECT_FALSE(townInput);
    quest->OnCloseUINow();
    EXPECT_TRUE(townInput);
    manager->CreateUINow(E_UI_LAYER_POPUP, "UI_C", E_UI_CREATE_MODE_ADDITIVE);
    EXPECT_FALSE(townInput);
    manager->RemoveUIAllForce();
    manager->RemoveUI(E_UI_LAYER_MAIN, nullptr);
}

// The board takes swipes only while no screen at all is listed: one on the COMMON layer is
// enough to hold it, and a closing popup gives it back at once, under its close clip. The
// switch is the turn controller's, whatever the common root's puzzle flag says (it is the
// tip scene's, and a stage begun from the town never sets it).
TEST_F(ScreenManagerTest, BoardInputOnlyWhileNoScreenIsListed) {
    bool controller = true;
    bool boardInput = true;
    UIHooks::Get().isInGameScene = [] { return false; };
    UIHooks::Get().setPuzzleInputEnabled = [&](bool on) {
        if (controller) boardInput = on;
    };
    auto* bar = manager->CreateUINow(E_UI_LAYER_COMMON, "UI_A", E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK);
    EXPECT_FALSE(boardInput);
    auto* popup = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_B", E_UI_CREATE_MODE_ADDITIVE);
    bar->OnCloseUINow();
    EXPECT_FALSE(boardInput);
    popup->OnCloseUI();
    EXPECT_TRUE(boardInput);
    // Outside a stage the switch is left alone.
    controller = false;
    manager->CreateUINow(E_UI_LAYER_POPUP, "UI_C", E_UI_CREATE_MODE_ADDITIVE);
    EXPECT_TRUE(boardInput);
    Seconds(0.5f);
}

// A common screen's own inner panel (the status bar's gift boxes) goes under a main-layer screen
// that holds the input (a stage's result and its dark sheet) and comes back when it closes; a
// main screen that holds no input leaves it where it was.
TEST_F(ScreenManagerTest, ACommonScreensInnerPanelLiesUnderAMainScreenThatHoldsTheInput) {
    auto* bar = manager->CreateUINow(E_UI_LAYER_COMMON, "UI_A", E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK);
    auto* boxes = bar->GetNode()->AddChild("Boxes")->AddComponent<UIPanel>();
    manager->CreateUINow(E_UI_LAYER_MAIN, "UI_Single", E_UI_CREATE_MODE_SINGLE);
    manager->RefreshCommonOrder();
    EXPECT_EQ(boxes->SortingOrder(), 0);

    auto* result = manager->CreateUINow(E_UI_LAYER_MAIN, "UI_B", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
    EXPECT_LT(boxes->SortingOrder(), 0);
    EXPECT_EQ(boxes->node().Layer(), result->GetNode()->Layer());
    EXPECT_EQ(bar->GetNode()->GetComponent<UIPanel>()->SortingOrder(), 0);  // the bar itself stays

    result->OnCloseUINow();
    EXPECT_EQ(boxes->SortingOrder(), 0);
    EXPECT_EQ(boxes->node().Layer(), bar->GetNode()->Layer());
}

// A screen's list panel stays inside the screen's band when the screens under it close, so a
// popup opened over it later covers the list (a mailbox row over the popup that announced its
// friend); the panels keep their order within the band.
TEST_F(ScreenManagerTest, AScreensListPanelsMoveDownWithItAndStayUnderLaterPopups) {
    auto* a = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_A", E_UI_CREATE_MODE_ADDITIVE);
    auto* b = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_B", E_UI_CREATE_MODE_ADDITIVE);
    auto* list = b->GetNode()->AddChild("List")->AddComponent<UIPanel>();
    auto* badge = b->GetNode()->AddChild("Badge")->AddComponent<UIPanel>();
    manager->MoveToTop(b);  // places the new panels in the screen's band
    ASSERT_EQ(Depth(b), 110);
    ASSERT_EQ(list->Depth(), 111);
    badge->SetDepth(113);
    a->OnCloseUINow();
    Frames(5);
    EXPECT_EQ(Depth(b), 100);
    EXPECT_EQ(list->Depth(), 101);
    EXPECT_EQ(badge->Depth(), 103);
    auto* c = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_C", E_UI_CREATE_MODE_ADDITIVE);
    EXPECT_EQ(Depth(c), 110);
    EXPECT_LT(badge->Depth(), Depth(c));
}

// A template's inner panels keep their order when the screen first takes its band, whether
// their depths lie under ten or above it: a strip at 10 over a room list at 2 stays over it.
TEST_F(ScreenManagerTest, AScreensFirstPlacingKeepsItsTemplatesPanelOrder) {
    UITemplates::Register("UI_Strip", [] {
        auto root = std::make_unique<Node>("UI_Strip");
        root->AddComponent<UIPanel>();
        root->AddComponent<UITestScreen>();
        root->AddChild("Rooms")->AddComponent<UIPanel>()->SetDepth(2);
        root->AddChild("Strip")->AddComponent<UIPanel>()->SetDepth(10);
        root->FindDeep("Strip")->AddChild("Cards")->AddComponent<UIPanel>()->SetDepth(11);
        return root;
    });
    manager->CreateUINow(E_UI_LAYER_POPUP, "UI_A", E_UI_CREATE_MODE_ADDITIVE);
    auto* s = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_Strip", E_UI_CREATE_MODE_ADDITIVE);
    Frames(5);
    ASSERT_EQ(Depth(s), 110);
    auto depth = [&](const char* n) { return s->node().FindDeep(n)->GetComponent<UIPanel>()->Depth(); };
    EXPECT_GT(depth("Rooms"), 110);
    EXPECT_LT(depth("Rooms"), depth("Strip"));
    EXPECT_LT(depth("Strip"), depth("Cards"));
    EXPECT_LT(depth("Cards"), 120);
    UITemplates::Unregister("UI_Strip");
}

// A popup over another covers the lower one with the veil alone: the lower popup keeps its close
// button, under the veil, and its own taps stop at the upper popup's blocker.
TEST_F(ScreenManagerTest, APopupOverAnotherLeavesTheLowerCloseButtonUnderTheVeil) {
    auto open = [&](const char* name) {
        auto* screen =
            static_cast<UITestScreen*>(manager->CreateUINow(E_UI_LAYER_POPUP, name, E_UI_CREATE_MODE_ADDITIVE));
        Node* close = screen->GetNode()->AddChild("Button_RoundClose");
        auto* sprite = close->AddComponent<UISprite>();
        close->AddComponent<UIButton>();
        Frames(20);
        return std::pair{screen, sprite};
    };
    auto [event, eventClose] = open("UI_A");
    auto [help, helpClose] = open("UI_B");
    EXPECT_TRUE(eventClose->Enabled());
    EXPECT_TRUE(helpClose->Enabled());
    EXPECT_GT(VeilDepth(), Depth(event));
    EXPECT_LT(VeilDepth(), Depth(help));

    help->OnCloseUINow();
    Frames(5);
    EXPECT_TRUE(eventClose->Enabled());
    EXPECT_LT(VeilDepth(), Depth(event));
}

TEST_F(ScreenManagerTest, MissingTemplateLeavesNoReservationAndNoLock) {
    EXPECT_EQ(manager->CreateUINow(E_UI_LAYER_POPUP, "UI_Nowhere", E_UI_CREATE_MODE_ADDITIVE), nullptr);
    EXPECT_FALSE(manager->IsUIReserved(E_UI_LAYER_POPUP, "ui_nowhere"));
    EXPECT_TRUE(UIManager::IsInputEnable());
    EXPECT_EQ(manager->GetUICountAll(), 0);
}

// An opening run under the routine of a screen that goes while its template loads (closed,
// or hidden by the back path) gives back the input lock and the name it reserved.
TEST_F(ScreenManagerTest, AnOpeningThatDiesWithItsCallerGivesBackTheLockAndTheName) {
    struct Case {
        const char* what;
        void (*end)(Node*);
    };
    const Case cases[] = {{"destroyed", [](Node* n) { DestroyImmediate(n); }},
                          {"hidden", [](Node* n) { n->SetActive(false); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* caller = scene->CreateRoot("Caller");
        auto* host = caller->AddComponent<UIPanel>();
        host->StartRoutine(manager->CreateUIAsync(E_UI_LAYER_POPUP, "UI_A", E_UI_CREATE_MODE_ADDITIVE));
        ASSERT_TRUE(manager->IsUIReserved(E_UI_LAYER_POPUP, "UI_A"));
        ASSERT_FALSE(UIManager::IsInputEnable());
        Ref<Node> held(caller);
        c.end(caller);
        Frames(2);
        EXPECT_FALSE(manager->IsUIReserved(E_UI_LAYER_POPUP, "UI_A"));
        EXPECT_TRUE(UIManager::IsInputEnable());
        EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 0);
        if (held) DestroyImmediate(held.Get());
    }
}

// A built-in template is borrowed from the library, which a login reloads: the screen opened
// a frame after the call is built from the prototype of that frame, not from the one the call
// saw.
TEST_F(ScreenManagerTest, DelayedOpenTakesTheTemplateOfItsFrame) {
    auto edition = [](const std::string& mark) {
        UITemplates::Register("UI_Library", [mark] {
            auto root = std::make_unique<Node>("UI_Library");
            root->AddComponent<UIPanel>();
            root->AddComponent<UITestScreen>();
            root->AddChild(mark);
            return root;
        });
    };
    edition("Built_In");
    manager->CreateUI(E_UI_LAYER_POPUP, "UI_Library", E_UI_CREATE_MODE_ADDITIVE, false);
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 0);
    edition("From_Bundle");  // the library reloaded before the next frame
    Frames(1);
    UIBase* screen = manager->GetUIBase(E_UI_LAYER_POPUP, "UI_Library");
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->node().Find("From_Bundle"), nullptr);
    EXPECT_EQ(screen->node().Find("Built_In"), nullptr);
    EXPECT_TRUE(UIManager::IsInputEnable());
    UITemplates::Unregister("UI_Library");
}

TEST_F(ScreenManagerTest, NameLookupPurgesDeadEntriesAndFindsTheTopOne) {
    auto* first = manager->CreateUINow(E_UI_LAYER_MAIN, "UI_A", E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK);
    manager->CreateUINow(E_UI_LAYER_MAIN, "UI_B", E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK);
    manager->CreateUINow(E_UI_LAYER_MAIN, "UI_C", E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK);
    auto* top = manager->CreateUINow(E_UI_LAYER_MAIN, "UI_A", E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK);
    DestroyImmediate(manager->GetUIObject(E_UI_LAYER_MAIN, 1));
    DestroyImmediate(manager->GetUIObject(E_UI_LAYER_MAIN, 2));
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_MAIN), 4);
    EXPECT_EQ(manager->GetUIObject(E_UI_LAYER_MAIN, "ui_a"), top->GetNode());
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_MAIN), 2);
    manager->MoveToTop(first);
    EXPECT_EQ(manager->GetUIObject(E_UI_LAYER_MAIN, "UI_A"), first->GetNode());
    EXPECT_EQ(Depth(first), 20);

    // The depth pass walks a dead entry while a screen keeps the status bar on top.
    static_cast<UITestScreen*>(first)->keepsBarOnTop = true;
    manager->CreateUINow(E_UI_LAYER_COMMON, "UI_C", E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK);
    DestroyImmediate(top->GetNode());
    manager->MoveToTop(first);
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_MAIN), 2);  // still listed until the next lookup
    EXPECT_EQ(Depth(first), 20);
}

TEST_F(ScreenManagerTest, RegistrationRoutesEveryButtonAndHonoursClickable) {
    auto* s = static_cast<UITestScreen*>(manager->CreateUINow(E_UI_LAYER_MAIN, "UI_A", E_UI_CREATE_MODE_SINGLE));
    Node* shallow = s->GetControl("Button_Close");
    EXPECT_EQ(shallow->Parent(), s->GetNode());
    Node* deep = s->GetControl("Row")->Find("Button_Close");
    s->SetClickable(false);
    Click(s->GetControl("Button_Open"));
    EXPECT_TRUE(s->clicks.empty());
    s->GetControl("Button_Open")->GetComponent<UIButtonBase>()->OnClickForce();
    EXPECT_EQ(s->clicks.size(), 1u);
    s->SetClickable(true);
    // Screens register rows again when they refill them: a button still reports once a click.
    s->RegisterChildren(s->GetNode());
    s->RegisterChildren(s->GetControl("Row"));
    s->clicks.clear();
    Click(s->GetControl("Button_Open"));
    EXPECT_EQ(s->clicks.size(), 1u);
    s->UseBackButton = true;  // the deep namesake closes through the back path: nothing revives
    Ref<UIBase> alive(s);
    Click(deep);
    EXPECT_FALSE(alive);  // the grandchild's click reached OnClicked, which closed the screen
}

TEST_F(ScreenManagerTest, SingleInstanceIsClearedOnlyByItsOwnScreen) {
    auto* first = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_Single", E_UI_CREATE_MODE_ADDITIVE);
    EXPECT_EQ(UITestSingle::instance, first);
    Frames(20);
    first->OnCloseUI();  // closing clip runs
    auto* second = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_Single", E_UI_CREATE_MODE_ADDITIVE);
    Seconds(0.3f);  // the first is destroyed now
    EXPECT_EQ(UITestSingle::instance, second);
    second->OnCloseUINow();
    Frames(1);
    EXPECT_EQ(UITestSingle::instance, nullptr);
}

TEST_F(ScreenManagerTest, BackButtonStackRevivesSuspendedScreens) {
    PlayerPlace::SetInTown(true);
    manager->CreateUINow(E_UI_LAYER_MAIN, "UI_C", E_UI_CREATE_MODE_SINGLE);
    auto* a = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_BackA", E_UI_CREATE_MODE_ADDITIVE, false);
    manager->AddBackButtonList(a);
    ASSERT_EQ(manager->BackButtonList().size(), 1u);
    EXPECT_EQ(manager->GetUIObject(E_UI_LAYER_POPUP, "UI_BackA"), nullptr);
    auto* b = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_BackB", E_UI_CREATE_MODE_ADDITIVE);
    Frames(20);
    townMuted = true;
    Click(Find(b, "Button_Close"));  // B closes through the back path: A returns
    UIBase* revived = manager->GetUIBase(E_UI_LAYER_POPUP, "UI_BackA");
    ASSERT_NE(revived, nullptr);
    EXPECT_FALSE(revived->m_bDoPopupAni);
    EXPECT_EQ(revived->m_eCreateMode, E_UI_CREATE_MODE_ADDITIVE);
    EXPECT_TRUE(townMuted);
    Seconds(0.3f);
    revived->OnCloseUI();
    EXPECT_TRUE(manager->BackButtonList().empty());
    EXPECT_FALSE(townMuted);

    // A completion runs once instead of reopening; the entry stays.
    auto* again = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_BackA", E_UI_CREATE_MODE_ADDITIVE);
    int completed = 0;
    manager->AddBackButtonList(again, UIAction([&] { ++completed; }));
    manager->CreateUINow(E_UI_LAYER_POPUP, "UI_BackB", E_UI_CREATE_MODE_ADDITIVE)->OnCloseUI();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(manager->GetUIObject(E_UI_LAYER_POPUP, "UI_BackA"), nullptr);
    EXPECT_EQ(manager->BackButtonList().size(), 1u);
    // A scene move forgets the stack, so no screen of the old scene comes back.
    manager->OnSceneMove();
    EXPECT_TRUE(manager->BackButtonList().empty());
}

TEST_F(ScreenManagerTest, QueuedScreensOpenOneAfterAnotherAndSkipFailures) {
    std::vector<std::string> opened;
    auto record = [&](UIBase* s) { opened.push_back(s ? s->Name() : "null"); };
    manager->QueueUI(E_UI_LAYER_POPUP, "UI_A", E_UI_CREATE_MODE_ADDITIVE, false, false, record);
    manager->QueueUI(E_UI_LAYER_POPUP, "UI_Missing", E_UI_CREATE_MODE_ADDITIVE, false, false, record);
    manager->QueueUI(E_UI_LAYER_POPUP, "UI_B", E_UI_CREATE_MODE_ADDITIVE, false, false, [&](UIBase* s) {
        record(s);
        s->OnCloseUINow();  // closed at once: not waited for
    });
    manager->QueueUI(E_UI_LAYER_POPUP, "UI_C", E_UI_CREATE_MODE_ADDITIVE, false, false, record);
    Seconds(1);
    EXPECT_EQ(opened, std::vector<std::string>{"UI_A"});
    manager->GetUIBase(E_UI_LAYER_POPUP, "UI_A")->OnCloseUI();
    Seconds(1);
    EXPECT_EQ(opened, (std::vector<std::string>{"UI_A", "null", "UI_B", "UI_C"}));
    EXPECT_TRUE(manager->IsQueueRunning());
    manager->GetUIBase(E_UI_LAYER_POPUP, "UI_C")->OnCloseUI();
    Seconds(1);
    EXPECT_FALSE(manager->IsQueueRunning());
}
}  // namespace

namespace {

// The quest screen opens by itself for a new player, once, with quest input held off while
// it loads; a player past the stage of the constant gets none.
TEST_F(ScreenManagerTest, QuestScreenOpensByItselfForANewPlayer) {
    RegisterTestScreen("UI_Quest");
    auto* user = Scenes::Persistent().CreateRoot("Player")->AddComponent<UserDataManager>();
    auto& hooks = UIHooks::Get();
    UIBase::s_constantSource = [](const std::string& key) {
        return key == "popup_auto_show_off_stage" ? std::string("5") : std::string();
    };
    std::vector<bool> questInput;
    hooks.setQuestInputEnable = [&](bool on) { questInput.push_back(on); };
    PlayerPlace::SetInTown(true);

    user->SetCurStage(12);
    manager->StartRoutine(manager->ShowQuestPopupIfAvailable(false));
    Frames(3);
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 0);
    EXPECT_TRUE(questInput.empty());

    user->SetCurStage(3);
    manager->StartRoutine(manager->ShowQuestPopupIfAvailable(true));
    manager->StartRoutine(manager->ShowQuestPopupIfAvailable(true));
    Seconds(0.5f);
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 0);  // it waits a second first
    Seconds(1.0f);
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 1);
    EXPECT_EQ(PlayerPrefsSecure::GetInt("SHOW_START_QUEST_POPUP", 0), 1);
    EXPECT_EQ(questInput, (std::vector<bool>{false, false, true, true}));

    // While it stands no second one opens, and a waiter for its close runs only after it.
    manager->StartRoutine(manager->ShowQuestPopupIfAvailable(false));
    Frames(3);
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 1);
    int after = 0;
    manager->WaitForUIQuestClose(UIAction([&] { ++after; }));
    Frames(5);
    EXPECT_EQ(after, 0);
    manager->GetUIBase(E_UI_LAYER_POPUP, "UI_Quest")->OnCloseUI();
    Seconds(0.5f);
    EXPECT_EQ(after, 1);
}

}  // namespace

namespace {
// A lesson lifts its dialog window over its overlay, above the top panel; the screens that
// open and close on the same layer afterwards leave it there and take their own bands.
TEST_F(ScreenManagerTest, AScreenLiftedOverTheTopPanelKeepsItsPlaceAsTheLayerChanges) {
    UIBase* lifted = manager->CreateUINow(E_UI_LAYER_QUEST, "UI_A", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
    Frames(20);
    auto* panel = lifted->node().GetComponent<engine::UIPanel>();
    panel->SetDepth(1000);
    panel->SetSortingOrder(1000);
    UIBase* other = manager->CreateUINow(E_UI_LAYER_QUEST, "UI_B", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
    Frames(20);
    EXPECT_EQ(panel->SortingOrder(), 1000);
    EXPECT_EQ(panel->Depth(), 1000);
    EXPECT_EQ(other->node().GetComponent<engine::UIPanel>()->SortingOrder(), 0);
    EXPECT_EQ(Depth(other), 60);
    other->OnCloseUINow();
    Frames(20);
    EXPECT_EQ(panel->SortingOrder(), 1000);
}

TEST_F(ScreenManagerTest, AScreenAddedAgainStandsOnceAndTheBackKeyStillAsksToQuit) {
    // The login screen adds itself to its layer each time its steps start again.
    UIBase* login = manager->CreateUINow(E_UI_LAYER_MAIN, "UI_A", E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK);
    Frames(5);
    manager->AddUI(E_UI_LAYER_MAIN, login->GetNode());
    manager->AddUI(E_UI_LAYER_MAIN, login->GetNode());
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_MAIN), 1);
    BackKey();
    Frames(10);
    UIMessagePopup* quit = TopMessage();
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(LabelText(quit, "Label_Message"), YUUtils::GetText("TEXT_SYSTEM_QUIT"));
    EXPECT_TRUE(login->GetNode()->ActiveInHierarchy());
}
}  // namespace

TEST_F(ScreenManagerTest, AScreenSetUpAheadIsHeldBackThenPlacedAsItself) {
    Node* root = manager->GetNode();
    auto prepared = [&]() -> UITestScreen* {
        for (auto& child : root->Children())
            if (child->Name() == "UI_A") return child->GetComponent<UITestScreen>();
        return nullptr;
    };
    manager->PrepareUI("UI_A");
    EXPECT_EQ(prepared(), nullptr);  // nothing in the asking frame
    Frames(1);
    EXPECT_EQ(prepared(), nullptr);  // loaded or copied, not yet live
    // A step a frame: live (and set up) a frame after its copy.
    for (int i = 0; i < 3 && !prepared(); ++i) Frames(1);
    UITestScreen* a = prepared();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->inits, 1);
    EXPECT_TRUE(manager->HasPreparedUI());
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 0);
    // Held back: not drawn, not tapped.
    auto* panel = a->node().GetComponent<UIPanel>();
    EXPECT_FALSE(panel->Visible());
    Click(a->GetControl("Button_Open"));
    EXPECT_TRUE(a->clicks.empty());

    // Placing it takes that very screen, set up once, and plays its opening clip.
    auto* placed =
        static_cast<UITestScreen*>(manager->CreateUINow(E_UI_LAYER_POPUP, "UI_A", E_UI_CREATE_MODE_ADDITIVE));
    EXPECT_EQ(placed, a);
    EXPECT_FALSE(manager->HasPreparedUI());
    EXPECT_FALSE(UIPanel::IsHeldBack(a->node()));  // its opening clip fades it in from here
    Frames(20);
    EXPECT_EQ(a->inits, 1);
    EXPECT_EQ(a->aniEnds, 1);
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 1);
    Click(a->GetControl("Button_Open"));
    EXPECT_EQ(a->clicks, std::vector<std::string>{"Button_Open:0"});
}

TEST_F(ScreenManagerTest, AScreenSetUpAheadGoesUnseenWhenNotAskedForOrAnotherIs) {
    auto count = [&](std::string_view name) {
        int n = 0;
        for (auto& child : manager->GetNode()->Children()) n += child->Name() == name;
        return n;
    };
    // Asked for before its copy: the ordinary creation, once.
    manager->PrepareUI("UI_B");
    auto* b = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_B", E_UI_CREATE_MODE_ADDITIVE);
    ASSERT_NE(b, nullptr);
    Frames(5);
    EXPECT_EQ(count("UI_B"), 1);
    EXPECT_FALSE(manager->HasPreparedUI());

    // Never asked for: dropped after its lifetime; another name replaces it at once.
    manager->PrepareUI("UI_C");
    Frames(3);
    EXPECT_EQ(count("UI_C"), 1);
    manager->PrepareUI("UI_A");
    Frames(3);
    EXPECT_EQ(count("UI_C"), 0);
    EXPECT_EQ(count("UI_A"), 1);
    Frames(UIManager::kPreparedLifetime + 2);
    EXPECT_EQ(count("UI_A"), 0);
    EXPECT_FALSE(manager->HasPreparedUI());
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 1);
}

// Each screen's first set-up hands it to the lessons once, after InitUI has run.
TEST_F(ScreenManagerTest, TheLessonsSeeEachScreenOnceAtItsFirstSetUp) {
    std::vector<engine::Component*> seen;
    bool initialised = false;
    TutorialHooks::Get().onInitUI = [&](engine::Component* screen) -> engine::Routine {
        seen.push_back(screen);
        initialised = static_cast<UIBase*>(screen)->m_IsInitialized;
        co_return;
    };
    auto* s = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_A", E_UI_CREATE_MODE_ADDITIVE);
    Frames(2);
    s->GetNode()->SetActive(false);
    s->GetNode()->SetActive(true);
    Frames(1);
    TutorialHooks::Get().onInitUI = nullptr;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], s);
    EXPECT_TRUE(initialised);
}
