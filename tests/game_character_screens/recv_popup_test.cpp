// The popup that announces a friend taken from the mail: before the first friend draw is made,
// its way to the friends' room leads to the draw instead, in a small note with its own button.

#include "engine/core/engine.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/characters/screens/ui_character_recv_popup.h"
#include "game/core/tutorial_hooks.h"
#include "game/ui/ui_message_popup.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class RecvPopup : public StageScreenTest {
protected:
    void SetUp() override {
        StageScreenTest::SetUp();
        saved = TutorialHooks::Get().isLessonComplete;
        TutorialHooks::Get().isLessonComplete = [](int) { return false; };
    }
    void TearDown() override {
        TutorialHooks::Get().isLessonComplete = saved;
        StageScreenTest::TearDown();
    }
    decltype(TutorialHooks::Get().isLessonComplete) saved;
};

TEST_F(RecvPopup, BeforeTheFirstDrawTheRoomButtonLeadsToTheDrawInASmallNote) {
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UICharacterRecvPopup::kTemplate, E_UI_CREATE_MODE_ADDITIVE,
                                       false);
    Frames(5);
    UIBase* popup = Screen(E_UI_LAYER_POPUP, UICharacterRecvPopup::kTemplate);
    ASSERT_TRUE(popup);
    popup->OnClicked(popup->GetControl("Rhs"), 0);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    UIMessagePopup* note = TopMessage();
    Frames(5);
    EXPECT_EQ(Text(note, "Label_Message"), YUUtils::GetText("text_tuto_05_11"));
    EXPECT_EQ(Text(note, "Label_Confirm"), YUUtils::GetText("text_tuto_05_11_btn"));
    EXPECT_NE(YUUtils::GetText("text_tuto_05_11_btn"), "text_tuto_05_11_btn");
    EXPECT_EQ(note->Data()->eSizeState, E_MSG_POPUP_STATE_SMALL);
}

// The friend's picture is its costume picture when the bundles carry one; without one the icon
// of the same name stands in its place, and a rig without an icon keeps the stand-in.
TEST_F(RecvPopup, TheFriendShowsItsIconWhereNoCostumePictureCameAndTheStandInWithoutOne) {
    struct Case {
        const char* rig;
        const char* shown;
    };
    AddSizedSprites({{"chara_bear_icon", 120, 120}});
    for (const Case& c : {Case{"chara_bear", "chara_bear_icon"}, Case{"chara_nobody", "icon_friends"}}) {
        SCOPED_TRACE(c.rig);
        UICharacterRecvPopup::strCharName = "text_character_name_kobble_basic";
        UICharacterRecvPopup::strResPath = c.rig;
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UICharacterRecvPopup::kTemplate, E_UI_CREATE_MODE_ADDITIVE,
                                           false);
        Frames(3);
        UIBase* popup = Screen(E_UI_LAYER_POPUP, UICharacterRecvPopup::kTemplate);
        ASSERT_TRUE(popup);
        engine::Node* picture = popup->GetControl("Texture_Character");
        engine::Node* icon = popup->GetControl("Sprite_Character");
        ASSERT_TRUE(picture && icon);
        EXPECT_FALSE(picture->ActiveSelf());
        EXPECT_TRUE(icon->ActiveSelf());
        EXPECT_EQ(icon->GetComponent<engine::UISprite>()->SpriteName(), c.shown);
        EXPECT_NE(Text(popup, "Label_Message").find(YUUtils::GetText("text_character_name_kobble_basic")),
                  std::string::npos);
        popup->OnCloseUINow();
        Frames(3);
    }
}

}  // namespace
