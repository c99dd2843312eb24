// The heart-request popup over its real template and the local server: the friends' rows and
// the question name a friend by the first five characters of a longer name, and a list that
// never comes gives the popup back without claiming the player has no friends, a refused ask
// leaves its row dimmed, and the ask button's heart keeps clear of its word in every
// language. The daily gift
// popup over the same server: today's gift and its bare count, the close that asks before a
// gift, a friend at the day's most refused with the row left open, a gift that dims its row.

#include <algorithm>

#include "content/Social.pb.h"
#include "engine/physics/collider.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/app/vx_common.h"
#include "game/platform/user_profile_manager.h"
#include "game/social/ui_friend_gifts.h"
#include "game/ui/yu_utils.h"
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
    UIMessagePopup* ask = TopMessage();
    EXPECT_EQ(Text(ask, "Label_Message"), "Ask Rowen... for a heart?");
    // A small question: one OK and the close button, which gives the row's button back.
    EXPECT_TRUE(Shown(ask, "Confirm_Button"));
    EXPECT_TRUE(Shown(ask, "Close_Button"));
    EXPECT_FALSE(Shown(ask, "Lhs"));
    auto* collider = row->FindDeep("Button_Request", true)->GetComponent<engine::Collider>();
    ASSERT_TRUE(collider);
    EXPECT_FALSE(collider->Enabled());
    Frames(30);
    ASSERT_TRUE(Tap(ask, "Close_Button"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }));
    EXPECT_TRUE(collider->Enabled());
    EXPECT_FALSE(popup->Row(rowena)->bSentHeart);
}

// The ask button's heart and word keep a gap in every language, and the word stays on the
// button short of its round end.
TEST_F(HeartRequest, TheAskButtonsHeartKeepsAGapFromItsWordInEveryLanguage) {
    UIRequestHeart* popup = Open();
    ASSERT_TRUE(popup);
    engine::Node* row = RowNode(popup, 0);
    ASSERT_TRUE(row);
    engine::Node* button = row->FindDeep("Button_Request", true);
    engine::Node* heart = row->FindDeep("Sprite_RequestHeart", true);
    engine::Node* word = row->FindDeep("Label_Request", true);
    ASSERT_TRUE(button && heart && word);
    auto* label = word->GetComponent<engine::UILabel>();
    const float heartRight = heart->LocalPosition().x + heart->GetComponent<engine::UIWidget>()->Size().x / 2;
    const float buttonRight = button->GetComponent<engine::UIWidget>()->Size().x / 2;
    for (const char* language : {"EN", "JP", "TW", "KR"}) {
        YUUtils::s_languageSource = [language] { return std::string(language); };
        label->SetText(YUUtils::GetText("TEXT_REQUEST_HEART_2"));
        const float half = label->PrintedSize().x / 2;
        EXPECT_GE(word->LocalPosition().x - half - heartRight, 4) << language << " " << label->Text();
        EXPECT_LE(word->LocalPosition().x + half, buttonRight - 8) << language << " " << label->Text();
    }
    YUUtils::s_languageSource = [] { return std::string("EN"); };
}

// An ask that goes through dims the row and pops its balloon inside the list, the word in the
// balloon's body above its tail and within its width, in every language.
TEST_F(HeartRequest, AnAnsweredAskPopsItsBalloonWithTheWordInItsBody) {
    UIRequestHeart* popup = Open();
    ASSERT_TRUE(popup);
    engine::Node* row = RowNode(popup, 0);
    ASSERT_TRUE(row);
    ASSERT_TRUE(TapNode(row->FindDeep("Button_Request", true)));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(Idle());
    Frames(30);  // the balloon's pop
    EXPECT_TRUE(popup->Row(0)->bSentHeart);
    engine::Node* balloon = row->FindDeep("Sprite_RequestBG", true);
    engine::Node* word = row->FindDeep("Label_RequestAlert", true);
    ASSERT_TRUE(balloon && word && balloon->ActiveInHierarchy());
    EXPECT_GT(word->LocalPosition().y, balloon->LocalPosition().y);
    // Its top stands clear of the band where the list's edge fades out, on the first line too.
    auto* clip = popup->GetControl("FriendListView")->GetComponent<engine::UIPanel>();
    ASSERT_TRUE(clip);
    float top = -1e9f;
    for (engine::Vec2 p : balloon->GetComponent<engine::UIWidget>()->WorldCorners())
        top = std::max(top, clip->node().WorldToLocal(p).y);
    EXPECT_LT(top, clip->FinalClipRegion().Max().y - clip->ClipSoftness().y);
    auto* label = word->GetComponent<engine::UILabel>();
    for (const char* language : {"EN", "JP", "TW", "KR"}) {
        YUUtils::s_languageSource = [language] { return std::string(language); };
        label->SetText(YUUtils::GetText("TEXT_REQUEST_HEART_4"));
        EXPECT_LE(label->PrintedSize().x, balloon->GetComponent<engine::UIWidget>()->Size().x - 16) << language;
    }
    YUUtils::s_languageSource = [] { return std::string("EN"); };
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

class HeartRequestAskFails : public HeartRequest {
protected:
    std::string Errors() const override {
        return R"(, "errors": [{"request": "Velmor.Social.RequestHPGiftReq", "error": "INVALID_USER_KEY",
                                 "times": 1}])";
    }
};

// A refused ask is not taken back on the row: it stays dimmed and untappable, also when drawn
// again, until the popup opens again, while the popup takes clicks again, its close included,
// once the request's message is closed.
TEST_F(HeartRequestAskFails, ARefusedAskLeavesTheRowDimmedAndThePopupClosable) {
    UIRequestHeart* popup = Open();
    ASSERT_TRUE(popup);
    engine::Node* row = RowNode(popup, 0);
    ASSERT_TRUE(row);
    engine::Node* button = row->FindDeep("Button_Request", true);
    ASSERT_TRUE(TapNode(button));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));  // the request's own message
    Frames(30);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(popup->Row(0)->bSentHeart);
    EXPECT_TRUE(root->IsInputEnable());
    // Drawn again, as a row scrolled out and back is, it is still dimmed.
    for (bool redrawn : {false, true}) {
        if (redrawn) {
            popup->RefreshFriendsList();
            Frames(5);
            ASSERT_TRUE(RowNode(popup, 0));
            button = RowNode(popup, 0)->FindDeep("Button_Request", true);
        }
        EXPECT_FALSE(button->GetComponent<engine::Collider>()->Enabled()) << redrawn;
        auto* sprite = button->GetComponent<engine::UISprite>();
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->SpriteName(), "btn_dim_small") << redrawn;
    }
    Frames(30);  // the request's message closes
    ASSERT_TRUE(Tap(popup, "Button_Close", 10));
    EXPECT_EQ(Popup("UI_RequestHeart"), nullptr);
}

class FriendsGift : public HeartRequest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 12, "lastStage": 12},
            "friends": [{"userKey": "friend-rowena", "name": "Rowena", "stage": 9, "giftsReceived": 5},
                        {"userKey": "friend-pia", "name": "Pia", "stage": 7}])" +
               Errors() + "}";
    }
    UIFriendsGift* OpenGift(bool idle = true) {
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_FriendsGift", E_UI_CREATE_MODE_ADDITIVE, true);
        if (idle) EXPECT_TRUE(Idle());
        Frames(30);
        return dynamic_cast<UIFriendsGift*>(Popup("UI_FriendsGift"));
    }
    engine::Node* SendButton(UIBase* popup, int slot) {
        engine::Node* row = popup->GetNode()->FindDeep("Button_List_" + std::to_string(slot), true);
        return row ? row->FindDeep("Button_SendGift", true) : nullptr;
    }
    bool Answer(const char* button) {
        if (!RunUntil([this] { return TopMessage() != nullptr; })) return false;
        Frames(30);
        return Tap(TopMessage(), button) && RunUntil([this] { return TopMessage() == nullptr; }) && Idle() &&
               (Frames(30), true);
    }
};

TEST_F(FriendsGift, TheDaysGiftGoesOncePerFriendAndTheCloseAsksOnlyBeforeOne) {
    UIFriendsGift* popup = OpenGift();
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->RowCount(), 2);
    EXPECT_TRUE(Shown(popup, "Reward"));
    // The count stands alone under the gift's picture: no sign before it.
    const std::string count = Text(popup, "RewardCount");
    EXPECT_FALSE(count.empty());
    EXPECT_TRUE(std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; })) << count;
    // It stands between the slot's frame and the gift's name, under the picture's middle.
    {
        engine::Node* reward = popup->GetNode()->FindDeep("Reward", true);
        const auto bounds = [reward](const char* name) {
            return engine::RelativeWidgetBounds(*reward, *reward->FindDeep(name, true));
        };
        const engine::Rect slot = bounds("Sprite_RewardSlot"), label = bounds("RewardCount"),
                           name = bounds("RewardName");
        EXPECT_LE(label.Max().y, slot.y);
        EXPECT_GE(label.y, name.Max().y);
        EXPECT_NEAR(label.x + label.width / 2, slot.x + slot.width / 2, 1.0f);
    }
    EXPECT_EQ(Text(popup, "Label_Desc (3)"), "");

    // Closing before any gift asks first; the cancel keeps the popup.
    ASSERT_TRUE(Tap(popup, "Button_Close"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_friends_gift_10"));
    // The popup's questions are small ones: one OK and the close button.
    EXPECT_TRUE(Shown(TopMessage(), "Close_Button"));
    EXPECT_FALSE(Shown(TopMessage(), "Lhs"));
    ASSERT_TRUE(Answer("Close_Button"));
    ASSERT_EQ(Popup("UI_FriendsGift"), popup);

    // Rowena holds the day's most: refused by name, and her row stays open.
    ASSERT_TRUE(TapNode(SendButton(popup, 0)));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_TRUE(Shown(TopMessage(), "Close_Button"));
    ASSERT_TRUE(Answer("Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetTextFormat("text_friends_gift_9", "Rowe..."));
    EXPECT_TRUE(Shown(TopMessage(), "Close_Button"));
    ASSERT_TRUE(Answer("Confirm_Button"));
    EXPECT_FALSE(popup->AlreadyGiven("friend-rowena"));

    // Pia takes it: her row goes off, and the close no longer asks.
    ASSERT_TRUE(TapNode(SendButton(popup, 1)));
    ASSERT_TRUE(Answer("Confirm_Button"));
    EXPECT_TRUE(popup->AlreadyGiven("friend-pia"));
    auto* collider = SendButton(popup, 1)->GetComponent<engine::Collider>();
    ASSERT_TRUE(collider);
    EXPECT_FALSE(collider->Enabled());
    ASSERT_TRUE(Tap(popup, "Button_Close", 30));
    EXPECT_EQ(TopMessage(), nullptr);
    EXPECT_EQ(Popup("UI_FriendsGift"), nullptr);
    EXPECT_TRUE(root->IsInputEnable());
}

class FriendsGiftListFails : public FriendsGift {
protected:
    std::string Errors() const override {
        return R"(, "errors": [{"request": "Velmor.Social.EnterGiveGiftDailyPopupReq", "error": "INVALID_USER_KEY",
                                 "times": 1}])";
    }
};

// The request layer tells the player; the popup gives the input back and claims neither a gift
// nor that the player has no friend to send one to.
TEST_F(FriendsGiftListFails, TheLockGoesAndNoNoteClaimsThereIsNoFriend) {
    UIFriendsGift* popup = OpenGift(false);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(Answer("Confirm_Button"));
    EXPECT_EQ(popup->RowCount(), 0);
    EXPECT_FALSE(Shown(popup, "Reward"));
    EXPECT_EQ(Text(popup, "Label_Desc (3)"), "");
    EXPECT_TRUE(root->IsInputEnable());
}

}  // namespace
