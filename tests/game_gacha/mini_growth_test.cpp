// A mini character's growth from its detail popup, over the real master image: the answer
// reaches the player's records even when the popup is gone before it, and the confirm meets
// the ticket balance with the cost stored at that moment.

#include "engine/core/engine.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/ui/ui_message_popup.h"
#include "game/ui/yu_utils.h"
#include "stage_screen_fixture.h"

namespace {

class MiniGrowth : public StageScreenTest {
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 3, "miniTicket": 500},
            "tutorials": ["E_TUTORIAL_INDEX_START_GACHA", "E_TUTORIAL_INDEX_CHARACTER_MANAGE",
                          "E_TUTORIAL_INDEX_CHARACTER_LEVELUP"],
            "characters": [{"uuid": 9, "id": 90007011, "lv": 3}]}})";
    }
};

TEST_F(MiniGrowth, ALevelUpAnsweredAfterThePopupClosedReachesTheRecords) {
    CharacterRef mini = User().GetCharacterCostumeInfoByUUID(9);
    ASSERT_TRUE(mini);
    ASSERT_EQ(mini->charLevel, 3);
    UICharacterInfoPopup::RequestEnter(mini, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true, true, nullptr);
    ASSERT_TRUE(RunUntil([] { return UICharacterInfoPopup::instance != nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(40);
    UIBase* popup = UICharacterInfoPopup::instance;
    popup->OnClicked(popup->GetControl("Button_MiniKob"), 0);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    UIMessagePopup* question = TopMessage();
    Frames(30);
    // A small question: one OK and the close button.
    for (const char* button : {"Confirm_Button", "Close_Button"})
        EXPECT_TRUE(question->GetNode()->FindDeep(button, true)->ActiveSelf());
    EXPECT_FALSE(question->GetNode()->FindDeep("Lhs", true)->ActiveSelf());
    question->OnClicked(question->GetNode()->FindDeep("Confirm_Button", true), 0);
    engine::Destroy(popup->GetNode());
    Frames(1);
    ASSERT_FALSE(UICharacterInfoPopup::instance);
    ASSERT_TRUE(Idle());
    CharacterRef after = User().GetCharacterCostumeInfoByUUID(9);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->charLevel, 4);
}

// The question's close button sends nothing. The cost stored when the player confirms
// decides, not the one the question showed: a cost above the 500 tickets held sends nothing
// and says so; one equal to them is enough.
TEST_F(MiniGrowth, TheConfirmMeetsTheBalanceWithTheCostStoredThen) {
    struct Case {
        int cost, level;
        bool refused, cancelled;
    } cases[] = {{501, 3, true, false}, {500, 3, false, true}, {500, 4, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cost << (c.cancelled ? " cancelled" : ""));
        UICharacterInfoPopup::RequestEnter(User().GetCharacterCostumeInfoByUUID(9),
                                           E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true, true, nullptr);
        ASSERT_TRUE(RunUntil([] { return UICharacterInfoPopup::instance != nullptr; }));
        ASSERT_TRUE(Idle());
        Frames(40);
        UIBase* popup = UICharacterInfoPopup::instance;
        popup->OnClicked(popup->GetControl("Button_MiniKob"), 0);
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        UIMessagePopup* question = TopMessage();
        UICharacterInfoPopup::CostMiniCharacterTicket(c.cost);
        Frames(30);
        question->OnClicked(question->GetNode()->FindDeep(c.cancelled ? "Close_Button" : "Confirm_Button", true), 0);
        Frames(2);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(User().GetCharacterCostumeInfoByUUID(9)->charLevel, c.level);
        if (c.refused) {
            const std::string shortage = YUUtils::GetText("TEXT_SVR_ERR_NOT_ENOUGH_MINI_CHARACTER_TICKET");
            EXPECT_TRUE(RunUntil([this, &shortage] { return Text(TopMessage(), "Label_Message") == shortage; }));
        }
        while (UIMessagePopup* open = TopMessage()) {
            open->OnCloseUI();
            Frames(30);
        }
    }
}

}  // namespace
