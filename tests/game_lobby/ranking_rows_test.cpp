// The ranking board's rows over the real templates: what a row offers the player, on the own
// row and on another player's.

#include "engine/core/node.h"
#include "game/core/user_data_manager.h"
#include "game/platform/platform_manager.h"
#include "game/social/ui_ranking_list.h"
#include "stage_screen_fixture.h"

namespace {

class RankingRows : public StageScreenTest {};

// With a tree gift standing, every row the server does not name as holding no gift shows its
// mark, the player's own row too; the own row offers no visit and no heart to send, and a
// row named in the list shows no mark.
TEST_F(RankingRows, TheOwnRowOffersNoVisitAndNoHeartButShowsTheTreeGift) {
    UIRankingList::m_eFriendsListTab = E_FRIENDSLIST_TAB_STAGE;
    ASSERT_TRUE(UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_RankingList", E_UI_CREATE_MODE_ADDITIVE));
    ASSERT_TRUE(Idle());
    Frames(10);
    auto* screen = UIManager::instance()->GetUIBase(E_UI_LAYER_POPUP, "UI_RankingList");
    ASSERT_TRUE(screen);
    auto rows = screen->GetNode()->GetComponentsInChildren<UIRankingListItem>();
    ASSERT_FALSE(rows.empty());
    engine::Node* node = rows.front()->GetNode();
    auto shown = [node](const char* name) {
        engine::Node* part = node->FindDeep(name, true);
        return part && part->ActiveInHierarchy();
    };
    UserDataManager::instance()->heartTreeGiftType = Velmor::Enum::HP_GIFT;
    RankingListInfo row;
    row.nRank = 2;
    row.nScore = 3;
    row.userNick = "Ann";
    row.userKey = "f-ann";
    rows.front()->SetUserInfo(row, E_FRIENDSLIST_TAB_STAGE);
    EXPECT_FALSE(shown("Sprite_MyRank"));
    EXPECT_TRUE(shown("Sprite_HeartTreeGift"));
    EXPECT_TRUE(shown("Button_SendHeart"));

    row.userKey = PlatformManager::instance().userKey();
    rows.front()->SetUserInfo(row, E_FRIENDSLIST_TAB_STAGE);
    EXPECT_TRUE(shown("Sprite_MyRank"));
    EXPECT_TRUE(shown("Sprite_HeartTreeGift"));
    EXPECT_FALSE(shown("Button_SendHeart"));
    EXPECT_FALSE(shown("Button_VisitHome"));

    row.noHeartTreeGiftUser = true;
    rows.front()->SetUserInfo(row, E_FRIENDSLIST_TAB_STAGE);
    EXPECT_FALSE(shown("Sprite_HeartTreeGift"));
}

}  // namespace
