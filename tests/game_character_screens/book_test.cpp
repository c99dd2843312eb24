// The collection book: which kinds it lists for a filter and mode, in which order, and that
// the own book's owned kinds follow the records of the moment; then the book itself, opened
// from the collection against the local server.

#include <fstream>
#include <sstream>

#include "content/Character.pb.h"
#include "content/Social.pb.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_root.h"
#include "game/app/circle_scene_change_effect.h"
#include "game/app/vx_common.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/characters/screens/ui_friends_book.h"
#include "game/characters/screens/ui_friends_book_list_item.h"
#include "game/core/core_utils.h"
#include "game/core/master_source.h"
#include "game/core/user_data_manager.h"
#include "game/social/ui_popup_user_profile.h"
#include "game/ui/status_bar_state.h"
#include "game_stage_screens/stage_screen_fixture.h"
#include "game_ui/sound_log.h"

namespace {

CharacterRef Kind(int kind, int grade, int type, int64_t uuid = 0, bool special = false, bool mini = false) {
    auto c = std::make_shared<CharacterCostumeInfo>();
    c->costumeID = kind, c->charUUID = uuid;
    c->charGrade = static_cast<Velmor::Enum::CharacterGrade>(grade);
    c->charType = static_cast<Velmor::Enum::CharacterType>(type);
    c->isSpecialCharacter = special, c->isMiniCharacter = mini;
    return c;
}

std::vector<int> Kinds(const std::vector<CharacterRef>& records) {
    std::vector<int> kinds;
    for (const auto& r : records) kinds.push_back(r->costumeID);
    return kinds;
}

constexpr int kMaterial = Velmor::Enum::LV_UP_MATERIAL;
constexpr int kMini = Velmor::Enum::MINI_CHARACTER;

// One record per kind, as the collection list gives them: owned ones carry a unique id.
std::vector<CharacterRef> Collection() {
    return {Kind(11, 1, 1, 7),
            Kind(12, 3, 1),
            Kind(21, 1, 2, 8),
            Kind(13, 3, 1, 0, true),
            Kind(91, 2, kMaterial),
            Kind(71, 2, kMini, 9, false, true),
            Kind(14, 0, 1, 10) /* grade N */,
            Kind(15, 4, 1) /* closed */,
            Kind(22, 3, 2)};
}

// Filters and modes over the same kinds: grade N and closed kinds never show; the order is
// grade, materials, specials, minis, type, kind.
TEST(BookList, FiltersModesAndOrder) {
    struct Case {
        int filter;
        E_CARD_SORT_MODE mode;
        std::vector<int> kinds;
    };
    for (const Case& c :
         {Case{0, E_CARD_SORT_MODE_ALL, {13, 12, 22, 91, 71, 11, 21}}, Case{1, E_CARD_SORT_MODE_ALL, {12, 11}},
          Case{9, E_CARD_SORT_MODE_ALL, {13, 91}}, Case{7, E_CARD_SORT_MODE_ALL, {71}},
          Case{0, E_CARD_SORT_MODE_HOLD, {71, 11, 21}}, Case{2, E_CARD_SORT_MODE_HOLD, {21}}}) {
        std::vector<int> owned;
        const auto listed = UIFriendsBook::ListedRecords(Collection(), c.filter, c.mode, true, owned, {15});
        EXPECT_EQ(Kinds(listed), c.kinds) << "filter " << c.filter << " mode " << c.mode;
    }
}

// The own book rebuilds its owned kinds from the records each time: a kind used up since the
// last refresh is owned no more. Another player's book keeps the owned list it was given.
TEST(BookList, OwnedKindsFollowTheRecords) {
    std::vector<int> owned = {12, 11};  // 12 was owned at an earlier refresh
    auto listed = UIFriendsBook::ListedRecords(Collection(), 0, E_CARD_SORT_MODE_HOLD, true, owned, {});
    EXPECT_EQ(owned, (std::vector<int>{11, 21, 71, 14}));
    EXPECT_EQ(Kinds(listed), (std::vector<int>{71, 11, 21}));

    std::vector<int> theirs = {22};
    listed = UIFriendsBook::ListedRecords(Collection(), 0, E_CARD_SORT_MODE_HOLD, false, theirs, {});
    EXPECT_EQ(theirs, (std::vector<int>{22}));
    EXPECT_EQ(Kinds(listed), (std::vector<int>{22}));
}

class Book : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 3},
            "tutorials": ["E_TUTORIAL_INDEX_START_GACHA", "E_TUTORIAL_INDEX_CHARACTER_MANAGE",
                          "E_TUTORIAL_INDEX_CHARACTER_LEVELUP"],
            "characters": [
              {"uuid": 1, "id": 90000411, "type": 1, "grade": 1, "lv": 10, "slot": "normal"},
              {"uuid": 2, "id": 90000411, "type": 1, "grade": 1, "lv": 3},
              {"uuid": 3, "id": 90002811, "type": 2, "grade": 1, "lv": 7}]}})";
    }
    void SetUp() override {
        StageScreenTest::SetUp();
        // The book lists the kinds of the character master: the shipped table's rows.
        if (auto* source = dynamic_cast<ListMasterSource*>(&MasterSource::Get())) {
            std::ifstream in(MABREL_ASSETS "/tables/character_data.csv");
            std::string line;
            std::getline(in, line);
            while (std::getline(in, line)) {
                std::vector<std::string> cells;
                std::stringstream cells_in(line);
                for (std::string cell; std::getline(cells_in, cell, ',');) cells.push_back(cell);
                if (cells.size() < 16) continue;
                auto row = std::make_shared<CharacterRow>();
                row->id = std::stoi(cells[0]), row->keyname = cells[1], row->desc = cells[3];
                row->char_type = std::stoi(cells[5]), row->rarity = std::stoi(cells[6]);
                row->lvup_material = std::stoi(cells[8]), row->special_type = std::stoi(cells[9]);
                row->main_skill = std::stoi(cells[11]), row->spinepath = cells[15];
                source->characters.rows.push_back(row);
            }
            source->characters.loaded = true;
        }
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
        UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
        Frames(2);
        ShowLobby();
    }
};

// From the collection the book lists every kind; the owned-only switch leaves the two kinds
// the player owns; closing the book brings the collection back.
TEST_F(Book, OpensFromTheCollectionAndListsOwnedKinds) {
    ASSERT_TRUE(Tap(Screen(E_UI_LAYER_MAIN, "ui_mainmenu"), "Button_MyFriends"));
    ASSERT_TRUE(RunUntil([] {
        return UICharacterManage::instance && UICharacterManage::m_bClickable &&
               !UIManager::instance()->HasPreparedUI();
    }));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(Tap(UICharacterManage::instance, "Button_FriendsBook"));
    ASSERT_TRUE(RunUntil([] { return UIFriendsBook::instance != nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(5);
    UIFriendsBook* book = UIFriendsBook::instance;
    EXPECT_GT(book->CardCount(), 10);
    // The book covers the status bar while it stands.
    EXPECT_EQ(StatusBarState::current, UIManager::kCommonHide);
    // Each live row shows the card of its index: its name, and the owned mark only on owned kinds.
    auto rows = book->GetNode()->GetComponentsInChildren<UIFriendsBookListItem>(false);
    ASSERT_FALSE(rows.empty());
    for (UIFriendsBookListItem* row : rows) {
        const FriendsBookInfo* card = book->GetFriendsBookInfo(row->Index);
        ASSERT_NE(card, nullptr) << row->Index;
        EXPECT_EQ(row->_labelName->Text(), CoreUtils::GetText(card->costumeInfo->charName)) << row->Index;
        EXPECT_EQ(row->_objAlreadyHave->ActiveSelf(), card->bAlreadyHave) << row->Index;
        EXPECT_EQ(row->_buttonCard->node().Name(), "CharCardDeck_" + std::to_string(row->Index));
    }
    ASSERT_TRUE(Tap(book, "Button_PopupList"));
    EXPECT_EQ(book->SortMode(), E_CARD_SORT_MODE_HOLD);
    ASSERT_EQ(book->CardCount(), 2);
    for (int i = 0; i < book->CardCount(); ++i) EXPECT_TRUE(book->GetFriendsBookInfo(i)->bAlreadyHave) << i;
    EXPECT_EQ(book->GetFriendsBookInfo(2), nullptr);

    ASSERT_TRUE(Tap(book, "Button_Close"));
    ASSERT_TRUE(RunUntil([] { return !UIFriendsBook::instance && UICharacterManage::instance; }));
    EXPECT_NE(StatusBarState::current, UIManager::kCommonHide);
}

// On a taller screen (4:3) the tabs keep their place under the title and the card list takes
// the extra height down to the foot, as far from it as on the design's shape.
TEST_F(Book, ATallerScreenLengthensTheList) {
    ASSERT_TRUE(Tap(Screen(E_UI_LAYER_MAIN, "ui_mainmenu"), "Button_MyFriends"));
    ASSERT_TRUE(RunUntil([] {
        return UICharacterManage::instance && UICharacterManage::m_bClickable &&
               !UIManager::instance()->HasPreparedUI();
    }));
    ASSERT_TRUE(Idle());
    for (auto [width, height] : {std::pair{1136, 640}, std::pair{1024, 768}}) {
        SCOPED_TRACE(height);
        engine::Renderer::SetScreenSize(width, height);
        Frames(2);
        ASSERT_TRUE(Tap(UICharacterManage::instance, "Button_FriendsBook"));
        ASSERT_TRUE(RunUntil([] { return UIFriendsBook::instance != nullptr; }));
        ASSERT_TRUE(Idle());
        Frames(5);
        UIFriendsBook* book = UIFriendsBook::instance;
        const engine::UIRoot* root = engine::UIRoot::Find(book->GetNode());
        ASSERT_NE(root, nullptr);
        const float screenHeight = root->ActiveHeight();
        // A point of a node in the root's pixels, measured from the screen's top.
        auto fromTop = [&](const char* name, float localY) {
            engine::Node* part = book->GetControl(name);
            const engine::Vec2 inRoot = root->GetNode()->WorldToLocal(part->LocalToWorld({0, localY}));
            return screenHeight / 2 - inRoot.y;
        };
        EXPECT_NEAR(fromTop("Anchor_Tabs", 0), 120, 1);
        auto* panel = book->GetControl("ListView")->GetComponent<engine::UIPanel>();
        const engine::Vec4 clip = panel->BaseClipRegion();
        EXPECT_NEAR(clip.w, 420 + (screenHeight - engine::UIRoot::kDesignHeight), 1);
        // The clip's top stays under the tabs and its foot keeps its distance from the screen's.
        EXPECT_NEAR(fromTop("ListView", clip.y + clip.w / 2), 602 - 420, 1);
        EXPECT_NEAR(screenHeight - fromTop("ListView", clip.y - clip.w / 2), 38, 1);
        // The taller list lays out the rows it can show: four of seven cards on 4:3.
        auto rows = book->GetNode()->GetComponentsInChildren<UIFriendsBookListItem>(false);
        EXPECT_GE(static_cast<int>(rows.size()), height == 768 ? 28 : 21);
        ASSERT_TRUE(Tap(book, "Button_Close"));
        ASSERT_TRUE(RunUntil([] { return !UIFriendsBook::instance && UICharacterManage::instance; }));
        ASSERT_TRUE(Idle());
    }
    engine::Renderer::SetScreenSize(1136, 640);
}

// A friend's profile opens that player's book: the owned-only order, no ways out to the
// player's own screens, exactly the kinds the friend owns.
TEST_F(Book, AFriendsBookListsTheFriendsKinds) {
    ASSERT_TRUE(UIPopupUserProfile::onCharacterBook);
    Velmor::Social::GetUserCharacterCollectionRes res;
    res.set_userkey("friend");
    res.add_curownedcharuids(90002811);
    res.add_collectioncharuids(90002811);
    res.add_collectioncharuids(90000411);
    res.set_charactermaxinventory(80);
    UIPopupUserProfile::onCharacterBook(res, false);
    ASSERT_TRUE(RunUntil([] { return UIFriendsBook::instance != nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(5);
    UIFriendsBook* book = UIFriendsBook::instance;
    EXPECT_FALSE(UIFriendsBook::isMyBook);
    EXPECT_EQ(book->SortMode(), E_CARD_SORT_MODE_HOLD);
    ASSERT_EQ(book->CardCount(), 1);
    EXPECT_EQ(book->GetFriendsBookInfo(0)->costumeInfo->costumeID, 90002811);
    EXPECT_FALSE(book->GetControl("TopButtons")->ActiveSelf());
    ASSERT_TRUE(Tap(book, "Button_Close"));
    ASSERT_TRUE(RunUntil([] { return !UIFriendsBook::instance; }));
}

// The own book opened over a screen that hid the status bar: the way to the collection gives
// the bar back shown (the collection lives with it), not as the book found it.
TEST_F(Book, TheCollectionFromTheBookShowsTheStatusBar) {
    UIManager::instance()->SetCommonUIState(UIManager::kCommonHide, false);
    Velmor::Social::GetUserCharacterCollectionRes res;
    res.set_userkey("me");
    res.add_curownedcharuids(90002811);
    res.add_collectioncharuids(90002811);
    res.set_charactermaxinventory(80);
    UIPopupUserProfile::onCharacterBook(res, true);
    ASSERT_TRUE(RunUntil([] { return UIFriendsBook::instance != nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(5);
    ASSERT_TRUE(Tap(UIFriendsBook::instance, "Button_CharacterManage"));
    ASSERT_TRUE(RunUntil([] { return !UIFriendsBook::instance && UICharacterManage::instance; }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(StatusBarState::current, UIManager::kCommonShow);
}

// Once the iris has closed over a closing book the back key is taken again, and may remove the
// book before its short pause ends: the iris opens all the same, and taps are taken again.
TEST_F(Book, TheIrisOpensWhenTheBookGoesDuringItsClosingPause) {
    Velmor::Social::GetUserCharacterCollectionRes res;
    res.set_userkey("friend");
    res.add_curownedcharuids(90002811);
    res.add_collectioncharuids(90002811);
    UIPopupUserProfile::onCharacterBook(res, false);
    ASSERT_TRUE(RunUntil([] { return UIFriendsBook::instance != nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(5);
    VXCommon* common = VXCommon::Existing();
    CircleSceneChangeEffect* iris = common->_circleSceneChangeEffect;
    ASSERT_TRUE(Tap(UIFriendsBook::instance, "Button_Close"));
    ASSERT_TRUE(RunUntil([&] { return iris->fadeState == FadeState::FadeIn && common->IsInputEnable(); }));
    ASSERT_TRUE(UIFriendsBook::instance);
    UIFriendsBook::instance->OnCloseUI();
    Frames(90);
    EXPECT_FALSE(UIFriendsBook::instance);
    EXPECT_EQ(iris->fadeState, FadeState::FadeOut);
    EXPECT_TRUE(common->IsInputEnable());
}

// A character shown again in the open detail popup refreshes the book beneath it: a kind the
// player came to own meanwhile is marked as owned there.
TEST_F(Book, TheDetailPopupRefreshesTheBookBeneathIt) {
    Velmor::Social::GetUserCharacterCollectionRes res;
    res.set_userkey("me");
    res.add_curownedcharuids(90000411);
    res.add_curownedcharuids(90002811);
    res.set_charactermaxinventory(80);
    UIPopupUserProfile::onCharacterBook(res, true);
    ASSERT_TRUE(RunUntil([] { return UIFriendsBook::instance != nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(5);
    UIFriendsBook* book = UIFriendsBook::instance;
    auto owned = [book](int kind) {
        for (int i = 0; i < book->CardCount(); ++i)
            if (book->GetFriendsBookInfo(i)->costumeInfo->costumeID == kind)
                return book->GetFriendsBookInfo(i)->bAlreadyHave;
        return false;
    };
    ASSERT_FALSE(owned(90002822));
    CharacterRef shown = User().GetCharacterCostumeInfoByUUID(2);
    ASSERT_TRUE(shown);
    UICharacterInfoPopup::RequestEnter(shown, E_FRIENDSINFO_POPUP_MODE_COLLECTION, true, true, nullptr);
    ASSERT_TRUE(RunUntil([] { return UICharacterInfoPopup::instance != nullptr; }));
    Frames(1);

    Velmor::Character::CharacterIncreasePush push;
    auto* c = push.add_characters();
    c->set_itemuuid(40), c->set_itemuid(90002822), c->set_lv(1);
    c->set_type(Velmor::Enum::WENNA_CHARACTER), c->set_grade(Velmor::Enum::B);
    User().IncreaseCharacter(push);
    EXPECT_FALSE(owned(90002822));
    UICharacterInfoPopup::RequestEnter(shown, E_FRIENDSINFO_POPUP_MODE_COLLECTION, true, true, nullptr);
    Frames(1);
    EXPECT_TRUE(owned(90002822));
}

// A tap on a card of the own book opens its detail popup, as a book entry, with one click sound.
TEST_F(Book, ACardTapOpensItsEntryWithOneClick) {
    ASSERT_TRUE(Tap(Screen(E_UI_LAYER_MAIN, "ui_mainmenu"), "Button_MyFriends"));
    ASSERT_TRUE(RunUntil([] {
        return UICharacterManage::instance && UICharacterManage::m_bClickable &&
               !UIManager::instance()->HasPreparedUI();
    }));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(Tap(UICharacterManage::instance, "Button_FriendsBook"));
    ASSERT_TRUE(RunUntil([] { return UIFriendsBook::instance != nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(5);
    UIFriendsBook* book = UIFriendsBook::instance;
    SoundLog log;
    auto count = [&log](const char* name) { return std::count(log.played.begin(), log.played.end(), name); };
    ASSERT_TRUE(TapNode(book->GetNode()->FindDeep("CharCardDeck_0", true)));
    ASSERT_TRUE(RunUntil([] { return UICharacterInfoPopup::instance != nullptr; }));
    EXPECT_EQ(count("sfx_003-01"), 1);
    EXPECT_EQ(UICharacterInfoPopup::m_ePopupMode, E_FRIENDSINFO_POPUP_MODE_COLLECTION);
    EXPECT_EQ(UICharacterInfoPopup::cardInfo, book->GetFriendsBookInfo(0)->costumeInfo);
}

}  // namespace
