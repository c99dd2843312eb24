// The profile card over its real template and the local server: a friend's long name cut after
// nine characters, a badge id the table lacks drawn as the bare badge, the title tag moving the
// numbers down, the buttons of another player's card, the shelf of the characters on show, and a
// visit that cannot be started twice from one card.

#include <tuple>
#include <utility>
#include <vector>

#include "content/Social.pb.h"
#include "engine/physics/collider.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/app/vx_common.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/social/ui_popup_user_profile.h"
#include "stage_screen_fixture.h"

namespace {

class ProfileCard : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 12, "lastStage": 12},
            "friends": [{"userKey": "friend-max", "name": "Maximilian", "stage": 44, "badge": 99},
                        {"userKey": "friend-pia", "name": "Pia", "stage": 7, "badge": 2,
                         "titleTag": 70000002},
                        {"userKey": "friend-ida", "name": "Ida", "stage": 30,
                         "characters": [90002864, 90000411, 90009999]}]})";
    }
    void SetUp() override {
        StageScreenTest::SetUp();
        Velmor::Social::FriendUserProfileSyncPush friends;
        for (auto [key, name] : {std::pair{"friend-max", "Maximilian"}, {"friend-pia", "Pia"}, {"friend-ida", "Ida"}}) {
            auto* p = friends.add_frienduserprofiles();
            p->set_userkey(key);
            p->set_displayname(name);
            p->set_ispublicpi(true);
        }
        UserProfileManager::instance().InitFenwaProfile(friends);
        // The rows of the badge and title tables that the card reads, as the content holds them.
        auto& masters = SQLiteDataManager::instance();
        auto* badges = masters.GetMasterData<BadgedataMaster>();
        if (!badges) badges = masters.RegistMasterData<BadgedataMaster>();
        for (int id : {1, 2, 3}) {
            auto badge = std::make_shared<BadgedataSQLData>();
            badge->id = id;
            badges->GetDataList().Set(id, badge);
        }
        auto* titles = masters.GetMasterData<TitledataMaster>();
        if (!titles) titles = masters.RegistMasterData<TitledataMaster>();
        auto title = std::make_shared<TitledataSQLData>();
        title->id = 70000002;
        title->spritetag_name = "title_tag_sky";
        title->bonusdeco_name = "text_title_tag_builder";
        titles->GetDataList().Set(title->id, title);
        auto* characters = masters.GetMasterData<CharacterdataMaster>();
        if (!characters) characters = masters.RegistMasterData<CharacterdataMaster>();
        for (auto [id, rarity, art] : {std::tuple{90002864, 4, "chara_fox"}, {90000411, 1, "chara_bear"}}) {
            auto row = std::make_shared<CharacterdataSQLData>();
            row->id = id, row->rarity = rarity, row->spinepath = art;
            characters->GetDataList().Set(id, row);
        }
    }
    void TearDown() override {
        SQLiteDataManager::instance().UnInit();
        StageScreenTest::TearDown();
    }
    UIPopupUserProfile* OpenCard(const std::string& userKey) {
        UIPopupUserProfile::OpenArgs args;
        args.userKey = userKey;
        UIPopupUserProfile::Open(args);
        EXPECT_TRUE(Idle());
        Frames(30);
        return dynamic_cast<UIPopupUserProfile*>(Popup("UI_PopupUserProfile"));
    }
    std::string SpriteOf(UIBase* card, const char* name) { return SpriteOf(card->GetControl(name)); }
    static std::string SpriteOf(engine::Node* root, const char* name) { return SpriteOf(root->FindDeep(name, true)); }
    static std::string SpriteOf(engine::Node* node) {
        auto* sprite = node ? node->GetComponent<engine::UISprite>() : nullptr;
        return sprite ? sprite->SpriteName() : "<none>";
    }
    void CloseCard(UIBase* card) {
        ASSERT_TRUE(Tap(card, "Button_Close", 30));
        ASSERT_EQ(Popup("UI_PopupUserProfile"), nullptr);
    }
};

// Another player's card: the name cut after nine characters, a badge id that is no row of the
// badge table drawn as the bare badge, the title tag (when there is one) moving the numbers down,
// and the visit and character-book buttons in place of the own card's.
TEST_F(ProfileCard, NameBadgeAndTitleOfAFriendsCard) {
    struct Case {
        std::string userKey, name, badge, title;
    };
    for (const Case& c : {Case{"friend-max", "Maximilia...", "badge_set_0", ""},
                          Case{"friend-pia", "Pia", "badge_set_2", "title_tag_sky"}}) {
        SCOPED_TRACE(c.userKey);
        UIPopupUserProfile* card = OpenCard(c.userKey);
        ASSERT_TRUE(card);
        EXPECT_FALSE(card->IsOwnCard());
        EXPECT_EQ(Text(card, "Label_UserName"), c.name);
        EXPECT_EQ(SpriteOf(card, "Sprite_BadgeIcon"), c.badge);
        const bool titled = !c.title.empty();
        EXPECT_EQ(Shown(card, "Sprite_TitleTag"), titled);
        if (titled) EXPECT_EQ(SpriteOf(card, "Sprite_TitleTag"), c.title);
        EXPECT_EQ(card->GetControl("CharacterInfoTable")->LocalPosition(), engine::Vec3(-112, titled ? 125 : 139, 0));
        for (const char* mine : {"Button_Confirm", "Button_ChangeProfile", "Button_ChangeBadge"})
            EXPECT_FALSE(Shown(card, mine)) << mine;
        for (const char* theirs : {"Button_VisitTown", "Button_ShowFriends"})
            EXPECT_TRUE(Shown(card, theirs)) << theirs;
        CloseCard(card);
    }
}

// The shelf holds one copy of the hidden original per character on show, in the server's order,
// each on its grade's shelf (a kind the table lacks on the plain one); a player who shows none
// gets the bare grid and nothing in its place.
TEST_F(ProfileCard, TheShelfHoldsTheCharactersOnShow) {
    struct Case {
        std::string userKey;
        std::vector<std::pair<std::string, std::string>> shelf;  // icon, shelf
    };
    for (const Case& c : {Case{"friend-pia", {}}, Case{"friend-ida",
                                                       {{"chara_fox_icon", "img_friendsInfo_shelf_s"},
                                                        {"chara_bear_icon", "img_friendsInfo_shelf_c"},
                                                        {"icon_version_error", "img_friendsInfo_shelf_no"}}}}) {
        SCOPED_TRACE(c.userKey);
        UIPopupUserProfile* card = OpenCard(c.userKey);
        ASSERT_TRUE(card);
        EXPECT_FALSE(Shown(card, "CharacterGroupOri"));
        engine::Node* grid = card->GetControl("Grid_Character");
        ASSERT_TRUE(grid);
        std::vector<std::pair<std::string, std::string>> shown;
        for (const auto& child : grid->Children())
            if (child->ActiveSelf())
                shown.emplace_back(SpriteOf(child.get(), "Texture_Char"), SpriteOf(child.get(), "Sprite_Shelf"));
        EXPECT_EQ(shown, c.shelf);
        // Under the grid only its backing stands: the card adds no line of its own.
        for (const auto& child : card->GetNode()->Children())
            if (child.get() != grid && child->ActiveSelf() && child->GetComponent<engine::UILabel>())
                EXPECT_NE(child->LocalPosition().y, grid->LocalPosition().y) << child->Name();
        CloseCard(card);
    }
}

// The first tap turns the button's collider off before the card goes, so a second tap on the
// closing card starts nothing.
TEST_F(ProfileCard, AVisitIsAskedOnceAndTheCardCloses) {
    UIPopupUserProfile* card = OpenCard("friend-pia");
    ASSERT_TRUE(card);
    engine::Node* visit = card->GetControl("Button_VisitTown");
    ASSERT_TRUE(visit);
    engine::Ref<engine::Node> held(visit);
    card->OnClicked(visit, 0);
    if (held) EXPECT_FALSE(held->GetComponent<engine::Collider>()->Enabled());
    Frames(30);
    EXPECT_EQ(Popup("UI_PopupUserProfile"), nullptr);
}

}  // namespace
