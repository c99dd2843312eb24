// The town screens over the real common root and templates: a screen that goes in the middle
// of a step that took the common input lock gives the lock back, the building strip's lesson
// look, the visit bar's pages, the visitor book's rows and its empty notice, the profile card's
// tree gift and the tree decorations' strip; a room goal's bells on the status bar as it is
// claimed.

#include "common/Struct.pb.h"
#include "content/Mission.pb.h"
#include "content/Social.pb.h"
#include "content/World.pb.h"
#include "engine/anim/tween_component.h"
#include "engine/content/asset_library.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "game/app/event_state_manager.h"
#include "game/app/my_application.h"
#include "game/app/network_control.h"
#include "game/app/ui_private_setting_popup.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/data_control.h"
#include "game/core/josa.h"
#include "game/core/player_place.h"
#include "game/core/push_cache.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/lobby/ui_main_status.h"
#include "game/platform/platform_manager.h"
#include "game/social/ui_popup_user_profile.h"
#include "game/town_ui/ui_bonus_deco_select.h"
#include "game/town_ui/ui_building_setting.h"
#include "game/town_ui/ui_heart_tree.h"
#include "game/town_ui/ui_room_deco.h"
#include "game/town_ui/ui_room_deco_reward.h"
#include "game/town_ui/ui_special_deco_event.h"
#include "game/town_ui/ui_visit_world.h"
#include "game/ui/button_presets.h"
#include "game/ui/status_bar_state.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"
#include "game/world/bonus_deco_manager.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_input.h"
#include "game/world/world_tables.h"
#include "game/world/world_visit_info.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

constexpr int kLessonBuilding = 1107010, kSpecialLook = 1107040;  // the lesson's house and its fourth look

class TownScreens : public StageScreenTest {
protected:
    void TearDown() override {
        UIBuildingSetting::isQuest = false;
        TutorialHooks::Get().isTutorialOnProgressIndex = _lessons;
        WorldTables::Install(nullptr);
        StageScreenTest::TearDown();
    }
    // The lesson's house with its four looks, the last a special one, and that lesson running.
    void RunTheSpecialDecoLesson() {
        auto tables = std::make_shared<WorldTables>();
        tables->AddRows("worldtown_data", {{{"id", "1107010"}, {"variations", "1107010;1107020;1107030;1107040"}}});
        tables->AddRows("worldtownvariation_data", {{{"id", "1107010"}, {"vari_type", "1"}},
                                                    {{"id", "1107020"}, {"vari_type", "1"}},
                                                    {{"id", "1107030"}, {"vari_type", "1"}},
                                                    {{"id", "1107040"}, {"vari_type", "2"}}});
        WorldTables::Install(tables);
        TutorialHooks::Get().isTutorialOnProgressIndex = [](int index) { return index == kSpecialDecoLesson; };
    }

    // The room decoration screen on the first theme, running, with the built-in art and the
    // masters loaded; null when the art or the screen cannot be had.
    UIRoomDeco* OpenFirstTheme() {
        if (!engine::AssetLibrary::Main().LoadBuiltIn(MABREL_CONTENT "/builtin.bundle")) return nullptr;
        SQLiteDataManager::instance().Init();
        Velmor::Mission::StickerDeco_EnterRes res;
        res.set_themeno(1);
        res.set_active(true);
        auto* room = static_cast<UIRoomDeco*>(
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_RoomDeco", E_UI_CREATE_MODE_ADDITIVE, true));
        if (!room) return nullptr;
        room->SetInfo(res);
        Frames(2);
        return room;
    }

private:
    std::function<bool(int)> _lessons = TutorialHooks::Get().isTutorialOnProgressIndex;
};

// The room's opening marks this version as seen; however the room then goes (its close button
// or the back key), the lobby's new-deco mark is drawn again from the seen list and is gone,
// and the town forgets the return to the room after a stage.
TEST_F(TownScreens, TheLobbysNewDecoMarkAndTheReturnToTheRoomGoHoweverItCloses) {
    ASSERT_TRUE(engine::AssetLibrary::Main().LoadBuiltIn(MABREL_CONTENT "/builtin.bundle"));
    SQLiteDataManager::instance().Init();
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "the back key" : "the close button");
        DataControl* seen = DataControl::instance();
        while (seen->RemoveData(DataControl::kRoomDeco, MyApplication::version())) {
        }
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
        Frames(2);
        UIBase* menu = Screen(E_UI_LAYER_MAIN, "ui_mainmenu");
        ASSERT_TRUE(menu);
        engine::Node* mark = menu->GetControl("Sprite_RoomDeco_New");
        ASSERT_TRUE(mark);
        ASSERT_TRUE(mark->ActiveSelf());
        UIRoomDeco* room = OpenFirstTheme();
        ASSERT_TRUE(room);
        // The back key waits while a request is out (the lobby's own ones, answered by a server
        // that may be slow on a busy machine).
        ASSERT_TRUE(RunUntil([this] { return !net->IsSending(); }));
        EventStateManager::instance().customEventType = "UIRoomDeco";
        if (byBackKey)
            BackKey();
        else
            ASSERT_TRUE(Tap(room, "Button_Close"));
        Frames(30);  // the room's closing clip
        EXPECT_FALSE(Screen(E_UI_LAYER_POPUP, "UI_RoomDeco"));
        EXPECT_TRUE(EventStateManager::instance().customEventType.empty());
        // The close button may bring the lobby back anew: the mark of the lobby now shown.
        menu = Screen(E_UI_LAYER_MAIN, "ui_mainmenu");
        ASSERT_TRUE(menu);
        mark = menu->GetControl("Sprite_RoomDeco_New");
        ASSERT_TRUE(mark);
        EXPECT_FALSE(mark->ActiveSelf());
    }
    SQLiteDataManager::instance().Reset();  // the tests after this one build their own rows
}

TEST_F(TownScreens, AScreenThatGoesWhileItHoldsTheInputGivesItBack) {
    struct Case {
        E_UI_LAYER layer;
        const char* name;
        std::function<void(UIBase*)> lock;  // starts the step that holds the input
    };
    const Case cases[] = {
        // The strip slides out with the input locked until it is gone.
        {E_UI_LAYER_MAIN, "ui_buildingsetting", [](UIBase* strip) { strip->OnCloseUI(); }},
        // The reward list fades its rows in with the input locked.
        {E_UI_LAYER_POPUP, "UI_RoomDecoRewardPopup",
         [](UIBase* list) {
             Velmor::Mission::StickerDeco_GetRewardListRes res;
             for (int goal : {5, 10, 20}) {
                 auto* reward = res.add_rewards();
                 reward->set_rewardid(goal);
                 reward->set_decocount(goal);
             }
             static_cast<UIRoomDecoRewardPopup*>(list)->SetReward(&res);
         }},
    };
    // The strip in quest mode fills itself from the tables and asks the server nothing.
    UIBuildingSetting::isQuest = true;
    UIBuildingSetting::Initialize(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIBase* screen = UIManager::instance()->CreateUINow(c.layer, c.name, E_UI_CREATE_MODE_ADDITIVE, true);
        ASSERT_TRUE(screen);
        Frames(2);
        ASSERT_TRUE(root->IsInputEnable());
        c.lock(screen);
        Frames(2);
        EXPECT_FALSE(root->IsInputEnable());
        engine::Destroy(screen->GetNode());
        Frames(2);
        EXPECT_TRUE(root->IsInputEnable());
    }
}

// A change of look still out when the strip goes: the UI input comes back with the strip, and
// the server's answer still puts the look on the building (one not standing yet, so that its
// free look is a change and not the look it stands with).
TEST_F(TownScreens, AStripThatGoesWithItsChangeOutGivesTheInputBackAndKeepsTheLook) {
    auto tables = std::make_shared<WorldTables>();
    tables->AddRows("worldtown_data", {{{"id", "1107010"}, {"variations", "1107010"}, {"preset", "0"}}});
    tables->AddRows("worldtownvariation_data", {{{"id", "1107010"}, {"vari_type", "1"}}});
    WorldTables::Install(tables);
    TownObjectManager::Get().LoadVariationState(nullptr);
    ASSERT_EQ(TownObjectManager::Get().GetBuiltTownVariation(kLessonBuilding), 0);
    UIBuildingSetting::Initialize(kLessonBuilding);
    auto* strip = static_cast<UIBuildingSetting*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_buildingsetting", E_UI_CREATE_MODE_ADDITIVE, true));
    ASSERT_TRUE(strip);
    ASSERT_TRUE(Idle());  // the server's list of looks, the free first one selected
    ASSERT_FALSE(strip->cards().empty());
    ASSERT_TRUE(strip->cards()[0].isPurchased);
    strip->RequestChangeVariation(0);
    EXPECT_FALSE(root->IsInputEnable());
    engine::Destroy(strip->GetNode());
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(root->IsInputEnable());
    EXPECT_EQ(TownObjectManager::Get().GetBuiltTownVariation(kLessonBuilding), kLessonBuilding);
    WorldTables::Install(nullptr);
    TownObjectManager::Get().LoadVariationState(nullptr);
}

// A preset building whose look was never changed stands with its first look: the strip checks
// that card and no other.
TEST_F(TownScreens, APresetBuildingNeverChangedChecksTheLookItStandsWith) {
    auto tables = std::make_shared<WorldTables>();
    tables->AddRows("worldtown_data", {{{"id", "1107010"}, {"variations", "1107010;1107020"}, {"preset", "1"}}});
    tables->AddRows("worldtownvariation_data",
                    {{{"id", "1107010"}, {"vari_type", "1"}}, {{"id", "1107020"}, {"vari_type", "1"}}});
    WorldTables::Install(tables);
    TownObjectManager::Get().LoadVariationState(nullptr);
    ASSERT_EQ(TownObjectManager::Get().GetBuiltTownVariation(kLessonBuilding), 0);
    UIBuildingSetting::Initialize(kLessonBuilding);
    EXPECT_EQ(UIBuildingSetting::builtVariationId(), kLessonBuilding);
    auto* strip = static_cast<UIBuildingSetting*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_buildingsetting", E_UI_CREATE_MODE_ADDITIVE, true));
    ASSERT_TRUE(strip);
    ASSERT_TRUE(Idle());
    auto checked = [strip](int i) {
        engine::Node* card = strip->GetNode()->FindDeep("Variation_" + std::to_string(i), true);
        engine::Node* mark = card ? card->FindDeep("Sprite_Selected", true) : nullptr;
        return mark && mark->ActiveSelf();
    };
    EXPECT_TRUE(checked(0));
    EXPECT_FALSE(checked(1));
    engine::Destroy(strip->GetNode());
    ASSERT_TRUE(Idle());
    WorldTables::Install(nullptr);
    TownObjectManager::Get().LoadVariationState(nullptr);
}

// A hidden building that nothing has built has no standing look to check.
TEST_F(TownScreens, AHiddenBuildingNeverBuiltHasNoStandingLook) {
    auto tables = std::make_shared<WorldTables>();
    tables->AddRows("worldtown_data", {{{"id", "1107010"}, {"variations", "1107010"}, {"preset", "0"}}});
    tables->AddRows("worldtownvariation_data", {{{"id", "1107010"}, {"vari_type", "1"}}});
    WorldTables::Install(tables);
    TownObjectManager::Get().LoadVariationState(nullptr);
    UIBuildingSetting::Initialize(kLessonBuilding);
    EXPECT_EQ(UIBuildingSetting::builtVariationId(), 0);
    WorldTables::Install(nullptr);
    TownObjectManager::Get().LoadVariationState(nullptr);
}

// The strip's close button works only while no lesson runs; during one it is drawn disabled,
// not as a live button that answers nothing.
TEST_F(TownScreens, TheStripsCloseIsDisabledWhileALessonRuns) {
    RunTheSpecialDecoLesson();
    const std::function<bool()> running = TutorialHooks::Get().isTutorialOnProgress;
    for (bool lesson : {true, false}) {
        SCOPED_TRACE(lesson ? "lesson" : "no lesson");
        TutorialHooks::Get().isTutorialOnProgress = [lesson] { return lesson; };
        UIBuildingSetting::isQuest = true;
        UIBuildingSetting::Initialize(kLessonBuilding);
        auto* strip = static_cast<UIBuildingSetting*>(
            UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_buildingsetting", E_UI_CREATE_MODE_ADDITIVE, true));
        ASSERT_TRUE(strip);
        Frames(2);
        engine::Node* close = strip->GetControl("Button_Close");
        auto* button = close ? close->GetComponent<engine::UIButton>() : nullptr;
        ASSERT_TRUE(button);
        EXPECT_EQ(button->IsEnabled(), !lesson);
        auto* collider = close->GetComponent<engine::Collider>();
        EXPECT_EQ(collider && collider->Enabled(), !lesson);
        engine::Destroy(strip->GetNode());
        Frames(2);
    }
    TutorialHooks::Get().isTutorialOnProgress = running;
}

// While the special-deco lesson runs, its special look is free in the card itself, not only on
// its label: the apply asks about no price and finds no shortage, though the look costs 30 deco
// bells the player does not have.
TEST_F(TownScreens, TheSpecialDecoLessonsLookIsFreeToApply) {
    Velmor::Mission::SpecialDecoCostPush prices;
    Velmor::Struct::Cost cost;
    cost.set_itemtype(Velmor::Enum::DECO_BELL_ITEM);
    cost.set_itemqty(30);
    (*prices.mutable_specialdecocost())[kSpecialLook] = cost;
    NetworkControl::instance()->SetCache(prices);
    RunTheSpecialDecoLesson();
    UIBuildingSetting::isQuest = true;
    UIBuildingSetting::Initialize(kLessonBuilding);
    auto* strip = static_cast<UIBuildingSetting*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_buildingsetting", E_UI_CREATE_MODE_ADDITIVE, true));
    ASSERT_TRUE(strip);
    Frames(2);
    ASSERT_GT(strip->cards().size(), 3u);
    const ListDecoInfo& special = strip->cards()[3];
    ASSERT_EQ(special.id(), kSpecialLook);
    EXPECT_EQ(special.costType, Velmor::Enum::DECO_BELL_ITEM);
    EXPECT_EQ(special.costCount, 0);
    engine::Node* card = strip->GetNode()->FindDeep("Variation_3", true);
    engine::Node* price = card ? card->FindDeep("Label_Price", true) : nullptr;
    ASSERT_TRUE(price);
    EXPECT_EQ(price->GetComponent<engine::UILabel>()->Text(), YUUtils::GetText("text_special_deco_free"));
    strip->RequestChangeVariation(3);
    Frames(2);
    UIMessagePopup* ask = TopMessage();
    ASSERT_TRUE(ask);
    EXPECT_EQ(Text(ask, "Label_Message"), YUUtils::GetTextFormat("text_special_deco_build_alert_1", 0));
    // The question can be declined, as in the normal mode: the strip stays open and unapplied.
    EXPECT_FALSE(ask->GetControl("Confirm_Button")->ActiveSelf());
    EXPECT_EQ(Text(ask, "Label_LeftButton"), YUUtils::GetText("cm_bt_cancel"));
    EXPECT_EQ(Text(ask, "Label_RightButton"), YUUtils::GetText("cm_bt_ok"));
    Frames(20);
    ASSERT_TRUE(Tap(ask, "Lhs"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }));
    Frames(30);
    EXPECT_EQ(UIBuildingSetting::instance, strip);
    EXPECT_TRUE(strip->isInputEnabled());
}

// A card's status word ("Owned") is blue ink outlined in white; on the chosen card's gold face
// it turns gold and takes a dark outline, so that it still reads there.
TEST_F(TownScreens, TheChosenCardsStatusWordReadsOnItsGoldFace) {
    auto tables = std::make_shared<WorldTables>();
    tables->AddRows("worldtown_data", {{{"id", "1107010"}, {"variations", "1107010;1107020"}, {"preset", "1"}}});
    tables->AddRows("worldtownvariation_data",
                    {{{"id", "1107010"}, {"vari_type", "1"}}, {{"id", "1107020"}, {"vari_type", "1"}}});
    WorldTables::Install(tables);
    UIBuildingSetting::isQuest = true;
    UIBuildingSetting::Initialize(kLessonBuilding);
    auto* strip = static_cast<UIBuildingSetting*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_buildingsetting", E_UI_CREATE_MODE_ADDITIVE, true));
    ASSERT_TRUE(strip);
    Frames(2);
    auto word = [strip](int i) {
        engine::Node* card = strip->GetNode()->FindDeep("Variation_" + std::to_string(i), true);
        engine::Node* n = card ? card->FindDeep("Sprite_InStorage", true) : nullptr;
        return n ? n->GetComponent<engine::UILabel>() : nullptr;
    };
    ASSERT_TRUE(word(0) && word(1));
    const engine::Color gold = ColorHex::ToColor("DED54D"), white(1, 1, 1, 1);
    for (int chosen : {0, 1}) {
        SCOPED_TRACE(chosen);
        if (chosen)
            strip->OnClicked(strip->GetNode()->FindDeep("Variation_1", true)->FindDeep("SelectBuildingAnimRoot", true),
                             1);
        Frames(2);
        engine::UILabel* on = word(chosen);
        engine::UILabel* off = word(1 - chosen);
        EXPECT_EQ(on->GetColor(), gold);
        EXPECT_NE(on->EffectColor(), white);
        EXPECT_EQ(off->GetColor(), ColorHex::blueText());
        EXPECT_EQ(off->EffectColor(), white);
    }
    engine::Destroy(strip->GetNode());
    Frames(2);
    WorldTables::Install(nullptr);
}

// A quest's strip that sells a special look brings up the common layer for the status bar's
// deco bells; with no status bar open it leaves the bar's state as it was, so that a bar opened
// later does not come up where its screen had hidden it.
TEST_F(TownScreens, AQuestStripWithASpecialLookLeavesTheBarsStateAloneWithoutABar) {
    ASSERT_FALSE(UIMainStatus::instance);
    auto tables = std::make_shared<WorldTables>();
    tables->AddRows("worldtown_data", {{{"id", "1107010"}, {"variations", "1107010;1107040"}, {"preset", "1"}}});
    tables->AddRows("worldtownvariation_data",
                    {{{"id", "1107010"}, {"vari_type", "1"}}, {{"id", "1107040"}, {"vari_type", "2"}}});
    WorldTables::Install(tables);
    const int kept = StatusBarState::current;
    StatusBarState::current = UIManager::kCommonHide;
    UIBuildingSetting::isQuest = true;
    UIBuildingSetting::Initialize(kLessonBuilding);
    auto* strip = static_cast<UIBuildingSetting*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_buildingsetting", E_UI_CREATE_MODE_ADDITIVE, true));
    ASSERT_TRUE(strip);
    Frames(2);
    ASSERT_EQ(strip->cards().size(), 2u);
    ASSERT_TRUE(strip->cards()[1].isSpecialDeco());
    EXPECT_EQ(StatusBarState::current, UIManager::kCommonHide);
    engine::Destroy(strip->GetNode());
    Frames(2);
    StatusBarState::current = kept;
    WorldTables::Install(nullptr);
}

// A visited player's friends are paged nine at a time; on every page the next-page button
// stands one cell after the last friend shown, and a press past the last page shows the first.
TEST_F(TownScreens, TheVisitBarsNextPageButtonFollowsTheLastFriendOfEachPage) {
    WorldVisitInfo& visit = WorldVisitInfo::instance();
    const auto keptFriends = visit.FriendProfiles;
    const std::string keptTarget = visit.targetUserKey;
    struct Case {
        int friends;
        std::vector<int> shownPerPage;
    };
    const Case cases[] = {{9, {9}}, {10, {9, 1}}, {22, {9, 9, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.friends);
        visit.targetUserKey = "host";
        visit.FriendProfiles.clear();
        for (int i = 0; i < c.friends; ++i) {
            auto friendOf = std::make_shared<Velmor::Struct::UserProfile>();
            friendOf->set_userkey("friend" + std::to_string(i));
            friendOf->set_displayname("F" + std::to_string(i));
            visit.FriendProfiles.push_back(friendOf);
        }
        UIVisitWorld::previousPageIndex = 0;
        auto* bar = static_cast<UIVisitWorld*>(
            UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_VisitWorld", E_UI_CREATE_MODE_ADDITIVE, true));
        ASSERT_TRUE(bar);
        Frames(2);
        engine::Node* next = bar->GetControl("Button NextPage");
        ASSERT_TRUE(next);
        EXPECT_EQ(next->ActiveSelf(), c.shownPerPage.size() > 1);
        auto button = [bar](int n) { return bar->GetControl("Profile_Button (" + std::to_string(n) + ")"); };
        const float cell = button(2)->Position().x - button(1)->Position().x;
        for (size_t press = 0; press <= c.shownPerPage.size(); ++press) {
            const size_t page = press % c.shownPerPage.size();
            const int shown = c.shownPerPage[page];
            EXPECT_EQ(bar->pageIndex(), static_cast<int>(page));
            EXPECT_TRUE(button(shown + 1)->ActiveSelf());
            if (shown < 9) EXPECT_FALSE(button(shown + 2)->ActiveSelf());
            EXPECT_NEAR(next->Position().x - button(shown + 1)->Position().x, cell, std::abs(cell) * 0.01f);
            bar->OnClicked(next, 0);
        }
        engine::Destroy(bar->GetNode());
        Frames(2);
    }
    visit.FriendProfiles = keptFriends;
    visit.targetUserKey = keptTarget;
    UIVisitWorld::previousPageIndex = 0;
}

// The bar leaves out the visited player, reopens on the page the player left
// (wrapped to the pages it has now), and a friend shows the tree's heart only when a gift is
// waiting and the tree gives one.
TEST_F(TownScreens, TheVisitBarKeepsItsPageAndShowsHeartsOnlyForAGivingTree) {
    WorldVisitInfo& visit = WorldVisitInfo::instance();
    const auto keptFriends = visit.FriendProfiles;
    const auto keptNoGift = visit.NoHeartTreeGiftUserKeys;
    const std::string keptTarget = visit.targetUserKey;
    auto profile = [](const std::string& key, const std::string& name) {
        auto p = std::make_shared<Velmor::Struct::UserProfile>();
        p->set_userkey(key);
        p->set_displayname(name);
        p->set_ispublicpi(true);
        return p;
    };
    visit.targetUserKey = "host";
    visit.FriendProfiles = {profile("host", "Host")};
    for (int i = 0; i < 10; ++i)
        visit.FriendProfiles.push_back(profile("f" + std::to_string(i), "F" + std::to_string(i)));
    visit.NoHeartTreeGiftUserKeys = {"f0"};  // no gift waiting: sorts after the others
    PushCache::Remove<Velmor::Social::HeartTreeGiftTypeSyncPush>();
    UIVisitWorld::previousPageIndex = 3;
    auto* bar = static_cast<UIVisitWorld*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_VisitWorld", E_UI_CREATE_MODE_ADDITIVE, true));
    ASSERT_TRUE(bar);
    Frames(2);
    auto button = [bar](int n) { return bar->GetControl("Profile_Button (" + std::to_string(n) + ")"); };
    auto keyOn = [&](int n) { return button(n)->GetComponent<DataComponent>()->stringData; };
    EXPECT_EQ(bar->friendDataList().size(), 10u);
    EXPECT_EQ(bar->pageMax(), 2);
    EXPECT_EQ(bar->pageIndex(), 1);
    EXPECT_EQ(keyOn(2), "f0");
    EXPECT_FALSE(button(3)->ActiveSelf());

    bar->OnClicked(bar->GetControl("Button NextPage"), 0);
    ASSERT_EQ(keyOn(2), "f1");
    struct Case {
        bool cached;  // no push yet counts as no gift
        Velmor::Enum::HeartTreeGiftType type;
    };
    const Case cases[] = {{false, Velmor::Enum::NONE_GIFT},
                          {true, Velmor::Enum::NONE_GIFT},
                          {true, Velmor::Enum::HP_GIFT},
                          {true, Velmor::Enum::PANKORO_MEDAL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        if (c.cached) {
            Velmor::Social::HeartTreeGiftTypeSyncPush push;
            push.set_hearttreegifttype(c.type);
            PushCache::Set(std::make_shared<Velmor::Social::HeartTreeGiftTypeSyncPush>(push));
        }
        bar->UpdateFriendsList();
        engine::Node* heart = button(2)->FindDeep("Sprite_Heart");
        ASSERT_TRUE(heart);
        const bool gives = c.cached && c.type != Velmor::Enum::NONE_GIFT;
        EXPECT_EQ(heart->ActiveSelf(), gives);
        if (gives)
            EXPECT_EQ(
                heart->GetComponent<engine::UISprite>()->SpriteName(),
                ItemUtil::GetSpriteName(
                    c.type == Velmor::Enum::HP_GIFT ? Velmor::Enum::HP_ITEM : Velmor::Enum::PANKORO_MEDAL_ITEM, 0));
        EXPECT_FALSE(button(1)->FindDeep("Sprite_Heart")->ActiveSelf()) << "the visited player shows no heart";
    }

    // A friend's button keeps the page for the next bar; the way home forgets it.
    bar->OnClicked(bar->GetControl("Button NextPage"), 0);
    bar->OnClicked(button(2), 0);
    EXPECT_EQ(UIVisitWorld::previousPageIndex, 1);
    bar->OnClicked(bar->GetControl("Button_MyTown"), 0);
    EXPECT_EQ(UIVisitWorld::previousPageIndex, 0);

    engine::Destroy(bar->GetNode());
    Frames(2);
    PushCache::Remove<Velmor::Social::HeartTreeGiftTypeSyncPush>();
    visit.FriendProfiles = keptFriends;
    visit.NoHeartTreeGiftUserKeys = keptNoGift;
    visit.targetUserKey = keptTarget;
    UIVisitWorld::previousPageIndex = 0;
}

// The profile card's tree gift: the ranking's list decides for its rows, while the visitor book
// lets the profile reply say whether that player's tree holds a gift for the player.
// The visitor book lists the visitors that have a profile, in the reply's order; the player's
// own row has no visit button and a visitor whose tree gift is taken no heart. A book without
// visitors shows its notice: the own book in place with the ranking button, a visited one with
// the notice moved down by 40, the ranking button hidden and the visited player's name.
TEST_F(TownScreens, TheVisitorBookListsItsVisitorsOrSaysNobodyCame) {
    const std::string me = PlatformManager::instance().userKey();
    auto profile = [](const std::string& key, const std::string& name) {
        Velmor::Struct::UserProfile p;
        p.set_userkey(key);
        p.set_displayname(name);
        p.set_ispublicpi(true);
        p.set_mainstageno(7);
        return p;
    };
    struct Opened {
        UIHeartTree* book;
        engine::Vec3 noticeAt;
    };
    auto open = [&](bool visiting, const Velmor::Social::EnterHeartTreeVisitorBookRes& res) -> Opened {
        PlayerPlace::SetVisiting(visiting);
        auto* book = dynamic_cast<UIHeartTree*>(
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_HeartTree", E_UI_CREATE_MODE_ADDITIVE, false));
        EXPECT_TRUE(book);
        if (!book) return {nullptr, {}};
        const engine::Vec3 before = book->GetControl("NoFriend")->LocalPosition();
        book->SetInfo(res);
        Frames(2);
        return {book, before};
    };
    auto close = [this](UIHeartTree* book) {
        book->OnCloseUI();
        EXPECT_TRUE(RunUntil([this] { return !Popup("UI_HeartTree"); }, 5));
    };
    auto text = [](UIBase* screen, engine::Node* root, const char* name) {
        engine::Node* n = root ? root->FindDeep(name, true) : nullptr;
        auto* label = n ? n->GetComponent<engine::UILabel>() : nullptr;
        return label ? label->Text() : std::string();
    };
    Velmor::Social::HeartTreeGiftTypeSyncPush gift;
    gift.set_hearttreegifttype(Velmor::Enum::HP_GIFT);
    PushCache::Set(gift);

    // Three keys, one without a profile: two rows, the player's own without a visit button,
    // the one whose gift is taken without a heart.
    Velmor::Social::EnterHeartTreeVisitorBookRes res;
    for (const char* key : {"pia", "ghost", me.c_str()}) res.add_visioruserkeys(key);
    *res.add_profiles() = profile("pia", "Pia");
    *res.add_profiles() = profile(me, "Me");
    res.add_nohearttreegiftuserkeys(me);
    Opened own = open(false, res);
    ASSERT_TRUE(own.book);
    EXPECT_FALSE(Shown(own.book, "NoFriend"));
    std::vector<engine::Node*> rows;
    for (auto& row : own.book->GetControl("Grid")->Children())
        if (row->ActiveSelf()) rows.push_back(row.get());
    ASSERT_EQ(rows.size(), 2u);
    std::sort(rows.begin(), rows.end(),
              [](engine::Node* a, engine::Node* b) { return a->LocalPosition().y > b->LocalPosition().y; });
    EXPECT_EQ(text(own.book, rows[0], "Friend Name"), "Pia");
    EXPECT_TRUE(rows[0]->FindDeep("Visit Button", true)->ActiveSelf());
    EXPECT_TRUE(rows[0]->FindDeep("Visit Heart", true)->ActiveSelf());
    EXPECT_FALSE(rows[1]->FindDeep("Visit Button", true)->ActiveSelf());
    EXPECT_FALSE(rows[1]->FindDeep("Visit Heart", true)->ActiveSelf());
    close(own.book);

    const Velmor::Social::EnterHeartTreeVisitorBookRes empty;
    Opened mine = open(false, empty);
    ASSERT_TRUE(mine.book);
    EXPECT_TRUE(Shown(mine.book, "NoFriend"));
    EXPECT_TRUE(Shown(mine.book, "Show Friend Ranking"));
    EXPECT_EQ(mine.book->GetControl("NoFriend")->LocalPosition().y, mine.noticeAt.y);
    const std::string ownNotice = text(mine.book, mine.book->GetNode(), "NoFriend Desc");
    close(mine.book);

    WorldVisitInfo& visit = WorldVisitInfo::instance();
    const std::string keptKey = visit.targetUserKey;
    const auto keptProfiles = visit.Profiles;
    visit.targetUserKey = "pia";
    visit.Profiles = {std::make_shared<Velmor::Struct::UserProfile>(profile("pia", "Pia"))};
    Opened theirs = open(true, empty);
    ASSERT_TRUE(theirs.book);
    EXPECT_TRUE(Shown(theirs.book, "NoFriend"));
    EXPECT_FALSE(Shown(theirs.book, "Show Friend Ranking"));
    EXPECT_FLOAT_EQ(theirs.book->GetControl("NoFriend")->LocalPosition().y, theirs.noticeAt.y - 40);
    const std::string theirNotice = text(theirs.book, theirs.book->GetNode(), "NoFriend Desc");
    EXPECT_NE(theirNotice.find("Pia"), std::string::npos) << theirNotice;
    EXPECT_NE(theirNotice, ownNotice);
    close(theirs.book);
    visit.targetUserKey = keptKey;
    visit.Profiles = keptProfiles;
    PlayerPlace::SetVisiting(false);
    PushCache::Remove<Velmor::Social::HeartTreeGiftTypeSyncPush>();
}

TEST_F(TownScreens, TheProfileCardsTreeGiftFollowsTheOpenersListOrTheReply) {
    UserDataManager::instance()->heartTreeGiftType = Velmor::Enum::HP_GIFT;
    struct Case {
        bool listed, fromReply, replyGift;
        Velmor::Enum::HeartTreeGiftType shown;
    };
    const Case cases[] = {
        {false, false, false, Velmor::Enum::HP_GIFT},
        {true, false, true, Velmor::Enum::NONE_GIFT},
        {true, true, true, Velmor::Enum::HP_GIFT},
        {false, true, false, Velmor::Enum::NONE_GIFT},
    };
    for (const Case& c : cases) {
        UIPopupUserProfile::OpenArgs args;
        args.userKey = "pia";
        args.profile = Velmor::Struct::UserProfile();
        args.noHeartTreeGift = c.listed;
        args.giftFromReply = c.fromReply;
        Velmor::Social::GetUserProfileRes res;
        res.set_hearttreegift(c.replyGift);
        UIPopupUserProfile::Fill(args, res);
        EXPECT_EQ(UIPopupUserProfile::ProfileInfo.heartTreeGiftType, c.shown)
            << c.listed << " " << c.fromReply << " " << c.replyGift;
    }
}

// The own card carries the public-profile switch: it shows the server's option once its
// answer is in, a press asks for the opposite and shows what the server set, and the next
// card shows the stored choice. Another player's card has no switch.
TEST_F(TownScreens, TheOwnProfileCardsSwitchFollowsTheServersOption) {
    auto openCard = [this](const std::string& userKey) -> UIBase* {
        UIPopupUserProfile::OpenArgs args;
        args.userKey = userKey;
        args.profile = Velmor::Struct::UserProfile();
        args.profile->set_userkey(userKey);
        UIPopupUserProfile::Fill(args, Velmor::Social::GetUserProfileRes());
        UIBase* card = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_PopupUserProfile",
                                                          E_UI_CREATE_MODE_ADDITIVE, false);
        Frames(2);
        return card;
    };
    auto closeCard = [this](UIBase* card) {
        card->OnCloseUI();
        EXPECT_TRUE(RunUntil([this] { return !Popup("UI_PopupUserProfile"); }, 5));
    };
    auto switchShows = [](UIBase* card) -> std::string {
        engine::Node* node = card ? card->GetControl("Sprite_Profile_Setting") : nullptr;
        if (!node || !node->ActiveInHierarchy()) return "hidden";
        return node->GetComponent<engine::UISprite>()->SpriteName();
    };

    UIBase* other = openCard("pia");
    ASSERT_TRUE(other);
    EXPECT_FALSE(Shown(other, "ProfileSetting"));
    closeCard(other);

    const std::string own = PlatformManager::instance().userKey();
    UIBase* card = openCard(own);
    ASSERT_TRUE(card);
    ASSERT_TRUE(Shown(card, "ProfileSetting"));
    ASSERT_TRUE(RunUntil([&] { return switchShows(card) != "hidden"; }));
    const bool wasPublic = switchShows(card) == "btn_setting_on";
    EXPECT_EQ(card->GetControl("LabeL_ProfileSetting")->GetComponent<engine::UILabel>()->Text(), "Public profile");

    ASSERT_TRUE(Tap(card, "Button_ProfileSetting"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PrivateSettingPopup") != nullptr; }));
    EXPECT_EQ(switchShows(card), wasPublic ? "btn_setting_off" : "btn_setting_on");
    EXPECT_EQ(UIPrivateSettingPopup::isPrivate, wasPublic);
    Frames(30);  // the notice's opening
    Tap(Popup("UI_PrivateSettingPopup"), "Confirm_Button");
    EXPECT_TRUE(RunUntil([this] { return !Popup("UI_PrivateSettingPopup"); }, 5));
    closeCard(card);

    card = openCard(own);
    ASSERT_TRUE(RunUntil([&] { return switchShows(card) != "hidden"; }));
    EXPECT_EQ(switchShows(card), wasPublic ? "btn_setting_off" : "btn_setting_on");
    closeCard(card);
}

// The tree decorations' strip slides up once its list is in, and a chosen card stands raised:
// the first card on an empty tree at once, then whichever the player picks instead.
TEST_F(TownScreens, TheDecorationStripSlidesInAndTheChosenCardRises) {
    BonusDecoManager::instance().Destroy();
    std::vector<std::shared_ptr<const BonusdecodataSQLData>> rows;
    for (int id : {11, 12}) {
        auto row = std::make_shared<BonusdecodataSQLData>();
        row->id = id;
        row->buildtype = static_cast<int>(BonusDecoType::HeartTree);
        rows.push_back(row);
    }
    BonusDecoManager::instance().Init(rows);
    auto* strip = static_cast<UIBonusDecoSelect*>(UIManager::instance()->CreateUINow(
        E_UI_LAYER_MAIN, "UI_BonusDecoSelect", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, false));
    ASSERT_TRUE(strip);
    ASSERT_TRUE(Idle());  // the server's own list has come and gone first
    engine::Node* root = strip->GetNode()->FindDeep("Root", true);
    ASSERT_TRUE(root);
    Velmor::World::GetHeartTreeDecoInventoryRes offers;
    for (int id : {11, 12}) {
        auto* offer = offers.add_hearttreedecos();
        offer->set_decoid(id);
        offer->set_isfree(true);
    }
    strip->BuildRows(offers);
    EXPECT_LT(root->LocalPosition().y, -100.0f);  // below the edge as the list arrives
    ASSERT_EQ(strip->rows().size(), 2u);
    auto lift = [&](size_t i) { return strip->rows()[i].gameObject.Get()->FindDeep("Body", true)->LocalPosition().y; };
    EXPECT_LT(lift(0), 5.0f);  // the first card rises over a few frames, not at once
    Frames(30);
    EXPECT_NEAR(root->LocalPosition().y, 0.0f, 0.01f);
    EXPECT_TRUE(strip->rows()[0].data->isSelected);
    EXPECT_NEAR(lift(0), 10.0f, 0.01f);
    EXPECT_NEAR(lift(1), 0.0f, 0.01f);
    strip->OnClickSelect(1);
    Frames(30);
    EXPECT_NEAR(lift(0), 0.0f, 0.01f);
    EXPECT_NEAR(lift(1), 10.0f, 0.01f);
    strip->OnCloseUI();
    Frames(2);
    BonusDecoManager::instance().Destroy();
}

// An empty place glows while the player has bells to spare for its first sticker; once a
// sticker is installed there the glow is gone with the empty slot. An owned sticker that the
// server has not installed leaves the place empty.
TEST_F(TownScreens, ARoomPlacesGlowLeavesWithItsEmptySlot) {
    std::vector<std::shared_ptr<const RoomdecodataSQLData>> rows;
    for (int id : {601011, 601012}) {
        auto row = std::make_shared<RoomdecodataSQLData>();
        row->id = id;
        row->keyname = "roomdeco_sofa_" + std::to_string(id % 10);
        row->deco_id = 101;
        row->book_type = 1;
        row->cost = 30 * (id % 10);
        rows.push_back(row);
    }
    Velmor::Struct::StickerDecoPosition position;
    position.set_positionid(101);
    ListRoomDecoInfo place(101, &position, &rows);
    User().SetSilverBellCount(100);
    auto* room = static_cast<UIRoomDeco*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_RoomDeco", E_UI_CREATE_MODE_ADDITIVE, true));
    ASSERT_TRUE(room);
    Frames(2);
    // The place's widget from the screen's own model, as the room's marker holds it.
    engine::Node* model = room->GetNode()->FindDeep("goOrgDeco", true);
    ASSERT_TRUE(model);
    engine::Node marker("Deco_1");
    engine::Node* widget = engine::Instantiate(*model, &marker);
    widget->SetActive(true);
    place.SetRoot(widget);
    auto shown = [&](const char* name) {
        engine::Node* n = widget->FindDeep(name, true);
        for (; n && n != &marker; n = n->Parent())
            if (!n->ActiveSelf()) return false;
        return n == &marker;
    };
    room->UpdateRoomInfo(place);
    EXPECT_TRUE(shown("Sprite_Bg_Eff"));
    EXPECT_FALSE(shown("Texture_Deco"));
    // Owned but not installed: the first owned sticker by id stands there and counts as it.
    place.SetPurchased(601012);
    room->UpdateRoomInfo(place);
    EXPECT_TRUE(shown("Texture_Deco"));
    EXPECT_FALSE(shown("Sprite_Bg"));
    ASSERT_TRUE(place.GetSelelcted());
    EXPECT_EQ(place.GetSelelcted()->id, 601012);
    // An installed sticker stays, though a lower id is owned too.
    place.SetPurchased(601011);
    room->UpdateRoomInfo(place);
    EXPECT_EQ(place.GetSelelcted()->id, 601012);
    EXPECT_FALSE(shown("Sprite_Bg_Eff"));
    // The room list clips at the window's width, at least the base layout's, and 900 high.
    auto* list = room->GetNode()->FindDeep("RoomListBox", true)->GetComponent<engine::UIPanel>();
    ASSERT_TRUE(list);
    EXPECT_GE(list->BaseClipRegion().z, 1136);
    EXPECT_EQ(list->BaseClipRegion().w, 900);
    room->OnCloseUI();
    Frames(30);
}

// A place's strip of three stickers stands in the middle of its view and stays there when a
// tap lets go of it; it carries the strip's heading; and a place tapped again while the strip
// slides out has it open anew rather than closed under the new tap.
TEST_F(TownScreens, ARoomsShortStripStaysCentredAndOpensAgainDuringItsSlide) {
    // The rooms' stickers of the packed master image.
    ASSERT_TRUE(engine::AssetLibrary::Main().LoadBuiltIn(MABREL_CONTENT "/builtin.bundle"));
    SQLiteDataManager::instance().Init();
    Velmor::Mission::StickerDeco_EnterRes res;
    res.set_themeno(1);
    res.set_active(true);
    res.set_existtrystage(true);
    res.set_stageno(1);
    auto* room = static_cast<UIRoomDeco*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_RoomDeco", E_UI_CREATE_MODE_ADDITIVE, true));
    ASSERT_TRUE(room);
    room->SetInfo(res);
    Frames(2);
    ASSERT_TRUE(room->SelectRoomDeco(101));
    room->ShowRoomDecoInventory();
    Frames(30);
    engine::Node* strip = room->GetNode()->FindDeep("Variation", true);
    ASSERT_TRUE(strip);
    engine::Node* heading = strip->FindDeep("Label_Unlocked", true);
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->GetComponent<engine::UILabel>()->Text(), UIBase::GetText("TEXT_BUILDING_SETTING_8"));
    auto* view = strip->FindDeep("ListView", true)->GetComponent<engine::UIScrollView>();
    ASSERT_TRUE(view);
    const float rest = view->GetNode()->LocalPosition().x;
    view->Press(true);
    view->Press(false);
    Frames(60);
    EXPECT_NEAR(view->GetNode()->LocalPosition().x, rest, 0.5f);
    room->HideDecoInventory(false);
    Frames(6);  // 0.1 s into the slide
    ASSERT_TRUE(room->SelectRoomDeco(101));
    room->ShowRoomDecoInventory();
    Frames(30);
    EXPECT_TRUE(strip->ActiveSelf());
    room->OnCloseUI();
    Frames(30);
    SQLiteDataManager::instance().Reset();
}

// The rooms fill the window's height as far as its shape lets them: on a wide window the pair
// stands whole, centred, at its design size; a 4:3 window, whose extra height once stood empty
// over the rooms, draws them larger, the first whole at the list's left end and the list
// scrolling to the second.
TEST_F(TownScreens, TheRoomsGrowIntoATallWindowAndTheListScrollsToTheSecond) {
    const struct {
        int w, h;
        bool tall;
    } kShapes[] = {{1136, 640, false}, {2400, 1080, false}, {1024, 768, true}};
    for (const auto& shape : kShapes) {
        SCOPED_TRACE(testing::Message() << shape.w << "x" << shape.h);
        engine::Renderer::SetScreenSize(shape.w, shape.h);
        Frames(2);
        UIRoomDeco* room = OpenFirstTheme();
        ASSERT_TRUE(room);
        engine::Node* screen = room->GetNode();
        engine::Node* grid = screen->FindDeep("RoomGrid", true);
        auto* list = screen->FindDeep("RoomListBox", true)->GetComponent<engine::UIScrollView>();
        ASSERT_TRUE(grid && list);
        // The two rooms at their drawn size, as their templates make them.
        if (grid->ChildCount() == 0) {
            for (int n = 1; n <= 2; ++n) {
                engine::Node* made = grid->AddChild("DecoRoom_" + std::to_string(n));
                made->AddChild("Sprite_Room")->AddComponent<engine::UISprite>()->SetSize({660, 320});
            }
            room->InitRoom();
            Frames(2);
        }
        ASSERT_EQ(grid->ChildCount(), 2u);
        const engine::UIRoot* ui = engine::UIRoot::Find(screen);
        ASSERT_TRUE(ui);
        const float halfWidth = ui->ActiveWidth() / 2, halfHeight = ui->ActiveHeight() / 2;
        EXPECT_EQ(grid->LocalScale().x > UIRoomDeco::kRoomScale + 0.01f, shape.tall);
        EXPECT_EQ(list->ShouldMoveHorizontally(), shape.tall);
        // Each room's picture, left to right, in the screen's space.
        std::vector<engine::Rect> rooms;
        for (const auto& made : grid->Children()) {
            auto* picture = made->FindDeep("Sprite_Room", true)->GetComponent<engine::UIWidget>();
            engine::Vec2 low(1e9f), high(-1e9f);
            for (engine::Vec2 corner : picture->WorldCorners()) {
                const engine::Vec2 at = screen->WorldToLocal(corner);
                low = glm::min(low, at);
                high = glm::max(high, at);
            }
            rooms.push_back({low.x, low.y, high.x - low.x, high.y - low.y});
        }
        for (const auto& r : rooms) {
            EXPECT_GE(r.y, -halfHeight);
            EXPECT_LE(r.y + r.height, halfHeight);
        }
        EXPECT_GE(rooms[0].x, -halfWidth);
        EXPECT_EQ(rooms[1].x + rooms[1].width > halfWidth, shape.tall);
        room->OnCloseUI();
        Frames(30);
    }
    engine::Renderer::SetScreenSize(1136, 640);
}

// On a wide window the strip covers the rooms' floor: while it is open for a place the rooms
// rise until the place stands above the strip, or as far as the top bar lets them, and the
// strip's title ribbon stands on the other side; its previewed cell stands higher; closed, the
// rooms stand where they were.
TEST_F(TownScreens, TheRoomsRiseOverTheStripAndTheRibbonStandsAwayFromThePlace) {
    UIRoomDeco* room = OpenFirstTheme();
    ASSERT_TRUE(room);
    engine::Node* screen = room->GetNode();
    engine::Node* rooms = screen->FindDeep("Anchor_Rooms", true);
    engine::Node* stripAnchor = screen->FindDeep("Anchor_Variation_Deco", true);
    engine::Node* ribbon = screen->FindDeep("Ribbon_Strip", true);
    ASSERT_TRUE(rooms && stripAnchor && ribbon);
    // Heights and sides in the screen's own space.
    auto at = [&](engine::Node* node, engine::Vec2 local) { return screen->WorldToLocal(node->LocalToWorld(local)); };
    const float stripTop = at(stripAnchor, {0, UIRoomDeco::kStripTop}).y;
    float barFoot = 1e9f;
    for (const char* name : {"Sprite_TimeBG", "Ribbon", "Button_Deco_Count"})
        for (engine::Vec2 corner : screen->FindDeep(name, true)->GetComponent<engine::UIWidget>()->WorldCorners())
            barFoot = std::min(barFoot, screen->WorldToLocal(corner).y);
    // The first room as its template stands in the grid, with a place on its floor at the left.
    ASSERT_FALSE(room->rooms().empty());
    ASSERT_FALSE(room->rooms()[0].dicDeco.Empty());
    engine::Node* grid = screen->FindDeep("RoomGrid", true);
    engine::Node* model = screen->FindDeep("goOrgDeco", true);
    ASSERT_TRUE(grid && model);
    engine::Node* made = grid->AddChild("DecoRoom_1");
    made->AddChild("Sprite_Room")->AddComponent<engine::UISprite>()->SetSize(engine::Vec2(660, 320));
    engine::Node* marker = made->AddChild("Deco_1");
    marker->SetLocalPosition(engine::Vec2(-200, -110));
    const_cast<ListRoomInfo&>(room->rooms()[0]).SetRoot(made);
    ListRoomDecoInfo* lowest = room->rooms()[0].dicDeco.begin()->second.get();
    engine::Node* widget = engine::Instantiate(*model, marker);
    widget->SetActive(true);
    lowest->SetRoot(widget);
    auto roomsTop = [&] {
        float top = -1e9f;
        for (engine::Vec2 corner :
             grid->FindDeep("Sprite_Room", true)->GetComponent<engine::UIWidget>()->WorldCorners())
            top = std::max(top, screen->WorldToLocal(corner).y);
        return top;
    };
    const float restFoot = at(lowest->root(), {0, -UIRoomDeco::kPlaceHalf}).y;
    ASSERT_LT(restFoot, stripTop);  // covered by the strip as the rooms stand
    ASSERT_TRUE(room->SelectRoomDeco(lowest->decoId()));
    room->ShowRoomDecoInventory();
    Frames(30);
    const float foot = at(lowest->root(), {0, -UIRoomDeco::kPlaceHalf}).y;
    EXPECT_GT(foot, restFoot + 1);
    EXPECT_LE(roomsTop(), barFoot);
    EXPECT_TRUE(foot >= stripTop || roomsTop() >= barFoot - UIRoomDeco::kLiftMargin - 0.5f);
    const bool placeLeft = at(lowest->root(), {0, 0}).x < 0;
    EXPECT_EQ(ribbon->LocalPosition().x > 0, placeLeft);
    // A previewed cell rises as the building strip's selected card does; the one before settles.
    engine::Node* strip = screen->FindDeep("Variation", true);
    engine::Node* first = strip->FindDeep("Variation_0", true);
    engine::Node* second = strip->FindDeep("Variation_1", true);
    ASSERT_TRUE(first && second);
    auto rise = [](engine::Node* cell) { return cell->FindDeep("SelectBuildingAnimRoot", true)->LocalPosition().y; };
    const float rest = rise(second);
    room->SelectVariation(first, 0);
    Frames(20);
    room->SelectVariation(second, 1);
    Frames(20);
    EXPECT_NEAR(rise(second), rest + UIBuildingSetting::kCardLift, 0.01f);
    EXPECT_NEAR(rise(first), rest, 0.01f);
    room->HideDecoInventory(false);
    Frames(30);
    EXPECT_NEAR(rooms->LocalPosition().y, 0.0f, 0.01f);
    EXPECT_NEAR(at(lowest->root(), {0, -UIRoomDeco::kPlaceHalf}).y, restFoot, 0.01f);
    room->OnCloseUI();
    Frames(30);
    SQLiteDataManager::instance().Reset();
}

// A 4:3 window leaves a band above the rooms: with the strip open, for a place high on a wall
// that it never covers, the rooms still rise until their floor clears the strip and its title
// ribbon, and stay under the top bar.
TEST_F(TownScreens, OnASquareWindowTheOpenStripCoversNoRoom) {
    engine::Renderer::SetScreenSize(1024, 768);
    Frames(2);
    UIRoomDeco* room = OpenFirstTheme();
    ASSERT_TRUE(room);
    engine::Node* screen = room->GetNode();
    engine::Node* grid = screen->FindDeep("RoomGrid", true);
    engine::Node* stripAnchor = screen->FindDeep("Anchor_Variation_Deco", true);
    engine::Node* ribbon = screen->FindDeep("Ribbon_Strip", true);
    ASSERT_TRUE(grid && stripAnchor && ribbon);
    // The two rooms at their drawn size, with a place high on the first one's wall.
    ASSERT_EQ(grid->ChildCount(), 0u);
    for (int n = 1; n <= 2; ++n) {
        engine::Node* made = grid->AddChild("DecoRoom_" + std::to_string(n));
        made->AddChild("Sprite_Room")->AddComponent<engine::UISprite>()->SetSize({660, 320});
    }
    room->InitRoom();
    Frames(2);
    ASSERT_FALSE(room->rooms().empty());
    ASSERT_FALSE(room->rooms()[0].dicDeco.Empty());
    engine::Node* first = grid->Child(0);
    const_cast<ListRoomInfo&>(room->rooms()[0]).SetRoot(first);
    engine::Node* marker = first->AddChild("Deco_1");
    marker->SetLocalPosition(engine::Vec2(-200, 90));
    engine::Node* model = screen->FindDeep("goOrgDeco", true);
    ASSERT_TRUE(model);
    engine::Node* widget = engine::Instantiate(*model, marker);
    widget->SetActive(true);
    ListRoomDecoInfo* high = room->rooms()[0].dicDeco.begin()->second.get();
    high->SetRoot(widget);
    auto y = [&](engine::Node* node, float local) { return screen->WorldToLocal(node->LocalToWorld({0, local})).y; };
    auto extent = [&](bool top) {
        float v = top ? -1e9f : 1e9f;
        for (const auto& made : grid->Children())
            for (engine::Vec2 corner :
                 made->FindDeep("Sprite_Room", true)->GetComponent<engine::UIWidget>()->WorldCorners())
                v = top ? std::max(v, screen->WorldToLocal(corner).y) : std::min(v, screen->WorldToLocal(corner).y);
        return v;
    };
    const float stripTop = y(stripAnchor, UIRoomDeco::kStripTop);
    const float ribbonTop =
        y(stripAnchor, ribbon->LocalPosition().y + ribbon->GetComponent<engine::UIWidget>()->Height() * 0.5f);
    ASSERT_GT(y(high->root(), -UIRoomDeco::kPlaceHalf), stripTop) << "the place itself stands clear";
    ASSERT_LT(extent(false), ribbonTop) << "the floor stands where the strip comes";
    float barFoot = 1e9f;
    for (const char* name : {"Sprite_TimeBG", "Ribbon", "Button_Deco_Count"})
        for (engine::Vec2 corner : screen->FindDeep(name, true)->GetComponent<engine::UIWidget>()->WorldCorners())
            barFoot = std::min(barFoot, screen->WorldToLocal(corner).y);
    ASSERT_TRUE(room->SelectRoomDeco(high->decoId()));
    room->ShowRoomDecoInventory();
    Frames(30);
    EXPECT_GE(extent(false), std::max(stripTop, ribbonTop));
    EXPECT_LE(extent(true), barFoot);
    room->HideDecoInventory(false);
    Frames(30);
    EXPECT_LT(extent(false), ribbonTop) << "closed, the rooms stand where they were";
    room->OnCloseUI();
    Frames(30);
    engine::Renderer::SetScreenSize(1136, 640);
    SQLiteDataManager::instance().Reset();
}

// Camera mode leaves the rooms bare for the photo: every place's button, count balloon and
// new mark go with the bottom bar, and leaving it brings them back as the count toggle has them.
TEST_F(TownScreens, RoomCameraModeHidesEveryPlacesButtonBalloonAndMark) {
    UIRoomDeco* room = OpenFirstTheme();
    ASSERT_TRUE(room);
    // Each place's widget from the screen's own model, in a marker as a room holds it.
    engine::Node* model = room->GetNode()->FindDeep("goOrgDeco", true);
    ASSERT_TRUE(model);
    std::vector<std::unique_ptr<engine::Node>> markers;
    std::vector<engine::Node*> places;
    for (const ListRoomInfo& r : room->rooms())
        for (auto& [id, deco] : r.dicDeco) {
            markers.push_back(std::make_unique<engine::Node>("Deco_" + std::to_string(id)));
            engine::Node* widget = engine::Instantiate(*model, markers.back().get());
            widget->SetActive(true);
            deco->SetRoot(widget);
            room->UpdateRoomInfo(*deco);
            places.push_back(widget);
        }
    ASSERT_FALSE(places.empty());
    auto seen = [](engine::Node* place, const char* name) {
        engine::Node* n = place->FindDeep(name, true);
        for (; n && n != place->Parent(); n = n->Parent())
            if (!n->ActiveSelf()) return false;
        return n != nullptr;
    };
    auto bottom = [&] { return room->GetNode()->FindDeep("Anchor_Bottom_Deco", true)->ActiveSelf(); };
    room->set_isDecoPurchasedOn(true);
    for (engine::Node* place : places) {
        EXPECT_TRUE(seen(place, "Button_Deco"));
        EXPECT_TRUE(seen(place, "Sprite_Balloon"));
    }
    room->set_showCamera(true);
    EXPECT_FALSE(bottom());
    for (engine::Node* place : places)
        for (const char* part : {"Button_Deco", "Sprite_Balloon", "Sprite_Point_New"})
            EXPECT_FALSE(seen(place, part)) << part;
    room->set_showCamera(false);
    EXPECT_TRUE(bottom());
    for (engine::Node* place : places) {
        EXPECT_TRUE(seen(place, "Button_Deco"));
        EXPECT_EQ(seen(place, "Sprite_Balloon"), room->isDecoPurchasedOn());
    }
    room->OnCloseUI();
    Frames(30);
    SQLiteDataManager::instance().Reset();
}

// The play button's balloon promises the silver bells of a clear with the silver bell, not
// the plain one, and is gone when a clear gives none; the stage's counter draws the same bell.
TEST_F(TownScreens, TheRoomsBalloonShowsTheSilverBellItPromises) {
    auto* room = static_cast<UIRoomDeco*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_RoomDeco", E_UI_CREATE_MODE_ADDITIVE, true));
    ASSERT_TRUE(room);
    Frames(2);
    engine::Node* balloon = room->GetNode()->FindDeep("Anchor_Balloon", true);
    ASSERT_TRUE(balloon);
    const std::string silver = ItemUtil::GetSpriteName(Velmor::Enum::SILVER_BELL_ITEM, 0);
    auto* bell = balloon->FindDeep("Sprite_Silver", true)->GetComponent<engine::UISprite>();
    ASSERT_TRUE(bell);
    UIRoomDeco::set_silverNo(20);
    EXPECT_TRUE(balloon->ActiveSelf());
    EXPECT_EQ(bell->SpriteName(), silver);
    EXPECT_EQ(balloon->FindDeep("Label_Play_Balloon_Count", true)->GetComponent<engine::UILabel>()->Text(), "x20");
    UIRoomDeco::set_silverNo(0);
    EXPECT_FALSE(balloon->ActiveSelf());
    room->OnCloseUI();
    Frames(30);
    const auto counter = UITemplates::Lookup("RoomDecoIngameInfo");
    ASSERT_TRUE(counter);
    const engine::Node* counterBell = counter->FindDeep("Sprite_Silver", true);
    ASSERT_TRUE(counterBell);
    EXPECT_NE(counterBell->GetComponent<engine::UISprite>()->SpriteName().find("icon_bell_silver"), std::string::npos);
}

// An applied look closes the strip through its short wait while the strip slides out, not
// after the slide: the strip is gone within about 0.3 s of the apply.
TEST_F(TownScreens, TheStripLeavesAShortWaitAfterAnApply) {
    RunTheSpecialDecoLesson();
    UIBuildingSetting::isQuest = true;
    UIBuildingSetting::Initialize(kLessonBuilding);
    auto* strip = static_cast<UIBuildingSetting*>(UIManager::instance()->CreateUINow(
        E_UI_LAYER_MAIN, "ui_buildingsetting", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true));
    ASSERT_TRUE(strip);
    Frames(30);
    ASSERT_EQ(strip->cards().size(), 4u);
    strip->SelectVariation(nullptr, 1);
    strip->RequestChangeVariation(1);  // a plain look: applied at once in quest mode
    EXPECT_FALSE(strip->isInputEnabled());
    EXPECT_EQ(UIBuildingSetting::variationId(), 1107020);
    Frames(12);  // 0.2 s: still sliding out
    EXPECT_EQ(UIBuildingSetting::instance, strip);
    Frames(12);  // 0.4 s
    EXPECT_FALSE(UIBuildingSetting::instance);
}

// A character reward shows its costume's large picture where the bundles have one, and its
// icon where they lack it; either way the slot is never an empty frame. A goal the owned looks
// reach writes its claim in the lit ink; one out of reach greys its label with its dim button.
TEST_F(TownScreens, ARoomRewardsCharacterShowsItsPictureOrElseItsIcon) {
    const int owned = UIRoomDeco::purchasedDecoCount;
    UIRoomDeco::purchasedDecoCount = 91;
    auto* list = static_cast<UIRoomDecoRewardPopup*>(UIManager::instance()->CreateUINow(
        E_UI_LAYER_POPUP, "UI_RoomDecoRewardPopup", E_UI_CREATE_MODE_ADDITIVE, true));
    ASSERT_TRUE(list);
    // Only the first bottle's large picture is in the bundles (their table keys are lower case).
    engine::Image dot;
    dot.width = dot.height = 4;
    dot.rgba.assign(4 * 4 * 4, 200);
    engine::Node* holder = engine::Scenes::Active()->CreateRoot("Pictures");
    holder->AddComponent<ToolResourceManager>()->lstObject().emplace_back(
        "icon_180_chalevelup_bottle_c_big.png", std::make_shared<const engine::Bytes>(dot.EncodePng()));
    Velmor::Mission::StickerDeco_GetRewardListRes res;
    for (int sid : {91, 92}) {
        auto* reward = res.add_rewards();
        reward->set_rewardid(sid);
        reward->set_decocount(sid);
        auto* item = reward->add_rewards();
        item->set_itemtype(Velmor::Enum::CHARACTER_ITEM);
        item->set_itemsid(sid);
        item->set_itemqty(1);
    }
    list->SetReward(&res);
    engine::Destroy(holder);
    struct Case {
        const char* row;
        bool picture;
        const char* ink;  // of the claim button's label
    };
    for (const Case& c : {Case{"RewardList_1", true, "A0471D"}, Case{"RewardList_2", false, "ACACAC"}}) {
        SCOPED_TRACE(c.row);
        engine::Node* row = list->GetNode()->FindDeep(c.row, true);
        ASSERT_TRUE(row);
        engine::Node* slot = row->FindDeep("Reward_1", true);
        ASSERT_TRUE(slot);
        engine::Node* picture = slot->FindDeep("Texture_Char", true);
        engine::Node* icon = slot->FindDeep("Sprite_Reward_Icon", true);
        ASSERT_TRUE(picture && icon);
        EXPECT_EQ(picture->ActiveSelf(), c.picture);
        EXPECT_EQ(icon->ActiveSelf(), !c.picture);
        auto* texture = picture->GetComponent<engine::UITexture>();
        ASSERT_TRUE(texture);  // the costume's picture is a content texture, not a sprite
        if (c.picture) EXPECT_TRUE(texture->GetTexture());
        if (!c.picture)
            EXPECT_EQ(icon->GetComponent<engine::UISprite>()->SpriteName(), "icon_180_chaLevelup_bottle_b_small");
        engine::Node* caption = row->FindDeep("Label_Confirm", true);
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->GetComponent<engine::UILabel>()->GetColor(), UIBase::GetColorFromString(c.ink));
    }
    UIRoomDeco::purchasedDecoCount = owned;
    engine::Destroy(list->GetNode());
    Frames(30);
}

// A claimed collection goal's bells reach the status bar with the claim's push, while its result
// popup still shows: the claim holds no count back.
class RoomRewardClaim : public TownScreens {
protected:
    std::string ScenarioJson() const override {
        // Three stickers owned: the first goal (300 bells, on the local server) is due.
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "bell": 100, "hp": 5},
            "roomDeco": {"positions": {"101": {"installed": 601011, "owned": [601011]},
                                       "102": {"installed": 601021, "owned": [601021]},
                                       "103": {"installed": 601031, "owned": [601031]}}}}})";
    }
    void SetUp() override {
        TownScreens::SetUp();
        UIRoomDeco::purchasedDecoCount = 3;  // as the board counted them
    }
    void TearDown() override {
        UIRoomDeco::purchasedDecoCount = _owned;
        TownScreens::TearDown();
    }

private:
    int _owned = UIRoomDeco::purchasedDecoCount;
};

TEST_F(RoomRewardClaim, TheBellsReachTheStatusBarWhileTheResultShows) {
    UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
    ASSERT_TRUE(UIMainStatus::instance);
    UIRoomDecoRewardPopup::RequestEnter();
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RoomDecoRewardPopup") != nullptr; }));
    Frames(60);  // the list's fade
    engine::Node* row = Popup("UI_RoomDecoRewardPopup")->GetNode()->FindDeep("RewardList_1", true);
    ASSERT_TRUE(row);
    ASSERT_TRUE(TapNode(row->FindDeep("Confirm_Button", true)));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RoomDecoRewardResultPopup") != nullptr; }));
    Frames(10);
    EXPECT_EQ(User().GetBellCount(), 400);
    EXPECT_EQ(User().GetBellDisplayCount(), 400);
    EXPECT_EQ(Text(UIMainStatus::instance, "Label_Bell"), "400");
    ASSERT_TRUE(Tap(Popup("UI_RoomDecoRewardResultPopup"), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RoomDecoRewardResultPopup") == nullptr; }));
    EXPECT_EQ(Text(UIMainStatus::instance, "Label_Bell"), "400");
}

// The special decoration's event popup in both forms over its real template: the draw form's
// reward button carries its caption; the stage form numbers its entries from 1 in a centred row
// and lets the reward be taken only once every stage is done; an unknown look keeps the name's
// template text.
TEST_F(TownScreens, TheSpecialDecoEventShowsItsRewardButtonWithItsCaptionInBothForms) {
    auto open = [&] {
        return UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_SpecialDecoEvent", E_UI_CREATE_MODE_ADDITIVE,
                                                  true);
    };
    auto live = [](engine::Node* button) {
        auto* collider = button ? button->GetComponent<engine::Collider>() : nullptr;
        return collider && collider->Enabled();
    };
    // The face a button's preset drew: yellow while it can be pressed, gray once it cannot.
    auto face = [](engine::Node* button) -> std::string {
        auto* widget = button ? button->GetComponent<engine::UIButton>() : nullptr;
        auto* sprite = widget ? dynamic_cast<engine::UISprite*>(widget->TweenTarget()) : nullptr;
        return sprite ? sprite->SpriteName() : "";
    };
    const std::string yellow = "gadget_button_price_normal", gray = "gadget_button_disabled_normal";
    auto rim = [](engine::Node* button, const char* caption) {
        auto* label = button->FindDeep(caption, true)->GetComponent<engine::UILabel>();
        return label->EffectColor();
    };
    const engine::Color yellowRim = GetButtonPresetColors(ButtonColorPreset::Yellow).outline,
                        grayRim = GetButtonPresetColors(ButtonColorPreset::Gray).outline;
    UISpecialDecoEvent::VariationID = 0;
    UISpecialDecoEvent::m_eEventType = E_SPECIAL_DECO_EVENT_TYPE_GACHA;
    UISpecialDecoEvent::m_nGachaCount = UISpecialDecoEvent::m_nGachaMaxCount = 3;
    UIBase* draw = open();
    ASSERT_TRUE(draw);
    Frames(2);
    engine::Node* group = draw->GetControl("GachaGroup");
    ASSERT_TRUE(group);
    engine::Node* reward = group->FindDeep("Button_ReceiveReward", true);
    ASSERT_TRUE(reward);
    EXPECT_TRUE(reward->ActiveInHierarchy());
    EXPECT_FALSE(group->FindDeep("Button_CheckWhere", true)->ActiveSelf());
    auto* caption = reward->FindDeep("Button_Label_Confirm", true)->GetComponent<engine::UILabel>();
    EXPECT_EQ(caption->Text(), YUUtils::GetText("text_event_spdeco_play_5"));
    EXPECT_EQ(Text(draw, "Label_BuildingName"), "");
    engine::Destroy(draw->GetNode());
    Frames(30);

    UISpecialDecoEvent::m_eEventType = E_SPECIAL_DECO_EVENT_TYPE_EVENT_STAGE;
    UISpecialDecoEvent::m_EventStageList = {{7, true}, {8, false}};
    UIBase* stages = open();
    ASSERT_TRUE(stages);
    Frames(2);
    engine::Node* grid = stages->GetControl("EventStageObjGrid");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->ChildCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        engine::Node* entry = grid->Child(i);
        EXPECT_TRUE(entry->ActiveSelf());
        EXPECT_EQ(entry->FindDeep("Label_EventStageNum", true)->GetComponent<engine::UILabel>()->Text(),
                  std::to_string(i + 1));
        EXPECT_EQ(entry->FindDeep("Button_Label_Play", true)->GetComponent<engine::UILabel>()->Text(),
                  YUUtils::GetText("text_event_spdeco_play_3"));
        EXPECT_EQ(live(entry->FindDeep("Button_Play", true)), i == 1);
        EXPECT_EQ(face(entry->FindDeep("Button_Play", true)), i == 1 ? yellow : gray);
        EXPECT_EQ(rim(entry, "Button_Label_Play"), i == 1 ? yellowRim : grayRim);
        EXPECT_EQ(entry->FindDeep("Sprite_Complete", true)->ActiveSelf(), i == 0);
    }
    // The row stands centred on its place under the description.
    EXPECT_FLOAT_EQ(grid->Child(0)->LocalPosition().x, -grid->Child(1)->LocalPosition().x);
    engine::Node* take = stages->GetControl("EventStageGroup")->FindDeep("Button_ReceiveReward", true);
    EXPECT_FALSE(live(take));
    EXPECT_EQ(face(take), gray);
    EXPECT_EQ(rim(take, "Button_Label_Confirm"), grayRim);
    EXPECT_EQ(take->FindDeep("Button_Label_Confirm", true)->GetComponent<engine::UILabel>()->Text(),
              YUUtils::GetText("text_event_spdeco_play_5"));
    engine::Destroy(stages->GetNode());
    Frames(30);
    UISpecialDecoEvent::m_EventStageList = {};
    UISpecialDecoEvent::m_eEventType = E_SPECIAL_DECO_EVENT_TYPE_NONE;
    UISpecialDecoEvent::m_nGachaCount = UISpecialDecoEvent::m_nGachaMaxCount = 0;
}

// The own visitor book with three visitors today: the rewards for one and for three visitors
// are ready to take.
class VisitorBook : public TownScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "bell": 100, "hp": 3}},
            "friends": [{"userKey": "friend-pia", "name": "Pia", "stage": 4},
                        {"userKey": "friend-olli", "name": "Olli", "stage": 6},
                        {"userKey": "friend-tami", "name": "Tami", "stage": 8}]})";
    }
};

// A claim holds its button until it ends: a refused claim (the reward taken meanwhile, on
// another device) gives the button back, an answered one turns its slot received.
TEST_F(VisitorBook, AClaimHoldsItsButtonUntilTheServerAnswersOrRefuses) {
    UIHeartTree::RequestEnter(nullptr);
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_HeartTree") != nullptr; }));
    Frames(30);  // the popup's opening
    UIBase* book = Popup("UI_HeartTree");
    auto part = [book](int slot, const char* name) {
        engine::Node* reward = book->GetControl("Reward (" + std::to_string(slot) + ")");
        return reward ? reward->FindDeep(name, true) : nullptr;
    };
    auto takesTaps = [](engine::Node* button) {
        auto* collider = button ? button->GetComponent<engine::Collider>() : nullptr;
        return collider && collider->Enabled();
    };
    for (int slot : {1, 2}) {
        ASSERT_TRUE(part(slot, "Reward Button") && part(slot, "Reward Button")->ActiveInHierarchy()) << slot;
        EXPECT_TRUE(takesTaps(part(slot, "Reward Button"))) << slot;
    }

    // Refused: the first reward was taken elsewhere after the book opened.
    auto* data = book->GetControl("Reward (1)")->GetComponentInChildren<DataComponent>(true);
    ASSERT_TRUE(data);
    Velmor::Social::GetTotalVisitorRewardReq elsewhere;
    elsewhere.set_rewardid(data->intData);
    net->Request<Velmor::Social::GetTotalVisitorRewardRes>(elsewhere);
    ASSERT_TRUE(Idle());
    engine::Node* first = part(1, "Reward Button");
    ASSERT_TRUE(TapNode(first));
    ASSERT_TRUE(RunUntil([&] { return !takesTaps(first); })) << "a second tap would claim again";
    // The refusal's message, closed as the player closes it.
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(2);
    EXPECT_TRUE(takesTaps(first));
    EXPECT_TRUE(first->ActiveInHierarchy());
    EXPECT_FALSE(part(1, "Reward Check")->ActiveInHierarchy());

    // Answered: the slot turns received and its button goes.
    engine::Node* second = part(2, "Reward Button");
    ASSERT_TRUE(TapNode(second));
    ASSERT_TRUE(RunUntil([&] { return !takesTaps(second); }));
    ASSERT_TRUE(Idle());
    Frames(2);
    EXPECT_FALSE(second->ActiveInHierarchy());
    EXPECT_TRUE(part(2, "Reward Check")->ActiveInHierarchy());
}

}  // namespace
