// The heart-request popup over its real template and the local server: the friends' rows and
// the question name a friend by the first five characters of a longer name, and a list that
// never comes gives the popup back without claiming the player has no friends.

#include "content/Social.pb.h"
#include "engine/ui/label.h"
#include "game/app/vx_common.h"
#include "game/platform/user_profile_manager.h"
#include "game/social/ui_friend_gifts.h"
#include "stage_screen_fixture.h"

namespace {

class HeartRequest : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 12, "lastStage": 12, "purse": {"gem": 50, "hp": 2}},
            "friends": [{"userKey": "friend-rowena", "name": "Rowena", "stage": 9},
                        {"userKey": "friend-pia", "name": "Pia", "stage": 7}])" +
               Errors() + "}";
    }
    virtual std::string Errors() const { return ""; }

    void SetUp() override {
        StageScreenTest::SetUp();
        Velmor::Social::FriendUserProfileSyncPush friends;
        for (auto [key, name] : {std::pair{"friend-rowena", "Rowena"}, {"friend-pia", "Pia"}}) {
            auto* p = friends.add_frienduserprofiles();
            p->set_userkey(key);
            p->set_displayname(name);
            p->set_ispublicpi(true);
        }
        UserProfileManager::instance().InitFenwaProfile(friends);
    }
    UIRequestHeart* Open(bool idle = true) {
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_RequestHeart", E_UI_CREATE_MODE_ADDITIVE, true);
        if (idle) EXPECT_TRUE(Idle());
        Frames(30);
        return dynamic_cast<UIRequestHeart*>(Popup("UI_RequestHeart"));
    }
    engine::Node* RowNode(UIBase* popup, int slot) {
        return popup->GetNode()->FindDeep("FriendDeck_" + std::to_string(slot), true);
    }
    std::string RowName(UIBase* popup, int slot) {
        engine::Node* row = RowNode(popup, slot);
        engine::Node* label = row ? row->FindDeep("Label_UserName", true) : nullptr;
        auto* l = label ? label->GetComponent<engine::UILabel>() : nullptr;
        return l ? l->Text() : "<none>";
    }
};

TEST_F(HeartRequest, ALongNameShowsItsFirstFiveCharactersOnTheRowAndInTheQuestion) {
    UIRequestHeart* popup = Open();
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->RowCount(), 2);
    EXPECT_FALSE(Shown(popup, "Label_Empty"));
    int rowena = popup->Row(0)->userKey == "friend-rowena" ? 0 : 1;
    EXPECT_EQ(RowName(popup, rowena), "Rowen...");
    EXPECT_EQ(RowName(popup, 1 - rowena), "Pia");
    engine::Node* row = RowNode(popup, rowena);
    ASSERT_TRUE(row);
    ASSERT_TRUE(TapNode(row->FindDeep("Button_Request", true)));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), "Ask Rowen... for a heart?");
}

class HeartRequestListFails : public HeartRequest {
protected:
    std::string Errors() const override {
        return R"(, "errors": [{"request": "Velmor.Social.GetUnableRequstHPUsersReq", "error": "INVALID_USER_KEY",
                                 "times": 1}])";
    }
};

// The request layer tells the player; the popup drops its loading mark and lock, and its
// "no friends" note stays hidden, for the player has friends.
TEST_F(HeartRequestListFails, TheLockGoesAndTheNoFriendsNoteStaysHidden) {
    UIRequestHeart* popup = Open(false);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(popup->RowCount(), 0);
    EXPECT_FALSE(Shown(popup, "Label_Empty"));
    EXPECT_TRUE(root->IsInputEnable());
}

}  // namespace
