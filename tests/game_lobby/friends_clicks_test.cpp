// The friends' screens over their real templates and the local server, pressed as a finger
// presses: each button is heard once per press, the click every screen plays, and still does
// its work: the leaderboard's tabs and the buttons of its rows (a friend's portrait and heart, the
// invite row), the profile cards with the character book, a shelf character's card and the
// visit, the photo and badge inventories, the heart-request and daily gift popups, and the
// questions they ask.

#include <algorithm>
#include <string>
#include <vector>

#include "content/Social.pb.h"
#include "engine/core/node.h"
#include "game/characters/screens/ui_friends_book.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/social/ui_popup_user_profile.h"
#include "game/social/ui_ranking_list.h"
#include "game_ui/sound_log.h"
#include "stage_screen_fixture.h"

namespace {

constexpr const char* kClick = "sfx_003-01";

class FriendsClicks : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 12, "lastStage": 12, "purse": {"gem": 50, "hp": 5}},
            "friends": [{"userKey": "friend-pia", "name": "Pia", "stage": 40, "characters": [90000411]}]})";
    }
    // The kind on the friend's shelf, as the character table holds it.
    void AddMasterRows(ListMasterSource& source) const override {
        auto row = std::make_shared<CharacterRow>();
        row->id = 90000411, row->keyname = "text_character_name_kobble_basic";
        row->desc = "text_character_desc_kobble_basic", row->char_type = 1, row->rarity = 1;
        row->main_skill = 10001, row->spinepath = "chara_bear";
        source.characters.rows.push_back(row);
        source.characters.loaded = true;
    }
    void SetUp() override {
        StageScreenTest::SetUp();
        Velmor::Social::FriendUserProfileSyncPush friends;
        auto* p = friends.add_frienduserprofiles();
        p->set_userkey("friend-pia");
        p->set_displayname("Pia");
        p->set_ispublicpi(true);
        UserProfileManager::instance().InitFenwaProfile(friends);
    }
    UIRankingList* OpenBoard() {
        UIRankingList::m_eFriendsListTab = E_FRIENDSLIST_TAB_STAGE;
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_RankingList", E_UI_CREATE_MODE_ADDITIVE);
        if (!Idle()) return nullptr;
        Frames(30);
        return UIRankingList::instance;
    }
    // A button of the shown row of that player.
    engine::Node* RowButton(UIRankingList* board, const std::string& userKey, const char* button) {
        engine::Node* row = board->GetFriendListItem(userKey);
        return row ? row->FindDeep(button, true) : nullptr;
    }
    // The click sounds one press makes, or -1 when the button is not there to press.
    int Clicks(engine::Node* button) {
        SoundLog log;
        if (!TapNode(button)) return -1;
        return static_cast<int>(std::count(log.played.begin(), log.played.end(), kClick));
    }
    int Clicks(UIBase* screen, const char* button) { return Clicks(screen ? screen->GetControl(button) : nullptr); }
    // The popup of that template once it has opened and settled.
    UIBase* Opened(const char* name) {
        if (!RunUntil([this, name] { return Popup(name) != nullptr; }) || !Idle()) return nullptr;
        Frames(30);
        return Popup(name);
    }
    bool Gone(const char* name) {
        return RunUntil([this, name] { return Popup(name) == nullptr; }) && Idle() && (Frames(30), true);
    }
    // A finger pressed on one node, moved in small steps to where another stands and lifted,
    // then the list left to settle.
    bool FingerDrag(engine::Node* from, engine::Node* to) {
        if (!from || !to) return false;
        AwaitInput();
        const engine::Vec2 a = ScreenPoint(from), b = ScreenPoint(to);
        constexpr int kSteps = 12;
        engine::Input::InjectPointerMove(a);
        Frames(1);
        engine::Input::InjectPointerButton(0, true, a);
        Frames(1);
        for (int i = 1; i <= kSteps; ++i) {
            engine::Input::InjectPointerMove(a + (b - a) * (static_cast<float>(i) / kSteps));
            Frames(1);
        }
        engine::Input::InjectPointerButton(0, false, b);
        Frames(90);
        return true;
    }
};

TEST_F(FriendsClicks, EveryButtonOfTheFriendsScreensIsHeardOncePerPress) {
    // The heart-request popup: a friend's ask, its question's close, the popup's close.
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_RequestHeart", E_UI_CREATE_MODE_ADDITIVE, true);
    UIBase* ask = Opened("UI_RequestHeart");
    ASSERT_TRUE(ask);
    engine::Node* deck = ask->GetNode()->FindDeep("FriendDeck_0", true);
    ASSERT_TRUE(deck);
    EXPECT_EQ(Clicks(deck->FindDeep("Button_Request", true)), 1);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    EXPECT_EQ(Clicks(TopMessage(), "Close_Button"), 1);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }));
    Frames(30);
    EXPECT_EQ(Clicks(ask, "Button_Close"), 1);
    ASSERT_TRUE(Gone("UI_RequestHeart"));

    // The daily gift popup: a friend's gift, its question's OK, and the close, which asks no
    // more once a gift went.
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_FriendsGift", E_UI_CREATE_MODE_ADDITIVE, true);
    UIBase* gift = Opened("UI_FriendsGift");
    ASSERT_TRUE(gift);
    engine::Node* row = gift->GetNode()->FindDeep("Button_List_0", true);
    ASSERT_TRUE(row);
    EXPECT_EQ(Clicks(row->FindDeep("Button_SendGift", true)), 1);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    EXPECT_EQ(Clicks(TopMessage(), "Confirm_Button"), 1);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }) && Idle());
    Frames(30);
    EXPECT_EQ(Clicks(gift, "Button_Close"), 1);
    ASSERT_TRUE(Gone("UI_FriendsGift"));

    UIRankingList* board = OpenBoard();
    ASSERT_TRUE(board);
    for (const char* tab : {"Button_DecoPointTab", "Button_BadgeTab", "Button_StageTab"}) {
        EXPECT_EQ(Clicks(board, tab), 1) << tab;
        ASSERT_TRUE(Idle());
        Frames(30);
    }

    // A friend's portrait opens the friend's card; the card's way to the character book.
    EXPECT_EQ(Clicks(RowButton(board, "friend-pia", "PortraitGroup")), 1);
    UIBase* card = Opened("UI_PopupUserProfile");
    ASSERT_TRUE(card);
    EXPECT_EQ(Clicks(card, "Button_ShowFriends"), 1);
    ASSERT_TRUE(RunUntil([] { return UIFriendsBook::instance != nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(30);
    for (const char* tab : {"Button_CharSelect_1", "Button_CharSortAll", "Button_PopupList", "Button_Close"}) {
        EXPECT_EQ(Clicks(UIFriendsBook::instance, tab), 1) << tab;
        Frames(10);
    }
    ASSERT_TRUE(RunUntil([] { return UIFriendsBook::instance == nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(30);
    // A character on the friend's shelf opens its card, whose OK closes it.
    EXPECT_EQ(Clicks(card->GetControl("Grid_Character")->FindDeep("Button_Character", true)), 1);
    UIBase* info = Opened("UI_PopupFriendsInfo");
    ASSERT_TRUE(info);
    EXPECT_EQ(Clicks(info, "Button_OK"), 1);
    ASSERT_TRUE(Gone("UI_PopupFriendsInfo"));
    EXPECT_EQ(Clicks(card, "Button_Close"), 1);
    ASSERT_TRUE(Gone("UI_PopupUserProfile"));

    // The heart asks first and tells when it is given; the popups' own buttons are heard once
    // too.
    EXPECT_EQ(Clicks(RowButton(board, "friend-pia", "Button_SendHeart")), 1);
    for (const char* answer : {"Rhs", "Confirm_Button"}) {
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; })) << answer;
        Frames(30);
        EXPECT_EQ(Clicks(TopMessage(), answer), 1) << answer;
        ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }) && Idle()) << answer;
        Frames(30);
    }
    const auto& rows = board->rows();
    auto pia =
        std::find_if(rows.begin(), rows.end(), [](const RankingListInfo& r) { return r.userKey == "friend-pia"; });
    ASSERT_NE(pia, rows.end());
    EXPECT_TRUE(pia->unableGiveHpUser);

    // The own card, as its openers fill it, and its two inventories, whose close buttons make
    // no sound of the base's.
    UIPopupUserProfile::ProfileInfo = {};
    UIPopupUserProfile::ProfileInfo.profile.set_userkey(PlatformManager::instance().userKey());
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_PopupUserProfile", E_UI_CREATE_MODE_ADDITIVE, true);
    auto* own = dynamic_cast<UIPopupUserProfile*>(Opened("UI_PopupUserProfile"));
    ASSERT_TRUE(own && own->IsOwnCard());
    card = own;
    const struct {
        const char* button;
        const char* inventory;
    } kInventories[] = {{"Button_ChangeBadge", "UI_BadgeInventory"}, {"Button_ChangeProfile", "UI_ProfileInventory"}};
    for (const auto& c : kInventories) {
        EXPECT_EQ(Clicks(card, c.button), 1) << c.button;
        UIBase* inventory = Opened(c.inventory);
        ASSERT_TRUE(inventory) << c.inventory;
        EXPECT_EQ(Clicks(inventory, "Button_Close"), 0) << c.inventory;
        ASSERT_TRUE(Gone(c.inventory));
    }
    EXPECT_EQ(Clicks(card, "Button_Confirm"), 1);
    ASSERT_TRUE(Gone("UI_PopupUserProfile"));

    // The last row, scrolled into view, invites; the invite screen's close plays nothing of the
    // base's either.
    board->RefreshFriendsList("InviteButton");
    Frames(30);
    EXPECT_EQ(Clicks(RowButton(board, "InviteButton", "Button_Invite")), 1);
    UIBase* invite = Opened("UI_FriendsInvite");
    ASSERT_TRUE(invite);
    EXPECT_EQ(Clicks(invite, "Button_Close"), 0);
    ASSERT_TRUE(Gone("UI_FriendsInvite"));

    // Back at its top, dragged there as a finger drags it (the lesson's jump only moves on down
    // the list): the first non-player row down to where the invite row stood. The board's first
    // row takes taps again: a visit from the friend's card.
    ASSERT_TRUE(FingerDrag(board->GetFriendListItem("NPC_CLOUD_ROBOT"), board->GetFriendListItem("InviteButton")));
    EXPECT_EQ(Clicks(RowButton(board, "friend-pia", "PortraitGroup")), 1);
    card = Opened("UI_PopupUserProfile");
    ASSERT_TRUE(card);
    EXPECT_EQ(Clicks(card, "Button_VisitTown"), 1);
    ASSERT_TRUE(Gone("UI_PopupUserProfile"));
    // The board's own close, last.
    EXPECT_EQ(Clicks(board, "Button_Close"), 1);
    ASSERT_TRUE(Gone("UI_RankingList"));
}

// A board of thirty friends holds only the rows in view and hands them on as it scrolls.
class ManyFriendsClicks : public FriendsClicks {
protected:
    static std::string Key(int i) { return "friend-" + std::to_string(10 + i); }
    std::string ScenarioJson() const override {
        std::string friends;
        for (int i = 0; i < 30; ++i)
            friends += (i ? "," : "") + std::string(R"({"userKey": ")") + Key(i) + R"(", "name": "Friend )" +
                       std::to_string(i + 1) + R"(", "stage": )" + std::to_string(90 - 3 * i) + "}";
        return R"({"player": {"stage": 12, "lastStage": 12, "purse": {"gem": 50, "hp": 5}}, "friends": [)" + friends +
               "]}";
    }
    void SetUp() override {
        FriendsClicks::SetUp();
        Velmor::Social::FriendUserProfileSyncPush friends;
        for (int i = 0; i < 30; ++i) {
            auto* p = friends.add_frienduserprofiles();
            p->set_userkey(Key(i));
            p->set_displayname("Friend " + std::to_string(i + 1));
            p->set_ispublicpi(true);
        }
        UserProfileManager::instance().InitFenwaProfile(friends);
    }
    // The rows' indices that have a row object now, in the list's order.
    std::vector<int> Held(UIRankingList* board) {
        std::vector<int> held;
        for (int i = 0; i < static_cast<int>(board->rows().size()); ++i)
            if (board->GetFriendListItem(board->rows()[i].userKey)) held.push_back(i);
        return held;
    }
    // One finger stroke over the rows well inside the view, two rows long: up the list
    // (towards its end) or down it.
    bool Stroke(UIRankingList* board, bool towardsEnd) {
        const std::vector<int> held = Held(board);
        if (held.size() < 4) return false;
        auto row = [&](int i) { return board->GetFriendListItem(board->rows()[i].userKey); };
        const int inner = held[1], outer = held[held.size() - 2];
        return towardsEnd ? FingerDrag(row(outer), row(inner)) : FingerDrag(row(inner), row(outer));
    }
};

// Dragged by a finger to the invite row and back to the top, the board's row objects each
// showed other players on the way; a tap on a portrait or a heart still reaches the player its
// row shows now, and the invite row's button the invite screen.
TEST_F(ManyFriendsClicks, ARowHandedOnByTheScrollTakesTheTapsOfThePlayerItShows) {
    UIRankingList* board = OpenBoard();
    ASSERT_TRUE(board);
    ASSERT_EQ(board->GetListCount(), 34);
    for (int i = 0; i < 30 && !board->GetFriendListItem(UIRankingList::kInviteKey); ++i)
        ASSERT_TRUE(Stroke(board, true));
    EXPECT_EQ(Clicks(RowButton(board, UIRankingList::kInviteKey, "Button_Invite")), 1);
    UIBase* invite = Opened("UI_FriendsInvite");
    ASSERT_TRUE(invite);
    EXPECT_EQ(Clicks(invite, "Button_Close"), 0);
    ASSERT_TRUE(Gone("UI_FriendsInvite"));

    for (int i = 0; i < 30 && Held(board).front() != 0; ++i) ASSERT_TRUE(Stroke(board, false));
    ASSERT_EQ(Held(board).front(), 0);
    // The second row: its object stood far down the list a moment ago.
    const std::string second = board->rows()[1].userKey;
    EXPECT_EQ(Clicks(RowButton(board, second, "PortraitGroup")), 1);
    UIBase* card = Opened("UI_PopupUserProfile");
    ASSERT_TRUE(card);
    EXPECT_EQ(UIPopupUserProfile::ProfileInfo.profile.userkey(), second);
    EXPECT_EQ(Clicks(card, "Button_Close"), 1);
    ASSERT_TRUE(Gone("UI_PopupUserProfile"));

    const std::string third = board->rows()[2].userKey;
    EXPECT_EQ(Clicks(RowButton(board, third, "Button_SendHeart")), 1);
    for (const char* answer : {"Rhs", "Confirm_Button"}) {
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; })) << answer;
        Frames(30);
        EXPECT_EQ(Clicks(TopMessage(), answer), 1) << answer;
        ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }) && Idle()) << answer;
        Frames(30);
    }
    for (const auto& row : board->rows()) EXPECT_EQ(row.unableGiveHpUser, row.userKey == third) << row.userKey;
}

}  // namespace
